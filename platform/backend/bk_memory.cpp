#include "platform/backend/bk_memory.h"

#include <malloc.h>

namespace bk {

void memory_give_back() { malloc_trim(0); }

}  // namespace bk
