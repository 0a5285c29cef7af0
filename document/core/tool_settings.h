#pragma once
// Settings of a window's tools: the zoom factor of a right click in box mode, the darts the
// Monte Carlo tools throw, and the generator of the level search's random points.

#include <cstdint>
#include <functional>

#include "base/vectors.h"

namespace marlith {

struct ToolSettings {
    Real RightClickFactor = 0.1L;
    std::int32_t DartCount = 10000;
    // Empty: the program's generator; a window that has its own injectable generator hands it in.
    std::function<int()> SearchRandomNumber;
};

}  // namespace marlith
