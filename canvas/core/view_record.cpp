/*
 * Snapshots a window's view and axis settings into a view record and copies them back, and pops
 * records off the view history. The four value slots hold the corners in corners mode and the
 * centre and half extents otherwise, so SaveView and RestoreView pick the slots by the same mode
 * test; RestoreView leaves the scales and the other representation as they were.
 */
#include "canvas/core/view_record.h"

namespace marlith {

ViewRecord SaveView(const WorldView& v, const AxisSettings& s) {
    ViewRecord r;
    if (v.viewMode == kViewCorners) {
        r.values[0] = v.corners.xLow;
        r.values[1] = v.corners.xHigh;
        r.values[2] = v.corners.yLow;
        r.values[3] = v.corners.yHigh;
    } else {
        r.values[0] = v.centreX;
        r.values[1] = v.centreY;
        r.values[2] = v.halfWidth;
        r.values[3] = v.halfHeight;
    }
    r.aspect = v.aspect;
    r.viewMode = v.viewMode;
    r.settings = s;
    return r;
}

void RestoreView(const ViewRecord& r, WorldView& v, AxisSettings& s) {
    // Any stored mode other than corners is read back as centre mode.
    v.viewMode = r.viewMode == kViewCorners ? kViewCorners : kViewCentre;
    if (v.viewMode == kViewCorners) {
        v.corners = {r.values[0], r.values[1], r.values[2], r.values[3]};
    } else {
        v.centreX = r.values[0];
        v.centreY = r.values[1];
        v.halfWidth = r.values[2];
        v.halfHeight = r.values[3];
    }
    v.aspect = r.aspect;
    s = r.settings;
}

bool ViewHistoryStack::Pop(ViewRecord& out) {
    if (records_.empty()) return false;
    out = records_.back();
    records_.pop_back();
    return true;
}

}  // namespace marlith
