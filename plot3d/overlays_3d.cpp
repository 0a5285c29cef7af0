// What the open tools draw over the 3D scene, on the display copy and, during an export, on the
// export's surface: the sections of the section tool, the point of the curve-surface dialog, the
// traced point of the curve trace dialog with its velocities and Frenet frame, the trajectory
// trace, then the labels and the pictures. Nothing here draws a surface again.

#include <cmath>

#include "analysis/trace_dialog.h"
#include "analysis/trajectory_trace_dialog.h"
#include "canvas/core/drawing_surface.h"
#include "plot3d/curve_surface_dialog.h"
#include "plot3d/plot3_win.h"
#include "plot3d/scene_3d.h"
#include "plot3d/section_dialog.h"

namespace marlith {

namespace {

// Element colours of the overlays.
constexpr int kMarkerElement = 1;
constexpr int kInstantElement = 4;
constexpr int kAverageElement = 5;
constexpr int kFrenetElement = 9;
// Marker shapes and half-sizes in pixels.
constexpr int kPlusShape = 9;
constexpr int kPlusHalfSize = 7;
constexpr int kDiscShape = 1;
constexpr int kDiscHalfSize = 3;
// The width of the marker pen while printing.
constexpr std::int16_t kPrintMarkerWidth = 2;
// Samples of a section curve; steps of the trajectory trace's shaft.
constexpr int kSectionSamples = 100;
constexpr int kTraceShaftSteps = 40;
constexpr int kSectionPenWidth = 2;
// An arrow's parts for DrawArrow: shaft and head, the head alone.
constexpr int kShaftAndHead = 3;
constexpr int kHeadOnly = 2;

// A dialog is open when it was made and the user has not closed it (the section dialog hides
// itself while it animates, and its sections are still drawn).
bool IsOpen(const TDlg* d) { return d && d->IsCreated() && !d->IsClosedFlag(); }

TTraceDlg* OpenTraceOf(TTraceDialogView* view) {
    auto* d = view ? dynamic_cast<TTraceDlg*>(&view->TraceDialog()) : nullptr;
    return d && IsOpen(d) && d->IsVisible() ? d : nullptr;
}

Vec3 Plus(const Vec3& a, const Vec3& b) { return Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }

// The colour of an element as drawn: 0 in black-and-white output; an element that has the
// background's colour (as they all have until the user picks one) is seen against it, as the
// window's contrast rule gives.
std::int16_t OverlayColour(const TPlotRWin& w, int element) {
    if (w.drawInBlack) return 0;
    std::int16_t c = w.elementColours.index[std::size_t(element)];
    if (!w.printing && c == w.elementColours.index[0]) c = c == 0 ? 1 : 0;
    return w.EffectiveColourIndex(c);
}

}  // namespace

int TPlotRWin::DrawOverlays(TDC& dc) {
    if (IsOpen(surfaceTools.SectionDialog)) {
        TSurfacePass pass(*this, dc);
        DrawSectionCurves(pass);
    }
    TTraceDlg* trace = OpenTraceOf(toolWindows.CurveTraceDialog);
    {
        TSurfacePass pass(*this, dc);
        DrawingSurface& s = pass.Surface();
        const std::int16_t colour = OverlayColour(*this, kMarkerElement);
        const LineStyle style{colour, printing ? kPrintMarkerWidth : std::int16_t(0), LineSolid};
        s.Save();
        s.SelectPen(SurfacePen{PaletteColour(colour), style.Width, LineSolid});
        const auto mark = [&](const Vec3& p) {
            const Vec2 q = Project3D(p);
            TPoint pixel;
            WorldToPixel(q, pixel);
            s.Marker(q, pixel, kPlusShape, kPlusHalfSize, style);
        };
        if (IsOpen(surfaceTools.CurveSurfaceDialog) && surfaceTools.CurveSurfaceDialog->IsVisible())
            mark(surfaceTools.CurveSurfaceDialog->Point);
        if (trace && trace->State().pointDefined) mark(trace->State().point);
        s.Restore();
    }
    if (trace) {
        // Each overlay on a pass of its own, between the window's labels drawn on the device.
        if (trace->ShowsAverageVelocity()) {
            TSurfacePass pass(*this, dc);
            DrawVelocityVector(pass, false);
        }
        if (trace->ShowsInstantVelocity()) {
            TSurfacePass pass(*this, dc);
            DrawVelocityVector(pass, true);
        }
        if (trace->ShowsFrenetFrame()) {
            TSurfacePass pass(*this, dc);
            DrawFrenetFrame(pass);
        }
    }
    TSurfacePass pass(*this, dc);
    DrawTrajectoryTrace(pass);
    DrawLabels(pass, textLabels, true, false, 0, -1);
    const int key = DrawEvaluatedLabels(pass);
    DrawLabels(pass, equationLabels, true, false, 0, -1);
    DrawPictures(pass);
    return key;
}

void TPlotRWin::DrawVelocityVector(TSurfacePass& pass, bool instantaneous) {
    TTraceDlg* d = OpenTraceOf(toolWindows.CurveTraceDialog);
    if (!d) return;
    const TraceState& st = d->State();
    if (!st.pointDefined) return;
    const bool average = d->ShowsAverageVelocity();
    if (instantaneous && !(average ? st.baseVelocityDefined : st.velocityDefined)) return;
    const std::int16_t colour = OverlayColour(*this, instantaneous ? kInstantElement : kAverageElement);
    const LineStyle style{colour, std::int16_t(toolDialogs.ThickVectors ? 2 : 1), LineSolid};
    Vec3 start, vector;
    if (!instantaneous) {
        // The arrow starts at the earlier of the two points in the parameter.
        start = st.baseT > st.t ? st.point : st.base;
        vector = st.secant;
    } else if (average) {
        start = st.base;
        vector = st.baseVelocity;
    } else {
        start = st.point;
        vector = st.velocity;
    }
    DrawingSurface& s = pass.Surface();
    s.Save();
    s.SelectPen(SurfacePen{PaletteColour(colour), style.Width, LineSolid});
    s.SelectBrush(SurfaceBrush{PaletteColour(colour), false});
    if (!instantaneous) {
        const Vec2 b = Project3D(st.base);
        TPoint pixel;
        WorldToPixel(b, pixel);
        s.Marker(b, pixel, kDiscShape, kDiscHalfSize, style);
    }
    DrawArrow(s, Project3D(start), Project3D(Plus(start, vector)), visibility.ArrowHeadSize, style, true,
              kShaftAndHead);
    s.Restore();
}

void TPlotRWin::DrawFrenetFrame(TSurfacePass& pass) {
    TTraceDlg* d = OpenTraceOf(toolWindows.CurveTraceDialog);
    if (!d) return;
    const TraceState& st = d->State();
    if (!st.pointDefined || !st.velocityDefined || !st.frameDefined) return;
    Vec3 t = st.velocity, n = st.normal;
    if (!Vec3Normalize(t) || !Vec3Normalize(n)) return;
    const Vec3 b = Vec3Cross(t, n);
    const std::int16_t colour = OverlayColour(*this, kFrenetElement);
    std::int16_t width = toolDialogs.ThickVectors ? 2 : 1;
    if (printing) width = std::int16_t(width * 2);
    const LineStyle style{colour, width, LineSolid};
    DrawingSurface& s = pass.Surface();
    s.Save();
    s.SelectPen(SurfacePen{PaletteColour(colour), width, LineSolid});
    s.SelectBrush(SurfaceBrush{PaletteColour(colour), false});
    const Vec2 p = Project3D(st.point);
    for (const Vec3& v : {t, n, b})
        DrawArrow(s, p, Project3D(Plus(st.point, v)), visibility.ArrowHeadSize, style, true, kShaftAndHead);
    s.Restore();
}

void TPlotRWin::DrawTrajectoryTrace(TSurfacePass& pass) {
    auto* d = toolWindows.TrajectoryTraceDialog
                  ? dynamic_cast<TTraceTrajDlg*>(&toolWindows.TrajectoryTraceDialog->TraceDialog())
                  : nullptr;
    if (!d || !d->IsCreated() || d->IsClosedFlag() || !d->IsVisible()) return;
    const InitialPoint* record = d->CurrentRecord();
    if (!record) return;
    const std::int16_t colour = drawInBlack ? std::int16_t(0) : record->Pen.Colour;
    const std::int16_t width = toolDialogs.ThickVectors ? 2 : 1;
    const LineStyle style{colour, width, record->Pen.LineType};
    const Vec3 P = d->TracedPoint;
    const Vec3 Q = Plus(P, d->ArrowVector);
    const Vec2 p = Project3D(P), q = Project3D(Q);
    TScene3D scene(*this, pass, SceneOptions);
    scene.IgnoreKeys();
    DrawingSurface& s = scene.Surface();
    s.Save();
    s.SelectPen(SurfacePen{PaletteColour(colour), width, record->Pen.LineType});
    s.SelectBrush(SurfaceBrush{PaletteColour(colour), false});
    TPoint pixel;
    if (!IsPointHidden(P) && WorldToPixel(p, pixel)) s.Marker(p, pixel, kDiscShape, kDiscHalfSize, style);
    scene.DrawSegment3D(P, Q, style, false, false, kTraceShaftSteps);
    if (IsInView(q) && !IsPointHidden(Q)) DrawArrow(s, p, q, visibility.ArrowHeadSize, style, false, kHeadOnly);
    s.Restore();
}

void TPlotRWin::DrawSectionCurves(TSurfacePass& pass) {
    TSliceDlg* d = surfaceTools.SectionDialog;
    const int n = d ? d->ItemIndex() : -1;
    if (n < 0 || n > LastIndex()) return;
    const PlotItem& it = Item(n);
    const ParamGuard saved(engine.Params);
    const std::int16_t colour = drawInBlack ? std::int16_t(0) : it.Pen.Colour;
    const LineStyle style{colour, kSectionPenWidth, it.Pen.LineType};
    TScene3D scene(*this, pass, SceneOptions);
    scene.IgnoreKeys();
    DrawingSurface& s = scene.Surface();
    s.Save();
    s.SelectPen(SurfacePen{PaletteColour(colour), style.Width, style.LineType});
    // Along the first parameter at the second value, then along the second at the first.
    scene.DrawSurfaceMeshLine(n, 1, kSectionSamples, d->Value[1], &style);
    scene.DrawSurfaceMeshLine(n, 2, kSectionSamples, d->Value[0], &style);
    s.Restore();
}

}  // namespace marlith
