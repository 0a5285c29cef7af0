#pragma once
// The one-variable calculus tools of the 2D window, each a modeless dialog made on the first use
// of its command and kept by the window:
// - TZeroDlg ("ceros"): the zeros of an explicit curve, segment or line, one at a time from left
//   to right and around again;
// - TExtrDlg ("valores extremos"): the local extremes of y or y' along an explicit curve, of x,
//   y or r along a polar or parametric curve;
// - TInterCCDlg ("intersecciones"): the intersection points of two plane curves with the angle
//   between them;
// - TShadeDlg ("sombreando"): the window's shadings above, below or between explicit curves.
// A tool that finds a value shows it in the window's number format, records it in the curve's
// data list and stores it into a letter on request; the zeros, extremes and intersection tools
// mark their point on the display copy (DrawCalculusToolMarks) and can add it as a point item.
// Their searches stop their bisections at tolerances of their own: the window's bisection
// tolerance, which the formulas' ROOT uses, stays as the user set it.

#include <array>
#include <cstdint>
#include <string>

#include "document/combo_dlg.h"
#include "plot2d/core/curve_searches.h"
#include "resources/core/command_ids.h"

namespace marlith {

class TDC;
class TPlotCWin;

// Controls shared by the four dialogs.
constexpr int kToolReadout = 231;
constexpr int kToolQuantityCombo = 296;  // extremes: the quantity
constexpr int kToolValueCombo = 297;     // what "guardar" stores
constexpr int kToolLetterCombo = 298;    // the letter A..Z
// The shading dialog's controls.
constexpr int kShadeAboveRadio = 251;
constexpr int kShadeBelowRadio = 252;
constexpr int kShadeBetweenRadio = 253;
constexpr int kShadeIntervalCheck = 271;
constexpr int kShadeLeftEdit = 211;
constexpr int kShadeRightEdit = 212;
constexpr int kShadeList = 294;
// Data-record kinds of the tools.
constexpr std::int16_t kZeroRecord = 10;
constexpr std::int16_t kIntersectionRecord = 20;
// The shading colour's element.
constexpr int kShadeColourElement = 6;

class TZeroDlg : public TComboDlg {
public:
    TZeroDlg(TPlotCWin& window, const std::int16_t* kinds);

    void SetupWindow() override;
    void EntrySelected() override { FindNext(); }

    // The next zero of the selected curve to the right of the last (see the header comment).
    void FindNext();
    void CmNext() { FindNext(); }
    void CmStore();
    void CmMarkPoint();

    bool Found() const { return shown_; }
    Real Zero() const { return zero_; }
    std::int16_t Counter() const { return counter_; }

    DECLARE_RESPONSE_TABLE(TZeroDlg);

private:
    void ShowOutcome(bool found);
    void EnableButtons();
    TPlotCWin& w_;
    std::array<Real, 4> result_{};
    Real& zero_ = result_[0];
    std::int16_t counter_ = 0;
    bool shown_ = false;
    SearchPrograms programs_;  // kept from one click to the next
};

class TExtrDlg : public TComboDlg {
public:
    TExtrDlg(TPlotCWin& window, const std::int16_t* kinds);

    void SetupWindow() override;
    // A curve chosen: counter and end state reset, the quantity and store lists refilled, the
    // search.
    void EntrySelected() override;
    void EvControlNotify(int id, TNotify code) override;

    void FindNext();
    void CmNext() { FindNext(); }
    void CmStore();

    bool Found() const { return shown_; }
    // x, y, the third value (y' or r) and t of the extreme shown.
    const std::array<Real, 4>& Result() const { return result_; }
    // The quantity: 25 y, 27 y' (explicit curves), 24 x, 25 y, 18 r (polar and parametric).
    int Quantity() const { return quantity_; }
    ExtremeScanState State() const { return state_; }

    DECLARE_RESPONSE_TABLE(TExtrDlg);

private:
    void ReadQuantity();
    void ShowOutcome(bool found);
    TPlotCWin& w_;
    std::array<Real, 4> result_{};
    int variable_ = 24;
    int quantity_ = 25;
    ExtremeScanState state_;
    bool shown_ = false;
    KeptProgram slope_;  // kept from one click to the next
};

class TInterCCDlg : public T2ComboDlg {
public:
    TInterCCDlg(TPlotCWin& window, const std::int16_t* kinds);

    void SetupWindow() override;
    void EntrySelected() override;
    void SecondEntrySelected() override;
    void EvControlNotify(int id, TNotify code) override;

    // "siguiente intersección": message 23 for the same curve in both lists, else the search.
    void CmNext();
    void FindNext();
    void CmStore();
    void CmMarkPoint();
    void CmDegrees();

    // -1 before the first search, 0 not found, 1 found.
    int State() const { return state_; }
    Real X() const { return x_; }
    Real Y() const { return y_; }
    Real Angle() const { return angle_; }
    // The set-up has ended (cleared when the window closes its stale tools).
    bool SetupDone() const { return setupDone_; }
    void ClearSetupDone() { setupDone_ = false; }

    DECLARE_RESPONSE_TABLE(TInterCCDlg);

private:
    // Curve classes.
    enum CurveClass { kClassE, kClassV, kClassP, kClassI };
    CurveClass ClassOf(int n) const;
    bool SearchPair(int a, int b);
    bool WalkImplicit(int a, int b);
    void ResetWalk();
    void ShowPoint();
    void ShowOutcome(bool found);
    void EnableButtons();
    TPlotCWin& w_;
    Real x_ = 0, y_ = 0, angle_ = 0;
    int state_ = -1;
    std::int16_t counter_ = 0;
    bool setupDone_ = false;
    // The walk along an implicit second curve: its current piece (position in its list of
    // traced pieces, -1 none), the start point on it and the step.
    int walkPiece_ = -1;
    Vec3 walkStart_;
    Real walkStep_ = 0;
    // The difference searched, its derivative and their programs, kept from one click to the next.
    KeptTree difference_, slope_;
    SearchPrograms programs_;
};

class TShadeDlg : public T2ComboDlg {
public:
    TShadeDlg(TPlotCWin& window, const std::int16_t* kinds);

    void SetupWindow() override;
    void EntrySelected() override { FillShadeList(); }
    void EvControlNotify(int id, TNotify code) override;

    void CmShade();
    void CmDelete();
    void CmDeleteAll();
    void CmColour();
    void CmIntersection();
    // The shading at that position of the list put back into the dialog.
    void LoadShade(int position);

    // The text of a line of the shade list.
    std::string ShadeLine(const ShadeRecord& r) const;
    int HatchCounter() const { return hatch_; }

    DECLARE_RESPONSE_TABLE(TShadeDlg);

private:
    void FillShadeList();
    void ShowSettings(int bound);
    void EnableButtons();
    void ShadesChanged();
    TPlotCWin& w_;
    bool interval_ = false;
    Real left_ = 0, right_ = 0;
    int leftLetter_ = 0, rightLetter_ = 0;
    int hatch_ = 0;
};

}  // namespace marlith
