#pragma once
// The cursor of a mapping pair's window: a point of the domain window and its image in the
// range window, marked while the mouse moves over the domain.

#include "base/vectors.h"

namespace marlith {

struct MapCursor {
    bool CursorShown = false;
    Vec2 CursorPoint{0, 0};
};

}  // namespace marlith
