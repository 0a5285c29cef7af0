// The drawers the plane windows register per item kind.

#include <gtest/gtest.h>

#include <set>

#include "document/core/item_kinds.h"
#include "plot2d/item_drawers.h"

namespace marlith {
namespace {

TEST(PlaneDrawers, EachDrawnKindHasItsDrawer) {
    // Series are drawn by the mapping windows; the space kinds and the mappings by their own.
    const std::set<int> drawn = {201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 215, 220, 225, 226};
    // Equations, recursions, systems and level curves too, on the same pass.
    for (const int type : {kItemImplicit, kItemOdeDxDt, kItemRecursion, kItemOdeOrderN}) EXPECT_EQ(1u, drawn.count(type));
    for (const ItemKind& k : ItemKinds())
        EXPECT_EQ(drawn.count(k.type) != 0, Plot2DItemDrawer(k.type) != nullptr) << k.type;
    EXPECT_EQ(Plot2DItemDrawer(kItemPoint2D), Plot2DItemDrawer(kItemPointList));
    EXPECT_EQ(nullptr, Plot2DItemDrawer(999));
    EXPECT_NE(nullptr, Plot2DWebDiagonalDrawer());
}

}  // namespace
}  // namespace marlith
