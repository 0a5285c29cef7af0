// The point coordinate dialog: formulas for numbers, the view check, and "borrar".

#include <gtest/gtest.h>

#include "document/coordinate_dialog.h"
#include "platform/dialog_driver.h"
#include "resources/core/resources.h"
#include "tests/document/entry_support.h"

namespace marlith {
namespace {

using test::EntryWindow;

// The driver types "pi/2" into field 211 and presses OK. The test checks three things: the dialog
// opened with the point written to five decimals in fields 211 and 212, its caption was string
// 121, and only p.x took the evaluated formula while p.y kept 2.
TEST(CoordinateDialog, ShowsThePointAndStoresFormulasOnOk) {
    EntryWindow e;
    Vec2 p{-1.5L, 2};
    TDialogDriver d;
    d.Expect("LAGPT").SetText(211, "pi/2").Press(IDOK);
    TEditCoorDlg dlg(&e.w, "LAGPT", &p, false, true);
    EXPECT_EQ(dlg.Execute(), IDOK);
    const TShownDialog& shown = *d.LastShown("LAGPT");
    EXPECT_EQ(shown.caption, res::LoadString(121));
    EXPECT_EQ(shown.texts.at(211), "-1.50000");
    EXPECT_EQ(shown.texts.at(212), "2.00000");
    // pi/2 is about 1.5707963267948966, so the field holds a formula that was evaluated, not a
    // number that was parsed.
    EXPECT_NEAR(double(p.x), 1.5707963267948966, 1e-15);
    EXPECT_EQ(p.y, 2);
}

// With the last constructor argument true, the typed x of 100 is refused: a message box shows
// string 417, p.x stays 0 and Execute gives IDCANCEL. With false, the value is stored and no box
// appears.
TEST(CoordinateDialog, APointOutOfViewIsRefusedOnlyWhenItMustBeInView) {
    for (bool mustBeInView : {true, false}) {
        SCOPED_TRACE(mustBeInView);
        EntryWindow e;
        Vec2 p{0, 0};
        TDialogDriver d;
        d.Expect("LAGPT").SetText(211, "100").Press(IDOK);
        d.Expect("OKMBOX").Press(IDOK);
        TEditCoorDlg dlg(&e.w, "LAGPT", &p, false, mustBeInView);
        const int result = dlg.Execute();
        if (mustBeInView) {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(d.LastShown("OKMBOX")->texts.at(231), res::LoadString(417));
            EXPECT_EQ(p.x, 0);
        } else {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(p.x, 100);
            EXPECT_EQ(d.LastShown("OKMBOX"), nullptr);
        }
    }
}

// "sin(" cannot be evaluated, so the box shows string 508, Execute gives IDCANCEL and p.y keeps
// its old value 1.
TEST(CoordinateDialog, BadNumbersAreRefusedWithTheirCode) {
    EntryWindow e;
    Vec2 p{1, 1};
    TDialogDriver d;
    d.Expect("LAGPT").SetText(212, "sin(").Press(IDOK);
    d.Expect("OKMBOX").Press(IDOK);
    TEditCoorDlg dlg(&e.w, "LAGPT", &p, true, false);
    EXPECT_EQ(dlg.Execute(), IDCANCEL);
    EXPECT_EQ(d.LastShown("OKMBOX")->texts.at(231), res::LoadString(508));
    EXPECT_EQ(p.y, 1);
}

// With the third argument true, button 52 ends the dialog with kCoordinateDelete and the 5 typed
// into field 211 is not stored.
TEST(CoordinateDialog, BorrarReturns999AndLeavesThePoint) {
    EntryWindow e;
    Vec2 p{1, 1};
    TDialogDriver d;
    d.Expect("LAGPT").SetText(211, "5").Press(52);
    TEditCoorDlg dlg(&e.w, "LAGPT", &p, true, false);
    EXPECT_EQ(dlg.Execute(), kCoordinateDelete);
    EXPECT_EQ(p.x, 1);
    // Without leave to delete the button is hidden and does nothing.
    d.Expect("LAGPT").Do([](TDialog& dlg2) { EXPECT_FALSE(dlg2.IsItemVisible(52)); }).Press(52);
    TEditCoorDlg kept(&e.w, "LAGPT", &p, false, false);
    EXPECT_EQ(kept.Execute(), IDCANCEL);
    // stayedOpen shows that pressing the hidden button 52 did not close the dialog.
    EXPECT_TRUE(d.LastShown("LAGPT")->stayedOpen);
}

}  // namespace
}  // namespace marlith
