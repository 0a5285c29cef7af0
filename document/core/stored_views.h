#pragma once
// Views a window keeps in its file for the windows that open beside it: how the range window of
// a mapping pair shows its view (and its centre and half width), and the level plot's options.

#include <array>
#include <cstdint>

#include "base/vectors.h"

namespace marlith {

struct StoredViews {
    std::int16_t MapViewOption = 0;
    std::array<std::int16_t, 2> LevelOptions{1, 0};
    // View centre x, y and half width of the range window of a mapping pair.
    std::array<Real, 3> RangeView{0, 0, 5};
};

}  // namespace marlith
