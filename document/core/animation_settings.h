#pragma once
// The animation settings of a window: the letters animated together, the speed, the real-time
// run of '@' and the slider entries (units and page steps) of the parameter dialogs.

#include <array>
#include <cstdint>

#include "document/core/animation.h"

namespace marlith {

constexpr int kSliderCount = 40;

struct AnimationSettings {
    // The letters (0 '@', 1..23 A..W) animated together; the flag of '@' is never set.
    LetterFlags SimultaneousLetters{};
    // Set before a cyclic run of '@' that follows the clock; cleared at the end of every run.
    bool RealTimeAnimation = false;
    // Set at the first timer tick of a real-time run, kept for the window's life.
    bool ClockCalibrated = false;
    Real AnimationSpeed = 1;
    std::array<std::int32_t, kSliderCount> SliderUnits{};
    std::array<std::int32_t, kSliderCount> PageSteps{};
    std::int32_t PauseLength = 150;
    // A parameter animation or frame series runs: drawings take no keys and skip their pauses.
    bool Animating = false;
};

}  // namespace marlith
