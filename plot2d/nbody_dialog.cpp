// The body dialog of the n-body window: see nbody_dialog.h.

#include "plot2d/nbody_dialog.h"

#include <cmath>
#include <cstdlib>

#include "base/text_helpers.h"
#include "formula/core/constants.h"
#include "plot2d/core/nbody_system.h"
#include "plot2d/nbody_win.h"
#include "resources/core/command_ids.h"
#include "resources/core/message_ids.h"
#include "shell/messages.h"

namespace marlith {

namespace {

using namespace nbody;

enum : int {
    kBodyList = 295,
    kColour = 208,
    kX = 211, kY = 212, kZ = 213,
    kVx = 214, kVy = 215, kVz = 216,
    kLabelZ = 313, kLabelVz = 316,
    kInitialRadio = 251, kCurrentRadio = 252,
    kMassEdit = 217, kPenWidth = 221, kName = 222,
    kWatchBox = 271, kMany = 779, kPositionsEdit = 220, kLimitBox = 272, kIntervalEdit = 219,
    kMarkersBox = 274, kPointSizeEdit = 223, kCalculationsEdit = 224, kGravityEdit = 218,
    kNewBody = 791, kDeleteBody = 52, kAbsolute = 881, kSetOrigin = 880, kClear = 871, kHelp = 354,
};
constexpr Real kEpsilon = 1e-16L;
constexpr const char* kEndless = "2147483647";
constexpr std::size_t kNameLimit = 255;

// A plain number of the text; false when it is none. A number past the 80-bit range reads as
// an infinity.
bool PlainNumber(const std::string& text, Real& out) {
    const char* s = text.c_str();
    while (*s == ' ') ++s;
    char* end = nullptr;
    const Real v = std::strtold(s, &end);
    if (end == s || std::isnan(v)) return false;
    while (*end == ' ') ++end;
    if (*end != '\0') return false;
    out = v;
    return true;
}

// Reads the number of field `id` of `d` into `value`: 0, or the reason the dialog gives for a
// value it cannot take ("no entiendo" for a text that is no number, "fuera de límites" for a
// number larger than e^5000 in size or one that `inRange` refuses). `value` is left alone unless
// the field holds a number the dialog takes.
//
// The run adds the masses (and "nuevo" gives a body their total), multiplies a mass by G / r^3
// (at most G * 1e9: a closer pair keeps its last coefficient), subtracts positions and
// multiplies velocities by the step. Past e^5000, where the program's own arithmetic
// saturates, a mass, G or position near the top of the 80-bit real (about 1.19e4932) overflows
// these to infinities and leaves no path; up to it, they stay far inside it.
template <class InRange>
int ReadNumberField(const TDialog& d, int id, Real& value, const InRange& inRange) {
    Real v = 0;
    if (!PlainNumber(d.GetItemText(id), v)) return kMsgNotUnderstood;
    if (!(std::fabs(v) <= ExpMax) || !inRange(v)) return kMsgOutOfLimits;
    value = v;
    return 0;
}

}  // namespace

DEFINE_RESPONSE_TABLE(TBodyDlg, TDlg)
    EV_COMMAND(kColour, CmColour),
    EV_COMMAND(kClear, CmClear),
    EV_COMMAND(kMany, CmMany),
    EV_COMMAND(kAbsolute, CmAbsolute),
    EV_COMMAND(kSetOrigin, CmSetOrigin),
    EV_COMMAND(kDeleteBody, CmDeleteBody),
    EV_COMMAND(kNewBody, CmNewBody),
    EV_COMMAND(kHelp, CmHelp),
END_RESPONSE_TABLE;

TBodyDlg::TBodyDlg(TPlotXWin* owner, int item) : TDlg(owner, "EQUA219"), owner_(owner), item_(item) {}

TBodyDlg::~TBodyDlg() {
    if (colourChosen_ && owner_) owner_->RefreshColourWindow();
}

PlotItem& TBodyDlg::Item() { return owner_->Item(item_); }

bool TBodyDlg::Initial() const { return GetCheck(kCurrentRadio) == 0; }

void TBodyDlg::SetupWindow() {
    TDlg::SetupWindow();
    PlotItem& it = Item();
    FillBodyList();
    SetCheck(kInitialRadio, 1);
    SetCheck(kCurrentRadio, 0);
    const bool space = owner_->viewState.Dimension == 3;
    for (int id : {kZ, kVz, kLabelZ, kLabelVz}) ShowItem(id, space);
    SetItemText(kGravityEdit, owner_->FormatNumber(Gravity(it)));
    SetItemText(kIntervalEdit, owner_->FormatNumber(Interval(it)));
    // The positions the window shows: those of the last run while it counts (S or the window
    // limit may have ended it early), else the number asked for.
    const Real drawn = DrawnCount(it);
    SetItemText(kPositionsEdit, std::to_string(RoundToInt(drawn >= 1 ? drawn : Positions(it))));
    SetItemText(kCalculationsEdit, std::to_string(RoundToInt(Calculations(it))));
    SetItemText(kPointSizeEdit, std::to_string(PointSize(it)));
    SetCheck(kWatchBox, Watch(it) ? 1 : 0);
    SetCheck(kMarkersBox, EndMarkers(it) ? 1 : 0);
    SetCheck(kLimitBox, WindowLimit(it) ? 1 : 0);
    SelectBody(0);
}

void TBodyDlg::FillBodyList() {
    PlotItem& it = Item();
    ClearList(kBodyList);
    const int n = BodyCount(it);
    InitialPoint* rec = it.SubCurves.get();
    for (int k = 0; k <= n && rec; ++k, rec = rec->Next) {
        std::string line = rec->Texts[kNameText].value_or(std::string());
        if (OriginFlag(it) && OriginBody(it) == k) line += " *";
        AddString(kBodyList, line);
    }
}

void TBodyDlg::SelectBody(int line) {
    line_ = std::clamp(line, 0, BodyCount(Item()));
    SetSelIndex(kBodyList, line_);
    ShowBody();
    UpdateButtons();
}

void TBodyDlg::ShowBody() {
    PlotItem& it = Item();
    const bool initial = Initial();
    const Vec3 p = Slot(it, initial ? kPos0 : kPos, line_);
    const Vec3 v = Slot(it, initial ? kVel0 : kVel, line_);
    SetItemText(kX, owner_->FormatNumber(p.x));
    SetItemText(kY, owner_->FormatNumber(p.y));
    SetItemText(kVx, owner_->FormatNumber(v.x));
    SetItemText(kVy, owner_->FormatNumber(v.y));
    if (owner_->viewState.Dimension == 3) {
        SetItemText(kZ, owner_->FormatNumber(p.z));
        SetItemText(kVz, owner_->FormatNumber(v.z));
    }
    SetItemText(kMassEdit, owner_->FormatNumber(Slot(it, kMass, line_).x));
    if (InitialPoint* rec = BodyRecord(it, line_)) {
        SetItemText(kPenWidth, std::to_string(rec->Pen.Width));
        SetItemText(kName, rec->Texts[kNameText].value_or(std::string()));
    }
}

bool TBodyDlg::ReadBody() {
    PlotItem& it = Item();
    InitialPoint* rec = BodyRecord(it, line_);
    // Every number of the body is read before any is kept: one the dialog cannot take leaves the
    // body as it was and tells why.
    const bool initial = Initial();
    Vec3 p = Slot(it, kPos0, line_);
    Vec3 v = Slot(it, kVel0, line_);
    Real mass = 0;
    int code = 0;
    const auto read = [&](int id, Real& value, const auto& inRange) {
        if (code == 0) code = ReadNumberField(*this, id, value, inRange);
    };
    const auto anyNumber = [](Real) { return true; };
    if (initial) {
        read(kX, p.x, anyNumber);
        read(kY, p.y, anyNumber);
        read(kVx, v.x, anyNumber);
        read(kVy, v.y, anyNumber);
        if (owner_->viewState.Dimension == 3) {
            read(kZ, p.z, anyNumber);
            read(kVz, v.z, anyNumber);
        } else {
            p.z = 0;
        }
    }
    read(kMassEdit, mass, [](Real m) { return m > kEpsilon; });
    // The pen width: a whole number above 0 that the body record's 16-bit width holds (a wider
    // one than the widest pen is drawn at the widest pen).
    bool ok = false;
    const int width = GetItemInt(kPenWidth, &ok);
    if (code == 0 && rec) code = !ok ? kMsgNotUnderstood : width <= 0 || width > 32767 ? kMsgOutOfLimits : 0;
    if (code != 0) {
        ShowError(this, code);
        return false;
    }
    if (initial) {
        Slot(it, kPos0, line_) = p;
        Slot(it, kVel0, line_) = v;
    }
    if (rec) {
        if (!rec->HasTexts()) AllocInitialPointTexts(*rec);
        rec->Texts[kNameText] = GetItemText(kName).substr(0, kNameLimit);
    }
    Slot(it, kMass, line_).x = mass;
    if (rec) rec->Pen.Width = std::int16_t(width);
    return true;
}

bool TBodyDlg::CanClose() {
    if (!ReadBody()) return false;
    PlotItem& it = Item();
    Real g = 0, interval = 0, positions = 0, calculations = 0;
    // A value that cannot be used keeps the dialog open with the reason.
    int code = 0;
    const auto read = [&](int id, Real& value, const auto& inRange) {
        if (code == 0) code = ReadNumberField(*this, id, value, inRange);
    };
    read(kGravityEdit, g, [](Real v) { return v >= kEpsilon; });
    read(kIntervalEdit, interval, [](Real v) { return v >= kEpsilon; });
    read(kPositionsEdit, positions, [](Real v) { return RoundToInt(v) >= 1; });
    read(kCalculationsEdit, calculations,
         [](Real v) { return RoundToInt(v) >= 1 && RoundToInt(v) <= kMaxCalculations; });
    // The point size: a whole number of pixels, 1..100.
    bool ok = false;
    const int size = GetItemInt(kPointSizeEdit, &ok);
    if (code == 0) code = !ok ? kMsgNotUnderstood : size < 1 || size > 100 ? kMsgOutOfLimits : 0;
    if (code != 0) {
        ShowError(this, code);
        return false;
    }
    Gravity(it) = g;
    Interval(it) = interval;
    Positions(it) = positions;
    Calculations(it) = calculations;
    StepSize(it) = interval / Real(RoundToInt(calculations));
    PointSize(it) = std::int16_t(size);
    Watch(it) = GetCheck(kWatchBox) ? 1 : 0;
    EndMarkers(it) = GetCheck(kMarkersBox) ? 1 : 0;
    WindowLimit(it) = GetCheck(kLimitBox) ? 1 : 0;
    StoreBodiesInRecords(it, [this](Real v) { return owner_->FormatNumber(v); });
    return true;
}

void TBodyDlg::EvControlNotify(int id, TNotify code) {
    if (id == kBodyList && code == TNotify::SelectionChanged) {
        const int line = GetSelIndex(kBodyList);
        if (line >= 0 && line != line_) {
            // A body whose values the dialog cannot take stays selected, with what was typed.
            if (!ReadBody()) {
                SetSelIndex(kBodyList, line_);
                return;
            }
            FillBodyList();
            SelectBody(line);
            if (colourChosen_ && owner_->ColourWindowOpen()) ShowBodyColour();
        }
        return;
    }
    if ((id == kInitialRadio || id == kCurrentRadio) && code == TNotify::Clicked) {
        ShowBody();
        return;
    }
    TDlg::EvControlNotify(id, code);
}

void TBodyDlg::CmColour() {
    if (ShowBodyColour()) owner_->BringColourWindowToFront();
}

bool TBodyDlg::ShowBodyColour() {
    InitialPoint* rec = BodyRecord(Item(), line_);
    if (!rec) return false;
    owner_->ShowColourWindow(-1, owner_->OwnColourTarget(&rec->Pen.Colour), 0, GetItemText(kName));
    colourChosen_ = true;
    return true;
}

void TBodyDlg::CmClear() {
    PlotItem& it = Item();
    // Nothing drawn until "dibujar"; the count asked for stays in its edit and in the item.
    DrawnCount(it) = 0;
    EndMarkers(it) = 0;
    owner_->InvalidateLayer(1);
    if (owner_->IsCreated()) owner_->Invalidate(false);
}

void TBodyDlg::CmMany() { SetItemText(kPositionsEdit, kEndless); }

void TBodyDlg::CmAbsolute() {
    PlotItem& it = Item();
    if (!OriginFlag(it)) return;
    OriginFlag(it) = 0;
    FillBodyList();
    SetSelIndex(kBodyList, line_);
}

void TBodyDlg::CmSetOrigin() {
    PlotItem& it = Item();
    OriginFlag(it) = 1;
    OriginBody(it) = std::int16_t(line_);
    FillBodyList();
    SetSelIndex(kBodyList, line_);
}

void TBodyDlg::CmDeleteBody() {
    PlotItem& it = Item();
    if (BodyCount(it) <= kMinBodies || line_ >= BodyCount(it)) return;
    if (!DeleteBody(it, line_, owner_->BodyWord())) return;
    FillBodyList();
    SelectBody(0);
}

void TBodyDlg::CmNewBody() {
    PlotItem& it = Item();
    if (!ReadBody()) return;
    if (!AddBody(it, owner_->BodyWord())) return;
    FillBodyList();
    SelectBody(BodyCount(it) - 1);
}

void TBodyDlg::CmHelp() { owner_->CmProgramHelp(); }

void TBodyDlg::UpdateButtons() {
    const int n = BodyCount(Item());
    EnableItem(kDeleteBody, n > kMinBodies && line_ < n);
    EnableItem(kNewBody, n < kMaxBodies);
}

// The n-body dialog's commands, under the check of command numbers against the commands of every dialog.
namespace command_ids_check {
static_assert(Distinct(kDialog, Ids(kColour, kMany, kNewBody, kDeleteBody, kAbsolute, kSetOrigin, kClear,
                                    kHelp)),
              "a dialog command number is taken twice");
}  // namespace command_ids_check

}  // namespace marlith
