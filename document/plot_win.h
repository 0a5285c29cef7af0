#pragma once
// TPlotWin: the first plot-document layer of every plot window (2D, 3D, time, phase, level,
// stereogram and mapping windows). It holds the window's inventory of items with its side
// arrays, the window-wide state that item operations, solvers and drawers share (defaults for
// new items, tolerances and steps, the usage map, the freehand sketch, the label font, the help
// pages), and introduces the virtual operations through which the lower layers reach what the
// 2D, 3D, time, phase and mapping windows do.
//
// The inventory: a window owns one (OwnsInventory) or shows another window's
// (UseInventoryOf); only an owner frees or resizes it.
//
// The sketch: in the sketch mouse mode a button press starts a stroke (RecordSketchStroke),
// which takes the mouse capture and returns; the window's own mouse events add its points, and
// the stroke ends at the button's release wherever it happens, on the loss of the capture or of
// the focus, and on Esc. Windows above that override EvMouseMove, EvLButtonUp, EvKeyDown,
// EvKillFocus or EvActivate call this layer's version first.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/core/animation.h"
#include "document/core/animation_settings.h"
#include "document/core/compile_options.h"
#include "document/core/integral_state.h"
#include "document/core/inventory.h"
#include "document/core/item_compile.h"
#include "document/core/item_descriptions.h"
#include "document/core/item_texts.h"
#include "document/core/new_item_state.h"
#include "document/core/loop_control.h"
#include "document/core/numeric_integrals.h"
#include "document/core/projection.h"
#include "document/core/shading.h"
#include "document/core/sketch.h"
#include "document/core/tool_dialog_state.h"
#include "document/core/tool_settings.h"
#include "document/core/trajectory_settings.h"
#include "document/core/transforms.h"
#include "document/core/view_settings.h"
#include "document/core/visibility.h"
#include "document/core/window_document.h"
#include "document/core/window_kind.h"
#include "document/core/window_state.h"
#include "document/core/plot_file.h"
#include "formula/func_win.h"
#include "platform/key_poll.h"
#include "platform/gdi/gdi_objects.h"

namespace marlith {

class DrawingSurface;
class TDC;
class TLoopEnvironment;
class TMemoryBitmap;

constexpr int kUsageMapBytes = 1000;
// The display element whose colour new sketch strokes take.
constexpr int kSketchColourElement = 13;
// The font slot of the item labels.
constexpr int kItemLabelFontSlot = 7;
// Message shown when the inventory is full: "no hay espacio".
constexpr int kNoRoomMessage = 4;

class TPlotWin : public TFuncWin, public ViewState3D {
public:
    TPlotWin(TWindow* parent, const std::string& title, bool complexWindow = false);
    ~TPlotWin() override;

    // ---- virtual operations introduced here, in slot order ----
    // After every change of the inventory; `changed` when an item was added (the lists then
    // select the newest).
    virtual void InventoryChanged(bool changed) {}
    // Whether item n appears in the inventory list and text.
    virtual bool IsListedItem(int n) { return true; }
    // Draws the whole scene; non-zero when the user stopped the drawing.
    virtual int DrawScene(TDC& dc) { return 0; }
    // Brings the scene and its display copy up to date as far as they are stale, and copies the
    // display copy onto `dc`. Inside a paint nothing is drawn: the paint shows the picture as it
    // is, and the drawing is left to RefreshSoon.
    virtual void RefreshFromBitmap(TDC& dc);
    // Brings the scene and its display copy up to date now, outside any paint, then has the
    // window painted. A long drawing polls keys here: S ends it, and the paints that its polls
    // let in (an exposure, a resize, the progress of the drawing) show the picture drawn so far.
    virtual void RefreshOutsidePaint();
    // Asks for RefreshOutsidePaint from the main loop (once, however often asked before it runs).
    void RefreshSoon();
    // `refresh` given a device context that shows nothing, then the window painted.
    void RefreshOnScratch(const std::function<void(TDC& dc)>& refresh);
    // The last paint found the layers stale and left their drawing to RefreshSoon.
    bool PaintLeftStale() const { return paintLeftStale_; }
    // UpdateWindow draws what is stale now, before its paint (not while a drawing or a loop of the
    // window runs: their paints show what they have).
    void PrepareToPaint() override;
    // For as long as it lives, a document read is being made whole (its computed parts: meshes,
    // derived items, ...), which may take long: the window is on the screen at the document's
    // placement (not for a document read only to be printed), its paints show the background
    // only, nothing is drawn, and input waits as during a long loop (S reaches the computations'
    // key polls). The picture of the document before is gone from the window's layers: until the
    // new one is drawn, the window shows its background. An S that no poll took (typed while
    // nothing polled) still counts until the first drawing: it ends that drawing at once.
    class DocumentArrival {
    public:
        explicit DocumentArrival(TPlotWin& w);
        ~DocumentArrival();
        DocumentArrival(const DocumentArrival&) = delete;
        DocumentArrival& operator=(const DocumentArrival&) = delete;

    private:
        TPlotWin& w_;
        TLongLoopScope loop_;
    };
    bool DocumentArriving() const { return documentArriving_; }
    // For as long as it lives, when `stopped` (S ended a computation of a command whose drawings
    // follow it, such as an item's new geometry), the window's drawings end at their first poll
    // as if S were pressed again.
    class HeldStop {
    public:
        HeldStop(TPlotWin& w, bool stopped);
        ~HeldStop();
        HeldStop(const HeldStop&) = delete;
        HeldStop& operator=(const HeldStop&) = delete;

    private:
        TPlotWin& w_;
        bool kept_;
    };
    // While a refresh draws on the scene and its display copy, a paint (which a key poll of the
    // drawing lets in) must not resize or draw on them: true then, and the window is painted
    // again when the refresh is done.
    bool PutOffPaint();
    // What a paint that is put off shows meanwhile: the scene as far as a refresh has drawn it,
    // else the display copy as the last refresh left it; the rest of the window (grown since the
    // layers were made) in the background colour.
    void ShowPictureSoFar(TDC& dc);
    // Marks the drawing of the scene onto any device for as long as it lives (nesting allowed).
    // A paint that a key poll of the drawing lets in meanwhile would draw the scene again in the
    // middle of it, through the same engine and programs, and change what the rest of it draws:
    // it is put off as during a refresh, and the window is painted again when the drawing ends.
    class SceneDrawingScope {
    public:
        explicit SceneDrawingScope(TPlotWin& w) : w_(w) { ++w_.sceneDrawings_; }
        ~SceneDrawingScope() { w_.EndSceneDrawing(); }
        SceneDrawingScope(const SceneDrawingScope&) = delete;
        SceneDrawingScope& operator=(const SceneDrawingScope&) = delete;

    private:
        TPlotWin& w_;
    };
    // For as long as it lives, one drawing of the layers (the scene, or an item drawn onto it, then
    // the overlays over it): once a key poll of it takes S, the evaluated labels over it run none
    // of their formulas, so that the user presses S once to end it all. A later drawing takes its
    // keys afresh.
    class DrawingStopScope {
    public:
        explicit DrawingStopScope(TPlotWin& w) : w_(w), kept_(w.drawingStopped_) { w.drawingStopped_ = &stopped_; }
        ~DrawingStopScope() { w_.drawingStopped_ = kept_; }
        DrawingStopScope(const DrawingStopScope&) = delete;
        DrawingStopScope& operator=(const DrawingStopScope&) = delete;

    private:
        TPlotWin& w_;
        bool* kept_;
        bool stopped_ = false;
    };
    virtual void PaintScreenOverlay(TDC& dc) {}
    // Whether a surface item of that kind hides the point.
    virtual bool HiddenByCylindrical(int item, const Vec3& p) { return false; }
    virtual bool HiddenByImplicit(int item, const Vec3& p) { return false; }
    virtual bool HiddenByParametric(int item, const Vec3& p) { return false; }
    virtual bool HiddenByPlane(int item, const Vec3& p) { return false; }
    virtual bool HiddenByExplicit(int item, const Vec3& p) { return false; }
    // A new segment of a trajectory drawn in watch mode.
    virtual void ForwardTrajectoryPoint(Real previousT, Real t, const Vec3& previous, const Vec3& current,
                                        const ItemPen& pen) {}
    virtual void StartTrajectory(int item, InitialPoint& record) {}
    virtual void InvalidateDependents() {}
    virtual void RefreshToolReadouts() {}
    // Recomputes the derived items from item n (all for n < 0).
    virtual void RecalcDerived(int n) {}
    // The items' values that follow the parameters, computed again: kStopKey when S ended the
    // computation, 0 otherwise.
    virtual int ReevaluateItems();
    // The overlays of the display copy; non-zero when stopped.
    virtual int DrawOverlays(TDC& dc) { return 0; }
    virtual void BeforeKindRedraw(int type) {}
    virtual void AfterKindRedraw(int type) {}
    virtual void SketchErased() {}
    // The slope or direction field drawn before the trajectories of item n; the key that stopped it.
    virtual int DrawDirectionField(TSurfacePass& pass, int n) { return 0; }
    virtual void RedrawView() {}
    virtual void DataRecordsChanged() {}
    // The value of parameter `letter` (0 '@', 1..26 A..Z) changed.
    virtual void ParameterChanged(int letter);
    // Opens or raises the parameter dialog of `letter` (0 '@', 1..23 A..W); the layer that keeps
    // the dialogs does it.
    virtual void OpenParamDialog(int letter) {}
    // One dy/dx solution drawn, or tabulated into `data`; the key that stopped it.
    virtual int DrawTrajectory(TSurfacePass& pass, int n, InitialPoint& record, std::string* data, int columnWidth,
                               int decimals) {
        return 0;
    }
    // New arrays for items 0..maxIndex; see ResizeInventory in document/core/inventory.h. A window
    // that shows another window's inventory refuses.
    virtual bool ResizeInventory(int maxIndex, bool carryOver);
    // Item n's stored geometry brought up to date under the window's key poll: kStopKey when S
    // ended it, 0 otherwise.
    virtual int UpdateItemGeometry(int n) { return 0; }
    virtual void SketchPointAdded(const SketchRecord& record) {}
    // "Borrar dibujo": clears the sketch and repaints.
    virtual void EraseSketch();
    // Whether the window draws something of its own in element colour `element`. The entry
    // dialogs' colour buttons work on elements 6..9; such an element gets its colour back when
    // the dialog ends.
    virtual bool KeepsElementColour(int element) const { return false; }

    // ---- overrides ----
    void SetupWindow() override;
    void Destroy() override;
    void FontChanged(int slot) override;
    bool CanExportMetafile() override { return true; }
    // The inventory's label colour of item `item` (0 .. LastIndex); none for any other index.
    std::optional<std::uint32_t> ItemLabelColour(int item) const override;
    void EvMouseMove(unsigned keys, TPoint p) override;
    void EvLButtonUp(unsigned keys, TPoint p) override;
    bool EvKeyDown(const TKeyPress& key) override;
    void EvKillFocus() override;
    void EvActivate(bool active) override;
    void EvPaint() override;
    void EvTimer(int id) override;

    // ---- inventory ----
    Inventory& Items() { return *inventory_; }
    const Inventory& Items() const { return *inventory_; }
    PlotItem& Item(int n) { return inventory_->Items[std::size_t(n)]; }
    const PlotItem& Item(int n) const { return inventory_->Items[std::size_t(n)]; }
    int LastIndex() const { return inventory_->LastIndex; }
    int MaxIndex() const { return inventory_->MaxIndex; }
    bool OwnsInventory() const { return ownInventory_ != nullptr; }
    // Shows `owner`'s inventory from now on (its own is dropped); never frees or resizes it. The
    // owner outlives the windows that show its inventory (they are its companions).
    void UseInventoryOf(TPlotWin& owner);
    // Stops showing another window's inventory: the window gets an empty one of its own again.
    void UseOwnInventory();
    // True when another item fits; otherwise, when `report`, message 4 "no hay espacio".
    bool HasInventoryRoom(bool report);
    bool IsPolynomialItem(int n) const { return marlith::IsPolynomialItem(Item(n)); }

    // ---- the sketch ----
    // Starts a stroke at the pixel of the button press (see the header comment). Nothing when a
    // stroke is already being drawn.
    void RecordSketchStroke(TPoint p);
    bool DrawingSketchStroke() const { return stroke_.active; }
    // Removes the stroke drawn near the pixel (within three pixels of a segment between two of
    // its points); repaints and reports SketchErased either way.
    void EraseSketchAt(TPoint p);
    // Draws every stroke with its own pen through its point records; a point outside the drawing
    // area breaks the stroke. While an export runs, the export gets a comment "begin rough
    // section" and every piece of a stroke (at most 2000 points each) as a polyline in the
    // stroke's colour, width and line type.
    void DrawSketch(TSurfacePass& pass);
    // Empties the sketch; whether there was anything to clear.
    bool ClearSketch();
    // The sketch section of the open document.
    bool WriteSketch();
    bool ReadSketch();

    // ==== Usage map, evaluated labels, item compilation and item descriptions ================
    // (plot_win_compile.cpp; the work itself is in document/core/usage_map.h, evaluated_labels.h,
    // item_compile.h and item_descriptions.h)

    // ---- the usage map ----
    // Marks every node code of the tree, of what item n uses, of a start record.
    void MarkTreeCodes(const ExprNode* tree);
    void MarkItemUsage(int n);
    // Clears the map and marks the items, the evaluated labels and the shadings again. Called
    // after deletions, edits, reading a file and recomputing derived items.
    void RebuildUsageMap();
    // Whether a tree of the document uses parameter `letter` (0 '@', 1..26 A..Z).
    bool IsLetterInUse(int letter) const;
    // SavedFrom and SavedTo from the real parts of the item's range.
    void SaveItemRange(int n);
    // The parameter letters that bound the arcs of a surface of revolution get their values and
    // animation bounds from the item.
    void SetParamsFromItem(int n);
    // RiemannFlags as bits 0..6, and back (RiemannMethod follows).
    int GetDisplayFlagMask() const;
    void SetDisplayFlags(int mask);

    // ---- evaluated labels (the canvas's slots) ----
    // Appends the '~'-separated parts of the text: literal parts as they are, formula parts as
    // their values ("?" when they fail); the formulas' codes are marked in the usage map.
    void EvaluateLabelText(const std::string& text, std::string& out, bool formulaFirst, int decimals);
    // An evaluated label shows its name, expressions and values; other labels their own text.
    std::string LabelDisplayText(const TextLabel& label) override;
    // The record of evaluated-text index `index` (1000 + slot): 1 when copied, 0 otherwise.
    int GetEvaluatedText(EvaluatedText& out, int index) override;
    // Validation: 0, the compile code of the first formula of a shown line that fails, or -12 when
    // there is nothing to show. Storing: 0, 4 when no slot is left (a negative index takes a new
    // slot and receives its index).
    int StoreEvaluatedText(const EvaluatedText& e, std::int16_t& index, bool validateOnly) override;
    // The point items (209, 309) in inventory order, by name or description.
    void FillAnchorList(TDialog& dialog, int listId, LabelAnchor current) override;

    // ---- item compilation ----
    // The compiler of this window's items (see item_compile.h for the builders).
    ItemCompiler Compiler();
    // What the compilation of this window's items needs of it.
    ItemCompileSettings CompileSettings();
    void CompileItem(int n);
    int CompileList(const std::string& text, int count, ExprTree* const* slots);
    void CompileRangeTexts(int n);
    void CompileArrowText(int n);
    void EvaluateRangeExpressions(int n);
    void UpdateTransformedGraphRange(int n);
    void EvaluateArrowParameter(int n);
    int EvaluateSegmentEnds(int n, Vec2& first, Vec2& second);
    ExprTree BuildPlaneImplicitTree(int n, int& mode);
    void BuildEvoluteTrees(int n);
    void ComposeTrees(int n);
    void NoteComplexItem(int n);
    bool ItemUsesJoin(int n);
    void ReplaceOpInItemTrees(int n, int a, int b);
    // Puts text k of item n into the edit control; a derived item's text (not a point list's)
    // cannot be edited.
    void ShowFormulaText(int n, int textIndex, TDialog& dialog, int editId);
    // The start-value list of an n-th order record as one tree of additions.
    ExprTree CompileValueList(const std::string& text);
    // The four texts of a formula-started record into its trees, their codes marked.
    void CompileInitialPoint(InitialPoint& record);

    // ---- item descriptions ----
    ItemDescriber Describer();
    std::string DescribeItem(int n, int limit = kDescriptionLimit, bool absolute = false);
    std::string DescribeUserEquation(int n, int limit, bool absolute);
    std::string DescribeDerived(int n, int limit);
    // ==== end of usage map, evaluated labels, compilation and descriptions ====================

    // ==== parameters and animation (document/plot_animation.cpp) ====
    // The loops draw every frame into a memory bitmap (background, items re-evaluated, implicit
    // curves reset, scene, overlays, dependent windows) and show it in one block transfer; while
    // one runs, the window's paints show only the last frame shown. They take one key per frame
    // from the loop environment: S stops (also an interrupt: InterruptRequested), space reverses,
    // R and L make the run faster and slower, P pauses. A close request stops the loop and is
    // carried out after it.
    //
    // The continuous animation of `letter` (0 '@', 1..23 A..W) and the letters that move with it,
    // wrapping round at the bounds or turning back (reverse); with RealTimeAnimation set, '@'
    // follows the clock and, with stopAtValue, ends at stopValue.
    void AnimateParameters(int letter, bool reverse, bool stopAtValue = false, Real stopValue = 0);
    // The integer-step animation of one letter over `steps` unit steps above its lower bound.
    void AnimateIntegerParameter(int letter, bool reverse, int steps);
    // The slide show: intervals + 1 frames drawn first (as many as the memory allows), then shown
    // in turn; every parameter gets its value back afterwards.
    void RunSlideShow(int letter, bool reverse, int intervals);
    // Whether the user asked a running loop to stop other than by a key: a right click, a close
    // request, or the loss of the mouse capture the loop holds.
    bool InterruptRequested();
    // A loop runs (its frames are what the window shows).
    bool RunningLoop() const { return loop_.active; }
    // Runs `body` as the window's loop, as the animations run theirs: the focus and the mouse
    // capture taken, input held back, the paints showing the display copy only, a close request
    // kept for after the loop. Inside a running loop `body` just runs. Its result.
    int RunAsLoop(const std::function<int()>& body);

    // Puts `picture` (the size of the drawing area) on the screen at once in place of the display
    // copy; the next repaint shows the display copy again. What is drawn this way is never part
    // of the scene (the darts of a centroid run).
    void ShowScreenPicture(const TMemoryBitmap& picture);
    // Puts what `pass` has drawn so far on the screen at once (a member of an animated family
    // before its pause): a refresh's scene as it stands, another drawing through a copy. Nothing
    // for a pass that draws on an export, a printed page or a metafile.
    void ShowDrawingSoFar(TSurfacePass& pass);
    // The frame a running loop shows (null before its first).
    const TMemoryBitmap* ShownLoopFrame() const { return loop_.active ? loop_.frame : nullptr; }
    // The environment of the loops; null installs the program's own.
    void SetLoopEnvironment(TLoopEnvironment* environment) { loopEnvironment_ = environment; }
    TLoopEnvironment& LoopEnvironment();
    // A timer tick of `id` came since the last one taken (ticks not taken in time count once).
    bool TakeTimerTick(int id);
    // Every implicit curve drops its traced pieces, except a family over `letter`.
    void ResetImplicitCurves(int letter);

    // ==== box zoom and plot invalidation (document/plot_zoom.cpp) ====
    // The display copy is redrawn from the scene at the next paint.
    void InvalidatePlot();
    // Starts dragging a zoom box from the pixel of a left-button press: the box follows the
    // mouse and becomes the view at the button's release (nothing for a box without width or
    // height); Esc, the loss of the capture or of the focus abandon it.
    void RubberBandBox(TPoint p);
    bool DraggingBox() const { return band_.active; }
    // The view recentred at the pixel with `factor` times the half width (recorded in the view
    // history); the view counts as moved by the user.
    virtual void RecentreAtPixel(TPoint p, Real factor);

    // Rectangular grid -5..5, polar grid 0..5 and 0..2pi, line counts 10, 10, 10, 12, shown.
    void InitMapGridDefaults() { doc.mapGrid = MapGridSettings(); }


    // ==== plot files (document/plot_file_win.cpp) ==========================================
    // The document's own parts: the window settings of the last document read (those no layer of
    // this window holds are written back unchanged with the next save), the mapping grid and the
    // active mapping item, the shadings, the regions and the sketch. Reading a file parses it into
    // a fresh document that is swapped in whole. The items, labels, parameters, user functions,
    // pictures and notebook have their homes in the inventory, the canvas, the formula engine and
    // the companions: they are moved there before the swap, and a save gathers them again
    // (CapturePlotDocument), so the document's own lists of them stay empty here.
    PlotDocument doc = WindowDocument(false);
    // Attaches a result to item n (see AddDataRecord in document/core/plot_file_items.h): true
    // when refused as a duplicate; otherwise the document is marked modified (the record goes
    // into its file) and DataRecordsChanged runs.
    bool AddItemDataRecord(int n, std::int16_t kind, const Real* values, int count, const std::string& name);
    // ==== end of plot files ===================================================================

    // ---- the window's named parts ----
    // The kind of window (set at construction by the windows of that kind).
    PlotWindowKind windowKind;
    // What the tool and entry dialogs share through the window.
    ToolDialogState toolDialogs;
    // The point transform (logarithmic axes, the active mapping).
    PointTransformState pointTransform;
    // The visibility of points (the 3D window's hidden parts, the mark size).
    VisibilitySettings visibility;
    // The integral dialogs' limits, subdivisions and last results.
    IntegralState integrals;
    // The letters animated together, the speed and the sliders of the parameter animations.
    AnimationSettings animation;
    // What new items take (colours, pen width, the remembered settings of each kind).
    NewItemState newItems;
    // How solution curves are integrated and drawn (steps, tolerances, stops, section filter).
    TrajectorySettings trajectories;

    // ---- window-wide state ----
    // Dimension, projection, and whether the view moved or is stale.
    ViewSettings viewState;
    // The steps of the view spins and turns.
    ViewSpinSettings viewSpin;
    // How the items compile (derivatives, kept ranges, stop template, the entry dialog's trees)
    // and the usage map of the letters and functions they use.
    ItemCompileOptions compileOptions;
    // The right-click zoom factor, the Monte Carlo darts and the level search's generator.
    ToolSettings tools;
    TFont LabelFont;

    // ==== painting, scene defaults, transforms, projection, curve primitives and visibility ====
    // (document/plot_paint.cpp, plot_geometry.cpp, plot_curves.cpp). The 3D view box, observer and
    // view constants are the ViewState3D base of the window (document/core/projection.h).

    // ---- painting and the scene defaults ----
    bool CanSave() override;
    void ColourChosen(int element) override;
    // The canvas's recomputation, then the world tolerances and (outside time windows) BaseStep;
    // a view that changed is stale.
    void RecomputeView() override;
    // Surface item n (every item for -1) is hollow when its two colours are the background's.
    void UpdateHollowFlags(int n);
    bool NoWebDiagrams() const;
    int CountItemsOfType(int type) const;
    bool CanTabulate(int n) const;
    // The extra real variables (codes 12..20) of the tree become constants of their values.
    void FreezeExtraVariables(ExprNode* node);
    static int TypeIndex(int type);

    // ---- coordinate transforms (logarithmic axes, the active mapping; see pointTransform) ----
    // False: the point has no image (the pen lifts).
    bool TransformPoint(Vec2& p);
    bool TransformPoint3(Vec3& p);
    void FromLogCoordinates(Vec2& p) const { marlith::FromLogCoordinates(view.logAxes, p); }
    void ScaleDirectionToLogAxes(const Vec2& p, Vec2& direction) const {
        marlith::ScaleDirectionToLogAxes(view.logAxes, p, direction);
    }

    // ---- 3D view transform and projection ----
    void NormalizeToViewBox(Vec3& p) const { marlith::NormalizeToViewBox(*this, p); }
    void DenormalizeFromViewBox(Vec3& p) const { marlith::DenormalizeFromViewBox(*this, p); }
    void ComputeViewBoxScale() { marlith::ComputeViewBoxScale(*this); }
    void ComputeViewConstants() { marlith::ComputeViewConstants(*this); }
    void ComputeViewHorizontalAxis() { marlith::ComputeViewHorizontalAxis(*this); }
    Vec2 Project3D(const Vec3& p) const { return marlith::Project3D(*this, p); }
    // The pixel of the projection; x is -1 when it lies outside the drawing area.
    void ProjectToPixel(const Vec3& p, TPoint& out) const;
    void ProjectForDrawing(const Vec3& p, Vec2& out, Real t) const {
        marlith::ProjectForDrawing(*this, viewState.ProjectionMode, viewState.Dimension, p, t, out);
    }
    bool IsProjectedPointInView(const Vec3& p) const;
    bool IsTooCloseToBox(const Vec3& p) const { return marlith::IsTooCloseToBox(*this, p); }
    bool IsTooFarFromBox(const Vec3& p) const { return marlith::IsTooFarFromBox(*this, p); }

    // ---- point visibility ----
    // Plane windows: strictly inside the view; 3D windows: in the box and not hidden.
    bool IsPointVisible(const Vec3& p);
    bool IsInsideBox(const Vec3& p) const { return marlith::IsInsideBox(ViewBoxMin, ViewBoxMax, p); }
    // Moves p toward the observer by HiddenTestOffset (ten times that while a mesh surface is
    // shown) and asks every surface that hides points whether it lies in between.
    bool IsPointHidden(const Vec3& p);
    // A listed, shown mesh surface (parametric surface, tube, surface of revolution, spherical
    // surface) is in a 3D window's inventory: read from the items at each test, so that it
    // follows every change of them.
    bool IsMeshSurfaceShown();
    // ArrowHeadSize := the mark size in pixels in world units.
    void UpdateMarkLength() { visibility.ArrowHeadSize = visibility.MarkSizePixels * view.unitsPerPixelX; }
    // The plane point transform as a plain operation (the plane intrinsic-curve drawer uses it).
    bool TransformPlanePoint(Vec2& p) { return TransformPoint(p); }

    // ---- curve primitives (document/plot_curves.cpp) ----
    // They draw on the surface they are given: the window's current one (TOsbWing::TSurfacePass)
    // and, for the live steps of a solution being computed, the screen's (`live`, or null).
    // Device pens and brushes are the caller's; the styles and colour indices are what the
    // exports write.
    // A dot of `size` pixels (the device's single pixel for 0); false when p lies outside the
    // drawing area.
    bool DrawDot(DrawingSurface& s, Vec2 p, std::int16_t colour, int size);
    // One step of a solution: p projected at the current T into `current`, the step from
    // `previous` clipped to the view (both may come back moved onto it), then a dot (stroboscope)
    // or the segment; nothing when the step misses the view.
    void DrawTrajectorySegment(DrawingSurface& s, DrawingSurface* live, const Vec3& p, Vec2& current,
                               Vec2& previous, std::int16_t colour, int size);
    // The same for intrinsic curves, against the arc length S in the time modes.
    void DrawIntrinsicSegment2D(DrawingSurface& s, const Vec2& p, Vec2& current, Vec2& previous);
    void DrawIntrinsicSegment3D(DrawingSurface& s, const Vec3& p, Vec2& current, Vec2& previous);
    // x, y (and z in a 3D window) each against the time from the previous to the current T.
    void DrawStepAgainstT(DrawingSurface& s, DrawingSurface* live, Real previousT, const Vec3& current,
                          const Vec3& previous, const LineStyle& style);
    void DrawIntrinsicStepAgainstS2D(DrawingSurface& s, Real previousS, const Vec2& current, const Vec2& previous,
                                     const LineStyle& style);
    void DrawIntrinsicStepAgainstS3D(DrawingSurface& s, Real previousS, const Vec3& current, const Vec3& previous,
                                     const LineStyle& style);
    // An arrow from a to b: odd `parts` the shaft, 2 or more the head of length `headSize` at b
    // when b lies in view (filled with the arrow-fill option); `clip` clips the shaft first.
    void DrawArrow(DrawingSurface& s, Vec2 a, Vec2 b, Real headSize, const LineStyle& style, bool clip, int parts);

    // ---- solution curves (drawn by analysis/solution_window.h) ----

    // ---- intrinsic curves (document/plot_intrinsic.cpp) ----
    // An intrinsic curve (225, 325, or a Frenet indicatrix of a 325) traced from arc length 0 to
    // s max, then, unless that was stopped, to s min, on the surface given (null: nothing is
    // drawn, only the data lines are written, code 10 of (s, x, y) in the plane and 30 of
    // (s, x, y, z) in space; a plane curve traced both ways gets a dashed line between the two).
    // A plane curve is drawn with the item's pen, as dots with Opt58, or as x and y against the
    // arc length in the time modes; a point outside the view breaks it. One key is polled per
    // step (none while an animation runs; an interrupt reads as S). Results: 0; kStopKey;
    // kIntrinsicUndefinedStart, kIntrinsicDegenerateStart or kTooManySteps (nothing drawn).
    int PlotIntrinsic2D(DrawingSurface* s, int n, std::string* buffer, int width, int decimals);
    int PlotIntrinsic3D(DrawingSurface* s, int n, std::string* buffer, int width, int decimals);
    // One run from arc length 0 to sEnd.
    int PlotIntrinsicArc2D(DrawingSurface* s, int n, Real sEnd, std::string* buffer, int width, int decimals);
    int PlotIntrinsicArc3D(DrawingSurface* s, int n, Real sEnd, std::string* buffer, int width, int decimals);
    // The data lines of intrinsic item n into the table's buffer (other kinds: nothing).
    int PlotIntrinsic(std::string* buffer, int n, int width, int decimals);
    // Item n drawn on the pass's surface.
    int DrawIntrinsicItem(TSurfacePass& pass, int n);
    // The key poll and step budget of a drawing of this window.
    LoopControl DrawingLoop();
    // The key a drawing of the window takes at a poll: S on an interrupt, otherwise a pending key
    // (0: none). None while an animation runs: it takes the keys itself.
    virtual int DrawingKey();
    // `key`, taken by a key poll of a drawing, given back; S is noted for the rest of the drawing
    // (DrawingStopScope).
    int NoteDrawingKey(int key);
    // The evaluated labels over the scene: each runs its formulas, and a key is taken after each;
    // S ends them there (kStopKey), and none is drawn over a drawing that S ended. 0 otherwise.
    int DrawEvaluatedLabels(TSurfacePass& pass);
    // For as long as it lives, a key typed in `companion` (a window of this one whose own command
    // runs this window's loops: the table window building its table) counts for those loops as if
    // typed in this window: S there ends them.
    class CompanionKeys {
    public:
        CompanionKeys(TPlotWin& w, TWindow& companion);
        ~CompanionKeys();
        CompanionKeys(const CompanionKeys&) = delete;
        CompanionKeys& operator=(const CompanionKeys&) = delete;

    private:
        TPlotWin& w_;
        TWindow* kept_;
    };
    // Whether DrawingKey may give a key now (see KeyPollMayAnswer): always with a loop environment
    // of the window's own installed, which may answer at any call, and once S ended the
    // document's arrival; else the program's key poll's quick test.
    bool DrawingKeyMayCome();
    // The pause of a watched drawing (a step of a watched solution, a member of an animated
    // family): the busy pause of `units` units divided by `divisor`, taken by TakePause with the
    // drawing's own key poll; the key it took (see TakePause). While an animation runs there is no
    // pause: the animation shows its own frames and takes the keys itself.
    int WatchedPause(int units, PauseEnds ends, int divisor = 1);

    // ---- numeric integrals (document/plot_integrals.cpp; the kernels are in
    // document/core/numeric_integrals.h) ----
    // Each shows "presione S para salir" in the title while it runs and the document's title
    // after it, polls one key per step and returns the kernel's code (kStopKey with the partial
    // result; the other codes write nothing).
    // The six sums of f over [IntegralLower, IntegralUpper] in IntegralSubdivisions[0] steps
    // into IntegralSums, their texts into IntegralResults ("indefinido" for a sum that met an
    // undefined sample) and Simpson's into IntegralValue.
    int IntegrateOverInterval(ExprNode* f, int variable);
    // The same for the arc length of curve n (201, 202, 203, 304).
    int ComputeArcLength(int n);
    int IntegrateInVariable(ExprNode* f, int variable, std::int32_t steps, Real a, Real b, Real& out);
    int DoubleIntegral(ExprNode* f, int inner, int outer, const SimpsonGrid& grid, Real& out);
    int DoubleIntegralPolar(const ExprNode* f, const SimpsonGrid& grid, Real& out);
    // Field (210, 310) along curve (203, 304) over the window's line-integral range.
    int ComputeLineIntegral(int field, int curve, Real& out);
    // Field (310) through surface (303) over the window's flux grid (T inner, U outer).
    int FluxIntegral(int field, int surface, Real& out);
    // The area of surface n (301, 302, 303) over the grid of its own variables.
    int SurfaceIntegral(int n, const SimpsonGrid& grid, Real& out);
    // The key poll and step budget of an integral.
    LoopControl IntegralLoop();

    // ---- number texts (document/plot_texts.cpp) ----
    // A number pair, or a complex number in a complex window, after `open` and before `close`
    // (0: none) in the window's number format.
    std::string FormatNumberText(Real a, Real b, char open, char close) const;
    // One line describing a start record, numbers with `decimals` decimals.
    std::string DescribeTrajectory(const InitialPoint& record, int decimals) const;

private:
    TPoint PixelOfWorld(Vec2 p) const;
    void WorldSegment(DrawingSurface& s, Vec2 a, Vec2 b, const LineStyle& style) const;
    void DrawClippedStep(DrawingSurface& s, DrawingSurface* live, Vec2& previous, Vec2& current, std::int16_t colour,
                         int size, bool strobe);
    void DrawStepsAgainst(DrawingSurface& s, DrawingSurface* live, Real previousT, Real t, const Vec3& current,
                          const Vec3& previous, int coordinates, const LineStyle& style);
    // What the last refresh drew over the scene on the display copy, and the two bitmaps' content
    // keys as it left them: while neither bitmap changed since, a refresh of the overlays
    // restores only those parts of the scene instead of copying it whole.
    struct OverlayTrace {
        bool known = false;
        std::vector<TRect> areas;
        std::uint64_t sceneKey = 0;
        std::uint64_t displayKey = 0;
    };
    OverlayTrace overlayTrace_;
    // Set while a refresh draws on the scene and its display copy; a refresh asked for meanwhile
    // (a paint that a key poll lets in) is left for a repaint once it is done.
    bool refreshing_ = false;
    bool repaintAfterRefresh_ = false;
    // Set while a refresh draws the scene onto its bitmap.
    bool drawingSceneLayer_ = false;
    // Set while the window paints: a paint only copies the layers to the screen.
    bool inPaint_ = false;
    // A refresh asked for from the main loop and not run yet.
    bool refreshAsked_ = false;
    bool paintLeftStale_ = false;
    bool documentArriving_ = false;
    // S ended a computation of the document being read, or was typed while it was read: its
    // first drawing is ended at once.
    bool arrivalStopped_ = false;
    // Whether S ended the drawing of the innermost DrawingStopScope (none: null).
    bool* drawingStopped_ = nullptr;
    // The window whose keys the loops take as well (CompanionKeys).
    TWindow* keyCompanion_ = nullptr;
    // The first drawing of a document read is still to come.
    bool arrivalDrawingDue_ = false;
    // A command's drawings end at once (HeldStop).
    bool stopHeld_ = false;
    // What EvPaint does, with inPaint_ set.
    void PaintWindow();
    // Scene drawings in progress (SceneDrawingScope).
    int sceneDrawings_ = 0;
    void EndSceneDrawing();
    // False when nothing was drawn though the layers are stale (inside a paint, or without layers).
    bool RefreshLayers(TSurfacePass& pass);
    // The view corners and the drawing area's size as the last RecomputeView left them. A view
    // change is found against these, not against the fields at the start of the recomputation:
    // a change of the corners (a view set by its corners, a restored view record) is written
    // into the view before the view is recomputed.
    struct ComputedView {
        ViewBox2D corners{std::numeric_limits<Real>::quiet_NaN(), 0, 0, 0};
        std::int32_t width = -1, height = -1;
    };
    ComputedView computedView_;

public:
    // ==== end of painting, transforms, projection, curve primitives and visibility ====

private:
    struct StrokeState {
        bool active = false;
        bool captured = false;
        TPoint last;
    };
    // Appends a point record (an end record when `end`) at the pixel's world point.
    void AddStrokePoint(TPoint p, bool end);
    void EndStroke(TPoint p);
    // Marks the display copy stale and brings it to the screen.
    void RefreshDisplay();

    std::unique_ptr<Inventory> ownInventory_;
    Inventory* inventory_ = nullptr;
    StrokeState stroke_;

    // ---- loops (plot_animation.cpp) and the zoom box (plot_zoom.cpp) ----
    struct LoopState {
        bool active = false;
        bool captured = false;
        bool closeRequested = false;
        std::int64_t stepsLeft = 0;
        const TMemoryBitmap* frame = nullptr;  // shown by the paints while the loop runs
    };
    struct BandState {
        bool active = false;
        bool captured = false;
        TPoint anchor;
        TPoint corner;
    };
    friend class TLoopRun;
    // The key of one frame: a pending key, 'S' on an interrupt or when the budget is spent.
    int LoopKey();
    // A pause as long as BusyDelay(units) would take, ending early at a key (returned; 0 none).
    int LoopPause(int units);
    // Waits for P after P (the frame is shown with its overlays drawn again); 'S' when the loop
    // must stop instead.
    int LoopHold(TMemoryBitmap& frame);
    // One frame into the bitmap; the key that stopped the scene drawing.
    int DrawLoopFrame(TMemoryBitmap& bitmap, int letter, bool slideShow);
    void ShowLoopFrame(const TMemoryBitmap& bitmap);
    void EndBand(bool apply);
    void DrawBand(TSurfacePass& pass);

    TLoopEnvironment* loopEnvironment_ = nullptr;
    LoopState loop_;
    BandState band_;
    const TMemoryBitmap* screenPicture_ = nullptr;  // shown by the paint ShowScreenPicture asks for
    bool timerTick_ = false;
};

}  // namespace marlith
