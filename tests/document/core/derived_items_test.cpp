// Derived items: the relations of an inventory under deletes, swaps and recomputes, and the
// builders of the derived kinds on compiled items.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "document/core/derived_builders.h"
#include "document/core/derived_items.h"
#include "tests/document/core/compile_fixture.h"

namespace marlith::test {
namespace {

// ---------------------------------------------------------------------------------------------
// Random inventories: every item carries an identity (its colour and its name), the model keeps
// the relations by identity, and after every operation the inventory must say the same.

struct ModelItem {
    // The identity is also written to Pen.Colour, the item's name, its ItemColours entry and its
    // label text, so every copy can be traced after the inventory moves items.
    int id;
    int parent = -1;   // identities
    int parent2 = -1;
    // For a segment end point the inventory's Parent2 is a text index, 0 or 2, not an item. The
    // model therefore keeps parent2 at -1, and only parent counts as a dependency.
    bool segmentEnd = false;
};

// The expected state by identity: item order, and what each shade, region, anchored label and the
// active map should point at after every delete or swap.
struct Model {
    std::vector<ModelItem> items;  // in inventory order
    std::vector<std::pair<int, int>> shades;          // curve id, bound id or a negative code
    std::vector<std::vector<int>> regions;            // member ids
    std::vector<int> anchors;                          // text-label anchors: an id, or a code < 0
    int activeMap = -1;                                // the active mapping item's id, or -1

    // Linear search by identity. It gives -1 for an identity that is no longer present.
    int IndexOf(int id) const {
        for (std::size_t k = 0; k < items.size(); ++k)
            if (items[k].id == id) return int(k);
        return -1;
    }
    bool Derives(const ModelItem& it, int id) const { return it.parent == id || it.parent2 == id; }
};

// Builds random inventories whose items, shades, regions, anchored labels and active map refer to
// each other by index. Each delete, swap or rebuild-order query is then compared with the identity
// model.
class RandomInventory : public ::testing::Test {
protected:
    // Item k gets identity 100+k. Parents are drawn only from items already added, so every parent
    // precedes its dependants from the start. The inventory has room for four items more than
    // count.
    void Build(std::mt19937& rng, int count) {
        inv = Inventory(count + 4);
        model = Model{};
        labels.clear();
        textLabels.clear();
        shades.clear();
        regions.clear();
        for (int k = 0; k < count; ++k) {
            const int n = ++inv.LastIndex;
            PlotItem& it = inv.Items[std::size_t(n)];
            InitPlotItem(it, kItemExplicit, 0, 50);
            const int id = 100 + k;
            it.Pen.Colour = std::int16_t(id);
            inv.SetItemName(n, std::to_string(id));
            ModelItem m{id};
            // Item 0 is always typed, since no earlier item exists for it to derive from.
            const int kind = k == 0 ? 0 : int(rng() % 4);
            if (kind == 1) {  // one parent
                m.parent = model.items[rng() % std::size_t(k)].id;
                it.Derivation = kDerivedDerivative;
            } else if (kind == 2) {  // two parents
                m.parent = model.items[rng() % std::size_t(k)].id;
                m.parent2 = model.items[rng() % std::size_t(k)].id;
                it.Derivation = kDerivedSum;
            } else if (kind == 3) {  // a segment end point: Parent2 is a text index
                m.parent = model.items[rng() % std::size_t(k)].id;
                m.segmentEnd = true;
                it.Derivation = kDerivedSegmentEnd;
            }
            // While building, model order equals inventory order, so IndexOf gives the inventory
            // index of the parent.
            it.Parent = std::int16_t(m.parent >= 0 ? model.IndexOf(m.parent) : -1);
            // A segment end gets text index 0 or 2. Any other item gets the second parent's index,
            // or -1 when it has none.
            it.Parent2 = std::int16_t(m.segmentEnd ? 2 * int(rng() % 2) : m.parent2 >= 0 ? model.IndexOf(m.parent2) : -1);
            model.items.push_back(m);
            TextLabel label;
            label.index = std::int16_t(n);
            label.text = std::to_string(id);
            labels.push_back(label);
            // Links maps a palette colour to the same number, so Check can compare ItemColours
            // directly with the identity.
            inv.ItemColours[std::size_t(n)] = std::uint32_t(id);
        }
        for (int s = 0; s < 4; ++s) {
            ShadeRecord r;
            r.Curve = std::int16_t(rng() % std::size_t(count));
            // Half the shades are bounded by another item. The rest use the negative code
            // kShadeToAxis, which the model stores unchanged.
            r.Bound = rng() % 2 ? std::int16_t(rng() % std::size_t(count)) : kShadeToAxis;
            shades.push_back(r);
            model.shades.emplace_back(model.items[std::size_t(r.Curve)].id,
                                      r.Bound >= 0 ? model.items[std::size_t(r.Bound)].id : r.Bound);
            RegionRecord g;
            std::vector<int> ids;
            // Each region gets two members with senses 0 and 1, so Check can tell whether every
            // member kept its own side after a move.
            for (int m = 0; m < 2; ++m) {
                const auto k = rng() % std::size_t(count);
                g.Members.push_back(std::int16_t(k));
                g.Senses.push_back(std::uint8_t(m));
                ids.push_back(model.items[k].id);
            }
            regions.push_back(g);
            model.regions.push_back(ids);
            TextLabel l;
            // About one anchor in three is the figure code; the others name an item.
            l.anchor = rng() % 3 ? LabelAnchor(rng() % std::size_t(count)) : kAnchorFigure;
            textLabels.push_back(l);
            model.anchors.push_back(l.anchor >= 0 ? model.items[std::size_t(l.anchor)].id : l.anchor);
        }
        activeMap = rng() % 2 ? std::int16_t(rng() % std::size_t(count)) : std::int16_t(-1);
        model.activeMap = activeMap >= 0 ? model.items[std::size_t(activeMap)].id : -1;
    }

    // Hands DeleteInventoryItems and SwapInventoryItems pointers to the fixture's own lists, so
    // those calls rewrite the lists in place and Check then reads them.
    InventoryLinks Links() {
        InventoryLinks links;
        links.shades = &shades;
        links.regions = &regions;
        links.anchoredLabels = {&textLabels};
        links.itemLabels = &labels;
        links.paletteColour = [](int colour) { return std::uint32_t(colour); };
        links.activeMapItem = &activeMap;
        return links;
    }

    // Pen.Colour travels with the item, so it reads back the identity of whatever now sits at the
    // index.
    int IdAt(int index) const { return inv.Items[std::size_t(index)].Pen.Colour; }

    // The expected deletions are the listed items plus, in one forward pass, every item with a
    // deleted parent. Because parents come first, one pass catches chains: with 0 listed, 1 from 0
    // and 3 from 1, the pass adds 1 and then 3. Shades and regions that touch a deleted item go
    // too.
    void Delete(const std::vector<int>& list) {
        std::set<int> gone;
        for (int k : list) gone.insert(model.items[std::size_t(k)].id);
        for (const ModelItem& m : model.items)
            if (gone.count(m.parent) || gone.count(m.parent2)) gone.insert(m.id);
        std::erase_if(model.items, [&](const ModelItem& m) { return gone.count(m.id) > 0; });
        std::erase_if(model.shades, [&](const auto& s) { return gone.count(s.first) || gone.count(s.second); });
        std::erase_if(model.regions, [&](const auto& r) {
            return std::any_of(r.begin(), r.end(), [&](int id) { return gone.count(id) > 0; });
        });
        for (int& a : model.anchors)
            if (gone.count(a)) a = kAnchorFrame;
        const bool activeGone = gone.count(model.activeMap) > 0;
        if (activeGone) model.activeMap = -1;
        InventoryLinks links = Links();
        const DeletionResult r = DeleteInventoryItems(inv, list, links);
        // The reported count includes the dependants, not just the listed items.
        EXPECT_EQ(int(gone.size()), r.deleted);
        EXPECT_EQ(activeGone, r.activeMapDeleted);
    }

    // A swap should be allowed exactly when, in the swapped order, no item has a parent at its own
    // position or later. For example, with 0 typed, 1 derived from 0 and 2 typed, swapping 0 and 2
    // leaves 1 before its parent.
    void Swap(int a, int b) {
        const int i = std::min(a, b), j = std::max(a, b);
        bool allowed = true;
        // Allowed exactly when every parent still precedes its dependants afterwards.
        std::vector<ModelItem> after = model.items;
        std::swap(after[std::size_t(i)], after[std::size_t(j)]);
        for (std::size_t k = 0; k < after.size(); ++k)
            for (int p : {after[k].parent, after[k].parent2}) {
                if (p < 0) continue;
                for (std::size_t q = k; q < after.size(); ++q)
                    if (after[q].id == p) allowed = false;
            }
        InventoryLinks links = Links();
        // A refused swap leaves the model as it was, so the next Check also proves the inventory
        // was not changed.
        ASSERT_EQ(allowed, SwapInventoryItems(inv, a, b, links)) << a << " " << b;
        if (allowed) model.items = after;
    }

    // Counts first, then index by index: identity, name, colour, label index and text. It also
    // checks that each parent index is earlier than its dependant and holds the right identity,
    // and that each segment end keeps text index 0 or 2.
    void Check() {
        ASSERT_EQ(int(model.items.size()), inv.Count());
        ASSERT_EQ(model.items.size(), labels.size());
        for (int k = 0; k < inv.Count(); ++k) {
            const ModelItem& m = model.items[std::size_t(k)];
            const PlotItem& it = inv.Items[std::size_t(k)];
            ASSERT_EQ(m.id, IdAt(k));
            EXPECT_EQ(std::to_string(m.id), inv.ItemNames[std::size_t(k)]);
            EXPECT_EQ(std::uint32_t(m.id), inv.ItemColours[std::size_t(k)]);
            EXPECT_EQ(k, labels[std::size_t(k)].index);
            EXPECT_EQ(std::to_string(m.id), labels[std::size_t(k)].text);
            if (m.parent >= 0) {
                // Fatal, so IdAt below is never read at an index that breaks
                // parent-before-dependant order.
                ASSERT_LT(it.Parent, k);
                EXPECT_EQ(m.parent, IdAt(it.Parent));
            }
            if (m.parent2 >= 0) {
                ASSERT_LT(it.Parent2, k);
                EXPECT_EQ(m.parent2, IdAt(it.Parent2));
            }
            if (m.segmentEnd) {
                EXPECT_TRUE(it.Parent2 == 0 || it.Parent2 == 2);
            }
        }
        ASSERT_EQ(model.shades.size(), shades.size());
        for (std::size_t s = 0; s < shades.size(); ++s) {
            EXPECT_EQ(model.shades[s].first, IdAt(shades[s].Curve));
            EXPECT_EQ(model.shades[s].second, shades[s].Bound >= 0 ? IdAt(shades[s].Bound) : shades[s].Bound);
        }
        ASSERT_EQ(model.regions.size(), regions.size());
        for (std::size_t r = 0; r < regions.size(); ++r)
            for (std::size_t m = 0; m < regions[r].Members.size(); ++m) {
                EXPECT_EQ(model.regions[r][m], IdAt(regions[r].Members[m]));
                EXPECT_EQ(m, regions[r].Senses[m]);  // each member keeps its side
            }
        for (std::size_t l = 0; l < textLabels.size(); ++l) {
            const LabelAnchor a = textLabels[l].anchor;
            EXPECT_EQ(model.anchors[l], a >= 0 ? IdAt(a) : a);
        }
        EXPECT_EQ(model.activeMap, activeMap >= 0 ? IdAt(activeMap) : -1);
    }

    // The expected rebuild order starts from n with n marked and scans forward. A derived item
    // joins, and is marked in turn, when n is -1 or it or a parent is marked. With n=2 typed, 4
    // from 2 and 5 from 4, the expected order is {4, 5}: n itself is listed only if it is derived.
    void CheckRebuildOrder(int n) {
        std::set<int> marked;
        if (n >= 0) marked.insert(model.items[std::size_t(n)].id);
        std::vector<int> expected;
        // For n = -1 the scan starts at 0 and takes every derived item.
        for (int k = std::max(n, 0); k < int(model.items.size()); ++k) {
            const ModelItem& m = model.items[std::size_t(k)];
            const bool derived = m.parent >= 0;
            if (derived && (n < 0 || marked.count(m.id) || marked.count(m.parent) || marked.count(m.parent2))) {
                marked.insert(m.id);
                expected.push_back(k);
            }
        }
        EXPECT_EQ(expected, DerivedRebuildOrder(inv, n)) << "from " << n;
    }

    Inventory inv{10};
    Model model;
    LabelList labels, textLabels;
    ShadeList shades;
    RegionList regions;
    std::int16_t activeMap = -1;
};

// 60 rounds of 6 to 19 items, each with up to 12 random operations. The rebuild case draws n from
// -1 to count-1.
TEST_F(RandomInventory, DeletesSwapsAndRecomputesKeepParentsFirstAndEveryIndexRight) {
    std::mt19937 rng(20261214);
    for (int round = 0; round < 60; ++round) {
        Build(rng, 6 + int(rng() % 14));
        Check();
        for (int op = 0; op < 12 && inv.Count() > 0; ++op) {
            const int count = inv.Count();
            switch (rng() % 3) {
                case 0: {
                    std::vector<int> list;
                    // One or two indices, sorted and deduplicated, so the list is distinct and
                    // ascending.
                    const int k = 1 + int(rng() % 2);
                    for (int d = 0; d < k; ++d) list.push_back(int(rng() % std::size_t(count)));
                    std::sort(list.begin(), list.end());
                    list.erase(std::unique(list.begin(), list.end()), list.end());
                    Delete(list);
                    break;
                }
                case 1: Swap(int(rng() % std::size_t(count)), int(rng() % std::size_t(count))); break;
                default: CheckRebuildOrder(int(rng() % std::size_t(count + 1)) - 1); break;
            }
            // Stops the round after a fatal assertion, so later checks do not pile up on a broken
            // state.
            if (HasFatalFailure()) return;
            Check();
            if (HasFatalFailure()) return;
        }
    }
}

// Swapping 1 and 0 is also refused, because the derivative would come before its curve. Swapping 1
// and 2 is allowed.
TEST_F(RandomInventory, SwapIsRefusedWhenAnItemBetweenDerivesFromTheFirst) {
    // 0 typed, 1 derived from 0, 2 typed: swapping 0 and 2 would put 1 before its parent.
    inv = Inventory(5);
    for (int k = 0; k < 3; ++k) InitPlotItem(inv.Items[std::size_t(++inv.LastIndex)], kItemExplicit, k, 50);
    inv.Items[1].Derivation = kDerivedDerivative;
    inv.Items[1].Parent = 0;
    inv.Items[1].Parent2 = -1;
    InventoryLinks none;
    EXPECT_FALSE(SwapInventoryItems(inv, 0, 2, none));
    EXPECT_EQ(0, inv.Items[0].Pen.Colour);
    EXPECT_FALSE(SwapInventoryItems(inv, 1, 0, none));  // a curve with its own derivative
    EXPECT_TRUE(SwapInventoryItems(inv, 1, 2, none));
    // The derived item now at 2 still names its parent at 0.
    EXPECT_EQ(0, inv.Items[2].Parent);
}

// Deleting item 2 leaves item 3 in place, because its Parent2 of 2 names a text of segment 1, not
// item 2. The item moves down to index 2 with Parent 1, and its Parent2 is not renumbered.
TEST_F(RandomInventory, ASegmentEndPointIsNotDeletedWithTheItemItsTextIndexNames) {
    inv = Inventory(5);
    for (int k = 0; k < 4; ++k) InitPlotItem(inv.Items[std::size_t(++inv.LastIndex)], kItemExplicit, k, 50);
    inv.Items[1].Type = kItemSegment;
    inv.Items[3].Derivation = kDerivedSegmentEnd;
    inv.Items[3].Parent = 1;
    inv.Items[3].Parent2 = 2;  // its coordinates are texts 2 and 3 of the segment
    InventoryLinks none;
    DeleteInventoryItems(inv, {2}, none);
    ASSERT_EQ(2, inv.LastIndex);
    EXPECT_EQ(3, inv.Items[2].Pen.Colour);
    EXPECT_EQ(1, inv.Items[2].Parent);
    EXPECT_EQ(2, inv.Items[2].Parent2);
}

// ---------------------------------------------------------------------------------------------
// The builders on compiled items.

class Builders : public CompileFixture {
protected:
    DerivedBuilder Builder(int dimension = 2) {
        ItemCompileSettings s;
        s.dimension = dimension;
        s.formatValue = [](Real v) { return FormatLongDouble(v, 0, 2); };
        return DerivedBuilder(engine, inventory, usage, s);
    }
    // Adds an item and compiles it at the given dimension, so its trees are ready for the
    // builders.
    PlotItem& Typed(int type, std::initializer_list<std::string> texts, int dimension = 2) {
        PlotItem& it = Add(type, texts);
        ItemCompileSettings s;
        s.dimension = dimension;
        Compile(Last(), s);
        return it;
    }
    PlotItem& At(int n) { return inventory.Items[std::size_t(n)]; }
};

// Items 0 sin(x), 1 x^2, 2 cos(x) made the derivative of 0, 3 the Taylor polynomial of 2, 4 the
// sum of 1 and 2. Deleting 0 removes 0, 2, 3 and 4.
TEST_F(Builders, OneDeleteRemovesACurveItsDerivativeItsTaylorPolynomialAndACombination) {
    Typed(kItemExplicit, {"", "sin(x)"});
    Typed(kItemExplicit, {"", "x^2"});
    PlotItem& d = Typed(kItemExplicit, {"", "cos(x)"});
    DerivedBuilder b = Builder();
    int message = 0;
    const int taylor = b.AddTaylorApproximation(2, 3, "0", message);
    ASSERT_EQ(3, taylor);
    // Item 2 is the derivative of item 0, as the 2D window makes it (the Taylor command itself
    // refuses a derivative: such a document comes from a file).
    d.Derivation = kDerivedDerivative;
    d.Parent = 0;
    d.Parent2 = -1;
    ASSERT_EQ(4, b.AddCombination(kDerivedSum, 1, 2));
    InventoryLinks links;
    const DeletionResult r = DeleteInventoryItems(inventory, {0}, links);
    EXPECT_EQ(4, r.deleted);
    ASSERT_EQ(0, inventory.LastIndex);
    At(0).Derivation = 0;
    // Only x^2 is left, at index 0, and at x=2 it gives 4.
    EXPECT_NEAR(4.0, double(Value(At(0).Trees[1].get(), {.x = 2})), 1e-15);
}

// Degree 3 at centre 0 is compared with x - x^3/6 at three points. After the parent becomes
// cos(x), RecalcDerived(0) rebuilds item 1 into 1 - x^2/2, which is 0.875 at 0.5.
TEST_F(Builders, TaylorOfSineOfDegreeThreeIsXMinusXCubedOverSix) {
    Typed(kItemExplicit, {"", "sin(x)"});
    DerivedBuilder b = Builder();
    int message = 0;
    const int n = b.AddTaylorApproximation(0, 3, "0", message);
    ASSERT_EQ(1, n) << message;
    for (Real x : {-1.5L, 0.3L, 2.0L})
        EXPECT_NEAR(double(x - x * x * x / 6), double(Value(At(n).Trees[1].get(), {.x = x})), 1e-15) << double(x);
    // It follows its parent.
    At(0).Texts[1] = "cos(x)";
    Compile(0);
    EXPECT_EQ(std::vector<int>{1}, b.RecalcDerived(0));
    EXPECT_NEAR(1 - 0.5 * 0.25, double(Value(At(n).Trees[1].get(), {.x = 0.5})), 1e-15);
    // A centre that does not compile, and a parent of another derived kind.
    EXPECT_EQ(-1, b.AddTaylorApproximation(0, 3, "0+", message));
    EXPECT_EQ(1, message);
    At(0).Derivation = kDerivedAbsoluteValue;
    EXPECT_EQ(-1, b.AddTaylorApproximation(0, 3, "0", message));
    EXPECT_EQ(106, message);
    EXPECT_EQ(1, inventory.LastIndex);
}

// For z = x^2+y^2 at (1,2): z = 5, dz/dx = 2 and dz/dy = 4. The lines run through (1,2,5) along
// (1,0,2) and (0,1,4). AddTangentLines returns the first of the two new items.
TEST_F(Builders, TangentLinesOfAParaboloidAtOneTwo) {
    Typed(kItemExplicitSurface, {"", "", "x^2+y^2"}, 3);
    DerivedBuilder b = Builder(3);
    ASSERT_EQ(1, b.AddTangentLines(0, "1;2", Vec3(0, 0, 0)));
    ASSERT_EQ(2, inventory.LastIndex);
    const Vec3 through(1, 2, 5);
    const Vec3 direction[2] = {Vec3(1, 0, 2), Vec3(0, 1, 4)};
    for (int i = 0; i < 2; ++i) {
        const PlotItem& line = At(1 + i);
        for (Real t : {0.0L, 1.5L}) {
            EXPECT_NEAR(double(through.x + t * direction[i].x), double(Value(line.Trees[0].get(), {.t = t})), 1e-15);
            EXPECT_NEAR(double(through.y + t * direction[i].y), double(Value(line.Trees[1].get(), {.t = t})), 1e-15);
            EXPECT_NEAR(double(through.z + t * direction[i].z), double(Value(line.Trees[2].get(), {.t = t})), 1e-15);
        }
    }
    // The tangent plane there: normal (2, 4, -1) through the same point.
    const int plane = b.AddTangentPlane(0, "1;2", Vec3(0, 0, 0), 4);
    ASSERT_EQ(3, plane);
    for (int k = 4; k < 7; ++k) ASSERT_TRUE(At(plane).Trees[std::size_t(k)]);
    EXPECT_NEAR(1.0, double(Value(At(plane).Trees[4].get(), {})), 1e-15);
    EXPECT_NEAR(5.0, double(Value(At(plane).Trees[6].get(), {})), 1e-15);
}

// The result is item 0 applied after item 1: at (2,5) item 1 gives (3,5), and swapping that gives
// (5,3).
TEST_F(Builders, CompositionSubstitutesBothCoordinatesAtOnce) {
    Typed(kItemPlaneMap, {"y", "x"});
    Typed(kItemPlaneMap, {"x+1", "y"});
    DerivedBuilder b = Builder();
    const int n = b.AddCombination(kDerivedComposition, 0, 1);
    ASSERT_EQ(2, n);
    EXPECT_EQ(kItemPlaneMap, At(n).Type);
    EXPECT_NEAR(5.0, double(Value(At(n).Trees[0].get(), {.x = 2, .y = 5})), 1e-15);
    EXPECT_NEAR(3.0, double(Value(At(n).Trees[1].get(), {.x = 2, .y = 5})), 1e-15);

    // A mapping applied to a parametric curve: a curve with the curve's texts.
    Typed(kItemParametric, {"cos(t)", "2sin(t)"});
    // Swapping the coordinates of (cos t, 2 sin t) gives (2 sin t, cos t). The result keeps the
    // curve's type and texts.
    const int c = b.AddCombination(kDerivedComposition, 0, 3);
    ASSERT_EQ(4, c);
    EXPECT_EQ(kItemParametric, At(c).Type);
    EXPECT_EQ("cos(t)", At(c).Texts[0]);
    EXPECT_NEAR(2 * std::sin(0.7), double(Value(At(c).Trees[0].get(), {.t = 0.7L})), 1e-15);
    EXPECT_NEAR(std::cos(0.7), double(Value(At(c).Trees[1].get(), {.t = 0.7L})), 1e-15);
}

TEST_F(Builders, ACompositionKeepsEveryNodeOfTheOuterItemAndNeverSubstitutesTwice) {
    // f: (either(y, 7), x), built by hand: the node that picks its first defined operand is
    // a real node, and must not be taken for a place of g.
    Typed(kItemPlaneMap, {"y", "x"});
    At(0).Trees[0].reset(ExprBinary(OpEither, ExprLeaf(OpLetterY), ExprNumber(7)));
    Typed(kItemPlaneMap, {"x+1", "y"});
    // A curve whose first coordinate uses y: replacing x first and then y would replace the y
    // that came with x.
    Typed(kItemParametric, {"t+y", "t"});
    Typed(kItemPlaneMap, {"y", "x"});
    DerivedBuilder b = Builder();
    const int maps = b.AddCombination(kDerivedComposition, 0, 1);
    // Item 3's swap applied to curve 2 gives (t, t+y): at y=5, t=0.7 that is (0.7, 5.7), not the
    // 1.4 that substituting x then y would give.
    const int curve = b.AddCombination(kDerivedComposition, 3, 2);
    ASSERT_EQ(5, curve);
    EXPECT_NEAR(5.0, double(Value(At(maps).Trees[0].get(), {.x = 2, .y = 5})), 1e-15);  // g's y
    EXPECT_NEAR(3.0, double(Value(At(maps).Trees[1].get(), {.x = 2, .y = 5})), 1e-15);  // g's x
    EXPECT_NEAR(0.7, double(Value(At(curve).Trees[0].get(), {.y = 5, .t = 0.7L})), 1e-15);
    EXPECT_NEAR(5.7, double(Value(At(curve).Trees[1].get(), {.y = 5, .t = 0.7L})), 1e-15);
}

// Ranges [-5,5] and [0,10] overlap in [0,5], so the sum is shown there. Moving g's range to [6,9]
// leaves no overlap: RecalcDerived(1) rebuilds item 2, hides it and sets its range to 0 to 1.
TEST_F(Builders, ARangeOfACombinationIsTheOverlapAndDisjointRangesHideIt) {
    PlotItem& f = Typed(kItemExplicit, {"", "sin(x)"});
    f.RangeFrom.re = -5;
    f.RangeTo.re = 5;
    PlotItem& g = Typed(kItemExplicit, {"", "x"});
    g.RangeFrom.re = 0;
    g.RangeTo.re = 10;
    DerivedBuilder b = Builder();
    const int sum = b.AddCombination(kDerivedSum, 0, 1);
    ASSERT_EQ(2, sum);
    EXPECT_EQ(0, At(sum).RangeFrom.re);
    EXPECT_EQ(5, At(sum).RangeTo.re);
    EXPECT_TRUE(At(sum).Shown);
    EXPECT_NEAR(std::sin(1.0) + 1, double(Value(At(sum).Trees[1].get(), {.x = 1})), 1e-15);

    At(1).RangeFrom.re = 6;
    At(1).RangeTo.re = 9;
    EXPECT_EQ(std::vector<int>{2}, b.RecalcDerived(1));
    EXPECT_FALSE(At(sum).Shown);
    EXPECT_EQ(0, At(sum).RangeFrom.re);
    EXPECT_EQ(1, At(sum).RangeTo.re);
}

// Projection is item 2 and perpendicular part item 3. Each is computed from the first field
// relative to the second.
TEST_F(Builders, ProjectionOfOneFieldOnAnother) {
    Typed(kItemOdeDxDt, {"x", "y"});
    Typed(kItemOdeDxDt, {"1", "1"});
    DerivedBuilder b = Builder();
    const int proj = b.AddCombination(kDerivedProjection, 0, 1);
    const int perp = b.AddCombination(kDerivedPerpendicular, 0, 1);
    ASSERT_EQ(3, perp);
    // (3, 1) onto (1, 1): (2, 2); the rest (1, -1).
    EXPECT_NEAR(2.0, double(Value(At(proj).Trees[0].get(), {.x = 3, .y = 1})), 1e-15);
    EXPECT_NEAR(2.0, double(Value(At(proj).Trees[1].get(), {.x = 3, .y = 1})), 1e-15);
    EXPECT_NEAR(1.0, double(Value(At(perp).Trees[0].get(), {.x = 3, .y = 1})), 1e-15);
    EXPECT_NEAR(-1.0, double(Value(At(perp).Trees[1].get(), {.x = 3, .y = 1})), 1e-15);
}

// |0-2+0| = 2. The gradient of x^2+3y is (2x, 3), which is (4, 3) at x=2. Recompiling item 0
// rebuilds only its dependants 2 and 3, not the gradient of item 1, and the absolute value at 0
// becomes 3.
TEST_F(Builders, AbsoluteValueFrozenCopyAndGradientFollowTheirParents) {
    Typed(kItemExplicit, {"", "x-2+a"});
    Typed(kItemImplicit, {"", "", "x^2+3y"});
    DerivedBuilder b = Builder();
    const int abs = b.AddAbsoluteValue(0);
    const int frozen = b.AddFrozenCopy(0, 1, 5);
    const int grad = b.AddGradientSystem(1);
    ASSERT_EQ(4, grad);
    SetLetter('A', 0);
    EXPECT_NEAR(2.0, double(Value(At(abs).Trees[1].get(), {.x = 0})), 1e-15);
    SetLetter('A', 1);
    EXPECT_NEAR(4.0, double(Value(At(frozen).Trees[1].get(), {.x = 1})), 1e-15);  // 1 - 2 + 5
    EXPECT_NEAR(4.0, double(Value(At(grad).Trees[0].get(), {.x = 2})), 1e-15);
    EXPECT_NEAR(3.0, double(Value(At(grad).Trees[1].get(), {.x = 2})), 1e-15);
    At(0).Texts[1] = "x-3";
    Compile(0);
    EXPECT_EQ((std::vector<int>{2, 3}), b.RecalcDerived(0));
    EXPECT_NEAR(3.0, double(Value(At(abs).Trees[1].get(), {.x = 0})), 1e-15);
}

// With both places taken, end points are refused: nothing is appended and Opt59 stays 1. Once one
// place is freed they go in at 1 and 2, Opt59 is cleared, and the second end point is (3,4) with
// pen width 3.
TEST_F(Builders, SegmentEndPointsNeedTwoPlacesAndKeepTheRequestOtherwise) {
    inventory = Inventory(2);
    PlotItem& s = Typed(kItemSegment, {"1", "2", "3", "4"});
    s.Opt59 = 1;
    Typed(kItemExplicit, {"", "x"});
    DerivedBuilder b = Builder();
    EXPECT_EQ(-1, b.AddSegmentEndPoints(0, 3));
    EXPECT_EQ(1, inventory.LastIndex);
    EXPECT_EQ(1, At(0).Opt59);
    // Dropping the last item leaves room for the two end points.
    inventory.LastIndex = 0;
    FreePlotItem(At(1));
    ASSERT_EQ(1, b.AddSegmentEndPoints(0, 3));
    EXPECT_EQ(0, At(0).Opt59);
    EXPECT_NEAR(3.0, double(Value(At(2).Trees[0].get(), {})), 1e-15);
    EXPECT_NEAR(4.0, double(Value(At(2).Trees[1].get(), {})), 1e-15);
    EXPECT_EQ(3, At(2).Pen.Width);
}

// A centre containing t is refused and nothing is added. At t=1 the curve is at (1,1) with
// velocity (1,2), so at t=2 the line gives (3,5).
TEST_F(Builders, ACurveTangentIsRefusedWhenItsCentreDependsOnT) {
    Typed(kItemParametric, {"t", "t^2"});
    DerivedBuilder b = Builder();
    EXPECT_EQ(-1, b.AddCurveTaylorApproximation(0, "t+1"));
    EXPECT_EQ(0, inventory.LastIndex);
    const int n = b.AddCurveTaylorApproximation(0, "1");
    ASSERT_EQ(1, n);
    // Through (1, 1) along (1, 2).
    EXPECT_NEAR(3.0, double(Value(At(n).Trees[0].get(), {.t = 2})), 1e-15);
    EXPECT_NEAR(5.0, double(Value(At(n).Trees[1].get(), {.t = 2})), 1e-15);
}

// x*y at (2,3) is 6. Cylindrical z = r at (2,0) gives x = 2 and z = 2. The point's texts at
// arguments 1 and 7 give (2,7). Without tree 1 the evaluation fails.
TEST_F(Builders, EvaluateItemPointByType) {
    Typed(kItemExplicitSurface, {"", "", "x*y"}, 3);
    Typed(kItemCylindrical, {"", "", "r"}, 3);
    Typed(kItemPoint3D, {"1+t", "u", "3"}, 3);
    DerivedBuilder b = Builder(3);
    Vec3 p;
    ASSERT_TRUE(b.EvaluateItemPoint(0, p, 2, 3));
    EXPECT_EQ(6, p.z);
    ASSERT_TRUE(b.EvaluateItemPoint(1, p, 2, 0));
    EXPECT_NEAR(2.0, double(p.x), 1e-18);
    EXPECT_EQ(2, p.z);
    ASSERT_TRUE(b.EvaluateItemPoint(2, p, 1, 7));
    EXPECT_EQ(2, p.x);
    EXPECT_EQ(7, p.y);
    At(2).Trees[1].reset();
    EXPECT_FALSE(b.EvaluateItemPoint(2, p, 1, 7));
}

// At t = 0.5 the fourth curve has velocity (0,0,0.75) and acceleration (2,0,3). The part of the
// acceleration across the tangent is (2,0,0), so the normal is (1,0,0). The fifth curve has zero
// velocity, so its speed is 0 and neither unit nor normal holds.
TEST_F(Builders, ASpaceCurvesTangentNormalAndSpeedAtAParameterValue) {
    const Real t = 0.5L, c = std::cos(t), s = std::sin(t), r2 = std::sqrt(2.0L), r5 = std::sqrt(5.0L);
    const struct {
        const char* what;
        std::initializer_list<std::string> texts;
        Real speed;
        bool unit, normalOk;
        Vec3 tangent, normal;
    } cases[] = {
        {"a circle of radius 2", {"2cos(t)", "2sin(t)", "0"}, 2, true, true, Vec3(-s, c, 0), Vec3(-c, -s, 0)},
        {"a helix", {"cos(t)", "sin(t)", "t"}, r2, true, true, Vec3(-s / r2, c / r2, 1 / r2), Vec3(-c, -s, 0)},
        {"a line has no normal", {"t", "2t", "1"}, r5, true, false, Vec3(1 / r5, 2 / r5, 0), Vec3()},
        {"a curve turning away from its tangent", {"(t-0.5)^2", "1", "t^3"}, 0.75L, true, true, Vec3(0, 0, 1),
         Vec3(1, 0, 0)},
        {"a curve standing still", {"(t-0.5)^2", "1", "(t-0.5)^3"}, 0, false, false, Vec3(), Vec3()},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        inventory = Inventory(4);
        Typed(kItemSpaceCurve, k.texts, 3);
        const CurveTriple r = Builder(3).EvaluateCurveTriple(0, t);
        EXPECT_TRUE(r.velocityOk);
        EXPECT_NEAR(double(k.speed), double(r.speed), 1e-15);
        EXPECT_EQ(k.unit, r.unit);
        EXPECT_EQ(k.normalOk, r.normalOk);
        for (const auto& [want, got] : {std::pair{k.tangent, r.tangent}, std::pair{k.normal, r.normal}}) {
            EXPECT_NEAR(double(want.x), double(got.x), 1e-15);
            EXPECT_NEAR(double(want.y), double(got.y), 1e-15);
            EXPECT_NEAR(double(want.z), double(got.z), 1e-15);
        }
    }
    // Where the velocity cannot be evaluated the speed is the smallest one.
    inventory = Inventory(4);
    Typed(kItemSpaceCurve, {"sqrt(t)", "t", "0"}, 3);
    const CurveTriple r = Builder(3).EvaluateCurveTriple(0, -1);
    EXPECT_FALSE(r.velocityOk);
    EXPECT_FALSE(r.unit);
    EXPECT_NEAR(std::sqrt(0.5e-16), double(r.speed), 1e-22);
}

// cis, Re, Im and two-argument arg make the tree non-differentiable even when nested under a
// product inside a sum. abs, arg and cos do not.
TEST_F(Builders, TreesWithComplexPartsAreNotDifferentiable) {
    // Nested on either side: sin(x) + 2 * F(x).
    auto tree = [](int code) {
        ExprNode* inner = code == OpArg2 ? ExprBinary(OpArg2, ExprLeaf(OpLetterX), ExprLeaf(OpLetterY))
                                         : ExprUnary(code, ExprLeaf(OpLetterX));
        return ExprTree(ExprBinary(OpAdd, ExprUnary(KwSin, ExprLeaf(OpLetterX)),
                                   ExprBinary(OpMul, ExprNumber(2), inner)));
    };
    for (int code : {int(KwCis), int(KwRe), int(KwIm), int(OpArg2)}) EXPECT_FALSE(IsTreeDifferentiable(tree(code).get())) << code;
    for (int code : {int(KwAbs), int(KwArg), int(KwCos)}) EXPECT_TRUE(IsTreeDifferentiable(tree(code).get())) << code;
}

// x = 1+2 = 3, y = a = 4, and the third text 9 is ignored, so z is 0. Without tree 0 the
// evaluation fails.
TEST_F(Builders, EvaluatePointItemGivesZeroDepthInThePlane) {
    Typed(kItemPoint2D, {"1+2", "a", "9"});
    SetLetter('A', 4);
    Vec3 p;
    ASSERT_TRUE(Builder().EvaluatePointItem(0, p));
    EXPECT_EQ(3, p.x);
    EXPECT_EQ(4, p.y);
    EXPECT_EQ(0, p.z);
    At(0).Trees[0].reset();
    EXPECT_FALSE(Builder().EvaluatePointItem(0, p));
}

}  // namespace
}  // namespace marlith::test
