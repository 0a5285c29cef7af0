#pragma once
// TIntCSDlg ("intersecciones" on the INTER template, in its space form): the points where a
// space curve of the 3D window meets one of its surfaces (explicit, implicit or plane), found one
// at a time along the curve. The curve's parameter range is cut into 101 equal pieces; each
// search examines the pieces from the kept search position on, stops at the first piece with a
// crossing, and leaves the position just after it, so that repeated searches walk along the curve
// and wrap round to its start. A crossing counts when it lies in the surface's box.
//
// A point found is shown as t, x, y, z, recorded with both items (record 60, "int(x,y,z,t)"),
// can be stored into a parameter letter ("guardar") or added as a point item ("marcar punto").
// While the dialog is open the 3D window marks its point on the display copy.
//
// The search bisects to a tolerance of its own (the curve's parameter length times 1e-16): the
// window's bisection tolerance, which the formulas' ROOT uses, stays as the user set it.

#include <cstdint>
#include <string>

#include "base/vectors.h"
#include "document/combo_dlg.h"

namespace marlith {

class TPlotRWin;

// The data-record kind of a curve-surface intersection.
constexpr std::int16_t kCurveSurfaceRecord = 60;
// The pieces of the curve's range one search may examine.
constexpr int kCurveSurfacePieces = 101;

class TIntCSDlg : public T2ComboDlg {
public:
    explicit TIntCSDlg(TPlotRWin& window);

    void SetupWindow() override;
    void EvControlNotify(int id, TNotify code) override;
    // Enter does nothing.
    void CmOk() override {}

    // The next crossing from the search position, then ShowIntersection.
    void FindNextIntersection();
    // The readout, the records and the buttons for the outcome; the display copy repainted.
    void ShowIntersection(bool found);
    void CmNext() { FindNextIntersection(); }
    void CmStore();
    void CmMarkPoint();

    // The point the last search left (shown or not), its curve parameter, whether it is shown.
    Vec3 Point;
    Real T = 0;
    bool Shown = false;
    // What "guardar" stores: 24 x, 25 y, 26 z or 20 t; into letter 1..26 (A..Z).
    std::int16_t Coordinate = 24;
    std::int16_t Target = 1;
    // The next piece to examine (0..100).
    std::int16_t SearchPosition = 0;

    DECLARE_RESPONSE_TABLE(TIntCSDlg);

private:
    void EnableButtons();
    TPlotRWin& w_;
};

}  // namespace marlith
