// Shared by the fuzz targets: one scratch program directory per process over the generated
// data, where a target replaces the one file it feeds. Nothing outside it is written.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The scratch program directory (made and set as the game's program and write directory
// on the first call; removed when the process ends).
const std::string& fuzz_dir();
// Replaces the file rel (a Linux path under fuzz_dir) by the bytes; a linked data file is
// unlinked first so the generated original is never touched.
void fuzz_put(const std::string& rel, const uint8_t* data, size_t size);
void fuzz_remove(const std::string& rel);
