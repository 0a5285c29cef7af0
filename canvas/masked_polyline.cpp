/*
 * Draws points 0..last as separate, unclipped segments, asking MaskedSegmentDrawn for each one
 * whether the visibility mask lets it be drawn.
 */
#include "canvas/masked_polyline.h"

#include <vector>

#include "canvas/core/export_writer.h"

namespace marlith {

void DrawMaskedPolyline(TOsbWing& window, TOsbWing::TSurfacePass& pass, const Vec2* points,
                        const unsigned char* visible, int last, int mode, const LineStyle& style) {
    if (last < 1 || last > kMaxMaskedSegments) return;
    const std::vector<int> mask = VisibilityMask(visible, last);
    // With last 3, segments 1 to 3 join points (0,1), (1,2) and (2,3).
    for (int i = 1; i <= last; ++i)
        if (MaskedSegmentDrawn(mask, i, mode)) window.DrawWorldSegment(pass, points[i - 1], points[i], false, style);
}

}  // namespace marlith
