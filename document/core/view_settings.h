#pragma once
// The view settings of a window: its dimension and projection, whether the view moved or is
// stale, and the steps of the view spins (turns, sight steps and the frames of a spin).

#include <cstdint>

#include "base/vectors.h"
#include "formula/core/constants.h"

namespace marlith {

// What the window shows and whether its drawing still matches the view.
struct ViewSettings {
    int Dimension = 2;
    std::int16_t ProjectionMode = 3;
    bool ViewMoved = false;
    // Cleared when the view or the drawing area changes (RecomputeView finds it), set at the end
    // of a refresh: a stale view redraws the scene.
    bool ViewValid = false;
};

// The steps of the view spins and turns of the 3D windows.
struct ViewSpinSettings {
    Real RotationStep = Pi / 30;
    std::int16_t SightSteps = 12;
    Real SightStep = Real(1) / 12;
    std::int16_t SpinFrames = 30;
};

}  // namespace marlith
