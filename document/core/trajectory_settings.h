#pragma once
// How a window integrates and draws its solution curves: the step, the pixel tolerances and
// their world-unit copies, the stops, the stroboscope and live drawing, the section filter of
// the level plotter, and the last point a trajectory reached.

#include <cstdint>

#include "base/vectors.h"
#include "formula/core/constants.h"

namespace marlith {

// The watch-mode delay of a new window.
constexpr std::int32_t kDefaultTrajectoryDelay = 400;

struct TrajectorySettings {
    Real BaseStep = 0.1L;
    Real ClosedCurveTolerance = 0.7L;
    Real ZeroVectorTolerance = 0.1L;
    Real PlanarityTolerance = 5;
    std::int32_t TrajectoryDelay = kDefaultTrajectoryDelay;
    // World-unit copies of the pixel tolerances (RecomputeView).
    Real ZeroVectorToleranceWorld = 0;
    Real ClosedCurveToleranceWorld = 0;
    Real PlanarityToleranceWorld = 0;
    // Trajectories stop where the field turns by more than a right angle within one step.
    bool StopOnReversal = true;
    // Set by the level plotter's cursor tracer: at most kQuickTraceSteps steps per trajectory.
    bool QuickTrace = false;
    bool Stroboscope = false;   // solutions are drawn as dots at their steps
    Real StroboscopeInterval = TwoPi;
    bool LiveDrawing = false;   // each step of a solution is also drawn on the screen
    // Set while a document opens, from its reading until the window has drawn its scene once:
    // what the document asks to be watched (a level search) is drawn at full speed.
    bool WatchHeld = false;
    // The section filter of the level plotter's trajectories.
    std::int16_t SectionAxis = 0;
    Real SectionValue = 0;
    Real SectionTolerance = BigValue;
    bool SectionFilterOff = false;
    // The start of the trajectory being integrated, its final point afterwards.
    Vec3 LastTrajectoryPoint;
};

}  // namespace marlith
