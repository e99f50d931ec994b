// Giving memory back to the system after start-up work.
#pragma once

namespace bk {

// Hand the heap's free pages back (every thread's arena): the loaders free their file buffers
// on threads of their own, whose arenas would otherwise keep the pages resident.
void memory_give_back();

}  // namespace bk
