#pragma once
// A plot window whose scene is the axes and its solution items (trajectories, sequences and
// n-th order solutions through their family loops, implicit curves traced), with a scripted loop
// environment whose polls can also raise a right click or a close request, for the tests of the
// solution curves drawn on a window.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "analysis/solution_window.h"
#include "document/plot0_win.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "tests/document/animation_support.h"

namespace marlith::test {

// The key script of TScriptedLoop; `onPoll` runs after each poll with the poll's number (1 is
// the first).
class TSolutionLoop : public TScriptedLoop {
public:
    TSolutionLoop() { budget = kSolutionStepBudget; }
    std::function<void(int)> onPoll;
    int PollKey(TPlotWin& w) override {
        const int key = TScriptedLoop::PollKey(w);
        if (onPoll) onPoll(polls);
        return key;
    }
};

// Appends an item of the type to the window's inventory with texts 0.. (empty ones skipped),
// compiled: step divisor 1, no edge stop, time stepping. Its index.
inline int AppendSolutionItem(TPlotWin& w, int type, std::initializer_list<std::string> texts) {
    if (!w.HasInventoryRoom(false)) w.ResizeInventory(w.MaxIndex() + 10, true);
    const int n = ++w.Items().LastIndex;
    PlotItem& item = w.Item(n);
    InitPlotItem(item, type, 4, 50);
    int k = 0;
    for (const std::string& t : texts) item.Texts[std::size_t(k++)] = t;
    item.HasCondition = !item.Texts[3].empty();
    item.StepDivisor = 1;
    item.Flag52 = item.Flag53 = 0;
    item.Shown = 1;
    w.CompileItem(n);
    return n;
}

// The window's trajectories, sequences and n-th order solutions through their family loops, and
// its implicit curves traced; the key that stopped them.
inline int DrawSolutionItems(TPlotWin& w, TDC& dc) {
    for (int n = 0; n <= w.LastIndex(); ++n) {
        int key = 0;
        TOsbWing::TSurfacePass pass(w, dc);
        switch (w.Item(n).Type) {
            case kItemOdeDxDt:
            case kItemOdeSystem3D: key = PlotTrajectoryFamily(w, pass, n); break;
            case kItemRecursion:
            case kItemRecursion3D: key = PlotSequenceFamily(w, pass, n); break;
            case kItemOdeOrderN: key = PlotXdotFamily(w, pass, n); break;
            case kItemImplicit: key = DrawLevelCurves(w, pass, n); break;
            default: break;
        }
        if (key) return key;
    }
    return 0;
}

class TSolutionPlotWin : public TPlot0Win {
public:
    // Palette index of the trajectory colour (display element 8).
    static constexpr std::int16_t kTrajectoryColour = 12;

    explicit TSolutionPlotWin(const std::string& title = "sinnombre1.kx2") : TPlot0Win(nullptr, title) {
        elementColours.index.fill(23);
        elementColours.index[0] = 1;
        elementColours.index[8] = kTrajectoryColour;
        SetDocumentName(title);
        SetAutoDelete(false);
        SetLoopEnvironment(&loop);
    }

    int AddSolutionItem(int type, std::initializer_list<std::string> texts) {
        return AppendSolutionItem(*this, type, texts);
    }

    int DrawScene(TDC& dc) override {
        ++scenes;
        {
            TSurfacePass pass(*this, dc);
            DrawAxesAndGrid(pass);
        }
        return DrawSolutionItems(*this, dc);
    }
    int DrawOverlays(TDC& dc) override {
        ++overlays;
        {
            TSurfacePass pass(*this, dc);
            DrawTickLabels(pass);
        }
        return 0;
    }
    int DrawDirectionField(TSurfacePass&, int) override {
        ++fields;
        return 0;
    }
    // Each new trajectory record also goes to the follower, as a time window gets its parent's.
    void StartTrajectory(int n, InitialPoint& record) override {
        ++starts;
        if (follower) followerKeys.push_back(DrawTrajectoryRecord(*follower, n, record));
    }
    bool CanClose() override { return true; }

    // The device colour of the trajectory pen.
    TColor TrajectoryPenColour() { return CreateColourPen(kTrajectoryColour, 1, 0).Color(); }
    // Whether the layer shows `colour` at the pixel of p or one next to it.
    bool LayerShows(int layer, Vec2 p, TColor colour) {
        TPoint px;
        if (!WorldToPixel(p, px)) return false;
        const TMemoryBitmap* b = Layer(layer);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (b->Pixel(px.x + dx, px.y + dy) == colour) return true;
        return false;
    }

    TSolutionLoop loop;
    TPlotWin* follower = nullptr;
    std::vector<int> followerKeys;
    int scenes = 0;
    int overlays = 0;
    int fields = 0;
    int starts = 0;
};

}  // namespace marlith::test
