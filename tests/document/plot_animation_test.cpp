// The parameter animations of a plot window, run with a scripted key queue, a clock that moves
// only when told and a bitmap factory with a cap: the frames each loop draws and shows, its keys,
// its pauses, the real-time run of '@', the slide show's slides and what the window is left with.

#include <gtest/gtest.h>

#include <QWidget>
#include <string>

#include "document/loop_environment.h"
#include "platform/application.h"
#include "platform/key_poll.h"
#include "resources/core/resources.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/animation_support.h"

namespace marlith {
namespace {

using test::ShownWindow;
using test::TAnimPlotWin;

constexpr Real kEps = 1e-12L;

class Animation : public ::testing::Test {
protected:
    void SetUp() override {
        ClearPolledInput();
        shown.w.ResetCounts();
    }
    void TearDown() override { ClearPolledInput(); }
    ShownWindow<TAnimPlotWin> shown;
    TAnimPlotWin& w = shown.w;
    test::TScriptedLoop& loop = shown.w.loop;
    ParamTable& params = shown.w.engine.Params;
};

void ExpectValues(const std::vector<Real>& expected, const std::vector<Real>& seen) {
    ASSERT_EQ(expected.size(), seen.size());
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(expected[i], seen[i], kEps) << "frame " << i;
}

TEST_F(Animation, EachFrameIsDrawnInOrderShownAndTheWindowRepaintedAfterwards) {
    loop.keys = {0, 0, 0, 'S'};
    w.SetTitle(false);
    const std::string title = w.GetCaption();
    w.AnimateParameters(1, false);
    ExpectValues({0.2L, 0.4L, 0.6L, 0.8L}, w.Values(1));
    EXPECT_EQ(4, w.reevaluations);
    EXPECT_EQ(4, w.dependents);
    for (const auto& f : w.frames) EXPECT_EQ(res::LoadString(605), f.title);
    // Every frame was shown, the last with S.
    ExpectValues({0.2L, 0.4L, 0.6L, 0.8L}, w.shownValues);
    // Afterwards: a fresh scene at once (one more scene drawing), the title and the menu checks.
    EXPECT_FALSE(w.RunningLoop());
    EXPECT_FALSE(w.animation.Animating);
    EXPECT_EQ(5, w.scenes);
    EXPECT_EQ(title, w.GetCaption());
    EXPECT_EQ(1, w.menuChecks);
    EXPECT_EQ(1, loop.bitmapsMade);
}

TEST_F(Animation, AtTheBoundsACyclicRunWrapsAReverseRunTurnsAndEqualBoundsHold) {
    const struct {
        const char* name;
        Real lower, upper, start;
        bool reverse;
        std::vector<Real> values;
    } cases[] = {
        {"wrap at 9.9", -10, 10, 9.9L, false, {-10, -9.8L, -9.6L}},
        {"reverse at 9.9", -10, 10, 9.9L, true, {9.9L, 9.7L, 9.5L}},
        {"reverse at the lower bound", -10, 10, -9.9L, true, {-9.7L, -9.5L, -9.3L}},
        {"equal bounds, cyclic", 3, 3, 3, false, {3, 3, 3}},
        {"equal bounds, reverse", 3, 3, 3, true, {3, 3, 3}},
    };
    for (const auto& c : cases) {
        w.frames.clear();
        params.lower[2].re = c.lower;
        params.upper[2].re = c.upper;
        params.values[2].re = c.start;
        loop.keys = {0, 0, 'S'};
        w.AnimateParameters(2, c.reverse);
        ExpectValues(c.values, w.Values(2));
        (void)c.name;
    }
}

TEST_F(Animation, SpaceReversesAndRAndLChangeTheSpeedForGood) {
    loop.keys = {' ', 'R', 'L', 'R', 'S'};
    w.AnimateParameters(1, false);
    // 0.2, then back by 0.2, by 0.25 (faster), by 0.2 (slower again), by 0.25.
    ExpectValues({0.2L, 0, -0.25L, -0.45L, -0.7L}, w.Values(1));
    EXPECT_NEAR(1.25L, w.animation.AnimationSpeed, kEps);
    // The next run starts at the speed the keys left.
    w.frames.clear();
    params.values[1].re = 0;
    loop.keys = {'S'};
    w.AnimateParameters(1, false);
    ExpectValues({0.25L}, w.Values(1));
}

TEST_F(Animation, LettersFlaggedTogetherMoveWithTheAnimatedOne) {
    w.animation.SimultaneousLetters[1] = w.animation.SimultaneousLetters[3] = 1;  // A and C, not B
    params.lower[3].re = 0;
    params.upper[3].re = 1;
    w.animation.SliderUnits[1] = 50;  // the units of A step every letter of the group
    loop.keys = {0, 'S'};
    w.AnimateParameters(1, false);
    ExpectValues({0.4L, 0.8L}, w.Values(1));
    ExpectValues({0, 0}, w.Values(2));
    ExpectValues({0.02L, 0.04L}, w.Values(3));
}

TEST_F(Animation, PStopsTheRunUntilPAgainAndSEndsTheRunEvenWhilePaused) {
    loop.keys = {'P', 0, 0, 'P', 'S'};
    w.AnimateParameters(1, false);
    ExpectValues({0.2L, 0.4L}, w.Values(1));
    // The overlays are drawn again on the held frame; the pause waits in slices.
    EXPECT_EQ(3, w.overlays - 1);  // two frames, one hold, one repaint afterwards
    EXPECT_EQ(2u, loop.sleeps.size());

    w.frames.clear();
    loop.keys = {'P', 0, 'S'};
    w.AnimateParameters(1, false);
    EXPECT_EQ(1u, w.frames.size());
}

TEST_F(Animation, ARightClickOrAnExhaustedBudgetStopsTheRun) {
    w.onScene = [this](int frame) {
        if (frame == 3) ScriptRightClick(w);
    };
    w.AnimateParameters(1, false);
    EXPECT_EQ(3u, w.frames.size());

    w.onScene = nullptr;
    w.frames.clear();
    loop.budget = 25;  // no key ever comes
    w.AnimateParameters(1, false);
    EXPECT_EQ(25u, w.frames.size());
}

TEST_F(Animation, RealTimeRunOfAtEndsExactlyAtTheStopValueAndADoneRunDoesNothing) {
    // 10 hundredths per frame, a timer tick every third frame.
    for (int t = 3; t < 400; t += 3) loop.tickAt.push_back(t);
    w.onScene = [this](int) { loop.clock += 10; };
    loop.keys = {'R', 'L', ' ', 'P'};  // no key but S has an effect in a real-time run
    w.watched = 0;
    w.animation.RealTimeAnimation = true;
    w.AnimateParameters(0, false, true, 5);
    const std::vector<Real> at = w.Values(0);
    ASSERT_GE(at.size(), 40u);
    EXPECT_EQ(5, params.values[0].re);
    EXPECT_EQ(5, at.back());
    EXPECT_LT(at[at.size() - 2], 5 + kEps);
    EXPECT_TRUE(w.animation.ClockCalibrated);
    EXPECT_FALSE(w.animation.RealTimeAnimation);
    EXPECT_FALSE(loop.timerRunning);
    EXPECT_EQ(1, w.animation.AnimationSpeed);
    // The measured seconds per frame are kept in the imaginary part of '@'.
    EXPECT_NEAR(0.1L, params.values[0].im, 0.02L);
    // The two frames before the first tick were drawn but not shown.
    EXPECT_EQ(at.size() - 2, w.shownValues.size());
    for (const auto& f : w.frames) EXPECT_EQ(res::LoadString(601), f.title);

    w.frames.clear();
    w.animation.RealTimeAnimation = true;
    w.AnimateParameters(0, false, true, 5);
    EXPECT_TRUE(w.frames.empty());
    EXPECT_FALSE(w.animation.RealTimeAnimation);
}

TEST_F(Animation, WithoutATimerAtRunsFramePacedAndTakesItsKeys) {
    loop.timerWorks = false;
    loop.keys = {0, 'R', 'S'};
    w.animation.RealTimeAnimation = true;
    w.AnimateParameters(0, false, true, 100);
    ExpectValues({0.1L, 0.2L, 0.325L}, w.Values(0));
    EXPECT_EQ(res::LoadString(605), w.frames[0].title);
    EXPECT_FALSE(w.animation.ClockCalibrated);
}

TEST_F(Animation, IntegerStepsRunCyclicallyOrBackAndForth) {
    const struct {
        bool reverse;
        std::vector<Real> values;
    } cases[] = {
        {false, {3, 4, 5, 6, 7, 2, 3}},
        {true, {3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 3}},
    };
    w.animationDelay = 0;
    for (const auto& c : cases) {
        w.frames.clear();
        params.lower[4].re = 2;
        params.values[4].re = 2;
        loop.keys.assign(c.values.size() - 1, 0);
        loop.keys.push_back('S');
        w.AnimateIntegerParameter(4, c.reverse, 5);
        ExpectValues(c.values, w.Values(4));
    }
    EXPECT_TRUE(loop.sleeps.empty());
}

TEST_F(Animation, IntegerStepPausesLastAsLongAsTheBusyLoopAndTakeKeys) {
    params.values[1].re = -10;
    w.animationDelay = 200;  // 20 ms: two slices
    // Frame 1: no key, a full pause. Frame 2: R (150: 15 ms). Frame 3: S in the pause's first
    // slice ends the pause and the run.
    loop.keys = {0, 0, 0, 'R', 0, 0, 0, 'S'};
    w.AnimateIntegerParameter(1, false, 20);
    ExpectValues({-9, -8, -7}, w.Values(1));
    EXPECT_EQ(150, w.animationDelay);
    ASSERT_EQ(5u, loop.sleeps.size());
    EXPECT_EQ(std::chrono::microseconds(20000 + 15000 + 10000), loop.slept());
    EXPECT_EQ(3u, w.shownValues.size());  // the last frame too
    // L lengthens the pause; a negative delay counts as none.
    w.frames.clear();
    w.animationDelay = 20;
    loop.keys = {'R', 'S'};
    loop.sleeps.clear();
    w.AnimateIntegerParameter(1, false, 20);
    EXPECT_EQ(0, w.animationDelay);
    EXPECT_TRUE(loop.sleeps.empty());
}

TEST_F(Animation, ACloseRequestStopsTheRunAndTheWindowClosesAfterIt) {
    TAnimPlotWin* own = new TAnimPlotWin("close.kx2");
    own->Create();
    own->Show();
    ProcessPendingEvents();
    own->SetModified(false);
    bool closedDuringLoop = false;
    own->onScene = [&](int frame) {
        if (frame == 2) own->Widget()->close();
        closedDuringLoop = closedDuringLoop || !own->IsCreated();
    };
    own->AnimateParameters(1, false);
    EXPECT_EQ(2u, own->frames.size());
    EXPECT_FALSE(closedDuringLoop);
    EXPECT_TRUE(own->IsCreated());
    RunDeferredWork();  // the main loop's turn
    EXPECT_FALSE(own->IsCreated());
    delete own;
}

TEST_F(Animation, TheProgramsKeyPollingReachesTheLoop) {
    w.SetLoopEnvironment(nullptr);
    ScriptKeyChar(w, ' ');
    ScriptKeyChar(w, 's');
    w.AnimateParameters(1, false);
    ExpectValues({0.2L, 0}, w.Values(1));
    w.SetLoopEnvironment(&loop);
}

TEST_F(Animation, SlideShowDrawsEverySlideFirstShowsThemAndRestoresTheValues) {
    params.values[1].re = 1.5L;
    params.values[2].re = 7;
    w.animation.PauseLength = 0;
    loop.keys = {0, 0, 0, 'S'};
    w.RunSlideShow(1, false, 22);
    ASSERT_EQ(23u, w.frames.size());
    for (int j = 0; j < 23; ++j) {
        EXPECT_NEAR(-10 + j * Real(20) / 22, w.frames[std::size_t(j)].values[1], kEps) << j;
        EXPECT_EQ(7, w.frames[std::size_t(j)].values[2]);
    }
    EXPECT_EQ(res::LoadString(607) + "3/23", w.frames[2].title);
    EXPECT_EQ(0, w.dependents);
    // Shown: slides 1, 2, 3 and 4, each once.
    w.watched = 1;
    EXPECT_EQ(4u, w.shownValues.size());
    EXPECT_EQ(1.5L, params.values[1].re);
    EXPECT_EQ(7, params.values[2].re);
    EXPECT_EQ(0u, params.SavedDepth());
    EXPECT_EQ(23, loop.bitmapsMade);
}

TEST_F(Animation, SlideShowKeysTurnItAndChangeItsPause) {
    w.animation.PauseLength = 10;  // 1 ms: one slice per slide
    // Each slide: a poll in the pause, then one more unless the pause took a key.
    loop.keys = {0, 0, ' ', 0, 0, 'L', 0, 'R', 0, 'R', 0, 'R', 0, 'S'};
    w.RunSlideShow(1, false, 2);
    ASSERT_EQ(3u, w.frames.size());
    // Slides 1, 2 and 3, then turned back by the space bar: 2, 1, and round to 3, 2, 1.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 2, 1, 3, 2, 1}), w.shownFrames);
    // L: 15; R: 10, 5; R again: not below 5.
    EXPECT_EQ(5, w.animation.PauseLength);
}

TEST_F(Animation, SlideShowWithFewerBitmapsShowsWhatItHas) {
    const struct {
        int bitmaps;
        std::int64_t budgetSlides;
        std::size_t slides;
    } cases[] = {
        {5, 1000, 5},  // the factory gives five
        {100, 3, 3},   // the memory budget holds three
        {1, 1000, 1},  // a single slide at the lower bound, never a division by zero
        {0, 1000, 0},  // nothing at all
    };
    w.animation.PauseLength = 0;
    for (const auto& c : cases) {
        w.frames.clear();
        loop.bitmapsLeft = c.bitmaps;
        loop.bitmapBudget = c.budgetSlides * std::int64_t(w.areaWidth) * w.areaHeight * 4;
        loop.keys = {0, 0, 'S'};
        params.values[1].re = 0.5L;
        w.RunSlideShow(1, true, 22);
        ASSERT_EQ(c.slides, w.frames.size()) << c.bitmaps;
        if (c.slides > 1) {
            EXPECT_EQ(10, w.frames.back().values[1]);
            EXPECT_EQ(res::LoadString(607) + "1/" + std::to_string(c.slides), w.frames[0].title);
        }
        if (c.slides == 1) {
            EXPECT_EQ(-10, w.frames[0].values[1]);
        }
        EXPECT_EQ(0.5L, params.values[1].re);
    }
}

TEST_F(Animation, SInTheSceneDrawingSkipsTheSlideShow) {
    w.sceneKeys = {0, 0, 'S'};
    params.values[1].re = 4;
    w.RunSlideShow(1, false, 22);
    EXPECT_EQ(3u, w.frames.size());
    EXPECT_EQ(2, w.overlays - 1);  // the third slide gets none; one repaint afterwards
    EXPECT_TRUE(w.shownValues.empty());
    EXPECT_EQ(4, params.values[1].re);
}

}  // namespace
}  // namespace marlith
