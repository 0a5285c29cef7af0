#pragma once
// A plot window of layer 111 whose tool dialogs are the point tools and whose trace dialog is the
// curve trace dialog, as the 2D and 3D windows make them: its scene is the axes, its explicit and
// parametric curves sampled across their ranges and its point items; its overlays are the traced
// point with its secant or tangent vector.

#include <string>
#include <vector>

#include "analysis/point_tools.h"
#include "analysis/trace_dialog.h"
#include "canvas/core/drawing_surface.h"
#include "document/plot111_win.h"
#include "document/point_items.h"
#include "formula/core/eval_program.h"
#include "formula/core/params.h"
#include "platform/dialog_driver.h"
#include "tests/support/message_boxes.h"
#include "platform/gdi/dc.h"
#include "tests/document/item_window.h"

namespace marlith::test {

class TToolPlotWin : public TPlot111Win {
public:
    explicit TToolPlotWin(const std::string& title = "sinnombre1.kx2", int dimension = 2) : TPlot111Win(nullptr, title) {
        viewState.Dimension = dimension;
        elementColours.index.fill(23);
        elementColours.index[0] = 1;
        loadSettings = false;
        saveSettings = false;
        SetDocumentName(title);
        SetAutoDelete(false);
    }
    TDlg* CreateToolDialog(ToolDialogKind kind, const std::int16_t* kinds) override {
        if (TDlg* d = CreatePointToolDialog(*this, kind, kinds)) return d;
        return TPlot111Win::CreateToolDialog(kind, kinds);
    }

    TTraceDialogView* CreateCurveTraceDialog(const std::int16_t* kinds) override {
        return MakeCurveTraceDialog(*this, kinds);
    }
    void OpenTrace3D() override {
        OpenCurveTrace(viewState.Dimension == 3 ? kCurveTraceKinds3D : kCurveTraceKinds2D, viewState.Dimension == 3);
    }
    // The trace dialog opened by the window's trace command.
    TTraceDlg& OpenTrace() {
        CmCurveTrace();
        return dynamic_cast<TTraceDlg&>(toolWindows.CurveTraceDialog->TraceDialog());
    }

    // The tool dialogs' lists follow the inventory, the trace dialog's too unless it made the
    // change itself.
    void InventoryChanged(bool changed) override {
        TPlot111Win::InventoryChanged(changed);
        if (!changed) return;
        for (TDlg* d : {toolWindows.PointListDialog, toolWindows.DistanceDialog})
            if (auto* c = dynamic_cast<TComboDlg*>(d)) c->RefreshEntries();
        if (auto* d = dynamic_cast<TTraceDlg*>(
                toolWindows.CurveTraceDialog ? &toolWindows.CurveTraceDialog->TraceDialog() : nullptr);
            d && !toolDialogs.AddedByTool)
            d->RefreshEntries();
        toolDialogs.AddedByTool = false;
    }

    int DrawScene(TDC& dc) override {
        {
            TSurfacePass pass(*this, dc);
            DrawAxesAndGrid(pass);
        }
        for (int n = 0; n <= LastIndex(); ++n) DrawItem(dc, n);
        return 0;
    }

    int DrawItem(TDC& dc, int n) override {
        PlotItem& item = Item(n);
        if (!item.Shown) return 0;
        if (item.Type == kItemPoint2D || item.Type == kItemPointList) {
            TSurfacePass pass(*this, dc);
            return DrawPointItem(*this, pass, n);
        }
        const LineStyle style{item.Pen.Colour, 2, LineSolid};
        if (item.Type == kItemParametric && item.Trees[0] && item.Trees[1]) {
            TSurfacePass pass(*this, dc);
            SamplePlaneCurve(*this, pass, item.Trees[0].get(), item.Trees[1].get(), item.RangeFrom.re, item.RangeTo.re,
                             400, true, style);
        } else if (item.Type == kItemExplicit && item.Trees[1]) {
            TSurfacePass pass(*this, dc);
            DrawingSurface& s = pass.Surface();
            s.Save();
            s.SelectPen(SurfacePen{PaletteColour(item.Pen.Colour), 2, LineSolid});
            EvalProgram program(item.Trees[1].get());
            Vec2 previous;
            bool have = false;
            for (int i = 0; i <= areaWidth; ++i) {
                const Real x = view.corners.xLow + (view.corners.xHigh - view.corners.xLow) * i / areaWidth;
                Real y = 0;
                TPoint a, b;
                const bool ok = program.RunAt(engine, ParamIndexX, x, y);
                if (ok && have && WorldToPixel(previous, a) && WorldToPixel(Vec2(x, y), b)) {
                    const Vec2 w[2] = {previous, Vec2(x, y)};
                    const TPoint p[2] = {a, b};
                    s.Polyline(w, p, 2, style);
                }
                previous = Vec2(x, y);
                have = ok;
            }
            s.Restore();
        }
        return 0;
    }

    // The traced point, and its velocity or secant from it.
    int DrawOverlays(TDC& dc) override {
        auto* d = dynamic_cast<TTraceDlg*>(toolWindows.CurveTraceDialog ? &toolWindows.CurveTraceDialog->TraceDialog()
                                                                         : nullptr);
        if (!d || d->IsClosedFlag() || !d->State().pointDefined) return 0;
        const TraceState& s = d->State();
        TSurfacePass pass(*this, dc);
        DrawingSurface& surface = pass.Surface();
        const Vec2 p(s.point.x, s.point.y);
        const int width = toolDialogs.ThickVectors ? 2 : 1;
        const LineStyle style{12, std::int16_t(width), LineSolid};
        surface.Save();
        surface.SelectPen(SurfacePen{PaletteColour(12), width, LineSolid});
        surface.SelectBrush(SurfaceBrush{PaletteColour(12), false});
        TPoint pixel;
        if (WorldToPixel(p, pixel)) surface.Marker(p, pixel, kMarkerFilledCircle, 4, style);
        if (d->ShowsAverageVelocity() && !s.zeroSecant) {
            const Vec2 b(s.base.x, s.base.y);
            DrawArrow(surface, b, Vec2(b.x + s.secant.x, b.y + s.secant.y), visibility.ArrowHeadSize, style, true, 3);
        } else if (d->ShowsInstantVelocity() && s.velocityDefined) {
            DrawArrow(surface, p, Vec2(p.x + s.velocity.x, p.y + s.velocity.y), visibility.ArrowHeadSize, style, true,
                      3);
        }
        surface.Restore();
        return 0;
    }

};

// The window with a scripted dialog driver: the texts of the messages shown.
struct ToolWindowWithMessages : ItemWindowOf<TToolPlotWin> {
    explicit ToolWindowWithMessages(int dimension = 2) : ItemWindowOf<TToolPlotWin>(dimension) {}
    TDialogDriver driver;
    std::size_t seen = 0;
    // The messages shown since the last call.
    std::vector<std::string> Messages() {
        return test::MessagesShownSince(driver, seen);
    }
};

using ToolWindow = ToolWindowWithMessages;

}  // namespace marlith::test
