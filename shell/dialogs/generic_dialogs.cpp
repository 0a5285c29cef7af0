/*
 * Implements the dialog base TDlg and the entry dialogs built on it. TDlg places itself at a
 * caller-remembered point or a jittered default in SetupWindow, and writes its position back to
 * that point in Destroy. It also turns the close command into a hide that sets closed_. The
 * derived dialogs copy caller buffers and flags into their controls in SetupWindow and copy the
 * controls back in CanClose, cutting each text to the length the caller's size allows.
 */
#include "resources/core/string_ids.h"
#include "shell/dialogs/generic_dialogs.h"

#include <algorithm>

#include "base/random.h"
#include "resources/core/resources.h"

namespace marlith {

namespace {

// Example: "ab\0cd" with a limit of 5 gives "ab", and "abcdef" with 3 gives "abc"; with no NUL,
// find returns npos and substr keeps the whole string.
std::string CutText(const std::string& text, int maxChars) {
    if (maxChars <= 0) return {};
    std::string t = text.substr(0, text.find('\0'));
    if (t.size() > std::size_t(maxChars)) t.resize(std::size_t(maxChars));
    return t;
}

}  // namespace

// Two characters fewer than size: size 10 keeps at most 8 characters, and a size of 2 or below
// keeps nothing.
std::string CutToBuffer(const std::string& text, int size) { return CutText(text, size - 2); }

// ---------------------------------------------------------------- TDlg

DEFINE_RESPONSE_TABLE(TDlg, TDialog)
    EV_COMMAND(kCmClose, CmClose),
END_RESPONSE_TABLE;

TDlg::TDlg(TWindow* parent, const std::string& templateName, TPoint* rememberedPos)
    : TDialog(parent, templateName), remembered_(rememberedPos) {}

TDlg::TDlg(TWindow* parent, const res::DialogTemplate& dialogTemplate, TPoint* rememberedPos)
    : TDialog(parent, dialogTemplate), remembered_(rememberedPos) {}

void TDlg::SetupWindow() {
    TDialog::SetupWindow();
    TPoint at;
    // A remembered point is used only when both coordinates are non-negative; otherwise each axis
    // of (480, 300) is moved by Rand() % 50.
    if (remembered_ && remembered_->x >= 0 && remembered_->y >= 0) {
        at = *remembered_;
    } else {
        at.x = 480 + Rand() % 50;
        at.y = 300 + Rand() % 50;
    }
    // Positions are those MoveWindow takes and GetRestoredRect reports, so a dialog reopened
    // with the same remembered point comes back exactly where it was.
    const TRect r = GetRestoredRect();
    // Keeps the dialog's own size and changes only its origin.
    MoveWindow(TRect(at.x, at.y, at.x + r.Width(), at.y + r.Height()));
}

void TDlg::Destroy() {
    if (remembered_) {
        // Read before TDialog::Destroy, while the window can still report its rectangle; the next
        // TDlg built with the same point reopens here.
        const TRect r = GetRestoredRect();
        *remembered_ = TPoint(r.left, r.top);
    }
    TDialog::Destroy();
}

void TDlg::HideAsClosed() {
    // Hides instead of destroying, so Destroy and its position save do not run.
    Show(TShowCmd::Hide);
    closed_ = true;
}

void TDlg::CmClose() { HideAsClosed(); }

// ---------------------------------------------------------------- TMsgDlg

DEFINE_RESPONSE_TABLE(TMsgDlg, TDlg)
    EV_COMMAND(kCmYes, CmYes),
    EV_COMMAND(kCmNo, CmNo),
END_RESPONSE_TABLE;

TMsgDlg::TMsgDlg(TWindow* parent, const std::string& templateName, const std::string& caption,
                 const std::string& text)
    : TDlg(parent, templateName), caption_(caption), text_(text) {}

TMsgDlg::TMsgDlg(TWindow* parent, const res::DialogTemplate& dialogTemplate, const std::string& caption,
                 const std::string& text)
    : TDlg(parent, dialogTemplate), caption_(caption), text_(text) {}

void TMsgDlg::SetupWindow() {
    TDlg::SetupWindow();
    // Control 231 takes the message text, after the base has positioned the dialog.
    SetItemText(231, text_);
    SetCaption(caption_);
}

// Execute returns the IDYES or IDNO passed here.
void TMsgDlg::CmYes() { CloseWindow(IDYES); }
void TMsgDlg::CmNo() { CloseWindow(IDNO); }

// ---------------------------------------------------------------- TGenDlg

TGenDlg::TGenDlg(TWindow* parent, const std::string& templateName, int maxLength, std::string* b211,
                 std::string* b212, std::string* b213, std::string* b214, std::string* b215,
                 std::string* b216, std::string* b217)
    : TDlg(parent, templateName), maxLength_(maxLength), buffers_{b211, b212, b213, b214, b215, b216, b217} {}

void TGenDlg::SetupWindow() {
    TDlg::SetupWindow();
    for (int i = 0; i < 7; ++i) {
        std::string* b = buffers_[std::size_t(i)];
        // Slots without a buffer, and controls the template lacks, are skipped, so one template
        // can serve fewer buffers.
        if (!b || !HasControl(211 + i)) continue;
        // The edit accepts the same maxLength - 1 characters the text is cut to, with a floor of
        // 0; maxLength 1 gives a limit of 0 and empty texts.
        LimitText(211 + i, std::max(0, maxLength_ - 1));
        SetItemText(211 + i, CutText(*b, maxLength_ - 1));
    }
}

bool TGenDlg::CanClose() {
    for (int i = 0; i < 7; ++i) {
        std::string* b = buffers_[std::size_t(i)];
        if (!b || !HasControl(211 + i)) continue;
        *b = CutText(GetItemText(211 + i), maxLength_ - 1);
    }
    return true;
}

// ---------------------------------------------------------------- TGenBoolDlg

TGenBoolDlg::TGenBoolDlg(TWindow* parent, const std::string& templateName, bool* flag271, bool* flag272,
                         int maxLength, std::string* b211, std::string* b212, std::string* b213,
                         std::string* b214, std::string* b215, std::string* b216)
    : TGenDlg(parent, templateName, maxLength, b211, b212, b213, b214, b215, b216, nullptr),
      flag271_(flag271), flag272_(flag272) {}

void TGenBoolDlg::SetupWindow() {
    TGenDlg::SetupWindow();
    // Set after the base fills the edits; a null flag leaves its check box as the template sets
    // it.
    if (flag271_) SetCheck(271, *flag271_ ? 1 : 0);
    if (flag272_) SetCheck(272, *flag272_ ? 1 : 0);
}

bool TGenBoolDlg::CanClose() {
    // Only a state of exactly 1 counts as checked, so any other state reads as false.
    if (flag271_) *flag271_ = GetCheck(271) == 1;
    if (flag272_) *flag272_ = GetCheck(272) == 1;
    // The flags are stored before the base copies the texts back; both layers always allow
    // closing.
    return TGenDlg::CanClose();
}

// ---------------------------------------------------------------- TInpDlg

TInpDlg::TInpDlg(TWindow* parent, const std::string& caption, const std::string& prompt,
                 std::string& buffer, int size, const TFont* font)
    : TDlg(parent, "ONEINPUT"), caption_(caption), prompt_(prompt), buffer_(buffer), size_(size),
      font_(font) {}

void TInpDlg::SetupWindow() {
    TDlg::SetupWindow();
    SetItemText(231, prompt_);
    // The edit takes no more characters than the buffer keeps.
    LimitText(211, std::max(0, size_ - 2));
    SetItemText(211, CutToBuffer(buffer_, size_));
    SetCaption(caption_);
}

bool TInpDlg::CanClose() {
    // The text comes back with the same size - 2 cut it received on entry.
    buffer_ = CutToBuffer(GetItemText(211), size_);
    return true;
}

// ---------------------------------------------------------------- TInp2Dlg

TInp2Dlg::TInp2Dlg(TWindow* parent, const std::string& caption, const std::string& templateName,
                   const std::string& prompt1, const std::string& prompt2, std::string& buffer1,
                   std::string& buffer2, int size)
    : TDlg(parent, templateName), caption_(caption), prompt1_(prompt1), prompt2_(prompt2),
      buffer1_(buffer1), buffer2_(buffer2), size_(size) {}

void TInp2Dlg::SetupWindow() {
    TDlg::SetupWindow();
    SetItemText(231, prompt1_);
    SetItemText(232, prompt2_);
    // Both edits share one size limit.
    LimitText(211, std::max(0, size_ - 2));
    LimitText(212, std::max(0, size_ - 2));
    SetItemText(211, CutToBuffer(buffer1_, size_));
    SetItemText(212, CutToBuffer(buffer2_, size_));
    SetCaption(caption_);
}

bool TInp2Dlg::CanClose() {
    buffer1_ = CutToBuffer(GetItemText(211), size_);
    buffer2_ = CutToBuffer(GetItemText(212), size_);
    return true;
}

// ---------------------------------------------------------------- TGetPDlg

TGetPDlg::TGetPDlg(TWindow* parent, const std::string& caption, int size, std::string& xBuffer,
                   std::string* yBuffer)
    : TDlg(parent, "GETPOINT"), caption_(caption), size_(size), x_(xBuffer), y_(yBuffer) {}

void TGetPDlg::SetupWindow() {
    TDlg::SetupWindow();
    LimitText(211, std::max(0, size_ - 2));
    SetItemText(211, CutToBuffer(x_, size_));
    // With a y buffer the dialog asks for a point; without one, the second prompt and edit are
    // hidden and the single value is labelled z.
    if (y_) {
        LimitText(212, std::max(0, size_ - 2));
        SetItemText(212, CutToBuffer(*y_, size_));
        SetItemText(231, "x =");
        SetItemText(232, "y =");
    } else {
        ShowItem(232, false);
        ShowItem(212, false);
        SetItemText(231, "z =");
    }
    SetCaption(caption_);
    // The OK and Cancel buttons, ids 1 and 2, take their labels from the string resources.
    SetItemText(1, res::LoadString(kStringOk));
    SetItemText(2, res::LoadString(kStringCancel));
}

bool TGetPDlg::CanClose() {
    x_ = CutToBuffer(GetItemText(211), size_);
    // y is written back only when a buffer was supplied.
    if (y_) *y_ = CutToBuffer(GetItemText(212), size_);
    return true;
}

}  // namespace marlith
