#pragma once
// The sample scene of the 2D screenshots, for the view -5..5: a dotted region (the disc
// x^2 + y^2 < 4 below the line y = x/2 + 1), the rose r = 3 cos 2t, a cycloid of a circle of
// radius 1/2 rolling on y = -4, the cobweb of x -> 2.8 x (1 - x) from 0.1, and the dy/dx item
// y' = y/2 - x/3 with its slope field.

#include <numbers>

#include "analysis/shading.h"
#include "tests/document/item_window.h"

namespace marlith::test {

// An item of the texts over [a, b] in the colour, drawn with a pen 2 pixels wide.
inline int AddSampleItem(TPlotWin& w, int type, std::initializer_list<const char*> texts, Real a, Real b,
                         std::int16_t colour) {
    const int n = AppendItem(w, type, texts, a, b, 1);
    w.Item(n).RangeFrom.re = a;
    w.Item(n).RangeTo.re = b;
    w.Item(n).Pen.Colour = colour;
    w.Item(n).Pen.Width = 2;
    return n;
}

// Appends the items and regions to the window; the index of the dy/dx item, whose solutions
// the caller starts.
inline int AddSampleScene2D(TPlotWin& w) {
    const Real pi = std::numbers::pi_v<long double>;
    const auto add = [&w](int type, std::initializer_list<const char*> texts, Real a, Real b, std::int16_t colour) {
        return AddSampleItem(w, type, texts, a, b, colour);
    };
    // The disc x^2 + y^2 < 4 below the line y = x/2 + 1.
    const int disc = add(kItemImplicit, {"", "", "4-x^2-y^2"}, 0, 1, 11);
    const int half = add(kItemImplicit, {"", "", "x/2+1-y"}, 0, 1, 11);
    w.Item(disc).Shown = w.Item(half).Shown = 0;
    AddRegion(w, disc, 1);
    AddRegion(w, half, 1);
    IntersectRegions(w, {0, 1});
    w.doc.regions[1].Shown = w.doc.regions[2].Shown = 0;

    add(kItemPolar, {"", "", "3cos(2t)"}, 0, 2 * pi, 12);
    const int wheel = add(kItemParametric, {"t", "-4"}, -5, 5, 10);
    PlotItem& cycloid = w.Item(wheel);
    cycloid.Type = kItemRoulette;
    cycloid.Values[0] = -4;
    cycloid.Values[1] = 0.5L;
    cycloid.Values[3] = 2;
    cycloid.Values[4] = 1;
    cycloid.Opt55 = 1;
    const int logistic = add(kItemExplicit, {"", "2.8x(1-x)"}, -5, 5, 9);
    PlotItem& web = w.Item(logistic);
    web.Opt60 = 1;
    web.SubKind = -1;
    web.WebSeed = 0.1L;
    web.Count34 = 12;
    web.Colour2 = 2;
    web.Opt55 = 1;
    web.Count30 = -4;
    const int ode = add(kItemOdeDyDx, {"", "", "y/2-x/3"}, 0, 1, 1);
    PlotItem& field = w.Item(ode);
    field.FieldType = 1;
    field.FieldDensity = 16;
    field.FieldLength = 14;
    field.SubKind = 8;
    field.Pen.Width = 1;
    return ode;
}

}  // namespace marlith::test
