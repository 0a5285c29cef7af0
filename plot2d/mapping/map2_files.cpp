// The mapping pair's documents (.ma2, .maz): the domain window's plot document carries the range
// window's state in the spare fields of the two grid items, in two font slots, in the axis labels
// and in the range-view fields of the document (see map2_win.h and plot2d/core/map_pair.h).

#include "plot2d/mapping/map2_win.h"

#include <algorithm>
#include <array>

#include "shell/core/settings_block.h"

namespace marlith {

namespace {

// The range window's elements whose colours the document keeps.
constexpr int kKeptElements[5] = {0, 1, 3, 10, 13};

RangeCanvasState CaptureRangeState(TRan2Win& r) {
    RangeCanvasState s;
    const TSize size = r.WindowSize();
    s.width = std::int16_t(std::clamp<std::int32_t>(size.cx, 0, 32767));
    s.height = std::int16_t(std::clamp<std::int32_t>(size.cy, 0, 32767));
    s.scaleFlags = r.axis.scaleFlags;
    s.gridFlags = r.axis.gridFlags;
    s.polarSectors = r.axis.polarSectors;
    s.piSymbol = r.render.piSymbol;
    s.axisWidthScreen = r.render.axisWidthScreen;
    s.axisWidthPrint = r.render.axisWidthPrint;
    s.axes = r.axis.axes;
    s.arrows = r.axis.arrows;
    s.tickLabels = r.axis.labels;
    s.gridPoints = r.axis.gridPoints;
    s.ticks = r.axis.ticks;
    s.decimalsX = r.axis.decimalsX;
    s.decimalsY = r.axis.decimalsY;
    s.centreX = r.view.centreX;
    s.centreY = r.view.centreY;
    s.halfWidth = r.view.halfWidth;
    s.tickX = r.axis.tickIntervalX;
    s.tickY = r.axis.tickIntervalY;
    s.zoom = r.view.zoomFactor;
    s.pan = r.view.panFraction;
    for (int k = 0; k < 5; ++k)
        s.colours[std::size_t(k)] = r.palette.PaletteColour(r.elementColours.index[std::size_t(kKeptElements[k])]);
    s.tickLength = r.axis.tickLength;
    s.gridMarkSize = r.render.gridMarkSize;
    s.minusChar = r.render.minusChar;
    s.axesMode = r.axis.axesMode;
    s.gridWidthScreen = r.render.gridWidthScreen;
    s.gridWidthPrint = r.render.gridWidthPrint;
    s.opaque = r.render.opaque;
    s.minusOn = r.render.minusOn;
    s.piX = r.axis.piX;
    s.piY = r.axis.piY;
    s.labelFreqX = r.axis.labelFreqX;
    s.labelFreqY = r.axis.labelFreqY;
    return s;
}

// Whether entry `j` of the range window's palette may take a stored colour that it lacks: an
// entry from 2 up (black and white stay, as the colour window keeps them) that no item of the
// pair and no element of the window but `element` uses, and that no other stored colour took.
bool FreeFor(TRan2Win& r, int element, int j, const std::array<bool, kPaletteSize>& taken) {
    if (j < 2 || !IsPaletteIndex(j) || taken[std::size_t(j)]) return false;
    for (int e = 0; e < kElementColourCount; ++e)
        if (e != element && r.elementColours.index[std::size_t(e)] == j) return false;
    for (int n = 0; n <= r.LastIndex(); ++n) {
        const PlotItem& it = r.Item(n);
        if (it.Pen.Colour == j || it.Colour2 == j || it.Colour3 == j) return false;
    }
    return true;
}

void ApplyRangeState(TRan2Win& r, const RangeCanvasState& s) {
    r.axis.scaleFlags = s.scaleFlags;
    r.axis.gridFlags = s.gridFlags;
    r.axis.polarSectors = s.polarSectors;
    r.render.piSymbol = s.piSymbol;
    r.render.axisWidthScreen = s.axisWidthScreen;
    r.render.axisWidthPrint = s.axisWidthPrint;
    r.axis.axes = s.axes;
    r.axis.arrows = s.arrows;
    r.axis.labels = s.tickLabels;
    r.axis.gridPoints = s.gridPoints;
    r.axis.ticks = s.ticks;
    r.axis.decimalsX = s.decimalsX;
    r.axis.decimalsY = s.decimalsY;
    r.axis.tickIntervalX = s.tickX;
    r.axis.tickIntervalY = s.tickY;
    r.view.zoomFactor = s.zoom;
    r.view.panFraction = s.pan;
    r.axis.tickLength = s.tickLength;
    r.render.gridMarkSize = s.gridMarkSize;
    r.render.minusChar = s.minusChar;
    r.axis.axesMode = s.axesMode;
    r.render.gridWidthScreen = s.gridWidthScreen;
    r.render.gridWidthPrint = s.gridWidthPrint;
    r.render.opaque = s.opaque;
    r.render.minusOn = s.minusOn;
    r.axis.piX = s.piX;
    r.axis.piY = s.piY;
    r.axis.labelFreqX = s.labelFreqX;
    r.axis.labelFreqY = s.labelFreqY;
    r.SetView(s.centreX, s.centreY, s.halfWidth, 0, false);
    // Each element shows its stored colour: an element whose palette entry holds another colour
    // takes an entry that holds it, so that elements sharing an entry (as a new pair's do) each
    // get their own colour back; a colour the palette lacks goes into the element's entry when
    // nothing else uses it, else into a free entry, so that no item, no other element and no
    // other stored colour changes with it.
    std::array<bool, kPaletteSize> taken{};
    for (int k = 0; k < 5; ++k) {
        const std::uint32_t colour = s.colours[std::size_t(k)] & 0xFFFFFFu;
        std::int16_t& index = r.elementColours.index[std::size_t(kKeptElements[k])];
        int found = IsPaletteIndex(index) && r.palette.Entry(index) == colour ? index : -1;
        for (int j = 0; j < kPaletteSize && found < 0; ++j)
            if (r.palette.Entry(j) == colour) found = j;
        if (found < 0) {
            const int element = kKeptElements[k];
            if (FreeFor(r, element, index, taken)) found = index;
            for (int j = kPaletteSize - 1; j >= 2 && found < 0; --j)
                if (FreeFor(r, element, j, taken)) found = j;
            // A palette without a free entry: the element's own, as long as it is not black or white.
            if (found < 0 && index >= 2 && IsPaletteIndex(index)) found = index;
            if (found < 0) continue;
            r.palette.SetEntry(found, colour);
        }
        index = std::int16_t(found);
        taken[std::size_t(found)] = true;
    }
    r.palette.RebuildGreyTables();
}

}  // namespace

bool TDom2Win::SaveDocument() {
    // The header's element colours hold the grid's colours, whatever an entry dialog left there.
    GridColoursToElements();
    TRan2Win* r = partners.RangeWindow;
    const std::string kept[2] = {render.axisNames[0], render.axisNames[1]};
    if (r) {
        static const char* const kFallback[2] = {"x", "y"};
        for (int k = 0; k < 2; ++k)
            render.axisNames[k] = JoinAxisLabels(kept[k], r->render.axisNames[k], kFallback[k]);
        fonts.fonts[0] = r->fonts.fonts[1];
        fonts.points[0] = r->fonts.points[1];
        fonts.fonts[3] = r->fonts.fonts[5];
        fonts.points[3] = r->fonts.points[5];
        if (LastIndex() >= 1) PackRangeState(CaptureRangeState(*r), Item(0), Item(1));
    }
    const bool saved = TMap2Win::SaveDocument();
    if (saved) UpdateRangeTitle();
    render.axisNames[0] = kept[0];
    render.axisNames[1] = kept[1];
    return saved;
}

bool TDom2Win::QuerySave() {
    if (TRan2Win* r = partners.RangeWindow; r && r->IsModified()) {
        SetModified(true);
        r->SetModified(false);
    }
    return TMap2Win::QuerySave();
}

void TDom2Win::ClearModified() {
    TMap2Win::ClearModified();
    if (partners.RangeWindow) partners.RangeWindow->SetModified(false);
}

void TDom2Win::TakeDocumentSettings(const PlotFileSettings& s, const PlotDocument& doc) {
    TMap2Win::TakeDocumentSettings(s, doc);
    loaded.LoadedVersion = doc.Version();
}

int TDom2Win::LoadFile() {
    const int code = TMap2Win::LoadFile();
    if (code != 0) return code;
    UpdateRangeTitle();
    TRan2Win* r = partners.RangeWindow;
    if (r && loaded.LoadedVersion > 20) {
        for (int k = 0; k < 2; ++k) {
            std::string domain, range;
            SplitAxisLabels(render.axisNames[k], domain, range);
            render.axisNames[k] = domain;
            r->render.axisNames[k] = range;
        }
        r->fonts.fonts[1] = fonts.fonts[0];
        r->fonts.points[1] = fonts.points[0];
        r->fonts.fonts[5] = fonts.fonts[3];
        r->fonts.points[5] = fonts.points[3];
        if (LastIndex() >= 1) {
            ApplyRangeState(*r, UnpackRangeState(Item(0), Item(1)));
            // The layers drawn in the range window's colours are drawn again.
            r->InvalidateLayer(1);
        }
    }
    if (r && loaded.LoadedVersion > 23) CopySketchToRange();
    // What the document gave the range window is no change of it.
    if (r) r->SetModified(false);
    RefreshView(r, true);
    return 0;
}

void TDom2Win::DocumentLoaded() {
    TMap2Win::DocumentLoaded();
    DropPendingFit();
    // The header gave both grids' colours; the grid items give those of the grid shown, as it
    // was drawn (an older file may hold an entry dialog's colours in elements 6 and 7).
    GridColoursFromElements(true);
    GridColoursFromElements(false);
    if (LastIndex() >= 1)
        for (int i = 0; i < 2; ++i)
            if (const std::int16_t index = Item(i).Pen.Colour; IsPaletteIndex(index))
                gridColours[std::size_t((GridRectangular() ? 0 : 2) + i)] = index;
    // The grid items hold the grid; their texts and ranges follow the grid state.
    if (LastIndex() >= 1) SetGridFormulas();
    TRan2Win* r = partners.RangeWindow;
    if (!r) return;
    r->doc.activeMapItem = doc.activeMapItem;
    if (loaded.LoadedVersion > 18) {
        r->SetView(storedViews.RangeView[0], storedViews.RangeView[1], storedViews.RangeView[2], 0, false);
        r->DropPendingFit();
    }
    if (loaded.LoadedVersion > 20 && LastIndex() >= 1) {
        const PlotItem& g0 = Item(0);
        if (g0.Option8 > 0) RangePlacement.width = g0.Option8;
        if (g0.Order > 0) RangePlacement.height = g0.Order;
        // A damaged document does not make the window larger than the screen.
        ClampPlacementToScreen(RangePlacement.x, RangePlacement.y, RangePlacement.width, RangePlacement.height,
                               screenWidth, screenHeight);
        if (r->IsCreated())
            r->PlaceWindow(RangePlacement.x, RangePlacement.y, RangePlacement.width, RangePlacement.height,
                           RangePlacement.maximised);
    }
    if (loaded.LoadedVersion > 18)
        r->RecomputeView();
    else
        r->FitRangeToGrid();
    r->InvalidateLayer(1);
    if (r->IsCreated()) r->Invalidate(false);
}

}  // namespace marlith
