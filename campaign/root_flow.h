// The root flow: the outermost level of the step machine, run once per frame.
#pragma once

void root_flow();
