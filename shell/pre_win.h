#pragma once
// TPreWin: the drawing surface of a document window. It keeps the window's 61-colour palette with
// its grey and shade tables, the fifteen element colours (element 0 is the background), the
// drawing area with up to three off-screen layers, the clipping rectangle and an optional
// background picture from a BMP file or the clipboard.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "base/palette.h"
#include "shell/font_win.h"
#include "resources/core/command_ids.h"

namespace marlith {

constexpr int kLayerCount = 3;
constexpr int kMinClientHeight = 40;

class TPreWin : public TFontWin {
public:
    TPreWin(TWindow* parent, const std::string& title, TWindow* client = nullptr);
    ~TPreWin() override;

    // ---- virtual operations, in slot order ----
    // The colour window assigned a palette entry to an element. Base: nothing.
    virtual void ColourChosen(int element);
    // Sets the check mark of command 221; redraws the menu bar when asked.
    virtual void UpdateMenuChecks(bool redrawMenuBar);
    // Fills the drawing area with element 0's colour, samples it and draws the background picture.
    virtual void PaintBackground(TDC& dc);
    // Keeps the client area at least 40 pixels high and marks the current layer stale.
    void EvSize(TSize clientSize) override;
    // A palette entry was edited. Base: nothing.
    virtual void PaletteEntryChanged();
    // Loads the background picture named by backgroundFileName: 0, 2 (no such file) or 11 (not a
    // readable BMP; nothing changes).
    virtual int LoadBackgroundBitmap();

    bool SaveDocument() override;
    void SetupWindow() override;

    // ---- colours ----
    TColor PaletteColour(int index) const { return TColor(palette.PaletteColour(index)); }
    TColor GreyColour(int index) const { return TColor(palette.GreyColour(index)); }
    // The colour to draw a palette index with.
    TColor IndexColour(int index) const { return PaletteColour(index); }
    // Element e's palette colour (element outside 0..14: the background's).
    TColor ElementColour(int element) const;
    void DefaultPalette();
    void RebuildGreyTables() { palette.RebuildGreyTables(); }

    // ---- drawing area and layers ----
    void MeasureDrawingArea();
    bool DrawingAreaChanged();
    void RebuildBitmaps(int topLayer, TDC& dc);
    void BlitLayer(int layer, TDC& dc);
    void InvalidateLayer(int layer);
    bool LayerValid(int layer) const;
    TMemoryBitmap* Layer(int layer);
    void DropBackgroundBitmap();
    // A filled rectangle of a palette colour, outlined in black when `border`.
    void FillSwatch(TDC& dc, int left, int top, int right, int bottom, int paletteIndex, bool border);
    TRect DrawingArea() const { return TRect(originX, originY, originX + areaWidth, originY + areaHeight); }
    // Installs a background picture taken from elsewhere (the clipboard), not from a file.
    void SetBackgroundBitmap(const TMemoryBitmap& bitmap, bool fromFile);

    // ---- commands ----
    void CmOpenBackground();
    void CmPasteBackground();
    void CmRemoveBackground();
    void CmToggleDrawingOption();
    void CePasteBackground(TCommandEnabler& ce);
    void CeRemoveBackground(TCommandEnabler& ce);

    // ---- fields ----
    std::array<bool, kLayerCount> layerValid{};
    bool forceRedraw = true;
    bool drawingOption = false;
    bool metafileDrawing = false;
    std::int32_t areaWidth = 11;
    std::int32_t areaHeight = 11;
    std::int32_t areaEighthX = 1;
    std::int32_t areaEighthY = 1;
    std::int16_t originX = 0;
    std::int16_t originY = 0;
    std::int16_t metafileScale = 1;
    std::int32_t currentLayer = 0;
    std::int32_t backgroundWidth = 0;
    std::int32_t backgroundHeight = 0;
    std::string backgroundFileName;
    bool backgroundFromFile = false;
    TRect clipRect;
    ElementColours elementColours;
    TColor sampledBackground;
    bool paletteDevice = false;
    bool markModifiedOnResize = false;
    Palette palette;

    bool HasBackground() const { return background_ != nullptr; }
    const TMemoryBitmap* Background() const { return background_.get(); }

    DECLARE_RESPONSE_TABLE(TPreWin);

protected:
    void MakeClipRegion();

private:
    std::array<std::unique_ptr<TMemoryBitmap>, kLayerCount> layers_;
    std::unique_ptr<TMemoryBitmap> background_;
};

}  // namespace marlith
