// The bays, inland seas and the one great lake that the province boxes alone cannot show.
#pragma once

namespace maps {

// 0 or more: how far inside a bay the national-map point (x, y) lies (1 = its middle),
// negative outside every bay.
double bay_depth(double x, double y);

// Inside the outline of Honshu, Shikoku (with Awaji) or Kyushu, placed on the national map.
bool coast_inside(double x, double y);

}  // namespace maps
