#pragma once
// The n-body window ("&Planetas"): a 2D plot window whose document holds an n-body system item
// (219, plot2d/core/nbody_system.h), simulated from its initial state at every drawing and drawn
// as the paths of its bodies with start and end markers; watched on the screen while it runs.
// Its files are .kx2 plot files of file kind 842. The body dialog (TBodyDlg) edits the item.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "plot2d/core/nbody_simulation.h"
#include "plot2d/plot2_win.h"

namespace marlith {

class DrawingSurface;

constexpr std::int32_t kFileKindNBodyWindow = 842;

class TPlotXWin : public TPlotEWin {
public:
    TPlotXWin(TWindow* parent, const std::string& fileName);

    void SetupWindow() override;
    // "Nuevo": an empty document with a fresh random system.
    void NewDocument() override;
    int DrawItem(TDC& dc, int n) override;
    // The body dialog on a copy of the item; Cancel puts the copy back.
    void EditEntry(int n) override;
    // After reading a file: the body table from the records (message 11 for a damaged system,
    // which is then not drawn).
    void RebuildBodyTable(int n) override;
    // The save command is always enabled.
    bool CanSave() override { return true; }
    // While a watched run draws, paints show the display copy, on which the paths grow.
    void Paint(TDC& dc, bool erase, const TRect& rect) override;
    // A scene that holds a watched system draws its run watched.
    void RefreshOutsidePaint() override;
    // Whether the next drawing of the scene runs a watched system (the scene is stale).
    bool SceneRunIsWatched();
    bool WatchedRunGoing() const { return watchedRun_; }

    // Fills item n with a random three-body system.
    void NewRandomSystem(int n);
    // Mass fractions and the initial centre of gravity of item n.
    void ComputeMassFractions(int n);

    // ---- the simulation on the window ----
    // The run drawn on `s` (the screen also while "mirar" is on), then the markers; the key.
    int DrawSystem(DrawingSurface& s, int n);
    // During a PiCTeX, EPS or SVG export: every body's path as one polyline, then the markers;
    // the key, or 3 (message 3, nothing of the item written) when memory ran out.
    int ExportSystem(DrawingSurface& s, int n);
    // One run of item n: drawing on `s` (null: none) or recording body k's display positions
    // into `path`. The run's result; the drawn count is kept in the item.
    nbody::RunResult RunSimulation(DrawingSurface* s, int n, std::vector<Vec2>* path, int k);
    // The segments of the last interval of every body; false when some body is out of view.
    bool DrawPositions(DrawingSurface& s, DrawingSurface* screen, int n);
    void DrawEndMarkers(DrawingSurface& s, int n);

    // The random generator of new systems, the export's point limit, the reported collisions.
    nbody::SimulationState simulation;

    // Formats a value with the window's number format.
    std::string FormatNumber(Real v) const;
    std::string BodyWord() const;
    std::string CentreName() const;

private:
    bool watchedRun_ = false;
    // The collision of item n is reported once, after the drawing.
    void ReportCollision(int n);
};

// Registers the n-body window as what the frame opens for "&Planetas".
void RegisterNBodyWindow();

}  // namespace marlith
