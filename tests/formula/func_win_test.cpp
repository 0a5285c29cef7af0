// The formula window layer: numbers typed as formulas in a graph window's fields, the window's
// own parameters and user functions, and the user-function dialog FNLIB.

#include <gtest/gtest.h>

#include <cmath>

#include "canvas/osb_wing.h"
#include "base/codepage.h"
#include "formula/func_dialog.h"
#include "formula/func_win.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "resources/core/resources.h"
#include "tests/support/core/long_double_expect.h"

namespace marlith {
namespace {

class TTestFuncWin : public TFuncWin {
public:
    explicit TTestFuncWin(bool complexWindow = false) : TFuncWin(nullptr, "formula", complexWindow) {
        SetAutoDelete(false);
    }
    int changes = 0;
    void UserFunctionsChanged() override {
        ++changes;
        TFuncWin::UserFunctionsChanged();
    }
};

struct Window {
    TTestFuncWin w;
    explicit Window(bool complexWindow = false) : w(complexWindow) {
        w.Create();
        w.Show();
        ProcessPendingEvents();
    }
    ~Window() { w.Destroy(); }
};

// The message shown by the n-th dialog the driver saw.
std::string MessageShown(const TDialogDriver& driver, std::size_t n) {
    if (n >= driver.Shown().size()) return "<no dialog>";
    const TShownDialog& d = driver.Shown()[n];
    auto it = d.texts.find(231);
    return d.name + ": " + (it == d.texts.end() ? "" : it->second);
}

TEST(FormulaWindow, NumberFieldsReadFormulas) {
    Window t;
    TFuncWin& w = t.w;
    w.SetParam('A' - '@', 2.5L);
    ASSERT_EQ(1000, w.StoreUserFunction("sq", "x*x", 1, -1));
    static const struct {
        std::string text;
        int code;
        Real value;
    } kCases[] = {
        {"2pi", 0, 6.283185307179586476925L},  // pi is the double-precision value
        {"sqrt(2)", 0, 1.414213562373095048802L},
        {"a+1", 0, 3.5L},
        {"sq(3)", 0, 9},
        {"3\xb2", 0, 9},                       // the square sign of the code page
        {"e", 0, 2.718281828459045235360L},
        {"ln(-1)", 1, 0},                      // does not evaluate in a real window
        {"(", 108, 0},
        {"x+", 6, 0},
        {"", 9, 0},
        {"derx(1,zeta(x))", 117, 0},
        {Utf8ToWin1252("2\xe2\x88\x9a" "2"), 1, 0},  // a root sign: outside the code page
        {"2\x81", 1, 0},                       // a byte the code page leaves undefined
        {"180\xb0", 1, 0},                     // the degree sign is no keyword
        {"2\xfd", 1, 0},                       // nor is y acute the square sign
    };
    for (const auto& c : kCases) {
        Real v = -7;
        EXPECT_EQ(c.code, w.TextToNumber(c.text, v)) << c.text;
        if (c.code == 0) {
            EXPECT_LD_NEAR(v, c.value, 1e-15L) << c.text;
        } else {
            EXPECT_EQ(0, v) << c.text;
        }
    }
    // The canvas reads its fields through the same virtual reader.
    TOsbWing& canvas = w;
    Real v = 0;
    EXPECT_EQ(0, canvas.TextToNumber("sqrt(2)", v));
    EXPECT_LD_NEAR(v, 1.414213562373095048802L, 1e-18L);
}

TEST(FormulaWindow, CanvasDialogsTakeFormulasAndShowTheCompilerMessage) {
    Window t;
    TFuncWin& w = t.w;
    {
        TDialogDriver driver;
        driver.Expect("ONEINPUT").SetText(211, "sqrt(2)").Press(IDOK);
        EXPECT_TRUE(w.ProcessCommand(kCmZoomFactor));
        EXPECT_LD_NEAR(w.view.zoomFactor, 1.414213562373095048802L, 1e-18L);
        EXPECT_TRUE(driver.AllUsed());
    }
    static const struct {
        std::string typed;
        const char* message;
    } kCases[] = {
        {"2*(", "falta par\xE9ntesis"},
        {"x+", "datos inconsistentes"},
        {Utf8ToWin1252("\xcf\x80"), "no entiendo"},  // a Greek pi is not in the code page
    };
    for (const auto& c : kCases) {
        TDialogDriver driver;
        driver.Expect("ONEINPUT").SetText(211, c.typed).Press(IDOK);
        driver.Expect("OKMBOX").Press(IDOK);
        w.ProcessCommand(kCmZoomFactor);
        EXPECT_EQ(std::string("OKMBOX: ") + c.message, MessageShown(driver, 1)) << c.typed;
        EXPECT_LD_NEAR(w.view.zoomFactor, 1.414213562373095048802L, 1e-18L);  // unchanged
    }
}

TEST(FormulaWindow, LettersRangesAndWindowKinds) {
    Window real;
    Window cplx(true);
    for (int n = 0; n < ParamCount; ++n) {
        EXPECT_EQ(-10, real.w.engine.Params.lower[n].re);
        EXPECT_EQ(10, real.w.engine.Params.upper[n].re);
    }
    EXPECT_EQ(0, real.w.GetParam('I' - '@'));
    EXPECT_EQ(0, cplx.w.engine.Params.values['I' - '@'].re);
    EXPECT_EQ(1, cplx.w.engine.Params.values['I' - '@'].im);
    Real v = 0;
    EXPECT_EQ(0, cplx.w.TextToNumber("re(i*i)", v));
    EXPECT_EQ(-1, v);

    std::string text = "3@c";
    int letter = -1;
    EXPECT_EQ(0, real.w.EvalTextWithLetter(text, v, letter));
    EXPECT_EQ(3, v);
    EXPECT_EQ(3, letter);
    EXPECT_EQ("3", text);
    text = "3@x";
    EXPECT_EQ(1, real.w.EvalTextWithLetter(text, v, letter));
    text = "2\xb2@b";
    EXPECT_EQ(0, real.w.EvalTextWithLetter(text, v, letter));
    EXPECT_EQ(4, v);
    EXPECT_EQ("2\xb2", text);  // the caller's text is cut, not rewritten

    std::int32_t i = -1;
    EXPECT_EQ(0, real.w.EvalIntInRange("2.6", 1, 10, i));
    EXPECT_EQ(3, i);
    EXPECT_EQ(0, real.w.EvalIntInRange("5/2", 1, 10, i));
    EXPECT_EQ(2, i);  // an exact half goes toward zero
    EXPECT_EQ(17, real.w.EvalIntInRange("11", 1, 10, i));
    EXPECT_EQ(108, real.w.EvalIntInRange("(", 1, 10, i));
    EXPECT_EQ(2, i);  // untouched on failure
    std::int16_t s = -1;
    EXPECT_EQ(0, real.w.EvalShortInRange("sqrt(49)", 1, 10, s));
    EXPECT_EQ(7, s);
    real.w.SetParam(30, 1.5L);  // the fourth extra complex variable
    EXPECT_EQ(1.5L, real.w.engine.ExtraComplex[3].re);
}

TEST(FormulaWindow, ParametersAndFunctionsBelongToTheirWindow) {
    Window a;
    Window b;
    a.w.SetParam('K' - '@', 4);
    ASSERT_EQ(1000, a.w.StoreUserFunction("tw", "2x", 1, -1));
    EXPECT_TRUE(a.w.IsModified());
    Real v = 0;
    EXPECT_EQ(0, a.w.TextToNumber("tw(k)", v));
    EXPECT_EQ(8, v);
    EXPECT_EQ(0, b.w.TextToNumber("k", v));
    EXPECT_EQ(0, v);
    b.w.SetParam('T' - '@', 1);
    b.w.SetParam('W' - '@', 1);
    EXPECT_EQ(0, b.w.TextToNumber("tw(3)", v));
    EXPECT_EQ(3, v);  // the letters T and W times 3
    EXPECT_FALSE(b.w.IsModified());
    // b may define the same name for something else.
    ASSERT_EQ(1000, b.w.StoreUserFunction("tw", "x+100", 1, -1));
    EXPECT_EQ(0, b.w.TextToNumber("tw(1)", v));
    EXPECT_EQ(101, v);
    EXPECT_EQ(0, a.w.TextToNumber("tw(1)", v));
    EXPECT_EQ(2, v);
    // Saves and restores of one window leave the other alone.
    a.w.SaveParams();
    a.w.SetParam('K' - '@', 9);
    b.w.SetParam('K' - '@', 1);
    a.w.RestoreParams();
    EXPECT_EQ(4, a.w.GetParam('K' - '@'));
    EXPECT_EQ(1, b.w.GetParam('K' - '@'));
}

// ---- FNLIB ----

struct Library {
    Window t;
    TFuncDlg* dlg = nullptr;
    Library() {
        EXPECT_TRUE(t.w.ProcessCommand(kCmUserFunctions));
        dlg = t.w.UserFunctionDialog();
    }
    // Types an entry and presses "enter".
    void Enter(const std::string& name, int arity, const std::string& formula) {
        dlg->SetItemText(TFuncDlg::kName, name);
        for (int k = 1; k <= 3; ++k) dlg->SetCheck(TFuncDlg::kArityX + k - 1, k == arity ? 1 : 0);
        dlg->SetItemText(TFuncDlg::kName + arity, formula);
        dlg->PressButton(TFuncDlg::kEnter);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> r;
        for (int i = 0; i < dlg->GetCount(TFuncDlg::kList); ++i) r.push_back(dlg->GetString(TFuncDlg::kList, i));
        return r;
    }
    Real Value(const std::string& text) {
        Real v = 0;
        EXPECT_EQ(0, t.w.TextToNumber(text, v)) << text;
        return v;
    }
};

TEST(UserFunctionDialog, DefineUseEditCopyDelete) {
    Library l;
    TFuncDlg* d = l.dlg;
    ASSERT_NE(nullptr, d);
    EXPECT_TRUE(d->IsVisible());
    EXPECT_EQ(1, d->GetCheck(251));
    EXPECT_EQ(0, d->GetCheck(252));
    EXPECT_TRUE(l.Lines().empty());

    TDialogDriver driver;  // any message box would be listed as unexpected
    l.Enter("f x", 1, "x^2");  // blanks in the name are dropped: "fx"
    EXPECT_EQ(std::vector<std::string>{"fx(x) = x^2"}, l.Lines());
    EXPECT_EQ("", d->GetItemText(211));
    EXPECT_EQ("", d->GetItemText(212));
    EXPECT_EQ(1, l.t.w.changes);
    EXPECT_TRUE(l.t.w.IsModified());
    EXPECT_EQ(9, l.Value("fx(3)"));

    l.Enter("hyp", 2, "sqrt(x^2+y^2)");
    l.Enter("sqq", 1, "x\xb2");  // typed with the square sign, shown with it
    EXPECT_EQ(5, l.Value("hyp(3,4)"));
    EXPECT_EQ(16, l.Value("sqq(4)"));
    ASSERT_EQ((std::vector<std::string>{"fx(x) = x^2", "hyp(x,y) = sqrt(x^2+y^2)", "sqq(x) = x\xb2"}), l.Lines());

    // "editar" loads the entry with its arity; Enter replaces it.
    d->SetSelIndex(293, 1);
    d->PressButton(TFuncDlg::kEdit);
    EXPECT_EQ("hyp", d->GetItemText(211));
    EXPECT_EQ("sqrt(x^2+y^2)", d->GetItemText(213));
    EXPECT_EQ(0, d->GetCheck(251));
    EXPECT_EQ(1, d->GetCheck(252));
    EXPECT_EQ(1, d->EditingEntry());
    d->SetItemText(213, "x*y");
    d->PressButton(TFuncDlg::kEnter);
    EXPECT_EQ(-1, d->EditingEntry());
    EXPECT_EQ(12, l.Value("hyp(3,4)"));
    EXPECT_EQ("hyp(x,y) = x*y", l.Lines().at(1));
    EXPECT_EQ(4, l.t.w.changes);

    // "copiar" loads it too, but Enter adds a new function under a new name.
    d->SetSelIndex(293, 0);
    d->PressButton(TFuncDlg::kCopy);
    EXPECT_EQ("fx", d->GetItemText(211));
    EXPECT_EQ(-1, d->EditingEntry());
    d->SetItemText(211, "gx");
    d->SetItemText(212, "x^3");
    d->PressButton(TFuncDlg::kEnter);
    EXPECT_EQ(4u, l.Lines().size());
    EXPECT_EQ(8, l.Value("gx(2)"));
    EXPECT_EQ(4, l.Value("fx(2)"));

    // "borrar" removes the selected entry; calls of it no longer compile.
    l.t.w.SetModified(false);
    d->SetSelIndex(293, 0);
    d->PressButton(TFuncDlg::kDelete);
    EXPECT_EQ(3u, l.Lines().size());
    EXPECT_EQ("hyp(x,y) = x*y", l.Lines().at(0));
    EXPECT_TRUE(l.t.w.IsModified());
    l.t.w.SetParam('F' - '@', 1);
    EXPECT_EQ(0, l.Value("fx(2)"));  // the letters F and X times 2
    EXPECT_TRUE(driver.Unexpected().empty());

    // "cerrar" hides the dialog; the command shows the same one again.
    d->PressButton(IDCANCEL);
    EXPECT_FALSE(d->IsVisible());
    EXPECT_TRUE(l.t.w.ProcessCommand(kCmUserFunctions));
    EXPECT_EQ(d, l.t.w.UserFunctionDialog());
    EXPECT_TRUE(d->IsVisible());
    EXPECT_EQ(3u, l.Lines().size());
}

TEST(UserFunctionDialog, FaultsShowTheirMessageAndChangeNothing) {
    Library l;
    l.Enter("sq", 1, "x*x");
    static const struct {
        const char* name;
        int arity;
        std::string formula;
        const char* message;
    } kCases[] = {
        {"", 1, "x", "faltan datos"},
        {"f", 1, "x", "etiqueta duplicada"},
        {"sin", 1, "x", "etiqueta duplicada"},
        {"SQ", 1, "x", "etiqueta duplicada"},  // in use, whatever the case
        {"f2", 1, "x", "a ... z s\xF3lo"},
        {"abcdefghij", 1, "x", "demasiado"},
        {"ok", 1, "", "faltan datos"},
        {"ok", 2, "x+", "datos inconsistentes"},
        {"ok", 3, "(x", "falta par\xE9ntesis"},
        {"ok", 1, Utf8ToWin1252("x\xe2\x88\x9a"), "no entiendo"},
    };
    for (const auto& c : kCases) {
        TDialogDriver driver;
        driver.Expect("OKMBOX").Press(IDOK);
        l.Enter(c.name, c.arity, c.formula);
        EXPECT_EQ(std::string("OKMBOX: ") + c.message, MessageShown(driver, 0)) << c.name << " " << c.formula;
        EXPECT_EQ(1u, l.Lines().size()) << c.name;
        EXPECT_EQ(1, l.t.w.changes);
        // The faulty text stays for correction.
        EXPECT_EQ(c.name, l.dlg->GetItemText(211));
    }
    // Nine letters pass although the label speaks of eight.
    TDialogDriver driver;
    l.Enter("abcdefghi", 1, "x+1");
    EXPECT_EQ(2u, l.Lines().size());
    EXPECT_TRUE(driver.Shown().empty());
    // With several entries and none selected, "editar" asks for a selection.
    driver.Expect("OKMBOX").Press(IDOK);
    l.dlg->SetSelIndex(293, -1);
    l.dlg->PressButton(TFuncDlg::kEdit);
    EXPECT_EQ("OKMBOX: seleccione algo", MessageShown(driver, 0));
    EXPECT_EQ(-1, l.dlg->EditingEntry());
}

TEST(UserFunctionDialog, EditedEntryFollowsDeletionsAndKeepsNamesFree) {
    Library l;
    l.Enter("aa", 1, "x+1");
    l.Enter("bb", 1, "x+2");
    l.Enter("cc", 1, "x+3");
    TFuncDlg* d = l.dlg;
    d->SetSelIndex(293, 2);
    d->PressButton(TFuncDlg::kEdit);
    ASSERT_EQ(2, d->EditingEntry());
    // Renaming the edited entry to a keyword or to another function is refused.
    for (const char* name : {"sin", "aa"}) {
        TDialogDriver driver;
        driver.Expect("OKMBOX").Press(IDOK);
        d->SetItemText(211, name);
        d->PressButton(TFuncDlg::kEnter);
        EXPECT_EQ("OKMBOX: etiqueta duplicada", MessageShown(driver, 0)) << name;
    }
    d->SetItemText(211, "cc");
    // Deleting an entry above it keeps the edit on "cc".
    d->SetSelIndex(293, 0);
    d->PressButton(TFuncDlg::kDelete);
    EXPECT_EQ(1, d->EditingEntry());
    d->SetItemText(212, "x+30");
    d->PressButton(TFuncDlg::kEnter);
    EXPECT_EQ((std::vector<std::string>{"bb(x) = x+2", "cc(x) = x+30"}), l.Lines());
    EXPECT_EQ(32, l.Value("cc(2)"));
    // Deleting the entry being edited: Enter then adds the text as a new function.
    d->SetSelIndex(293, 1);
    d->PressButton(TFuncDlg::kEdit);
    d->SetSelIndex(293, 1);
    d->PressButton(TFuncDlg::kDelete);
    EXPECT_EQ(-1, d->EditingEntry());
    d->PressButton(TFuncDlg::kEnter);
    EXPECT_EQ((std::vector<std::string>{"bb(x) = x+2", "cc(x) = x+30"}), l.Lines());
}

}  // namespace
}  // namespace marlith
