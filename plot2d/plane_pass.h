#pragma once
// The drawing pass of the 2D item drawers. A window slot (the item dispatch, the scene, a frame
// writer) opens it on the device context it was given; below it drawers see only the pass: the
// surface to draw on, the view and drawing area, the device's pen resolution, the key poll and
// step budget of the window's drawing loop, the family loop over an item's parameter letter and
// what the kind of window adds to its items (the range window of a mapping pair, web diagrams,
// the option for infinite slopes, point items with their projections). The window's kind is
// settled by the constructor the slot reaches, never by asking the window afterwards.

#include <cstdint>
#include <functional>

#include "canvas/osb_wing.h"
#include "document/core/loop_control.h"
#include "plot2d/explicit_curve.h"

namespace marlith {

class TDC;
class TPlotWin;
class TPlot0Win;
class TPlot11Win;

class TPlanePass : public TOsbWing::TSurfacePass {
public:
    // Any plot window: no web diagrams, solutions of dy/dx stop before a vertical asymptote,
    // point items draw nothing.
    TPlanePass(TPlotWin& w, TDC& dc);
    // A graph window: web diagrams and its "pendientes infinitas" option.
    TPlanePass(TPlot0Win& w, TDC& dc);
    // A window of point items too: they are drawn with their coordinate projections.
    TPlanePass(TPlot11Win& w, TDC& dc);
    // The same, opened inside a pass of the window's overlays.
    TPlanePass(TPlot11Win& w, TSurfacePass& outer);

    TPlotWin& Window() { return w_; }
    // The options of the curve drawers: the window's kind, the pen resolution of marks and the
    // pause between shown family members.
    const ExplicitDrawOptions& Options() const { return options_; }
    // The level the budget of samples holds the curves to, when the scene drawing that opened
    // the pass worked it out (plot2d/scene_samples.h).
    void SetStepLevel(std::int64_t level) { options_.stepLevel = level; }
    // Solutions of dy/dx stop before a vertical asymptote.
    bool StopsBeforeAsymptote() const { return stopBeforeAsymptote_; }
    // The window's drawing loop: its key poll (none while the window animates) and the budget
    // of steps of one drawing.
    LoopControl& Loop() { return loop_; }
    int PollKey() { return loop_.Poll(); }
    // The family loop of item n with this pass's options (ForEachFamilyMember).
    int ForEachMember(int n, const std::function<int()>& member);
    // Point item n with its projections; 0 in a window without point items.
    int DrawPointItem(int n);

private:
    TPlanePass(TPlotWin& w, TDC& dc, int);
    TPlanePass(TPlotWin& w, TSurfacePass& outer, int);
    void Begin(TPlotWin& w);
    void BeginGraph(TPlot0Win& w);

    TPlotWin& w_;
    ExplicitDrawOptions options_;
    LoopControl loop_;
    bool stopBeforeAsymptote_ = true;
    std::function<int(TPlanePass&, int)> points_;
};

}  // namespace marlith
