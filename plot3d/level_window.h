#pragma once
// The level plotter: a plane window of a 3D window that shows, for one item of it, the curves in
// which the planes x = v, y = v or z = v cut it, drawn in the plane of the two other coordinates;
// a second one, the intersection plane, shows an intersection curve (317) as the zero set of its
// function, in its own plane or in the parameter rectangle of a parametric surface. It owns no
// items: it shows the 3D window's inventory object itself, by the same indexes.
//
// The curves are the item's level records (start records whose section code is the plane's
// coordinate), traced by the level-curve drawer into the scene; a search asked by SetLevelData
// adds new records. Everything the cursor tools draw lies on the display copy, so moving the
// cursor, turning the direction or switching the arrows never traces the scene again.
//
// The cursor tools (mouse mode 128, only for z levels of an explicit surface z = f(x, y)): the
// cursor point with its height and the level curve of f through it (also lifted to its height
// in the 3D view), the gradient of f and the directional derivative in the direction theta of the
// direction dialog. The cursor's level curve is a quick trace: it ends after a fixed number of
// steps in each direction.
//
// "Cerrar" only hides the window; it never asks to save.

#include <cstdint>
#include <string>

#include "analysis/core/solution_engine.h"
#include "plot3d/core/level_plot_state.h"
#include "plot3d/plot3_win.h"

namespace marlith {

class TPctDlg;
class DrawingSurface;

// Display elements of the cursor tools.
constexpr int kCursorElement = 1;
constexpr int kGradientElement = 4;
constexpr int kDirectionElement = 5;
constexpr int kLevelCurveElement = 8;

class TLevelWin : public TPlotQWin {
public:
    // The level plotter ("niveles.kx3") or, with `allCurves`, the intersection plane
    // ("traza.kx3") of `owner`; `readSettings` reads "lev.ini".
    TLevelWin(TPlotRWin& owner, const std::string& title, bool allCurves, bool readSettings);
    ~TLevelWin() override;

    void SetupWindow() override;
    // What the window shows: item, section coordinate (24, 25, 26) and level, the item's search
    // options (A: watched, B: until S) and search flag, and whether only the current level is
    // drawn. Takes the 3D window's curve colour, decimals, view box and parameters; the view fits
    // the item's box (or its parameter rectangle) in the plane, the cursor goes to its centre.
    void SetLevelData(int item, int variable, Real level, bool optionA, bool optionB, bool search,
                      bool currentOnly);
    // A full redraw now; non-zero when the user stopped it.
    int DrawLevels();
    // Whether S ended the last drawing of the levels.
    bool Stopped() const { return lastSceneResult_ == kStopKey; }
    int DrawScene(TDC& dc) override;
    int DrawOverlays(TDC& dc) override;
    void SetMouseMode(std::int16_t mode) override;
    void HideAsClosed() override;
    bool CanClose() override { return true; }
    bool CloseWindow(int result = 0) override;
    void UpdateMenuChecks(bool redrawMenuBar) override;
    void AdjustNumberFormat() override;
    void SetTitle(bool saving, const char* suffix = nullptr) override;
    // A view fitted before the window had its size is fitted again to the size it gets.
    void EvSize(TSize clientSize) override;
    void EvLButtonDown(unsigned keys, TPoint p) override;
    void EvRButtonDown(unsigned keys, TPoint p) override;
    void EvMouseMove(unsigned keys, TPoint p) override;
    void EvLButtonUp(unsigned keys, TPoint p) override;
    bool EvKeyDown(const TKeyPress& key) override;
    void EvKillFocus() override;
    // No inventory dialog of its own.
    TInventoryDlgBase* CreateInventoryDialog() override;

    // ---- the cursor tools ----
    // The readouts at the cursor: X and Y set, the height, the gradient and the directional
    // derivative (0 where a tree fails or is missing).
    void SetCursorParams();
    void DirectionChanged() override;
    // The cursor moved to (x, y): readouts, the 3D window's overlay and the display copy.
    void MoveCursor(Real x, Real y);
    // Left button in mode 128: a press within 6 pixels of the cursor drags it until the button
    // is released, the capture is lost or Esc is pressed.
    void DragCursor(TPoint p);
    // Right button in mode 128: the point in the coordinate dialog LAGPT; on "ok" the cursor.
    void EditCursorPoint(TPoint p);
    // The cursor's level curve in this window or (the 3D window's overlay) in the 3D view.
    void DrawCursorCurve(TPlotWin& on, TOsbWing::TSurfacePass& pass);
    bool CursorShown() const;
    // Whether the cursor tools apply: z levels of an explicit surface.
    bool CursorAllowed() const;

    // ---- commands ----
    void CmGradient();
    void CmDirectional();
    void CeCursorMode(TCommandEnabler& ce);
    void CeCursorTools(TCommandEnabler& ce);

private:
    // The 3D window whose item it shows.
    TPlotRWin& Owner;

public:
    // The item shown and the plane that cuts it.
    LevelShown shown;
    // The cursor tools' readouts and what of them is shown.
    LevelCursorTools cursorTools;
    // The 3D window's generator (taken when the window is made): its placement and the points
    // its searches try.
    std::function<int()> RandomNumber = Rand;

    DECLARE_RESPONSE_TABLE(TLevelWin);

private:
    void EndDrag();
    int lastSceneResult_ = 0;
    // Set when the view was fitted while the window was not shown; the next resize fits it again
    // and the first scene clears it.
    bool fitPending_ = false;
    // The plane's projection, axis names and view from the item and the coordinate.
    void FitView();
    void Repaint();
    void RepaintOwnerOverlay();
    Vec2 CursorXY() const { return Vec2(cursorTools.Cursor.x, cursorTools.Cursor.y); }
    void DrawCursorPoint(DrawingSurface& s);
    void DrawDirectionalDerivative(DrawingSurface& s);
    void DrawGradient(DrawingSurface& s);
    void CornerText(DrawingSurface& s, const std::string& text, int element, bool right, bool bottom);
    bool ClipToView(Vec2 p, Vec2& q) const;
    bool InView(const Vec2& p) const;
};

// The 3D window's side.
// The level plotter of `owner` (made on first use, message 3 when it cannot be) set to show the
// item; drawn at once with the search flag, else repainted later. False when it could not be
// made.
bool OpenLevelPlotterOf(TPlotRWin& owner, TLevelWin*& window, int item, int variable, Real level, bool optionA,
                        bool optionB, bool search, bool currentOnly);
// The intersection plane of `owner` on intersection item n: the zero set of its function on the
// plane of its plane code.
bool OpenIntersectionPlaneOf(TPlotRWin& owner, TLevelWin*& window, int item, bool search, bool optionB,
                             bool optionA);
void HideLevelWindow(TLevelWin* window);
// The window destroyed (it writes "lev.ini"), deleted and the field emptied.
void DestroyLevelWindow(TLevelWin*& window);
// The cursor and its level curve over the 3D view, on the pass of its blit.
void PaintCursorOverlay(TPlotRWin& owner, TLevelWin* window, TOsbWing::TSurfacePass& pass);

}  // namespace marlith
