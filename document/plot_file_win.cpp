#include "document/plot_file_win.h"

#include <algorithm>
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

// Which remembered new-item setting each of the words 114..140 holds.
constexpr std::array<NewItemSetting, 14> kNewItemWords{
    kNewFieldLength,          kNewPointLineType,       kNewRecursionArrows,    kNewRecursionConnected,
    kNewPolynomialMarkSize,   kNewPolynomialPointsShown, kNewFieldDensity2D,   kNewFieldDensity3D,
    kNewFamilySteps,          kNewExplicitArrow,       kNewParametricArrow,    kNewSpaceCurveArrow,
    kNewSegmentArrow,         kNewSpaceSegmentArrow,
};

std::int16_t Word(std::int32_t v) { return std::int16_t(std::clamp<std::int32_t>(v, -32768, 32767)); }

ViewBox2D ShownViewLimits(const TPlotWin& w) { return w.view.logAxes != 0 ? w.logViewLimits : w.view.corners; }

// The notebook's text through the companion's own section writer.
std::string NotebookText(TPlotWin& w) {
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
    TWindow* notebook = w.Notebook();
    if (!notebook || !CompanionServices().readNotebook) return;
    ByteWriter bytes;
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

PlotFileSettings CaptureDocumentSettings(TPlotWin& w, TPlotFileSlots& slots) {
    PlotFileSettings s = w.FileSettings;
    auto& words = s.words;
    const AxisSettings& a = w.axis;
    const RendererSettings& rs = w.render;
    words[kWordDecimals] = w.numberFormat.decimals;
    words[kWordFieldWidth] = w.numberFormat.width;
    words[kWordMouseMode] = w.mouseMode;
    words[kWordLabelFreqX] = a.labelFreqX;
    words[kWordLabelFreqY] = a.labelFreqY;
    words[kWordTickLengthX] = a.tickLength;
    words[kWordGridMarkSize] = rs.gridMarkSize;
    words[kWordAxisWidthPrint] = rs.axisWidthPrint;
    words[kWordAxesMode] = a.axesMode;
    words[kWordGridFlags] = a.gridFlags;
    words[kWordOpaque] = rs.opaque;
    words[kWordScaleFlags] = a.scaleFlags;
    words[kWordSightSteps] = w.SightSteps;
    words[kWordSpinFrames] = w.SpinFrames;
    words[kWordDecimalsX] = a.decimalsX;
    words[kWordDecimalsY] = a.decimalsY;
    words[kWordRiemannFlags] = Word(w.GetDisplayFlagMask());
    words[kWordPictexStyle] = Word(w.exportSession.pictexStyle);
    words[kWordAxisWidthScreen] = rs.axisWidthScreen;
    words[kWordPiChar] = rs.piSymbol;
    words[kWordPolarSectors] = a.polarSectors;
    words[kWordSuffixChar] = a.suffixChar;
    words[kWordLogMode] = Word(w.view.logAxes);
    words[kWordSketchWidth] = w.SketchWidth;
    for (std::size_t k = 0; k < kNewItemWords.size(); ++k)
        words[std::size_t(kWordNewFieldLength) + k] = w.NewItemSettings[kNewItemWords[k]];
    words[kWordTitleWithoutExtension] = w.titleWithoutExtension ? 1 : 0;
    words[kWordAxisOptions1] = std::int16_t((a.labelsWithAxesX ? 1 : 0) | (a.labelsWithAxesY ? 2 : 0));
    words[kWordAxisOptions2] = std::int16_t((a.plainIntervalX ? 0 : 1) | (a.plainIntervalY ? 0 : 2));

    auto& f = s.flags;
    f[kFlagViewMode] = w.view.viewMode;
    f[kFlagGridPoints] = a.gridPoints;
    f[kFlagAxes] = a.axes;
    f[kFlagTicks] = a.ticks;
    f[kFlagOriginLetter] = a.originLetter;
    f[kFlagPiX] = a.piX;
    f[kFlagPiY] = a.piY;
    f[kFlagTickLabels] = a.labels;
    f[kFlagArrows] = a.arrows;
    f[kFlagColourDrawing] = w.drawInBlack ? 0 : 1;
    f[kFlagArrowFill] = rs.arrowFill;
    f[kFlagNotebookHidden] = NotebookShown(w) ? 0 : 1;

    auto& r = s.reals;
    const ViewBox2D limits = ShownViewLimits(w);
    r[kRealCentreX] = w.view.centreX;
    r[kRealCentreY] = w.view.centreY;
    r[kRealHalfWidth] = w.view.halfWidth;
    r[kRealXMin] = limits.xLow;
    r[kRealXMax] = limits.xHigh;
    r[kRealYMin] = limits.yLow;
    r[kRealYMax] = limits.yHigh;
    r[kRealAnimationSpeed] = w.AnimationSpeed;
    r[kRealTickIntervalX] = a.tickIntervalX;
    r[kRealTickIntervalY] = a.tickIntervalY;
    r[kRealObserver] = w.Observer.x;
    r[kRealObserver + 1] = w.Observer.y;
    r[kRealObserver + 2] = w.Observer.z;
    r[kRealClosedCurveTolerance] = w.ClosedCurveTolerance;
    r[kRealZeroVectorTolerance] = w.ZeroVectorTolerance;
    r[kRealPlanarityTolerance] = w.PlanarityTolerance;
    r[kRealRotationStep] = w.RotationStep;
    r[kRealZoomFactor] = w.view.zoomFactor;
    r[kRealIntegralSteps] = w.IntegralSubdivisions[0];
    r[kRealLineIntegralSteps] = w.IntegralSubdivisions[1];
    r[kRealFluxSteps1] = w.IntegralSubdivisions[2];
    r[kRealFluxSteps2] = w.IntegralSubdivisions[3];
    r[kRealRightClickFactor] = w.RightClickFactor;
    r[kRealDartCount] = w.DartCount;
    r[kRealTrajectoryDelay] = w.TrajectoryDelay;
    r[kRealPauseLength] = w.PauseLength;
    r[kRealAspect] = w.view.aspect;
    for (const auto& [slot, v] : {std::pair{kRealViewBoxMin, w.ViewBoxMin}, std::pair{kRealViewBoxMax, w.ViewBoxMax}}) {
        r[std::size_t(slot)] = v.x;
        r[std::size_t(slot) + 1] = v.y;
        r[std::size_t(slot) + 2] = v.z;
    }
    std::copy(w.SliderUnits.begin(), w.SliderUnits.end(), s.sliderUnits.begin());
    std::copy(w.PageSteps.begin(), w.PageSteps.end(), s.pageSteps.begin());
    slots.StoreDocumentSettings(s);
    return s;
}

namespace {

// The window takes the settings it holds itself; all of them stay in FileSettings.
void ApplyDocumentSettings(TPlotWin& w, const PlotFileSettings& s) {
    const auto& words = s.words;
    AxisSettings& a = w.axis;
    RendererSettings& rs = w.render;
    w.numberFormat.decimals = words[kWordDecimals];
    w.numberFormat.width = words[kWordFieldWidth];
    w.numberFormat.UpdateTolerance();
    w.mouseMode = words[kWordMouseMode];
    a.labelFreqX = words[kWordLabelFreqX];
    a.labelFreqY = words[kWordLabelFreqY];
    a.tickLength = words[kWordTickLengthX];
    rs.gridMarkSize = words[kWordGridMarkSize];
    rs.axisWidthPrint = words[kWordAxisWidthPrint];
    a.axesMode = words[kWordAxesMode];
    a.gridFlags = words[kWordGridFlags];
    rs.opaque = std::uint8_t(words[kWordOpaque]);
    a.scaleFlags = words[kWordScaleFlags];
    w.SightSteps = words[kWordSightSteps];
    w.SightStep = Real(1) / w.SightSteps;
    w.SpinFrames = words[kWordSpinFrames];
    a.decimalsX = words[kWordDecimalsX];
    a.decimalsY = words[kWordDecimalsY];
    w.SetDisplayFlags(words[kWordRiemannFlags]);
    w.exportSession.pictexStyle = words[kWordPictexStyle];
    rs.axisWidthScreen = words[kWordAxisWidthScreen];
    rs.piSymbol = words[kWordPiChar];
    a.polarSectors = words[kWordPolarSectors];
    a.suffixChar = words[kWordSuffixChar];
    w.view.logAxes = words[kWordLogMode];
    w.SketchWidth = words[kWordSketchWidth];
    for (std::size_t k = 0; k < kNewItemWords.size(); ++k)
        w.NewItemSettings[kNewItemWords[k]] = words[std::size_t(kWordNewFieldLength) + k];
    w.titleWithoutExtension = words[kWordTitleWithoutExtension] != 0;
    a.labelsWithAxesX = words[kWordAxisOptions1] & 1 ? 1 : 0;
    a.labelsWithAxesY = words[kWordAxisOptions1] & 2 ? 1 : 0;
    a.plainIntervalX = words[kWordAxisOptions2] & 1 ? 0 : 1;
    a.plainIntervalY = words[kWordAxisOptions2] & 2 ? 0 : 1;

    const auto& f = s.flags;
    w.view.viewMode = f[kFlagViewMode] != 0 ? kViewCorners : kViewCentre;
    a.gridPoints = f[kFlagGridPoints];
    a.axes = f[kFlagAxes];
    a.ticks = f[kFlagTicks];
    a.originLetter = f[kFlagOriginLetter];
    a.piX = f[kFlagPiX];
    a.piY = f[kFlagPiY];
    a.labels = f[kFlagTickLabels];
    a.arrows = f[kFlagArrows];
    w.drawInBlack = f[kFlagColourDrawing] == 0;
    rs.arrowFill = f[kFlagArrowFill];

    const auto& r = s.reals;
    w.view.centreX = r[kRealCentreX];
    w.view.centreY = r[kRealCentreY];
    w.view.halfWidth = r[kRealHalfWidth];
    w.view.corners = ViewBox2D(r[kRealXMin], r[kRealXMax], r[kRealYMin], r[kRealYMax]);
    if (w.view.logAxes != 0) w.logViewLimits = w.view.corners;
    w.AnimationSpeed = r[kRealAnimationSpeed];
    a.tickIntervalX = r[kRealTickIntervalX];
    a.tickIntervalY = r[kRealTickIntervalY];
    w.Observer = Vec3(r[kRealObserver], r[kRealObserver + 1], r[kRealObserver + 2]);
    w.ClosedCurveTolerance = r[kRealClosedCurveTolerance];
    w.ZeroVectorTolerance = r[kRealZeroVectorTolerance];
    w.PlanarityTolerance = r[kRealPlanarityTolerance];
    w.RotationStep = r[kRealRotationStep];
    w.view.zoomFactor = r[kRealZoomFactor];
    w.IntegralSubdivisions[0] = RoundToInt(r[kRealIntegralSteps]);
    w.IntegralSubdivisions[1] = RoundToInt(r[kRealLineIntegralSteps]);
    w.IntegralSubdivisions[2] = RoundToInt(r[kRealFluxSteps1]);
    w.IntegralSubdivisions[3] = RoundToInt(r[kRealFluxSteps2]);
    w.RightClickFactor = r[kRealRightClickFactor];
    w.DartCount = RoundToInt(r[kRealDartCount]);
    w.TrajectoryDelay = RoundToInt(r[kRealTrajectoryDelay]);
    w.PauseLength = RoundToInt(r[kRealPauseLength]);
    w.view.aspect = r[kRealAspect];
    w.ViewBoxMin = Vec3(r[kRealViewBoxMin], r[kRealViewBoxMin + 1], r[kRealViewBoxMin + 2]);
    w.ViewBoxMax = Vec3(r[kRealViewBoxMax], r[kRealViewBoxMax + 1], r[kRealViewBoxMax + 2]);
    std::copy(s.sliderUnits.begin(), s.sliderUnits.end(), w.SliderUnits.begin());
    std::copy(s.pageSteps.begin(), s.pageSteps.end(), w.PageSteps.begin());
    w.FileSettings = s;
}

}  // namespace

// ---------------------------------------------------------------- writing

PlotReadContext PlotReadContextOf(TPlotWin& w) {
    PlotReadContext c;
    c.fileKind = w.OwnFileKind();
    c.complexWindow = w.engine.ComplexWindow;
    c.dimension = w.Dimension;
    c.keepsFirstTwoRanges = w.KeepsFirstTwoRanges;
    c.header = w.CurrentSettingsBlock(w.OwnFileKind());
    c.settings = w.FileSettings;
    c.mapGrid = w.MapGrid;
    return c;
}

bool CapturePlotDocument(TPlotWin& w, TPlotFileSlots& slots, PlotDocument& doc) {
    doc.header = w.CurrentSettingsBlock(w.OwnFileKind());
    doc.header.version = kProgramVersion;
    doc.complexPlane = w.engine.ComplexWindow;
    doc.settings = CaptureDocumentSettings(w, slots);

    const Inventory& inv = w.Items();
    const int count = w.LastIndex() + 1;
    doc.items.clear();
    doc.items.resize(std::size_t(count));
    doc.names.assign(inv.ItemNames.begin(), inv.ItemNames.begin() + count);
    doc.group.assign(inv.ItemGroup.begin(), inv.ItemGroup.begin() + count);
    for (int n = 0; n < count; ++n) {
        PlotItem& source = w.Item(n);
        PrepareItemForSave(source);
        if (!PrepareBodyItemForSave(source)) return false;
        PlotItem& copy = doc.items[std::size_t(n)];
        copy.Type = source.Type;
        CopyPlotItem(copy, source, false);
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
    doc.mapGrid = w.MapGrid;
    doc.shades = w.Shades;
    doc.regions = w.Regions;
    doc.sketch = w.Sketch;
    doc.hasNotebook = w.Notebook() != nullptr;
    doc.notebook = NotebookText(w);
    doc.backgroundName.clear();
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
    if (!readWholeFile(path, bytes, std::size_t(256) << 20)) return kPlotFileUnreadable;
    TParsedPlotFile parsed;
    if (const int code = ReadPlotDocument(bytes, PlotReadContextOf(w), parsed.doc)) return code;
    // The pictures must be sound metafiles before anything of the window changes.
    for (PictureRecord& record : parsed.doc.pictures) {
        TPicture p;
        if (!TMetafile::FromBytes(std::move(record.metafile), p.metafile)) return kPlotFileUnreadable;
        record.metafile.clear();
        p.record = std::move(record);
        parsed.pictures.push_back(std::move(p));
    }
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
    inv.LastIndex = -1;
    if (!ResizeInventory(inv, std::min<int>(count - 1 + 10, kLargestMaxIndex), false)) {
        inv.LastIndex = keptLast;
        return kPlotFileUnreadable;
    }

    w.ApplySettingsBlock(doc.header);
    ApplyDocumentSettings(w, doc.settings);
    for (int n = 0; n < count; ++n) {
        inv.Items[std::size_t(n)] = std::move(doc.items[std::size_t(n)]);
        inv.SetItemName(n, doc.names[std::size_t(n)]);
        inv.ItemGroup[std::size_t(n)] = doc.group[std::size_t(n)];
    }
    inv.LastIndex = std::int16_t(count - 1);
    w.ActiveMapItem = doc.activeMapItem;
    for (int k = 0; k < 3; ++k) w.render.axisNames[k] = doc.axisNames[std::size_t(k)];
    w.protection = doc.protection;
    w.engine.Params.lower = doc.paramLower;
    w.engine.Params.values = doc.paramValues;
    w.engine.Params.upper = doc.paramUpper;
    w.engine.UserFunctions = std::move(doc.userFunctions);
    w.engine.BuildReservedNames();
    if (TFuncDlg* d = w.UserFunctionDialog(); d && d->IsCreated()) d->FillList();

    // Colours of the items from the palette the document brought.
    w.itemColours.assign(std::size_t(count), 0);
    for (int n = 0; n < count; ++n) {
        const std::uint32_t colour = w.palette.PaletteColour(w.Item(n).Pen.Colour);
        inv.ItemColours[std::size_t(n)] = colour;
        w.itemColours[std::size_t(n)] = colour;
    }
    InstallLabels(w, doc);
    w.pictures = std::move(parsed.pictures);
    w.MapGrid = doc.mapGrid;
    w.Shades = std::move(doc.shades);
    w.Regions = std::move(doc.regions);
    w.Sketch = std::move(doc.sketch);
    SetNotebookText(w, doc.notebook);
    w.DropBackgroundBitmap();
    w.backgroundFileName.clear();
    if (!doc.backgroundName.empty()) {
        w.backgroundFileName = doc.backgroundName;
        w.LoadBackgroundBitmap();
    }
    slots.TakeDocumentSettings(doc.settings, doc);

    // Everything that is computed rather than stored.
    for (int n = 0; n < count; ++n)
        if (w.Item(n).Type == kItemOrbital) slots.RebuildBodyTable(n);
    ItemCompiler compiler = w.Compiler();
    CompileLoadedItems(compiler, inv, [&slots](int n) { slots.RestorePolynomialPoints(n); });
    slots.RecalcDerivedAfterLoad();
    slots.DocumentLoaded();
    w.ViewHistory(0);
    if (w.GridDialog() && w.GridDialog()->IsCreated()) w.GridDialog()->Refresh();
    w.RecomputeView();
    w.UpdateMenuChecks(true);

    const bool printing = w.multiPrint;
    slots.ReopenDialogs(doc.settings, printing);
    w.RebuildUsageMap();
    w.SetModified(false);
    const bool notebookShown = doc.settings.flags[kFlagNotebookHidden] == 0;
    if (!printing && notebookShown && (w.protection.Flags() & kNotebookProtected) == 0 && w.Notebook() &&
        CompanionServices().showCompanion)
        CompanionServices().showCompanion(*w.Notebook());
    w.InvalidateLayer(kSceneLayer);
    w.InvalidateLayer(kDisplayLayer);
    if (w.IsCreated()) w.Invalidate(false);
    return 0;
}

int ReadPlotFile(TPlotWin& w, TPlotFileSlots& slots, std::unique_ptr<TParsedPlotFile> pending) {
    if (!pending) {
        pending = std::make_unique<TParsedPlotFile>();
        if (const int code = ParsePlotFile(w, w.DocumentName(), *pending)) return code;
    }
    return InstallPlotDocument(w, slots, std::move(*pending));
}

// ---------------------------------------------------------------- data records

bool TPlotWin::AddItemDataRecord(int n, std::int16_t kind, const Real* values, int count, const std::string& name) {
    if (n < 0 || n > LastIndex()) return true;
    if (AddDataRecord(Item(n), kind, values, count, name)) return true;
    DataRecordsChanged();
    return false;
}

}  // namespace marlith
