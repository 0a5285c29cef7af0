// The domain window's mouse: the cursor that is followed in both windows, the Jacobian report
// on the right button, and the sketch mirrored into the range window (see map2_win.h).

#include "plot2d/mapping/map2_win.h"

namespace marlith {

void TDom2Win::EvLButtonDown(unsigned keys, TPoint p) {
    switch (mouseMode) {
        case kModeSketch: RecordSketchStroke(p); break;
        case kModeCursor: TrackCursor(p); break;
        // Here the left button draws at once and the right one watches: the 2D window's other way round.
        case kMouseModeTrajectories: StartTrajectoryAt(p, false); break;
        default: TMap2Win::EvLButtonDown(keys, p); break;
    }
}

void TDom2Win::EvRButtonDown(unsigned keys, TPoint p) {
    switch (mouseMode) {
        case kModeSketch: EraseSketchAt(p); break;
        case kModeCursor: JacobianAtPixel(p); break;
        case kMouseModeTrajectories: StartTrajectoryAt(p, true); break;
        default: TMap2Win::EvRButtonDown(keys, p); break;
    }
}

void TDom2Win::EvLButtonDblClk(unsigned keys, TPoint p) {
    if (mouseMode == kModeSketch) EraseSketchAt(p);
}

// ---- the cursor ----

void TDom2Win::TrackCursor(TPoint p) {
    if (tracking_) return;
    SetCapture();
    tracking_ = true;
    mapCursor.CursorShown = true;
    UpdateCursor(p);
}

void TDom2Win::UpdateCursor(TPoint p) {
    mapCursor.CursorPoint = PixelToWorld(p);
    if (partners.RangeWindow) partners.RangeWindow->SetCursorImage(mapCursor.CursorPoint, mapCursor.CursorShown);
    RefreshView(this, false);
}

void TDom2Win::EndTracking() {
    tracking_ = false;
    mapCursor.CursorShown = false;
    if (HasCapture()) ReleaseCapture();
    if (partners.RangeWindow) partners.RangeWindow->SetCursorImage(mapCursor.CursorPoint, false);
    RefreshView(this, false);
}

void TDom2Win::EvMouseMove(unsigned keys, TPoint p) {
    if (!tracking_) {
        TMap2Win::EvMouseMove(keys, p);
        return;
    }
    // The capture went elsewhere: the cursor is no longer followed.
    if (!HasCapture()) {
        EndTracking();
        return;
    }
    UpdateCursor(p);
}

void TDom2Win::EvLButtonUp(unsigned keys, TPoint p) {
    if (!tracking_) {
        TMap2Win::EvLButtonUp(keys, p);
        return;
    }
    mapCursor.CursorShown = false;
    UpdateCursor(p);
    EndTracking();
}

void TDom2Win::EvKillFocus() {
    if (tracking_) EndTracking();
    TMap2Win::EvKillFocus();
}

void TDom2Win::EvActivate(bool active) {
    if (!active && tracking_) EndTracking();
    TMap2Win::EvActivate(active);
}

// ---- the sketch ----

void TDom2Win::SketchPointAdded(const SketchRecord& record) {
    if (partners.RangeWindow) partners.RangeWindow->AddSketchImage(record);
}

void TDom2Win::SketchErased() {
    CopySketchToRange();
    if (TRan2Win* r = partners.RangeWindow) {
        r->InvalidateLayer(0);
        if (r->IsCreated()) r->Invalidate(false);
    }
}

void TDom2Win::EraseSketch() {
    if (doc.sketch.empty()) return;
    ClearSketch();
    RefreshView(this, false);
    if (TRan2Win* r = partners.RangeWindow) {
        r->doc.sketch.clear();
        RefreshView(r, false);
    }
}

bool TDom2Win::CopySketchToRange() {
    TRan2Win* r = partners.RangeWindow;
    if (!r) return true;
    r->doc.sketch.clear();
    r->TakeDomainTables();
    // Each point runs the map's formulas, a step of the range window's drawing budget, and then
    // takes a key of either window: S ends the copy with the images found so far, and the range
    // window's work on the same change (its fit, its drawing) at its first key poll.
    LoopControl loop = r->DrawingLoop();
    for (const SketchRecord& record : doc.sketch) {
        if (record.Code != kSketchPoint) {
            r->doc.sketch.push_back(record);
            continue;
        }
        if (!loop.Spend()) return false;
        r->doc.sketch.push_back(r->SketchImage(record));
        if (loop.Poll() == kStopKey) {
            HoldStopForPair();
            return false;
        }
    }
    return true;
}

}  // namespace marlith
