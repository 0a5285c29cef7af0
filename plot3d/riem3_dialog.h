#pragma once
// The double integral dialog of the 3D window (RIEM3, modeless, "integración"), in one of three
// modes fixed when it is made: the integral of z = f(x, y) dx dy over a rectangle (explicit
// surfaces), the area of a surface over a rectangle of its two parameters (explicit, cylindrical
// and parametric surfaces), and the integral of f(r, t) r dr dt (cylindrical surfaces).
//
// The limits start from the chosen item's parameter ranges and go back to them whenever an item
// is chosen and after every inventory change; the divisions are kept. "valor =" reads the
// entries (the first failing one gives its message and nothing is computed), integrates by the
// composite Simpson rule in both variables, shows the value and records it on the item (result,
// the first variable's limits, the second variable's lower limit). A sample at which the
// integrand cannot be evaluated shows "indefinido" and records nothing; S stops the computation
// without showing or recording anything.

#include <cstdint>
#include <string>
#include <vector>

#include "base/vectors.h"
#include "shell/dialogs/generic_dialogs.h"
#include "resources/core/command_ids.h"

namespace marlith {

class TPlotRWin;

// The three modes.
constexpr int kRiem3Integral = 0;
constexpr int kRiem3SurfaceArea = 1;
constexpr int kRiem3Polar = 2;
// Controls.
constexpr int kRiem3ItemCombo = 295;
constexpr int kRiem3FirstLow = 211;
constexpr int kRiem3FirstHigh = 212;
constexpr int kRiem3FirstCount = 213;
constexpr int kRiem3SecondLow = 214;
constexpr int kRiem3SecondHigh = 215;
constexpr int kRiem3SecondCount = 216;
constexpr int kRiem3FirstLowLabel = 13;
constexpr int kRiem3FirstHighLabel = 4;
constexpr int kRiem3SecondLowLabel = 6;
constexpr int kRiem3SecondHighLabel = 9;
constexpr int kRiem3Result = 231;
// Data-record kinds: the integral (modes 0 and 2) and the area (mode 1).
constexpr std::int16_t kDoubleIntegralRecord = 54;
constexpr std::int16_t kSurfaceAreaRecord = 56;

// What "valor =" reads.
struct Riem3Inputs {
    Real a1 = 0, b1 = 0, a2 = 0, b2 = 0;
    std::int32_t m = 0, n = 0;
};

class TRiem3Dlg : public TDlg {
public:
    TRiem3Dlg(TPlotRWin& owner, int mode);

    void SetupWindow() override;
    void EvControlNotify(int id, TNotify code) override;
    void CmOk() override {}  // Enter does nothing
    void CmCancel() override { HideAsClosed(); }

    // Rebuilds the list of the items the mode accepts.
    void FillItemCombo();
    // The chosen item's ranges into the four limit edits.
    void ShowRanges();
    // The labels of the limits with the letters of the chosen item's variables.
    void ShowVariableLetters();
    // The list's selection taken (ignored before the list was first filled).
    void ItemChanged();
    // After an inventory change: the list again, the same position or the first.
    void Refresh();
    // Reads the six entries: 0, or the message code of the first that fails.
    int ReadInputs(Riem3Inputs& in);
    // "valor =".
    void CmValue();
    // Whether the mode lists items of this type.
    bool Accepts(int type) const;

    int Mode() const { return mode_; }
    int SelectedItem() const { return selectedItem_; }
    int SelectedType() const { return selectedType_; }
    int ListedCount() const { return lastPosition_ + 1; }
    // The last value computed (tests and benches read it).
    Real Value = 0;

    DECLARE_RESPONSE_TABLE(TRiem3Dlg);

private:
    // The integral of the mode over the rectangle: the routine's code.
    int Integrate(const Riem3Inputs& in, Real& out);

    TPlotRWin& owner_;
    int mode_;
    std::vector<std::int32_t> itemIndex_;
    int lastPosition_ = -1;
    int selectedPosition_ = 0;
    int selectedItem_ = -1;
    int selectedType_ = 0;
    bool ready_ = false;
};

// The variable letters (lower case) of an item type: x, y for 301; r, t for 302; t, u for 303.
void Riem3VariableLetters(int type, char& first, char& second);

}  // namespace marlith
