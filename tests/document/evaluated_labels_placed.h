#pragma once
// Evaluated labels placed in a graph window as the user places them, whether each shows over the
// scene on the window's display copy, and the keys their drawings take.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/text_dialog.h"
#include "document/plot0_win.h"
#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/key_poll.h"
#include "resources/core/command_ids.h"
#include "tests/document/animation_support.h"

namespace marlith::test {

// Labels showing the value of `formula`, placed at each point with the right button in the
// evaluated-text mouse mode through the label dialog.
inline void PlaceEvaluatedLabels(TPlot0Win& w, const std::vector<TPoint>& at, const std::string& formula) {
    ASSERT_TRUE(w.ProcessCommand(kModeLast));
    TDialogDriver driver;
    for (TPoint p : at) {
        driver.Expect("NEWTEXT1").SetText(kIdLabelText, formula).Press(IDOK);
        w.EvRButtonDown(0, p);
    }
    ASSERT_TRUE(driver.AllUsed());
    ASSERT_EQ(at.size(), w.evaluatedLabels.size());
}

// Whether the label placed at p shows over the scene: the display copy (layer 0) differs from the
// scene (layer 1) in the label's first 40 x 14 pixels.
inline bool LabelShows(TPlot0Win& w, TPoint p) {
    const TMemoryBitmap* display = w.Layer(0);
    const TMemoryBitmap* scene = w.Layer(1);
    if (!display || !scene) return false;
    for (int y = p.y; y < p.y + 14; ++y)
        for (int x = p.x; x < p.x + 40; ++x)
            if (display->Pixel(x, y) != scene->Pixel(x, y)) return true;
    return false;
}

// Whether each of the labels placed at `at` shows.
inline std::vector<bool> LabelsShown(TPlot0Win& w, const std::vector<TPoint>& at) {
    std::vector<bool> shown;
    for (TPoint p : at) shown.push_back(LabelShows(w, p));
    return shown;
}

// The keys that a drawing of the overlays alone, from the main loop, takes from `loop`.
template <class Loop>
int OverlayKeys(TPlot0Win& w, Loop& loop) {
    loop.polls = 0;
    w.RefreshOverlays();
    ProcessPendingEvents();
    return loop.polls;
}

// S typed into `w` at the `at`-th key `loop` takes from now.
inline void TypeSAt(TActingLoop& loop, TWindow& w, int at) {
    loop.polls = 0;
    loop.act = [&w, at](int poll) {
        if (poll == at) ScriptKeyChar(w, 'S');
    };
}

// After a drawing that S ended: none of the labels placed at `at` shows, and the next drawing of
// the overlays, keys from `loop` and no S among them, takes a key after each label and draws them
// all.
template <class Loop>
void ExpectNoLabelThenAll(TPlot0Win& w, Loop& loop, const std::vector<TPoint>& at) {
    EXPECT_EQ(std::vector<bool>(at.size(), false), LabelsShown(w, at));
    EXPECT_EQ(int(at.size()), OverlayKeys(w, loop));
    EXPECT_EQ(std::vector<bool>(at.size(), true), LabelsShown(w, at));
}

// Three labels placed at `at`: a drawing of the overlays with S at its second key draws the first
// two and takes no key after S; the next, without S, draws all three, a key after each.
inline void ExpectLabelsStopAtTheSecondKey(TPlot0Win& w, const std::vector<TPoint>& at) {
    ASSERT_EQ(3u, at.size());
    TScriptedLoop keys;
    w.SetLoopEnvironment(&keys);
    keys.StopAt(2, 0);
    EXPECT_EQ(2, OverlayKeys(w, keys));
    EXPECT_EQ((std::vector<bool>{true, true, false}), LabelsShown(w, at));
    keys.StopAt(0, 0);
    EXPECT_EQ(3, OverlayKeys(w, keys));
    EXPECT_EQ(std::vector<bool>(3, true), LabelsShown(w, at));
    w.SetLoopEnvironment(nullptr);
}

}  // namespace marlith::test
