#pragma once
// The 3D plot windows: TPlotQWin, the base of every window that holds 3D items (the 3D menu,
// the settings file "kx3.ini" and its record, the file kind); TPlotRWin, the 3D plot window
// proper (the view and observer, the item boxes and meshes, the new-item commands, the change
// hooks and the scene); TPlot3Win, the main 3D window the launcher opens.
//
// The scene is drawn in layers: the painted surfaces of every fast surface together, far to
// near (plot3d/core/painted_surfaces.h), then every item in inventory order, then the axes and
// the view box, with hidden parts removed point by point (plot3d/scene_3d.h).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "analysis/ivp_dialogs.h"
#include "analysis/solution_window.h"
#include "analysis/trajectory_trace_dialog.h"
#include "base/random.h"
#include "document/plot111_win.h"
#include "plot3d/core/hidden_points.h"
#include "plot3d/core/painted_surfaces.h"
#include "plot3d/core/settings_3d.h"
#include "plot3d/core/spin_and_axes.h"
#include "plot3d/core/tool_windows_3d.h"
#include "plot3d/core/view_geometry.h"
#include "plot3d/scene_3d.h"
#include "resources/core/command_ids.h"

namespace marlith {

class TObsDlg;
class TPlotSWin;

// The fifth top-level menu, "&Una", where 777 goes below 774.
constexpr int kOneItemMenu = 4;
// The title of a 3D window's file dialog: "Archivos Plot3D (*.KX3)|*.kx3".
constexpr int kPlot3FilterString = 269;

class TPlotQWin : public TPlot111Win {
public:
    TPlotQWin(TWindow* parent, const std::string& name);

    // ---- virtual operations introduced here (the 3D tool windows reach their owner by them) ----
    // The level plotter on item n (section coordinate 24, 25, 26 and level; the item's search
    // options A (watched) and B (until S), its search flag, only the current level shown).
    virtual bool OpenLevelPlotter(int n, int variable, Real level, bool optionA, bool optionB, bool search,
                                  bool currentOnly) {
        return false;
    }
    virtual void HideLevelPlotter() {}
    // The intersection plane on intersection item n.
    virtual bool OpenIntersectionPlane(int n, bool search, bool optionB, bool optionA) { return false; }
    virtual void HideIntersectionPlane() {}
    virtual void ShowStereogram() {}
    virtual void DirectionChanged() {}
    virtual void HideStereogram() {}

    // A point item (309) at (x, y, z) without a dialog: colour 0, its texts the coordinates with
    // 14 decimals, the window's point size; compiled, labelled, listed and drawn. Its index, or
    // -1 without room.
    int AddPointItem(Real x, Real y, Real z);

    // The text of menu item 777 from that of 774: cut before "f(" and "f(r,t) r dr dt ..."
    // appended, or " r dr dt" appended when it has no "f(".
    static std::string PolarIntegralText(const std::string& text774);

    void SetupWindow() override;
    void ClearDocument() override;
    void PackSettings() override;
    void UnpackSettings() override;

    // Set when the settings said the axes were on; the first item edit switches them on.
    std::uint8_t AxesPending = 0;
    // What the 3D record keeps that no lower layer holds.
    Plot3Settings Settings3;
};

class TPlotRWin : public TPlotQWin {
public:
    TPlotRWin(TWindow* parent, const std::string& name);

    // ---- virtual operations introduced here ----
    // The active trajectory item while the trajectory tool is open, else -1.
    virtual int TracedItemIndex();

    // ---- the view (plot3d/core/view_geometry.h on this window's state) ----
    SceneAxes Axes() const;
    bool AxesShown() const;
    bool ComputeSceneBox();
    void FitWindowToBox();
    void ClampObserverDistance();

    // ---- items ----
    // The mesh or box of item n, its check, then the scene box and the fit; kStopKey when S ended
    // the mesh or box (see RecomputeItemGeometry).
    int UpdateItemGeometry(int n) override;
    // After item n was added or edited: its geometry when asked, the scene redrawn, the document
    // modified; a pending axes switch is carried out. S that ends the geometry ends the drawings
    // as well.
    void ItemEdited(int n, bool recompute) override;
    // The item box dialog of item n (AUTOBOXa, b or c by its kind); `force` recomputes the item
    // even when nothing changed.
    void EditItemBox(int n, bool force);
    void EditItemBox(int n) override { EditItemBox(n, false); }  // the inventory's box button
    // A parametric surface without a dialog (the 2D window's solids): texts, ranges and counts
    // (nu low 16 bits, nv high 16 bits); exempt from the box check.
    int AddParametricSurface(const std::string& x, const std::string& y, const std::string& z, Real u0, Real u1,
                             Real v0, Real v1, std::int32_t counts);

    // ---- re-evaluation ----
    // After a parameter changed and at every frame of an animation: every item's range
    // expressions and arrow position evaluated again, then its mesh sampled again (surfaces other
    // than implicit ones) or its box recomputed, so that the painted surfaces, the hidden-point
    // tests and the boxes follow the parameters as the mesh lines do.
    int ReevaluateItems() override;
    // After item n was edited or recompiled, or a document was read (all items for n < 0): every
    // derived item of n, of an item rebuilt before it in the same pass, or of all items, rebuilt
    // by its kind; a rebuilt surface other than an implicit one is sampled again, any other
    // rebuilt item gets its box again.
    void UpdateDerivedItems(int n);
    void RecalcDerived(int n) override { UpdateDerivedItems(n); }

    // ---- hooks ----
    void DrawNewItem(int n) override;
    // The tool dialogs' lists follow the inventory, and the active trajectory and sequence items
    // become the first of their kinds; with KeepToolsOnNextChange set only the distance dialog
    // is refreshed and the active items stay (the flag is cleared). Then the inventory dialog
    // comes up beside the window while it has not been shown since the last new document or
    // while it is open (not while a locked document guards it).
    void InventoryChanged(bool changed) override;
    // Every open tool dialog reads its item list again; with `distanceOnly` the distance dialog
    // alone.
    void RefreshToolDialogs(bool distanceOnly);
    // The lower layers' stale dialogs, then the curve trace dialog without a space curve (304),
    // the line-integral dialog without a field (310) and without a space curve, the
    // surface-integral dialog without a field and without a parametric surface (303); all of
    // them with `force`.
    void CloseStaleDialogs(bool force) override;
    // Set by a tool that adds an item and keeps its own selections: the next inventory change
    // refreshes only the distance dialog and keeps the active items.
    bool KeepToolsOnNextChange = false;
    bool IsListedItem(int n) override;
    void RefitAfterChange() override;
    void ClearDocument() override;
    // Element 6 is edited as element 9 unless EditElementSix asks for element 6 itself (once).
    void PickElementColour(int element) override;
    // Element 9, the Frenet frame's colour, which the entry dialog of a 3D system borrows for
    // its field colour.
    bool KeepsElementColour(int element) const override { return element == 9; }
    void TakeDocumentSettings(const PlotFileSettings& s, const PlotDocument& doc) override;
    // After a plot file was read: every item sampled or boxed again; files after version 11 keep
    // their stored scene box, older ones get it from the items.
    void DocumentLoaded() override;
    bool RebuildTrajectoryItem(int n) override { return marlith::RebuildTrajectoryItem(*this, n); }
    // Each hides the other: one initial-value tool is shown at a time.
    void OpenTrajectoryTool() override;
    void OpenSequenceTool() override;
    void OpenIvp20Dialog() override { OpenXdotDialog(*this); }
    TTraceDialogView* CreateTrajectoryTraceDialog(const std::int16_t* kinds) override {
        return MakeTrajectoryTraceDialog(*this, kinds);
    }

    // ---- the scene (plot3d/scene_3d.h) ----
    int DrawScene(TDC& dc) override;
    // Item n drawn by its type; 0 or the key that stopped it.
    int DrawItem(TDC& dc, int n) override;
    // The axes with their names and the view box over the scene as it stands (an axes or
    // axis-names switch draws them at once).
    void DrawAxesAndBox(TSurfacePass& pass) override;
    // The painted layer: 0, or kPatchBuffersRefused.
    int PaintSurfacePatches(TSurfacePass& pass);
    // Whether surface n hides the point (plot3d/core/hidden_points.h).
    bool HiddenByCylindrical(int n, const Vec3& q) override { return HiddenTests().HiddenByCylindrical(n, q); }
    bool HiddenByImplicit(int n, const Vec3& q) override { return HiddenTests().HiddenByImplicit(n, q); }
    bool HiddenByParametric(int n, const Vec3& q) override { return HiddenTests().HiddenByParametric(n, q); }
    bool HiddenByPlane(int n, const Vec3& q) override { return HiddenTests().HiddenByPlane(n, q); }
    bool HiddenByExplicit(int n, const Vec3& q) override { return HiddenTests().HiddenByExplicit(n, q); }
    // The tests with the window's settings and inventory.
    HiddenPointTests& HiddenTests();
    // A scene's key polls find S that its hidden-point tests took between two formula runs.
    int DrawingKey() override;
    Scene3DOptions SceneOptions;

    // ---- commands ----
    void CmNewItem(int id);
    void CmMeridian();
    void CmFillWindow() { RefitAfterChange(); }
    // 1025: a new intrinsic curve, one of four examples chosen by RandomNumber.
    void CmIntrinsic();
    void CeNewItem(TCommandEnabler& ce);
    void CeHasItems(TCommandEnabler& ce);
    void CeNotYet(TCommandEnabler& ce) { ce.Enable(false); }
    void CeIntegrateXY(TCommandEnabler& ce);
    void CeIntegratePolar(TCommandEnabler& ce);
    void CeSurfaceArea(TCommandEnabler& ce);
    void CeSurfaceTools(TCommandEnabler& ce);
    void CeCurveTrace(TCommandEnabler& ce);
    void CeSurfaceIntegral(TCommandEnabler& ce);
    void CeCurveSurface(TCommandEnabler& ce);
    void CeStereograms(TCommandEnabler& ce);
    void CeTrajectoryMouse(TCommandEnabler& ce);
    // 780 and 782: the tool needs the active item it works on (a field, a recursion).
    void CeTrajectoryTool(TCommandEnabler& ce);
    void CeSequenceTool(TCommandEnabler& ce);

    // ---- the view and observer commands, the observer dialog, the spin and frame series, the
    //      mouse and picking, the direction field and the drop lines of points ----
    void SetupWindow() override;
    void Destroy() override;
    void UpdateMenuChecks(bool redrawMenuBar) override;
    // The axes switched; point items' boxes follow them (an axis tip can widen a point's box).
    void ToggleAxes() override;
    // With `refit` the window first fits the box; the scene is redrawn now.
    void RedrawView(bool refit);
    void RedrawView() override { RedrawView(false); }
    // What every observer change ends with: the view-changed flag, the open observer dialog
    // showing the observer, the view constants, the modified flag, the scene redrawn.
    void ObserverChanged();
    void RotateObserverAboutZ(bool left);
    // Nothing happens on the vertical through the centre (false).
    bool RotateObserverUpDown(bool up);
    void ScaleObserver(Real factor);
    void SetIsometricObserver();
    // The observer dialog (made hidden at set-up) shown with the observer.
    void ShowObserverDialog();
    // The axis lengths from the six texts (x, y, z negative ends, then positive ends) with
    // `lock`: 0 or the code shown (6 when a positive end is not above its negative end).
    int ApplyAxisLengths(const std::string (&text)[6], bool lock);
    void CmViewCommand(int id);
    void CmStepAngle();
    void CmSpinFrameCount();
    void CmAxisLengths();
    void CmSurfacesSpeed(int id);
    void CmSpin() { SpinZ(); }

    // The scene turned once about the vertical through the box centre on the screen: the frames
    // rendered into memory bitmaps (left turns), then played until S. False when fewer than two
    // bitmaps could be made (message 3) or rendering was stopped.
    bool SpinZ();
    // The frame series of a turn, one frame per step (right turns): for the vector formats with
    // the writer of the active one, and for BMP and EMF; false when a writer failed or S stopped.
    bool ExportSpinFrames(TSurfacePass& pass) override;
    void ExportSpinFramesBmp() override;
    void ExportSpinFramesEmf() override;
    // The turn of `frames` frames written one by one by `write` (right turns); whether all were.
    bool RunSpinSeries(int frames, const std::function<bool(int)>& write);
    // The running export's frame count and, for the vector formats, its frame writer, which the
    // turn's series writes with.
    bool ExportFrames(ExportKind kind) override;
    bool ExportSvgFrames() override;
    bool ExportPictexFrames() override;
    bool ExportEpsFrames() override;
    // The value v moved between lo and hi by the slider units of entry 29 until S, cyclic or back
    // and forth; the overlays (which show v) redrawn at each step.
    void RunSliderAnimation(Real& lo, Real& v, Real& hi, bool backAndForth);
    // The curve trace dialog over space curves and intrinsic curves.
    void OpenTrace3D() override;
    TTraceDialogView* CreateCurveTraceDialog(const std::int16_t* kinds) override;
    // Frames of a spin and its playback, and of the running frame series.
    SpinFrameCounts spinFrames;

    // The point of the scene under the pixel: 0 and the nearest crossing of a visible item's
    // sight-line function, or 9. `steps` intervals per item, bisection to `tolerance` times the
    // clipped length. A key is polled at each interval; S, or the pick's budget of intervals
    // spent, ends it with nothing picked (kStopKey).
    int PickPoint3D(TPoint pixel, Vec3& point);
    int PickPoint3D(TPoint pixel, Vec3& point, int steps, Real tolerance);
    // A trajectory of the active 3D system from the picked point (watched with `watch`); the code.
    int StartTrajectoryAtMouse(TPoint pixel, bool watch);
    void EvLButtonDown(unsigned keys, TPoint p) override;
    void EvRButtonDown(unsigned keys, TPoint p) override;

    int DrawDirectionField(TSurfacePass& pass, int n) override;
    // The largest field magnitude over the grid of item n (0 when none evaluates).
    Real FieldArrowLength(int n);
    // The same with a key polled after each point of the grid (`key`: the last one); S ends it.
    Real FieldArrowLength(int n, LoopControl& loop, int& key);
    // One arrow of item n at p; `largest` above 1e-13 scales it by |F| / largest.
    void DrawFieldArrow(TSurfacePass& pass, int n, const Vec3& p, Real largest);
    void DrawPointProjections(TSurfacePass& pass, int n, const ItemPen& solid, const ItemPen& dotted, const ItemPen& wide,
                              TPoint at) override;

    TObsDlg* ObserverDialog = nullptr;
    bool (TOsbWing::*SpinFrameWriter)(TSurfacePass&, int) = nullptr;
    // "&Caja", "C&oords", "&Ocultar segmentos" are SceneOptions; the axis labels are the canvas's.
    // ---- surface intersections and level curves (plot3d/surface_intersections.h,
    // plot3d/level_window.h, plot3d/level_dialog.h) ----
    // 787: two surfaces chosen, their intersection item found or made, its list opened.
    void CmSurfaceIntersection();
    void CeSurfaceIntersection(TCommandEnabler& ce);
    // The list of the pieces of intersection item n: made on first use, then shown again.
    void OpenIntersectionList(int n) override;
    // The level values dialog of item n: made on first use, rebound while hidden, shown on top.
    void OpenLevelDialog(int n) override;
    bool OpenLevelPlotter(int n, int variable, Real level, bool optionA, bool optionB, bool search,
                          bool currentOnly) override;
    void HideLevelPlotter() override;
    bool OpenIntersectionPlane(int n, bool search, bool optionB, bool optionA) override;
    void HideIntersectionPlane() override;
    // The level plotter, the intersection plane, the level values dialog and the intersection
    // list keep item indexes that follow their items; a tool whose item went is hidden by
    // CloseStaleDialogs (all of them with its close-all flag).
    std::vector<int*> ToolItemIndexes() override;
    void HideToolsOfGoneItems(bool all);
    // After the display copy went to the screen: the level plotter's cursor and its level curve.
    void RefreshFromBitmap(TDC& dc) override;
    // The new slider units also reach the level plotter's open direction dialog (entry 30 here
    // and in the plotter), which resizes its bar.
    void SliderUnitsChanged() override;
    // Child windows: deleted with this window.
    LevelTools levelTools;

    // ---- the curve-surface intersections (710), the section tool (766) and the overlays of
    //      the display copy (plot3d/curve_surface_dialog.h, plot3d/section_dialog.h,
    //      plot3d/overlays_3d.cpp) ----
    void CmCurveSurface();
    void CmSurfaceTrace();
    // In order: the section curves, the intersection marker, the traced point's marker, its
    // velocities and Frenet frame, the trajectory trace, the labels and the pictures. A key is
    // taken after each evaluated text; S ends them (kStopKey), the rest is drawn.
    int DrawOverlays(TDC& dc) override;
    // The average (`instantaneous` false) or the instantaneous velocity of the curve trace dialog.
    void DrawVelocityVector(TSurfacePass& pass, bool instantaneous);
    void DrawFrenetFrame(TSurfacePass& pass);
    void DrawTrajectoryTrace(TSurfacePass& pass);
    // The two mesh lines of the section dialog's surface through its chosen point.
    void DrawSectionCurves(TSurfacePass& pass);
    // Made on first use, kept; deleted with this window or when their items are gone.
    SurfaceToolDialogs surfaceTools;

    // The version of the last plot file read (0 before any).
    std::int32_t LoadedVersion() const { return loadedVersion_; }
    // ---- the double integral dialogs, one per mode, and the random-dot stereogram with its
    //      dialog (plot3d/riem3_dialog.h, plot3d/stereogram_window.h, plot3d/stereogram_dialog.h):
    //      made on first use, kept, shown again ----
    void CmIntegrate();       // 774
    void CmSurfaceArea();     // 836
    void CmPolarIntegrate();  // 777
    void CmStereogram();      // 783
    // The line integral of a field along a space curve (832) and its flux through a parametric
    // surface (833), made on first use and kept as the double integral dialogs are.
    void OpenLineIntegral() override;
    void CmSurfaceIntegral();
    void ShowStereogram() override;
    void HideStereogram() override;
    // After an inventory change their lists are filled again; the dialogs without an item of
    // their kinds (all with `force`) are deleted and the stereogram window hidden.
    void RefreshIntegralTools();
    void CloseStaleIntegralTools(bool force);
    IntegralToolWindows integralTools;

    GeometryFactors geometryFactors;
    AxisLengths axisLengths;
    // The generator of the random choices of the window's commands (tests put their own).
    std::function<int()> RandomNumber = Rand;

    DECLARE_RESPONSE_TABLE(TPlotRWin);

private:
    std::int32_t loadedVersion_ = 0;
    // The commands with an entry dialog: the item of `type` with its example, the dialog, and
    // on OK the steps of its kind. The new item's index, or -1.
    int NewItemWithDialog(int type);
    bool HasItemOfTypes(std::initializer_list<int> types) const;
    std::unique_ptr<HiddenPointTests> hiddenTests_;
};

class TPlot3Win : public TPlotRWin {
public:
    TPlot3Win(TWindow* parent, const std::string& name);

    // The document named at the start (or the newest recent one) is loaded; without one the
    // window starts empty with the 3D settings record applied.
    void SetupWindow() override;

    // ---- the dependent window (command 874), which follows this window's parameters ----
    void Destroy() override;
    void CmDependentWindow();
    void ParameterChanged(int letter) override;
    TPlotSWin* DependentWindow = nullptr;

    DECLARE_RESPONSE_TABLE(TPlot3Win);
};

// Puts the 3D window into the launcher's window makers (command 403).
void RegisterPlot3Window();

}  // namespace marlith
