// The family and web dialogs: what they show, the order in which they check their fields, the
// item fields they write, and the window's updates after them.

#include <gtest/gtest.h>

#include <string>

#include "document/family_dialogs.h"
#include "platform/dialog_driver.h"
#include "shell/companions.h"
#include "tests/document/dialogs_support.h"

namespace marlith {
namespace {

using test::ShownWindow;
using test::TDialogPlotWin;

// The fixture is a shown dialog-plot window holding one explicit item, a*x^2, whose index n the
// tests pass to the dialog openers. Each driver script is queued before the opener runs the dialog
// it answers.
struct FamilyWindow : ::testing::Test {
    FamilyWindow() { n = w.Add(201, {"", "a*x^2"}); }
    // Queues a script for the next FAM dialog that fills the letter, range, steps and delay (0
    // when omitted); the caller chains the button to press.
    TDialogScript& Family(const char* letter, const char* from, const char* to, const char* steps,
                          const char* delay = "0") {
        return driver.Expect("FAM")
            .SetText(kFamilyLetter, letter)
            .SetText(kFamilyFrom, from)
            .SetText(kFamilyTo, to)
            .SetText(kFamilySteps, steps)
            .SetText(kFamilyDelay, delay);
    }
    // This is the last message shown through driver, which the refusal tests compare with the
    // expected text.
    std::string Message() const { return test::LastMessage(driver); }

    ShownWindow<TDialogPlotWin> shown;
    TDialogPlotWin& w = shown.w;
    // Set in the constructor body, after shown and w exist.
    int n = 0;
    TDialogDriver driver;
};

TEST_F(FamilyWindow, FamilyStoresLetterRangeAndSteps) {
    Family("a", "0", "2", "4", "25").Press(kDefine);
    EXPECT_TRUE(OpenFamilyDialog(w, n));
    const PlotItem& it = w.Item(n);
    EXPECT_EQ(1, it.IsFamily);
    // Letter a is stored as 1, and the next test gets 2 from b, so letters are counted from 1
    // upward.
    EXPECT_EQ(1, it.FamilyLetter);
    EXPECT_EQ(0, it.FamilyFrom);
    EXPECT_EQ(2, it.FamilyTo);
    EXPECT_EQ(4, it.FamilySteps);
    // The delay of 25 is stored in Count28, and the steps also become the default for new
    // families.
    EXPECT_EQ(25, it.Count28);
    EXPECT_EQ(4, w.newItems.NewItemSettings[kNewFamilySteps]);
    EXPECT_TRUE(w.IsModified());
    const TShownDialog* shown = driver.LastShown("FAM");
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ("familia [" + w.DescribeUserEquation(n, 255, false) + "]", shown->caption);
}

TEST_F(FamilyWindow, WatchingStoresNegativeStepsAndShowsThemAgain) {
    Family("b", "-1", "1", "4").SetCheck(kFamilyWatch, 1).Press(kDefine);
    OpenFamilyDialog(w, n);
    // With the watch box checked, the steps are stored negated (4 becomes -4); when the dialog is
    // reopened it shows 4 and the box checked again.
    EXPECT_EQ(-4, w.Item(n).FamilySteps);
    EXPECT_EQ(2, w.Item(n).FamilyLetter);
    // Cancel leaves the item as it was, and the opener returns false.
    driver.Expect("FAM").Press(IDCANCEL);
    EXPECT_FALSE(OpenFamilyDialog(w, n));
    const TShownDialog* again = driver.LastShown("FAM");
    ASSERT_NE(nullptr, again);
    EXPECT_EQ("4", again->texts.at(kFamilySteps));
    EXPECT_EQ(1, again->checks.at(kFamilyWatch));
    EXPECT_EQ("b", again->texts.at(kFamilyLetter));
}

TEST_F(FamilyWindow, RefusalsFollowTheOrderOfTheChecks) {
    const struct {
        const char* letter;
        const char* from;
        const char* to;
        const char* steps;
        const char* message;
    } cases[] = {
        {"R", "0", "2", "4", "fuera de l\xEDmites"},
        {"a", "0+", "2", "4", "no entiendo"},
        {"a", "3", "2", "4", "datos inconsistentes"},
        {"a", "3", "2", "4001", "fuera de l\xEDmites"},   // a later check wins
        {"a", "0", "2", "-1", "fuera de l\xEDmites"},
        {"", "0", "2", "4", "fuera de l\xEDmites"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.letter) + " " + c.from + " " + c.to + " " + c.steps);
        Family(c.letter, c.from, c.to, c.steps).Press(kDefine);
        EXPECT_FALSE(OpenFamilyDialog(w, n));
        EXPECT_EQ(c.message, Message());
        // Each refusal keeps the dialog open and leaves the item without a family, so the cases
        // cannot affect one another.
        EXPECT_TRUE(driver.LastShown("FAM")->stayedOpen);
        EXPECT_EQ(0, w.Item(n).IsFamily);
    }
}

TEST_F(FamilyWindow, UndefiningEndsTheFamilyAndANewImplicitFamilyDropsItsPieces) {
    Family("a", "0", "1", "2").Press(kDefine);
    OpenFamilyDialog(w, n);
    driver.Expect("FAM").Press(kUndefine);
    EXPECT_TRUE(OpenFamilyDialog(w, n));
    EXPECT_EQ(0, w.Item(n).IsFamily);

    const int implicit = w.Add(204, {"", "", "x^2+y^2-a", "", "x^2+y^2=a"});
    PlotItem& it = w.Item(implicit);
    // The implicit item first gets a piece list and Opt57 set, so the test can see that defining a
    // family frees the pieces, sets Opt56 and clears Opt57.
    it.SubCurves.reset(new InitialPoint);
    it.Opt57 = 1;
    Family("a", "1", "4", "3").Press(kDefine);
    EXPECT_TRUE(OpenFamilyDialog(w, implicit));
    EXPECT_EQ(nullptr, it.SubCurves.get());
    EXPECT_EQ(1, it.Opt56);
    EXPECT_EQ(0, it.Opt57);
}

TEST_F(FamilyWindow, WebStartsFromALetterOrAConstantAndKeepsTheListPosition) {
    // Parameter C.
    driver.Expect("WEB").SetCheck(kWebParameter, 1).SetCheck(kWebConstant, 0).Select(kWebLetterList, 2).SetText(
        kWebSteps, "12").Press(kDefine);
    EXPECT_TRUE(OpenWebDialog(w, n));
    // List index 2 is stored as SubKind 3, one above the index; Opt60 marks the web as defined and
    // Count34 holds the 12 steps.
    EXPECT_EQ(3, w.Item(n).SubKind);
    EXPECT_EQ(1, w.Item(n).Opt60);
    EXPECT_EQ(12, w.Item(n).Count34);
    driver.Expect("WEB").Press(IDCANCEL);
    OpenWebDialog(w, n);
    const TShownDialog* shown = driver.LastShown("WEB");
    EXPECT_EQ(2, shown->selections.at(kWebLetterList));
    EXPECT_EQ(1, shown->checks.at(kWebParameter));
    EXPECT_EQ("red [a*x^2]", shown->caption);

    // A constant with the list on C.
    driver.Expect("WEB").SetCheck(kWebConstant, 1).SetCheck(kWebParameter, 0).SetText(kWebStart, "0.25").Press(
        kDefine);
    EXPECT_TRUE(OpenWebDialog(w, n));
    // A constant start stores the letter code negated (-3 for C), so the list position comes back
    // when the dialog is reopened, while the start value goes to WebSeed.
    EXPECT_EQ(-3, w.Item(n).SubKind);
    EXPECT_EQ(0.25L, w.Item(n).WebSeed);
    driver.Expect("WEB").Press(IDCANCEL);
    OpenWebDialog(w, n);
    shown = driver.LastShown("WEB");
    EXPECT_EQ(2, shown->selections.at(kWebLetterList));
    EXPECT_EQ(1, shown->checks.at(kWebConstant));
    // When shown again, the seed has five decimals.
    EXPECT_EQ("0.25000", shown->texts.at(kWebStart));

    driver.Expect("WEB").Press(kUndefine);
    EXPECT_TRUE(OpenWebDialog(w, n));
    EXPECT_EQ(0, w.Item(n).Opt60);
}

TEST_F(FamilyWindow, ANewWebDiagramFromAConstantNeverTakesTheAtParameter) {
    // A new curve's list has no letter selected; its constant start must not read as '@' (0).
    driver.Expect("WEB").SetText(kWebStart, "2").Press(kDefine);
    EXPECT_TRUE(OpenWebDialog(w, n));
    const TShownDialog* shown = driver.LastShown("WEB");
    // Nothing is selected (-1), so the stored SubKind is -1 rather than 0.
    EXPECT_EQ(-1, shown->selections.at(kWebLetterList));
    EXPECT_EQ(1, shown->checks.at(kWebConstant));
    EXPECT_EQ(-1, w.Item(n).SubKind);
    EXPECT_EQ(2, w.Item(n).WebSeed);
}

TEST_F(FamilyWindow, WebArrowsAndStepsAreRangeChecked) {
    const struct {
        const char* steps;
        const char* arrow;
        const char* start;
        const char* message;
    } cases[] = {
        {"10", "0", "1", "fuera de l\xEDmites"},
        {"1001", "10", "1", "fuera de l\xEDmites"},
        {"1001", "10", "1+", "fuera de l\xEDmites"},  // the range comes first
        {"1+", "10", "1", "fuera de l\xEDmites"},      // no number is out of bounds too
        {"10", "(", "1", "fuera de l\xEDmites"},
        {"10", "ln(-1)", "1+", "fuera de l\xEDmites"},
        {"10", "10", "1+", nullptr},  // the compiler's message
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.steps) + " " + c.arrow + " " + c.start);
        driver.Expect("WEB").SetCheck(kWebConstant, 1).SetText(kWebStart, c.start).SetText(kWebSteps, c.steps).SetText(
            kWebArrowSize, c.arrow).Press(kDefine);
        EXPECT_FALSE(OpenWebDialog(w, n));
        if (c.message) {
            EXPECT_EQ(c.message, Message());
        } else {
            EXPECT_NE("fuera de l\xEDmites", Message());
            EXPECT_FALSE(Message().empty());
        }
        // Every refusal leaves Opt60 at 0, so no web gets defined.
        EXPECT_EQ(0, w.Item(n).Opt60);
    }
    driver.Expect("WEB").SetCheck(kWebConstant, 1).SetText(kWebArrowSize, "25").SetCheck(kWebArrows, 1).SetCheck(
        kWebFirstSegment, 1).Press(kDefine);
    EXPECT_TRUE(OpenWebDialog(w, n));
    // An arrow size of 25 is stored as 15, both in the item and in the new-item default; the
    // arrows and first-segment boxes set Opt55 and Opt56.
    EXPECT_EQ(15, w.Item(n).Count30);
    EXPECT_EQ(15, w.newItems.NewItemSettings[kNewExplicitArrow]);
    EXPECT_EQ(1, w.Item(n).Opt55);
    EXPECT_EQ(1, w.Item(n).Opt56);
}

// The window's companions (the colour window among them) are made when it is set up.
struct WithCompanions {
    // Saves the current companion services and installs the real ones, then restores the saved
    // ones on destruction, so later tests keep their own services.
    WithCompanions() : saved(CompanionServices()) { InstallCompanionServices(); }
    ~WithCompanions() { CompanionServices() = saved; }
    TCompanionServices saved;
};

// WithCompanions is listed before FamilyWindow, so the companions are installed before the window
// is built and restored only after the window is destroyed.
struct WebColour : WithCompanions, FamilyWindow {};

TEST_F(WebColour, TheColourButtonHasAnIdOfItsOwn) {
    w.Item(n).Colour2 = 7;
    driver.Expect("WEB")
        .SetText(kWebSteps, "30")
        .Do([&](TDialog& d) {
            // The colour button is pressed while the dialog is open; the steps text surviving the
            // press shows that the button's id does not reach the steps edit.
            d.PressButton(kWebColour);
            EXPECT_TRUE(w.ColourWindowOpen());
            EXPECT_EQ("30", d.GetItemText(kWebSteps));  // the steps edit is another control
        })
        .Press(kDefine);
    EXPECT_TRUE(OpenWebDialog(w, n));
    EXPECT_EQ(30, w.Item(n).Count34);
    // The colour window opened from the dialog closes with it, and the button's own text reads
    // color.
    EXPECT_FALSE(w.ColourWindowOpen());  // opened from the dialog, hidden with it
    const TShownDialog* shown = driver.LastShown("WEB");
    EXPECT_EQ("color", shown->texts.at(kWebColour));
}

}  // namespace
}  // namespace marlith
