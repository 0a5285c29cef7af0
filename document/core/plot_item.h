#pragma once
// `PlotItem`: one item of a plot window's inventory (a curve, surface, point, segment,
// differential equation with its solutions, recursion or mapping), with its type codes, the
// defaults of a new item, the buffers each kind owns, the kind predicates and the copy, clone
// and free operations.
//
// Ownership: an item owns its seven texts, its seven trees, its sub-curves (start records), its
// data records and its per-kind buffers. They are held by owners here (strings, vectors,
// ExprTree, chains), so an item moves but never copies by assignment; CopyPlotItem and
// ClonePlotItem are the copies, shallow (values and texts only) or deep (everything it owns).
// The 547-byte file record is written and read field by field in record_codec.h; the pointer
// slots of that record are written as zeros and never read.
//
// The web diagram of an explicit curve keeps its typed start value in `WebSeed`, apart from the
// circle size at the lower end of the interval (Values r15), so that each keeps its own value
// when both are in use (record_codec.h says where the file form puts it).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/core/initial_point.h"
#include "formula/core/expr_node.h"
#include "base/vectors.h"

namespace marlith {

// ItemType codes: dimension x 100 + kind.
enum ItemType : std::int16_t {
    kItemExplicit = 201,         // y = f(x)
    kItemPolar = 202,            // r = f(t)
    kItemParametric = 203,
    kItemImplicit = 204,
    kItemSegment = 205,
    kItemIntegral = 206,         // indefinite integral curve
    kItemRoulette = 207,
    kItemLine = 208,             // ax + by = c
    kItemPoint2D = 209,
    kItemOdeDxDt = 210,
    kItemOdeDyDx = 211,
    kItemRecursion = 212,
    kItemPolynomial = 213,       // only as an argument and in dialogs: stored as 201 with Opt59
    kItemPointList = 215,
    kItemSeries = 218,
    kItemOrbital = 219,
    kItemOdeOrderN = 220,        // xdot(n)
    kItemIntrinsic = 225,
    kItemTransformMarker = 226,
    kItemExplicitSurface = 301,  // z = f(x,y)
    kItemCylindrical = 302,
    kItemParametricSurface = 303,
    kItemSpaceCurve = 304,
    kItemImplicitSurface = 305,
    kItemTube = 306,
    kItemRevolution = 307,
    kItemSpaceSegment = 308,
    kItemPoint3D = 309,
    kItemOdeSystem3D = 310,
    kItemRecursion3D = 312,
    kItemPlane = 315,
    kItemSpherical = 316,
    kItemIntersection = 317,
    kItemIntrinsic3D = 325,
    kItemComplexMap = 401,
    kItemPlaneMap = 402,
    kItemSpaceMap = 403,
};

constexpr int kItemTextCount = 7;
constexpr int kItemTreeCount = 7;
constexpr int kItemValueCount = 18;       // Values r0..r17
// An item text is a 256-byte buffer: at most 255 characters.
constexpr std::size_t kItemTextBytes = 256;
constexpr std::size_t kItemTextLimit = kItemTextBytes - 1;

// Buffer sizes of the kinds.
constexpr std::size_t kMeshPoints = 6000;         // surfaces: Points, Pixels and Flags
constexpr std::size_t kPolynomialPoints = 9;
constexpr std::size_t kPointListValues = 128;     // 215: Numbers, 1280 bytes
constexpr std::size_t kOrbitalPoints = 120;       // 219
constexpr std::size_t kOrbitalPixels = 24;
constexpr std::size_t kOrbitalValues = 288;       // 219: Numbers, 2880 bytes

// A projected point of the Pixels buffer (8 bytes).
struct ProjectedPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const ProjectedPoint&, const ProjectedPoint&) = default;
};

// A recorded result of a tool (78 bytes in files), chained from its item, newest first.
constexpr std::size_t kDataRecordNameBytes = 30;  // the terminator included
struct DataRecord {
    std::int16_t Kind = 0;
    std::array<Real, 4> Values{};
    std::string Name;                  // at most 29 characters
    std::int16_t Count = 0;            // values in use, 1..4
    DataRecord* Next = nullptr;        // owned by the chain
};
using DataRecordChain = Chain<DataRecord>;

struct PlotItem {
    std::int16_t Type = 0;
    std::int16_t Derivation = 0;       // DerivedKind
    std::int16_t Parent = 0;
    std::int16_t Parent2 = 0;
    std::int16_t Option8 = 0;
    std::int16_t Order = 0;
    std::int16_t StepDivisor = 0;
    std::int16_t FieldDensity = 0;
    std::int16_t FieldType = 0;
    std::int16_t FieldLength = 0;
    std::int16_t Colour2 = 0;
    std::int16_t Colour3 = 0;
    std::int16_t SubKind = 0;
    std::int16_t ToolState = 0;
    std::int16_t Count28 = 0;
    std::int16_t Count30 = 0;
    std::int16_t Mode32 = 0;
    std::int16_t Count34 = 0;
    std::int16_t Count36 = 0;
    std::int16_t Count38 = 0;
    std::int16_t FamilyLetter = 0;
    std::int16_t FamilySteps = 0;
    std::int16_t TableSteps = 0;
    std::uint8_t IsFamily = 0;
    std::uint8_t RangeLocked = 0;
    std::uint8_t Shown = 0;
    std::uint8_t Hollow = 0;
    std::uint8_t HasCondition = 0;
    std::uint8_t Flag51 = 0;
    std::uint8_t Flag52 = 0;
    std::uint8_t Flag53 = 0;
    std::uint8_t Flag54 = 0;
    std::uint8_t Opt55 = 0;
    std::uint8_t Opt56 = 0;
    std::uint8_t Opt57 = 0;
    std::uint8_t Opt58 = 0;
    std::uint8_t Opt59 = 0;
    std::uint8_t Opt60 = 0;
    Real FieldScale = 0;
    Real FamilyFrom = 0;
    Real FamilyTo = 0;
    Real SavedFrom = 0;
    Real SavedTo = 0;
    std::int16_t MeshT = 0;
    std::int16_t MeshU = 0;
    std::int16_t Mesh3 = 0;
    std::int16_t Density1 = 0;
    std::int16_t Density2 = 0;
    Complex RangeFrom;
    Complex RangeTo;
    Vec3 BoxMin;
    Vec3 BoxMax;
    Vec3 SavedBoxMin;
    Vec3 SavedBoxMax;
    std::array<Real, kItemValueCount> Values{};
    ItemPen Pen;
    // Typed start value of the web diagram of an explicit curve (used when SubKind <= 0).
    Real WebSeed = 0;
    // A surface of revolution (307): its segment or parametric profile is in polar form. Kept
    // apart from Opt60, which is its grid flag like every surface's (record_codec.h says where
    // the file form puts it); cleared with the option bytes.
    std::uint8_t ProfilePolar = 0;
    // The item is not drawn in the range window of a mapping pair. Kept apart from Count34 (the
    // web steps of an explicit curve, the field colour of a differential equation), which the
    // file form marks with +30000 instead (record_codec.h).
    std::uint8_t MapExcluded = 0;
    // Explicit and cylindrical surfaces: shown in the 3D window's random-dot stereogram (set by the
    // stereogram dialog; not stored in files).
    std::uint8_t Stereogram = 0;
    // A reflected, rotated or translated item: the images of the origin, of (1, 0) and of (0, 1),
    // brought up to date by the scene drawing and drawn by the item's axes marker (226). Not
    // stored in files.
    std::array<Vec2, 3> ReferencePoints{Vec2(0, 0), Vec2(1, 0), Vec2(0, 1)};

    // ---- owned ----
    std::array<std::string, kItemTextCount> Texts;  // at most kItemTextLimit characters each
    std::vector<Vec3> Points;
    std::vector<ProjectedPoint> Pixels;
    std::vector<Real> Numbers;
    std::vector<std::uint8_t> Flags;
    InitialPointChain SubCurves;
    std::array<ExprTree, kItemTreeCount> Trees;
    DataRecordChain DataRecords;
};

// The most steps of a web diagram, the web dialog's largest. A larger count read from a file
// stays in the item (and is written back as it was) but is iterated only this far.
constexpr std::int16_t kMostWebSteps = 1000;
// The steps the web diagram of an explicit item takes: Count34 held to 0..kMostWebSteps.
inline int WebSteps(const PlotItem& item) {
    return item.Count34 < 0 ? 0 : item.Count34 > kMostWebSteps ? kMostWebSteps : item.Count34;
}
// The most terms a series item (218, indices MeshT .. MeshU) sums, the series dialog's largest:
// a longer range read from a file stays in the item but is summed only this far from MeshT.
constexpr int kMostSeriesTerms = 6000;

// ---- defaults and buffers ----

// Every field to its default for `type` (213 gives a polynomial: 201 with Opt59 and the nine
// definition points); whatever the item owned is released.
void InitPlotItem(PlotItem& item, int type, int colourIndex, int tableSteps);
// Releases the buffers, sub-curves, data records and trees, gives seven empty texts and then
// the buffers of the kind: Type and SubKind (307), a polynomial by Type 213 or 201 with Opt59.
void AllocPlotItemBuffers(PlotItem& item);
// Clears Hollow and Opt55..Opt60.
void ResetItemFlags(PlotItem& item);
// The text at `textIndex` split at its first ';' into `low` and `high`; "0.0" and "1.0" when
// it holds no ';'. The item's text is not changed.
void SplitRangeText(const PlotItem& item, int textIndex, std::string& low, std::string& high);
// BoxMin <= p <= BoxMax in x, y and z.
bool ItemBoxContains(const PlotItem& item, const Vec3& p);
// The name of the entry dialog of a type ("EQUA" + code; 209 uses EQUA309, 226 EQUA208); empty
// for the polynomial, which has its own editor.
std::string ItemEntryDialog(int type);

// ---- kind predicates ----
bool IsSurfaceItem(const PlotItem& item, bool excludeImplicit);
bool IsParametricItem(const PlotItem& item);
bool IsCurveItem(const PlotItem& item);
bool IsMeshSurfaceItem(const PlotItem& item);
bool IsImplicitSurfaceItem(const PlotItem& item);
bool IsPolynomialItem(const PlotItem& item);

// ---- the pause of an animated family ----

// The longest pause after each member of an animated family that the family dialog takes.
inline constexpr std::int16_t kLongestFamilyPause = 32750;
// The pause after each member of the item's animated family, in busy-pause units: its stored
// count (Count28) held to what the family dialog takes, 0 to kLongestFamilyPause (0: none). A
// document keeps the count as its file had it; it is held here, where the pause is made.
int FamilyPause(const PlotItem& item);

// ---- copies and freeing ----

// Copies every value field except Type, and the seven texts. With `deep` also: deep copies of
// the seven trees (replacing the destination's), copies of the sub-curve and data-record chains
// (replacing the destination's), and the contents of each buffer the destination has.
void CopyPlotItem(PlotItem& destination, const PlotItem& source, bool deep);
// InitPlotItem with the source's type (213 for a polynomial), colour 0 and 50 table steps, then
// CopyPlotItem.
void ClonePlotItem(PlotItem& destination, const PlotItem& source, bool deep);
// Frees texts, trees, sub-curves, data records and buffers; the record itself stays.
void FreePlotItem(PlotItem& item);
void FreeItemSubCurves(PlotItem& item);
void FreeItemDataRecords(PlotItem& item);
// Copies of each record of `source` with their own links: `destination` takes the first
// record's contents and fresh records follow it (its old successors are freed).
void CopyDataRecordChain(const DataRecord* source, DataRecord& destination);
DataRecordChain CloneDataRecordChain(const DataRecord* source);
int CountDataRecords(const DataRecord* head);

}  // namespace marlith
