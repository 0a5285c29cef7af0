// Painting of a plot window from its two bitmaps, and the scene-related defaults: parameter and
// colour changes, the world tolerances of a new view, and the small item helpers.

#include "document/plot_win.h"

#include "document/core/item_kinds.h"
#include "formula/core/token_codes.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/key_poll.h"
#include "shell/companions.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Layers of the drawing surface: the display copy (scene and overlays) and the scene.
constexpr int kDisplay = 0;
constexpr int kScene = 1;
// Display elements whose colour change the scene follows.
constexpr int kBackgroundElement = 0;
constexpr int kGridElement = 2;
constexpr int kWebElement = 4;
// Grid flags above this show a rectangular or polar grid.
constexpr int kGridLinesShown = 15;
// The derivation of an integral curve, whose first tree is evaluated with the items.
constexpr int kIntegralCurveDerivation = 73;

}  // namespace

void TPlotWin::RefreshFromBitmap(TDC& dc) {
    if (PutOffPaint()) return;  // a resize now would free the bitmaps under the drawing
    refreshing_ = true;
    bool upToDate = true;
    {
        TSurfacePass pass(*this, dc);
        upToDate = RefreshLayers(pass);
    }
    refreshing_ = false;
    paintLeftStale_ = !upToDate;
    if (!upToDate) {
        // A paint draws nothing: the picture as it is now, the drawing from the main loop.
        ShowPictureSoFar(dc);
        RefreshSoon();
        return;
    }
    if (repaintAfterRefresh_) {
        repaintAfterRefresh_ = false;
        if (IsCreated()) Invalidate(false);
    }
}

void TPlotWin::RefreshOutsidePaint() {
    RefreshOnScratch([this](TDC& dc) { RefreshFromBitmap(dc); });
}

void TPlotWin::RefreshOnScratch(const std::function<void(TDC& dc)>& refresh) {
    {
        // The picture goes nowhere: the paint asked for afterwards shows the layers.
        TMemoryBitmap scratch(1, 1);
        TDC dc(scratch);
        refresh(dc);
    }
    if (IsCreated()) Invalidate(false);
}

void TPlotWin::RefreshSoon() {
    if (refreshAsked_) return;
    refreshAsked_ = true;
    RunFromMainLoop([this, alive = LifeToken()] {
        if (alive.expired()) return;
        refreshAsked_ = false;
        if (!IsCreated()) return;
        const TLongLoopScope scope;
        RefreshOutsidePaint();
    });
}

void TPlotWin::PrepareToPaint() {
    if (!IsCreated() || !IsVisible() || inPaint_ || refreshing_ || sceneDrawings_ > 0 || RunningLoop() ||
        printing || documentArriving_)
        return;
    RefreshOutsidePaint();
}

TPlotWin::DocumentArrival::DocumentArrival(TPlotWin& w) : w_(w) {
    w.documentArriving_ = true;
    w.arrivalStopped_ = false;
    w.arrivalDrawingDue_ = true;
    // The picture of the document before goes: a paint before the new one is drawn shows the
    // display copy as it stands.
    for (const int layer : {kDisplay, kScene}) {
        w.InvalidateLayer(layer);
        if (TMemoryBitmap* bitmap = w.Layer(layer)) {
            TDC dc(*bitmap);
            w.PaintBackground(dc);
        }
    }
    if (w.multiPrint || !w.IsCreated()) return;
    w.ShowAtDocumentPlacement();
    ShowStatusInTitle(w, kStatusPressS);
    w.Invalidate(false);
    w.UpdateWindow();
}

TPlotWin::DocumentArrival::~DocumentArrival() {
    w_.documentArriving_ = false;
    // A document read only to be printed is not drawn on the screen.
    if (w_.multiPrint || !w_.IsCreated()) w_.arrivalDrawingDue_ = false;
}

TPlotWin::HeldStop::HeldStop(TPlotWin& w, bool stopped) : w_(w), kept_(w.stopHeld_) {
    w.stopHeld_ = kept_ || stopped;
}

TPlotWin::HeldStop::~HeldStop() { w_.stopHeld_ = kept_; }

bool TPlotWin::PutOffPaint() {
    const bool putOff = refreshing_ || sceneDrawings_ > 0;
    if (putOff) repaintAfterRefresh_ = true;
    return putOff;
}

void TPlotWin::ShowPictureSoFar(TDC& dc) {
    // The layers keep their size while a drawing is under way (a resize is put off with the paint).
    // A document coming in shows nothing of the one before.
    const TMemoryBitmap* shown = documentArriving_ ? nullptr : Layer(drawingSceneLayer_ ? kScene : kDisplay);
    const int width = shown ? std::min<int>(shown->Width(), areaWidth) : 0;
    const int height = shown ? std::min<int>(shown->Height(), areaHeight) : 0;
    if (shown)
        dc.DrawBitmap(TRect(originX, originY, originX + width, originY + height), *shown, TRect(0, 0, width, height));
    // What no layer covers (the window grew meanwhile, or has no layers yet) in the background.
    const TRect client = GetClientRect();
    const TBrush background(ElementColour(kBackgroundElement));
    if (client.right > originX + width)
        dc.FillRect(TRect(originX + width, client.top, client.right, client.bottom), background);
    if (client.bottom > originY + height)
        dc.FillRect(TRect(client.left, originY + height, originX + width, client.bottom), background);
}

void TPlotWin::EndSceneDrawing() {
    // A refresh under way paints again itself once it is done.
    if (--sceneDrawings_ > 0 || refreshing_ || !repaintAfterRefresh_) return;
    repaintAfterRefresh_ = false;
    if (IsCreated()) Invalidate(false);
}

int TPlotWin::NoteDrawingKey(int key) {
    if (key == kStopKey && drawingStopped_) *drawingStopped_ = true;
    return key;
}

bool TPlotWin::RefreshLayers(TSurfacePass& pass) {
    if (gridChanged || !viewState.ViewValid) InvalidateLayer(kScene);
    // The layers follow the drawing area's size; new ones are stale.
    const TMemoryBitmap* display = Layer(kDisplay);
    const TMemoryBitmap* scene = Layer(kScene);
    const TRect area(0, 0, areaWidth, areaHeight);
    if (!display || !scene || display->Width() != areaWidth || display->Height() != areaHeight ||
        scene->Width() != areaWidth || scene->Height() != areaHeight) {
        pass.RebuildLayers(kScene);
        // Until the scene is drawn, the display copy shows its background.
        if (Layer(kScene) && Layer(kDisplay)) TDC(*Layer(kDisplay)).DrawBitmap(area, *Layer(kScene), area);
    }
    if (LayerValid(kScene) && LayerValid(kDisplay)) {
        pass.ShowLayer(kDisplay);
        return true;
    }
    // A paint only shows the layers: drawing them is long work, which polls keys.
    if (inPaint_ || !Layer(kScene) || !Layer(kDisplay)) return false;
    TMemoryBitmap& sceneBitmap = *Layer(kScene);
    TMemoryBitmap& displayBitmap = *Layer(kDisplay);
    bool sceneCopied = false;
    DrawingStopScope stopScope(*this);
    if (!LayerValid(kScene)) {
        TDC sceneDc(sceneBitmap);
        PaintBackground(sceneDc);
        sceneDc.SetBkColor(ElementColour(kBackgroundElement));
        drawingSceneLayer_ = true;
        {
            const TProgressPaints progress(*this);
            DrawScene(sceneDc);
        }
        if (!documentArriving_) arrivalStopped_ = arrivalDrawingDue_ = false;
        drawingSceneLayer_ = false;
        layerValid[kScene] = true;
        // A document just read has been drawn: what it asks to be watched from now on is.
        trajectories.WatchHeld = false;
        gridChanged = false;  // the scene holds the axes and grid as they are now
    } else if (overlayTrace_.known && sceneBitmap.ContentKey() == overlayTrace_.sceneKey &&
               displayBitmap.ContentKey() == overlayTrace_.displayKey) {
        // The display copy is the scene with the last overlays drawn over it: putting back the
        // scene where they were makes it a copy of the scene.
        sceneCopied = displayBitmap.CopyAreasFrom(sceneBitmap, overlayTrace_.areas);
    }
    {
        TDC displayDc(displayBitmap);
        if (!sceneCopied) displayDc.DrawBitmap(area, sceneBitmap, area);
        displayDc.TrackDrawnAreas();
        overlayTrace_.sceneKey = sceneBitmap.ContentKey();
        overlayTrace_.displayKey = displayBitmap.ContentKey();
        DrawOverlays(displayDc);
        // Drawing on either bitmap other than through this DC would escape the trace.
        overlayTrace_.known = displayDc.DrawnAreasKnown() && sceneBitmap.ContentKey() == overlayTrace_.sceneKey &&
                              displayBitmap.ContentKey() == overlayTrace_.displayKey;
        overlayTrace_.areas = displayDc.DrawnAreas();
        layerValid[kDisplay] = true;
        viewState.ViewValid = true;
    }
    overlayTrace_.displayKey = displayBitmap.ContentKey();
    pass.ShowLayer(kDisplay);
    PaintScreenOverlay(pass.FrameContext());
    return true;
}

int TPlotWin::ReevaluateItems() {
    for (int n = 0; n <= LastIndex(); ++n) {
        PlotItem& item = Item(n);
        if (item.Derivation == kIntegralCurveDerivation && item.Trees[0]) Evaluate(item.Trees[0].get());
        EvaluateRangeExpressions(n);
        EvaluateArrowParameter(n);
    }
    return 0;
}

void TPlotWin::ParameterChanged(int letter) {
    if (!IsLetterInUse(letter)) return;
    const bool stopped = ReevaluateItems() == kStopKey;
    RefreshToolReadouts();
    ResetImplicitCurves(letter);
    {
        // S that ended the items' computation ends the drawing of the change as well.
        const HeldStop held(*this, stopped);
        animation.Animating = true;
        InvalidateLayer(kScene);
        if (IsCreated()) {
            Invalidate(false);
            UpdateWindow();
        }
        animation.Animating = false;
    }
    InvalidateDependents();
}

bool TPlotWin::CanSave() {
    if (IsModified()) return true;
    // A notebook not made yet is unchanged.
    TWindow* notebook = NotebookMade() ? Notebook() : nullptr;
    return hasNotebook && notebook && CompanionServices().notebookChanged &&
           CompanionServices().notebookChanged(*notebook);
}

void TPlotWin::ColourChosen(int element) {
    auto sceneChanged = [this] {
        InvalidateLayer(kScene);
        Invalidate(false);
    };
    switch (element) {
        case kBackgroundElement:
            InvalidateLayer(kScene);
            SetBackgroundColor(ElementColour(kBackgroundElement));
            if (viewState.Dimension == 3) UpdateHollowFlags(-1);
            Invalidate(false);
            return;
        case 1: sceneChanged(); return;
        case kGridElement:
            if (axis.gridPoints || axis.gridFlags > kGridLinesShown) {
                sceneChanged();
                return;
            }
            break;
        case 3:
            InvalidateLayer(kDisplay);
            Invalidate(false);
            return;
        case kWebElement:
            if (!NoWebDiagrams()) {
                sceneChanged();
                return;
            }
            break;
        default: break;
    }
    TFuncWin::ColourChosen(element);
}

void TPlotWin::RecomputeView() {
    TFuncWin::RecomputeView();
    const ViewBox2D& before = computedView_.corners;
    const ViewBox2D& after = view.corners;
    if (!(after.xLow == before.xLow && after.xHigh == before.xHigh && after.yLow == before.yLow &&
          after.yHigh == before.yHigh && areaWidth == computedView_.width && areaHeight == computedView_.height))
        viewState.ViewValid = false;
    computedView_ = {after, areaWidth, areaHeight};
    const Real unit = view.unitsPerPixelX;
    trajectories.ZeroVectorToleranceWorld = trajectories.ZeroVectorTolerance * unit;
    trajectories.ClosedCurveToleranceWorld = trajectories.ClosedCurveTolerance * unit;
    trajectories.PlanarityToleranceWorld = trajectories.PlanarityTolerance * unit;
    if (viewState.ProjectionMode < kProjectTX) trajectories.BaseStep = unit;
}

void TPlotWin::UpdateHollowFlags(int n) {
    const int background = elementColours.index[kBackgroundElement];
    auto update = [&](PlotItem& item) {
        if (!IsSurfaceItem(item, true)) return;
        item.Hollow = item.Colour2 == background && item.Colour3 == background ? 1 : 0;
    };
    if (n >= 0) {
        if (n <= LastIndex()) update(Item(n));
        return;
    }
    for (int i = 0; i <= LastIndex(); ++i) update(Item(i));
}

bool TPlotWin::NoWebDiagrams() const {
    for (int n = 0; n <= LastIndex(); ++n)
        if (Item(n).Type == kItemExplicit && Item(n).Opt60) return false;
    return true;
}

int TPlotWin::CountItemsOfType(int type) const {
    int count = 0;
    for (int n = 0; n <= LastIndex(); ++n)
        if (Item(n).Type == type) ++count;
    return count;
}

bool TPlotWin::CanTabulate(int n) const {
    if (n < 0 || n > LastIndex()) return false;
    const PlotItem& item = Item(n);
    // Solutions have a table once they have a start.
    if (KindHas(item, kTraitSolution)) return item.SubCurves.get() != nullptr;
    return KindHas(item, kTraitTabulated);
}

void TPlotWin::FreezeExtraVariables(ExprNode* node) {
    // Left link first, then the node, then the right link (followed in the loop, so a long chain
    // of right links does not deepen the stack).
    while (node) {
        FreezeExtraVariables(node->left);
        if (node->op >= OpExtraRealFirst && node->op <= OpExtraRealLast) {
            const Real value = engine.ExtraReals[std::size_t(node->op - OpExtraRealFirst)];
            ExprInit(node, OpConst, value);  // a leaf: its links were null
            return;
        }
        node = node->right;
    }
}

int TPlotWin::TypeIndex(int type) { return (type / 100 - 2) * 25 + type % 100; }

}  // namespace marlith
