// Writing the generated files: parent directories made as needed, the file replaced whole
// (a failed run never leaves half a file behind for the game to read).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace common {

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace common
