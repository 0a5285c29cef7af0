// The guess-my-equation window: opened by the frame, a new graph, guesses right and wrong
// (through the command and its input box), the answer, the types dialog and its rules, and the
// hidden functions of every family compiled by the window.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "platform/dialog_driver.h"
#include "plot2d/guess_win.h"
#include "plot2d/special_windows.h"
#include "resources/core/resources.h"
#include "shell/frame.h"
#include "shell/slots.h"
#include "tests/canvas/shown_window.h"

namespace marlith {
namespace {

using namespace guess;

class TTestGWin : public TPlotGWin {
public:
    TTestGWin() : TPlotGWin(nullptr, "adivinar") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
        auto g = std::make_shared<std::minstd_rand>(2024);
        guessRound.random = [g] { return int((*g)()); };
    }
};

class GuessWindow : public ::testing::Test {
protected:
    // The hidden function set by hand.
    void Hide(const std::string& text) {
        w.Item(0).Texts[1] = text;
        w.CompileItem(0);
        w.Items().LastIndex = 0;
    }
    std::string Title() { return w.DocumentName(); }
    // A guess typed into the command's input box.
    void Guess(const std::string& text) {
        driver.Expect("ONEINPUT").SetText(211, text).Press(IDOK);
        ASSERT_TRUE(w.ProcessCommand(kCmGuess));
    }

    TDialogDriver driver;
    test::ShownWindow<TTestGWin> shown;
    TTestGWin& w = shown.w;
};

TEST(GuessFrame, Command404OpensTheGuessWindowWithAHiddenFunction) {
    ProgramWindowSlots().Clear();
    RegisterSpecialPlaneWindows();
    TDialogDriver driver;
    TPlotFrame frame(nullptr, "Marlith");
    // The registered maker, watched.
    TOsbWin* made = nullptr;
    const TWindowSlots::Maker maker = WindowMakers().guess;
    WindowMakers().guess = [&](const std::string& name) { return made = maker(name); };
    RunFrameWindowCommand(frame, CM_GUESS, "");
    WindowMakers().guess = maker;
    auto* w = dynamic_cast<TPlotGWin*>(made);
    ASSERT_NE(nullptr, w);
    EXPECT_TRUE(w->IsCreated());
    EXPECT_EQ(0, w->LastIndex());
    EXPECT_FALSE(w->Item(0).Texts[1].empty());
    EXPECT_NE(nullptr, w->Item(0).Trees[1].get());
    EXPECT_EQ(res::LoadString(205), w->DocumentName());
    EXPECT_EQ("guess.ini", w->settingsFileName);
    EXPECT_TRUE(w->CanClose());
    EXPECT_TRUE(driver.Unexpected().empty());
    w->SetAutoDelete(false);
    w->Destroy();
    delete w;
}

// The printouts of the guess window leave any inventory dialog out of their rectangle.
TEST_F(GuessWindow, ItsPrintoutsCarryNoInventoryDialog) {
    w.ShowInventory();
    ASSERT_TRUE(w.toolWindows.InventoryDialog && w.toolWindows.InventoryDialog->IsCreated());
    EXPECT_EQ(TRect(), w.GetInventoryDialogRect());
}

// The title shows "adivinar mi ecuación" as written, in the window and in its inventory and
// settings dialogs; a file name in UTF-8 shows its letters too.
TEST_F(GuessWindow, TitlesShowTheSpanishTextAsWritten) {
    ASSERT_TRUE(w.ProcessCommand(kCmGuessNewGraph));
    EXPECT_EQ(res::LoadString(205), w.GetCaption());
    EXPECT_NE(std::string::npos, w.GetCaption().find("ecuaci\xF3n"));
    w.ShowInventory();
    ASSERT_NE(nullptr, w.toolWindows.InventoryDialog);
    w.toolWindows.InventoryDialog->RefreshTitle();
    EXPECT_NE(std::string::npos, w.toolWindows.InventoryDialog->GetCaption().find("[adivinar mi ecuaci\xF3n]"));
    w.SetDocumentName("a\xC3\xB1o.kx2");
    w.SetTitle(false);
    EXPECT_EQ("a\xF1o", w.GetCaption());
    w.toolWindows.InventoryDialog->RefreshTitle();
    EXPECT_NE(std::string::npos, w.toolWindows.InventoryDialog->GetCaption().find("[a\xF1o]"));
}

TEST_F(GuessWindow, AReorderedProductIsPerfect) {
    Hide("(x-1)(x+2)(x-3)");
    Guess("(x+2)(x-3)(x-1)");
    EXPECT_EQ(res::LoadString(542), Title());
    EXPECT_EQ(0, w.LastIndex());
}

// The hidden function typed as it stands is always right, whatever part of the view it is
// defined on: every family, with and without absolute values, new graphs made by the window.
TEST_F(GuessWindow, TheHiddenFunctionOfEveryFamilyIsPerfect) {
    w.choices.degreeMin = 1;
    w.choices.degreeMax = 8;
    for (int family = kPolynomial; family <= kPower; ++family) {
        for (int n = 0; n < 40; ++n) {
            w.choices.flags.fill(false);
            w.choices.flags[std::size_t(family)] = true;
            w.choices.flags[kAbsoluteValues] = n % 2 == 1;
            ASSERT_TRUE(w.ProcessCommand(kCmGuessNewGraph));
            const std::string hidden = w.Item(0).Texts[1];
            Guess(hidden);
            ASSERT_EQ(res::LoadString(542), Title()) << "family " << family << ": " << hidden;
            ASSERT_EQ(0, w.LastIndex()) << hidden;
        }
    }
    EXPECT_TRUE(driver.AllUsed());
}

// Where the hidden function is defined on a small part of the view, or on none of it, its own
// text is still right and a shifted copy still wrong.
TEST_F(GuessWindow, AHiddenFunctionDefinedOnLittleOfTheViewIsJudgedWhereItIsDefined) {
    struct Case {
        Real centreX, halfWidth;
        const char* guess;
        int verdict;
    } cases[] = {
        {0, 4.5L, "2+log(x-4.2)/log(2)", 542},
        {0, 4.5L, "2.01+log(x-4.2)/log(2)", 543},
        {0, 4.5L, "log(4.2-x)", 543},
        // The view shows nothing of the graph: judged on the range it was made for.
        {-20, 4.5L, "2+log(x-4.2)/log(2)", 542},
        {-20, 4.5L, "2.01+log(x-4.2)/log(2)", 543},
    };
    for (const Case& c : cases) {
        w.SetView(c.centreX, 0, c.halfWidth, 0, false);
        w.RecomputeView();
        Hide("2+log(x-4.2)/log(2)");
        w.Item(0).RangeFrom = Complex(-4.5L);
        w.Item(0).RangeTo = Complex(4.5L);
        Guess(c.guess);
        EXPECT_EQ(res::LoadString(c.verdict), Title()) << c.guess << " at " << double(c.centreX);
    }
}

TEST_F(GuessWindow, WrongGuessesAreDrawnBesideTheHiddenGraph) {
    struct Case {
        const char* hidden;
        const char* guess;
    } cases[] = {
        {"(x-1)(x+2)", "(x-1)(x+2)+0.002"},
        // Defined nowhere: no sample to compare is no agreement.
        {"(x-1)(x+2)", "sqrt(-1-x^2)"},
        // Defined only where the hidden function is not.
        {"sqrt(x)", "sqrt(-x-0.5)"},
    };
    for (const Case& c : cases) {
        Hide(c.hidden);
        Guess(c.guess);
        EXPECT_EQ(res::LoadString(543), Title()) << c.guess;
        ASSERT_EQ(1, w.LastIndex()) << c.guess;
        EXPECT_EQ(c.guess, w.Item(1).Texts[1]);
        EXPECT_EQ(w.elementColours.index[13], w.Item(1).Pen.Colour);
    }
    // The box offers the last guess again.
    driver.Expect("ONEINPUT").Press(IDCANCEL);
    ASSERT_TRUE(w.ProcessCommand(kCmGuess));
    EXPECT_EQ("sqrt(-x-0.5)", driver.LastShown("ONEINPUT")->texts.at(211));
    EXPECT_EQ(1, w.LastIndex());
}

TEST_F(GuessWindow, AGuessThatDoesNotCompileShowsTheCompilersMessage) {
    Hide("x^2");
    Guess("(x+");
    EXPECT_NE(res::LoadString(543), Title());
    EXPECT_EQ(0, Title().rfind(res::LoadString(400 + w.Compile("(x+")), 0));
    EXPECT_EQ(0, w.LastIndex());
}

TEST_F(GuessWindow, TheAnswerShowsTheHiddenFunction) {
    Hide("2sin(3x)+1");
    driver.Expect("OKMBOX").Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmGuessAnswer));
    const TShownDialog* d = driver.LastShown("OKMBOX");
    ASSERT_NE(nullptr, d);
    EXPECT_EQ("y = 2sin(3x)+1", d->texts.at(231));
    EXPECT_EQ(res::LoadString(213), d->caption);
}

TEST_F(GuessWindow, NewGraphReplacesTheHiddenFunctionAndRemovesTheGuess) {
    Hide("x");
    Guess("x+1");
    ASSERT_EQ(1, w.LastIndex());
    w.choices.flags.fill(false);
    w.choices.flags[kTangent] = true;
    ASSERT_TRUE(w.ProcessCommand(kCmGuessNewGraph));
    EXPECT_EQ(0, w.LastIndex());
    EXPECT_NE(std::string::npos, w.Item(0).Texts[1].find("tan("));
    EXPECT_FALSE(w.guessRound.verticalAsymptotes.empty());
    for (Real v : w.guessRound.verticalAsymptotes) {
        EXPECT_GT(v, w.view.corners.xLow);
        EXPECT_LT(v, w.view.corners.xHigh);
    }
    EXPECT_EQ(res::LoadString(205), Title());
}

TEST_F(GuessWindow, TheTypesDialogAndItsRules) {
    // Only absolute values: quadratics are switched on, with message 25.
    driver.Expect("SWITCH").Do([](TDialog& d) {
        for (int id = 271; id <= 284; ++id) d.SetCheck(id, 0);
        d.SetCheck(270, 1);
    });
    driver.Expect("OKMBOX").Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmGuessTypes));
    EXPECT_TRUE(w.choices.flags[kQuadratic]);
    EXPECT_TRUE(w.choices.flags[kAbsoluteValues]);
    EXPECT_EQ(res::LoadString(425), driver.LastShown("OKMBOX")->texts.at(231));
    // Degrees 3 and 2: message 17 and the dialog stays open (the flags are taken).
    driver.Expect("SWITCH").SetCheck(284, 1).SetText(211, "3").SetText(212, "2");
    driver.Expect("OKMBOX").Press(IDOK);
    driver.Expect("SWITCH").SetText(211, "1").SetText(212, "8");
    ASSERT_TRUE(w.ProcessCommand(kCmGuessTypes));
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_EQ(res::LoadString(417), driver.LastShown("OKMBOX")->texts.at(231));
    EXPECT_TRUE(w.choices.flags[kPower]);
    EXPECT_EQ(1, w.choices.degreeMin);
    EXPECT_EQ(8, w.choices.degreeMax);
    // "Reiniciar" clears the absolute values too; "Seleccionar todo" sets them.
    ASSERT_TRUE(w.ProcessCommand(kCmGuessReset));
    EXPECT_FALSE(w.choices.flags[kAbsoluteValues]);
    EXPECT_TRUE(w.choices.flags[kQuadratic]);
    EXPECT_FALSE(w.choices.flags[kPower]);
    EXPECT_EQ(2, w.choices.degreeMin);
    ASSERT_TRUE(w.ProcessCommand(kCmGuessSelectAll));
    for (bool f : w.choices.flags) EXPECT_TRUE(f);
    EXPECT_EQ(8, w.choices.degreeMax);
}

TEST_F(GuessWindow, TheFlagsAndDegreesTravelInTheSettingsRecord) {
    w.choices.flags.fill(false);
    w.choices.flags[kAbsoluteValues] = w.choices.flags[kSecant] = true;
    w.choices.degreeMin = 3;
    w.choices.degreeMax = 5;
    w.PackSettings();
    w.choices.flags.fill(false);
    w.choices.degreeMin = w.choices.degreeMax = 0;
    w.settingsRead = true;
    w.UnpackSettings();
    EXPECT_TRUE(w.choices.flags[kAbsoluteValues]);
    EXPECT_TRUE(w.choices.flags[kSecant]);
    EXPECT_FALSE(w.choices.flags[kPolynomial]);
    EXPECT_EQ(3, w.choices.degreeMin);
    EXPECT_EQ(5, w.choices.degreeMax);
}

TEST_F(GuessWindow, TenThousandFunctionsOfEveryFamilyCompileWithTheirAsymptotesInView) {
    std::minstd_rand g(7);
    RandomSource r = [&g] { return int(g()); };
    for (int family = kPolynomial; family <= kPower; ++family) {
        for (int n = 0; n < 10000; ++n) {
            GuessRequest q;
            q.family = family;
            q.absoluteValues = n % 3 == 0;
            q.degreeMin = 1;
            q.degreeMax = 8;
            q.width = w.areaWidth;
            q.height = w.areaHeight;
            q.view = ViewFor(0, 0, 5, 0, q.width, q.height);
            const GuessFunction f = MakeGuessFunction(q, r);
            ASSERT_EQ(0, w.Compile(f.text)) << f.text;
            ExprFree(w.TakeCompileResult());
            for (Real v : f.vertical) {
                ASSERT_GT(v, f.view.Left()) << f.text;
                ASSERT_LT(v, f.view.Right()) << f.text;
            }
        }
    }
}

}  // namespace
}  // namespace marlith
