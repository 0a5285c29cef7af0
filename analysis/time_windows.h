#pragma once
// The time and phase windows of a plot window: complete plot windows (menu TXMENU, view
// commands, labels, exports, printing, settings dialog SETTTX) that own no items. Each shows its
// parent's items through its own projection, so the solution drawers of the plot windows work in
// it unchanged:
//   - a time window (TTimeWin) draws each solution against its time t: x(t), y(t), z(t) or all
//     coordinates (kinds 0..3; in a plane window kind 2 is x and y together);
//   - a phase window (TPhasWin) of a space window draws the solutions projected on the xy, zx or
//     yz plane (planes 0..2).
// The parent (TPlot11Win) creates them through its factories, which the 2D and 3D windows fill
// with MakeTimeWindow and MakePhaseWindow, and feeds them as a TTrajectoryFollower: a full
// redraw from the parent's records whenever the window's scene is stale, each new record once the
// parent has drawn it, and in watch mode each new step, drawn live on the display copy only.
//
// The items: the window shows the parent's inventory object itself (TPlotWin::UseInventoryOf),
// whose arrays the parent's ResizeInventory replaces in place; every drawing reads the parent's
// current arrays and last index, never a copy of them.
//
// The parameters: every drawing of the window starts from a copy of the parent's parameter
// values and bounds, so a window drawing a record in the middle of its parent's run never
// disturbs the parent's T, X, Y and Z.
//
// Re-entry: the window's drawings poll keys, and the parent's paint can run inside such a poll and
// hand the window a record; the window then draws no record into the scene it is drawing, and
// redraws the scene afterwards instead.
//
// "&Cerrar" (357), and the window system's close, only hide the window (HideAsClosed); the parent
// deletes it when it goes itself.

#include <string>

#include "analysis/core/dependent_windows.h"
#include "document/plot11_win.h"
#include "resources/core/command_ids.h"

namespace marlith {

// Strings of the windows.
constexpr int kTimeWindowTitleString = 162;    // "ventana tiempo"
constexpr int kWindowSuffixString = 163;       // "-ventana"
constexpr int kTimeWindowHelpTopic = 264;      // "ventana de tiempo"
constexpr int kFollowerFileFilterString = 267;  // "Archivos Plot2D (*.KX2)|*.kx2", the 2D window's

// What the time and phase windows share.
class TFollowerPlotWin : public TPlot1Win, public TTrajectoryFollower {
public:
    ~TFollowerPlotWin() override;

    // ---- TTrajectoryFollower ----
    TWindow& FollowerWindow() override { return *this; }
    bool IsClosedFlag() const override { return IsClosed(); }
    void ClearClosedFlag() override { ClearClosed(); }
    void TakeDrawingSettings(Real closedCurveTolerance, bool blackDrawing) override;
    void TakeTolerances(const FollowerTolerances& t) override;
    void InvalidateScene() override;
    void DrawTrajectoryRecord(int item, InitialPoint& record) override;
    void Repaint() override;

    // ---- the scene ----
    // The axes and grid, then every shown item of a type the window draws, until the user stops
    // with S (the key comes back); "presione S para salir" in the title meanwhile.
    int DrawScene(TDC& dc) override;
    // A record that reached the window while it was drawing (the parent's paint can run inside
    // the key polls of the window's own drawing) is left to a full redraw, which follows.
    void RefreshFromBitmap(TDC& dc) override;

    // ---- overrides ----
    void SetupWindow() override;
    bool CanClose() override { return true; }
    bool CloseWindow(int result = 0) override;
    // The caption is the window's title text itself.
    void SetTitle(bool saving, const char* suffix = nullptr) override;

    // ---- commands ----
    // The window help at the topic "ventana de tiempo".
    void CmWindowHelp();
    void CmFollowerView() { CmView(); }

    // The plot window whose items the window shows; it outlives the window.
    TPlot11Win* const ParentPlot;

    DECLARE_RESPONSE_TABLE(TFollowerPlotWin);

protected:
    TFollowerPlotWin(TPlot11Win& parent, const std::string& title, bool readSettings, int dimension,
                     int projectionMode, const std::array<std::string, 2>& axisNames, const WindowPlace& place,
                     const std::string& titleText);

    // Item n of the parent drawn in the window (only the types the window shows); the key that
    // stopped it.
    virtual int DrawFollowedItem(TSurfacePass& pass, int n) = 0;
    // The world segments one live step leaves in the window, drawn on the display copy (the
    // screen's picture), never on the scene.
    void DrawLiveStep(const StepSegments& segments, const ItemPen& pen);
    // The parent's parameter values and bounds into the window's own table.
    void TakeParentParameters();

private:
    // While it lives the window draws its scene or a record.
    class Busy {
    public:
        explicit Busy(TFollowerPlotWin& w) : w_(w) { ++w_.busy_; }
        ~Busy() { --w_.busy_; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        TFollowerPlotWin& w_;
    };
    // A record that came while the window was busy: the scene is redrawn once it is not.
    void RedrawMissedRecords();

    WindowPlace place_;
    int busy_ = 0;
    bool recordMissed_ = false;
};

class TTimeWin : public TFollowerPlotWin {
public:
    // Time window `kind` (0..3) of `parent`; `title` goes to the lower layers.
    TTimeWin(TPlot11Win& parent, const std::string& title, int kind, bool readSettings = true);

    // One live step of the parent's solution: from (t0, p0) to (t1, p1), the raw points.
    void DrawTrajectorySegment(Real t0, Real t1, const Vec3& p0, const Vec3& p1, const ItemPen& pen);
    void FollowSegment(Real previousT, Real t, const Vec3& previous, const Vec3& current,
                       const ItemPen& pen) override {
        DrawTrajectorySegment(previousT, t, previous, current, pen);
    }
    // The tick labels, then the text labels.
    int DrawOverlays(TDC& dc) override;

    int Kind() const { return kind_; }

protected:
    int DrawFollowedItem(TSurfacePass& pass, int n) override;

private:
    int kind_;
};

class TPhasWin : public TFollowerPlotWin {
public:
    // Phase window of plane `plane` (0 xy, 1 zx, 2 yz) of the space window `parent`.
    TPhasWin(TPlot11Win& parent, const std::string& title, int plane, bool readSettings = true);

    // The parent's view box; the view that shows it takes the shape of the drawing area at the
    // first paint.
    void SetupWindow() override;
    void RefreshAfterResize(TDC& dc) override;
    // One live step of the parent's solution from p0 to p1, the raw points.
    void DrawTrajectorySegment(const Vec3& p0, const Vec3& p1, const ItemPen& pen);
    void FollowSegment(Real, Real, const Vec3& previous, const Vec3& current, const ItemPen& pen) override {
        DrawTrajectorySegment(previous, current, pen);
    }
    // The text labels, then the tick labels.
    int DrawOverlays(TDC& dc) override;

    int Plane() const { return plane_; }

protected:
    int DrawFollowedItem(TSurfacePass& pass, int n) override;

private:
    int plane_;
    bool viewPending_ = false;
};

// What the 2D and 3D windows return from their CreateTimeWindow and CreatePhaseWindow.
TTrajectoryFollower* MakeTimeWindow(TPlot11Win& parent, int kind, const std::string& title, bool readSettings);
TTrajectoryFollower* MakePhaseWindow(TPlot11Win& parent, int plane, const std::string& title, bool readSettings);

}  // namespace marlith
