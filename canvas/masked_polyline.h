#pragma once
// A polyline of world points whose hidden stretches are left out, or shown dashed, on what a
// drawing pass draws on: the device twin of the exports' masked curves.

#include "base/vectors.h"
#include "canvas/osb_wing.h"

namespace marlith {

// Points 0..last with their visibility bytes. The segment from point i-1 to point i is drawn
// with the device's selected pen (an export writes it in `style`) when `mode` is 0, when both
// ends are visible, or, in mode 1, every other segment of a run of hidden points (the run's first,
// third, ...). Each segment is drawn on its own (DrawWorldSegment, without clipping). Nothing for
// last below 1 or above 500.
void DrawMaskedPolyline(TOsbWing& window, TOsbWing::TSurfacePass& pass, const Vec2* points,
                        const unsigned char* visible, int last, int mode, const LineStyle& style = {});

}  // namespace marlith
