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
#include <string>

#include "document/core/display_options.h"
#include "document/plot_win.h"

namespace marlith {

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

    // ---- display settings (the settings dialog) ----
    // Black drawing on or off; the scene is drawn again.
    virtual void ToggleBlackDrawing();
    // The raster operation of solid shadings (kShadeCopy, kShadeNotXor, kShadeXor).
    void SetShadeRasterMode(std::int16_t mode);
    // Shadings are filled polygons instead of dots.
    std::uint8_t SolidShading = 0;
    std::int16_t ShadeRasterMode = kShadeCopy;
    PlotDisplayOptions Display;
    // The scene is drawn again at the next paint.
    void RepaintScene();

    // ---- overrides ----
    void Paint(TDC& dc, bool erase, const TRect& rect) override;
    void EvMouseMove(unsigned keys, TPoint p) override;
    void EvLButtonUp(unsigned keys, TPoint p) override;
    bool EvKeyDown(const TKeyPress& key) override;
    void EvKillFocus() override;
    void EvActivate(bool active) override;
    void Destroy() override;

private:
    struct ReadoutState {
        bool active = false;
        bool captured = false;
        std::string text;
        TPoint place;
    };
    void EndReadout();
    void DrawReadout(TDC& dc);

    ReadoutState readout_;
};

}  // namespace marlith
