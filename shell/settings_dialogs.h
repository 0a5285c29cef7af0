#pragma once
// The print-specifications dialog (PRNSPX2) and the number-format dialogs (DP, FW, FWDP, DPSN,
// FWDPSN, FWDPTAB) of document windows, with their commands 304 and 105.

#include <string>

#include "shell/core/print_specs.h"
#include "shell/dialogs/generic_dialogs.h"

namespace marlith {

class TFileMsgWin;

// Print specifications of the owner, shown in centimetres. Which controls show depends on the
// print-dialog mode: 0 text windows (corner only), 1 default, 2 plot windows (everything).
class TPrnSpecsDlg : public TDlg {
public:
    TPrnSpecsDlg(TWindow* parent, const std::string& templateName, PrintSpecs& specs, int mode);
    void SetupWindow() override;
    bool CanClose() override;

private:
    PrintSpecs& specs_;
    int mode_;
};

// The number format of the owner; its controls follow the mask's bits.
class TFWDlg : public TDlg {
public:
    TFWDlg(TWindow* parent, const std::string& templateName, NumberFormat& format);
    void SetupWindow() override;
    bool CanClose() override;

private:
    NumberFormat& format_;
};

// Command 304: the dialog; cancel restores the values, ok marks the document modified when the
// window wants that.
void RunPrintSpecsCommand(TFileMsgWin& window);
// Command 105: the dialog for the window's mask; on ok the tolerance and the window's own
// adjustment of the format follow.
void RunNumberFormatCommand(TFileMsgWin& window);

}  // namespace marlith
