// Whole files. Writing makes the parent directories as needed and replaces the file whole (a
// failed run never leaves half a file behind for the game to read).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace common {

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);
// The whole file; false when it cannot be read.
bool read_file(const std::string& path, std::vector<uint8_t>& bytes);

}  // namespace common
