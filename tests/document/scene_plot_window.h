#pragma once
// A plot window for the tests of painting, labels, the read-out and the window layers: a
// TPlot1Win whose scene is the axes and its explicit items sampled across the view through flat
// evaluation programs (DrawItem draws one of them), and whose overlays are the tick labels and
// the item labels. It counts the calls of its scene, overlay and re-evaluation hooks.

#include <string>
#include <vector>

#include "document/plot1_win.h"
#include "canvas/core/drawing_surface.h"
#include "formula/core/eval_program.h"
#include "platform/gdi/dc.h"

namespace marlith::test {

class TScenePlotWin : public TPlot1Win {
public:
    explicit TScenePlotWin(const std::string& title = "sinnombre1.kx2", int dimension = 2)
        : TPlot1Win(nullptr, title) {
        viewState.Dimension = dimension;
        // A white background and dark grey axes, ticks and texts, as a graph window sets them.
        elementColours.index.fill(23);
        elementColours.index[0] = 1;
        SetDocumentName(title);
        SetAutoDelete(false);
    }

    // A space view of the box min..max (centred in it) from `observer`.
    void LookAtBox(const Vec3& min, const Vec3& max, const Vec3& observer) {
        ViewBoxMin = min;
        ViewBoxMax = max;
        ViewBoxCentre = {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2};
        ComputeViewBoxScale();
        Observer = observer;
        ComputeViewConstants();
    }

    // Appends an explicit curve y = formula in the palette colour, compiled, with its label (in
    // use when `labelShown`); the inventory grows when it is full. The index of the item, or -1
    // when the formula does not compile.
    int AddExplicit(const std::string& formula, std::int16_t colour, bool labelShown = true) {
        if (!HasInventoryRoom(false) && !ResizeInventory(MaxIndex() + 10, true)) return -1;
        Inventory& inv = Items();
        const int n = ++inv.LastIndex;
        PlotItem& item = Item(n);
        InitPlotItem(item, kItemExplicit, colour, 50);
        item.Texts[1] = formula;
        CompileItem(n);
        if (!item.Trees[1]) {
            --inv.LastIndex;
            return -1;
        }
        item.Shown = 1;
        item.Pen.Width = newItems.DefaultPenWidth;
        AddItemLabel();
        equationLabels.back().inUse = labelShown ? 1 : 0;
        return n;
    }

    int DrawScene(TDC& dc) override {
        ++scenes;
        {
            TSurfacePass pass(*this, dc);
            DrawAxesAndGrid(pass);
        }
        return DrawSampledItems(dc);
    }
    int DrawOverlays(TDC& dc) override {
        ++overlays;
        {
            TSurfacePass pass(*this, dc);
            DrawTickLabels(pass);
            DrawLabels(pass, equationLabels, true, false, 0, -1);
        }
        return 0;
    }
    int ReevaluateItems() override {
        ++reevaluations;
        return TPlot1Win::ReevaluateItems();
    }

    int DrawItem(TDC& dc, int n) override {
        ++itemsDrawn;
        TSurfacePass pass(*this, dc);
        long budget = sampleBudget;
        SampleItem(pass.Surface(), n, budget);
        return 0;
    }

    // Each shown explicit item sampled at every pixel column through its flat program, on the
    // window's current surface; the polyline is broken where a sample fails or leaves the
    // drawing area. Ends after `sampleBudget` samples in all.
    int DrawSampledItems(TDC& dc) {
        long budget = sampleBudget;
        TSurfacePass pass(*this, dc);
        for (int n = 0; n <= LastIndex(); ++n) SampleItem(pass.Surface(), n, budget);
        return 0;
    }

    void SampleItem(DrawingSurface& s, int n, long& budget) {
        const int samples = areaWidth;
        PlotItem& item = Item(n);
        if (item.Type != kItemExplicit || !item.Shown || !item.Trees[1]) return;
        std::vector<Vec2> world;
        std::vector<TPoint> pixels;
        world.reserve(std::size_t(samples) + 1);
        pixels.reserve(std::size_t(samples) + 1);
        EvalProgram program(item.Trees[1].get());
        const LineStyle style{item.Pen.Colour, item.Pen.Width, item.Pen.LineType};
        s.Save();
        s.SelectPen(SurfacePen{PaletteColour(item.Pen.Colour), item.Pen.Width, item.Pen.LineType});
        auto flush = [&] {
            if (world.size() >= 2) s.Polyline(world.data(), pixels.data(), int(world.size()), style);
            world.clear();
            pixels.clear();
        };
        for (int i = 0; i <= samples; ++i) {
            if (budget-- <= 0) break;
            const Real x = view.corners.xLow + (view.corners.xHigh - view.corners.xLow) * i / samples;
            Real y = 0;
            TPoint px;
            if (program.RunAt(engine, ParamIndexX, x, y) && WorldToPixel(Vec2(x, y), px)) {
                world.emplace_back(x, y);
                pixels.push_back(px);
            } else {
                flush();
            }
        }
        flush();
        s.Restore();
    }

    long sampleBudget = 10000000;
    int scenes = 0;
    int overlays = 0;
    int reevaluations = 0;
    int itemsDrawn = 0;
};

}  // namespace marlith::test
