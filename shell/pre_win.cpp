/*
 * Keeps a document window's drawing surface. It measures the client area, holds up to three
 * off-screen layer bitmaps sized to it, and paints element 0's colour plus an optional background
 * picture into the top layer. The picture comes from a BMP file or the clipboard, or there is
 * none. Each way of changing it drops the old one, marks the current layer stale and invalidates
 * the window, so the next paint rebuilds it. Saving the document can also write a clipboard
 * picture next to it as a BMP.
 */
#include "resources/core/string_ids.h"
#include "shell/pre_win.h"

#include <filesystem>

#include "platform/common_dialogs.h"
#include "base/codepage.h"
#include "base/file_io.h"
#include "platform/gdi/clipboard.h"
#include "resources/core/resources.h"
#include "shell/messages.h"
#include "shell/protection.h"

namespace marlith {

namespace {
// Maps any layer number onto one of the three layer indices: 2 and above give 2, 1 gives 1, and
// everything below 1, negatives included, gives 0.
int ClampLayer(int layer) { return layer >= 2 ? 2 : (layer < 1 ? 0 : 1); }

// Takes the file name of a path, optionally cut at its last dot: "a/b.c.bmp" gives "b.c" without
// the extension, and a name with no dot stays whole.
std::string FileNamePart(const std::string& path, bool withoutExtension) {
    std::string name = std::filesystem::path(path).filename().string();
    if (withoutExtension) {
        const auto dot = name.rfind('.');
        if (dot != std::string::npos) name.resize(dot);
    }
    return name;
}
}  // namespace

DEFINE_RESPONSE_TABLE(TPreWin, TFontWin)
    EV_COMMAND(kCmOpenBackground, CmOpenBackground),
    EV_COMMAND(kCmPasteBackground, CmPasteBackground),
    EV_COMMAND_ENABLE(kCmPasteBackground, CePasteBackground),
    EV_COMMAND(kCmRemoveBackground, CmRemoveBackground),
    EV_COMMAND_ENABLE(kCmRemoveBackground, CeRemoveBackground),
    EV_COMMAND(kCmToggleDrawingOption, CmToggleDrawingOption),
END_RESPONSE_TABLE;

TPreWin::TPreWin(TWindow* parent, const std::string& title, TWindow* client) : TFontWin(parent, title, client) {
    backgroundFileName = res::LoadString(kStringUntitled);
    // The eighths follow from the 11x11 default area, so 11/8 = 1, until MeasureDrawingArea reads
    // the real client size.
    areaEighthX = areaWidth / 8;
    areaEighthY = areaHeight / 8;
    MakeClipRegion();
}

TPreWin::~TPreWin() = default;

void TPreWin::ColourChosen(int) {}
void TPreWin::PaletteEntryChanged() {}

void TPreWin::UpdateMenuChecks(bool redrawMenuBar) {
    CheckMenuItemById(*this, kCmToggleDrawingOption, drawingOption);
    (void)redrawMenuBar;  // the menu bar shows check marks as soon as they are set
}

TColor TPreWin::ElementColour(int element) const {
    if (element < 0 || element >= kElementColourCount) element = 0;
    return PaletteColour(elementColours.index[element]);
}

void TPreWin::DefaultPalette() { palette.LoadDefaults(); }

void TPreWin::SetupWindow() {
    TFontWin::SetupWindow();
    paletteDevice = false;  // the screen is never a palette device here
    // The window is erased with element 0's colour, the same colour PaintBackground fills the
    // layers with.
    SetBackgroundColor(ElementColour(0));
    MakeClipRegion();
}

void TPreWin::MakeClipRegion() {
    clipRect = TRect(originX, originY, originX + areaWidth, originY + areaHeight);
}

// Sizes are kept at least 1, so the layer bitmaps and the eighths never work from zero, and the
// origin resets to the client corner. A 640x480 client gives eighths of 80 and 60. clipRect is not
// touched here; RebuildBitmaps refreshes it.
void TPreWin::MeasureDrawingArea() {
    const TRect r = GetClientRect();
    areaWidth = r.Width();
    areaHeight = r.Height() <= 0 ? 1 : r.Height();
    if (areaWidth <= 0) areaWidth = 1;
    originX = 0;
    originY = 0;
    areaEighthX = areaWidth / 8;
    areaEighthY = areaHeight / 8;
}

// Reports whether the layers need rebuilding: either the size changed or forceRedraw was pending.
// forceRedraw starts true, so the first call always reports a change, and each call clears it. The
// document is marked modified only when markModifiedOnResize is set and both sides exceed 100
// pixels.
bool TPreWin::DrawingAreaChanged() {
    const std::int32_t oldW = areaWidth, oldH = areaHeight;
    MeasureDrawingArea();
    const bool forced = forceRedraw;
    forceRedraw = false;
    const bool changed = oldW != areaWidth || oldH != areaHeight || forced;
    if (markModifiedOnResize && areaWidth > 100 && areaHeight > 100 && changed) SetModified(true);
    return changed;
}

// Replaces layers 0 through the clamped top with new bitmaps compatible with dc and marks each one
// invalid. Only the top layer gets the background painted. A topLayer of 5 builds all three layers
// and paints layer 2. The earlier bitmaps are released as the unique pointers are reassigned.
void TPreWin::RebuildBitmaps(int topLayer, TDC& dc) {
    const int top = ClampLayer(topLayer);
    for (int i = 0; i <= top; ++i) {
        layers_[i] = std::make_unique<TMemoryBitmap>(TMemoryBitmap::CompatibleWith(dc, areaWidth, areaHeight));
        layerValid[i] = false;
    }
    {
        // The braces end the memory DC's life right after the background is painted.
        TDC mem(*layers_[top]);
        PaintBackground(mem);
    }
    MakeClipRegion();
}

void TPreWin::BlitLayer(int layer, TDC& dc) {
    const int l = ClampLayer(layer);
    // A layer that was never built draws nothing; otherwise its whole bitmap is copied one-to-one
    // at the drawing area's origin.
    if (!layers_[l]) return;
    dc.DrawBitmap(TRect(originX, originY, originX + areaWidth, originY + areaHeight), *layers_[l],
                  TRect(0, 0, areaWidth, areaHeight));
}

void TPreWin::InvalidateLayer(int layer) {
    // Negative layers are ignored here rather than clamped to 0 as Layer does; LayerValid likewise
    // reports false for them.
    if (layer < 0) return;
    layerValid[ClampLayer(layer)] = false;
}

bool TPreWin::LayerValid(int layer) const { return layer >= 0 && layerValid[ClampLayer(layer)]; }

TMemoryBitmap* TPreWin::Layer(int layer) { return layers_[ClampLayer(layer)].get(); }

void TPreWin::DropBackgroundBitmap() {
    // The sizes are cleared together with the pointer so that HasBackground and the stored
    // dimensions agree.
    background_.reset();
    backgroundWidth = 0;
    backgroundHeight = 0;
}

void TPreWin::PaintBackground(TDC& dc) {
    // Draws in the layer's own coordinates from (0,0). The point (5,5) is read back after the fill
    // and before the picture, so sampledBackground holds element 0's colour as the device renders
    // it. A kClrInvalid result keeps the earlier sample.
    dc.FillRect(TRect(0, 0, areaWidth, areaHeight), TBrush(ElementColour(0)));
    const TColor sampled = dc.GetPixel(5, 5);
    if (sampled != kClrInvalid) sampledBackground = sampled;
    if (background_) {
        // The picture is drawn unscaled from its top-left corner and cut to the area: an 800x600
        // picture in a 640x480 area shows its top-left 640x480.
        const int w = std::min(backgroundWidth, areaWidth);
        const int h = std::min(backgroundHeight, areaHeight);
        dc.DrawBitmap(TRect(0, 0, w, h), *background_, TRect(0, 0, w, h));
    }
}

void TPreWin::EvSize(TSize clientSize) {
    TFontWin::EvSize(clientSize);
    // Raising the height resizes the window again; a minimised window is left as it is. The
    // current layer is then marked stale and repainted without erasing.
    if (clientSize.cy < kMinClientHeight && !IsIconic()) SetClientSize(TSize(clientSize.cx, kMinClientHeight));
    InvalidateLayer(currentLayer);
    Invalidate(false);
}

void TPreWin::SetBackgroundBitmap(const TMemoryBitmap& bitmap, bool fromFile) {
    background_ = std::make_unique<TMemoryBitmap>(bitmap);
    backgroundWidth = bitmap.Width();
    backgroundHeight = bitmap.Height();
    backgroundFromFile = fromFile;
}

int TPreWin::LoadBackgroundBitmap() {
    // Code 2 is returned before any reading when the file cannot be opened. Code 11 is returned
    // when reading fails or gives an empty picture, and the old background then stays. A picture
    // larger than the screen is still kept, with a warning.
    if (!FileOpensForReading(backgroundFileName)) return 2;
    // The reader checks the headers and refuses pictures beyond its size limits.
    TMemoryBitmap bmp;
    if (!TMemoryBitmap::LoadBmp(backgroundFileName, bmp) || bmp.Width() < 1 || bmp.Height() < 1) return 11;
    DropBackgroundBitmap();
    SetBackgroundBitmap(bmp, true);
    if (backgroundWidth > screenWidth || backgroundHeight > screenHeight) ShowError(DialogOwner(*this), kMsgTooLarge);
    InvalidateLayer(currentLayer);
    Invalidate(false);
    UpdateMenuChecks(false);
    return 0;
}

void TPreWin::CmOpenBackground() {
    TOpenSaveData data;
    data.filter = res::LoadString(kStringBitmapFilter);
    data.defaultExt = "BMP";
    data.mustExist = true;
    data.fileName = backgroundFileName;
    if (!RunFileOpenDialog(DialogOwner(*this), data)) return;
    // The chosen name goes into backgroundFileName before loading because LoadBackgroundBitmap
    // reads it from there. If loading returns a failure code, the earlier name is restored and the
    // code is shown as an error message.
    const std::string kept = backgroundFileName;
    backgroundFileName = data.fileName;
    const int code = LoadBackgroundBitmap();
    if (code > 0) {
        backgroundFileName = kept;
        ShowError(DialogOwner(*this), code);
    }
}

void TPreWin::CmPasteBackground() {
    // Takes the same steps as a file load, but the picture is marked as not coming from a file,
    // which lets SaveDocument offer to write it out. A clipboard without a bitmap does nothing.
    TMemoryBitmap bmp;
    if (!GetClipboardBitmap(bmp)) return;
    DropBackgroundBitmap();
    SetBackgroundBitmap(bmp, false);
    if (backgroundWidth > screenWidth || backgroundHeight > screenHeight) ShowError(DialogOwner(*this), kMsgTooLarge);
    InvalidateLayer(currentLayer);
    Invalidate(false);
    UpdateMenuChecks(false);
}

void TPreWin::CePasteBackground(TCommandEnabler& ce) { ce.Enable(ClipboardHasBitmap()); }

void TPreWin::CmRemoveBackground() {
    DropBackgroundBitmap();
    InvalidateLayer(currentLayer);
    Invalidate(false);
}

void TPreWin::CeRemoveBackground(TCommandEnabler& ce) { ce.Enable(HasBackground()); }

void TPreWin::CmToggleDrawingOption() {
    drawingOption = !drawingOption;
    // UpdateMenuChecks copies the new state into the check mark of kCmToggleDrawingOption.
    UpdateMenuChecks(true);
}

void TPreWin::FillSwatch(TDC& dc, int left, int top, int right, int bottom, int paletteIndex, bool border) {
    // The brush and pen selected before are put back in reverse order, so dc leaves in the state
    // it came in. Without a border, the null pen leaves only the fill.
    const TBrush oldBrush = dc.SelectBrush(TBrush(IndexColour(paletteIndex)));
    const TPen oldPen = dc.SelectPen(border ? TPen(TColor(0)) : TPen::Null());
    dc.Rectangle(left, top, right, bottom);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}

// Writes the document through the base class, then offers to save a background picture that came
// from the clipboard next to it. After a successful base save every outcome returns true: a
// declined question, a refused overwrite, or a failed bitmap write, which only shows an error.
bool TPreWin::SaveDocument() {
    if (!TFontWin::SaveDocument()) return false;
    if (!background_ || backgroundFromFile) return true;
    std::string bmpName;
    if (!BitmapNameFor(bmpName, DocumentName())) return true;
    // The caption shows the bitmap's file name, without its extension when titleWithoutExtension
    // is set, converted to Windows-1252.
    const std::string caption = res::LoadString(kStringSaveBitmapAs) + " " +
                                Utf8ToWin1252(FileNamePart(bmpName, titleWithoutExtension)) + "?";
    if (ShowMsgBox(DialogOwner(*this), caption, "", kMsgYesNo) != kResultYes) return true;
    // The picture goes next to the document; an existing file there is replaced only when agreed.
    if (!ConfirmOverwrite(*this, bmpName)) return true;
    // The name is recorded so that the background open dialog starts from it.
    backgroundFileName = bmpName;
    if (!background_->SaveBmp(bmpName)) ShowError(DialogOwner(*this), kMsgCannotSaveFile);
    return true;
}

}  // namespace marlith
