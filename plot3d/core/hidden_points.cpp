#include "plot3d/core/hidden_points.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "canvas/core/canvas_geometry.h"
#include "document/core/visibility.h"
#include "formula/core/constants.h"
#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"
#include "plot3d/core/item_geometry.h"

namespace marlith {

namespace {

constexpr int kLetterR = OpLetterR - OpLetterAt;
constexpr int kSlotZ = 2;
constexpr int kSlotImplicit = 3;
enum SignKind { kExplicitSign, kImplicitSign, kCylindricalSign };
// Points of the sign walk bounded together.
constexpr int kBoundedStretch = 3;
// After the bounds of the near stretch (or of the rest of the line) failed, the item's next walks
// that go without them.
constexpr std::uint8_t kSkipAfterMiss = 3;

Vec3 Lerp(const Vec3& q, const Vec3& o, Real s) {
    return {q.x + s * (o.x - q.x), q.y + s * (o.y - q.y), q.z + s * (o.z - q.z)};
}

bool IsVertical(const Vec3& q, const Vec3& o) {
    return std::fabs(o.x - q.x) <= kHiddenTolerance && std::fabs(o.y - q.y) <= kHiddenTolerance;
}

// ClipSegment(x1, x2, y1, y2, a, b, false) of the canvas, written out for the sight lines, which
// clip once per test: the same comparisons and the same arithmetic, but of its sorted list of
// crossings only the first and the last are kept (that is all it hands back).
bool ClipToRectangle(Real x1, Real x2, Real y1, Real y2, Vec2& a, Vec2& b) {
    // SegmentMissesBox: both ends beyond one side by more than the margin. The margin is
    // positive, so an end on the inner side of the side line settles it without the margin.
    const auto margin = [](Real side, Real p, Real q) {
        return 2 * kCanvasTolerance + 1e-9L * (std::fabs(side) + std::fabs(p) + std::fabs(q));
    };
    const auto below = [&](Real side, Real p, Real q) {
        if (!(p < side && q < side)) return false;
        const Real m = margin(side, p, q);
        return p < side - m && q < side - m;
    };
    const auto above = [&](Real side, Real p, Real q) {
        if (!(p > side && q > side)) return false;
        const Real m = margin(side, p, q);
        return p > side + m && q > side + m;
    };
    if (below(x1, a.x, b.x) || above(x2, a.x, b.x) || below(y1, a.y, b.y) || above(y2, a.y, b.y)) return false;
    const bool aIn = x1 <= a.x && a.x <= x2 && y1 <= a.y && a.y <= y2;
    const bool bIn = x1 <= b.x && b.x <= x2 && y1 <= b.y && b.y <= y2;
    if (aIn && bIn) return true;
    // InsertCrossingSorted without force: 0 <= t <= 1 only; below the head's t a new head; else
    // after every entry with a smaller t and before one with an equal or greater t, so it ends
    // the list only when the list held just the head or its last t was smaller.
    Vec2 head, tail;
    Real headT = 0, tailT = 0;
    int count = 0;
    const auto insert = [&](const Vec2& p, Real t) {
        if (!(t >= 0 && t <= 1)) return;
        if (count == 0) {
            head = tail = p;
            headT = tailT = t;
        } else if (t < headT) {
            head = p;
            headT = t;
        } else if (count == 1 || tailT < t) {
            tail = p;
            tailT = t;
        }
        ++count;
    };
    if (aIn) insert(a, 0);
    const Vec2 d{b.x - a.x, b.y - a.y};
    // A side behind the start (its offset and the direction of opposite signs) gives a negative
    // t, which is left out: its division is not made. The quotient of a finite direction longer
    // than kCanvasEpsilon could only round to -0 (which would count) for an offset below 2^-16000
    // of it, so such offsets still divide.
    const auto behind = [](Real offset, Real dir) {
        return (offset < 0) != (dir < 0) && offset != 0 && std::fabs(offset) > std::fabs(dir) * 0x1p-16000L;
    };
    if (std::fabs(d.x) > kCanvasEpsilon) {
        for (Real X : {x2, x1}) {
            const Real offset = X - a.x;
            if (behind(offset, d.x)) continue;
            const Real t = offset / d.x;
            const Real y = t * d.y + a.y;
            if (y1 <= y + kCanvasTolerance && y <= y2 + kCanvasTolerance) insert({X, y}, t);
        }
    }
    if (std::fabs(d.y) > kCanvasEpsilon) {
        for (Real Y : {y2, y1}) {
            const Real offset = Y - a.y;
            if (behind(offset, d.y)) continue;
            const Real t = offset / d.y;
            const Real x = t * d.x + a.x;
            if (x1 <= x + kCanvasTolerance && x <= x2 + kCanvasTolerance) insert({x, Y}, t);
        }
    }
    if (count == 0) return false;
    if (bIn) insert(b, 1);
    a = head;
    b = tail;
    return true;
}

// The corners of patch (i, j) in the order p00, p01, p11, p10.
std::array<std::size_t, 4> PatchCorners(const PlotItem& item, int i, int j) {
    const std::size_t row = std::size_t(item.MeshU) + 1;
    const std::size_t a = std::size_t(i) * row + std::size_t(j);
    return {a, a + 1, a + row + 1, a + row};
}

bool PatchValid(const PlotItem& item, const std::array<std::size_t, 4>& c) {
    for (std::size_t k : c)
        if (k >= item.Points.size() || !IsGridPointValid(item, k)) return false;
    return true;
}

}  // namespace

// Bounds of a formula over a box of its letters X, Y and Z, by interval arithmetic in double
// precision, for the sign walk: where the bounds of "point minus surface" keep one sign over a
// stretch of the sight line, no point of the stretch can change the sign, and the walk need not
// evaluate it. Each interval is widened by far more than the rounding of both evaluations (the
// walk's 80-bit one and this one), so the bounds hold for the values the walk would compute.
// Only formulas of arithmetic, squares, small integer powers, SIN and COS of real letters and
// constants are bounded. A box that could make some step fail, or reach a quotient whose
// denominator comes within the division watch limit (where a run may report a jump), gives no
// bounds, so that the points skipped are points at which a run would succeed without reports.
class SurfaceBounds {
public:
    explicit SurfaceBounds(const ExprNode* tree) { usable_ = tree && Add(tree) >= 0 && ops_.size() <= kMaxOps; }
    bool Usable() const { return usable_; }

    // No initial values: Over's array of them is written op by op, never cleared.
    struct Interval {
        double lo, hi;
    };
    // The bounds of the formula over the box lo..hi (X, Y, Z), the other letters at their values;
    // false when there are none.
    bool Over(const Vec3& lo, const Vec3& hi, const ParamTable::Values& values, Interval& out) const {
        Interval stack[kMaxOps];
        // The sum of the magnitudes met, checked once at the end (an infinite or NaN end on the
        // way leaves it so).
        double big = 0;
        const auto widened = [&big](Interval r) {
            const double m = std::fabs(r.lo) + std::fabs(r.hi);
            big += m;
            const double d = 1e-12 * m + 1e-300;
            return Interval{r.lo - d, r.hi + d};
        };
        const auto input = [&widened](Real lo, Real hi) { return widened({double(lo), double(hi)}); };
        for (std::size_t k = 0; k < ops_.size(); ++k) {
            const Op& o = ops_[k];
            Interval& r = stack[k];
            switch (o.code) {
                // Constants come widened already.
                case kConstant:
                    r = {o.lo, o.hi};
                    break;
                case kLetterX:
                    r = input(lo.x, hi.x);
                    break;
                case kLetterY:
                    r = input(lo.y, hi.y);
                    break;
                case kLetterZ:
                    r = input(lo.z, hi.z);
                    break;
                case kLetter: {
                    const Complex& v = values[std::size_t(o.letter)];
                    if (v.im != 0) return false;
                    r = input(v.re, v.re);
                    break;
                }
                case kAdd:
                    r = widened({stack[o.a].lo + stack[o.b].lo, stack[o.a].hi + stack[o.b].hi});
                    break;
                case kSub:
                    r = widened({stack[o.a].lo - stack[o.b].hi, stack[o.a].hi - stack[o.b].lo});
                    break;
                case kMul:
                    r = widened(Product(stack[o.a], stack[o.b]));
                    break;
                case kSquare:
                    r = widened(Square(stack[o.a]));
                    break;
                case kDiv: {
                    const Interval& y = stack[o.b];
                    constexpr double watch = double(DivisionWatchLimit) * (1 + 1e-9);
                    if (!(y.lo > watch || y.hi < -watch)) return false;
                    const Interval& x = stack[o.a];
                    // The quotient's ends are quotients of ends: by the sign of the divisor, the
                    // dividend's low end goes over the divisor's high or low end, and so on.
                    if (y.lo > 0) {
                        r = {x.lo >= 0 ? x.lo / y.hi : x.lo / y.lo, x.hi >= 0 ? x.hi / y.lo : x.hi / y.hi};
                    } else {
                        r = {x.hi >= 0 ? x.hi / y.hi : x.hi / y.lo, x.lo >= 0 ? x.lo / y.lo : x.lo / y.hi};
                    }
                    r = widened(r);
                    break;
                }
                case kPower: {
                    // x^k (1 <= k <= 5) as the products the run makes.
                    const Interval x = stack[o.a];
                    r = x;
                    for (int i = 1; i < o.letter; ++i) r = widened(Product(r, x));
                    // An even power is not negative.
                    if (o.letter % 2 == 0) r.lo = std::max(r.lo, 0.0);
                    r = widened(r);
                    break;
                }
                case kSin:
                case kCos:
                    if (!Periodic(stack[o.a], o.code == kSin ? 0 : kHalfPi, r)) return false;
                    break;
                default:
                    return false;
            }
        }
        // Far inside the range where no product, quotient or sum is clamped or fails.
        if (!(big <= 1e100)) return false;
        out = stack[ops_.size() - 1];
        return true;
    }

private:
    enum Code : std::uint8_t {
        kConstant,
        kLetterX,
        kLetterY,
        kLetterZ,
        kLetter,
        kAdd,
        kSub,
        kMul,
        kSquare,
        kDiv,
        kPower,
        kSin,
        kCos
    };
    struct Op {
        Code code = kConstant;
        int letter = 0;  // the letter's index; the order of a power
        double lo = 0, hi = 0;  // a constant's interval
        std::uint16_t a = 0, b = 0;
    };
    static constexpr std::size_t kMaxOps = 64;
    static constexpr double kHalfPi = 1.57079632679489661923;
    static constexpr double kTwoPi = 6.28318530717958647692;
    static constexpr double kInverseTwoPi = 0.159154943091895335769;

    static Interval Widened(Interval r) {
        const double d = 1e-12 * std::max(std::fabs(r.lo), std::fabs(r.hi)) + 1e-300;
        return {r.lo - d, r.hi + d};
    }
    static Interval Input(Real lo, Real hi) { return Widened({double(lo), double(hi)}); }
    static Interval Product(const Interval& x, const Interval& y) {
        const double p[4] = {x.lo * y.lo, x.lo * y.hi, x.hi * y.lo, x.hi * y.hi};
        return {std::min(std::min(p[0], p[1]), std::min(p[2], p[3])),
                std::max(std::max(p[0], p[1]), std::max(p[2], p[3]))};
    }
    static Interval Square(const Interval& x) {
        if (x.lo >= 0) return {x.lo * x.lo, x.hi * x.hi};
        if (x.hi <= 0) return {x.hi * x.hi, x.lo * x.lo};
        return {0, std::max(x.lo * x.lo, x.hi * x.hi)};
    }
    // sin(x + phase) over x: its values at the ends and its extremes (phase + pi/2 + 2 pi k the
    // maxima, 2 pi apart, the minima pi after them) where they lie within, loosely.
    static bool Periodic(const Interval& x, double phase, Interval& r) {
        if (!(std::fabs(x.lo) <= 1e6 && std::fabs(x.hi) <= 1e6)) return false;
        if (x.hi - x.lo >= kTwoPi) {
            r = {-1, 1};
            return true;
        }
        const double a = std::sin(x.lo + phase), b = std::sin(x.hi + phase);
        r = {std::min(a, b), std::max(a, b)};
        const double slack = 1e-9;
        const auto within = [&](double peak) {
            // The slack covers the rounding of the product by 1/(2 pi) (below 3e-10 here).
            const double k = std::ceil((x.lo - slack - peak) * kInverseTwoPi);
            return peak + kTwoPi * k <= x.hi + slack;
        };
        if (within(kHalfPi - phase)) r.hi = 1;
        if (within(-kHalfPi - phase)) r.lo = -1;
        r.lo -= 1e-9;
        r.hi += 1e-9;
        return true;
    }

    // Appends the ops of the subtree, children first; its op's index, or -1 when it has no bounds.
    int Add(const ExprNode* n) {
        if (!n || ops_.size() >= kMaxOps) return -1;
        const int op = n->op;
        Op o;
        if (op >= OpLetterAt && op <= OpLetterZ) {
            o.letter = op - OpLetterAt;
            o.code = o.letter == ParamIndexX   ? kLetterX
                     : o.letter == ParamIndexY ? kLetterY
                     : o.letter == ParamIndexZ ? kLetterZ
                                               : kLetter;
            return Push(o);
        }
        if (n->third || n->fourth) return -1;
        if (op == OpConst) {
            if (n->aux != 0 || n->value.im != 0 || n->left || n->right) return -1;
            if (!(std::fabs(n->value.re) <= 1e100)) return -1;
            // Held as a narrow interval: the constant need not be a double.
            const Interval c = Input(n->value.re, n->value.re);
            o.lo = c.lo;
            o.hi = c.hi;
            return Push(o);
        }
        switch (op) {
            case OpAdd: o.code = kAdd; break;
            case OpSub: o.code = kSub; break;
            case OpMul: o.code = kMul; break;
            case OpDiv: o.code = kDiv; break;
            case OpSquare: o.code = kSquare; break;
            case KwSin: o.code = kSin; break;
            case KwCos: o.code = kCos; break;
            case KwPowN: {
                int k = 0;
                if (!n->left || n->left->op != OpConst || n->left->aux != 0 || !n->right || n->right->op == KwMod ||
                    !NearIntegerArgument(n->left->value, k) || k < 1 || k > 5)
                    return -1;
                o.code = kPower;
                o.letter = k;
                const int r = Add(n->right);
                if (r < 0) return -1;
                o.a = std::uint16_t(r);
                return Push(o);
            }
            default:
                return -1;
        }
        if (o.code == kAdd || o.code == kSub || o.code == kMul || o.code == kDiv) {
            if (!n->left || !n->right) return -1;
            // A letter times itself is its square.
            if (o.code == kMul && n->left->op == n->right->op && n->left->op >= OpLetterAt &&
                n->left->op <= OpLetterZ) {
                o.code = kSquare;
                const int r = Add(n->right);
                if (r < 0) return -1;
                o.a = std::uint16_t(r);
                return Push(o);
            }
            const int l = Add(n->left);
            const int r = l < 0 ? -1 : Add(n->right);
            if (r < 0) return -1;
            o.a = std::uint16_t(l);
            o.b = std::uint16_t(r);
            return Push(o);
        }
        if (n->left || !n->right) return -1;
        const int r = Add(n->right);
        if (r < 0) return -1;
        o.a = std::uint16_t(r);
        return Push(o);
    }
    // A subtree met before (the same op on the same operands) is bounded once.
    int Push(const Op& o) {
        for (std::size_t k = 0; k < ops_.size(); ++k) {
            const Op& e = ops_[k];
            if (e.code == o.code && e.letter == o.letter && e.lo == o.lo && e.hi == o.hi && e.a == o.a && e.b == o.b)
                return int(k);
        }
        if (ops_.size() >= kMaxOps) return -1;
        ops_.push_back(o);
        return int(ops_.size()) - 1;
    }

    std::vector<Op> ops_;
    bool usable_ = false;
};

// What a scene keeps of one item: its programs and, for mesh surfaces, per patch the three
// triangle planes (normal and offset, 12 reals) and the projected corners with their bounds.
struct HiddenPointTests::ItemCache {
    std::array<std::unique_ptr<EvalProgram>, 4> programs;
    std::array<std::unique_ptr<SurfaceBounds>, 4> bounds;
    bool planesMade = false;
    // Per patch: 3 x (nx, ny, nz, offset), 4 x (x, y), xmin, xmax, ymin, ymax; a patch without
    // its planes has NaN in its first entry.
    std::vector<Real> patches;
};

constexpr std::size_t kPatchStride = 12 + 8 + 4;

bool PointInPolygonWinding(const Vec2* polygon, int count, const Vec2& p) {
    int winding = 0;
    for (int k = 0; k < count; ++k) {
        const Vec2& a = polygon[k];
        const Vec2& b = polygon[(k + 1) % count];
        const Real side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        if (a.y <= p.y) {
            if (b.y > p.y && side > 0) ++winding;
        } else if (b.y <= p.y && side < 0) {
            --winding;
        }
    }
    return winding != 0;
}

bool PointOnPolygonOutline(const Vec2* polygon, int count, const Vec2& p, Real within) {
    for (int k = 0; k < count; ++k) {
        const Vec2& a = polygon[k];
        const Vec2& b = polygon[(k + 1) % count];
        const Real ex = b.x - a.x, ey = b.y - a.y;
        const Real length2 = ex * ex + ey * ey;
        Real s = length2 > 0 ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / length2 : 0;
        s = std::clamp(s, Real(0), Real(1));
        if (std::hypot(p.x - (a.x + s * ex), p.y - (a.y + s * ey)) <= within) return true;
    }
    return false;
}

namespace {

// The x-y rectangle a graph item's sight lines are clipped to, its bounds in order.
void SightRectangle(const PlotItem& item, Real& x1, Real& x2, Real& y1, Real& y2) {
    x1 = item.RangeFrom.re;
    x2 = item.RangeTo.re;
    y1 = item.RangeFrom.im;
    y2 = item.RangeTo.im;
    if (IsImplicitSurfaceItem(item)) {
        x1 = item.BoxMin.x;
        x2 = item.BoxMax.x;
        y1 = item.BoxMin.y;
        y2 = item.BoxMax.y;
    }
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
}

bool ClipSightLineTo(Real x1, Real x2, Real y1, Real y2, const Vec3& o, const Vec3& q, Vec3& a, Vec3& b,
                     bool force) {
    if (IsVertical(q, o)) {
        // No lift parameter: the whole line from the point to the observer, over the domain.
        if (q.x < x1 || q.x > x2 || q.y < y1 || q.y > y2) return false;
        b = q;
        a = o;
        return true;
    }
    Vec2 e1(q.x, q.y), e2(o.x, o.y);
    if (force ? !ClipSegment(x1, x2, y1, y2, e1, e2, true) : !ClipToRectangle(x1, x2, y1, y2, e1, e2)) return false;
    const bool alongX = std::fabs(o.x - q.x) > kHiddenTolerance;
    auto lift = [&](const Vec2& e) {
        const Real num = alongX ? e.x - q.x : e.y - q.y;
        const Real den = alongX ? o.x - q.x : o.y - q.y;
        // An end that stayed at the point (the usual case: the point lies over the rectangle)
        // gives a zero of the quotient's sign without the division.
        const bool zero = num == 0 && std::fabs(den) > 0;
        const Real s = zero ? (std::signbit(num) != std::signbit(den) ? -0.0L : 0.0L) : num / den;
        return Lerp(q, o, s);
    };
    b = lift(e1);
    a = lift(e2);
    return true;
}

// The 80 bits of both compared as a 64-bit and a 16-bit word (a call of memcmp per field cost
// more than the clip it saves).
bool SameBits(Real a, Real b) {
    std::uint64_t ma, mb;
    std::uint16_t ea, eb;
    std::memcpy(&ma, &a, sizeof ma);
    std::memcpy(&mb, &b, sizeof mb);
    std::memcpy(&ea, reinterpret_cast<const unsigned char*>(&a) + sizeof ma, sizeof ea);
    std::memcpy(&eb, reinterpret_cast<const unsigned char*>(&b) + sizeof mb, sizeof eb);
    return ma == mb && ea == eb;
}
bool SameBits(const Vec3& a, const Vec3& b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

}  // namespace

bool ClipSightLine(const PlotItem& item, const Vec3& o, const Vec3& q, Vec3& a, Vec3& b, bool force) {
    Real x1, x2, y1, y2;
    SightRectangle(item, x1, x2, y1, y2);
    return ClipSightLineTo(x1, x2, y1, y2, o, q, a, b, force);
}

bool ClipSightLineToDisc(const PlotItem& item, const Vec3& o, const Vec3& q, Vec3& a, Vec3& b) {
    const Real r = item.RangeTo.re;
    if (IsVertical(q, o)) {
        if (std::hypot(q.x, q.y) > r) return false;
        b = q;
        a = o;
        return true;
    }
    Vec2 e1(q.x, q.y), e2(o.x, o.y);
    if (IntersectLineCircle(Vec2(0, 0), r, e1, e2, false) != 0) return false;
    const Real whole = std::fabs(o.x - q.x) + std::fabs(o.y - q.y);
    auto lift = [&](const Vec2& e) {
        const Real s = (std::fabs(e.x - q.x) + std::fabs(e.y - q.y)) / whole;
        return Lerp(q, o, s);
    };
    b = lift(e1);
    a = lift(e2);
    return true;
}

bool ClipSegmentToItemZSlab(const PlotItem& item, Vec3& a, Vec3& b, Vec3& d) {
    const Real zlo = item.BoxMin.z, zhi = item.BoxMax.z;
    if ((a.z < zlo && b.z < zlo) || (a.z > zhi && b.z > zhi)) return false;
    d = Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
    if (std::fabs(d.z) < kHiddenTolerance) return true;
    const Real k = std::fabs(1 / d.z);
    auto move = [&](Vec3& p, Real f) { p = Vec3(p.x + d.x * k * f, p.y + d.y * k * f, p.z + d.z * k * f); };
    if (b.z > zhi)
        move(b, b.z - zhi);
    else if (b.z < zlo)
        move(b, zlo - b.z);
    if (a.z > zhi)
        move(a, -(a.z - zhi));
    else if (a.z < zlo)
        move(a, -(zlo - a.z));
    d = Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
    return true;
}

HiddenPointTests::HiddenPointTests(FormulaEngine& engine, const Inventory& items, const ViewState3D& view)
    : engine_(engine), items_(&items), view_(view) {}

HiddenPointTests::~HiddenPointTests() = default;

void HiddenPointTests::BeginScene() {
    cache_.clear();
    inScene_ = true;
    stopped_ = false;
}

void HiddenPointTests::EndScene() {
    cache_.clear();
    inScene_ = false;
    stopped_ = false;
}

// Outside a scene what one test makes is dropped when the outermost test call ends.
class HiddenPointTests::CallScope {
public:
    explicit CallScope(HiddenPointTests& t) : t_(t) { ++t_.depth_; }
    ~CallScope() {
        if (--t_.depth_ == 0 && !t_.inScene_) t_.cache_.clear();
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    HiddenPointTests& t_;
};

HiddenPointTests::ItemCache& HiddenPointTests::CacheOf(int n) {
    const std::size_t k = std::size_t(n);
    if (cache_.size() <= k) cache_.resize(k + 1);
    if (!cache_[k]) cache_[k] = std::make_unique<ItemCache>();
    return *cache_[k];
}

EvalProgram& HiddenPointTests::ProgramOf(int n, int slot) {
    ItemCache& c = CacheOf(n);
    auto& p = c.programs[std::size_t(slot)];
    if (!p) p = std::make_unique<EvalProgram>(items_->Items[std::size_t(n)].Trees[std::size_t(slot)].get());
    return *p;
}

Real HiddenPointTests::ScaledPlaneTolerance() const {
    const Real size = std::fabs(view_.ViewBoxMax.x - view_.ViewBoxMin.x) +
                      std::fabs(view_.ViewBoxMax.y - view_.ViewBoxMin.y) +
                      std::fabs(view_.ViewBoxMax.z - view_.ViewBoxMin.z);
    const Real f = size / kReferenceSceneSize;
    return Settings.PlaneTolerance * f * f;
}

int HiddenPointTests::SignOf(Real d) const {
    if (!std::isfinite(d) || std::fabs(d) < kHiddenTolerance) return 0;
    return d > 0 ? 1 : -1;
}

bool HiddenPointTests::RunAtPoint(int n, int slot, const Vec3& p, Real& out) {
    EvalProgram& f = ProgramOf(n, slot);
    if (!f.Tree()) return false;
    auto& v = engine_.Params.values;
    v[ParamIndexX] = Complex(p.x);
    v[ParamIndexY] = Complex(p.y);
    return f.RunAt(engine_, ParamIndexZ, p.z, out);
}

int HiddenPointTests::ExplicitSign(int n, const Vec3& p) {
    const CallScope scope(*this);
    Real z = 0;
    return RunAtPoint(n, kSlotZ, p, z) ? SignOf(p.z - z) : 0;
}

int HiddenPointTests::ImplicitSign(int n, const Vec3& p) {
    const CallScope scope(*this);
    Real d = 0;
    return RunAtPoint(n, kSlotImplicit, p, d) ? SignOf(d) : 0;
}

int HiddenPointTests::CylindricalSign(int n, const Vec3& p, int k) {
    const CallScope scope(*this);
    EvalProgram& f = ProgramOf(n, kSlotZ);
    if (!f.Tree()) return 0;
    const PlotItem& item = items_->Items[std::size_t(n)];
    Real t = AngleOf(p.x, p.y);
    const Real from = item.RangeFrom.im + TwoPi * k;
    if (t < from) t += TwoPi * std::ceil((from - t) / TwoPi);
    auto& v = engine_.Params.values;
    v[std::size_t(kLetterR)] = Complex(std::hypot(p.x, p.y));
    Real z = 0;
    if (!f.RunAt(engine_, ParamIndexT, t, z)) return 0;
    return SignOf(p.z - z);
}

bool HiddenPointTests::SignWalk(int n, Vec3 a, Vec3 b, int sheets, int kind) {
    const PlotItem& item = items_->Items[std::size_t(n)];
    const int steps = Settings.SightSteps;
    if (steps < 1) return false;
    Vec3 d;
    if (!ClipSegmentToItemZSlab(item, a, b, d)) return false;
    const Real h = Real(1) / steps;
    const Vec3 s(d.x * h, d.y * h, d.z * h);
    if (kind != kCylindricalSign) return GraphWalk(n, a, b, s, steps, kind == kExplicitSign);
    for (int k = 0; k < sheets; ++k) {
        const int first = CylindricalSign(n, b, k);
        if (first == 0) continue;
        for (int i = 1; i <= steps; ++i) {
            if (Stop()) return false;
            const Vec3 p = i == steps ? a : Vec3(b.x + i * s.x, b.y + i * s.y, b.z + i * s.z);
            if (CylindricalSign(n, p, k) * first < 0) return true;
        }
    }
    return false;
}

// The walk of ExplicitSign or ImplicitSign, the program fetched once and the letters set in place:
// this loop is where the hidden-line drawing spends its time.
bool HiddenPointTests::GraphWalk(int n, const Vec3& a, const Vec3& b, const Vec3& s, int steps, bool explicitZ) {
    EvalProgram& f = ProgramOf(n, explicitZ ? kSlotZ : kSlotImplicit);
    if (!f.Tree()) return false;
    auto& values = engine_.Params.values;
    Complex& px = values[ParamIndexX];
    Complex& py = values[ParamIndexY];
    // X and Y take the point's coordinates with imaginary part +0, as Complex(x) gives them; the
    // +0 is written by integer stores (no bit of it is set), so that no 80-bit value is written
    // and read back on the way.
    auto sign = [&](Real x, Real y, Real z) {
        if (Stop()) return 0;
        px.re = x;
        std::memset(&px.im, 0, sizeof px.im);
        py.re = y;
        std::memset(&py.im, 0, sizeof py.im);
        Real v = 0;
        if (!f.RunAt(engine_, ParamIndexZ, z, v)) return 0;
        const Real dz = explicitZ ? z - v : v;
        if (!std::isfinite(dz) || std::fabs(dz) < kHiddenTolerance) return 0;
        return dz > 0 ? 1 : -1;
    };
    const int first = sign(b.x, b.y, b.z);
    if (first == 0) return false;
    const SurfaceBounds* bounds = BoundsOf(n, explicitZ ? kSlotZ : kSlotImplicit);
    if (!bounds || !f.IsFlat() || engine_.ComplexEval) {
        for (int i = 1; i < steps; ++i)
            if (sign(b.x + i * s.x, b.y + i * s.y, b.z + i * s.z) * first < 0) return true;
        return sign(a.x, a.y, a.z) * first < 0;
    }
    // The points in stretches of kBoundedStretch, in order; a stretch whose bounds keep the
    // first sign is passed over. The run after a passed stretch, and the walk's last run, are
    // made at the points the plain walk would run at, so that the parameters and the branch
    // memory end as after it: before a stretch without bounds (where a run may watch for a jump)
    // the last point passed over is run, and at the end the far end a.
    const auto at = [&](int i) { return i == steps ? a : Vec3(b.x + i * s.x, b.y + i * s.y, b.z + i * s.z); };
    // Whether the bounds over points i0 .. i1 keep the first sign (bounded: there are bounds).
    const auto keeps = [&](int i0, int i1, bool& bounded) {
        const Vec3 p0 = at(i0), p1 = at(i1);
        const Vec3 lo(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::min(p0.z, p1.z));
        const Vec3 hi(std::max(p0.x, p1.x), std::max(p0.y, p1.y), std::max(p0.z, p1.z));
        SurfaceBounds::Interval v{0, 0};
        bounded = bounds->Over(lo, hi, values, v);
        if (!bounded) return false;
        // z - f for a graph z = f(x, y), f itself for an implicit surface.
        const SurfaceBounds::Interval d = explicitZ ? SurfaceBounds::Interval{double(lo.z) - v.hi, double(hi.z) - v.lo} : v;
        const double margin = 1e-9 * (std::fabs(d.lo) + std::fabs(d.hi)) + 1e-300;
        return first > 0 ? d.lo > margin : d.hi < -margin;
    };
    // The item's last walks tell which bounds to try. Where the bounds of the near stretch, or
    // of the rest of the line, failed for the last walk they most likely fail for this one too
    // (the neighbouring sample): the next walks go without them for a while. After a hidden
    // point the next one is most likely hidden too, its walk meeting the crossing soon: its near
    // stretch goes without bounds.
    if (std::size_t(n) >= history_.size()) history_.resize(std::size_t(n) + 1);
    WalkHistory& history = history_[std::size_t(n)];
    const bool afterHidden = history.hidden;
    history.hidden = false;
    const auto tried = [&](std::uint8_t& skip, bool kept) {
        skip = kept ? 0 : kSkipAfterMiss;
        return kept;
    };
    bool passed = false;
    for (int i0 = 1; i0 <= steps; i0 += kBoundedStretch) {
        const int i1 = std::min(steps, i0 + kBoundedStretch - 1);
        const int stretch = (i0 - 1) / kBoundedStretch;
        const std::uint32_t stretchBit = stretch > 0 && stretch < 32 ? std::uint32_t(1) << stretch : 0;
        bool bounded = false;
        // Past the near end the rest of the line is tried whole first.
        if (i0 == 1 + kBoundedStretch && i1 < steps) {
            if (history.rest > 0) {
                --history.rest;
            } else if (tried(history.rest, keeps(i0, steps, bounded))) {
                passed = true;
                break;
            }
        }
        if (i0 == 1 && (afterHidden || history.nearEnd > 0)) {
            if (!afterHidden) --history.nearEnd;
        } else if (i0 > 1 && (history.stretches & stretchBit) != 0) {
            // Bounds of a stretch further on that failed for the last walk are not tried again
            // until the walk after.
            history.stretches &= ~stretchBit;
        } else if (i0 == 1 ? tried(history.nearEnd, keeps(i0, i1, bounded)) : keeps(i0, i1, bounded)) {
            passed = true;
            continue;
        } else {
            history.stretches |= stretchBit;
        }
        if (passed && !bounded) {
            const Vec3 p = at(i0 - 1);
            sign(p.x, p.y, p.z);
        }
        passed = false;
        for (int i = i0; i <= i1; ++i) {
            const Vec3 p = at(i);
            if (sign(p.x, p.y, p.z) * first < 0) return history.hidden = true;
        }
    }
    if (passed) sign(a.x, a.y, a.z);
    return false;
}

const SurfaceBounds* HiddenPointTests::BoundsOf(int n, int slot) {
    ItemCache& c = CacheOf(n);
    auto& b = c.bounds[std::size_t(slot)];
    if (!b) b = std::make_unique<SurfaceBounds>(items_->Items[std::size_t(n)].Trees[std::size_t(slot)].get());
    return b->Usable() ? b.get() : nullptr;
}

// Surfaces over one rectangle (the usual scene of several graphs) test a point with one clip.
bool HiddenPointTests::ClipForGraph(int n, const Vec3& q, Vec3& a, Vec3& b) {
    SightClip& c = lastClip_;
    Real x1, x2, y1, y2;
    SightRectangle(items_->Items[std::size_t(n)], x1, x2, y1, y2);
    const Vec3& o = view_.Observer;
    // The point first: it is what changes from one test to the next.
    if (!(c.valid && SameBits(c.q, q) && SameBits(c.x1, x1) && SameBits(c.x2, x2) && SameBits(c.y1, y1) &&
          SameBits(c.y2, y2) && SameBits(c.o, o))) {
        c.ok = ClipSightLineTo(x1, x2, y1, y2, o, q, c.a, c.b, false);
        c.x1 = x1;
        c.x2 = x2;
        c.y1 = y1;
        c.y2 = y2;
        c.q = q;
        c.o = o;
        c.valid = true;
    }
    a = c.a;
    b = c.b;
    return c.ok;
}

bool HiddenPointTests::HiddenByExplicit(int n, const Vec3& q) {
    if (stopped_) return false;
    const CallScope scope(*this);
    Vec3 a, b;
    if (!ClipForGraph(n, q, a, b)) return false;
    return SignWalk(n, a, b, 1, kExplicitSign);
}

bool HiddenPointTests::HiddenByImplicit(int n, const Vec3& q) {
    if (stopped_) return false;
    const CallScope scope(*this);
    Vec3 a, b;
    if (!ClipForGraph(n, q, a, b)) return false;
    return SignWalk(n, a, b, 1, kImplicitSign);
}

bool HiddenPointTests::HiddenByCylindrical(int n, const Vec3& q) {
    if (stopped_) return false;
    const CallScope scope(*this);
    const PlotItem& item = items_->Items[std::size_t(n)];
    Vec3 a, b;
    if (!ClipSightLineToDisc(item, view_.Observer, q, a, b)) return false;
    return SignWalk(n, a, b, std::max<int>(0, item.SubKind) + 1, kCylindricalSign);
}

const std::vector<Real>& HiddenPointTests::PatchPlanesOf(int n) {
    ItemCache& c = CacheOf(n);
    if (c.planesMade) return c.patches;
    c.planesMade = true;
    const PlotItem& item = items_->Items[std::size_t(n)];
    const int nu = item.MeshT, nv = item.MeshU;
    if (nu < 1 || nv < 1 || item.Points.size() < MeshPointCount(item)) return c.patches;
    c.patches.assign(std::size_t(nu) * std::size_t(nv) * kPatchStride, 0);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            Real* e = &c.patches[(std::size_t(i) * std::size_t(nv) + std::size_t(j)) * kPatchStride];
            const auto corner = PatchCorners(item, i, j);
            e[0] = std::numeric_limits<Real>::quiet_NaN();
            if (!PatchValid(item, corner)) continue;
            const Vec3& p00 = item.Points[corner[0]];
            const Vec3& p01 = item.Points[corner[1]];
            const Vec3& p11 = item.Points[corner[2]];
            const Vec3& p10 = item.Points[corner[3]];
            const Vec3* triangles[3][3] = {{&p00, &p01, &p11}, {&p01, &p11, &p10}, {&p01, &p10, &p00}};
            bool ok = true;
            for (int t = 0; t < 3 && ok; ++t) {
                StoredPlane plane;
                ok = plane.SetThroughPoints(*triangles[t][0], *triangles[t][1], *triangles[t][2]);
                e[4 * t] = plane.normal.x;
                e[4 * t + 1] = plane.normal.y;
                e[4 * t + 2] = plane.normal.z;
                e[4 * t + 3] = plane.offset;
            }
            if (!ok) {
                e[0] = std::numeric_limits<Real>::quiet_NaN();
                continue;
            }
            Real* quad = e + 12;
            Real* bounds = e + 20;
            bounds[0] = bounds[2] = BigValue;
            bounds[1] = bounds[3] = -BigValue;
            for (int k = 0; k < 4; ++k) {
                const Vec2 s = Project3D(view_, item.Points[corner[std::size_t(k)]]);
                quad[2 * k] = s.x;
                quad[2 * k + 1] = s.y;
                bounds[0] = std::min(bounds[0], s.x);
                bounds[1] = std::max(bounds[1], s.x);
                bounds[2] = std::min(bounds[2], s.y);
                bounds[3] = std::max(bounds[3], s.y);
            }
        }
    return c.patches;
}

bool HiddenPointTests::HiddenByParametric(int n, const Vec3& q) {
    if (stopped_) return false;
    const CallScope scope(*this);
    if (!Settings.HideByParametrics) return false;
    const std::vector<Real>& patches = PatchPlanesOf(n);
    if (patches.empty()) return false;
    const Vec2 sq = Project3D(view_, q);
    const Vec3& o = view_.Observer;
    const Real tolerance = ScaledPlaneTolerance();
    for (std::size_t at = 0; at < patches.size(); at += kPatchStride) {
        const Real* e = &patches[at];
        if (std::isnan(e[0])) continue;
        const Real* bounds = e + 20;
        // The quadrilateral test decides last, but its bounds reject most patches at once.
        if (sq.x < bounds[0] || sq.x > bounds[1] || sq.y < bounds[2] || sq.y > bounds[3]) continue;
        bool opposite = true;
        for (int t = 0; t < 3 && opposite; ++t) {
            const Real* p = e + 4 * t;
            const Real dO = p[0] * o.x + p[1] * o.y + p[2] * o.z - p[3];
            const Real dQ = p[0] * q.x + p[1] * q.y + p[2] * q.z - p[3];
            opposite = dO * dQ < tolerance;
        }
        if (!opposite) continue;
        const Vec2 quad[4] = {{e[12], e[13]}, {e[14], e[15]}, {e[16], e[17]}, {e[18], e[19]}};
        if (!PointInPolygonWinding(quad, 4, sq)) continue;
        // A point on the outline is a sample of a line bounding the patch, not one behind it.
        const Real size = std::fabs(sq.x) + std::fabs(sq.y) + (bounds[1] - bounds[0]) + (bounds[3] - bounds[2]);
        if (!PointOnPolygonOutline(quad, 4, sq, kOutlineTolerance * size)) return true;
    }
    return false;
}

bool HiddenPointTests::HiddenByPlane(int n, const Vec3& q) {
    const PlotItem& item = items_->Items[std::size_t(n)];
    const int nu = item.MeshT, nv = item.MeshU;
    if (nu < 1 || nv < 1 || item.Points.size() < MeshPointCount(item)) return false;
    const std::size_t row = std::size_t(nv) + 1;
    const std::array<std::size_t, 4> corner = {0, std::size_t(nv), std::size_t(nu) * row + std::size_t(nv),
                                               std::size_t(nu) * row};
    if (!PatchValid(item, corner)) return false;
    StoredPlane plane;
    if (!plane.SetThroughPoints(item.Points[corner[0]], item.Points[corner[1]], item.Points[corner[2]]))
        return false;
    if (plane.SignedDistance(view_.Observer) * plane.SignedDistance(q) > kHiddenTolerance) return false;
    Vec2 quad[4];
    for (int k = 0; k < 4; ++k) quad[k] = Project3D(view_, item.Points[corner[std::size_t(k)]]);
    return PointInPolygonWinding(quad, 4, Project3D(view_, q));
}

}  // namespace marlith
