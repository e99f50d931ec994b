// Preloaded by the benchmark into the game and into the floor alike: the process's first
// picture handed to the display — SDL_RenderPresent, or an update of the window's own
// framebuffer — writes one line to standard output, so that the time to the first picture
// is read as it happens, without the time the program then takes to end.
#include <dlfcn.h>
#include <unistd.h>

namespace {
void tell() {
    static bool told = false;
    if (told) return;
    told = true;
    static const char line[] = "kivra-bench: first present\n";
    ssize_t n = write(1, line, sizeof line - 1);
    (void)n;
}
}  // namespace

extern "C" void SDL_RenderPresent(void* renderer) {
    using Present = void (*)(void*);
    static Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    if (real) real(renderer);
    tell();
}

extern "C" int SDL_UpdateWindowSurface(void* window) {
    using Update = int (*)(void*);
    static Update real = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
    int r = real ? real(window) : -1;
    tell();
    return r;
}

extern "C" int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
    using Update = int (*)(void*, const void*, int);
    static Update real = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
    int r = real ? real(window, rects, count) : -1;
    tell();
    return r;
}
