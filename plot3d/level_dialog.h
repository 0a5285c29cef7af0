#pragma once
// The level values of a surface (LEVELS, modeless): the coordinate x, y or z whose planes cut the
// surface, the range and number of levels, the current level stepped up and down, the search of
// the current level or of every level, the views of the current or of all levels in the level
// plotter, and the list of the level curves found for the coordinate.
//
// The item keeps its range per coordinate in its saved box (SavedBoxMin, SavedBoxMax) and its
// number of steps (levels less one) in Values r12, r13, r14 (x, y, z); the dialog edits them in
// place, so they travel with the document.

#include "plot3d/core/level_values.h"
#include "plot3d/surface_intersections.h"

namespace marlith {

// Controls of LEVELS.
constexpr int kLevelCurrent = 211;
constexpr int kLevelCount = 212;
constexpr int kLevelLower = 213;
constexpr int kLevelUpper = 214;
constexpr int kLevelRadioX = 251;
constexpr int kLevelRadioY = 252;
constexpr int kLevelRadioZ = 253;
// Values slot of the x count (y and z follow).
constexpr int kLevelCountValue = 12;
// Steps of an item whose count was never set.
constexpr int kDefaultLevelSteps = 4;

class TLevelDlg : public T3DIvpDlg {
public:
    TLevelDlg(TPlotRWin& owner, int item);

    void SetupWindow() override;
    void Rebind(int item) override;
    // Caption, the z coordinate chosen (x and y hidden for an explicit surface), the values.
    void ShowLevelState();
    // The coordinate of radio 251, 252 or 253: filter, bounds, current level = lower bound, list.
    void TakeVariable(int radio);
    void ShowValues();
    // The edits read (formulas allowed); false, with nothing changed, when they do not make a
    // range. On success the item's range and count and the current level are stored.
    bool ReadValues(LevelClamp clamp);
    void EvControlNotify(int id, TNotify code) override;

    void KeepChanges() override;
    void DiscardChanges() override;
    void DeleteSelected() override;
    void DeleteAll() override;

    int Variable() const { return variable_; }
    Real Current() const { return current_; }

private:
    // Searches or views through the level plotter; false when nothing was shown.
    bool ShowInPlotter(bool optionA, bool optionB, bool search, bool currentOnly);
    Real& Lower();
    Real& Upper();
    Real& Steps();
    int variable_ = 26;
    Real current_ = 0;
};

// The level values dialog of `owner` on item n: made on first use, rebound to the item while
// hidden, shown and brought to the top.
void OpenLevelDialogOf(TPlotRWin& owner, TLevelDlg*& dialog, int n);

}  // namespace marlith
