// A contact sheet of generated maps for review (PNG, written into the build directory).
#pragma once
#include <string>
#include <vector>

#include "tools/maps/image.h"

namespace maps {

bool contact_sheet(const std::string& png_path, const Image& national, const Image& sheet0,
                   const std::vector<Image>& province_maps);

}  // namespace maps
