/*
 * A colour picker for an owner window. It draws a copy of the owner's palette as a grid of
 * swatches in a layer bitmap, turns clicks into palette indexes and writes the chosen index into a
 * target field that ShowFor supplies, then calls the owner's ColourChosen with the stored change
 * code. The owner is reached through a life token, so every path first checks that the owner still
 * exists. A right click on the current-colour row opens the RGB dialog. Its Apply edits the local
 * palette entry, and PaletteEntryChanged copies that entry back to the owner. Closing only hides
 * the window.
 */
#include "resources/core/command_ids.h"
#include "shell/colour_win.h"

#include <cerrno>
#include <cstdlib>

#include "resources/core/resources.h"
#include "shell/messages.h"
#include "shell/protection.h"

namespace marlith {

namespace {

// The grid: eight columns and fourteen rows of cells; the palette takes columns 1..6 of rows
// 3..12, the background cell column 1 of row 2, the current colour columns 3..4 of row 1.
constexpr int kColumns = 8;
constexpr int kRows = 14;
constexpr int kPaletteColumns = 6;
constexpr int kPaletteRows = 10;

// An RGB edit's text as a whole number; false when it is none.
bool ParseComponent(const std::string& text, long& value) {
    // Trims spaces and tabs from both ends, so blank or all-space text fails.
    std::size_t a = 0, b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
    if (a == b) return false;
    const std::string digits = text.substr(a, b - a);
    errno = 0;
    char* end = nullptr;
    // The end check below rejects any trailing non-digit, so "12a" fails. A sign is accepted, so
    // "-3" parses and is then rejected by the range check.
    value = std::strtol(digits.c_str(), &end, 10);
    if (end != digits.c_str() + digits.size()) return false;
    // A huge number is simply out of limits.
    if (errno == ERANGE) value = value < 0 ? -1 : 256;
    return true;
}

// Indexes 0 and 1 cannot be edited.
bool Editable(int index) { return index >= 2 && index < kPaletteSize; }

}  // namespace

// Compares only the red, green and blue parts of the two colours.
bool SameColour(TColor a, TColor b) {
    return a.Red() == b.Red() && a.Green() == b.Green() && a.Blue() == b.Blue();
}

// ---------------------------------------------------------------- TEditRGBDlg

DEFINE_RESPONSE_TABLE(TEditRGBDlg, TDlg)
    EV_COMMAND(kRgbApply, CmApply),
    EV_COMMAND(kRgbClose, CmHide),
END_RESPONSE_TABLE;

TEditRGBDlg::TEditRGBDlg(TColWin& colourWindow) : TDlg(&colourWindow, "RGB"), colourWindow_(colourWindow) {}

void TEditRGBDlg::SetupWindow() {
    TDlg::SetupWindow();
    // Caps each edit at kRgbEditChars characters; Apply also truncates to that length.
    for (int id : {kRgbRedEdit, kRgbGreenEdit, kRgbBlueEdit}) LimitText(id, kRgbEditChars);
    ShowValues();
}

void TEditRGBDlg::ShowValues() {
    if (!IsCreated()) return;
    // With no target (-1), entry 0 is shown.
    const int index = colourWindow_.TargetIndex();
    const std::uint32_t c = colourWindow_.palette.Entry(index < 0 ? 0 : index);
    SetItemText(kRgbRedEdit, std::to_string(RedOf(c)));
    SetItemText(kRgbGreenEdit, std::to_string(GreenOf(c)));
    SetItemText(kRgbBlueEdit, std::to_string(BlueOf(c)));
}

// Checks in order: every edit must parse, then every value must lie in 0..255, then the target
// must be editable. The first failure ends the call. For example, "300" or an overflowing number
// (mapped to 256) gives the out-of-limits message. A non-editable target fails with no message.
bool TEditRGBDlg::Apply() {
    long values[3] = {};
    const int ids[3] = {kRgbRedEdit, kRgbGreenEdit, kRgbBlueEdit};
    for (int i = 0; i < 3; ++i) {
        std::string text = GetItemText(ids[i]);
        if (text.size() > std::size_t(kRgbEditChars)) text.resize(std::size_t(kRgbEditChars));
        if (!ParseComponent(text, values[i])) {
            ShowError(this, kMsgNotUnderstood);
            return false;
        }
    }
    for (long v : values) {
        if (v < 0 || v > 255) {
            ShowError(this, kMsgOutOfLimits);
            return false;
        }
    }
    // Only an entry that may be edited, of a target that is still there.
    const int index = colourWindow_.TargetIndex();
    if (!Editable(index)) return false;
    colourWindow_.palette.SetEntry(index, RgbColour(int(values[0]), int(values[1]), int(values[2])));
    // The grey tables are rebuilt after each entry change. PaletteEntryChanged then pushes the
    // entry to the owner, and the layer is invalidated so Paint redraws it.
    colourWindow_.palette.RebuildGreyTables();
    colourWindow_.PaletteEntryChanged();
    colourWindow_.InvalidateLayer(0);
    colourWindow_.Invalidate(false);
    return true;
}

void TEditRGBDlg::CmApply() { Apply(); }

// Enter applies and the dialog stays.
void TEditRGBDlg::CmOk() { Apply(); }

// Esc and the close box hide the dialog like "cerrar".
void TEditRGBDlg::CmCancel() { CmHide(); }

void TEditRGBDlg::CmHide() { HideAsClosed(); }

// ---------------------------------------------------------------- TColWin

TColWin::TColWin(TOsbWin* owner, const std::string& title) : TPreWin(owner, title), owner_(owner) {
    // Owner() returns null once this token has expired.
    if (owner_) ownerAlive_ = owner_->LifeToken();
    // For example, s = 720 gives x = 360, width = 240 and height = 480.
    const int s = twoThirdsHeight;
    placement.x = s / 2;
    placement.y = menuCaptionHeight + 40;
    placement.width = s / 3;
    placement.height = s * 72 / 108;
    placement.maximised = false;
    elementColours.index[0] = kDefaultElementColour;
    closed_ = true;
    AttachMenu("COLWMENU");
    SetAccelerators("COLWMENU");
}

TColWin::~TColWin() = default;

TOsbWin* TColWin::Owner() const { return ownerAlive_.expired() ? nullptr : owner_; }

void TColWin::SetupWindow() {
    TPreWin::SetupWindow();
    MoveWindow(TRect(placement.x, placement.y, placement.x + placement.width, placement.y + placement.height));
    // The dialog is created at once but hidden. It is owned through rgb_ and deleted in Destroy.
    rgb_ = new TEditRGBDlg(*this);
    rgb_->Create();
    rgb_->Show(TShowCmd::Hide);
    CopyOwnerPalette();
    MeasureCells();
}

void TColWin::Destroy() {
    if (rgb_) {
        // rgb_ is cleared before the dialog is destroyed, so calls made during teardown find no
        // dialog.
        TEditRGBDlg* dlg = rgb_;
        rgb_ = nullptr;
        if (dlg->IsCreated()) dlg->Destroy();
        delete dlg;
    }
    TPreWin::Destroy();
}

void TColWin::HideAsClosed() {
    if (rgb_ && rgb_->IsCreated()) rgb_->HideAsClosed();
    TPreWin::HideAsClosed();
}

// Returning false keeps the window alive; it is only hidden.
bool TColWin::CloseWindow(int) {
    if (IsCreated()) HideAsClosed();
    return false;
}

void TColWin::CopyOwnerPalette() {
    if (TOsbWin* owner = Owner()) {
        palette.SetEntries(owner->palette.Entries());
        palette.RebuildGreyTables();
    }
    if (rgb_) rgb_->ShowValues();
}

// Titles come from the string table when titleId >= 0, else from titleText cut to 50 characters.
// The owner's palette is copied again on each show, and the RGB dialog is hidden when the new
// target cannot be edited.
void TColWin::ShowFor(int titleId, const TColourTarget& target, int changeCode, const std::string& titleText) {
    changeCode_ = changeCode;
    target_ = target;
    titleId_ = titleId;
    titleText_ = titleText.substr(0, 50);
    if (!IsCreated()) Create();
    CopyOwnerPalette();
    if (rgb_ && !Editable(TargetIndex())) rgb_->Show(TShowCmd::Hide);
    SetCaption(CurrentCaption());
    Show(TShowCmd::Show);
    closed_ = false;
    InvalidateLayer(0);
    Invalidate(false);
}

std::string TColWin::CurrentCaption() const { return titleId_ >= 0 ? res::LoadString(titleId_) : titleText_; }

// The result is -1 when the owner is gone or the target has no field. Otherwise it is the stored
// value, which may still fail IsPaletteIndex.
int TColWin::TargetIndex() const {
    if (!Owner()) return -1;
    const std::int16_t* field = target_.Get();
    return field ? int(*field) : -1;
}

void TColWin::MeasureCells() {
    // Uses integer division, so an area of 240x480 gives cells of 30x34 and leaves the remainder
    // unused.
    cellWidth_ = areaWidth / kColumns;
    cellHeight_ = areaHeight / kRows;
}

void TColWin::DrawPicture(TDC& dc) {
    MeasureCells();
    const int cw = cellWidth_, ch = cellHeight_;
    dc.FillRect(TRect(0, 0, areaWidth, areaHeight), TBrush(ElementColour(0)));
    for (int j = 1; j <= kPaletteRows; ++j)
        for (int i = 1; i <= kPaletteColumns; ++i)
            FillSwatch(dc, i * cw, (j + 2) * ch, (i + 1) * cw + 1, (j + 3) * ch + 1, (j - 1) * kPaletteColumns + i, false);
    FillSwatch(dc, cw, 2 * ch, 2 * cw + 1, 3 * ch + 1, 0, false);
    // The current colour; without a target (or with one that went away) the background's.
    const int current = TargetIndex();
    FillSwatch(dc, 3 * cw, ch, 5 * cw, 2 * ch, current < 0 ? elementColours.index[0] : current, true);
}

void TColWin::Paint(TDC& dc, bool, const TRect&) {
    // The layer is rebuilt only on a size change or when it is missing. It is redrawn only while
    // marked invalid.
    if (DrawingAreaChanged() || !Layer(0)) RebuildBitmaps(0, dc);
    if (!LayerValid(0)) {
        if (TMemoryBitmap* layer = Layer(0)) {
            TDC mem(*layer);
            DrawPicture(mem);
            layerValid[0] = true;
        }
        SetCaption(CurrentCaption());
    }
    BlitLayer(0, dc);
}

// Inverts the layout of DrawPicture. With 30x34 cells, the point (95,120) gives i = 3 and j = 1,
// so index 3. Row 2 gives only index 0, in column 1, and rows 0 and 1 give -1.
int TColWin::IndexAt(TPoint p) const {
    // A window too small for cells has none.
    if (cellWidth_ <= 0 || cellHeight_ <= 0 || p.x < 0 || p.y < 0) return -1;
    const int i = p.x / cellWidth_;
    const int j = p.y / cellHeight_ - 2;
    if (i < 1 || i > kPaletteColumns || j < 0 || j > kPaletteRows) return -1;
    if (j == 0) return i == 1 ? 0 : -1;
    return (j - 1) * kPaletteColumns + i;
}

// Fails when the index is not in the palette or when the owner or target field is missing.
bool TColWin::Pick(int index) {
    if (!IsPaletteIndex(index)) return false;
    TOsbWin* owner = Owner();
    std::int16_t* field = owner ? target_.Get() : nullptr;
    if (!field) return false;
    *field = std::int16_t(index);
    InvalidateLayer(0);
    if (IsCreated()) Invalidate(false);
    // The owner is non-null here, because the field is only fetched when there is an owner.
    owner->ColourChosen(changeCode_);
    // The RGB dialog follows the new pick: it shows the new values, or hides when the entry cannot
    // be edited.
    if (rgb_) {
        if (Editable(index)) rgb_->ShowValues();
        else rgb_->HideAsClosed();
    }
    return true;
}

void TColWin::ShowRgbDialog() {
    if (!rgb_ || !Editable(TargetIndex())) return;
    if (!rgb_->IsCreated()) rgb_->Create();
    rgb_->ShowValues();
    rgb_->Show(TShowCmd::Show);
    rgb_->ClearClosedFlag();
}

void TColWin::EvLButtonDown(unsigned, TPoint p) {
    MeasureCells();
    const int index = IndexAt(p);
    if (index >= 0) Pick(index);
}

void TColWin::EvRButtonDown(unsigned, TPoint p) {
    MeasureCells();
    if (cellWidth_ <= 0 || cellHeight_ <= 0) return;
    const int i = p.x / cellWidth_;
    // Only columns 1..5 of grid row 1, the current-colour row, open the RGB dialog.
    if (i >= 1 && i <= 5 && p.y >= 0 && p.y / cellHeight_ == 1) ShowRgbDialog();
}

void TColWin::PaletteEntryChanged() {
    TOsbWin* owner = Owner();
    const int index = TargetIndex();
    // Nothing is copied unless the owner is still alive and the target holds a palette index.
    if (!owner || !IsPaletteIndex(index)) return;
    owner->palette.SetEntry(index, palette.Entry(index));
    owner->palette.RebuildGreyTables();
    owner->ColourChosen(changeCode_);
}

// The RGB dialog's buttons, under the check of command numbers against the commands of every dialog.
namespace command_ids_check {
static_assert(Distinct(kDialog, Ids(kRgbApply, kRgbClose)),
              "a dialog command number is taken twice");
}  // namespace command_ids_check

}  // namespace marlith
