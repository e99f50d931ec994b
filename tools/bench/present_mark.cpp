// Preloaded by the benchmark into the game and into the floor alike: the process's first
// SDL_RenderPresent writes one line to standard output, so that the time to the first
// picture is read as it happens, without the time the program then takes to end.
#include <dlfcn.h>
#include <unistd.h>

extern "C" void SDL_RenderPresent(void* renderer) {
    using Present = void (*)(void*);
    static Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static bool told = false;
    if (real) real(renderer);
    if (told) return;
    told = true;
    static const char line[] = "kivra-bench: first present\n";
    ssize_t n = write(1, line, sizeof line - 1);
    (void)n;
}
