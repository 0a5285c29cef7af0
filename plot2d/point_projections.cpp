// The lines that make a plane point's position readable: to the y axis, to the x axis, to the
// origin, and the arc of the angle of a point given as (r, t).

#include <cmath>
#include <numbers>

#include "canvas/core/drawing_surface.h"
#include "document/core/item_options.h"
#include "document/point_items.h"
#include "formula/core/expr_node.h"
#include "formula/core/token_codes.h"
#include "plot2d/curve_drawing.h"
#include "plot2d/plot_layers_2d.h"

namespace marlith {

namespace {

constexpr Real kFullTurn = 2 * std::numbers::pi_v<Real>;

// The style of a line whose drop-line digit is v (1 solid, 2 dotted, 3 double width).
LineStyle DigitStyle(std::int16_t colour, int v) {
    return LineStyle{colour, std::int16_t(v == 3 ? 2 : 1), v == 2 ? LineDotted : LineSolid};
}

}  // namespace

void TPlotCWin::DrawPointProjections(TSurfacePass& pass, int n, const ItemPen& pen1, const ItemPen& pen2,
                                     const ItemPen& pen3, TPoint at) {
    (void)pen2;
    (void)pen3;
    (void)at;
    PlotItem& it = Item(n);
    const int code = it.SubKind;
    int digit[6];
    for (int k = 0, c = code; k < 6; ++k, c /= 4) digit[k] = c % 4;
    const Vec2 p(it.RangeFrom.re, it.RangeFrom.im);
    const std::int16_t colour = pen1.Colour;
    {
        DrawingSurface& s = pass.Surface();
        const struct {
            int k;
            Vec2 target;
        } lines[] = {{0, Vec2(0, p.y)}, {1, Vec2(p.x, 0)}, {3, Vec2(0, 0)}};
        for (const auto& line : lines) {
            const int v = digit[line.k];
            if (v == 0) continue;
            LineStyle style = DigitStyle(colour, v);
            if (v == 1) style.Width = pen1.Width;
            s.Save();
            SelectStylePen(*this, s, style);
            // The gaps of a dotted line show the window's background.
            if (v == 2) s.SetTextBackground(ElementColour(0));
            marlith::DrawWorldSegment(*this, s, p, line.target, style);
            s.Restore();
        }
    }
    // The arc of the angle of a polar point.
    const int v = digit[4];
    if (v == 0 || !TypedInPolarForm(it) || !it.Trees[0] || (!it.Opt55 && !it.Trees[1])) return;
    Real r = 0, t = 0;
    if (it.Opt55) {
        if (!Evaluate(it.Trees[0].get())) return;
        r = it.Trees[0]->value.re;
        t = it.Trees[0]->value.im;
    } else {
        if (!Evaluate(it.Trees[0].get())) return;
        r = it.Trees[0]->value.re;
        if (!Evaluate(it.Trees[1].get())) return;
        t = it.Trees[1]->value.re;
    }
    const Real a = std::fabs(t) > kFullTurn ? kFullTurn : t;
    ExprTree radius(ExprNumber(r));
    ExprTree angle(ExprLeaf(OpLetterT));
    ExprNode *x = nullptr, *y = nullptr;
    ExprPolarToCartesian(radius.get(), angle.get(), &x, &y);
    ExprTree xt(x), yt(y);
    const int steps = std::max<int>(1, it.MeshT);
    SamplePlaneCurve(*this, pass, xt.get(), yt.get(), std::min<Real>(0, a), std::max<Real>(0, a), steps, v != 2,
                     DigitStyle(colour, v));
}

}  // namespace marlith
