// Plot-window layer 111: the slider-settings dialog and the sliders that follow it, the trajectory
// trace command with its enabler, the curve trace dialog opened through the window's slot, and
// the trace dialogs dropped with the window.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/combo_dlg.h"
#include "document/param_dialogs.h"
#include "document/plot111_win.h"
#include "platform/dialog_driver.h"
#include "resources/core/resources.h"
#include "shell/core/protection.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/tool_template.h"

namespace marlith {
namespace {

// A trace dialog that records what the window asked of it.
class TTestTraceDlg : public TComboDlg, public TTraceDialogView {
public:
    // Copies the kinds list up to its first negative entry, so kCurveKinds2D yields the five
    // values before -1. It then counts itself in *alive. The counter must outlive the dialog,
    // since the destructor decrements through the same pointer.
    TTestTraceDlg(TPlotWin* parent, const std::int16_t* kinds, int* alive)
        : TComboDlg(parent, test::ToolTemplate(false), kinds), alive_(alive) {
        for (const std::int16_t* k = kinds; *k >= 0; ++k) this->kinds.push_back(*k);
        ++*alive_;
    }
    ~TTestTraceDlg() override { --*alive_; }
    // Each view call either forwards to the dialog base or only counts. A test can then tell how
    // often the window asked for a slider reset, a trajectory refresh or an entry refresh.
    TDlg& TraceDialog() override { return *this; }
    bool IsClosedFlag() const override { return TDlg::IsClosedFlag(); }
    void ClearClosedFlag() override { TDlg::ClearClosedFlag(); }
    void ResetSliderRange() override { ++sliderResets; }
    void RefreshTrajectories() override { ++trajectoryRefreshes; }
    // Counts the call, then still lets the combo dialog reread its list, so the dialog keeps
    // working while it is observed.
    void RefreshEntries() override {
        ++entryRefreshes;
        TComboDlg::RefreshEntries();
    }

    // Public so tests can read them right after a window command; kinds holds what the window
    // passed to the factory.
    std::vector<int> kinds;
    int sliderResets = 0;
    int trajectoryRefreshes = 0;
    int entryRefreshes = 0;

private:
    int* alive_;
};

// The -1 is the terminator where the constructor's copy loop stops.
const std::int16_t kCurveKinds2D[] = {201, 202, 203, 206, 225, -1};

class TLayer111Win : public TPlot111Win {
public:
    // Switches off loadSettings, saveSettings and auto-deletion. It also fixes the dimension,
    // which the trajectory trace enabler compares against the items.
    explicit TLayer111Win(int dimension = 2) : TPlot111Win(nullptr, "sinnombre1.kx2") {
        viewState.Dimension = dimension;
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
    // Frees every item from 0 through LastIndex, then sets LastIndex to -1, the empty state the
    // enabler cases start from.
    void ClearDocument() override {
        for (int n = 0; n <= LastIndex(); ++n) FreePlotItem(Item(n));
        Items().LastIndex = -1;
    }
    // Both factories build the same recording dialog. Each new one increments whatever alive
    // points to at that moment.
    TTraceDialogView* CreateTrajectoryTraceDialog(const std::int16_t* kinds) override {
        return new TTestTraceDlg(this, kinds, alive);
    }
    TTraceDialogView* CreateCurveTraceDialog(const std::int16_t* kinds) override {
        return new TTestTraceDlg(this, kinds, alive);
    }
    // Sends the 3D trace to the curve trace opening with the 2D kinds and false, so the curve
    // trace dialog is the only kind built through it.
    void OpenTrace3D() override { OpenCurveTrace(kCurveKinds2D, false); }

    // An item of `type`, with one trajectory when asked.
    int Add(int type, bool withTrajectory = false) {
        // Adds an item from -5 to 5 with text "x". With withTrajectory, one InitialPoint is pushed
        // onto its SubCurves; this is the trajectory the enabler looks for.
        EXPECT_TRUE(AddItem(type, -5, 5, "", "x"));
        if (withTrajectory) PushInitialPoint(Item(LastIndex()).SubCurves, std::make_unique<InitialPoint>());
        return LastIndex();
    }
    // dynamic_cast gives null when the slot is empty, which tests check with ASSERT_NE before
    // using the result.
    TTestTraceDlg* Trajectories() { return dynamic_cast<TTestTraceDlg*>(toolWindows.TrajectoryTraceDialog); }
    TTestTraceDlg* Curves() { return dynamic_cast<TTestTraceDlg*>(toolWindows.CurveTraceDialog); }

    // Counts the trace dialogs alive.
    int ownCount = 0;
    // Defaults to ownCount. Reseating it before any dialog is made sends the count to a variable
    // that outlives the window, as the plain test does.
    int* alive = &ownCount;
};

// Builds an enabler for id, lets the window decide, and reads back its verdict.
bool Enabled(TWindow& w, int id) {
    TCommandEnabler ce(id);
    w.EnableCommand(ce);
    return ce.Enabled();
}

class Layer111 : public ::testing::Test {
protected:
    void SetUp() override {
        // Fills every slider entry with defaults and clears the modified mark. A test can then see
        // which entries a command changed and whether it marked the document.
        w.animation.SliderUnits.fill(kDefaultSliderUnits);
        w.animation.PageSteps.fill(kDefaultPageSteps);
        w.SetModified(false);
    }
    // The slider-settings dialog answered with `units` and `pages`: the texts it showed in its
    // two edits and the message shown after it, if any.
    std::vector<std::string> Calibrate(const std::string& units, const std::string& pages, bool accepted = true) {
        // Only dialogs shown from this point on are read, so dialogs from earlier in the same test
        // are not mixed in.
        const std::size_t before = driver.Shown().size();
        // Answers are queued before the command runs: edit 211 takes units, edit 212 takes pages,
        // then OK. A refused value also queues an OK for the message box that follows.
        driver.Expect("CALIB").SetText(211, units).SetText(212, pages).Press(IDOK);
        if (!accepted) driver.Expect("OKMBOX").Press(IDOK);
        w.ProcessCommand(kCmBarUnits);
        EXPECT_TRUE(driver.AllUsed());
        std::vector<std::string> seen;
        // Collects, in order, the texts the dialog showed in 211 and 212 (what it opened with, not
        // what was typed) and the message box text 231.
        for (std::size_t k = before; k < driver.Shown().size(); ++k) {
            const TShownDialog& d = driver.Shown()[k];
            if (d.name == "CALIB") seen.insert(seen.end(), {d.texts.at(211), d.texts.at(212)});
            if (d.name == "OKMBOX") seen.push_back(d.texts.at(231));
        }
        return seen;
    }

    TDialogDriver driver;
    test::ShownWindow<TLayer111Win> shown;
    TLayer111Win& w = shown.w;
};

// ---- the slider settings ----

TEST_F(Layer111, TheSliderSettingsDialogTakesUnitsAndPagesWithinTheirBounds) {
    struct Case {
        const char* units;
        const char* pages;
        bool accepted;
        std::int32_t unitsAfter;
        std::int32_t pageAfter;
    } cases[] = {
        {"100", "10", true, 100, 10},
        {"101", "2", true, 101, 50},
        {"2", "1", true, 2, 2},
        {"1000.4", "3", true, 1000, 333},
        {"2147483647", "1", true, 2147483647, 2147483647},
        {"100", "60", false, 0, 0},          // fewer than two pages
        {"1", "1", false, 0, 0},             // fewer than two units
        {"100", "0.5", false, 0, 0},         // less than one page
        {"2147483648", "1", false, 0, 0},    // beyond the slider's range
        {"abc", "1", false, 0, 0},           // no number: 0 units
        {"-100", "-10", false, 0, 0},
    };
    // Each case resets entry 0 to 40 units and 4 pages and clears the mark, so the dialog always
    // opens with "40" and "4". An accepted page step is units divided by pages, truncated: 101/2
    // gives 50 and 1000/3 gives 333. The input 1000.4 is read as 1000 units.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.units) + " / " + c.pages);
        w.animation.SliderUnits[0] = 40;
        w.animation.PageSteps[0] = 4;
        w.SetModified(false);
        const std::vector<std::string> seen = Calibrate(c.units, c.pages, c.accepted);
        ASSERT_LE(2u, seen.size());
        EXPECT_EQ("40", seen[0]) << "the dialog shows entry 0";
        EXPECT_EQ("4", seen[1]);
        if (c.accepted) {
            EXPECT_EQ(2u, seen.size()) << "no message";
            EXPECT_EQ(c.unitsAfter, w.animation.SliderUnits[0]);
            EXPECT_EQ(c.pageAfter, w.animation.PageSteps[0]);
            EXPECT_TRUE(w.IsModified());
        } else {
            ASSERT_EQ(3u, seen.size());
            EXPECT_EQ(res::LoadString(417), seen[2]);
            EXPECT_EQ(40, w.animation.SliderUnits[0]);
            EXPECT_EQ(4, w.animation.PageSteps[0]);
            EXPECT_FALSE(w.IsModified());
        }
    }
}

TEST_F(Layer111, CancelAndARefusedPasswordLeaveTheSlidersAlone) {
    driver.Expect("CALIB").SetText(211, "500").SetText(212, "5").Press(IDCANCEL);
    w.ProcessCommand(kCmBarUnits);
    EXPECT_EQ(kDefaultSliderUnits, w.animation.SliderUnits[0]);

    // With bar units protected by a password, a password prompt comes before the dialog.
    // Cancelling the prompt ends the command before the dialog appears.
    w.protection.SetPassword("clave");
    w.protection.ApplyLoadedFlags(kProtectBarUnits);
    driver.Expect("ASKPW").Press(IDCANCEL);
    w.ProcessCommand(kCmBarUnits);
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_EQ("ASKPW", driver.Shown().back().name) << "the dialog is not shown after the refusal";
    EXPECT_EQ(kDefaultSliderUnits, w.animation.SliderUnits[0]);
    EXPECT_FALSE(w.IsModified());
}

TEST_F(Layer111, OnlyShownSlidersOutsideIntegerModeTakeTheNewUnits) {
    // Indices 1 to 3 name both the parameter dialogs and their slider entries, as the checks below
    // read SliderUnits[1], [2] and [3].
    w.OpenParamDialog(1);  // A: shown
    w.OpenParamDialog(2);  // B: shown, then hidden
    w.OpenParamDialog(3);  // C: shown, in integer mode
    w.ParamDialog(2)->HideAsClosed();
    TSlideDlg* c = w.ParamDialog(3);
    // Entering "[3]" and pressing OK puts C into integer mode. Its units are saved to check that
    // they survive the calibration.
    c->SetItemText(kParamValueEdit, "[3]");
    c->PressButton(IDOK);
    ASSERT_TRUE(c->IntegerMode());
    const int integerRange = c->Units();
    // Opens both trace dialogs so their entries take part. The trajectory one is then hidden, to
    // show that a hidden dialog keeps its entry.
    w.ProcessCommand(kCmCurveTrace);
    w.ProcessCommand(kCmTrajectoryTrace);  // greyed, but reachable: the dialog opens
    ASSERT_NE(nullptr, w.Trajectories());
    w.Trajectories()->HideAsClosed();

    // 400 units over 8 pages gives a page step of 400/8 = 50. This shows up both in entry 1 and in
    // dialog A's slider.
    Calibrate("400", "8");
    EXPECT_EQ(400, w.animation.SliderUnits[1]);
    EXPECT_EQ(50, w.animation.PageSteps[1]);
    EXPECT_EQ(400, w.ParamDialog(1)->Units());
    EXPECT_EQ(50, w.ParamDialog(1)->GetScrollPage(kParamSlider));
    EXPECT_EQ(kDefaultSliderUnits, w.animation.SliderUnits[2]) << "a hidden dialog takes its entry when shown again";
    EXPECT_EQ(kDefaultSliderUnits, w.animation.SliderUnits[3]) << "integer mode keeps its whole steps";
    EXPECT_EQ(integerRange, c->Units());
    EXPECT_EQ(400, w.animation.SliderUnits[kSliderEntryCurveTrace]);
    EXPECT_EQ(50, w.animation.PageSteps[kSliderEntryCurveTrace]);
    // Only the shown curve trace dialog is asked, once, to reset its slider range.
    EXPECT_EQ(1, w.Curves()->sliderResets);
    EXPECT_EQ(kDefaultSliderUnits, w.animation.SliderUnits[kSliderEntryTrajectoryTrace]);
    EXPECT_EQ(0, w.Trajectories()->sliderResets);
    // Entries from 4 upward, other than the curve trace's, keep their defaults.
    for (int k = 4; k < kSliderCount; ++k)
        if (k != kSliderEntryCurveTrace) {
            EXPECT_EQ(kDefaultSliderUnits, w.animation.SliderUnits[std::size_t(k)]) << k;
        }
}

// ---- the trace dialogs ----

TEST_F(Layer111, TheTrajectoryTraceIsEnabledByATrajectoryOfTheWindowsDimension) {
    struct Case {
        int dimension;
        std::vector<std::pair<int, bool>> items;  // type, with a trajectory
        bool enabled;
    } cases[] = {
        {2, {}, false},
        {2, {{210, false}}, false},
        {2, {{201, false}, {210, true}}, true},
        {2, {{310, true}}, false},
        {3, {{310, true}}, true},
        {3, {{210, true}, {310, false}}, false},
    };
    // Each case starts empty with its own dimension. Bar units and curve trace stay enabled
    // throughout. The trajectory trace needs a trajectory on an item of the window's dimension:
    // 310 with a trajectory enables it only in dimension 3.
    for (const Case& c : cases) {
        w.ClearDocument();
        w.viewState.Dimension = c.dimension;
        for (const auto& [type, trajectory] : c.items) w.Add(type, trajectory);
        EXPECT_EQ(c.enabled, Enabled(w, kCmTrajectoryTrace))
            << "dimension " << c.dimension << " with " << c.items.size() << " items";
        EXPECT_TRUE(Enabled(w, kCmBarUnits));
        EXPECT_TRUE(Enabled(w, kCmCurveTrace));
    }
}

TEST_F(Layer111, TheTrajectoryTraceIsMadeOnceShownAgainAndFollowsTheTrajectories) {
    struct Case {
        int dimension;
        std::vector<int> kinds;
    } cases[] = {{2, {210}}, {3, {310}}};
    // A fresh driver and window per case, built with the case's dimension, shadow the fixture's.
    for (const Case& c : cases) {
        TDialogDriver driver;
        test::ShownWindow<TLayer111Win> shown(c.dimension);
        TLayer111Win& w = shown.w;
        // dimension*100+10 gives 210 or 310, the single kind the dialog is expected to receive.
        w.Add(c.dimension * 100 + 10, true);
        // Called before any dialog exists; it must do nothing rather than fail.
        w.TrajectoriesChanged();  // nothing to refresh yet
        w.ProcessCommand(kCmTrajectoryTrace);
        TTestTraceDlg* d = w.Trajectories();
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(c.kinds, d->kinds);
        EXPECT_TRUE(d->IsVisible());
        w.TrajectoriesChanged();
        EXPECT_EQ(1, d->trajectoryRefreshes);
        // A dialog hidden as closed is skipped by TrajectoriesChanged, so the count stays 1.
        // Reopening reuses the same object and clears its closed flag, and no second dialog is
        // counted.
        d->HideAsClosed();
        w.TrajectoriesChanged();
        EXPECT_EQ(1, d->trajectoryRefreshes) << "a closed dialog is left alone";
        w.ProcessCommand(kCmTrajectoryTrace);
        EXPECT_EQ(d, w.Trajectories());
        EXPECT_TRUE(d->IsVisible());
        EXPECT_FALSE(d->IsClosedFlag());
        EXPECT_EQ(1, *w.alive);
    }
}

TEST_F(Layer111, TheCurveTraceRereadsItsListFromTheSecondOpening) {
    w.Add(201);
    w.ProcessCommand(kCmCurveTrace);
    TTestTraceDlg* d = w.Curves();
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(std::vector<int>({201, 202, 203, 206, 225}), d->kinds);
    // The first opening may refresh any number of times; only the one extra refresh from the
    // second opening is checked.
    const int first = d->entryRefreshes;
    d->HideAsClosed();
    w.ProcessCommand(kCmCurveTrace);
    EXPECT_EQ(d, w.Curves());
    EXPECT_EQ(first + 1, d->entryRefreshes);
    EXPECT_TRUE(d->IsVisible());
    EXPECT_FALSE(d->IsClosedFlag());
}

TEST(Layer111Plain, WithoutFactoriesTheCommandsDoNothingAndDestroyDropsTheDialogs) {
    // A window with no trace factories, so both trace commands leave their dialog slots null.
    struct TPlainWin : TPlot111Win {
        TPlainWin() : TPlot111Win(nullptr, "sinnombre1.kx2") {
            viewState.Dimension = 2;
            loadSettings = saveSettings = false;
            SetAutoDelete(false);
        }
        void ClearDocument() override {}
    };
    TDialogDriver driver;
    {
        test::ShownWindow<TPlainWin> shown;
        shown.w.ProcessCommand(kCmTrajectoryTrace);
        shown.w.ProcessCommand(kCmCurveTrace);
        EXPECT_EQ(nullptr, shown.w.toolWindows.TrajectoryTraceDialog);
        EXPECT_EQ(nullptr, shown.w.toolWindows.CurveTraceDialog);
    }
    // alive is declared before the window so it outlives it. The window's destruction at the
    // block's end must bring the count back to 0.
    int alive = 0;
    {
        test::ShownWindow<TLayer111Win> shown;
        shown.w.alive = &alive;
        shown.w.ProcessCommand(kCmCurveTrace);
        shown.w.ProcessCommand(kCmTrajectoryTrace);
        EXPECT_EQ(2, alive);
    }
    EXPECT_EQ(0, alive) << "the window's end deletes both trace dialogs";
}

}  // namespace
}  // namespace marlith
