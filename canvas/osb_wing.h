#pragma once
// TOsbWing: the layer of the plot-window tree that turns a base plot window into a 2D graph
// canvas. It owns the world view and its mapping to the drawing area, the axis and grid settings
// with the view history, the view commands (zoom, pan, last view, axes, opaque, zoom factor, pan
// percentage, axis names), the drawing primitives and the background layer of axes, ticks, tick
// labels and grids. The window draws on one drawing surface at a time
// (canvas/core/drawing_surface.h): while an export runs, the passes opened on the window draw on
// the export's surface; otherwise each drawing pass draws on the device context it is given
// (TSurfacePass). Only the window's slots (paint, scene, items, frame writers, print) see a device
// context: each opens a pass on it, and everything below draws on the pass.
//
// Exports: the window owns an ExportSession and is its ExportHost. The commands PiCTeX (70),
// EPS (85), SVG (87) and BMP (374) run the session's export command: set-up (save dialog,
// options dialog or prompts), the window's export-frames operation with the export's surface
// current, the index or LaTeX wrapper of a series, and the success or failure message. The plot
// windows override the export-frames operations with their frame loops, which call
// WriteEpsFrame (etc.) once per frame with a scratch device context; the frame writers call
// DrawEpsFrame (etc.), where the plot windows draw through the usual routines, which draw on
// the running export's surface. The metafile commands belong to the picture layer (TOsbWinm),
// which overrides ExportFrames for ExportKind::Emf and the metafile operations of ExportHost.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "canvas/canvas_dc.h"
#include "canvas/core/axes_renderer.h"
#include "canvas/core/canvas_geometry.h"
#include "canvas/core/ticks.h"
#include "canvas/core/view_commands.h"
#include "canvas/core/view_record.h"
#include "canvas/core/world_view.h"
#include "canvas/export_session.h"
#include "shell/osb_win.h"
#include "resources/core/command_ids.h"

namespace marlith {

// The canvas's own bitmap (layer 0), which a change of view makes stale.
constexpr int kCanvasLayer = 0;

class TOsbWing : public TOsbWin, public ExportHost {
public:
    class TSurfacePass;
    TOsbWing(TWindow* parent, const std::string& title);
    ~TOsbWing() override;

    // ---- virtual operations introduced here, in declaration order ----
    // The parameter text of a series: 0 nothing to animate (always here), 1 parameters selected,
    // 2 the view turns from frame to frame.
    int SelectAnimationParameters(const std::string& text) override;
    // +1 push, -1 pop (restoring the view), 0 clear; menu checks refreshed afterwards.
    virtual void ViewHistory(int operation);
    virtual void PreviousView();
    virtual void RecomputeView();
    virtual void ZoomByFactor(bool out);
    virtual void SetViewCentreWidth(Real cx, Real cy, Real halfWidth);
    virtual void SetViewExtents(Real cx, Real cy, Real halfWidth, Real halfHeight, bool corners);
    virtual void ViewCentreWidthChanged() {}
    virtual void ViewExtentsChanged() {}
    virtual Vec2 PixelToWorld(TPoint p);
    // Plain decimal conversion here: 0, or 17 for a number beyond the 80-bit range.
    virtual int TextToNumber(const std::string& text, Real& out);
    virtual int AdjustTickSpacing() { return 0; }
    virtual void DrawAxesAndBox(TSurfacePass& pass) {}
    virtual void ToggleAxes();
    virtual void PanView(Real fx, Real fy);
    virtual void SetViewFromValues(Vec2 centre, Vec2 halfExtents, bool corners);
    virtual void SaveView(ViewRecord& record);
    virtual void RestoreView(const ViewRecord& record);
    // The rectangular grid; the renderer of the running background drawing draws it.
    virtual void DrawGridLines(TSurfacePass& pass, AxesRenderer& renderer, const LineStyle& grid, const LineStyle& thin);
    virtual void CePanLeft(TCommandEnabler& ce) { ce.Enable(true); }
    virtual void CePanRight(TCommandEnabler& ce) { ce.Enable(true); }
    virtual void CePanUp(TCommandEnabler& ce) { ce.Enable(true); }
    virtual void CePanDown(TCommandEnabler& ce) { ce.Enable(true); }
    virtual void CeExportPictex(TCommandEnabler& ce) { ce.Enable(CanExportPictex()); }
    virtual bool CanExportPictex() { return true; }
    virtual void DrawPictexFrame(TSurfacePass& pass, int frame) {}
    virtual void CeExportEps(TCommandEnabler& ce) { ce.Enable(CanExportEps()); }
    virtual bool CanExportEps() { return true; }
    virtual void DrawEpsFrame(TSurfacePass& pass, int frame) {}
    virtual bool CanExportSvg() { return true; }
    virtual void DrawSvgFrame(TSurfacePass& pass, int frame) {}
    virtual void CeExportSvg(TCommandEnabler& ce) { ce.Enable(CanExportSvg()); }
    // Brings the display bitmap (layer 0) up to date for the current frame of a BMP export.
    void DrawBmpFrame() override {}
    // One plain x tick label (the renderer of the running drawing places and draws it).
    virtual void DrawXTickLabel(AxesRenderer& renderer, Vec2 anchor, bool onFrame, bool first, TColor colour,
                                const TColor* background);
    virtual void ReserveLabelMargins() {}
    void BeforePictexExport() override {}
    virtual bool ExportBmpFrames() { return true; }
    virtual bool ExportEpsFrames() { return true; }
    virtual bool ExportPictexFrames() { return true; }
    virtual bool ExportSvgFrames() { return true; }

    // ---- exports (ExportHost) ----
    TWindow* ExportWindow() override { return this; }
    bool AskOverwrite(const std::string& path) override;
    bool AskExportInt(int promptId, int& value, int lo, int hi) override;
    bool AskExportText(int promptId, std::string& text, int maxChars) override;
    void ReportExportError(int code) override;
    void ShowExportMessage(const std::string& text, const std::string& caption) override;
    void ShowExportStatus(int kind) override;
    void RestoreExportTitle() override;
    ExportView CurrentExportView() override;
    int ExportDecimals() override;
    int ExportDpi() override;
    std::string ExportDocumentName() override;
    const Palette& ExportPalette() override { return palette; }
    int ExportBackgroundIndex() override { return elementColours.index[0]; }
    ExportFont ExportFontOfSlot(int slot) override;
    TSize ExportTextExtent(const std::string& text, int slot) override;
    TSize ExportFontExtent(const std::string& text, const LogFont& font) override;
    // Runs the format's export-frames operation inside a pass on the export's surface.
    bool ExportFrames(ExportKind kind) override;
    // A paint that arrives while an export runs (a key poll lets pending events through) draws on
    // the screen: only the export's own frames go into its file.
    void EvPaint() override;
    // Calls the format's draw-frame operation with the pass of the frame being written.
    void DrawVectorFrame(ExportKind kind, int frame) override;
    const TMemoryBitmap* DisplayBitmap() override { return Layer(0); }
    std::string MetafileDocumentPath() override { return DocumentName(); }

    // Runs the frame loop of a vector export (`loop`) on the export's pass, with the frame
    // context that the frames hand to the window's slots made for the loop: a memory context of
    // the drawing area's size, which nothing shows. Without a running export the loop gets a pass
    // of its own on such a context.
    bool RunVectorFrames(const std::function<bool(TSurfacePass&)>& loop);
    // One frame file of the running export; false when the overwrite was refused or the file
    // could not be written (the frame loop then stops). `pass` is the frame loop's pass, handed to
    // the draw-frame operation.
    bool WritePictexFrame(TSurfacePass& pass, int frame);
    bool WriteEpsFrame(TSurfacePass& pass, int frame);
    bool WriteSvgFrame(TSurfacePass& pass, int frame);
    bool WriteBmpFrame(int frame);
    // "% " + text (at most 500 characters) as a comment line while an export whose format has
    // comments (EPS, PiCTeX) runs; nothing otherwise. The plot windows mark groups of their
    // output with it.
    void ExportComment(std::string_view text);
    // The background rectangle with which the plot windows begin an exported frame (SVG and EPS
    // draw it): filled in the background element's colour, outlined in palette entry 0 when the
    // frame option is on.
    void WriteExportBackground();

    // ---- overrides ----
    void Destroy() override;
    void UpdateMenuChecks(bool redrawMenuBar) override;
    void RecomputeLayout() override;
    long double PrintWidthInches() override;
    void DrawBorder(TDC& dc) override;
    // The background, axes and labels on the page (canvas_print.h); plot windows add their scene.
    bool PrintPlot(TDC* printerDC) override;
    bool EvKeyDown(const TKeyPress& key) override;

    // ---- the drawing area and the mapping ----
    marlith::DrawingArea Area() const;
    void UpdateScales() { marlith::UpdateScales(view, Area()); }
    void SetView(Real cx, Real cy, Real halfWidth, Real halfHeight, bool corners);
    int WorldToPixelX(Real x) const { return marlith::WorldToPixelX(view, Area(), x); }
    int WorldToPixelY(Real y) const { return marlith::WorldToPixelY(view, Area(), y); }
    bool WorldToPixelXChecked(Real x, int& out) const { return marlith::WorldToPixelXChecked(view, Area(), x, out); }
    bool WorldToPixelYChecked(Real y, int& out) const { return marlith::WorldToPixelYChecked(view, Area(), y, out); }
    Real WorldToPixelXRaw(Real x) const { return marlith::WorldToPixelXRaw(view, Area(), x); }
    Real WorldToPixelYRaw(Real y) const { return marlith::WorldToPixelYRaw(view, Area(), y); }
    bool WorldToPixel(Vec2 p, TPoint& out) const {
        // The four fields of Area() that the mapping reads.
        marlith::DrawingArea a;
        a.width = areaWidth;
        a.height = areaHeight;
        a.left = originX;
        a.top = originY;
        return marlith::WorldToPixel(view, a, p, out);
    }
    Real PixelToWorldX(int px) const { return marlith::PixelToWorldX(view, Area(), px); }
    Real PixelToWorldY(int py) const { return marlith::PixelToWorldY(view, Area(), py); }
    TRect WorldRectToPixels(const ViewBox2D& r) const;
    ViewBox2D PixelRectToWorld(const TRect& r) const;
    bool IsInView(Vec2 p) const { return marlith::IsInView(view, p); }
    bool ClipSegmentToView(Vec2& a, Vec2& b) const { return marlith::ClipSegmentToView(view, a, b); }

    // ---- drawing surfaces ----
    // One drawing pass of the window: the surface it draws on, the view and drawing area it
    // draws with (taken when the pass begins) and what drawers ask of the device: its pen
    // resolution and a copy of the drawing in progress. An export opens the pass of its own
    // surface (the second constructor) around its frames; a pass opened on a device context while
    // it lasts draws on that export's surface (`dc` is then the frame loop's scratch context),
    // otherwise on the device context itself with the window's fonts, view and drawing area and
    // its metafile rule for texts.
    class TSurfacePass {
    public:
        TSurfacePass(TOsbWing& window, TDC& dc);
        TSurfacePass(TOsbWing& window, DrawingSurface& exportSurface);
        // A pass opened inside `outer`: it draws on what `outer` draws on, with the window's state
        // as it is when it begins.
        TSurfacePass(TOsbWing& window, TSurfacePass& outer);
        ~TSurfacePass();
        TSurfacePass(const TSurfacePass&) = delete;
        TSurfacePass& operator=(const TSurfacePass&) = delete;
        DrawingSurface& Surface() { return *surface_; }
        // The state the pass draws with (taken when the pass begins).
        const CanvasState& State() const { return state_; }
        // True when the pass draws on a running export's surface.
        bool Exporting() const { return exporting_; }
        // The device width of a pen `logicalWidth` wide: a printed page's widths as they are,
        // otherwise scaled by the device's resolution.
        int DeviceLineWidth(int logicalWidth) const;
        // Copies the top left width x height pixels of what the pass draws on into
        // `picture`, for the screen to show a drawing in progress.
        void CopyDrawingTo(TMemoryBitmap& picture, int width, int height);
        // ---- what the 3D scene, the solution drawers and the shadings ask of the device ----
        // The colour of pixel (x, y) of what the pass draws on.
        TColor PixelAt(int x, int y) const;
        // `window`'s device line width of a logical width on what the pass draws on, and the
        // window's own device line width brought up to date for it.
        int DeviceLineWidth(const TOsbWing& window, int logicalWidth) const;
        void UpdateLineWidth(TOsbWing& window);
        // The raster operation of the device (the solid shadings mix their colours with it).
        void SetRasterOp(TRop rop);
        // The device's background colour, which the gaps of its dotted lines show.
        void SetDeviceBackground(TColor colour);
        // The device context a frame hands to the window's slots: the frame context of a vector
        // export's loop (RunVectorFrames) while it runs, otherwise the one the pass was opened on.
        TDC& FrameContext();
        // ---- what a paint shows on the screen only: always on the device context the pass was
        // opened on, never on a running export's surface ----
        // Makes the window's layer bitmaps anew, up to layer `topLayer`, for the drawing area.
        void RebuildLayers(int topLayer);
        // Copies layer `layer` of the window's bitmaps onto the screen.
        void ShowLayer(int layer);
        // The outline of `box` (right and bottom edges outside it), one pixel wide in `colour`,
        // unfilled, with the raster operation `rop`.
        void OutlineBox(const TRect& box, TColor colour, TRop rop);
        // The closed outline (x, y), (x + ax, y + ay), (x + ax + bx, y + ay + by), (x + bx, y + by),
        // one pixel wide in `colour`, with the raster operation `rop`; false when the device could
        // not draw its last side.
        bool DrawParallelogram(int x, int y, int ax, int ay, int bx, int by, TColor colour, TRop rop);
        // `text` in `font` and `colour` on a transparent background, its reference point `at`
        // placed by `align` (the kTa flags).
        void OverlayText(TPoint at, std::string_view text, const TFont& font, TColor colour, unsigned align);

    private:
        // The window hands a vector frame loop its frame context; the picture layer plays its
        // metafiles on the device context the pass was opened on.
        friend class TOsbWing;
        friend class TOsbWinm;
        TOsbWing& window_;
        TDC* dc_ = nullptr;
        CanvasState state_;
        CanvasTools tools_;
        std::optional<TDeviceSurface> device_;
        DrawingSurface* surface_ = nullptr;
        bool exporting_ = false;
        // The export pass this one replaced as the window's open one (an export's own pass).
        TSurfacePass* outer_ = nullptr;
        bool opensExport_ = false;
        TDC* frameDc_ = nullptr;  // the frame context of the running vector frame loop
    };
    // True while an export's pass is open (its frames are being drawn).
    bool ExportPassOpen() const { return exportPass_ != nullptr; }

    // ---- primitives ----
    PenContext Pens() const;
    TPen CreateStylePen(std::uint32_t packed, int lineType) const;
    TPen CreateColourPen(std::int16_t colourIndex, std::int16_t width, std::int16_t lineType) const;
    TPen CreateScaledPen(TColor colour, int width, TLineType type) const;
    // A point symbol drawn on what `pass` draws on, with the pen and brush selected there.
    void DrawMarker(TSurfacePass& pass, int x, int y, int shape, int halfSize);
    void DrawMarkerAt(TSurfacePass& pass, Vec2 p, int shape, int halfSize);
    // The segment between the pixel images of a and b on what `pass` draws on (with the device's
    // selected pen; an export writes it in `style`), cut to the view first when `clip`; false when
    // nothing of it is in view.
    bool DrawWorldSegment(TSurfacePass& pass, Vec2 a, Vec2 b, bool clip, const LineStyle& style = {});
    bool LabelBox(TSurfacePass& pass, std::string& text, Vec2& anchor, int h, int v, TRect& box);
    bool LabelBoxVisible(const TRect& box);
    // `text` with its top-left corner at pixel `at`, in `colour` and the font of `fontSlot`, opaque
    // on `background` when given, on what `pass` draws on.
    void DrawLabel(TSurfacePass& pass, const std::string& text, TPoint at, TColor colour, int fontSlot,
                   const TColor* background);
    bool SetPlaneThroughPoints(Vec3 p1, Vec3 p2, Vec3 p3) { return plane.SetThroughPoints(p1, p2, p3); }
    Real PlaneSignedDistance(Vec3 p) const { return plane.SignedDistance(p); }
    static Real AngleOf(Real x, Real y) { return marlith::AngleOf(x, y); }
    bool ClampToGridRange(bool alongX, Vec2& a, Vec2& b) const { return marlith::ClampToGridRange(view, alongX, a, b); }
    static bool ArrowheadPoints(Vec2 direction, Real length, Real aspect, Vec2& left, Vec2& right) {
        return marlith::ArrowheadPoints(direction, length, aspect, left, right);
    }
    // An arrowhead given by its corners on the pass's surface, with the device's selected brush;
    // the exports that draw heads from their corners take it (SVG, EPS).
    void DrawArrowhead(TSurfacePass& pass, Vec2 left, Vec2 tip, Vec2 right, bool filled, LineStyle style);

    // ---- background layer and tick labels ----
    // Each draws on what `pass` draws on, with the window's state as it is when it begins (the
    // axes and grid first bring the tick spacing and geometry up to date).
    void DrawAxesAndGrid(TSurfacePass& pass);
    void DrawTickLabels(TSurfacePass& pass);
    void DrawAxisLabels(TSurfacePass& pass);
    void InvalidateGrid();
    // Refreshes the tick geometry in world units (half tick lengths, grid-mark half sizes,
    // arrow length) from the view and the settings.
    void CacheTickGeometry() { tickGeometry = ComputeTickGeometry(view, axis, render.gridMarkSize); }
    // A snapshot of everything a drawing pass reads.
    CanvasState State() const;
    CanvasTools Tools() const;

    // ---- commands ----
    void CmZoomOut() { ZoomByFactor(true); }
    void CmZoomIn() { ZoomByFactor(false); }
    void CmZoomFactor();
    void CmPanLeft() { PanView(-view.panFraction, 0); }
    void CmPanRight() { PanView(view.panFraction, 0); }
    void CmPanUp() { PanView(0, view.panFraction); }
    void CmPanDown() { PanView(0, -view.panFraction); }
    void CmPanPercentage();
    void CmPreviousView() { PreviousView(); }
    void CmToggleAxes() { ToggleAxes(); }
    void CmAxisLabels();
    void CmOpaque();
    void CmExportPictex() { exportSession.RunCommand(ExportKind::Pictex); }
    void CmExportEps() { exportSession.RunCommand(ExportKind::Eps); }
    void CmExportSvg() { exportSession.RunCommand(ExportKind::Svg); }
    void CmExportBmp() { exportSession.RunCommand(ExportKind::Bmp); }

    // ---- fields ----
    WorldView view;
    AxisSettings axis;
    RendererSettings render;
    TickBounds tickBounds;
    TickGeometry tickGeometry;
    ViewHistoryStack history;
    StoredPlane plane;
    // Export state kept between exports (base names, frame counts, parameter texts, options);
    // the plot windows set exportSession.animationCapability.
    ExportSession exportSession{*this};
    TRect firstLabelBox{-1, 0, 0, 0};
    bool gridChanged = false;
    std::int16_t lineWidthSetting = 2;
    std::int32_t deviceLineWidth = 1;
    std::int16_t noticeState = 0;
    std::int16_t noticeColour = 5;

    DECLARE_RESPONSE_TABLE(TOsbWing);

private:
    // The view changed by a command: the scene is redrawn at the next paint.
    void SceneChanged();
    bool WriteVectorFrame(ExportKind kind, TSurfacePass& pass, int frame);
    TSurfacePass* framePass_ = nullptr;  // the pass of the frame being written
    TSurfacePass* exportPass_ = nullptr;  // the pass of the running export, while its frames draw
};

}  // namespace marlith
