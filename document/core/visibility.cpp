/*
 * Implements the geometry behind the point visibility tests. The functions share no state and work
 * only from their arguments, except HiddenTestOf, which reads the item-kind table to pick a
 * surface's test.
 */
#include "document/core/visibility.h"

#include <cmath>

#include "base/geometry.h"
#include "document/core/item_kinds.h"
#include "document/core/plot_item.h"

namespace marlith {

bool IsInsideBox(const Vec3& lo, const Vec3& hi, const Vec3& p) {
    return lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y && lo.z <= p.z && p.z <= hi.z;
}

bool IsStrictlyInRect(Real xLow, Real xHigh, Real yLow, Real yHigh, const Vec2& p) {
    return xLow < p.x && p.x < xHigh && yLow < p.y && p.y < yHigh;
}

HiddenTest HiddenTestOf(const PlotItem& item) {
    // Hidden or hollow items answer no test before the implicit-surface check is made, so a hollow
    // implicit surface also gets None.
    if (!item.Shown || item.Hollow) return HiddenTest::None;
    if (IsImplicitSurfaceItem(item)) return HiddenTest::Implicit;
    // Kinds that are no surfaces answer no test.
    const ItemKind* kind = FindItemKind(item.Type);
    return kind ? kind->hiddenTest : HiddenTest::None;
}

// The direction from p to the observer is scaled to length `offset`, then multiplied by k; for
// example, with offset 0.1, observer (0,0,10) and p at the origin the result is (0,0,0.1), or
// (0,0,1) while a mesh is shown.
Vec3 HiddenTestPoint(const Vec3& observer, const Vec3& p, Real offset, bool meshShown) {
    Vec3 d(observer.x - p.x, observer.y - p.y, observer.z - p.z);
    Vec3SetLength(d, offset);
    const Real k = meshShown ? 10 : 1;
    return {p.x + k * d.x, p.y + k * d.y, p.z + k * d.z};
}

int IntersectLineCircle(const Vec2& centre, Real r, Vec2& p1, Vec2& p2, bool replaceBoth) {
    Vec2 foot;
    Real t = 0;
    // A failed projection (p1 = p2) returns 1 with both ends untouched; otherwise foot is the
    // point of the line nearest the centre.
    if (!ProjectOnLine(centre, p1, p2, foot, t)) return 1;
    const Real delta = std::hypot(centre.x - foot.x, centre.y - foot.y);
    // A distance within 1e-16 of the radius counts as touching, so a tangent line is not split
    // into two nearly equal crossings.
    if (std::fabs(delta - r) < 1e-16L) {
        p1 = p2 = foot;
        return -1;
    }
    if (r < delta) return 1;
    Vec2 v(p2.x - p1.x, p2.y - p1.y);
    // v becomes the half-chord along p1→p2: r = 5 and delta = 3 give length 4, so a and b lie 4
    // before and after the foot.
    Vec2SetLength(v, std::sqrt(r * r - delta * delta));
    const Vec2 a(foot.x - v.x, foot.y - v.y);
    const Vec2 b(foot.x + v.x, foot.y + v.y);
    if (replaceBoth) {
        p1 = a;
        p2 = b;
        return 0;
    }
    // The 0.001 margin keeps an end that already lies on the circle, despite rounding, from being
    // moved.
    const Real reach = r + 0.001L;
    if (std::hypot(p1.x - centre.x, p1.y - centre.y) > reach) p1 = a;
    if (std::hypot(p2.x - centre.x, p2.y - centre.y) > reach) p2 = b;
    return 0;
}

}  // namespace marlith
