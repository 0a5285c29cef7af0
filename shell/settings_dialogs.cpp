/*
 * Dialogs that edit a document window's print specifications and number format in place through
 * references, plus the two commands that run them. In SetupWindow each dialog fills its controls
 * from the referenced struct. In CanClose it reads them back into an entry struct that
 * ApplyPrintSpecsEntry or ApplyNumberFormatEntry checks; a nonzero result shows a message and
 * keeps the dialog open. RunPrintSpecsCommand keeps a copy of the specs and puts it back unless
 * the dialog ends with IDOK.
 */
#include "shell/settings_dialogs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "shell/file_msg_win.h"
#include "shell/messages.h"
#include "shell/protection.h"

namespace marlith {

namespace {
// Shows two decimals, so 2.5 gives "2.50". NaN, infinities and magnitudes above 1e15 show as 0.00,
// which keeps the text inside the 64-byte buffer.
std::string Centimetres(long double v) {
    char buf[64];
    if (!std::isfinite(v) || std::fabs(v) > 1e15L) v = 0;
    std::snprintf(buf, sizeof buf, "%4.2Lf", v);
    return buf;
}

// A real typed into an edit; false when the text is not a number.
bool ReadReal(const std::string& text, long double& out) {
    const char* s = text.c_str();
    char* end = nullptr;
    out = std::strtold(s, &end);
    // Nothing was parsed, as with empty text.
    if (end == s) return false;
    while (*end == ' ') ++end;
    // Trailing spaces pass and any other trailing text fails, so "1.5 " reads 1.5 and "1.5cm" is
    // rejected.
    return *end == '\0';
}

// Base-10 counterpart of ReadReal with the same trailing-space rule. strtoll saturates
// out-of-range digits instead of failing, so such text still returns true.
bool ReadInteger(const std::string& text, long long& out) {
    const char* s = text.c_str();
    char* end = nullptr;
    out = std::strtoll(s, &end, 10);
    if (end == s) return false;
    while (*end == ' ') ++end;
    return *end == '\0';
}

// Only the six listed masks pass through. Any other value, 0 included, is treated as 1, so the
// dialog then handles only the bits of 1.
int MaskBits(std::int32_t mask) {
    return (mask == 1 || mask == 2 || mask == 3 || mask == 5 || mask == 15 || mask == 19) ? mask : 1;
}
}  // namespace

TPrnSpecsDlg::TPrnSpecsDlg(TWindow* parent, const std::string& templateName, PrintSpecs& specs, int mode)
    : TDlg(parent, templateName), specs_(specs), mode_(mode) {}

void TPrnSpecsDlg::SetupWindow() {
    TDlg::SetupWindow();
    const PrintSpecsEntry e = PrintSpecsEntryFor(specs_);
    // Each check is on when its value is nonnegative. The edits show the centimetre values that
    // PrintSpecsEntryFor derives.
    SetCheck(251, specs_.width >= 0 ? 1 : 0);
    SetCheck(252, specs_.interval >= 0 ? 1 : 0);
    SetItemText(211, Centimetres(e.widthCm));
    SetItemText(212, Centimetres(e.intervalCm));
    SetItemText(213, Centimetres(e.cornerXCm));
    SetItemText(214, Centimetres(e.cornerYCm));
    SetCheck(271, specs_.frame ? 1 : 0);
    SetCheck(272, specs_.colourPrinter ? 1 : 0);
    // Any mode but 2 hides the width/interval checks and the interval controls. A mode below 1
    // also hides 271, and a mode of 0 or above 2 hides 272, 211 and 231.
    if (mode_ != 2)
        for (int id : {251, 252, 212, 232}) ShowItem(id, false);
    if (mode_ < 1) ShowItem(271, false);
    if (mode_ < 1 || mode_ > 2)
        for (int id : {272, 211, 231}) ShowItem(id, false);
}

bool TPrnSpecsDlg::CanClose() {
    PrintSpecsEntry e;
    // All four edits must parse before anything is applied. A parse failure and a rejected entry
    // give the same message and keep the dialog open.
    if (!ReadReal(GetItemText(211), e.widthCm) || !ReadReal(GetItemText(212), e.intervalCm) ||
        !ReadReal(GetItemText(213), e.cornerXCm) || !ReadReal(GetItemText(214), e.cornerYCm)) {
        ShowError(this, kMsgOutOfLimits);
        return false;
    }
    e.widthChosen = GetCheck(251) == 1;
    e.frame = GetCheck(271) == 1;
    e.colourPrinter = GetCheck(272) == 1;
    // Any nonzero result gives the out-of-limits message rather than the returned code, unlike
    // TFWDlg.
    if (ApplyPrintSpecsEntry(e, specs_) != 0) {
        ShowError(this, kMsgOutOfLimits);
        return false;
    }
    return true;
}

TFWDlg::TFWDlg(TWindow* parent, const std::string& templateName, NumberFormat& format)
    : TDlg(parent, templateName), format_(format) {}

void TFWDlg::SetupWindow() {
    TDlg::SetupWindow();
    const int bits = MaskBits(format_.mask);
    // Only controls whose bit is in the mask are filled.
    if (bits & kFormatDecimalsBit) SetItemText(211, std::to_string(format_.decimals));
    if (bits & kFormatWidthBit) SetItemText(212, std::to_string(format_.width));
    if (bits & kFormatScientificBit) SetCheck(271, format_.scientific ? 1 : 0);
    // When the template has control 272, it is set and then hidden.
    if (HasControl(272)) {
        SetCheck(272, format_.secondFlag ? 1 : 0);
        ShowItem(272, false);
    }
    // The pair 252/251 works as a radio choice: 252 for tabs, 251 otherwise.
    if (bits & kFormatTabsBit) {
        SetCheck(252, format_.tabs ? 1 : 0);
        SetCheck(251, format_.tabs ? 0 : 1);
    }
}

bool TFWDlg::CanClose() {
    const int bits = MaskBits(format_.mask);
    NumberFormatEntry e;
    // Starts from the current values, so fields whose bit is off pass through unchanged.
    e.decimals = format_.decimals;
    e.width = format_.width;
    // An edit that does not parse is sent as -1 for ApplyNumberFormatEntry to judge.
    if ((bits & kFormatDecimalsBit) && !ReadInteger(GetItemText(211), e.decimals)) e.decimals = -1;
    if ((bits & kFormatWidthBit) && !ReadInteger(GetItemText(212), e.width)) e.width = -1;
    e.scientific = (bits & kFormatScientificBit) ? GetCheck(271) == 1 : format_.scientific;
    e.secondFlag = (bits & kFormatSecondBit) ? GetCheck(272) == 1 : format_.secondFlag;
    e.tabs = (bits & kFormatTabsBit) ? GetCheck(252) == 1 : format_.tabs;
    // Unlike TPrnSpecsDlg, the code returned here is the message that is shown.
    const int code = ApplyNumberFormatEntry(e, format_);
    if (code != 0) {
        ShowError(this, code);
        return false;
    }
    return true;
}

void RunPrintSpecsCommand(TFileMsgWin& window) {
    // The dialog writes window.printSpecs directly, so a copy is kept to undo any change when the
    // dialog is not accepted.
    const PrintSpecs kept = window.printSpecs;
    TPrnSpecsDlg dlg(DialogOwner(window), "PRNSPX2", window.printSpecs, window.printDialogMode);
    if (dlg.Execute() != IDOK) {
        window.printSpecs = kept;
        return;
    }
    // Only an accepted dialog marks the document modified, and only for windows that set
    // markModifiedOnPrintFormat.
    if (window.markModifiedOnPrintFormat) window.SetModified(true);
}

void RunNumberFormatCommand(TFileMsgWin& window) {
    // The template is chosen from the mask.
    TFWDlg dlg(DialogOwner(window), NumberFormatTemplate(window.numberFormat.mask), window.numberFormat);
    if (dlg.Execute() != IDOK) return;
    // The tolerance is updated before the window adjusts itself to the new format.
    window.numberFormat.UpdateTolerance();
    window.AdjustNumberFormat();
}

}  // namespace marlith
