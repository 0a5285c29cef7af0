#pragma once
// A shown plot window for the tests of the integrals and intrinsic curves: it views x and y from
// -5 to 5 on 501 x 501 pixels (0.02 units a pixel), takes its keys from a script, and adds items
// compiled from their texts as the entry dialog leaves them.

#include <initializer_list>

#include "platform/application.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/animation_support.h"
#include "tests/document/scene_plot_window.h"

namespace marlith::test {

// Appends an item of `type` to the window's inventory, compiled from its texts as the entry
// dialog leaves them, shown, over [sMin, sMax] with the drawing density `divisor`.
inline int AppendItem(TPlotWin& w, int type, std::initializer_list<const char*> texts, Real sMin, Real sMax,
                      int divisor) {
    Inventory& inv = w.Items();
    const int n = ++inv.LastIndex;
    PlotItem& item = w.Item(n);
    InitPlotItem(item, std::int16_t(type), 4, 50);
    int k = 0;
    for (const char* text : texts) item.Texts[std::size_t(k++)] = text;
    item.RangeFrom.re = sMin;
    item.RangeTo.re = sMax;
    item.StepDivisor = std::int16_t(divisor);
    item.Pen.Width = 1;
    item.Shown = 1;
    w.CompileItem(n);
    return n;
}

template <class W>
struct ItemWindowOf {
    ShownWindow<W> t;
    W& w = t.w;
    TScriptedLoop keys;
    explicit ItemWindowOf(int dimension = 2) : t("sinnombre1.kx2", dimension) {
        w.SetClientSize(TSize(501, 501));
        ProcessPendingEvents();
        w.SetViewExtents(0, 0, 5, 5, true);
        w.SetLoopEnvironment(&keys);
    }
    // A plane intrinsic curve from its texts, compiled as the entry dialog leaves it.
    int Plane(const char* kappa, const char* start, const char* direction, Real sMin, Real sMax, int divisor) {
        return Add(kItemIntrinsic, {kappa, "", "", "", start, direction}, sMin, sMax, divisor);
    }
    int Space(const char* kappa, const char* tau, const char* p, const char* t, const char* n, Real sMin, Real sMax,
              int divisor) {
        return Add(kItemIntrinsic3D, {kappa, tau, "", "", p, t, n}, sMin, sMax, divisor);
    }
    int Add(int type, std::initializer_list<const char*> texts, Real sMin = 0, Real sMax = 1, int divisor = 10) {
        return AppendItem(w, type, texts, sMin, sMax, divisor);
    }
};

using ItemWindow = ItemWindowOf<TScenePlotWin>;

}  // namespace marlith::test
