// The parameter dialogs: typed values and bounds, whole steps in brackets, "def I" and "def D",
// the slider, the animation buttons with their slide show and stop value, the letter list and
// "cerrar"; messages go through the scripted dialog driver.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <string>

#include "document/param_dialogs.h"
#include "platform/dialog_driver.h"
#include "platform/key_poll.h"
#include "resources/core/resources.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/animation_support.h"

namespace marlith {
namespace {

using test::ShownWindow;
using test::TAnimPlotWin;

// Each test gets a shown animation window, its parameter table and a scripted dialog driver. SetUp
// clears polled keys, the window's counts and the modified flag, so each check sees only what the
// dialog under test did.
class ParamDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ClearPolledInput();
        w.ResetCounts();
        w.SetModified(false);
    }
    // Several dialogs can be open at once on the same window. The reference stays usable as long
    // as the window lives.
    TSlideDlg& Open(const std::string& name, int letter) {
        auto* d = new TSlideDlg(w, name, letter);  // a child window: it goes with the window
        d->CreateModeless();
        return *d;
    }
    // Types a value and presses Enter (the OK command).
    static void Enter(TSlideDlg& d, const std::string& text) {
        d.SetItemText(kParamValueEdit, text);
        d.PressButton(IDOK);
    }
    // Returns the text of control 231 in the last "OKMBOX" shown, or an empty string if none was
    // shown.
    std::string LastMessage() const {
        const TShownDialog* box = driver.LastShown("OKMBOX");
        return box ? box->texts.at(231) : std::string();
    }

    ShownWindow<TAnimPlotWin> shown;
    TAnimPlotWin& w = shown.w;
    // Bound through `shown`, which is declared first and is therefore built before this reference.
    ParamTable& params = shown.w.engine.Params;
    TDialogDriver driver;
};

TEST_F(ParamDialog, OpensWithTheLettersValueTitleAndSlides) {
    params.values[1].re = 5;
    TSlideDlg& d = Open("SPARAM", 1);
    EXPECT_EQ("valor actual de A  [anim]", d.GetCaption());
    // With bounds -10 to 10 and 100 slider positions, the value 5 sits at (5 + 10) / 20 · 100 =
    // 75.
    EXPECT_EQ(75, d.GetScrollPos(kParamSlider));
    EXPECT_EQ(10, d.GetScrollPage(kParamSlider));
    EXPECT_EQ("23", d.GetItemText(kParamSecondEdit));
    EXPECT_EQ(0, d.GetCheck(kParamCheck));
    // Opening moves no value.
    EXPECT_TRUE(w.changed.empty());
    EXPECT_EQ(5, params.values[1].re);

    TSlideDlg& at = Open("TPARAM", 0);
    // Letter 0 shows as '@', the character before 'A', just as letter 1 shows as A.
    EXPECT_EQ("valor actual de @  [anim]", at.GetCaption());
    // A file name in UTF-8 shows its letters.
    w.SetDocumentName("/tmp/a\xC3\xB1o.kx2");
    // The caption shows the file name without its folder or extension. Its ñ appears as the single
    // byte 0xF1.
    EXPECT_EQ("valor actual de B  [a\xF1o]", Open("SPARAM", 2).GetCaption());
    EXPECT_EQ("", at.GetItemText(kParamSecondEdit));
    EXPECT_EQ(nullptr, at.Bar());
}

TEST_F(ParamDialog, ATypedValueBeyondTheBoundsWidensThem) {
    TSlideDlg& d = Open("SPARAM", 1);
    Enter(d, "25");
    // The value 25 lies above the upper bound of 10, so the upper bound moves to 25 while the
    // lower bound stays at -10. The slider then stands at its top position, 100.
    EXPECT_EQ(25, params.values[1].re);
    EXPECT_EQ(25, params.upper[1].re);
    EXPECT_EQ(-10, params.lower[1].re);
    EXPECT_EQ(100, d.GetScrollPos(kParamSlider));
    EXPECT_EQ("25", d.GetItemText(kParamValueEdit));
    EXPECT_EQ(std::vector<int>{1}, w.changed);
    // A formula is a value too; a text that is none changes nothing.
    Enter(d, "2*pi-2*pi+3");
    EXPECT_EQ(3, params.values[1].re);
    // "3+" is not a value: it is reported in a message box, and the value stays 3.
    Enter(d, "3+");
    EXPECT_EQ(3, params.values[1].re);
    EXPECT_FALSE(LastMessage().empty());
}

TEST_F(ParamDialog, BracketsSwitchWholeStepsOnAndOff) {
    TSlideDlg& d = Open("SPARAM", 1);
    Enter(d, "[3]");
    EXPECT_TRUE(d.IntegerMode());
    EXPECT_EQ(3, params.values[1].re);
    // In whole steps the span -10 to 10 gives 20 positions. The value 3 sits at position 3 + 10 =
    // 13.
    EXPECT_EQ(20, d.Units());
    EXPECT_EQ(13, d.GetScrollPos(kParamSlider));
    EXPECT_EQ(2, d.GetScrollPage(kParamSlider));
    EXPECT_EQ("3", d.GetItemText(kParamValueEdit));
    for (int id : {kParamSlidesText, kParamCheck, kParamSecondEdit}) EXPECT_FALSE(d.IsItemVisible(id)) << id;
    // In whole steps a typed value is rounded; the slider moves a whole step per position.
    Enter(d, "4.7");
    EXPECT_EQ(5, params.values[1].re);
    EXPECT_EQ("5", d.GetItemText(kParamValueEdit));
    d.MoveScrollThumb(kParamSlider, 12);
    // Position 12 corresponds to -10 + 12 = 2.
    EXPECT_EQ(2, params.values[1].re);

    // Typing brackets again switches whole steps off and returns to 100 positions.
    Enter(d, "[3]");
    EXPECT_FALSE(d.IntegerMode());
    EXPECT_EQ(100, d.Units());
    // A thumb moved past the end stops at position 100.
    d.MoveScrollThumb(kParamSlider, 1000);
    EXPECT_EQ(100, d.GetScrollPos(kParamSlider));
    EXPECT_EQ(10, d.GetScrollPage(kParamSlider));
    for (int id : {kParamSlidesText, kParamCheck, kParamSecondEdit}) EXPECT_TRUE(d.IsItemVisible(id)) << id;
}

TEST_F(ParamDialog, BracketsAreRefusedOutsideASingleLetterOfAToW) {
    const struct {
        const char* dialog;
        int letter;
        const char* text;
    } cases[] = {{"TPARAM", 0, "[3]"}, {"PARAMS", 24, "[3]"}, {"SPARAM", 2, "[3"}};
    for (const auto& c : cases) {
        TSlideDlg& d = Open(c.dialog, c.letter);
        // The value is looked up through the dialog's own Letter().
        const int letter = d.Letter();
        const Real before = params.values[std::size_t(letter)].re;
        Enter(d, c.text);
        EXPECT_EQ(res::LoadString(401), LastMessage()) << c.dialog;
        EXPECT_FALSE(d.IntegerMode());
        EXPECT_EQ(before, params.values[std::size_t(letter)].re);
    }
}

TEST_F(ParamDialog, DefIAndDefDSetABoundAndTheValue) {
    TSlideDlg& d = Open("SPARAM", 1);
    // The value 15 lies above the upper bound of 10, so "def I" leaves both the lower bound and
    // the value unchanged.
    d.SetItemText(kParamValueEdit, "15");  // above the upper bound: nothing
    d.PressButton(kParamSetLower);
    EXPECT_EQ(-10, params.lower[1].re);
    EXPECT_EQ(0, params.values[1].re);
    d.SetItemText(kParamValueEdit, "-4");
    d.PressButton(kParamSetLower);
    EXPECT_EQ(-4, params.lower[1].re);
    EXPECT_EQ(-4, params.values[1].re);
    EXPECT_EQ(0, d.GetScrollPos(kParamSlider));
    d.SetItemText(kParamValueEdit, "6");
    d.PressButton(kParamSetUpper);
    EXPECT_EQ(6, params.upper[1].re);
    // With bounds -4 and 6, the value 6 is the top of the slider.
    EXPECT_EQ(100, d.GetScrollPos(kParamSlider));
    d.SetItemText(kParamValueEdit, "-5");  // below the lower bound: nothing
    d.PressButton(kParamSetUpper);
    EXPECT_EQ(6, params.upper[1].re);
    // Neither redraws; nor is a text that is no number reported.
    EXPECT_TRUE(w.changed.empty());
    // An unreadable bound changes nothing and shows no message box.
    d.SetItemText(kParamValueEdit, "x+");
    d.PressButton(kParamSetUpper);
    EXPECT_EQ(nullptr, driver.LastShown("OKMBOX"));

    // In whole steps the new span sets the slider's positions.
    Enter(d, "[0]");
    d.SetItemText(kParamValueEdit, "-7.6");
    d.PressButton(kParamSetLower);
    EXPECT_EQ(-8, params.lower[1].re);
    // The value -7.6 is rounded to -8, and whole steps from -8 to 6 give 14 positions.
    EXPECT_EQ(14, d.Units());
    EXPECT_EQ("-8", d.GetItemText(kParamValueEdit));
}

TEST_F(ParamDialog, MovingTheSliderSetsTheValue) {
    TSlideDlg& d = Open("SPARAM", 1);
    // Position 75 of the span -10 to 10 is (75 / 100) · 20 - 10 = 5. The value is shown with five
    // decimals.
    d.MoveScrollThumb(kParamSlider, 75);
    EXPECT_EQ(5, params.values[1].re);
    EXPECT_EQ(std::vector<int>{1}, w.changed);
    EXPECT_EQ("5.00000", d.GetItemText(kParamValueEdit));
    EXPECT_TRUE(w.IsModified());
}

TEST_F(ParamDialog, SlideCountsOutsideThreeTo200AreRefused) {
    TSlideDlg& d = Open("SPARAM", 1);
    d.SetCheck(kParamCheck, 1);
    // Slide counts of 2 and 201 fall outside 3 to 200, so each is refused with message 417. No
    // frame is drawn, and the dialog stays open.
    for (const char* count : {"2", "201"}) {
        d.SetItemText(kParamSecondEdit, count);
        d.PressButton(kParamAutoCyclic);
        EXPECT_EQ(res::LoadString(417), LastMessage()) << count;
        EXPECT_TRUE(w.frames.empty());
        EXPECT_TRUE(d.IsVisible());
    }
    bool hiddenWhileRunning = false;
    // The hook checks, during each drawn scene, that the dialog is hidden while the animation
    // runs.
    w.onScene = [&](int) { hiddenWhileRunning = !d.IsVisible(); };
    w.loop.keys = {'S'};
    d.SetItemText(kParamSecondEdit, "23");
    d.PressButton(kParamAutoReverse);
    // One frame is drawn per slide: 23 in all. Afterwards the value is back at 0.
    EXPECT_EQ(23u, w.frames.size());
    EXPECT_TRUE(hiddenWhileRunning);
    EXPECT_TRUE(d.IsVisible());
    EXPECT_EQ(0, params.values[1].re);
}

TEST_F(ParamDialog, AnimationButtonsRunTheLoopsAndTheSliderFollows) {
    TSlideDlg& d = Open("SPARAM", 1);
    w.loop.keys = {0, 'S'};
    d.PressButton(kParamAutoCyclic);
    EXPECT_EQ(2u, w.frames.size());
    EXPECT_FALSE(w.animation.RealTimeAnimation);
    EXPECT_NEAR(0.4L, params.values[1].re, 1e-12L);
    // The value 0.4 sits at (0.4 + 10) / 20 · 100 = 52.
    EXPECT_EQ(52, d.GetScrollPos(kParamSlider));

    // Whole steps run the integer-step animation over the slider's positions.
    Enter(d, "[3]");
    w.ResetCounts();
    w.animationDelay = 0;
    w.loop.keys = {0, 'S'};
    d.PressButton(kParamAutoReverse);
    ASSERT_EQ(2u, w.frames.size());
    // In whole steps the frames move the value by one each: 4, then 5. That leaves the slider at 5
    // + 10 = 15.
    EXPECT_EQ(4, w.frames[0].values[1]);
    EXPECT_EQ(5, w.frames[1].values[1]);
    EXPECT_EQ(15, d.GetScrollPos(kParamSlider));
}

TEST_F(ParamDialog, AtRunsInRealTimeToItsStopValue) {
    TSlideDlg& d = Open("TPARAM", 0);
    // The clock ticks every 3 units, and each scene advances it by 10.
    for (int t = 3; t < 400; t += 3) w.loop.tickAt.push_back(t);
    w.onScene = [this](int) { w.loop.clock += 10; };
    d.SetCheck(kParamCheck, 1);
    d.SetItemText(kParamSecondEdit, "2");
    d.PressButton(kParamAutoCyclic);
    // The run ends exactly on the stop value 2 that was typed into the second edit.
    EXPECT_EQ(2, params.values[0].re);
    EXPECT_EQ("2.00000", d.GetItemText(kParamValueEdit));
    EXPECT_TRUE(d.IsVisible());

    // A stop value that is no number is reported and the run goes on without one.
    w.ResetCounts();
    d.SetItemText(kParamSecondEdit, "??");
    w.loop.keys = {0, 0, 'S'};
    d.PressButton(kParamAutoCyclic);
    EXPECT_EQ(res::LoadString(401), LastMessage());
    // The unreadable stop value is reported, and the run continues until the scripted keys end it
    // after three frames.
    EXPECT_EQ(3u, w.frames.size());
}

TEST_F(ParamDialog, TheAllLettersDialogFollowsItsLetterList) {
    params.values[3].re = -5;
    TSlideDlg& d = Open("PARAMS", kAllLettersIndex);
    EXPECT_EQ(1, d.Letter());
    // The letter list holds 23 letters, and list row 0 is letter 1.
    EXPECT_EQ(23, d.GetCount(kParamLetterList));
    EXPECT_EQ(0, d.GetSelIndex(kParamLetterList));
    d.SetSelIndex(kParamLetterList, 2);
    d.EvControlNotify(kParamLetterList, TNotify::SelectionChanged);
    // List row 2 selects letter 3, shown as C.
    EXPECT_EQ(3, d.Letter());
    EXPECT_EQ("valor actual de C  [anim]", d.GetCaption());
    // The value -5 sits at (-5 + 10) / 20 · 100 = 25. Moving to position 50 sets letter 3 alone to
    // 0.
    EXPECT_EQ(25, d.GetScrollPos(kParamSlider));
    d.MoveScrollThumb(kParamSlider, 50);
    EXPECT_EQ(0, params.values[3].re);
    EXPECT_EQ(0, params.values[1].re);
}

TEST_F(ParamDialog, CerrarHidesTheDialogKeepsTheValueAndMarksTheDocument) {
    params.values[1].re = 2.5L;
    TSlideDlg& d = Open("SPARAM", 1);
    // Marking is cleared after opening, so the mark checked below comes from the button.
    w.SetModified(false);
    d.PressButton(IDCANCEL);
    EXPECT_FALSE(d.IsVisible());
    EXPECT_TRUE(d.IsCreated());
    EXPECT_TRUE(d.IsClosedFlag());
    EXPECT_EQ(2.5L, params.values[1].re);
    EXPECT_TRUE(w.IsModified());
}

TEST_F(ParamDialog, EnterInTheValueEditEntersTheValue) {
    TSlideDlg& d = Open("SPARAM", 1);
    d.Show();
    QLineEdit* edit = nullptr;
    for (QLineEdit* e : d.Widget()->findChildren<QLineEdit*>())
        if (e->isVisible() && e->geometry().top() < 30) edit = e;
    ASSERT_NE(nullptr, edit);
    edit->setText("7");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // QApplication::sendEvent delivers the Return key synchronously, so the value is already
    // entered when it is checked below.
    QApplication::sendEvent(edit, &press);
    EXPECT_EQ(7, params.values[1].re);
}

}  // namespace
}  // namespace marlith
