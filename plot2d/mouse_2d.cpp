// The mouse in a 2D window: what a click does in each mouse mode, the drag of a definition point
// of the edited polynomial, and the solutions started at a clicked point.

#include "analysis/ivp_dialogs.h"
#include "analysis/solution_window.h"
#include "base/virtual_keys.h"
#include "plot2d/plot_layers_2d.h"
#include "plot2d/tool_rows.h"
#include "resources/core/resources.h"

namespace marlith {

namespace {

// The mouse mode in which the left button drags a definition point of the edited polynomial and
// the right button edits one.
constexpr std::int16_t kModeDefinitionPoints = 126;
// The data record of a clicked point: its kind and name ("cursor").
constexpr std::int16_t kCursorRecordKind = 40;
constexpr int kCursorString = 192;
// StartTrajectoryAt without an open initial-value dialog with an item; no terms of a sequence.
constexpr int kNoTool = 9;
// The code returned when the sequence tool asks for no terms, or a negative number of them.
constexpr int kMsgOutOfRange = 17;

}  // namespace

// Only the tool window that is shown and whose item is the active initial-value item draws. The
// returned code is 0 or a reason: kNoTool without an active item, the step-size code of the slope
// tool, or kMsgOutOfRange.
int TPlotCWin::StartTrajectoryAt(TPoint p, bool watch) {
    const int i = ActiveIvpItem();
    if (i < 0) return kNoTool;
    // The click's world point becomes the start, with its third coordinate 0.
    const Vec2 w = PixelToWorld(p);
    const Vec3 start(w.x, w.y, 0);
    int code = 0;
    // Live drawing holds only for this one drawing. It is cleared again after every branch.
    trajectories.LiveDrawing = watch;
    auto* ivp10 = dynamic_cast<TIvp10Dlg*>(toolWindows.TrajectoryTool);
    auto* ivp11 = dynamic_cast<TIvp11Dlg*>(curveTools.Ivp11Dlg);
    auto* ivp12 = dynamic_cast<TIvp12Dlg*>(toolWindows.SequenceTool);
    if (ivp10 && ToolShown(ivp10) && ivp10->ItemIndex() == i) {
        // The delay is read only when the drawing is to be watched, that is, with the left button.
        if (watch) ivp10->GetDelay();
        ivp10->LastStartPoint = start;
        DrawNewTrajectory(*this, i, start, 0, ivp10->GetDirection(), ivp10->GetPenWidth(), -1);
        ivp10->EntrySelected();
    } else if (ivp11 && ToolShown(ivp11) && ivp11->ItemIndex() == i) {
        Real h = 0;
        // A step size the tool cannot give leaves the solution undrawn and its code returned.
        code = ivp11->GetStepSize(h);
        if (code == 0) {
            if (watch) ivp11->GetDelay();
            ivp11->LastStartPoint = start;
            DrawNewSlopeSolution(*this, i, start, h, ivp11->GetMethod(), ivp11->GetPenWidth());
            ivp11->EntrySelected();
        }
    } else if (ivp12 && ToolShown(ivp12) && ivp12->ItemIndex() == i) {
        const int terms = ivp12->GetTerms();
        if (terms <= 0) {
            code = kMsgOutOfRange;
        } else {
            if (watch) ivp12->GetDelay();
            ivp12->LastStartPoint = start;
            // The last index is passed, not the count: 5 terms draw indexes 0 to 4.
            DrawNewSequence(*this, i, start, ivp12->GetPenWidth(), terms - 1);
            ivp12->EntrySelected();
        }
    }
    trajectories.LiveDrawing = false;
    // Only a drawing that raised no error, and only in a domain window, redraws the item's
    // dependents.
    if (code == 0 && windowKind.IsDomainWindow) DrawNewItem(i);
    return code;
}

void TPlotCWin::EvLButtonDown(unsigned keys, TPoint p) {
    switch (mouseMode) {
        case kMouseModeTrajectories: StartTrajectoryAt(p, true); break;
        case kModeCoordinates: {
            TPlotBWin::EvLButtonDown(keys, p);
            // A negative MouseDataItem stands for "no datos", so no record is kept. An index past
            // the last item is treated the same way.
            if (MouseDataItem < 0 || MouseDataItem > LastIndex()) break;
            Vec2 w = PixelToWorld(p);
            // The record holds the values the axes show, not the logarithmic world values.
            FromLogCoordinates(w);
            const Real values[2] = {w.x, w.y};
            AddItemDataRecord(MouseDataItem, kCursorRecordKind, values, 2, res::LoadString(kCursorString));
            break;
        }
        case kModeDefinitionPoints: DragDefinitionPoint(p); break;
        case kModeSketch: RecordSketchStroke(p); break;
        default: TPlotBWin::EvLButtonDown(keys, p); break;
    }
}

void TPlotCWin::EvRButtonDown(unsigned keys, TPoint p) {
    switch (mouseMode) {
        case kMouseModeTrajectories: StartTrajectoryAt(p, false); break;
        case kModeDefinitionPoints: EditDefinitionPoint(p); break;
        case kModeSketch: EraseSketchAt(p); break;
        default: TPlotBWin::EvRButtonDown(keys, p); break;
    }
}

void TPlotCWin::EvLButtonDblClk(unsigned keys, TPoint p) {
    // Outside the sketch mode a double click does nothing.
    if (mouseMode == kModeSketch) EraseSketchAt(p);
}

// ---- the drag of a definition point ----

void TPlotCWin::EvMouseMove(unsigned keys, TPoint p) {
    // A negative DraggedPoint means no point is being dragged, so the base window handles the
    // mouse.
    if (polynomialEdit.DraggedPoint < 0) {
        TPlotBWin::EvMouseMove(keys, p);
        return;
    }
    if (polynomialEdit.DragCaptured && !HasCapture()) {  // the capture went elsewhere
        EndDefinitionPointDrag();
        return;
    }
    // False marks the move as part of the drag. The release at EvLButtonUp passes true to end it
    // there.
    MoveDraggedPoint(p, false);
}

void TPlotCWin::EvLButtonUp(unsigned keys, TPoint p) {
    if (polynomialEdit.DraggedPoint < 0) {
        TPlotBWin::EvLButtonUp(keys, p);
        return;
    }
    MoveDraggedPoint(p, true);
}

bool TPlotCWin::EvKeyDown(const TKeyPress& key) {
    if (polynomialEdit.DraggedPoint < 0) return TPlotBWin::EvKeyDown(key);
    // While a point is dragged the keyboard only ends the drag.
    if (key.virtualKey == VK_ESCAPE) EndDefinitionPointDrag();
    return true;
}

void TPlotCWin::EvKillFocus() {
    // Losing the focus, or the window being deactivated, ends any drag before the base window
    // handles the event.
    EndDefinitionPointDrag();
    TPlotBWin::EvKillFocus();
}

void TPlotCWin::EvActivate(bool active) {
    if (!active) EndDefinitionPointDrag();
    TPlotBWin::EvActivate(active);
}

}  // namespace marlith
