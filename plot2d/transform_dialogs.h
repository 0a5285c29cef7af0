#pragma once
// The tool dialogs of the 2D window that make transformed copies and derived curves of an item:
// TReflDlg (REFLECT, command 704), TRotaDlg (ROTATE, 705), TTranDlg (TRANSLATE, 706), TRoulDlg
// (ROUL, 789) and TEvolDlg (EVOL, 792). Each lists the owner's items of its kinds, derived items
// and polynomials included, and follows the inventory (RefreshEntries).
//
// The transformation dialogs work on the chosen item, or, when it belongs to the current item
// group, on every listed item of the group in the order of the list. Their "borrar" removes the
// window's newest item while that item was made by the dialog (with what derives from it); the
// button is enabled only then, and follows every refresh of the list.

#include <cstdint>
#include <vector>

#include "document/combo_dlg.h"

namespace marlith {

class TPlotAWin;

// The kinds each dialog lists, ended by -1.
extern const std::int16_t* const kReflectKinds;
extern const std::int16_t* const kTranslateKinds;
extern const std::int16_t* const kCurveKinds2D;

// Common ground of the three transformation dialogs.
class TTransformDlg : public TComboDlg {
public:
    TTransformDlg(TPlotAWin& owner, const std::string& resourceName, const std::int16_t* kinds);

    void RefreshEntries() override;
    // The items to transform: the chosen item, or its group in list order; empty when nothing
    // is chosen.
    std::vector<int> Selection() const;
    // "borrar": the newest item, when this dialog made it.
    void CmDelete();
    // Whether the window's newest item carries a DerivedKind of this dialog.
    bool NewestIsOurs() const;

protected:
    // The DerivedKind values this dialog makes.
    virtual bool Makes(int derivation) const = 0;
    // A text of the dialog, at most 255 characters.
    std::string Text(int id) const;
    void AfterChange();

    TPlotAWin& window_;
};

class TReflDlg : public TTransformDlg {
public:
    explicit TReflDlg(TPlotAWin& owner);
    void SetupWindow() override;
    // 251..254: the marker box is shown only for "ax + by = c".
    void CmChoice();
    // 100 + the position of the first checked mirror, 101 when none is.
    int SelectedKind() const;
    void CmReflect();
    DECLARE_RESPONSE_TABLE(TReflDlg);

protected:
    bool Makes(int derivation) const override;
};

class TRotaDlg : public TTransformDlg {
public:
    explicit TRotaDlg(TPlotAWin& owner);
    void SetupWindow() override;
    void CmRotate();
    DECLARE_RESPONSE_TABLE(TRotaDlg);

protected:
    bool Makes(int derivation) const override;
};

class TTranDlg : public TTransformDlg {
public:
    explicit TTranDlg(TPlotAWin& owner);
    void SetupWindow() override;
    void CmTranslate();
    DECLARE_RESPONSE_TABLE(TTranDlg);

protected:
    bool Makes(int derivation) const override;
};

// The roulette's numbers as read from the dialog.
struct RouletteEntry {
    Real min = 0, start = 0, max = 0, radius = 1, arm = 1;
};

class TRoulDlg : public TComboDlg {
public:
    explicit TRoulDlg(TPlotAWin& owner);
    void SetupWindow() override;
    // The five numbers checked in order; 0, or the code of the first failure.
    int ReadRoulette(RouletteEntry& out);
    void CmDraw();
    DECLARE_RESPONSE_TABLE(TRoulDlg);

private:
    TPlotAWin& window_;
};

class TEvolDlg : public TComboDlg {
public:
    explicit TEvolDlg(TPlotAWin& owner);
    void CmDraw();
    DECLARE_RESPONSE_TABLE(TEvolDlg);

private:
    TPlotAWin& window_;
};

}  // namespace marlith
