/*
 * Loads one label (and, on NEWTEXT1, its evaluated-text record) into the dialog's controls, then
 * checks the edited values and writes them back. SetupWindow places the dialog and fills the
 * controls. CanClose builds an edited copy and returns false to keep the dialog open on any bad
 * entry, writing into the caller's label and record only when it accepts. CmFont writes font, size
 * and colour into the label at once, and CanClose's copy starts from the label, so they carry
 * through. CmDelete empties the text and show boxes, then runs OK with deleting_ set.
 */
#include "canvas/text_dialog.h"

#include <algorithm>
#include <cstdlib>

#include "canvas/core/label_geometry.h"
#include "canvas/core/view_commands.h"
#include "canvas/osb_wint.h"
#include "platform/common_dialogs.h"
#include "base/random.h"
#include "platform/screen.h"
#include "shell/messages.h"
#include "shell/protection.h"

namespace marlith {

namespace {

constexpr std::size_t kHyphenCodeChars = 8;
// A label that carries an evaluated text keeps only this one character as its own text.
constexpr char kEvaluatedPlaceholder = 'X';

// Index i of these three arrays goes with texts[i], decimals[i] and show[i] of the evaluated
// record; the last two show boxes go with the name and the expression.
const int kLineFields[3] = {kIdLabelText, kIdLine2, kIdLine3};
const int kDecimalFields[3] = {kIdDecimals1, kIdDecimals2, kIdDecimals3};
const int kShowBoxes[5] = {kIdShowLine1, kIdShowLine2, kIdShowLine3, kIdShowName, kIdShowExpression};

// Truncates to `limit` characters; a shorter text comes back unchanged.
std::string Cut(std::string text, std::size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

// The leading whole number of a text, as a C program reads it: 0 when there is none.
long LeadingInteger(const std::string& text) {
    // Only the first eight characters are read: "150abc" gives 150, "abc" gives 0 and "123456789"
    // gives 12345678.
    const std::string head = Cut(text, kHyphenCodeChars);
    return std::strtol(head.c_str(), nullptr, 10);
}

}  // namespace

DEFINE_RESPONSE_TABLE(TTextDlg, TDlg)
    EV_COMMAND(kCmLabelFont, CmFont),
    EV_COMMAND(kCmLabelDelete, CmDelete),
END_RESPONSE_TABLE;

TTextDlg::TTextDlg(TOsbWint* parent, const std::string& templateName, TextLabel& label, bool readOnly,
                   EvaluatedText* evaluated)
    : TDlg(parent, templateName), win_(parent), label_(label), readOnly_(readOnly), evaluated_(evaluated) {}

void TTextDlg::SetupWindow() {
    TDlg::SetupWindow();
    // Left edge at two thirds of the screen height, top a little below the owner's menu bar.
    const TRect r = GetRestoredRect();
    const int left = ScreenSize().cy * 2 / 3;
    // Rand() % 6 adds 0, 10, ..., 50 pixels, so with a menu and caption height of 20 the top lands
    // between 20 and 70.
    const int top = (win_ ? win_->menuCaptionHeight : 0) + 10 * (Rand() % 6);
    MoveWindow(TRect(left, top, left + r.Width(), top + r.Height()));

    SetItemText(kIdLabelText, label_.text);
    // The code field always opens at 150 with its box unchecked, so hyphens are replaced only when
    // the user ticks the box.
    SetItemText(kIdHyphenCode, "150");
    SetItemText(kIdLabelAngle, std::to_string(DegreesFromEscapement(label_.font.escapement)));
    SetCheck(kIdReplaceHyphens, 0);
    SetCheck(kIdLabelBox, label_.noBox ? 0 : 1);

    // Any other negative anchor is shown with the figure radio button.
    const int radio = label_.anchor == kAnchorFrame ? kIdAnchorFrame
                      : label_.anchor == kAnchorFigure ? kIdAnchorFigure
                      : label_.anchor >= 0             ? kIdAnchorItem
                                                       : kIdAnchorFigure;
    SetCheck(radio, 1);

    if (win_ && win_->anchorsAvailable) {
        win_->FillAnchorList(*this, kIdAnchorList, label_.anchor);
    } else {
        ShowItem(kIdAnchorList, false);
        ShowItem(kIdAnchorItem, false);
    }
    if (win_ && win_->hideWithItemAvailable)
        SetCheck(kIdHideWithItem, IsLabelHiddenWithItem(label_) ? 1 : 0);
    else
        ShowItem(kIdHideWithItem, false);
    // Read-only locks only the text; anchor, box, angle and font can still be changed.
    if (readOnly_) EnableItem(kIdLabelText, false);

    if (evaluated_) {
        for (int i = 0; i < 3; ++i) {
            SetItemText(kLineFields[i], evaluated_->texts[std::size_t(i)]);
            SetItemText(kDecimalFields[i], std::to_string(evaluated_->decimals[std::size_t(i)]));
        }
        SetItemText(kIdEvaluatedName, evaluated_->texts[kEvaluatedName]);
        for (int i = 0; i < 5; ++i) SetCheck(kShowBoxes[i], evaluated_->show[std::size_t(i)] ? 1 : 0);
    }
}

bool TTextDlg::CanClose() {
    // Works on a copy: every return false leaves the caller's label as it was.
    TextLabel l = label_;
    l.text = Cut(GetItemText(kIdLabelText), kLabelTextLimit);
    l.noBox = GetCheck(kIdLabelBox) ? 0 : 1;

    if (GetCheck(kIdAnchorFigure)) {
        l.anchor = kAnchorFigure;
    } else if (GetCheck(kIdAnchorFrame)) {
        l.anchor = kAnchorFrame;
    } else if (GetCheck(kIdAnchorItem) && !deleting_) {
        const int count = GetCount(kIdAnchorList);
        // A list with a single entry counts as chosen even when nothing is selected; the list
        // position is turned into an item index through the table that FillAnchorList wrote in
        // list order.
        const int sel = count == 1 ? 0 : GetSelIndex(kIdAnchorList);
        // No entry, or none chosen: the dialog stays open.
        if (!win_ || count <= 0 || sel < 0 || sel >= count || sel >= kAnchorTableSize) return false;
        l.anchor = win_->anchorIndexTable[std::size_t(sel)];
    }

    long hyphenCode = 0;
    if (GetCheck(kIdReplaceHyphens)) {
        hyphenCode = LeadingInteger(GetItemText(kIdHyphenCode));
        // The text goes through ReplaceHyphens with whatever number was read, but only 1..255 is
        // recorded as the record's replacement.
        l.text = ReplaceHyphens(l.text, hyphenCode);
    }
    const bool hyphenAccepted = hyphenCode > 0 && hyphenCode < 256;

    if (win_ && win_->hideWithItemAvailable) SetLabelHiddenWithItem(l, GetCheck(kIdHideWithItem) != 0);

    if (evaluated_) {
        EvaluatedText e = *evaluated_;
        if (hyphenAccepted) e.replacement = std::int32_t(hyphenCode);
        for (int i = 0; i < 3; ++i)
            e.texts[std::size_t(i)] = Cut(GetItemText(kLineFields[i]), kEvaluatedTextLimit);
        e.texts[kEvaluatedName] = Cut(GetItemText(kIdEvaluatedName), kEvaluatedTextLimit);
        for (int i = 0; i < 5; ++i) e.show[std::size_t(i)] = GetCheck(kShowBoxes[i]) ? 1 : 0;
        int code = 0;
        for (int i = 0; i < 3 && code == 0; ++i) {
            if (!e.show[std::size_t(i)]) continue;
            bool ok = false;
            const int d = GetItemInt(kDecimalFields[i], &ok);
            if (!ok || d < 0 || d > kMaxEvaluatedDecimals)
                code = kCodeOutOfRange;
            else
                e.decimals[std::size_t(i)] = d;
        }
        if (code == 0 && win_) {
            std::int16_t index = l.evaluatedText;
            // A compile check only, on a local copy of the index, so the label's evaluatedText is
            // not changed here.
            code = win_->StoreEvaluatedText(e, index, true);
        }
        if (code > 0) {
            ShowError(this, code);
            return false;
        }
        *evaluated_ = e;
        if (code < 0) {
            // Nothing left to show: the caller drops the label.
            label_ = l;
            return true;
        }
        l.text.assign(1, kEvaluatedPlaceholder);
    }

    // Without a window the angle stays 0 degrees.
    Real angle = 0;
    if (win_) {
        const int code = win_->TextToNumber(GetItemText(kIdLabelAngle), angle);
        if (code > 0) {
            ShowError(this, code);
            return false;
        }
    }
    l.font.escapement = EscapementFromDegrees(angle);
    // The early return for a negative code above keeps the label's previous in-use mark.
    l.inUse = 1;
    label_ = l;
    return true;
}

void TTextDlg::CmFont() {
    if (!win_) return;
    TFontChoice choice;
    choice.face = label_.font.Face();
    const int ppi = win_->ScreenPixelsPerInch();
    // The size shown in the font dialog is never below kMinLabelPointSize; a label with font
    // height 0 gets its height from that size.
    const int points = std::max(LabelPointSize(label_), int(kMinLabelPointSize));
    choice.height = label_.font.height != 0 ? std::abs(label_.font.height) : -FontHeightForPoints(points, ppi);
    choice.weight = label_.font.weight;
    choice.italic = label_.font.italic != 0;
    choice.underline = label_.font.underline != 0;
    choice.strikeOut = label_.font.strikeOut != 0;
    choice.color = TColor(label_.colour);
    if (!RunFontDialog(DialogOwner(*this), choice)) return;

    LogFont lf = label_.font;
    lf.SetFace(choice.face);
    lf.weight = std::clamp(choice.weight, 0, 1000);
    lf.italic = choice.italic ? 1 : 0;
    lf.underline = choice.underline ? 1 : 0;
    lf.strikeOut = choice.strikeOut ? 1 : 0;
    const int height = std::clamp(choice.height, 1, 32767);
    // The size field holds 1..99 points: a larger choice is drawn at 99 points, and the font's
    // height is brought to the same size so screen and exports agree.
    SetLabelPointSize(label_, MulDiv(height, 72, ppi) * 10);
    const int kept = LabelPointSize(label_);
    // At 96 pixels per inch, height 40 gives 30 points, which is kept, so the height stays -40;
    // height 160 gives 120 points, kept as 99, so the height is recomputed for 99 points.
    lf.height = (MulDiv(height, 72, ppi) == kept) ? -height : FontHeightForPoints(kept, ppi);
    label_.font = lf;
    // Only the low 24 bits of the chosen colour are kept.
    label_.colour = choice.color.value & 0x00FFFFFFu;
    if (win_->markModifiedOnFontChange) win_->SetModified(true);
}

void TTextDlg::CmDelete() {
    // The label goes: no anchor choice can keep the dialog open.
    deleting_ = true;
    // Unchecking the item radio keeps the anchor branch of CanClose from running, so an empty
    // anchor list cannot stop the delete.
    SetCheck(kIdAnchorItem, 0);
    SetItemText(kIdLabelText, "");
    for (int id : kShowBoxes) SetCheck(id, 0);
    CmOk();
    deleting_ = false;
}

}  // namespace marlith
