#include "platform/backend/bk_memory.h"

#include <malloc.h>

// Under AddressSanitizer the allocator is the sanitizer's own and glibc's arenas are never
// set up for it: malloc_trim then walks arenas that are not there (a crash when another thread
// is starting at that moment). There is nothing of glibc's to give back in that build.
#if defined(__SANITIZE_ADDRESS__)
#define KIVRA_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIVRA_OWN_ALLOCATOR 1
#endif
#endif

namespace bk {

void memory_give_back() {
#ifndef KIVRA_OWN_ALLOCATOR
    malloc_trim(0);
#endif
}

}  // namespace bk
