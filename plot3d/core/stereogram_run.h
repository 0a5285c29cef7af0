#pragma once
// What a stereogram window keeps of its drawing: the layout of the last drawing, the dots it
// drew and whether S stopped it, and the generator of the dots.

#include <functional>

#include "base/random.h"
#include "plot3d/core/stereogram_layout.h"

namespace marlith {

struct StereogramRun {
    StereogramLayout Layout_;
    // Dots drawn by the last drawing, and whether S stopped it (tests and benches read them).
    long long DotsDrawn = 0;
    bool Stopped = false;
    // The generator of the dots and of the placement (the 3D window's, taken when made).
    std::function<int()> RandomNumber = Rand;
};

}  // namespace marlith
