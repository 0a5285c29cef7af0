/*
 * Reads and writes a plot window's document in one fixed order: the settings block header, then
 * the words, flags, reals, slider units and page steps, then one section per item, the axis names,
 * protection, the three parameter tables, user functions, labels, pictures, map grid, shades,
 * regions, sketch, notebook and background name. ReadPlotDocument fills a fresh document and moves
 * it into `out` only when every section reads, so a failing file leaves `out` as it was. Fields
 * that an older version lacks take the current window's values, and the item counts are held to
 * the entry dialogs' limits. WritePlotDocument writes the same order and recomputes the words that
 * tell the reader what follows, so reader and writer must change together.
 */
#include "document/core/plot_file.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/text_helpers.h"
#include "document/core/item_compile.h"
#include "document/core/item_kinds.h"
#include "document/core/plot_file_items.h"
#include "document/core/record_codec.h"
#include "document/core/shading_file.h"
#include "document/core/trajectory_settings.h"
#include "formula/core/constants.h"
#include "formula/core/numeric_utils.h"
#include "shell/core/counted_text.h"

namespace marlith {

namespace {

// The least an item section takes: its record, two counts and seven empty texts.
constexpr std::size_t kMinItemSectionBytes = kPlotItemRecordBytes + 2 + 2 + 7 * 3;
// Offset of MeshT's two bytes within an item record: WriteItemSection overwrites them there, low
// byte first.
constexpr std::size_t kMeshTOffset = 111;

// Versions from which a field or section is stored.
constexpr int kLevelOptionsVersion = 13;
constexpr int kOriginLetterVersion = 16;
constexpr int kSuffixVersion = 18;
constexpr int kRangeViewVersion = 19;
constexpr int kSketchVersion = 24;
constexpr int kOpenWindowsVersion = 25;
// Slider units and page steps are read only from this version on; older files take the current
// window's values in CorrectFileSettings.
constexpr int kSliderVersion = 32;
constexpr int kLogModeVersion = 33;
constexpr int kTickLengthYVersion = 41;
constexpr int kNewItemSettingsVersion = 42;
constexpr int kMapGridVersion = 54;
// Below this version, implicit items and implicit surfaces have HasCondition cleared as they are
// read.
constexpr int kConditionVersion = 11;

// The polynomial type is refused first, even though it may lie in a range or have a registered
// kind; any other type is accepted when it falls in one of the three ranges or FindItemKind knows
// it.
bool KnownItemType(int type) {
    if (type == kItemPolynomial) return false;
    return (type >= 201 && type <= 226) || (type >= 301 && type <= 325) || (type >= 401 && type <= 403) ||
           FindItemKind(type) != nullptr;
}

// -1 (none) or an item before `n`.
bool ParentOk(int parent, int n) { return parent == -1 || (parent >= 0 && parent < n); }

// Parents may only point backward, so item n can refer only to items already read; for n = 3,
// parents -1, 0 and 2 pass and 3 fails.
bool ParentsOk(const PlotItem& item, int n) {
    // The second parent of a segment's end point is a text index, not an item.
    return ParentOk(item.Parent, n) && (item.Derivation == 125 || ParentOk(item.Parent2, n));
}

// True when every label's anchor is below the item count; an empty list passes.
bool AnchorsOk(const LabelList& labels, int count) {
    return std::all_of(labels.begin(), labels.end(), [count](const TextLabel& l) { return l.anchor < count; });
}

// In the complex plane each value is written as a complex; otherwise only its real part is
// written, as an extended real.
void WriteParams(ByteWriter& w, const ParamTable::Values& values, bool complexPlane) {
    for (const Complex& c : values) {
        if (complexPlane)
            w.complex(c);
        else
            w.ext(c.re);
    }
}

// Must mirror WriteParams: a real-plane file gives each value a zero imaginary part.
void ReadParams(ByteReader& r, ParamTable::Values& values, bool complexPlane) {
    for (Complex& c : values) c = complexPlane ? r.complex() : Complex(r.ext(), 0);
}

// Any nonzero value becomes 1, so stored flags read back as 0 or 1.
std::int16_t Boolean(std::int16_t v) { return v != 0 ? 1 : 0; }

// A count kept as a real: rounded.
Real Rounded(Real v) { return Real(RoundToInt(v)); }

// An interval [a, b] with its subdivisions: rounded, `fallback` below 2, b at least a + 1e-16.
void CorrectInterval(std::array<Real, kSettingsRealCount>& r, int a, int b, int steps, Real fallback) {
    // The count is rounded before the test, so 1.4 becomes 1 and then the fallback; the negated
    // tests also replace NaN. With a = 1 and b = 0.5, b becomes 2.
    r[std::size_t(steps)] = Rounded(r[std::size_t(steps)]);
    if (!(r[std::size_t(steps)] >= 2)) r[std::size_t(steps)] = fallback;
    if (!(r[std::size_t(b)] >= r[std::size_t(a)] + 1e-16L)) r[std::size_t(b)] = r[std::size_t(a)] + 1;
}

}  // namespace

// ---------------------------------------------------------------- settings

PlotFileSettings DefaultPlotFileSettings(bool complexWindow) {
    // Settings of a new window. The real-plane flag is the opposite of complexWindow, and
    // ReadPlotDocument refuses a file whose flag does not match its window.
    PlotFileSettings s;
    auto& w = s.words;
    w[kWordDecimals] = 5;
    w[kWordHiddenSegments] = 1;
    w[kWordLevelOption1] = 1;
    w[kWordLabelFreqX] = w[kWordLabelFreqY] = 1;
    w[kWordTickLengthX] = w[kWordTickLengthY] = 10;
    w[kWordGridMarkSize] = 5;
    w[kWordAxisWidthPrint] = 2;
    w[kWordLastIndex] = -1;
    w[kWordFlatness] = 100;
    w[kWordAxesMode] = 3;
    w[kWordStereogram1] = 60;
    w[kWordFieldWidth] = 7;
    w[kWordGridFlags] = 15;
    w[kWordOpaque] = 1;
    w[kWordStereogram2] = 8;
    w[kWordSightSteps] = 12;
    w[kWordSpinFrames] = 30;
    w[kWordStereogram3] = 1;
    w[kWordDecimalsX] = w[kWordDecimalsY] = 1;
    w[kWordBoxWidthScreen] = 1;
    w[kWordBoxWidthPrint] = 3;
    w[kWordAxisWidthScreen] = 1;
    w[kWordPiChar] = 112;
    w[kWordPolarSectors] = 12;
    w[kWordNameLength] = kStoredNameLength;
    w[kWordShadeRaster] = 891;
    w[kWordEvaluatedLabels] = -1;
    w[kWordTableSteps] = 50;
    w[kWordSuffixChar] = 176;
    w[kWordStopOnReversal] = 1;
    w[kWordSketchWidth] = 1;
    // Each new-item word, starting at kWordNewFieldLength, takes its default from kNewItemDefaults
    // in the order kNewItemWords lists them.
    for (std::size_t k = 0; k < kNewItemWords.size(); ++k)
        w[std::size_t(kWordNewFieldLength) + k] = kNewItemDefaults[kNewItemWords[k]];
    w[kWordTitleWithoutExtension] = 1;

    auto& f = s.flags;
    f[kFlagTicks] = 1;
    f[kFlagRealPlane] = complexWindow ? 0 : 1;
    f[kFlagNoNotebook] = 1;
    f[kFlagColourDrawing] = 1;
    for (int k = kFlagParamDialogFirst; k <= kFlagParamDialogLast; ++k) f[std::size_t(k)] = 1;
    f[kFlagNotebookHidden] = 1;

    auto& r = s.reals;
    r[kRealHalfWidth] = 5;
    r[kRealXMin] = -5;
    r[kRealXMax] = 5;
    r[kRealYMin] = -5;
    r[kRealYMax] = 5;
    r[kRealAnimationSpeed] = 1;
    r[kRealTickIntervalX] = r[kRealTickIntervalY] = 1;
    r[kRealObserver] = 30;
    r[kRealObserver + 1] = 40;
    r[kRealObserver + 2] = 20;
    r[kRealClosedCurveTolerance] = 0.7L;
    r[kRealZeroVectorTolerance] = 0.1L;
    r[kRealPlanarityTolerance] = 5;
    r[kRealRotationStep] = Pi / 30;
    r[kRealZoomFactor] = 1.1L;
    r[kRealStereogram4] = 0.75L;
    r[kRealIntegralB] = 1;
    r[kRealIntegralSteps] = 1000;
    r[kRealRightClickFactor] = 0.1L;
    r[kRealDartCount] = 10000;
    r[kRealTrajectoryDelay] = kDefaultTrajectoryDelay;
    r[kRealPauseLength] = 150;
    r[kRealAspect] = 1;
    r[kRealLineIntegralB] = 1;
    r[kRealLineIntegralSteps] = 1000;
    r[kRealFluxB1] = 1;
    r[kRealFluxSteps1] = 100;
    r[kRealFluxB2] = 1;
    r[kRealFluxSteps2] = 100;
    for (int k = 0; k < 3; ++k) r[std::size_t(kRealViewBoxMax + k)] = 2;
    r[kRealRangeView + 2] = 5;

    s.sliderUnits.fill(kDefaultSliderUnits);
    s.pageSteps.fill(kDefaultPageSteps);
    return s;
}

// Runs in two passes: fields the file's version lacks are copied from `current`, then every file,
// whatever its version, is clamped. Filling first means the copied values also pass the clamps.
void CorrectFileSettings(PlotFileSettings& s, int version, const PlotFileSettings& current) {
    auto& w = s.words;
    auto& r = s.reals;
    // Fields the file's version does not carry.
    if (version < kLevelOptionsVersion) {
        w[kWordLevelOption1] = 1;
        w[kWordLevelOption2] = current.words[kWordLevelOption2];
    }
    if (version < kOriginLetterVersion) s.flags[kFlagOriginLetter] = 0;
    if (version < kSuffixVersion) w[kWordSuffixChar] = current.words[kWordSuffixChar];
    if (version < kRangeViewVersion)
        for (int k = 0; k < 3; ++k) r[std::size_t(kRealRangeView + k)] = current.reals[std::size_t(kRealRangeView + k)];
    if (version < kOpenWindowsVersion) w[kWordOpenWindows] = w[kWordRiemDialog3] = 0;
    if (version < kSliderVersion) {
        s.sliderUnits = current.sliderUnits;
        s.pageSteps = current.pageSteps;
    }
    if (version < kLogModeVersion) w[kWordLogMode] = current.words[kWordLogMode];
    if (version < kTickLengthYVersion) w[kWordTickLengthY] = current.words[kWordTickLengthY];
    if (version < kNewItemSettingsVersion)
        for (int k = kWordNewFieldLength; k <= kWordNewSpaceSegmentArrow; ++k)
            w[std::size_t(k)] = current.words[std::size_t(k)];

    // Corrections.
    for (int k : {kWordHiddenSegments, kWordOpaque, kWordSolidShading, kWordStopOnReversal, kWordRegionOption,
                  kWordNewRecursionArrows, kWordNewRecursionConnected, kWordNewPolynomialPointsShown, kWordLabelOption})
        w[std::size_t(k)] = Boolean(w[std::size_t(k)]);
    // Below 1 it is replaced by 12.
    if (w[kWordSightSteps] < 1) w[kWordSightSteps] = 12;  // its reciprocal is the sight step
    if (w[kWordBoxWidthScreen] < 0) w[kWordBoxWidthScreen] = 0;
    if (w[kWordBoxWidthPrint] < 1) w[kWordBoxWidthPrint] = 1;
    if (w[kWordAxisWidthScreen] < 1) w[kWordAxisWidthScreen] = 1;
    if (w[kWordPiChar] < 32) w[kWordPiChar] = 112;
    if (w[kWordPolarSectors] < 2) w[kWordPolarSectors] = 8;
    // Any value outside 891 to 893 becomes 891.
    if (w[kWordShadeRaster] < 891 || w[kWordShadeRaster] > 893) w[kWordShadeRaster] = 891;
    // A table step count outside 1 to 1000 becomes 50.
    if (w[kWordTableSteps] < 1 || w[kWordTableSteps] > 1000) w[kWordTableSteps] = 50;
    if (w[kWordSketchWidth] < 1 || w[kWordSketchWidth] > 6) w[kWordSketchWidth] = 1;

    // The negated range tests send NaN to the default as well.
    if (!(r[kRealAnimationSpeed] >= 0.1L && r[kRealAnimationSpeed] <= 10)) r[kRealAnimationSpeed] = 1;
    if (!(r[kRealZoomFactor] >= 1e-16L)) r[kRealZoomFactor] = 1.01L;
    if (!(r[kRealAspect] >= 1e-16L)) r[kRealAspect] = 1;
    // Whole numbers within the 32-bit integers the window holds them in. The watch delay and the
    // slide delay stay as the file has them otherwise: below 1 neither makes a pause, and the
    // initial-value dialogs ask for a watch delay of at least 1 when the user watches.
    for (int k : {kRealIntegralSteps, kRealDartCount, kRealTrajectoryDelay, kRealPauseLength})
        r[std::size_t(k)] = Rounded(r[std::size_t(k)]);
    // Each interval gets its own fallback count: 1000 steps for the line integral, 100 for each
    // flux variable.
    CorrectInterval(r, kRealLineIntegralA, kRealLineIntegralB, kRealLineIntegralSteps, 1000);
    CorrectInterval(r, kRealFluxA1, kRealFluxB1, kRealFluxSteps1, 100);
    CorrectInterval(r, kRealFluxA2, kRealFluxB2, kRealFluxSteps2, 100);

    // Done after the version fill, so values taken from `current` are checked too.
    for (std::int32_t& u : s.sliderUnits)
        if (u < 1) u = kDefaultSliderUnits;
    for (std::int32_t& p : s.pageSteps)
        if (p < 1) p = kDefaultPageSteps;
}

// Eight extended reals, then the line counts, then the shown byte; ReadMapGrid reads them in the
// same order.
void WriteMapGrid(ByteWriter& w, const MapGridSettings& g) {
    for (Real v : {g.RectXLow, g.RectXHigh, g.RectYLow, g.RectYHigh, g.RadiusLow, g.RadiusHigh, g.AngleLow,
                   g.AngleHigh})
        w.ext(v);
    for (std::int16_t c : g.LineCounts) w.i16(c);
    w.u8(g.Shown);
}

// The reader is checked for kMapGridBytes before any field is read, and marked failed when they
// are short.
bool ReadMapGrid(ByteReader& r, MapGridSettings& g) {
    if (r.remaining() < kMapGridBytes) {
        r.fail();
        return false;
    }
    for (Real* v : {&g.RectXLow, &g.RectXHigh, &g.RectYLow, &g.RectYHigh, &g.RadiusLow, &g.RadiusHigh, &g.AngleLow,
                    &g.AngleHigh})
        *v = r.ext();
    for (std::int16_t& c : g.LineCounts) c = r.i16();
    g.Shown = r.u8();
    return r.ok();
}

// ---------------------------------------------------------------- reading

namespace {

// Limits of the counts the entry dialog takes, which drive the drawing loops.
constexpr int kStepDivisorLimit = 10000;
// Mesh counts: MeshT is held below this and MeshU below kMeshULimit, and both are further limited
// by the point grid.
constexpr int kMeshTLimit = 1500;
constexpr int kMeshULimit = 6000;
constexpr long kMeshPointLimit = long(kMeshPoints);  // the grid a surface is sampled into
constexpr int kDensityLimit = 32000;
constexpr int kFieldDensityLimit = 100;
constexpr int kFamilyStepLimit = 4000;

// Clamps in long, so wide bounds such as ±10000 do not wrap in int16 before the test; Held(20000,
// 1, 1500) gives 1500.
std::int16_t Held(std::int16_t v, long low, long high) { return std::int16_t(std::clamp<long>(v, low, high)); }

// The drawing density, family steps, mesh counts, cut points and field rows of an item
// held to what its entry dialogs accept, so that no file makes a drawing larger or slower than one
// a user can ask for.
void HoldToEntryLimits(PlotItem& item) {
    const int t = item.Type;
    // A density the drawing reads is one the dialog takes; any other is kept as the file has it,
    // so that saving the document again writes the same bytes.
    if (DrawsWithStepDivisor(item)) {
        // Zero becomes 1 before the clamp, because the clamp range includes zero and the divisor
        // must stay nonzero.
        if (item.StepDivisor == 0) item.StepDivisor = 1;
        item.StepDivisor = Held(item.StepDivisor, -kStepDivisorLimit, kStepDivisorLimit);
    }
    item.FamilySteps = Held(item.FamilySteps, -kFamilyStepLimit, kFamilyStepLimit);
    // The pause of an animated family is kept as the file has it: the drawing holds it where it
    // pauses (FamilyPause).
    const bool surface = KindHas(t, kTraitSurface);
    if (surface) {
        // A surface of revolution drawn in steps holds 2 MeshT + 3 columns of points.
        const bool stepped = t == kItemRevolution && item.ToolState > 0;
        // A stepped revolution uses 2 MeshT + 3 columns, so MeshT is held where that still fits in
        // the grid. MeshU is then held so that (MeshU + 1) times the columns stays within
        // kMeshPointLimit.
        item.MeshT = Held(item.MeshT, 1, stepped ? (kMeshPointLimit / 2 - 3) / 2 : kMeshTLimit);
        const long columns = stepped ? 2L * item.MeshT + 3 : long(item.MeshT) + 1;
        item.MeshU = Held(item.MeshU, 1, std::min<long>(kMeshULimit, kMeshPointLimit / columns - 1));
        item.Density1 = Held(item.Density1, 1, kDensityLimit);
        // Density2 has a floor of 2, Density1 a floor of 1.
        item.Density2 = Held(item.Density2, 2, kDensityLimit);
    }
    if (t == kItemSpaceCurve || t == kItemSpaceSegment) item.Density1 = Held(item.Density1, 1, kDensityLimit);
    if (t == kItemOdeDxDt || t == kItemOdeDyDx || t == kItemOdeSystem3D || (t == kItemExplicit && item.Opt59))
        item.FieldDensity = Held(item.FieldDensity, 0, kFieldDensityLimit);  // 0: older files' no field
}

// Reads one item section into `item`; false when it is damaged.
bool ReadItemSection(ByteReader& r, int n, int nameLength, const PlotReadContext& c, const PlotDocument& doc,
                     PlotItem& item, std::string& name, bool& group) {
    // Copy of the reader at the record's start, so TakeRawColourSlots can reread the record's raw
    // bytes after it has been decoded.
    const ByteReader record = r;
    if (!ReadPlotItemRecord(r, item, group)) return false;
    if (!KnownItemType(item.Type) || !ParentsOk(item, n)) return false;
    // Grid item 0 of a mapping document carries the range window's colours as plain bytes.
    const bool mapping = c.keepsFirstTwoRanges && doc.settings.words[kWordLogMode] == 0;
    if (n == 0 && mapping) TakeRawColourSlots(record, item);
    if (c.keepsFirstTwoRanges) group = false;
    AllocPlotItemBuffers(item);
    // An integral item's tree 4 is set to the constant 1.
    if (item.Type == kItemIntegral) item.Trees[4].reset(ExprNumber(1));
    const int version = doc.Version();
    if (version < kConditionVersion && (item.Type == kItemImplicit || item.Type == kItemImplicitSurface))
        item.HasCondition = 0;
    HoldToEntryLimits(item);
    if (!ReadSubCurveList(r, item.SubCurves) || !ReadDataRecordList(r, item.DataRecords)) return false;
    for (std::string& t : item.Texts)
        if (!ReadCountedText(r, t, kItemTextBytes)) return false;
    if (nameLength > 0) {
        // The name takes nameLength + 1 bytes and is cut to kItemNameLimit characters.
        name = r.fixedText(std::size_t(nameLength) + 1);
        if (name.size() > kItemNameLimit) name.resize(kItemNameLimit);
    }
    if (item.Type == kItemImplicit || item.Type == kItemImplicitSurface) item.Opt58 = 1;
    // The point list's count is what ParseNumberList parses from text 3 into Numbers.
    if (item.Type == kItemPointList) item.Count36 = std::int16_t(ParseNumberList(item.Texts[3].c_str(), item.Numbers.data()));
    if (n == 0 && mapping) item.Texts[1].assign(1, 't');
    const ItemTextFormat format{doc.settings.words[kWordDecimals], doc.settings.words[kWordFieldWidth], c.dimension};
    // Old texts are rebuilt with the document's decimals, field width and the context's dimension.
    RebuildOldTexts(item, version, format);
    return r.ok();
}

// Where the reader found the newest solution items and the active mapping item.
void NoteItemRoles(PlotDocument& doc, int n) {
    // Called for each item in order, so a later item of the same slot overwrites an earlier one
    // and the last one read is kept.
    const PlotItem& item = doc.items[std::size_t(n)];
    const ItemKind* kind = FindItemKind(item.Type);
    if (kind && kind->newestSlot >= 0) doc.newestOdeItems[std::size_t(kind->newestSlot)] = std::int16_t(n);
    if (KindHas(item, kTraitMapping)) doc.activeMapItem = std::int16_t(n);
}

}  // namespace

int ReadPlotDocument(const std::uint8_t* data, std::size_t size, const PlotReadContext& c, PlotDocument& out) {
    ByteReader r(data, size);
    // Everything is read into this fresh document; `out` is assigned only at the end.
    auto doc = std::make_unique<PlotDocument>();
    doc->header = c.header;
    doc->mapGrid = c.mapGrid;
    const SettingsReadStatus status = ReadSettingsBlock(r, c.fileKind, doc->header);
    if (status == SettingsReadStatus::NewerVersion) return kPlotFileNewer;
    if (status != SettingsReadStatus::Ok) return kPlotFileUnreadable;
    const int version = doc->Version();

    PlotFileSettings& s = doc->settings;
    for (std::int16_t& v : s.words) v = r.i16();
    r.bytes(s.flags.data(), s.flags.size());
    for (Real& v : s.reals) v = r.ext();
    if (!r.ok()) return kPlotFileUnreadable;
    const bool realPlane = s.flags[kFlagRealPlane] != 0;
    // A real-plane file is refused in a complex window, and a complex one in a real window.
    if (realPlane == c.complexWindow) return kPlotFileOtherPlane;
    s.flags[kFlagRealPlane] = realPlane ? 1 : 0;
    doc->complexPlane = c.complexWindow;
    if (version >= kSliderVersion) {
        for (std::int32_t& v : s.sliderUnits) v = r.i32();
        for (std::int32_t& v : s.pageSteps) v = r.i32();
    }
    CorrectFileSettings(s, version, c.settings);

    // The items.
    const int last = s.words[kWordLastIndex];
    const int nameLength = s.words[kWordNameLength];
    // A last index of -1 means no items.
    if (last < -1 || last > kLargestMaxIndex || nameLength < 0 || nameLength > int(kItemNameLimit))
        return kPlotFileUnreadable;
    const int count = last + 1;
    // Each section takes at least kMinItemSectionBytes, so a count that the remaining bytes cannot
    // hold is refused before the vectors are resized. With 1000 bytes left and a 200-byte minimum,
    // at most 5 items pass.
    if (!r.ok() || std::size_t(count) > r.remaining() / kMinItemSectionBytes) return kPlotFileUnreadable;
    doc->items.resize(std::size_t(count));
    doc->names.resize(std::size_t(count));
    doc->group.resize(std::size_t(count), 0);
    for (int n = 0; n < count; ++n) {
        bool group = false;
        if (!ReadItemSection(r, n, nameLength, c, *doc, doc->items[std::size_t(n)], doc->names[std::size_t(n)], group))
            return kPlotFileUnreadable;
        doc->group[std::size_t(n)] = group ? 1 : 0;
        NoteItemRoles(*doc, n);
    }

    for (std::string& name : doc->axisNames)
        if (!ReadCountedText(r, name, kAxisNameCapacity)) return kPlotFileUnreadable;
    // The protection block is present only when the stored word is positive. Afterwards the word
    // is set to whatever the protection reports.
    const std::int16_t protectionFlags = s.words[kWordProtection];
    if (protectionFlags > 0 && !doc->protection.Read(r)) return kPlotFileUnreadable;
    doc->protection.ApplyLoadedFlags(protectionFlags > 0 ? protectionFlags : 0);
    s.words[kWordProtection] = doc->protection.Flags();

    ReadParams(r, doc->paramLower, !realPlane);
    ReadParams(r, doc->paramValues, !realPlane);
    ReadParams(r, doc->paramUpper, !realPlane);
    r.skip(kReservedAfterParams);
    if (!r.ok() || !ReadUserFunctionList(r, version, doc->userFunctions)) return kPlotFileUnreadable;

    if (!ReadLabels(r, doc->textLabels, false)) return kPlotFileUnreadable;
    // Plain text labels carry no evaluated text until ReadEvaluatedTextLabels links any.
    for (TextLabel& l : doc->textLabels) l.evaluatedText = kNoEvaluatedText;
    if (s.words[kWordEvaluatedLabels] > 0 &&
        !ReadEvaluatedTextLabels(r, doc->evaluatedLabels, doc->evaluatedTexts))
        return kPlotFileUnreadable;
    if (!ReadPictures(r, doc->pictures) || !ReadLabels(r, doc->equationLabels, true)) return kPlotFileUnreadable;
    // Anchors are checked only after all three label lists are read, against the item count.
    if (!AnchorsOk(doc->textLabels, count) || !AnchorsOk(doc->evaluatedLabels, count) ||
        !AnchorsOk(doc->equationLabels, count))
        return kPlotFileUnreadable;
    for (const PictureRecord& p : doc->pictures)
        if (p.anchor >= count) return kPlotFileUnreadable;

    if (version >= kMapGridVersion && !ReadMapGrid(r, doc->mapGrid)) return kPlotFileUnreadable;
    if (!ReadShadeList(r, version, count, doc->shades)) return kPlotFileUnreadable;
    // Files from this version on store regions. Older files build them from the implicit items
    // using the old option word, which is then cleared.
    if (version >= kRegionListVersion) {
        if (!ReadRegionList(r, count, doc->regions)) return kPlotFileUnreadable;
    } else {
        ConvertImplicitRegions(doc->items, count, s.words[kWordRegionOption], doc->regions);
        doc->regionsConverted = true;
        // The word held the old shadings' option, not the centroid mode: the regions are drawn.
        s.words[kWordRegionOption] = 0;
    }
    if (version >= kSketchVersion && !ReadSketchSection(r, doc->sketch)) return kPlotFileUnreadable;
    doc->hasNotebook = s.flags[kFlagNoNotebook] == 0;
    if (doc->hasNotebook && !ReadCountedText(r, doc->notebook, kNotebookCapacity)) return kPlotFileUnreadable;
    // The name is present only when the word holds the present mark; it is cut so that it stays
    // shorter than its stored width.
    if (s.words[kWordBackground] == kPresentMark) {
        if (r.remaining() < kBackgroundNameBytes) return kPlotFileUnreadable;
        doc->backgroundName = r.fixedText(kBackgroundNameBytes);
        if (doc->backgroundName.size() >= kBackgroundNameBytes) doc->backgroundName.resize(kBackgroundNameBytes - 1);
    }
    if (!r.ok()) return kPlotFileUnreadable;
    // Reached only when every section read and the reader is still good.
    out = std::move(*doc);
    return 0;
}

// ---------------------------------------------------------------- writing

namespace {

// The MeshT of a surface of revolution drawn in steps, as the user entered it.
std::int16_t EnteredMeshT(const PlotItem& item) {
    // Undoes the stored stepping. With ToolState 25, k / 10 = 2, so a stored MeshT of 41 gives (41
    // + 1 - 4) / 2 = 19.
    const int k = item.ToolState;
    return std::int16_t((item.MeshT + 1 - 2 * (k / 10)) / 2);
}

bool WriteItemSection(ByteWriter& w, const PlotItem& item, const std::string& name, bool group) {
    // The record's start is noted so that its MeshT bytes can be patched after it is written.
    if (name.size() > kItemNameLimit) return false;
    const std::size_t start = w.size();
    WritePlotItemRecord(w, item, group);
    // For a stepped revolution, the record is written with the stored MeshT and its two bytes are
    // then replaced by the entered value.
    if (item.Type == kItemRevolution && ValidStepCode(item.ToolState)) {
        const std::uint16_t entered = std::uint16_t(EnteredMeshT(item));
        w.data()[start + kMeshTOffset] = std::uint8_t(entered & 0xff);
        w.data()[start + kMeshTOffset + 1] = std::uint8_t(entered >> 8);
    }
    if (!WriteSubCurveList(w, item.SubCurves.get()) || !WriteDataRecordList(w, item.DataRecords.get())) return false;
    for (const std::string& t : item.Texts)
        if (!WriteCountedText(w, t, kItemTextBytes)) return false;
    // The name always takes kItemNameBytes, which matches the kStoredNameLength the writer puts in
    // the name-length word.
    w.fixedText(name, kItemNameBytes);
    return true;
}

}  // namespace

bool WritePlotDocument(ByteWriter& w, const PlotDocument& doc) {
    const int count = doc.Count();
    // These checks run before anything is written. A later false return leaves a partly written
    // document in `w`.
    if (count > kLargestMaxIndex + 1 || doc.names.size() != doc.items.size() || doc.group.size() != doc.items.size() ||
        doc.backgroundName.size() >= kBackgroundNameBytes || doc.evaluatedLabels.size() != doc.evaluatedTexts.size())
        return false;
    SettingsBlock header = doc.header;
    // The document is always written at the program's version, so the reader takes every versioned
    // section.
    header.version = kProgramVersion;
    WriteSettingsBlock(w, header);

    PlotFileSettings s = doc.settings;
    // These words describe the sections that follow, so they are recomputed from the document
    // rather than taken from its settings.
    s.words[kWordLastIndex] = std::int16_t(count - 1);
    s.words[kWordNameLength] = kStoredNameLength;
    s.words[kWordProtection] = doc.protection.Flags();
    s.words[kWordEvaluatedLabels] = doc.evaluatedLabels.empty() ? std::int16_t(-1) : kEvaluatedLabelsMark;
    s.words[kWordBackground] = doc.backgroundName.empty() ? std::int16_t(0) : kPresentMark;
    // The cubic-view word is stored either as the present mark or as 0.
    s.words[kWordCubicView] = s.words[kWordCubicView] == kPresentMark ? kPresentMark : std::int16_t(0);
    s.flags[kFlagRealPlane] = doc.complexPlane ? 0 : 1;
    s.flags[kFlagNoNotebook] = doc.hasNotebook ? 0 : 1;
    for (std::int16_t v : s.words) w.i16(v);
    w.bytes(s.flags.data(), s.flags.size());
    for (Real v : s.reals) w.ext(v);
    for (std::int32_t v : s.sliderUnits) w.i32(v);
    for (std::int32_t v : s.pageSteps) w.i32(v);

    for (int n = 0; n < count; ++n)
        if (!WriteItemSection(w, doc.items[std::size_t(n)], doc.names[std::size_t(n)], doc.group[std::size_t(n)] != 0))
            return false;
    for (const std::string& name : doc.axisNames)
        if (!WriteCountedText(w, name, kAxisNameCapacity)) return false;
    // Written under the same condition the reader tests, because the protection word came from
    // Flags() above.
    if (doc.protection.Flags() > 0) doc.protection.Write(w);
    WriteParams(w, doc.paramLower, doc.complexPlane);
    WriteParams(w, doc.paramValues, doc.complexPlane);
    WriteParams(w, doc.paramUpper, doc.complexPlane);
    // The reserved bytes after the parameters are zero-filled; the reader skips them.
    w.zeros(kReservedAfterParams);
    if (!WriteUserFunctionList(w, doc.userFunctions) || !WriteLabels(w, doc.textLabels)) return false;
    if (!doc.evaluatedLabels.empty() && !WriteEvaluatedTextLabels(w, doc.evaluatedLabels, doc.evaluatedTexts))
        return false;
    if (!WritePictures(w, doc.pictures) || !WriteLabels(w, doc.equationLabels)) return false;
    WriteMapGrid(w, doc.mapGrid);
    if (!WriteShadeList(w, doc.shades) || !WriteRegionList(w, doc.regions) || !WriteSketchSection(w, doc.sketch))
        return false;
    if (doc.hasNotebook && !WriteCountedText(w, doc.notebook, kNotebookCapacity)) return false;
    if (!doc.backgroundName.empty()) w.fixedText(doc.backgroundName, kBackgroundNameBytes);
    return true;
}

}  // namespace marlith
