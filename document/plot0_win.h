#pragma once
// TPlot0Win: the layer above the plot-window core on which every plot window (2D, 3D, time,
// phase and the special plane windows) is built. This part of it holds the on-screen item
// labels, the label drag of the label and picture mouse modes, the anchors of item-anchored
// labels, the coordinate-letter codes and the coordinate read-out.
//
// Item labels: one per item, in inventory order, in the canvas's item-label list
// (equationLabels), anchored to the frame and laid out in columns from the top left. A new label
// is not in use (the labels option shows them).
//
// The read-out: ShowCoordinatesAt shows the world coordinates of a clicked pixel while the left
// button is held. It takes the mouse capture and returns; the window's own events end it at the
// button's release wherever it happens, on the loss of the capture or of the focus, and on Esc,
// and the next paint removes the text. Windows above that override Paint, EvMouseMove,
// EvLButtonUp, EvKeyDown, EvKillFocus or EvActivate call this layer's version (Paint: its
// version draws the bitmaps, then the read-out, then the canvas's drag outline).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "document/core/plot_window_options.h"
#include "document/plot_win.h"

namespace marlith {

// Mouse modes: clicks start solutions while an initial-value dialog is open; read-out and
// recentring otherwise.
constexpr std::int16_t kMouseModeTrajectories = 122;
constexpr std::int16_t kMouseModeCoordinates = 125;

class TPlot0Win : public TPlotWin {
public:
    TPlot0Win(TWindow* parent, const std::string& title, bool complexWindow = false);
    ~TPlot0Win() override;

    // ---- item labels ----
    // The label of the newest item (the last index); called after every item creation.
    void AddItemLabel();
    // The label text of item n after the item changed.
    virtual void RefreshItemLabel(int n);
    // Starts dragging the text label, evaluated text, item label or picture under the pixel.
    // False when there is none.
    bool DragLabelAt(TPoint p);
    // The frame-anchored labels of all three lists keep their place in the window.
    void RescaleFrameLabels(Vec2 newHalf, Vec2 oldHalf) override;
    // A point item's (x, y); the view centre for any other item or index.
    Vec2 GetAnchorPoint(int item) override;
    // False only for a valid index whose item is not shown.
    bool IsAnchorShown(LabelAnchor anchor) override;

    // ---- coordinate-letter codes ----
    static std::int32_t EncodeCoordinateLetters(std::string& text) { return marlith::EncodeCoordinateLetters(text); }
    static std::string DecodeCoordinateLetters(std::int32_t code) { return marlith::DecodeCoordinateLetters(code); }

    // ---- the coordinate read-out ----
    // Key flags as the button event gives them (MK_LBUTTON, MK_SHIFT, MK_CONTROL): exactly left
    // button and Shift on linear axes reads out modulus and argument. Nothing while one shows.
    void ShowCoordinatesAt(unsigned keyFlags, TPoint p);
    bool ShowingCoordinates() const { return readout_.active; }
    const std::string& CoordinateText() const { return readout_.text; }
    // Where the text goes: its left edge and bottom, in drawing-area pixels.
    TPoint CoordinatePlace() const { return readout_.place; }

    // ---- virtual operations introduced here, in slot order (RefreshItemLabel above) ----
    // The drawing area changed: the view, its history and the frame labels follow, the bitmaps
    // are rebuilt; then the window is painted from its bitmaps and the menu checks refreshed.
    virtual void RefreshAfterResize(TDC& dc);
    // The refresh from the main loop takes a change of the drawing area in as a paint would.
    void RefreshOutsidePaint() override;
    // "Ta&maño Punto ...": false on Cancel or a refused value.
    virtual bool AskPointSize();
    // A frame series of a view turn (export kind 2); empty here, the 3D window writes one.
    virtual bool ExportSpinFrames(TSurfacePass& pass) { return false; }
    virtual void ExportSpinFramesBmp() {}
    virtual void ExportSpinFramesEmf() {}
    // The settings dialog's "gráfico negro".
    virtual void ToggleBlackDrawing();
    // The item indexes the window's tool windows keep: deleting and exchanging items moves them
    // with their items (-1 for an item that went).
    virtual std::vector<int*> ToolItemIndexes() { return {}; }

    // ---- tools ----
    // The first item whose type is one of `kinds` and whose ToolState is not negative; -1 when
    // there is none.
    int FindItemOfKinds(std::initializer_list<int> kinds) const;
    // The web (cobweb) iteration of explicit item n: x0 from the seed letter (SubKind 1..23) or
    // the typed seed (SubKind 0 or below, as the web dialog and the item's description read
    // it: the dialog offers no letter 0 and writes typed seeds below 0), then WebSteps(item)
    // steps x(i+1) = f(x(i)); values gets x0 .. x(WebSteps). Each step takes a step of `loop`'s
    // budget and then polls it (`key`: the last key seen); S, or a budget spent, ends the
    // iteration (`key` kStopKey). False when a step cannot be evaluated or the iteration ended.
    bool IterateWeb(std::vector<Real>& values, int n, LoopControl& loop, int& key);
    // The same under the window's drawing loop.
    bool IterateWeb(std::vector<Real>& values, int n);
    // The settings dialog's raster operation of solid shadings (891 copy, 892 not-xor, 893 xor).
    void SetShadeRasterMode(std::int16_t mode);

    // ---- frame series of the exports ----
    // The letters A..W of the text used by some item are stepped through the series (their
    // values start at the lower bounds): 1; a backslash followed somewhere by VTURN: 2 (a view
    // turn); 0 nothing to animate. '@' and X, Y, Z are never taken.
    int SelectAnimationParameters(const std::string& text) override;
    // The running export's frame count is the series' (see RunFrameSeries).
    bool ExportFrames(ExportKind kind) override;
    bool ExportSvgFrames() override;
    bool ExportPictexFrames() override;
    bool ExportEpsFrames() override;
    bool ExportBmpFrames() override;
    bool ExportEmfFrames() override;
    void DrawPictexFrame(TSurfacePass& pass, int frame) override;
    void DrawEpsFrame(TSurfacePass& pass, int frame) override;
    void DrawSvgFrame(TSurfacePass& pass, int frame) override;
    void DrawBmpFrame() override;

    // ---- printing, metafiles, the clipboard ----
    bool PrintPlot(TDC* printerDC) override;
    void DrawToMetafile(TDC& dc) override;
    bool DrawPlotToBitmap(TDC* memoryDC) override;
    void RecomputeDrawingArea() override;
    void UpdateMenuChecks(bool redrawMenuBar) override;

    // ---- commands ----
    void CmMouseMode(int id) { SetMouseMode(std::int16_t(id)); }
    void CmSimultaneousLetters();
    void CmInventorySize();
    void CmFormulaHelp();
    void CmStroboscope();
    void CmStroboscopeInterval();
    void CmPointSize();
    void CmLineOfSight();

    // ---- fields ----
    // How the window draws, what new items take, the frame series' letters, the inventory's
    // refill after a file was read.
    PlotWindowOptions windowOptions;
    // The scene is drawn again at the next paint.
    void RepaintScene();

    // ---- overrides ----
    void Paint(TDC& dc, bool erase, const TRect& rect) override;
    void EvLButtonDown(unsigned keys, TPoint p) override;
    void EvRButtonDown(unsigned keys, TPoint p) override;
    void EvMouseMove(unsigned keys, TPoint p) override;
    void EvLButtonUp(unsigned keys, TPoint p) override;
    bool EvKeyDown(const TKeyPress& key) override;
    void EvKillFocus() override;
    void EvActivate(bool active) override;
    void Destroy() override;

    DECLARE_RESPONSE_TABLE(TPlot0Win);

private:
    // The loop the five exports share over the running export's frames: `write` writes frame i
    // (false stops), `spin` runs a view turn instead (export kind 2). Whether the series
    // completed.
    bool RunFrameSeries(const std::function<bool(int)>& write, const std::function<bool()>& spin);
    // The series of a vector format through its frame writer.
    bool RunVectorSeries(bool (TOsbWing::*write)(TSurfacePass&, int));
    int seriesFrames_ = 1;  // the frame count of the running export
    // The frame's scene and overlays on `dc` (the writer's surface during an export).
    void DrawFrameContents(TSurfacePass& pass);

    struct ReadoutState {
        bool active = false;
        bool captured = false;
        std::string text;
        TPoint place;
    };
    void EndReadout();
    void DrawReadout(TSurfacePass& pass);

    ReadoutState readout_;
};

}  // namespace marlith
