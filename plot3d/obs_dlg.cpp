/*
 * Carries the observer between the 3D window and the dialog's three edits. ShowObserver writes the
 * owner's Observer into the edits, converted to spherical form when that box is checked. Apply
 * reads the edits back, turns degrees into radians and spherical into cartesian, and checks the
 * placement. It then sets Observer and the view-box-scaled CubicObserver and redraws. Switching
 * the spherical box relabels and refills the fields; the degrees box refills them.
 */
#include "plot3d/obs_dlg.h"

#include "base/geometry.h"
#include "plot3d/core/observer_moves.h"
#include "plot3d/plot3_win.h"
#include "shell/messages.h"
#include "formula/core/constants.h"

namespace marlith {

namespace {

constexpr int kEdits[3] = {211, 212, 213};
constexpr int kLabels[3] = {231, 232, 233};
// Each edit's text is cut to this many characters before it is read as a number.
constexpr std::size_t kFieldChars = 40;
const char* const kCartesianLabels[3] = {"x =", "y =", "z ="};
const char* const kSphericalLabels[3] = {"rho =", "theta =", "phi ="};

}  // namespace

DEFINE_RESPONSE_TABLE(TObsDlg, TDlg)
    EV_COMMAND(kCmObserverApply, CmApply),
    EV_COMMAND(kCmObserverSpherical, CmSphericalClicked),
    EV_COMMAND(kCmObserverDegrees, CmDegrees),
END_RESPONSE_TABLE;

TObsDlg::TObsDlg(TPlotRWin& owner) : TDlg(&owner, "SETOBS"), owner_(owner) { closed_ = true; }

void TObsDlg::SetupWindow() {
    TDlg::SetupWindow();
    // Opening always starts in cartesian form, whatever was checked before.
    SetCheck(kCmObserverSpherical, 0);
    Relabel();
    ShowObserver();
}

bool TObsDlg::IsSpherical() const { return IsCreated() && GetCheck(kCmObserverSpherical) != 0; }
bool TObsDlg::IsDegrees() const { return IsCreated() && GetCheck(kCmObserverDegrees) != 0; }

void TObsDlg::Relabel() {
    const bool spherical = IsSpherical();
    for (int k = 0; k < 3; ++k) SetItemText(kLabels[k], spherical ? kSphericalLabels[k] : kCartesianLabels[k]);
}

void TObsDlg::CmSpherical() {
    if (!IsCreated() || closed_) return;
    Relabel();
}

void TObsDlg::CmSphericalClicked() {
    Relabel();
    ShowObserver();
}

void TObsDlg::ShowObserver() {
    if (!IsCreated()) return;
    const Vec3& o = owner_.Observer;
    const Vec3 shown = IsSpherical() ? SphericalOfObserver(o, IsDegrees()) : o;
    const Real values[3] = {shown.x, shown.y, shown.z};
    for (int k = 0; k < 3; ++k) SetItemText(kEdits[k], owner_.FormatValue(values[k]));
}

int TObsDlg::Apply() {
    Real v[3] = {};
    int code = 0;
    // Reading stops at the first field that fails to read as a number; the fields after it stay 0.
    for (int k = 0; k < 3 && code == 0; ++k) {
        std::string text = GetItemText(kEdits[k]);
        if (text.size() > kFieldChars) text.resize(kFieldChars);
        code = owner_.TextToNumber(text, v[k]);
    }
    Vec3 p(v[0], v[1], v[2]);
    if (code == 0 && IsSpherical()) {
        if (IsDegrees()) {
            // Only theta and phi are angles, so rho keeps its typed value; for example, 90 becomes
            // Pi/2.
            p.y = p.y * Pi * (1 / Real(180));
            p.z = p.z * Pi * (1 / Real(180));
        }
        // A spherical point that cannot be converted is refused with code 1.
        if (!SphericalToCartesian(p)) code = 1;
    }
    if (code == 0) code = ObserverPlacementCode(owner_, p);
    if (code > 0) {
        ShowError(&owner_, code);
        return code;
    }
    // Reached only when no positive code came back, so refused input leaves the observer
    // unchanged.
    owner_.viewState.ViewMoved = true;
    owner_.Observer = p;
    Vec3 cubic = p;
    // CubicObserver is the same point scaled to the view box, set together with Observer before
    // the redraw.
    marlith::NormalizeToViewBox(owner_, cubic);
    owner_.CubicObserver = cubic;
    owner_.RedrawView(true);
    return 0;
}

}  // namespace marlith
