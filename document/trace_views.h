#pragma once
// The curve trace dialog and the trajectory trace dialog as the plot window's layer 111 drives
// them. The dialogs themselves belong to the solution tools above the documents; the 2D and 3D
// windows make them through layer 111's factories.

#include "shell/dialogs/generic_dialogs.h"

namespace marlith {

class TTraceDialogView {
public:
    virtual ~TTraceDialogView() = default;
    // The dialog window itself (shown, closed and deleted by the plot window).
    virtual TDlg& TraceDialog() = 0;
    // Set when the user closed the dialog; cleared when the window shows it again.
    virtual bool IsClosedFlag() const = 0;
    virtual void ClearClosedFlag() = 0;
    // The slider's range set again from the time text, after the slider units changed (the
    // dialog's entry of the slider settings has taken entry 0's values).
    virtual void ResetSliderRange() = 0;
    // The list of trajectories read again (the trajectory trace dialog; nothing for curves).
    virtual void RefreshTrajectories() {}
};

}  // namespace marlith
