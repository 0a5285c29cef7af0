#pragma once
// TObsDlg: the observer dialog of a 3D window (SETOBS, "coordenadas del observador"). It shows
// the observer in cartesian coordinates or in spherical ones about the origin (rho, theta from
// the x axis, phi from the z axis; the angles in radians or degrees) and applies a typed one with
// "aplicar": an observer too close to the box (115) or too far from it (118), or a text that does
// not read as a number, is refused with its message and nothing changes. Enter does nothing.
//
// The window makes the dialog hidden when it is set up, shows it with "&Coordenadas ..." and
// keeps it for its whole life; "cerrar" hides it.

#include "shell/dialogs/generic_dialogs.h"

namespace marlith {

class TPlotRWin;

class TObsDlg : public TDlg {
public:
    explicit TObsDlg(TPlotRWin& owner);

    void SetupWindow() override;

    // The observer written into the three edits (nothing while the dialog is not made).
    void ShowObserver();
    // The three labels for the coordinate kind; nothing while the dialog is closed.
    void CmSpherical();
    bool IsSpherical() const;
    bool IsDegrees() const;
    // Reads and applies the three fields: 0, or the code shown.
    int Apply();

    void CmSphericalClicked();
    void CmDegrees() { ShowObserver(); }
    void CmApply() { Apply(); }
    void CmOk() override {}
    void CmCancel() override { HideAsClosed(); }

    DECLARE_RESPONSE_TABLE(TObsDlg);

private:
    void Relabel();
    TPlotRWin& owner_;
};

}  // namespace marlith
