#pragma once
// The mapping pair: two linked plane windows that show how a map of the plane carries figures
// from one plane onto another. The domain window (TDom2Win) holds the document: its items, the
// grid and the mapping items; the range window (TRan2Win) draws the same items through the
// active mapping item. The pair works in the xy plane (.ma2, maps (x,y) ==> (U, V)) or in the
// complex z plane (.maz, maps z ==> F(z)) for its whole life.
//
// The range window reaches the domain's items and parameters through its link at every use:
// it shows the domain's inventory, and it takes the domain's parameter values, bounds and
// extra values again before each drawing and each point it maps.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plot2d/core/map_cursor.h"
#include "plot2d/core/map_pair.h"
#include "plot2d/core/map_window_parts.h"
#include "plot2d/plot2_win.h"

namespace marlith {

class TDom2Win;
class TRan2Win;
class TTextWin;

// Element colours of the grid: rectangular x = k and y = k lines, polar circles and rays.
constexpr int kGridElementRect0 = 6;
constexpr int kGridElementRect1 = 7;
constexpr int kGridElementPolar0 = 11;
constexpr int kGridElementPolar1 = 12;

class TMap2Win : public TPlotEWin {
public:
    TMap2Win(TWindow* parent, const std::string& fileName, bool zPlane);

    void SetupWindow() override;
    void Destroy() override;

    // Gives the domain's tables back (the range window).
    virtual void UnlinkDomain() {}

    // ---- views ----
    // A view set by the user (zoom, pan, recentring, the view dialog) marks the domain's view as
    // set by hand.
    void SetViewCentreWidth(Real cx, Real cy, Real halfWidth) override;
    void SetViewExtents(Real cx, Real cy, Real halfWidth, Real halfHeight, bool corners) override;
    // In the range window the view is also copied into the domain's document.
    void RecomputeView() override;
    // Sets the view from a centre and half extents without counting as a change by hand: the
    // half-width is widened until the half-height fits as well. Until the view is changed by
    // hand or read from a document, a new size of the window fits the same extents again (the
    // window gets its size only after it was set up).
    void FitView(Vec2 centre, Vec2 half);
    void EvSize(TSize clientSize) override;
    void DropPendingFit() { pendingFit_.reset(); }
    // The view of this window fitted to the grid (the domain window) or to the image of the
    // grid, or of the domain's visible rectangle while its view was set by hand (the range window).
    // Each point mapped takes a key of the drawing: false when S ended the fit, the view left as
    // it was.
    bool FitRangeToGrid();

    // ---- the partners ----
    // Repaints the window now; `full` redraws its scene as well.
    static void RefreshView(TMap2Win* w, bool full);
    // The two windows draw one document: S that ends the drawing of either also ends the other's
    // drawing of the same change (the same document, or the same change of it) at its first key
    // poll; a later change is drawn whole.
    int DrawScene(TDC& dc) override;
    int DrawingKey() override;
    bool IsZPlane() const { return engine.ComplexWindow; }
    // The domain window of the pair (this one in the domain window; null when unlinked).
    TDom2Win* Domain();
    // The range window of the pair (this one in the range window).
    TRan2Win* Range();
    // The range window's title, "rango [name]", and the name its settings dialog shows.
    void UpdateRangeTitle();
    // The range window's cursor marker at the image of a domain point.
    void SetCursorImage(Vec2 domainPoint, bool shown);
    // Appends the image of a domain sketch record to the range window's sketch.
    void AddSketchImage(const SketchRecord& record);
    // The image of a sketch record under this window's map (a point that has none ends its stroke).
    SketchRecord SketchImage(const SketchRecord& record);
    // Maps a point through this window's transform after taking the domain's tables.
    bool MapThrough(Vec2& p);

    // ---- drawing ----
    int DrawOverlays(TDC& dc) override;
    int DrawSeries(TDC& dc, int n) override;
    // The partial sums of series item n from its lower to its upper index, each carried through
    // this window's map; they end at the first term that fails (its index in `failedAt`, else 0)
    // or sum the map refuses. An upper index below the lower gives none.
    // Each term takes a step of `loop`'s budget and then polls it (`key`: the last key seen); S,
    // or a budget spent, ends the sums there (`key` kStopKey).
    std::vector<Vec2> SeriesImages(int n, int* failedAt, LoopControl& loop, int& key);
    // The same under the window's drawing loop.
    std::vector<Vec2> SeriesImages(int n, int* failedAt = nullptr);

    // ---- commands ----
    void CmFillRange();
    void CmComplexPoint();
    void CeComplexPoint(TCommandEnabler& ce);
    void CmSeries();
    void CeSeries(TCommandEnabler& ce);

    MapPartners partners;
    // S ended the window's last drawing (or a loop of its command), and the other window has not
    // drawn the same change since.
    bool sceneStoppedForPair = false;
    Placement RangePlacement;
    // The cursor point of the domain window and its image in the range window.
    MapCursor mapCursor;

    DECLARE_RESPONSE_TABLE(TMap2Win);

    // Takes the domain's parameter values, bounds and extra values (the range window).
    virtual void TakeDomainTables() {}

protected:
    // S ended work of this window: the other window's drawing of the same change ends at its first
    // key poll (sceneStoppedForPair), until the change is over.
    void HoldStopForPair();
    // The scene waits to be drawn.
    bool SceneToDraw() const;

private:
    std::optional<CentreExtents> pendingFit_;
    // The other window of the pair (null when unlinked).
    TMap2Win* OtherWindow();
    // S came during the drawing under way.
    bool stoppedByKey_ = false;
};

class TDom2Win : public TMap2Win {
public:
    TDom2Win(TWindow* parent, const std::string& fileName, bool zPlane);

    void SetupWindow() override;
    void Destroy() override;
    void NewDocument() override;
    void ClearDocument() override;
    void PackSettings() override;
    void UnpackSettings() override;
    // The four axis labels from the settings record, into both windows.
    void TakeSettingsLabels();
    void UpdateMenuChecks(bool redrawMenuBar) override;
    bool IsListedItem(int n) override;
    bool ResizeInventory(int maxIndex, bool carryOver) override;
    void SelectMapItems(int count, const std::vector<int>& items) override;
    void DrawNewItem(int n) override;
    void ItemsDeleted() override;
    void AfterKindRedraw(int type) override;
    // After a parameter change, an animation frame or deleted trajectories redrew the scene.
    void InvalidateDependents() override;
    void ToggleBlackDrawing() override;

    // ---- the grid ----
    void BuildGrid();
    void SetGridFormulas();
    void SetGridRangeTexts();
    void TogglePolarGrid();
    // The grid state's type byte: 1 rectangular, 0 polar.
    bool GridRectangular() const { return doc.mapGrid.Shown != 0; }
    void SetGridRectangular(bool on) { doc.mapGrid.Shown = on ? 1 : 0; }
    // The palette indexes of the grid's families: the lines x = k and y = k, the circles and the
    // rays. Elements 6, 7, 11 and 12 carry them to the colour window, the settings file and the
    // document's header; the item entry dialogs borrow elements 6 and 7 for an item's own
    // colours, so the grid keeps its colours here and takes them from the elements only where
    // the user picked them for the grid (the grid dialog) or a file gave them.
    std::array<std::int16_t, 4> gridColours{};
    // Elements 6, 7, 11 and 12 take the grid's colours.
    void GridColoursToElements();
    // The grid's colours from elements 6 and 7 (rectangular) or 11 and 12 (polar); an element
    // that names no palette entry leaves its colour as it was.
    void GridColoursFromElements(bool rectangular);

    // ---- reports ----
    void JacobianReport(Vec2 p);
    void JacobianAtPixel(TPoint p);
    // The Jacobian data and mapping table windows.
    MapReports reports;

    // ---- mouse, cursor and sketch ----
    void EvLButtonDown(unsigned keys, TPoint p) override;
    void EvRButtonDown(unsigned keys, TPoint p) override;
    void EvLButtonDblClk(unsigned keys, TPoint p) override;
    void EvMouseMove(unsigned keys, TPoint p) override;
    void EvLButtonUp(unsigned keys, TPoint p) override;
    void EvKillFocus() override;
    void EvActivate(bool active) override;
    // Starts following the cursor from the pixel of a left-button press: both markers follow the
    // mouse until the button is released or the capture is lost.
    void TrackCursor(TPoint p);
    bool TrackingCursor() const { return tracking_; }
    // The range window's sketch: the images of this window's sketch. False when S (or the drawing's
    // budget spent) ended it, the images found so far kept.
    bool CopySketchToRange();
    void SketchPointAdded(const SketchRecord& record) override;
    void SketchErased() override;
    void EraseSketch() override;

    // ---- files ----
    bool SaveDocument() override;
    // The range window's colours, fonts, labels and view are saved in this window's document:
    // a change there counts as a change of the document.
    bool QuerySave() override;
    void ClearModified() override;
    int LoadFile() override;
    void DocumentLoaded() override;
    void TakeDocumentSettings(const PlotFileSettings& s, const PlotDocument& doc) override;
    // The version of the last document read and the range window's axis labels.
    MapDomainLoad loaded;

    // ---- commands ----
    void CmNewXY();
    void CmNewZ();
    void CeNewXY(TCommandEnabler& ce);
    void CeNewZ(TCommandEnabler& ce);
    void CmNewMap();
    void CmGrid();
    void CmPolarGrid();
    void CmTable();
    void CeTable(TCommandEnabler& ce);

    DECLARE_RESPONSE_TABLE(TDom2Win);

private:
    void NewPlaneDocument(bool zPlane);
    void EndTracking();
    void UpdateCursor(TPoint p);
    bool tracking_ = false;
    // The range window's axis labels when it was let go (for the settings written at closing).
    std::array<std::string, 2> closedRangeLabels_{"x", "y"};
};

class TRan2Win : public TMap2Win {
public:
    TRan2Win(TWindow* parent, const std::string& fileName, bool zPlane);

    void LinkDomain(TDom2Win& domain);
    void UnlinkDomain() override;
    void Destroy() override;
    void SetupWindow() override;
    void EvSize(TSize clientSize) override;
    // The window's width and height as it is placed (frame and menu bar included).
    TSize WindowSize();
    void ColourChosen(int element) override;
    void FontChanged(int slot) override;
    int DrawScene(TDC& dc) override;
    bool CanClose() override { return true; }
    // The window has no close box: a close asked of it alone (a window manager's close button,
    // Alt+F4) is refused while it belongs to a domain window, which closes the pair.
    bool CloseWindow(int result = 0) override;
    bool CanSave() override { return false; }
    bool ResizeInventory(int, bool) override { return false; }

    // Whether the next drawing is the first (the view widens once).
    MapRangeDrawing rangeDrawing;

    void TakeDomainTables() override;
};

// Registers the mapping pair as what the frame opens for "Plano &xy", "Plano &z", .ma2 and .maz.
void RegisterMappingWindows();

}  // namespace marlith
