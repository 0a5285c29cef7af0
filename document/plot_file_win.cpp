/*
 * Moves a plot window's document to and from a PlotDocument. Writing copies the window's settings
 * through BindSettings with ToFile, then its items, labels, pictures, notebook text and background
 * name, and only then opens the document writer. Reading first parses the whole file into a
 * TParsedPlotFile and turns its pictures into metafiles; the window is untouched until that
 * succeeds. InstallPlotDocument then grows the inventory (its only failing step) and applies the
 * settings with ToWindow. It moves in the parsed parts and finally runs the TPlotFileSlots hooks
 * and the window's recomputations in a fixed order.
 */
#include "document/plot_file_win.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>

#include "base/binary_codec.h"
#include "base/palette.h"
#include "canvas/grid_dialogs.h"
#include "document/core/plot_file_items.h"
#include "formula/func_dialog.h"
#include "shell/core/counted_text.h"

namespace marlith {

namespace {

constexpr int kDisplayLayer = 0;
constexpr int kSceneLayer = 1;
// The font slot equation labels of older files take.
constexpr int kEquationLabelFontSlot = 2;
// Files before this version gave equation labels no font or colour of their own.
constexpr int kEquationLabelFontsVersion = 45;
// The protection flag that keeps the notebook closed.
constexpr int kNotebookProtected = 4;


// Chooses logViewLimits for a logarithmic-axes window and the linear corners otherwise.
// ApplyDocumentSettings mirrors this when reading.
ViewBox2D ShownViewLimits(const TPlotWin& w) { return w.view.logAxes != 0 ? w.logViewLimits : w.view.corners; }

// The notebook's text through the companion's own section writer.
std::string NotebookText(TPlotWin& w) {
    // Also empty when there is no notebook, no companion writer, or the writer fails. The text is
    // read back capped at kNotebookCapacity.
    if (!w.NotebookMade()) return std::string();  // not made yet: empty
    TWindow* notebook = w.Notebook();
    if (!notebook || !CompanionServices().writeNotebook) return std::string();
    ByteWriter bytes;
    if (!CompanionServices().writeNotebook(*notebook, bytes)) return std::string();
    ByteReader r(bytes.data());
    std::string text;
    ReadCountedText(r, text, kNotebookCapacity);
    return text;
}

void SetNotebookText(TPlotWin& w, const std::string& text) {
    // Returns before Notebook() is called, so an empty text never brings a notebook into being.
    if (text.empty() && !w.NotebookMade()) return;  // made when asked for, empty
    TWindow* notebook = w.Notebook();
    if (!notebook || !CompanionServices().readNotebook) return;
    ByteWriter bytes;
    // A text that does not fit kNotebookCapacity is dropped, and the notebook keeps what it had.
    if (!WriteCountedText(bytes, text, kNotebookCapacity)) return;
    ByteReader r(bytes.data());
    CompanionServices().readNotebook(*notebook, r);
}

bool NotebookShown(TPlotWin& w) {
    TWindow* notebook = w.Notebook();
    return notebook && CompanionServices().companionOpen && CompanionServices().companionOpen(*notebook);
}

}  // namespace

// ---------------------------------------------------------------- the window's settings

namespace {

// One setting copied between its stored form and the window's field, either way.
struct ToFile {
    // A Real slot takes the field as it is. Any other slot takes the field converted to long long
    // and clamped to the slot's range, e.g. 40000 into an int16 slot stores 32767.
    template <class S, class F>
    void operator()(S& stored, const F& field) const {
        if constexpr (std::is_same_v<S, Real>)
            stored = Real(field);
        else
            stored = S(std::clamp<long long>(static_cast<long long>(field), std::numeric_limits<S>::min(),
                                             std::numeric_limits<S>::max()));
    }
};
// An integer field filled from a Real slot is rounded with RoundToInt. A bool field is true for
// any nonzero value. Anything else is a plain conversion.
struct ToWindow {
    template <class S, class F>
    void operator()(const S& stored, F& field) const {
        if constexpr (std::is_same_v<F, Real>)
            field = stored;
        else if constexpr (std::is_same_v<S, Real>)
            field = F(RoundToInt(stored));
        else if constexpr (std::is_same_v<F, bool>)
            field = stored != 0;
        else
            field = F(stored);
    }
};

// Every setting the window holds beside the word, flag byte or real that stores it; `copy`
// moves each one way or the other. Settings stored in another form are the callers'.
template <class Copy, class Settings, class Window>
void BindSettings(Window& w, Settings& s, Copy copy) {
    // One table serves both directions, so reading and writing cannot map a setting to different
    // slots. s is const when reading, which works because ToWindow takes the stored side as const.
    auto& words = s.words;
    auto& f = s.flags;
    auto& r = s.reals;
    auto& a = w.axis;
    auto& rs = w.render;
    copy(words[kWordDecimals], w.numberFormat.decimals);
    copy(words[kWordFieldWidth], w.numberFormat.width);
    copy(words[kWordMouseMode], w.mouseMode);
    copy(words[kWordLabelFreqX], a.labelFreqX);
    copy(words[kWordLabelFreqY], a.labelFreqY);
    copy(words[kWordTickLengthX], a.tickLength);
    copy(words[kWordGridMarkSize], rs.gridMarkSize);
    copy(words[kWordAxisWidthPrint], rs.axisWidthPrint);
    copy(words[kWordAxesMode], a.axesMode);
    copy(words[kWordGridFlags], a.gridFlags);
    copy(words[kWordOpaque], rs.opaque);
    copy(words[kWordScaleFlags], a.scaleFlags);
    copy(words[kWordSightSteps], w.viewSpin.SightSteps);
    copy(words[kWordSpinFrames], w.viewSpin.SpinFrames);
    copy(words[kWordDecimalsX], a.decimalsX);
    copy(words[kWordDecimalsY], a.decimalsY);
    copy(words[kWordPictexStyle], w.exportSession.pictexStyle);
    copy(words[kWordAxisWidthScreen], rs.axisWidthScreen);
    copy(words[kWordPiChar], rs.piSymbol);
    copy(words[kWordPolarSectors], a.polarSectors);
    copy(words[kWordSuffixChar], a.suffixChar);
    copy(words[kWordLogMode], w.view.logAxes);
    copy(words[kWordSketchWidth], w.newItems.SketchWidth);
    copy(words[kWordStopOnReversal], w.trajectories.StopOnReversal);
    // The new-item words occupy consecutive slots from kWordNewFieldLength on, in the order of
    // kNewItemWords, which also picks each entry of NewItemSettings.
    for (std::size_t k = 0; k < kNewItemWords.size(); ++k)
        copy(words[std::size_t(kWordNewFieldLength) + k], w.newItems.NewItemSettings[kNewItemWords[k]]);
    copy(words[kWordTitleWithoutExtension], w.titleWithoutExtension);

    copy(f[kFlagViewMode], w.view.viewMode);
    copy(f[kFlagGridPoints], a.gridPoints);
    copy(f[kFlagAxes], a.axes);
    copy(f[kFlagTicks], a.ticks);
    copy(f[kFlagOriginLetter], a.originLetter);
    copy(f[kFlagPiX], a.piX);
    copy(f[kFlagPiY], a.piY);
    copy(f[kFlagTickLabels], a.labels);
    copy(f[kFlagArrows], a.arrows);
    copy(f[kFlagArrowFill], rs.arrowFill);

    copy(r[kRealCentreX], w.view.centreX);
    copy(r[kRealCentreY], w.view.centreY);
    copy(r[kRealHalfWidth], w.view.halfWidth);
    copy(r[kRealAnimationSpeed], w.animation.AnimationSpeed);
    copy(r[kRealTickIntervalX], a.tickIntervalX);
    copy(r[kRealTickIntervalY], a.tickIntervalY);
    copy(r[kRealClosedCurveTolerance], w.trajectories.ClosedCurveTolerance);
    copy(r[kRealZeroVectorTolerance], w.trajectories.ZeroVectorTolerance);
    copy(r[kRealPlanarityTolerance], w.trajectories.PlanarityTolerance);
    copy(r[kRealRotationStep], w.viewSpin.RotationStep);
    copy(r[kRealZoomFactor], w.view.zoomFactor);
    copy(r[kRealIntegralA], w.integrals.IntegralLower);
    copy(r[kRealIntegralB], w.integrals.IntegralUpper);
    copy(r[kRealIntegralSteps], w.integrals.IntegralSubdivisions[0]);
    copy(r[kRealLineIntegralA], w.integrals.LineIntegralFrom);
    copy(r[kRealLineIntegralB], w.integrals.LineIntegralTo);
    copy(r[kRealFluxA1], w.integrals.FluxFromT);
    copy(r[kRealFluxB1], w.integrals.FluxToT);
    copy(r[kRealFluxA2], w.integrals.FluxFromU);
    copy(r[kRealFluxB2], w.integrals.FluxToU);
    copy(r[kRealLineIntegralSteps], w.integrals.IntegralSubdivisions[1]);
    copy(r[kRealFluxSteps1], w.integrals.IntegralSubdivisions[2]);
    copy(r[kRealFluxSteps2], w.integrals.IntegralSubdivisions[3]);
    copy(r[kRealRightClickFactor], w.tools.RightClickFactor);
    copy(r[kRealDartCount], w.tools.DartCount);
    copy(r[kRealTrajectoryDelay], w.trajectories.TrajectoryDelay);
    copy(r[kRealPauseLength], w.animation.PauseLength);
    copy(r[kRealAspect], w.view.aspect);
    // Observer, ViewBoxMin and ViewBoxMax each fill three consecutive reals from their slot: x, y,
    // z.
    for (auto [slot, v] : {std::pair{kRealObserver, &w.Observer}, std::pair{kRealViewBoxMin, &w.ViewBoxMin},
                           std::pair{kRealViewBoxMax, &w.ViewBoxMax}}) {
        copy(r[std::size_t(slot)], v->x);
        copy(r[std::size_t(slot) + 1], v->y);
        copy(r[std::size_t(slot) + 2], v->z);
    }
    // The loop count comes from sliderUnits, so pageSteps and both window arrays must be at least
    // that long.
    for (std::size_t k = 0; k < s.sliderUnits.size(); ++k) {
        copy(s.sliderUnits[k], w.animation.SliderUnits[k]);
        copy(s.pageSteps[k], w.animation.PageSteps[k]);
    }
}

}  // namespace

// Starts from the settings the last file gave, so slots that no layer holds are written back
// unchanged. The window's values go on top, and the slots' upper layers are applied last.
PlotFileSettings CaptureDocumentSettings(TPlotWin& w, TPlotFileSlots& slots) {
    PlotFileSettings s = w.doc.settings;
    BindSettings(w, s, ToFile{});
    const AxisSettings& a = w.axis;
    s.words[kWordRiemannFlags] = std::int16_t(w.GetDisplayFlagMask());
    // Bit 1 is X and bit 2 is Y: labels with the X axis only gives 1.
    s.words[kWordAxisOptions1] = std::int16_t((a.labelsWithAxesX ? 1 : 0) | (a.labelsWithAxesY ? 2 : 0));
    // Here a set bit means not plain: plainIntervalX on and plainIntervalY off gives 0|2 = 2.
    s.words[kWordAxisOptions2] = std::int16_t((a.plainIntervalX ? 0 : 1) | (a.plainIntervalY ? 0 : 2));
    s.flags[kFlagColourDrawing] = w.drawInBlack ? 0 : 1;
    // Also counts as hidden when there is no notebook at all.
    s.flags[kFlagNotebookHidden] = NotebookShown(w) ? 0 : 1;
    // A logarithmic-axes window stores its limits as the user sees them.
    const ViewBox2D limits = ShownViewLimits(w);
    s.reals[kRealXMin] = limits.xLow;
    s.reals[kRealXMax] = limits.xHigh;
    s.reals[kRealYMin] = limits.yLow;
    s.reals[kRealYMax] = limits.yHigh;
    slots.StoreDocumentSettings(s);
    return s;
}

namespace {

// The window takes the settings it holds itself; all of them stay in the document's settings.
void ApplyDocumentSettings(TPlotWin& w, const PlotFileSettings& s) {
    BindSettings(w, s, ToWindow{});
    AxisSettings& a = w.axis;
    w.numberFormat.UpdateTolerance();
    // The reciprocal of the step count, e.g. 20 SightSteps gives 0.05.
    w.viewSpin.SightStep = Real(1) / w.viewSpin.SightSteps;
    w.SetDisplayFlags(s.words[kWordRiemannFlags]);
    a.labelsWithAxesX = s.words[kWordAxisOptions1] & 1 ? 1 : 0;
    a.labelsWithAxesY = s.words[kWordAxisOptions1] & 2 ? 1 : 0;
    a.plainIntervalX = s.words[kWordAxisOptions2] & 1 ? 0 : 1;
    a.plainIntervalY = s.words[kWordAxisOptions2] & 2 ? 0 : 1;
    // This overrides the value that BindSettings copied: any nonzero flag becomes kViewCorners and
    // zero becomes kViewCentre.
    w.view.viewMode = s.flags[kFlagViewMode] != 0 ? kViewCorners : kViewCentre;
    w.drawInBlack = s.flags[kFlagColourDrawing] == 0;
    w.view.corners = ViewBox2D(s.reals[kRealXMin], s.reals[kRealXMax], s.reals[kRealYMin], s.reals[kRealYMax]);
    // The stored limits are the shown ones, so a logarithmic-axes window takes them as
    // logViewLimits too.
    if (w.view.logAxes != 0) w.logViewLimits = w.view.corners;
}

}  // namespace

// ---------------------------------------------------------------- writing

PlotReadContext PlotReadContextOf(TPlotWin& w) {
    // Taken from the window as it stands, before any of the file has been applied.
    PlotReadContext c;
    c.fileKind = w.OwnFileKind();
    c.complexWindow = w.engine.ComplexWindow;
    c.dimension = w.viewState.Dimension;
    c.keepsFirstTwoRanges = w.compileOptions.KeepsFirstTwoRanges;
    c.header = w.CurrentSettingsBlock(w.OwnFileKind());
    c.settings = w.doc.settings;
    c.mapGrid = w.doc.mapGrid;
    return c;
}

bool CapturePlotDocument(TPlotWin& w, TPlotFileSlots& slots, PlotDocument& doc) {
    doc.header = w.CurrentSettingsBlock(w.OwnFileKind());
    // The written version is always the program's, whatever the settings block held.
    doc.header.version = kProgramVersion;
    doc.complexPlane = w.engine.ComplexWindow;
    doc.settings = CaptureDocumentSettings(w, slots);

    const Inventory& inv = w.Items();
    // LastIndex of -1 gives an empty document. The name and group arrays must hold at least
    // `count` entries.
    const int count = w.LastIndex() + 1;
    doc.items.clear();
    doc.items.resize(std::size_t(count));
    doc.names.assign(inv.ItemNames.begin(), inv.ItemNames.begin() + count);
    doc.group.assign(inv.ItemGroup.begin(), inv.ItemGroup.begin() + count);
    for (int n = 0; n < count; ++n) {
        PlotItem& source = w.Item(n);
        PrepareItemForSave(source);
        // Stops at the first body item that cannot be prepared. nothing is then written, because
        // WritePlotFile returns before opening the writer.
        if (!PrepareBodyItemForSave(source)) return false;
        PlotItem& copy = doc.items[std::size_t(n)];
        copy.Type = source.Type;
        CopyPlotItem(copy, source, false);
        // The chains are cloned apart from CopyPlotItem, so the copy holds sub-curves and data
        // records of its own.
        copy.SubCurves = CloneInitialPointChain(source.SubCurves.get());
        copy.DataRecords = CloneDataRecordChain(source.DataRecords.get());
    }
    doc.axisNames = {w.render.axisNames[0], w.render.axisNames[1], w.render.axisNames[2]};
    doc.protection = w.protection;
    doc.paramLower = w.engine.Params.lower;
    doc.paramValues = w.engine.Params.values;
    doc.paramUpper = w.engine.Params.upper;
    doc.userFunctions = w.engine.UserFunctions;
    doc.textLabels = w.textLabels;
    doc.evaluatedLabels = w.evaluatedLabels;
    doc.evaluatedTexts.clear();
    // One evaluated text per evaluated label, in the same order. A text that is not found is
    // replaced by InitEvaluatedText, so the positions still line up.
    for (const TextLabel& l : w.evaluatedLabels) {
        const EvaluatedText* e = w.evaluatedTexts.Find(l.evaluatedText);
        doc.evaluatedTexts.push_back(e ? *e : InitEvaluatedText());
    }
    doc.pictures.clear();
    for (const TPicture& p : w.pictures) {
        doc.pictures.push_back(p.record);
        doc.pictures.back().metafile = p.metafile.Bytes();
    }
    doc.equationLabels = w.equationLabels;
    doc.mapGrid = w.doc.mapGrid;
    doc.shades = w.doc.shades;
    doc.regions = w.doc.regions;
    doc.sketch = w.doc.sketch;
    doc.hasNotebook = w.Notebook() != nullptr;
    doc.notebook = NotebookText(w);
    doc.backgroundName.clear();
    // A background from a file keeps that file's name. Any other background takes the name that
    // BitmapNameFor derives from the document name.
    if (w.HasBackground()) {
        if (w.backgroundFromFile)
            doc.backgroundName = w.backgroundFileName;
        else
            BitmapNameFor(doc.backgroundName, w.DocumentName());
    }
    return true;
}

bool WritePlotFile(TPlotWin& w, TPlotFileSlots& slots) {
    auto doc = std::make_unique<PlotDocument>();
    // Capture comes before the document is opened for writing, so a capture failure never touches
    // the file.
    if (!CapturePlotDocument(w, slots, *doc)) return false;
    w.OpenDocumentForWriting();
    ByteWriter* out = w.DocumentWriter();
    if (!out || !WritePlotDocument(*out, *doc)) {
        w.CloseDocumentFile();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- reading

int ParsePlotFile(TPlotWin& w, const std::string& path, TParsedPlotFile& out) {
    std::vector<std::uint8_t> bytes;
    // Files larger than 256 << 20 bytes (256 MiB) count as unreadable.
    if (!readWholeFile(path, bytes, std::size_t(256) << 20)) return kPlotFileUnreadable;
    TParsedPlotFile parsed;
    // A nonzero code from the reader is passed on unchanged.
    if (const int code = ReadPlotDocument(bytes, PlotReadContextOf(w), parsed.doc)) return code;
    // The pictures must be sound metafiles before anything of the window changes.
    for (PictureRecord& record : parsed.doc.pictures) {
        TPicture p;
        // One bad picture refuses the whole file. `out` is assigned only at the end, so it is
        // untouched too.
        if (!TMetafile::FromBytes(std::move(record.metafile), p.metafile)) return kPlotFileUnreadable;
        record.metafile.clear();
        p.record = std::move(record);
        parsed.pictures.push_back(std::move(p));
    }
    // The pictures now live only in parsed.pictures.
    parsed.doc.pictures.clear();
    out = std::move(parsed);
    return 0;
}

namespace {

void InstallLabels(TPlotWin& w, PlotDocument& doc) {
    w.CancelDrag();
    w.textLabels = std::move(doc.textLabels);
    w.evaluatedTexts.Load(doc.evaluatedTexts);
    w.evaluatedLabels = std::move(doc.evaluatedLabels);
    w.equationLabels = std::move(doc.equationLabels);
    // For older files, each equation label takes font slot 2 with its point size clamped and loses
    // any evaluated text. Label k takes the colour of item k's pen only when that item exists;
    // later labels keep their colour.
    if (doc.Version() < kEquationLabelFontsVersion) {
        // Equation label k belongs to item k and takes the window's equation-label font.
        for (std::size_t k = 0; k < w.equationLabels.size(); ++k) {
            TextLabel& l = w.equationLabels[k];
            l.font = w.fonts.fonts[kEquationLabelFontSlot];
            l.sizeField = ClampLabelPointSize(w.fonts.points[kEquationLabelFontSlot]);
            l.evaluatedText = kNoEvaluatedText;
            if (int(k) <= w.LastIndex()) l.colour = w.palette.PaletteColour(w.Item(int(k)).Pen.Colour);
        }
    }
}

}  // namespace

int InstallPlotDocument(TPlotWin& w, TPlotFileSlots& slots, TParsedPlotFile&& parsed) {
    PlotDocument& doc = parsed.doc;
    Inventory& inv = w.Items();
    const int count = doc.Count();
    // The only step that can still fail comes first.
    const std::int16_t keptLast = inv.LastIndex;
    // LastIndex is -1 while resizing and is restored if the resize fails. The new size leaves 10
    // spare slots, capped at kLargestMaxIndex: 5 items ask for 14.
    inv.LastIndex = -1;
    if (!ResizeInventory(inv, std::min<int>(count - 1 + 10, kLargestMaxIndex), false)) {
        inv.LastIndex = keptLast;
        return kPlotFileUnreadable;
    }

    // Until the window has drawn the document once, nothing it asks for is watched: a watched
    // search stored with an item (and the file's watch delay) would hold the window, blank, step
    // by step while it opens.
    w.trajectories.WatchHeld = true;
    // The settings block goes in first, then the document settings.
    w.ApplySettingsBlock(doc.header);
    ApplyDocumentSettings(w, doc.settings);
    for (int n = 0; n < count; ++n) {
        // The items are moved out of doc, so doc.items must not be read after this.
        inv.Items[std::size_t(n)] = std::move(doc.items[std::size_t(n)]);
        inv.SetItemName(n, doc.names[std::size_t(n)]);
        inv.ItemGroup[std::size_t(n)] = doc.group[std::size_t(n)];
    }
    inv.LastIndex = std::int16_t(count - 1);
    for (int k = 0; k < 3; ++k) w.render.axisNames[k] = doc.axisNames[std::size_t(k)];
    w.protection = doc.protection;
    w.engine.Params.lower = doc.paramLower;
    w.engine.Params.values = doc.paramValues;
    w.engine.Params.upper = doc.paramUpper;
    w.engine.UserFunctions = std::move(doc.userFunctions);
    // The reserved names are rebuilt from the new user functions. The dialog's list is refilled
    // only when the dialog exists and is created.
    w.engine.BuildReservedNames();
    if (TFuncDlg* d = w.UserFunctionDialog(); d && d->IsCreated()) d->FillList();

    // Colours of the items from the palette the document brought.
    for (int n = 0; n < count; ++n)
        inv.ItemColours[std::size_t(n)] = w.palette.PaletteColour(w.Item(n).Pen.Colour);
    // Runs after the items are in, because older files colour their equation labels from the
    // items' pens.
    InstallLabels(w, doc);
    w.pictures = std::move(parsed.pictures);
    SetNotebookText(w, doc.notebook);
    // The old background goes even when the file names none, so the window never keeps the
    // previous document's bitmap.
    w.DropBackgroundBitmap();
    w.backgroundFileName.clear();
    if (!doc.backgroundName.empty()) {
        w.backgroundFileName = doc.backgroundName;
        w.LoadBackgroundBitmap();
    }
    // What is left of the document (its settings, mapping grid, shadings, regions and sketch)
    // becomes the window's.
    w.doc = WindowPartsOf(std::move(doc));
    const PlotDocument& kept = w.doc;
    slots.TakeDocumentSettings(kept.settings, kept);

    // Everything that is computed rather than stored, with the window on the screen.
    const TPlotWin::DocumentArrival arrival(w);
    for (int n = 0; n < count; ++n)
        if (w.Item(n).Type == kItemOrbital) slots.RebuildBodyTable(n);
    ItemCompiler compiler = w.Compiler();
    CompileLoadedItems(compiler, inv, [&slots](int n) { slots.RestorePolynomialPoints(n); });
    // Derived items are recomputed only after every item is compiled, and DocumentLoaded comes
    // after that.
    slots.RecalcDerivedAfterLoad();
    slots.DocumentLoaded();
    w.ViewHistory(0);
    if (w.GridDialog() && w.GridDialog()->IsCreated()) w.GridDialog()->Refresh();
    w.RecomputeView();
    w.UpdateMenuChecks(true);

    // When printing several documents, the dialogs are not reopened as shown and the notebook is
    // never shown.
    const bool printing = w.multiPrint;
    slots.ReopenDialogs(kept.settings, printing);
    w.RebuildUsageMap();
    w.SetModified(false);
    const bool notebookShown = kept.settings.flags[kFlagNotebookHidden] == 0;
    // The notebook is shown only if the file stored it shown, bit 4 of the protection flags is
    // clear, a notebook exists, and the companion can show it.
    if (!printing && notebookShown && (w.protection.Flags() & kNotebookProtected) == 0 && w.Notebook() &&
        CompanionServices().showCompanion)
        CompanionServices().showCompanion(*w.Notebook());
    w.InvalidateLayer(kSceneLayer);
    w.InvalidateLayer(kDisplayLayer);
    // Both layers are invalidated always, but the window repaints only when it has been created.
    if (w.IsCreated()) w.Invalidate(false);
    return 0;
}

int ReadPlotFile(TPlotWin& w, TPlotFileSlots& slots, std::unique_ptr<TParsedPlotFile> pending) {
    // With no pending parse, the file named by the window is parsed here. A parse error returns
    // its code with the window unchanged.
    if (!pending) {
        pending = std::make_unique<TParsedPlotFile>();
        if (const int code = ParsePlotFile(w, w.DocumentName(), *pending)) return code;
    }
    return InstallPlotDocument(w, slots, std::move(*pending));
}

// ---------------------------------------------------------------- data records

bool TPlotWin::AddItemDataRecord(int n, std::int16_t kind, const Real* values, int count, const std::string& name) {
    // Returns true, with nothing marked here, when n is outside 0..LastIndex or when AddDataRecord
    // returns true. Only AddDataRecord's false result marks the document modified and calls
    // DataRecordsChanged.
    if (n < 0 || n > LastIndex()) return true;
    if (AddDataRecord(Item(n), kind, values, count, name)) return true;
    // The record is saved with its item: the document's file would change.
    SetModified();
    DataRecordsChanged();
    return false;
}

}  // namespace marlith
