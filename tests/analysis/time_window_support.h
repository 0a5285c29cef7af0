#pragma once
// A plot window of layer 11 whose time and phase windows are the real ones (its factories call
// MakeTimeWindow and MakePhaseWindow, as the 2D and 3D windows do), for the tests and the
// screenshots of the windows that follow a plot window's solutions. Its scene is the axes and its
// solution items; it runs its loops with a scripted environment.

#include <initializer_list>
#include <string>

#include "analysis/solution_window.h"
#include "analysis/time_windows.h"
#include "document/core/initial_point.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "shell/core/settings_block.h"
#include "tests/analysis/solution_window_support.h"

namespace marlith::test {

class TFollowedPlotWin : public TPlot11Win {
public:
    // Palette index of the trajectory colour (display element 8).
    static constexpr std::int16_t kTrajectoryColour = 12;

    explicit TFollowedPlotWin(int dimension = 2, const std::string& name = "")
        : TPlot11Win(nullptr, name.empty() ? (dimension == 3 ? "sinnombre1.kx3" : "sinnombre1.kx2") : name) {
        viewState.Dimension = dimension;
        fileKind = dimension == 3 ? kFileKind3D : kFileKind2D;
        programVersion = 55;
        loadSettings = false;
        saveSettings = false;
        elementColours.index.fill(23);
        elementColours.index[0] = 1;
        elementColours.index[8] = kTrajectoryColour;
        SetDocumentName(name.empty() ? (dimension == 3 ? "sinnombre1.kx3" : "sinnombre1.kx2") : name);
        SetAutoDelete(false);
        SetLoopEnvironment(&loop);
    }

    TTrajectoryFollower* CreateTimeWindow(int n, const std::string& title, bool readSettings) override {
        return MakeTimeWindow(*this, n, title, readSettings);
    }
    TTrajectoryFollower* CreatePhaseWindow(int n, const std::string& title, bool readSettings) override {
        return MakePhaseWindow(*this, n, title, readSettings);
    }

    void ClearDocument() override {
        for (int n = 0; n <= LastIndex(); ++n) FreePlotItem(Item(n));
        Items().LastIndex = -1;
        ClearLabels();
        ClearEquationLabels();
    }

    // Appends a solution item as AppendSolutionItem does, with a box that holds everything.
    int AddSolutionItem(int type, std::initializer_list<std::string> texts) {
        const int n = AppendSolutionItem(*this, type, texts);
        Item(n).BoxMin = Vec3(-100, -100, -100);
        Item(n).BoxMax = Vec3(100, 100, 100);
        return n;
    }

    int DrawScene(TDC& dc) override {
        {
            TSurfacePass pass(*this, dc);
            DrawAxesAndGrid(pass);
        }
        return DrawSolutionItems(*this, dc);
    }
    int DrawOverlays(TDC& dc) override {
        {
            TSurfacePass pass(*this, dc);
            DrawTickLabels(pass);
        }
        return 0;
    }
    bool CanClose() override { return true; }

    TTimeWin* Time(int n) { return dynamic_cast<TTimeWin*>(toolWindows.TimeWindows[std::size_t(n)]); }
    TPhasWin* Phase(int n) { return dynamic_cast<TPhasWin*>(toolWindows.PhaseWindows[std::size_t(n)]); }

    TSolutionLoop loop;
};

// Whether `layer` of the window shows `colour` at the pixel of world point p or one next to it.
inline bool LayerShows(TPlotWin& w, int layer, Vec2 p, TColor colour) {
    TPoint px;
    if (!w.WorldToPixel(p, px)) return false;
    const TMemoryBitmap* b = w.Layer(layer);
    if (!b) return false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (b->Pixel(px.x + dx, px.y + dy) == colour) return true;
    return false;
}

// The device colour of a palette index on the window.
inline TColor PenColour(TPlotWin& w, std::int16_t colour) { return w.CreateColourPen(colour, 1, 0).Color(); }

// Paints the window now from its bitmaps.
inline void PaintNow(TWindow& w) {
    w.Invalidate(false);
    w.UpdateWindow();
    ProcessPendingEvents();
}

}  // namespace marlith::test
