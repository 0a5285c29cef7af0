#pragma once
// What a level plotter shows and the readouts of its cursor tools.

#include <cstdint>

#include "base/vectors.h"

namespace marlith {

class TPctDlg;

// The section coordinate of a level plotter.
constexpr int kLevelX = 24;
constexpr int kLevelY = 25;
constexpr int kLevelZ = 26;

// The item shown, the plane that cuts it and whether every level record is drawn.
struct LevelShown {
    int ShownItem = -1;
    std::int16_t LevelVariable = kLevelZ;
    Real LevelValue = 0;
    bool AllCurves = false;
};

// The cursor tools: the cursor point with its height, the gradient there and the directional
// derivative in the direction theta, and which of them are shown.
struct LevelCursorTools {
    bool DirectionalShown = false;
    bool GradientShown = false;
    Vec2 Gradient{0, 0};
    Vec2 Direction{0, 0};
    Real Theta = 2.0L;
    Real DirectionalDerivative = 0;
    Vec3 Cursor{0, 0, 0};
    // Set for the duration of a drag (tests watch it).
    bool Dragging = false;
    // The dialog of the direction theta (a child window, made with the plotter).
    TPctDlg* DirectionDialog = nullptr;
};

}  // namespace marlith
