// Writing the generated files: parent directories made as needed, the file replaced whole.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace maps {

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace maps
