#pragma once
// Two parts of a 3D window's view: the frame counts of a spin and of a frame series, and the
// lengths of the axes (following the view box unless locked).

#include <cstdint>

#include "base/vectors.h"
#include "plot3d/core/view_geometry.h"

namespace marlith {

struct SpinFrameCounts {
    // Frames of a spin rendered into memory bitmaps and played back (tests read them).
    int SpinFramesRendered = 0;
    int SpinFramesShown = 0;
    // The frame count of the running frame series.
    int SpinSeriesFrames = 1;
};

struct AxisLengths {
    Vec3 AxisMax{2, 2, 2};
    Vec3 AxisMin{0, 0, 0};
    // "&Fijar longitud ...": the lengths no longer follow the view box.
    std::uint8_t AxisLengthsLocked = 0;
};

// How closely the scene's geometry is checked: the factor of the item box check and the step of
// the sight-line tests as a share of the view box's width and depth.
struct GeometryFactors {
    Real ItemBoxCheckFactor = 3;
    Real SightStepFactor = kSightStepFactor;
};

}  // namespace marlith
