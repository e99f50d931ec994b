#include "world/observer.h"

void (*world_observer)(int);
