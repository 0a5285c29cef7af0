#pragma once
// The plot file: a whole plot document (the settings block at its head, the window's settings,
// the items with their start records, data records, texts and names, the axis names, the
// protection section, the parameters, the user functions, the labels, the pictures, the mapping
// grid, the shadings and regions, the sketch, the notebook and the background picture's name) as
// one model, read from the bytes of a file and written back to them.
//
// Reading never touches a window: the file is parsed whole into a fresh PlotDocument, every count
// and length checked against its limit and against the bytes left, and the window takes the
// document only when all of it was read (document/plot_file_win.h). Writing checks every text and
// count against its field and fails, writing nothing the caller would keep, when one does not fit.
//
// Layout (little-endian, no gaps): the 1102-byte settings block; 80 i16 settings words; 50 flag
// bytes; 80 settings reals; from version 32 the slider units and page steps (40 i32 each); one
// section per item (547-byte record, start records, data records, seven counted texts, the name
// in L + 1 bytes where L is settings word 82); three counted axis names; the protection section
// when word 84 is positive; the parameters (three arrays of 27 complex values, or of their real
// parts in a real-plane document); 51 reserved bytes; the user functions; the text labels; the
// evaluated labels when word 90 is positive; the pictures; the equation labels; from version 54
// the 89-byte mapping grid; the shadings; from version 47 the regions; from version 24 the
// sketch; the notebook when flag byte 17 is 0; the background picture's name (256 bytes) when
// word 58 is 137.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/binary_codec.h"
#include "canvas/core/evaluated_text.h"
#include "canvas/core/label_records.h"
#include "canvas/core/picture_records.h"
#include "document/core/animation.h"
#include "document/core/inventory.h"
#include "document/core/plot_item.h"
#include "document/core/shading.h"
#include "document/core/sketch.h"
#include "document/core/window_state.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"
#include "shell/core/protection.h"
#include "shell/core/settings_block.h"

namespace marlith {

// Reader results (shown as string 400 + code).
constexpr int kPlotFileUnreadable = 11;  // "no se puede abrir el archivo"
constexpr int kPlotFileNewer = 8;        // "versiones incompatibles!"
constexpr int kPlotFileOtherPlane = 6;   // "datos inconsistentes"

constexpr int kSettingsWordCount = 80;
constexpr int kFlagByteCount = 50;
constexpr int kSettingsRealCount = 80;
constexpr int kFileSliderCount = 40;
constexpr std::size_t kReservedAfterParams = 51;
constexpr std::size_t kMapGridBytes = 89;
constexpr std::size_t kBackgroundNameBytes = 256;
constexpr std::int16_t kStoredNameLength = 20;   // settings word 82 as written
constexpr std::int16_t kEvaluatedLabelsMark = 1945;
constexpr std::int16_t kPresentMark = 137;       // words 58 (background) and 74 (cubic view)
// Longest axis name (the canvas's) and notebook a file may hold.
constexpr std::size_t kAxisNameCapacity = 20;
constexpr std::size_t kNotebookCapacity = 32767;

// Settings words by index (byte offset / 2).
enum SettingsWord : int {
    kWordDecimals = 0,            // decimals of displayed numbers
    kWordMouseMode = 1,
    kWordHiddenSegments = 2,      // 3D: segments hidden behind surfaces
    kWordLevelOption1 = 3,        // from version 13
    kWordLabelFreqX = 4,
    kWordLabelFreqY = 5,
    kWordTickLengthX = 6,
    kWordGridMarkSize = 7,
    kWordAxisWidthPrint = 8,
    kWordLastIndex = 9,
    kWordFlatness = 10,
    kWordAxesMode = 11,
    kWordStereogram1 = 12,
    kWordFieldWidth = 13,         // field width of displayed numbers
    kWordGridFlags = 14,
    kWordOpaque = 15,
    kWordScaleFlags = 16,
    kWordStereogram2 = 17,
    kWordSightSteps = 18,
    kWordSpinFrames = 19,
    kWordStereogram3 = 20,
    kWordDecimalsX = 21,
    kWordDecimalsY = 22,
    kWordLevelOption2 = 23,       // from version 13
    kWordTickLengthY = 24,        // from version 41
    kWordRiemannFlags = 25,
    kWordBoxWidthScreen = 26,
    kWordBoxWidthPrint = 27,
    kWordPictexStyle = 28,
    kWordBackground = 29,         // 137 when the background picture's name ends the file
    kWordCubicView = 37,          // 137 when the 3D view is cubic
    kWordAxisWidthScreen = 38,
    kWordPiChar = 39,
    kWordPolarSectors = 40,
    kWordNameLength = 41,
    kWordProtection = 42,
    kWordSolidShading = 43,
    kWordShadeRaster = 44,
    kWordEvaluatedLabels = 45,    // 1945 when the evaluated labels follow the text labels
    kWordTableSteps = 46,
    kWordMapView = 47,
    kWordSuffixChar = 48,         // from version 18
    kWordStopOnReversal = 49,
    kWordRegionOption = 50,
    kWordLogMode = 51,            // from version 33
    kWordSketchWidth = 52,
    kWordOpenWindows = 53,        // from version 25
    kWordRiemDialog1 = 54,
    kWordRiemDialog2 = 55,
    kWordRiemDialog3 = 56,        // from version 25
    kWordNewFieldLength = 57,     // words 57..70 from version 42
    kWordNewPointLineType = 58,
    kWordNewRecursionArrows = 59,
    kWordNewRecursionConnected = 60,
    kWordNewPolynomialMarkSize = 61,
    kWordNewPolynomialPointsShown = 62,
    kWordNewFieldDensity2D = 63,
    kWordNewFieldDensity3D = 64,
    kWordNewFamilySteps = 65,
    kWordNewExplicitArrow = 66,
    kWordNewParametricArrow = 67,
    kWordNewSpaceCurveArrow = 68,
    kWordNewSegmentArrow = 69,
    kWordNewSpaceSegmentArrow = 70,
    kWordTitleWithoutExtension = 71,
    kWordAxisOptions1 = 72,       // bit 0 x, bit 1 y: tick labels drawn with the axes
    kWordAxisOptions2 = 73,       // bit 0 x, bit 1 y: set when the interval was marked
    kWordLabelOption = 74,
};

// Flag bytes by offset.
enum FlagByte : int {
    kFlagViewMode = 0,
    kFlagInventoryShown = 1,
    kFlagBoxShown = 2,
    kFlagGridPoints = 3,
    kFlagAxes = 4,
    kFlagTicks = 5,
    kFlagOriginLetter = 6,        // from version 16
    kFlagBoxAxisLengths = 7,
    kFlagPiX = 8,
    kFlagPiY = 9,
    kFlagTickLabels = 10,
    kFlagArrows = 11,
    kFlagRealPlane = 12,
    kFlagBoxCoordinates = 13,
    kFlagNoNotebook = 17,
    kFlagBoxDotted = 18,
    kFlagColourDrawing = 19,      // 0 when the drawing is black
    kFlagArrowFill = 20,
    kFlagParamDialogFirst = 22,   // 22..46: 0 when the dialog is shown
    kFlagParamDialogLast = 46,
    kFlagNotebookHidden = 47,
    kFlagNoParamEvaluation = 48,
    kFlagShadeIntersection = 49,
};

// Settings reals by slot.
enum SettingsReal : int {
    kRealCentreX = 0,
    kRealCentreY = 1,
    kRealHalfWidth = 2,
    kRealXMin = 3,
    kRealXMax = 4,
    kRealYMin = 5,
    kRealYMax = 6,
    kRealAnimationSpeed = 7,
    kRealTickIntervalX = 8,
    kRealTickIntervalY = 9,
    kRealObserver = 11,           // 11..13
    kRealAxisLengths = 14,        // 14..16
    kRealBoxAxisLengths = 17,     // 17..19
    kRealClosedCurveTolerance = 20,
    kRealZeroVectorTolerance = 21,
    kRealPlanarityTolerance = 22,
    kRealRotationStep = 24,
    kRealZoomFactor = 25,
    kRealRevolutionFrom = 26,
    kRealRevolutionTo = 27,
    kRealStereogram4 = 28,
    kRealIntegralA = 33,
    kRealIntegralB = 34,
    kRealIntegralSteps = 35,
    kRealRightClickFactor = 36,
    kRealDartCount = 37,
    kRealTrajectoryDelay = 38,
    kRealPauseLength = 39,
    kRealAspect = 41,
    kRealLineIntegralA = 44,
    kRealLineIntegralB = 45,
    kRealLineIntegralSteps = 46,
    kRealFluxA1 = 47,
    kRealFluxB1 = 48,
    kRealFluxSteps1 = 49,
    kRealFluxA2 = 50,
    kRealFluxB2 = 51,
    kRealFluxSteps2 = 52,
    kRealViewBoxMin = 53,         // 53..55
    kRealViewBoxMax = 56,         // 56..58
    kRealRangeView = 59,          // 59..61, from version 19
};

// The remembered new-item setting each of the words 57..70 (byte offsets 114..140) holds.
inline constexpr std::array<NewItemSetting, kWordNewSpaceSegmentArrow - kWordNewFieldLength + 1> kNewItemWords{
    kNewFieldLength,        kNewPointLineType,        kNewRecursionArrows,  kNewRecursionConnected,
    kNewPolynomialMarkSize, kNewPolynomialPointsShown, kNewFieldDensity2D,  kNewFieldDensity3D,
    kNewFamilySteps,        kNewExplicitArrow,        kNewParametricArrow,  kNewSpaceCurveArrow,
    kNewSegmentArrow,       kNewSpaceSegmentArrow,
};

// The window settings of a plot file: 80 words, 50 flag bytes, 80 reals, the slider arrays.
struct PlotFileSettings {
    std::array<std::int16_t, kSettingsWordCount> words{};
    std::array<std::uint8_t, kFlagByteCount> flags{};
    std::array<Real, kSettingsRealCount> reals{};
    std::array<std::int32_t, kFileSliderCount> sliderUnits{};
    std::array<std::int32_t, kFileSliderCount> pageSteps{};
    friend bool operator==(const PlotFileSettings&, const PlotFileSettings&) = default;
};

// The settings of a new window of a real-plane (or complex-plane) kind: every default the file's
// tables name.
PlotFileSettings DefaultPlotFileSettings(bool complexWindow);

// Takes the settings a file of `version` stored: fields that the file's version does not carry
// take the values of `current` (the window's), or the value the format names for older files;
// then every correction of the format is applied (booleans to 0/1, out-of-range values to their
// defaults, counts rounded, slider entries below 1 to their defaults).
void CorrectFileSettings(PlotFileSettings& s, int version, const PlotFileSettings& current);

// The mapping-grid block (89 bytes).
void WriteMapGrid(ByteWriter& w, const MapGridSettings& g);
bool ReadMapGrid(ByteReader& r, MapGridSettings& g);

// One plot document.
struct PlotDocument {
    SettingsBlock header;                 // header.version: the file's version
    PlotFileSettings settings;
    bool complexPlane = false;
    std::vector<PlotItem> items;          // Count() = LastIndex + 1
    std::vector<std::string> names;       // at most 20 characters each
    std::vector<std::uint8_t> group;      // members of the item group
    std::array<std::string, 3> axisNames{"x", "y", "z"};
    DocumentProtection protection;        // flags in settings word 84
    ParamTable::Values paramLower{};
    ParamTable::Values paramValues{};
    ParamTable::Values paramUpper{};
    std::vector<UserFunction> userFunctions;
    LabelList textLabels;
    LabelList evaluatedLabels;            // label k refers to evaluatedTexts[k]
    std::vector<EvaluatedText> evaluatedTexts;
    PictureList pictures;
    LabelList equationLabels;
    MapGridSettings mapGrid;
    ShadeList shades;                     // newest first
    RegionList regions;                   // newest first
    SketchList sketch;
    bool hasNotebook = false;
    std::string notebook;
    std::string backgroundName;           // empty: no background picture

    // Found while reading; a window keeps the newest items up to date as items come and go.
    std::array<std::int16_t, 4> newestOdeItems{-1, -1, -1, -1};  // dx/dt, dy/dx, sequence, xdot(n)
    std::int16_t activeMapItem = -1;
    bool regionsConverted = false;        // a file before version 47: regions from implicit items

    int Count() const { return int(items.size()); }
    int Version() const { return header.version; }
};

// What the reader needs of the window that will take the document.
struct PlotReadContext {
    std::int32_t fileKind = kFileKind2D;  // the window class's file-kind number
    bool complexWindow = false;
    int dimension = 2;
    // Mapping and logarithmic-axes windows: no item groups; in a mapping window (log mode 0)
    // item 0's text 1 is "t".
    bool keepsFirstTwoRanges = false;
    // The window's present settings block and window settings: what an older file does not
    // carry stays as it is.
    SettingsBlock header;
    PlotFileSettings settings = DefaultPlotFileSettings(false);
    MapGridSettings mapGrid;
};

// Parses a whole file: 0 and `out` filled, or 11 (not a plot file of this window's kind, damaged,
// truncated, a count or length beyond its limit or the bytes left, an index outside the
// inventory), 8 (a newer program's file) or 6 (a real-plane document for a complex-plane window,
// or the reverse). `out` is left as it was on refusal.
int ReadPlotDocument(const std::uint8_t* data, std::size_t size, const PlotReadContext& context, PlotDocument& out);
inline int ReadPlotDocument(const std::vector<std::uint8_t>& bytes, const PlotReadContext& context,
                            PlotDocument& out) {
    return ReadPlotDocument(bytes.data(), bytes.size(), context, out);
}

// Writes the document as a file of the present version (55). The words that describe the
// document itself (last index, name length, protection flags, the evaluated-label, background
// and cubic marks, the real-plane and notebook flags) are taken from the document. False when a
// text or a count is beyond its field (the bytes written so far are then of no use).
bool WritePlotDocument(ByteWriter& w, const PlotDocument& doc);

}  // namespace marlith
