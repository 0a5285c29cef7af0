/*
 * Builds a text table of one item of a plot window and shows it one section at a time. Rebuild is
 * the main path: BuildText fills text_ through the builder for the item's table kind,
 * SplitTableSections records where each section starts in starts_, current_ goes back to 0, and
 * then the section is shown and the title and section menu are updated. entry_, entryType_ and
 * record_ choose what is tabulated, and CurrentRecord checks record_ against the item's list
 * before it is used. Section commands only move current_ over text already built, while the entry
 * and range commands build the text again. The range dialog writes the item's range and step count
 * back to the plot window.
 */
#include "document/table_win.h"

#include <cstdlib>
#include <limits>

#include "base/text_helpers.h"
#include "document/core/table_text.h"
#include "document/plot01_win.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

constexpr int kInputCaptionString = 5;   // "input"
constexpr int kUndefinedString = 85;     // "indefinido"
constexpr int kTableString = 136;        // "tabla"
constexpr int kNoTableString = 137;      // "ninguna tabla para este ejemplo"
constexpr int kTooMuchDataString = 154;  // "demasiados datos"
constexpr int kModifiedEulerString = 180;
constexpr int kEulerString = 181;
constexpr int kRungeKuttaString = 200;
constexpr int kBodyString = 217;
constexpr int kCentreString = 218;
constexpr int kMassString = 220;
constexpr int kGravitationString = 221;
constexpr int kIntervalString = 222;
constexpr int kStepsString = 223;
constexpr int kPointsString = 279;
constexpr int kSectionString = 342;      // "sección"
constexpr int kInconsistentMessage = 6;  // "datos inconsistentes"
constexpr int kOutOfRangeMessage = 17;
// The number-format dialog with decimals, field width and tabs (FWDPTAB).
constexpr std::int32_t kTableFormatMask = kFormatDecimalsBit | kFormatWidthBit | kFormatTabsBit;
// The field width is the decimals and this many characters more.
constexpr int kFieldExtra = 5;
// The description in the title.
constexpr int kTitleDescriptionLimit = 255;
// The jump prompt's text buffer.
constexpr int kJumpBufferSize = 30;
// Range dialog controls.
constexpr int kRangeLow = 211;
constexpr int kRangeHigh = 212;
constexpr int kRangeSteps = 213;
// The table's step count is a 16-bit field.
constexpr std::int32_t kMaxTableSteps = 32767;
// The least width of a table range.
constexpr Real kLeastRange = 1e-16L;
// The font slot of the table: a fixed-pitch face, so that the columns line up.
constexpr int kTableFontSlot = 0;
// The values of an n-body listing are padded to the window's decimals and this many more.
constexpr int kOrbitalExtra = 4;

// Called anew by each BuildText, so every build takes the strings from the resources at that
// moment.
TableTexts LoadTableTexts() {
    TableTexts t;
    t.undefined = res::LoadString(kUndefinedString);
    t.noTable = res::LoadString(kNoTableString);
    t.tooMuchData = res::LoadString(kTooMuchDataString);
    t.body = res::LoadString(kBodyString);
    t.centre = res::LoadString(kCentreString);
    t.mass = res::LoadString(kMassString);
    t.gravitation = res::LoadString(kGravitationString);
    t.interval = res::LoadString(kIntervalString);
    t.points = res::LoadString(kPointsString);
    t.steps = res::LoadString(kStepsString);
    return t;
}

// Method 0 maps to the Euler string, 1 to modified Euler, and any other value to Runge-Kutta.
std::string MethodName(int method) {
    return res::LoadString(method == 0 ? kEulerString : method == 1 ? kModifiedEulerString : kRungeKuttaString);
}

bool HasTableRange(int type) { return KindHas(type, kTraitTableRange); }

}  // namespace

DEFINE_RESPONSE_TABLE(TTableWin, TTextWin)
    EV_COMMAND(kCmTableNextEntry, CmNextEntry),
    EV_COMMAND(kCmTableRange, CmRange),
    EV_COMMAND_ENABLE(kCmTableRange, CeRange),
    EV_COMMAND(kCmTablePreviousSection, CmPreviousSection),
    EV_COMMAND_ENABLE(kCmTablePreviousSection, CePreviousSection),
    EV_COMMAND(kCmTableJump, CmJump),
    EV_COMMAND_ENABLE(kCmTableJump, CeJump),
    EV_COMMAND(kCmTableNextSection, CmNextSection),
    EV_COMMAND_ENABLE(kCmTableNextSection, CeNextSection),
END_RESPONSE_TABLE;

// The caption and the default file name both come from the table string, with ".txt" added for the
// file name.
TTableWin::TTableWin(TPlot01Win& owner)
    : TTextWin(&owner, res::LoadString(kTableString), res::LoadString(kTableString) + ".txt", "",
               kTableFontSlot),
      owner_(owner) {
    AttachMenu("TABLEMENU");
    SetAccelerators("TABLEMENU");
    numberFormat.mask = kTableFormatMask;
    // Decimals start from the owner's format; the width follows them, so 6 decimals give a field
    // width of 11.
    numberFormat.decimals = owner.numberFormat.decimals;
    numberFormat.width = std::int16_t(numberFormat.decimals + kFieldExtra);
    numberFormat.tabs = false;
    numberFormat.separator = '\t';
    numberFormat.UpdateTolerance();
}

void TTableWin::SetupWindow() {
    TTextWin::SetupWindow();
    // The section menu is enabled only when starts_ holds two or more starts, that is, when there
    // is more than one section.
    GetMenu().EnableItemAt({}, kTableSectionMenu, LastSection() > 0);
}

// A section runs from its start to the next start, and the last one runs to the end of text_. With
// starts_ {0, 30000} and 45000 characters, section 1 is substr(30000, 15000). An out-of-range k
// gives an empty string.
std::string TTableWin::SectionText(int k) const {
    if (k < 0 || k > LastSection()) return {};
    const std::size_t from = starts_[std::size_t(k)];
    const std::size_t to = k < LastSection() ? starts_[std::size_t(k) + 1] : text_.size();
    return text_.substr(from, to - from);
}

void TTableWin::ShowText() {
    // buffer_ is what the base ShowText puts in the edit control, so it must hold the section
    // before that call.
    buffer_ = SectionText(current_);
    TTextWin::ShowText();
}

void TTableWin::AdjustNumberFormat() {
    // The width is derived again on every decimals change to keep width = decimals + 5, and the
    // rebuild applies the new format.
    numberFormat.width = std::int16_t(numberFormat.decimals + kFieldExtra);
    Rebuild();
}

// ---- the entry ----

bool TTableWin::EntryValid() const { return entry_ >= 0 && entry_ <= owner_.LastIndex(); }

// An invalid index clears the type and record so that nothing stale is used. A null record means
// the item's first record.
void TTableWin::SetEntry(int index, InitialPoint* record) {
    entry_ = index;
    if (!EntryValid()) {
        entryType_ = 0;
        record_ = nullptr;
        return;
    }
    PlotItem& item = owner_.Item(index);
    entryType_ = item.Type;
    record_ = record ? record : item.SubCurves.get();
}

// For a solution kind this steps through the start records first, going through CurrentRecord so
// that a deleted record starts again at the head. When the records run out it moves to the next
// item and wraps round: with last index 3, entry 3 or an invalid entry goes to 0.
void TTableWin::NextEntry() {
    if (IsSolutionKind(entryType_) && record_) {
        InitialPoint* r = CurrentRecord();
        record_ = r ? r->Next : nullptr;
        if (record_) return;
    }
    const int last = owner_.LastIndex();
    SetEntry(entry_ >= last || entry_ < 0 ? 0 : entry_ + 1);
}

InitialPoint* TTableWin::CurrentRecord() {
    if (!EntryValid()) return nullptr;
    InitialPoint* head = owner_.Item(entry_).SubCurves.get();
    // The record may have been deleted since it was chosen: only one of the entry's counts.
    for (InitialPoint* r = head; r; r = r->Next)
        if (r == record_) return r;
    // When record_ is not found it falls back to the head and keeps it, so later calls see one of
    // the item's records; an empty list gives null.
    record_ = head;
    return head;
}

int TTableWin::SolutionWidth() const { return numberFormat.tabs ? -1 : numberFormat.width; }

void TTableWin::BuildText() {
    text_.clear();
    const TableTexts texts = LoadTableTexts();
    if (!EntryValid()) {
        text_ = texts.noTable;
        return;
    }
    PlotItem& item = owner_.Item(entry_);
    // The type is read again from the item so that Retitle and the range command use its current
    // type.
    entryType_ = item.Type;
    const TableFormat f{numberFormat.width, numberFormat.decimals, numberFormat.tabs};
    const int d = numberFormat.decimals;
    // Only solution kinds use a record; a solution item with no records passes false to
    // TableKindOf.
    InitialPoint* record = IsSolutionKind(item.Type) ? CurrentRecord() : nullptr;
    const auto windowFormat = [this](Real v) { return owner_.FormatValue(v); };
    // The rows that run formulas take a key each from the plot window, or from this one when it
    // is typed here: S ends the table there.
    const TPlotWin::CompanionKeys keys(owner_, *this);
    // The same loop control is handed to the function, web and coordinate builders.
    LoopControl loop = owner_.DrawingLoop();
    switch (TableKindOf(item, owner_.viewState.Dimension, record != nullptr)) {
        case TableKind::None:
            text_ = texts.noTable;
            break;
        case TableKind::Solution:
            AppendTableHeader(text_, item.Type, f);
            // Solving runs between SaveParams and RestoreParams, so the owner's parameters are put
            // back after tabulating.
            owner_.SaveParams();
            owner_.SolveEntry(text_, entry_, *record, SolutionWidth(), d);
            owner_.RestoreParams();
            break;
        case TableKind::Intrinsic:
            AppendTableHeader(text_, item.Type, f);
            owner_.PlotIntrinsic(&text_, entry_, SolutionWidth(), d);
            break;
        case TableKind::Integral:
            AppendTableHeader(text_, item.Type, f);
            owner_.SaveParams();
            owner_.TabulateIndefiniteIntegral(text_, entry_, SolutionWidth(), d);
            owner_.RestoreParams();
            break;
        case TableKind::Orbital:
            // The orbital listing uses the plot window's decimals plus 4, not this window's number
            // format.
            AppendOrbitalListing(text_, item, owner_.numberFormat.decimals + kOrbitalExtra, texts, windowFormat);
            break;
        case TableKind::Function:
            AppendFunctionTable(text_, item, owner_.engine, f, texts, &loop);
            break;
        case TableKind::Web: {
            std::vector<Real> iterates;
            // The key filled in by IterateWeb is not used afterwards.
            int key = 0;
            owner_.IterateWeb(iterates, entry_, loop, key);
            AppendWebTable(text_, iterates, WebSteps(item), f, windowFormat);
            break;
        }
        case TableKind::Grid:
            AppendGridTable(text_, item, f, texts);
            break;
        case TableKind::Coordinates:
            AppendCoordinateTable(text_, item, owner_.engine, f, texts, &loop);
            break;
    }
}

void TTableWin::Rebuild() {
    BuildText();
    starts_ = SplitTableSections(text_);
    // current_ is reset so that it never points past the new number of sections.
    current_ = 0;
    // Before the window is created only the text and its sections are stored.
    if (IsCreated()) ShowText();
    Retitle();
    GetMenu().EnableItemAt({}, kTableSectionMenu, LastSection() > 0);
}

void TTableWin::Retitle() {
    const std::string name = res::LoadString(kTableString);
    if (!EntryValid()) {
        title_ = name;
    } else {
        std::string method;
        // Only dy/dx ODE items that have a record show a method name in the title.
        const InitialPoint* record = entryType_ == kItemOdeDyDx ? CurrentRecord() : nullptr;
        if (record) method = MethodName(record->Method);
        title_ = TableTitle(name, owner_.DescribeItem(entry_, kTitleDescriptionLimit), method,
                            res::LoadString(kSectionString), current_, LastSection());
    }
    SetCaption(title_);
}

void TTableWin::ShowSection(int k) {
    // A k outside the sections is ignored, which leaves current_ unchanged.
    if (k < 0 || k > LastSection()) return;
    current_ = k;
    ShowText();
    Retitle();
}

// ---- commands ----

void TTableWin::CmNextEntry() {
    NextEntry();
    Rebuild();
}

void TTableWin::CmRange() {
    // Only item kinds with the table-range trait have a range to edit.
    if (!EntryValid() || !HasTableRange(entryType_)) return;
    TTableRangeDlg dialog(this, owner_, entry_, numberFormat.decimals);
    // A cancelled dialog leaves the table as it was; only OK rebuilds it.
    if (dialog.Execute() == IDOK) Rebuild();
}

void TTableWin::CeRange(TCommandEnabler& ce) { ce.Enable(EntryValid() && HasTableRange(entryType_)); }

void TTableWin::CmPreviousSection() {
    if (current_ > 0) ShowSection(current_ - 1);
}

void TTableWin::CePreviousSection(TCommandEnabler& ce) { ce.Enable(current_ > 0); }

void TTableWin::CmJump() {
    const int last = LastSection();
    // Nothing to jump to unless there are at least two sections.
    if (last <= 0) return;
    std::string text = std::to_string(current_ + 1);
    // The prompt counts from 1: with three sections (last 2) it reads "[1 ... 3]", and typing 2
    // shows section index 1.
    const std::string prompt = res::LoadString(kSectionString) + " [1 ... " + std::to_string(last + 1) + "]";
    TInpDlg dialog(this, res::LoadString(kInputCaptionString), prompt, text, kJumpBufferSize);
    if (dialog.Execute() != IDOK) return;
    char* end = nullptr;
    const long k = std::strtol(text.c_str(), &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // Empty input or other characters after the number close the dialog without doing anything.
    if (end == text.c_str() || (end && *end != '\0')) return;
    // A number out of range, or the section already shown, does nothing.
    if (k >= 1 && k <= last + 1 && k - 1 != current_) ShowSection(int(k - 1));
}

void TTableWin::CeJump(TCommandEnabler& ce) { ce.Enable(LastSection() > 0); }

void TTableWin::CmNextSection() {
    if (current_ < LastSection()) ShowSection(current_ + 1);
}

void TTableWin::CeNextSection(TCommandEnabler& ce) { ce.Enable(current_ < LastSection()); }

// ---- the range dialog ----

TTableRangeDlg::TTableRangeDlg(TTableWin* table, TPlot01Win& window, int item, int decimals)
    : TDlg(table, "TABLELOHI"), window_(window), item_(item), decimals_(decimals) {}

void TTableRangeDlg::SetupWindow() {
    TDlg::SetupWindow();
    const PlotItem& item = window_.Item(item_);
    // Both bounds are shown with the dialog's decimals in a field two characters wider.
    SetItemText(kRangeLow, FormatLongDouble(item.SavedFrom, decimals_ + 2, decimals_));
    SetItemText(kRangeHigh, FormatLongDouble(item.SavedTo, decimals_ + 2, decimals_));
    SetItemText(kRangeSteps, std::to_string(item.TableSteps));
}

bool TTableRangeDlg::CanClose() {
    Real low = 0, high = 0;
    std::int32_t steps = 0;
    // Each text is parsed only if the previous one succeeded, so only the first error is reported.
    int code = window_.TextToNumber(GetItemText(kRangeLow), low);
    if (code == 0) code = window_.TextToNumber(GetItemText(kRangeHigh), high);
    // Steps are read over the whole 32-bit range, so values that are too small or too large reach
    // the checks below rather than failing as text.
    if (code == 0)
        code = window_.EvalIntInRange(GetItemText(kRangeSteps), -std::numeric_limits<std::int32_t>::max(),
                                      std::numeric_limits<std::int32_t>::max(), steps);
    // high must exceed low by at least 1e-16: low 0 with high 1e-17 is inconsistent, and so is a
    // step count of 0.
    if (code == 0 && (high < low + kLeastRange || steps < 1)) code = kInconsistentMessage;
    // The item keeps its step count in 16 bits.
    if (code == 0 && steps > kMaxTableSteps) code = kOutOfRangeMessage;
    if (code != 0) {
        ShowError(this, code);
        return false;
    }
    PlotItem& item = window_.Item(item_);
    item.SavedFrom = low;
    item.SavedTo = high;
    // By this point steps lies between 1 and 32767, so the 16-bit narrowing keeps the value.
    item.TableSteps = std::int16_t(steps);
    // The step count also becomes the window's default for new items, and the document is marked
    // modified.
    window_.windowOptions.DefaultTableSteps = std::int16_t(steps);
    window_.SetModified(true);
    return true;
}

}  // namespace marlith
