// The focus of a dialog that waits for a person, driven with the person's keys and clicks: the
// edit the dialog opens in and an edit reached by Tab or Shift+Tab have their whole text selected,
// so that typing replaces it, with a long text showing its beginning; a click puts the caret
// where it points; a click on a button leaves the focus in the edit; a text the program puts in
// the edit the user is in is selected too; a multi-line edit keeps its text when Tab reaches it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/response_table.h"
#include "resources/core/resources.h"

// Qt last.
#include <QLineEdit>

#include "tests/platform/waiting_dialog.h"

namespace marlith {
namespace {

constexpr int kFormula = 211, kNumber = 212, kNotes = 213, kSample = 110;
constexpr const char* kLongNumber = "0.12345678901234567890123456789012345678901234567890";

res::DialogTemplate focusTemplate() {
    std::vector<std::string> errors;
    auto t = res::ParseDialog(R"(FOCUSDLG DIALOG 0, 0, 240, 120
CAPTION "foco"
BEGIN
    LTEXT "f(x) =", 101, 6, 8, 30, 10
    EDITTEXT 211, 40, 6, 190, 12
    EDITTEXT 212, 40, 24, 60, 12
    EDITTEXT 213, 40, 42, 190, 40, ES_MULTILINE
    DEFPUSHBUTTON "ok", 1, 40, 100, 40, 14
    PUSHBUTTON "cancelar", 2, 90, 100, 40, 14
    PUSHBUTTON "muestra", 110, 140, 100, 40, 14
END
)",
                              "test", errors);
    EXPECT_TRUE(t);
    return *t;
}

// An entry dialog with a sample formula, a number too long for its edit, notes, and a button
// that puts another sample in the formula's edit. "ok" keeps what the edits hold.
class TFocusDlg : public TDialog {
public:
    TFocusDlg() : TDialog(nullptr, focusTemplate()) {}
    std::string formula, number;
    void SetupWindow() override {
        SetItemText(kFormula, "xsin(x)");
        SetItemText(kNumber, kLongNumber);
        SetItemText(kNotes, "primera\r\nsegunda");
    }
    bool CanClose() override {
        formula = GetItemText(kFormula);
        number = GetItemText(kNumber);
        return true;
    }
    void CmSample() { SetItemText(kFormula, "xx+yy=13"); }
    DECLARE_RESPONSE_TABLE(TFocusDlg);
};
DEFINE_RESPONSE_TABLE(TFocusDlg, TDialog)
    EV_COMMAND(kSample, CmSample),
END_RESPONSE_TABLE;

QLineEdit* EditOf(TDialog& d, int id) { return qobject_cast<QLineEdit*>(d.ItemWidget(id)); }

// Typing into the edit the dialog opens in replaces its sample; Tab reaches the next edit with
// its whole text selected and its beginning in view, and Shift+Tab comes back the same way; a
// multi-line edit reached by Tab keeps its text, the typing going in at its caret.
TEST(DialogFocus, TheEditADialogOpensInAndOneReachedByTabHaveTheirWholeTextSelected) {
    TFocusDlg dlg;
    int shownFrom = -1;
    std::string selected, notes, formulaAfterTab;
    ASSERT_TRUE(test::WhileItsDialogWaits([&] { dlg.Execute(); }, [&](TDialog& d) {
        test::TypeInto(d, "x*sin(x)");
        formulaAfterTab = d.GetItemText(kFormula);
        test::PressKey(d, Qt::Key_Tab);
        QLineEdit* number = EditOf(d, kNumber);
        ASSERT_NE(nullptr, number);
        ASSERT_TRUE(number->hasFocus());
        selected = number->selectedText().toStdString();
        // The caret at the start: the edit, too narrow for the text, shows its first digits.
        shownFrom = number->cursorPosition();
        EXPECT_LT(number->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(),
                  number->fontMetrics().horizontalAdvance("0.1"));
        test::TypeInto(d, "2.5");
        test::PressKey(d, Qt::Key_Tab);
        test::TypeInto(d, "a");
        notes = d.GetItemText(kNotes);
        test::PressKey(d, Qt::Key_Backtab, Qt::ShiftModifier);
        test::PressKey(d, Qt::Key_Backtab, Qt::ShiftModifier);
        test::TypeInto(d, "x^2+y^2=13");
        test::PressKey(d, Qt::Key_Return);
    }));
    EXPECT_EQ("x*sin(x)", formulaAfterTab);
    EXPECT_EQ(kLongNumber, selected);
    EXPECT_EQ(0, shownFrom);
    EXPECT_EQ("aprimera\r\nsegunda", notes) << "the multi-line edit kept its text";
    EXPECT_EQ(IDOK, dlg.Result());
    EXPECT_EQ("x^2+y^2=13", dlg.formula);
    EXPECT_EQ("2.5", dlg.number);
}

// A click in an edit puts the caret where it points, with nothing selected: typed text goes in
// there. A click on a button leaves the focus in the edit; the text the button puts in that edit
// is selected, so that typing replaces it.
TEST(DialogFocus, AClickPutsTheCaretWhereItPointsAndAButtonClickLeavesTheFocusInTheEdit) {
    TFocusDlg dlg;
    std::string clicked;
    ASSERT_TRUE(test::WhileItsDialogWaits([&] { dlg.Execute(); }, [&](TDialog& d) {
        test::PressKey(d, Qt::Key_Tab);
        QLineEdit* formula = EditOf(d, kFormula);
        ASSERT_NE(nullptr, formula);
        // Past the end of the text, in the edit.
        test::ClickControl(d, kFormula, QPoint(formula->width() - 4, formula->height() / 2));
        test::TypeInto(d, "+1");
        clicked = d.GetItemText(kFormula);
        test::ClickControl(d, kSample);
        test::TypeInto(d, "x^2+y^2=13");
        test::PressKey(d, Qt::Key_Return);
    }));
    EXPECT_EQ("xsin(x)+1", clicked);
    EXPECT_EQ(IDOK, dlg.Result());
    EXPECT_EQ("x^2+y^2=13", dlg.formula);
    EXPECT_EQ(kLongNumber, dlg.number);
}

// While another window is the active one, the toolkit may drop an edit's selection (another
// window taking the text selection); the dialog active again, the edit has the selection and caret
// it had: typing replaces a sample that was selected, and goes in at a caret put by a click.
TEST(DialogFocus, AnEditGetsBackItsSelectionWithItsWindowsActivation) {
    for (const bool clickedIn : {false, true}) {
        SCOPED_TRACE(clickedIn);
        TFocusDlg dlg;
        ASSERT_TRUE(test::WhileItsDialogWaits([&] { dlg.Execute(); }, [&](TDialog& d) {
            QLineEdit* formula = EditOf(d, kFormula);
            ASSERT_NE(nullptr, formula);
            if (clickedIn) test::ClickControl(d, kFormula, QPoint(formula->width() - 4, formula->height() / 2));
            QWidget other;
            other.setWindowTitle("otra");
            other.show();
            other.activateWindow();
            ProcessPendingEvents();
            ASSERT_FALSE(formula->hasFocus());
            formula->deselect();
            formula->setCursorPosition(3);
            other.close();
            d.Widget()->window()->activateWindow();
            ProcessPendingEvents();
            ASSERT_TRUE(formula->hasFocus());
            test::TypeInto(d, "x*sin(x)");
            test::PressKey(d, Qt::Key_Return);
        }));
        EXPECT_EQ(IDOK, dlg.Result());
        EXPECT_EQ(clickedIn ? "xsin(x)x*sin(x)" : "x*sin(x)", dlg.formula);
    }
}

}  // namespace
}  // namespace marlith
