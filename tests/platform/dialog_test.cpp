#include <gtest/gtest.h>

#include <QListWidget>
#include <QScrollBar>
#include <QWidget>

#include "platform/application.h"
#include "platform/common_dialogs.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "resources/core/resources.h"

namespace marlith {
namespace {

res::DialogTemplate testTemplate() {
    std::vector<std::string> errors;
    // Resource files are UTF-8: the caption's letter with the tilde is its two bytes.
    auto t = res::ParseDialog(R"(TESTDLG DIALOG 0, 0, 200, 120
CAPTION "prueba a)" "\xC3\xB1" R"(o"
BEGIN
    LTEXT "&Valor", 101, 6, 6, 60, 10
    EDITTEXT 102, 70, 6, 60, 12
    AUTOCHECKBOX "ver", 103, 6, 24, 60, 10
    AUTORADIOBUTTON "a", 104, 6, 40, 30, 10, WS_GROUP
    AUTORADIOBUTTON "b", 105, 40, 40, 30, 10
    AUTORADIOBUTTON "c", 106, 6, 54, 30, 10, WS_GROUP
    AUTORADIOBUTTON "d", 107, 40, 54, 30, 10
    LISTBOX 108, 100, 24, 90, 40
    COMBOBOX 109, 100, 70, 90, 40, CBS_DROPDOWNLIST
    DEFPUSHBUTTON "ok", 1, 30, 100, 40, 14
    PUSHBUTTON "cancelar", 2, 90, 100, 40, 14
    PUSHBUTTON "otro", 110, 140, 100, 40, 14
END
)",
                              "test", errors);
    EXPECT_TRUE(t);
    return *t;
}

class TTestDlg : public TDialog {
public:
    explicit TTestDlg(TWindow* parent = nullptr) : TDialog(parent, testTemplate()) {}
    std::string value;
    int others = 0;
    std::vector<std::pair<int, TNotify>> notes;
    void SetupWindow() override {
        SetItemText(102, "inicial");
        AddString(108, "uno");
        AddString(108, "dos");
        AddString(109, "rojo");
        AddString(109, "verde");
        SetSelIndex(109, 0);
        SetCheck(104, 1);
    }
    bool CanClose() override {
        value = GetItemText(102);
        return !value.empty();
    }
    void CmOther() { ++others; }
    void EvControlNotify(int id, TNotify code) override { notes.emplace_back(id, code); }
    DECLARE_RESPONSE_TABLE(TTestDlg);
};
DEFINE_RESPONSE_TABLE(TTestDlg, TDialog)
    EV_COMMAND(110, CmOther),
END_RESPONSE_TABLE;

TEST(ScriptedDialog, SetsValuesPressesButtonAndRecordsWhatWasShown) {
    TDialogDriver driver;
    driver.Expect("TESTDLG").SetText(102, "2.5").SetCheck(103, 1).SetText(108, "dos").Select(109, 1).Press(IDOK);
    TTestDlg dlg;
    EXPECT_EQ(dlg.Execute(), IDOK);
    EXPECT_EQ(dlg.value, "2.5");
    ASSERT_EQ(driver.Shown().size(), 1u);
    const TShownDialog& shown = driver.Shown()[0];
    EXPECT_EQ(shown.caption, "prueba a\xF1o");
    EXPECT_EQ(shown.texts.at(102), "inicial");
    EXPECT_EQ(shown.texts.at(101), "&Valor");
    EXPECT_EQ(shown.lists.at(108), (std::vector<std::string>{"uno", "dos"}));
    EXPECT_EQ(shown.checks.at(104), 1);
    EXPECT_EQ(shown.result, IDOK);
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_TRUE(driver.Unexpected().empty());
}

TEST(ScriptedDialog, RefusedValuesKeepItOpenThenNextStepOrCancel) {
    TDialogDriver driver;
    driver.Expect("TESTDLG").SetText(102, "").Press(IDOK);
    driver.Expect("TESTDLG").SetText(102, "7").Press(IDOK);
    TTestDlg first;
    EXPECT_EQ(first.Execute(), IDOK);  // the second step acted on the same dialog
    EXPECT_EQ(first.value, "7");

    driver.Expect("TESTDLG").SetText(102, "").Press(IDOK);
    TTestDlg second;
    EXPECT_EQ(second.Execute(), IDCANCEL);
    EXPECT_TRUE(driver.Shown().back().stayedOpen);
}

TEST(ScriptedDialog, UnscriptedDialogIsCancelledAndListed) {
    TDialogDriver driver;
    TTestDlg dlg;
    EXPECT_EQ(dlg.Execute(), IDCANCEL);
    EXPECT_EQ(driver.Unexpected(), (std::vector<std::string>{"TESTDLG"}));
}

// A modeless dialog its user closed (Esc, the close box) may stay in its owner's keeping: its
// controls are gone with its window and nothing reaches them any more.
TEST(Dialog, AClosedModelessDialogReachesNoControlOfItsWindow) {
    TTestDlg dlg;
    ASSERT_TRUE(dlg.CreateModeless());
    dlg.SetItemText(102, "uno");
    dlg.PressButton(IDCANCEL);
    ProcessPendingEvents();
    EXPECT_FALSE(dlg.IsCreated());
    dlg.SetItemText(102, "dos");
    dlg.SetItemText(101, "tres");
    dlg.SetCheck(104, 1);
    dlg.EnableItem(103, false);
    EXPECT_EQ("", dlg.GetItemText(102));
    EXPECT_EQ(0, dlg.GetCheck(104));
}

// A kept tool dialog whose cancel button only hides it.
class TKeptDlg : public TTestDlg {
public:
    int hidden = 0;
    void CmHide() {
        ++hidden;
        Show(TShowCmd::Hide);
    }
    DECLARE_RESPONSE_TABLE(TKeptDlg);
};
DEFINE_RESPONSE_TABLE(TKeptDlg, TTestDlg)
    EV_COMMAND(IDCANCEL, CmHide),
END_RESPONSE_TABLE;

// The close box sends a dialog IDCANCEL, as its cancel button does: a dialog with its own
// answer (hiding) keeps its window and controls; one without ends.
TEST(Dialog, TheCloseBoxAnswersAsTheCancelButton) {
    TKeptDlg kept;
    ASSERT_TRUE(kept.CreateModeless());
    kept.SetItemText(102, "uno");
    kept.Widget()->close();
    ProcessPendingEvents();
    EXPECT_EQ(1, kept.hidden);
    EXPECT_TRUE(kept.IsCreated());
    EXPECT_FALSE(kept.IsVisible());
    EXPECT_EQ("uno", kept.GetItemText(102));

    TTestDlg plain;
    ASSERT_TRUE(plain.CreateModeless());
    plain.Widget()->close();
    ProcessPendingEvents();
    EXPECT_FALSE(plain.IsCreated());
}

// A list given a horizontal extent scrolls its rows sideways across that width, rows added
// before and after alike.
TEST(Dialog, AListScrollsSidewaysAcrossItsHorizontalExtent) {
    TTestDlg dlg;
    ASSERT_TRUE(dlg.CreateModeless());
    auto* list = dlg.Widget()->findChild<QListWidget*>();
    ASSERT_NE(nullptr, list);
    list->resize(200, 120);
    ProcessPendingEvents();
    EXPECT_EQ(0, list->horizontalScrollBar()->maximum());
    dlg.SetHorizontalExtent(108, 1000);
    dlg.AddString(108, "tres");
    ProcessPendingEvents();
    EXPECT_EQ(1000, dlg.GetHorizontalExtent(108));
    EXPECT_EQ(1000 - list->viewport()->width(), list->horizontalScrollBar()->maximum());
    for (int row = 0; row < list->count(); ++row) EXPECT_EQ(1000, list->item(row)->sizeHint().width()) << row;
}

TEST(Dialog, ControlsById) {
    TTestDlg dlg;
    ASSERT_TRUE(dlg.CreateModeless());
    // Radio groups are separate.
    EXPECT_EQ(dlg.GetCheck(104), 1);
    dlg.SetCheck(106, 1);
    dlg.SetCheck(105, 1);
    EXPECT_EQ(dlg.GetCheck(104), 0);
    EXPECT_EQ(dlg.GetCheck(105), 1);
    EXPECT_EQ(dlg.GetCheck(106), 1);
    // Lists.
    EXPECT_EQ(dlg.GetSelIndex(108), -1);
    dlg.SetSelIndex(108, 1);
    EXPECT_EQ(dlg.GetSelIndex(108), 1);
    EXPECT_EQ(dlg.GetString(108, 0), "uno");
    dlg.DeleteString(108, 0);
    EXPECT_EQ(dlg.GetCount(108), 1);
    EXPECT_EQ(dlg.FindString(109, "verde"), 1);
    EXPECT_EQ(dlg.GetItemText(109), "rojo");
    // Numbers, enable, show.
    // A whole number between blanks reads; a text with anything else after the digits does not.
    bool ok = false;
    for (const char* whole : {"  -42", "-42  "}) {
        dlg.SetItemText(102, whole);
        EXPECT_EQ(dlg.GetItemInt(102, &ok), -42) << whole;
        EXPECT_TRUE(ok) << whole;
    }
    for (const char* none : {"  -42x", "2.5", "5 px", "-", ""}) {
        dlg.SetItemText(102, none);
        dlg.GetItemInt(102, &ok);
        EXPECT_FALSE(ok) << none;
    }
    dlg.SetItemText(102, "99999999999999");
    EXPECT_EQ(dlg.GetItemInt(102, &ok), 2147483647);
    EXPECT_TRUE(ok);
    dlg.EnableItem(103, false);
    EXPECT_FALSE(dlg.IsItemEnabled(103));
    dlg.ShowItem(103, false);
    EXPECT_FALSE(dlg.IsItemVisible(103));
    // Buttons go through the response table, others to EvControlNotify.
    dlg.PressButton(110);
    EXPECT_EQ(dlg.others, 1);
    dlg.PressButton(103);
    EXPECT_FALSE(dlg.notes.empty());
    // Dialog units follow the font: a wider template is wider in pixels.
    TRect r = dlg.MapDialogRect(TRect(0, 0, 200, 120));
    EXPECT_GT(r.Width(), 200);
    EXPECT_GT(r.Height(), 120);
    dlg.SetItemText(102, "");
    EXPECT_FALSE(dlg.CloseWindow(IDOK));  // CanClose refuses
    EXPECT_TRUE(dlg.CloseWindow(IDCANCEL));
}

TEST(ScriptedDialog, CommonDialogs) {
    TDialogDriver driver;
    driver.Expect("FILEOPEN").SetText(kFileNameField, "/tmp/a").Press(IDOK);
    driver.Expect("FILESAVE").Press(IDCANCEL);
    driver.Expect("COLOR").SetText(kColorField, std::to_string(TColor(1, 2, 3).value));
    driver.Expect("FONT").SetText(kFontFaceField, "Courier New").SetText(kFontHeightField, "20");
    TOpenSaveData open;
    open.defaultExt = "kx2";
    open.fileName = "x.kx2";
    EXPECT_TRUE(RunFileOpenDialog(nullptr, open));
    EXPECT_EQ(open.fileName, "/tmp/a.kx2");
    EXPECT_EQ(driver.Shown()[0].texts.at(kFileNameField), "x.kx2");
    TOpenSaveData save;
    EXPECT_FALSE(RunFileSaveDialog(nullptr, save));
    TColor c;
    EXPECT_TRUE(RunColorDialog(nullptr, c));
    EXPECT_EQ(c, TColor(1, 2, 3));
    TFontChoice f;
    EXPECT_TRUE(RunFontDialog(nullptr, f));
    EXPECT_EQ(f.face, "Courier New");
    EXPECT_EQ(f.height, 20);
    TPrintChoice p;
    EXPECT_FALSE(RunPrintDialog(nullptr, p));  // not scripted: cancelled
    EXPECT_EQ(driver.Unexpected(), (std::vector<std::string>{"PRINT"}));
}

}  // namespace
}  // namespace marlith
