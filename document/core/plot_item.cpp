/*
 * Sets up, classifies, copies and frees plot items. InitPlotItem first calls AllocPlotItemBuffers,
 * which drops everything the item owns and sizes only the buffers its kind uses, then gives every
 * field the defaults of the type. ClonePlotItem runs InitPlotItem before CopyPlotItem, so a deep
 * copy fills buffers already sized for the source's type with SubKind 0. The kind predicates read
 * the traits from FindItemKind and add the cases that turn on SubKind, RangeLocked or the option
 * bytes. Data-record chains are copied record by record through CopyChainInto.
 */
#include "document/core/plot_item.h"

#include "document/core/item_kinds.h"

#include <algorithm>
#include <utility>

namespace marlith {

namespace {

// Swapping with an empty vector also frees the capacity, which clear() would keep.
template <class T>
void Release(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

template <class T>
void CopyContents(std::vector<T>& destination, const std::vector<T>& source) {
    // Only as many elements as both hold are copied and the destination is never resized: a
    // shorter destination takes a prefix, and a longer one keeps its own tail.
    const std::size_t n = std::min(destination.size(), source.size());
    std::copy_n(source.begin(), n, destination.begin());
}

}  // namespace

// Sizes the buffers from the Type and SubKind the item holds at the call, so callers set them
// first.
void AllocPlotItemBuffers(PlotItem& item) {
    Release(item.Points);
    Release(item.Pixels);
    Release(item.Numbers);
    Release(item.Flags);
    item.SubCurves.reset();
    item.DataRecords.reset();
    for (auto& t : item.Texts) std::string().swap(t);
    for (auto& t : item.Trees) t.reset();
    // With excludeImplicit true, implicit surfaces and a 307 with an implicit profile get no mesh
    // buffers.
    if (IsSurfaceItem(item, true)) {  // surfaces drawn from a mesh
        item.Points.resize(kMeshPoints);
        item.Pixels.resize(kMeshPoints);
        item.Flags.resize(kMeshPoints);
    } else if (item.Type == kItemPolynomial || IsPolynomialItem(item)) {
        item.Points.resize(kPolynomialPoints);
    } else if (item.Type == kItemPointList) {
        item.Numbers.resize(kPointListValues);
    } else if (item.Type == kItemOrbital) {
        item.Points.resize(kOrbitalPoints);
        item.Pixels.resize(kOrbitalPixels);
        item.Numbers.resize(kOrbitalValues);
    }
}

void ResetItemFlags(PlotItem& item) {
    item.Hollow = 0;
    item.Opt55 = item.Opt56 = item.Opt57 = item.Opt58 = item.Opt59 = item.Opt60 = 0;
    item.ProfilePolar = 0;
}

void InitPlotItem(PlotItem& item, int type, int colourIndex, int tableSteps) {
    // 1. The type and the kind's buffers (a 213 gets the polynomial's nine points).
    item.Type = std::int16_t(type);
    // Cleared before the buffers are sized, so a 307 gets the mesh buffers of a non-implicit
    // profile. Step 4 zeroes it again.
    item.SubKind = 0;  // the buffers of a 307 depend on it
    AllocPlotItemBuffers(item);
    // 2. Ranges and boxes.
    item.RangeFrom = Complex(0, 0);
    item.RangeTo = Complex(1, 1);
    item.BoxMin = Vec3(0, 0, 0);
    item.BoxMax = Vec3(1, 1, 1);
    item.SavedBoxMin = item.BoxMin;
    item.SavedBoxMax = item.BoxMax;
    // 3. Flags.
    item.RangeLocked = 0;
    item.Shown = 1;
    item.HasCondition = 0;
    item.Flag51 = 0;
    item.Flag52 = 1;
    item.Flag53 = 1;
    item.IsFamily = 0;
    item.Flag54 = 1;
    // This also clears Opt59, which step 9 sets again for a polynomial.
    ResetItemFlags(item);
    // 4. Counts.
    item.Count36 = item.Count38 = item.SubKind = item.ToolState = 0;
    item.Count28 = item.Count30 = item.Mode32 = 0;
    if (type == kItemExplicit) {
        item.Count34 = 10;
        item.Count28 = 50;
    } else {
        item.Count34 = 0;
    }
    item.MapExcluded = 0;
    item.Stereogram = 0;
    item.ReferencePoints = {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1)};
    // 5. Family.
    item.FamilyLetter = 1;
    item.FamilyFrom = 0;
    item.FamilyTo = 1;
    item.FamilySteps = 20;
    // 6. Pen.
    const bool odeColour = type == kItemOdeDxDt || type == kItemOdeDyDx;
    // The first-order differential equations 210 and 211 always take colour 4, whatever
    // colourIndex is passed.
    item.Pen = ItemPen{std::int16_t(odeColour ? 4 : colourIndex), 1, 0};
    // 7. Values and derivation.
    item.Values.fill(0);
    item.WebSeed = 0;
    item.StepDivisor = 1;
    item.Derivation = 0;
    item.Parent = item.Parent2 = -1;
    item.Option8 = item.Order = 0;
    // 8. Meshes, densities, field and colours.
    item.MeshT = item.MeshU = item.Mesh3 = 36;
    item.Density1 = item.Density2 = 150;
    item.FieldType = 1;
    item.FieldLength = 15;
    item.FieldScale = static_cast<Real>(0.2);  // the double-precision value, widened
    item.FieldDensity = 20;
    item.Colour2 = 5;
    item.Colour3 = 22;
    item.TableSteps = std::int16_t(tableSteps);
    item.SavedFrom = -5;
    item.SavedTo = 5;
    // 9. The polynomial through points lives as an explicit curve with its flag.
    if (type == kItemPolynomial) {
        item.Type = kItemExplicit;
        item.Opt59 = 1;
    }
}

// Example: "-2;3.5" gives low "-2" and high "3.5", and in "1;2;3" high is "2;3". textIndex must be
// 0..6, since it is not checked.
void SplitRangeText(const PlotItem& item, int textIndex, std::string& low, std::string& high) {
    const std::string& text = item.Texts[std::size_t(textIndex)];
    const std::size_t semicolon = text.find(';');
    if (semicolon == std::string::npos) {
        low = "0.0";
        high = "1.0";
        return;
    }
    low = text.substr(0, semicolon);
    high = text.substr(semicolon + 1);
}

// Inclusive at both ends in every axis, so a point on a face of the box counts as inside.
bool ItemBoxContains(const PlotItem& item, const Vec3& p) {
    return item.BoxMin.x <= p.x && p.x <= item.BoxMax.x && item.BoxMin.y <= p.y && p.y <= item.BoxMax.y &&
           item.BoxMin.z <= p.z && p.z <= item.BoxMax.z;
}

// A type with no kind entry gets "EQUA" followed by its code, for example "EQUA999" for 999.
std::string ItemEntryDialog(int type) {
    const ItemKind* kind = FindItemKind(type);
    return kind ? std::string(kind->entryDialog) : "EQUA" + std::to_string(type);
}

// A type with no kind entry is not a surface. Implicit-surface kinds count only when
// excludeImplicit is false. Of the other surface kinds, only a 307 with an implicit profile is
// dropped when excludeImplicit is true.
bool IsSurfaceItem(const PlotItem& item, bool excludeImplicit) {
    const ItemKind* kind = FindItemKind(item.Type);
    if (!kind) return false;
    if (kind->traits & kTraitImplicitSurface) return !excludeImplicit;
    if (!(kind->traits & kTraitSurface)) return false;
    // A surface of revolution of an implicit profile is an implicit surface.
    return item.Type != kItemRevolution || item.SubKind != kItemImplicit || !excludeImplicit;
}

// Beyond the parametric trait, an explicit curve counts when its range is locked or Opt57 is set,
// and an integral curve only when its range is locked.
bool IsParametricItem(const PlotItem& item) {
    if (KindHas(item, kTraitParametric)) return true;
    // An explicit curve or integral curve drawn over a locked range (or a periodic explicit curve).
    if (item.Type == kItemExplicit) return item.RangeLocked || item.Opt57;
    return item.Type == kItemIntegral && item.RangeLocked != 0;
}

bool IsCurveItem(const PlotItem& item) { return KindHas(item, kTraitCurve); }

// A 307 with an implicit profile is left out even though its kind has the mesh-surface trait.
bool IsMeshSurfaceItem(const PlotItem& item) {
    return KindHas(item, kTraitMeshSurface) && (item.Type != kItemRevolution || item.SubKind != kItemImplicit);
}

bool IsImplicitSurfaceItem(const PlotItem& item) {
    return item.Type == kItemImplicitSurface || (item.Type == kItemRevolution && item.SubKind == kItemImplicit);
}

bool IsPolynomialItem(const PlotItem& item) { return item.Type == kItemExplicit && item.Opt59 != 0; }

// A stored 32767 gives 32750, and a negative count gives 0.
int FamilyPause(const PlotItem& item) { return std::clamp<int>(item.Count28, 0, kLongestFamilyPause); }

// Type is not copied, so the destination keeps its own type and buffer sizes.
void CopyPlotItem(PlotItem& d, const PlotItem& s, bool deep) {
    d.Derivation = s.Derivation;
    d.Parent = s.Parent;
    d.Parent2 = s.Parent2;
    d.Option8 = s.Option8;
    d.Order = s.Order;
    d.StepDivisor = s.StepDivisor;
    d.FieldDensity = s.FieldDensity;
    d.FieldType = s.FieldType;
    d.FieldLength = s.FieldLength;
    d.Colour2 = s.Colour2;
    d.Colour3 = s.Colour3;
    d.SubKind = s.SubKind;
    d.ToolState = s.ToolState;
    d.Count28 = s.Count28;
    d.Count30 = s.Count30;
    d.Mode32 = s.Mode32;
    d.Count34 = s.Count34;
    d.Count36 = s.Count36;
    d.Count38 = s.Count38;
    d.FamilyLetter = s.FamilyLetter;
    d.FamilySteps = s.FamilySteps;
    d.TableSteps = s.TableSteps;
    d.IsFamily = s.IsFamily;
    d.RangeLocked = s.RangeLocked;
    d.Shown = s.Shown;
    d.Hollow = s.Hollow;
    d.HasCondition = s.HasCondition;
    d.Flag51 = s.Flag51;
    d.Flag52 = s.Flag52;
    d.Flag53 = s.Flag53;
    d.Flag54 = s.Flag54;
    d.Opt55 = s.Opt55;
    d.Opt56 = s.Opt56;
    d.Opt57 = s.Opt57;
    d.Opt58 = s.Opt58;
    d.Opt59 = s.Opt59;
    d.Opt60 = s.Opt60;
    d.ProfilePolar = s.ProfilePolar;
    d.MapExcluded = s.MapExcluded;
    d.Stereogram = s.Stereogram;
    d.ReferencePoints = s.ReferencePoints;
    d.FieldScale = s.FieldScale;
    d.FamilyFrom = s.FamilyFrom;
    d.FamilyTo = s.FamilyTo;
    d.SavedFrom = s.SavedFrom;
    d.SavedTo = s.SavedTo;
    d.MeshT = s.MeshT;
    d.MeshU = s.MeshU;
    d.Mesh3 = s.Mesh3;
    d.Density1 = s.Density1;
    d.Density2 = s.Density2;
    d.RangeFrom = s.RangeFrom;
    d.RangeTo = s.RangeTo;
    d.BoxMin = s.BoxMin;
    d.BoxMax = s.BoxMax;
    d.SavedBoxMin = s.SavedBoxMin;
    d.SavedBoxMax = s.SavedBoxMax;
    d.Values = s.Values;
    d.Pen = s.Pen;
    d.WebSeed = s.WebSeed;
    d.Texts = s.Texts;
    // A shallow copy ends here: the destination keeps its own trees, chains and buffer contents.
    if (!deep) return;
    for (int k = 0; k < kItemTreeCount; ++k) d.Trees[k].reset(ExprClone(s.Trees[k].get()));
    d.SubCurves = CloneInitialPointChain(s.SubCurves.get());
    d.DataRecords = CloneDataRecordChain(s.DataRecords.get());
    CopyContents(d.Points, s.Points);
    CopyContents(d.Numbers, s.Numbers);
    CopyContents(d.Flags, s.Flags);
    CopyContents(d.Pixels, s.Pixels);
}

void ClonePlotItem(PlotItem& destination, const PlotItem& source, bool deep) {
    // A polynomial is passed as 213 so that InitPlotItem allocates the nine points and sets Opt59.
    // The colour 0 and the 50 table steps are then overwritten, because CopyPlotItem copies Pen
    // and TableSteps.
    InitPlotItem(destination, IsPolynomialItem(source) ? int(kItemPolynomial) : int(source.Type), 0, 50);
    CopyPlotItem(destination, source, deep);
}

void FreeItemSubCurves(PlotItem& item) { item.SubCurves.reset(); }
void FreeItemDataRecords(PlotItem& item) { item.DataRecords.reset(); }

// Value fields keep their values, so the item needs InitPlotItem before it is used again.
void FreePlotItem(PlotItem& item) {
    for (auto& t : item.Texts) std::string().swap(t);
    for (auto& t : item.Trees) t.reset();
    FreeItemSubCurves(item);
    FreeItemDataRecords(item);
    Release(item.Points);
    Release(item.Flags);
    Release(item.Numbers);
    Release(item.Pixels);
}

namespace {

// Next is left alone, because CopyChainInto makes the links.
void CopyOneDataRecord(const DataRecord& s, DataRecord& d) {
    d.Kind = s.Kind;
    d.Values = s.Values;
    d.Name = s.Name;
    d.Count = s.Count;
}

}  // namespace

void CopyDataRecordChain(const DataRecord* source, DataRecord& destination) {
    // With no source, the destination's successors are handed to a local chain and freed with it.
    // The destination record keeps its own contents.
    if (!source) {
        DataRecordChain oldTail(destination.Next);
        destination.Next = nullptr;
        return;
    }
    CopyChainInto(*source, destination, CopyOneDataRecord);
}

DataRecordChain CloneDataRecordChain(const DataRecord* source) {
    // An empty source gives an empty chain; otherwise a fresh head takes the first record's
    // contents.
    if (!source) return nullptr;
    DataRecordChain copy(new DataRecord);
    CopyDataRecordChain(source, *copy);
    return copy;
}

int CountDataRecords(const DataRecord* head) { return CountChain(head); }

}  // namespace marlith
