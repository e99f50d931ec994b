// The bays, inland seas and the one great lake that the province boxes alone cannot show.
#pragma once

namespace maps {

// 0 or more: how far inside a bay the national-map point (x, y) lies (1 = its middle),
// negative outside every bay.
double bay_depth(double x, double y);
double water_depth(double x, double y, bool lakes_only);
// Inside a lake (Biwa) that is to stay water though closed in by land.
bool in_lake(double x, double y);

// Inside the outline of Honshu, Shikoku (with Awaji) or Kyushu, placed on the national map.
bool coast_inside(double x, double y);

}  // namespace maps
