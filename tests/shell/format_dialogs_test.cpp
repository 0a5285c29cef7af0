/*
 * Tests the print-specification and number-format dialogs, using scripted dialog answers on a test
 * plot window. A value that is rejected shows a message box and brings the dialog back. Cancelling
 * there restores the earlier settings, and an accepted value is stored and marks the window
 * modified. The print dialog's visible controls depend on printDialogMode. The number-format
 * dialog's template name follows the format's mask.
 */
#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "shell/settings_dialogs.h"
#include "tests/shell/plot_window_support.h"

using namespace marlith;
using marlith::test::TTestPlotWin;

TEST(PrintSpecsDialog, TooSmallWidthStaysOpenAndCancelRestores) {
    TTestPlotWin w;
    w.printDialogMode = 2;
    const PrintSpecs before = w.printSpecs;
    TDialogDriver d;
    // 0.5 is too small, so OK shows a message and the same dialog returns; the values changed
    // there are then cancelled.
    d.Expect("PRNSPX2").SetText(211, "0.5").Press(IDOK);
    d.Expect("OKMBOX").Press(IDOK);
    d.Expect("PRNSPX2").SetText(211, "20").SetText(213, "9").SetCheck(271, 1).Press(IDCANCEL);
    RunPrintSpecsCommand(w);
    EXPECT_TRUE(d.AllUsed());  // the first "ok" kept the dialog open behind message 17
    EXPECT_EQ(before, w.printSpecs);
    EXPECT_FALSE(w.IsModified());

    TDialogDriver d2;
    d2.Expect("PRNSPX2").SetText(211, "7.62").Press(IDOK);
    RunPrintSpecsCommand(w);
    // The stored width is the entered value divided by 2.54: 7.62 / 2.54 = 3.0.
    EXPECT_NEAR(3.0, static_cast<double>(w.printSpecs.width), 1e-12);
    EXPECT_TRUE(w.IsModified());
}

TEST(PrintSpecsDialog, ControlsShownByMode) {
    struct Case {
        int mode;
        bool width, interval, frame;
    } cases[] = {{0, false, false, false}, {1, true, false, true}, {2, true, true, true}};
    for (const Case& c : cases) {
        TTestPlotWin w;
        w.printDialogMode = static_cast<std::int16_t>(c.mode);
        TDialogDriver d;
        d.Expect("PRNSPX2").Do([&](TDialog& dlg) {
            EXPECT_EQ(c.width, dlg.IsItemVisible(211)) << c.mode;
            EXPECT_EQ(c.interval, dlg.IsItemVisible(212)) << c.mode;
            EXPECT_EQ(c.frame, dlg.IsItemVisible(271)) << c.mode;
            EXPECT_TRUE(dlg.IsItemVisible(213));
            EXPECT_TRUE(dlg.IsItemVisible(214));
        }).Press(IDCANCEL);
        RunPrintSpecsCommand(w);
    }
}

TEST(NumberFormatDialog, ChecksAndStoredValues) {
    {
        TTestPlotWin w;
        w.numberFormat.mask = 15;
        TDialogDriver d;
        d.Expect("FWDPSN").SetText(211, "4").SetText(212, "6").SetCheck(271, 1).Press(IDOK);
        TFWDlg dlg(nullptr, "FWDPSN", w.numberFormat);
        EXPECT_EQ(IDOK, dlg.Execute());
        EXPECT_EQ(13, w.numberFormat.width);
        EXPECT_TRUE(w.numberFormat.scientific);
    }
    {
        TTestPlotWin w;
        w.numberFormat.mask = 3;
        TDialogDriver d;
        d.Expect("FWDP").SetText(211, "16").Press(IDOK);
        // Each rejected entry shows a message box and then the dialog again, so the third entry is
        // the one stored.
        d.Expect("OKMBOX").Press(IDOK);  // 17
        d.Expect("FWDP").SetText(211, "5").SetText(212, "6").Press(IDOK);
        d.Expect("OKMBOX").Press(IDOK);  // 6
        d.Expect("FWDP").SetText(211, "3").SetText(212, "12").Press(IDOK);
        RunNumberFormatCommand(w);
        EXPECT_EQ(3, w.numberFormat.decimals);
        // The window does not adjust the format itself: width = decimals + 2.
        EXPECT_EQ(5, w.numberFormat.width);
        EXPECT_NEAR(1e-3, static_cast<double>(w.numberFormat.tolerance), 1e-18);
        EXPECT_TRUE(d.AllUsed());
    }
}

TEST(NumberFormatDialog, TemplateFollowsTheMask) {
    // 42 picks the same "DP" template as 1; an unexpected template would fail AllUsed.
    for (auto [mask, name] : {std::pair{1, "DP"}, {2, "FW"}, {19, "FWDPTAB"}, {42, "DP"}}) {
        TTestPlotWin w;
        w.numberFormat.mask = mask;
        TDialogDriver d;
        d.Expect(name).Press(IDCANCEL);
        RunNumberFormatCommand(w);
        EXPECT_TRUE(d.AllUsed()) << name;
    }
}
