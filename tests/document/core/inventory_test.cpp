// The inventory's arrays and their growth.

#include <gtest/gtest.h>

#include <string>

#include "document/core/inventory.h"

namespace marlith {
namespace {

// n items 0..n-1, each with its own text, tree, name, group flag, side trees and colour.
void Fill(Inventory& inv, int n) {
    // Each field of record i is derived from i, so a record that ends up in the wrong slot or
    // loses a field shows up as a mismatch. Odd i get type 303 and even i get type 201.
    for (int i = 0; i < n; ++i) {
        const auto k = std::size_t(i);
        // The third argument comes back as the pen colour, so record i's pen colour is i. Only the
        // odd records, of type 303, carry kMeshPoints mesh points; the resize test checks both
        // after the move.
        InitPlotItem(inv.Items[k], i % 2 ? 303 : 201, i, 50);
        inv.Items[k].Texts[0] = "item " + std::to_string(i);
        inv.Items[k].Trees[0].reset(ExprNumber(i));
        inv.SetItemName(i, "nombre" + std::to_string(i));
        // The group flag is set on records 0, 3, 6 and so on.
        inv.ItemGroup[k] = std::uint8_t(i % 3 == 0);
        inv.SightTrees[k].reset(ExprNumber(100 + i));
        inv.RangeFromTrees[k].reset(ExprNumber(200 + i));
        inv.RangeToTrees[k].reset(ExprNumber(300 + i));
        inv.ArrowTrees[k].reset(ExprNumber(400 + i));
        inv.TransformTrees[k].reset(ExprNumber(500 + i));
        // Using i + 1 keeps every filled colour non-zero, so a filled record is never confused
        // with a cleared slot, whose colour is 0. For example, i = 0 gives 0x010203 and i = 2
        // gives 0x030609.
        inv.ItemColours[k] = 0x010203u * std::uint32_t(i + 1);
        // After Fill(inv, n), LastIndex is n - 1. Fill(inv, 0) leaves it at -1, as in a new
        // inventory.
        inv.LastIndex = std::int16_t(i);
    }
}

// LastIndex -1 means no record is in use, and MaxIndex 35 gives slots 0..35. HasRoom turns false
// once LastIndex reaches MaxIndex.
TEST(InventoryArrays, NewInventoryHoldsThirtySixEmptyRecords) {
    Inventory inv;
    EXPECT_EQ(-1, inv.LastIndex);
    EXPECT_EQ(35, inv.MaxIndex);
    EXPECT_EQ(0, inv.Count());
    // Every parallel array has the same length, so one index k names one record across all of
    // them.
    for (std::size_t size : {inv.Items.size(), inv.ItemNames.size(), inv.ItemGroup.size(), inv.SightTrees.size(),
                             inv.RangeFromTrees.size(), inv.RangeToTrees.size(), inv.ArrowTrees.size(),
                             inv.TransformTrees.size(), inv.ItemColours.size()})
        EXPECT_EQ(36u, size);
    EXPECT_TRUE(inv.HasRoom());
    Fill(inv, 36);
    EXPECT_FALSE(inv.HasRoom());
}

TEST(InventoryArrays, NamesAreCutToTwentyCharacters) {
    Inventory inv;
    // The kept prefix is exactly twenty characters, trailing space included: "un nombre muy largo
    // " has 2 + 1 + 6 + 1 + 3 + 1 + 5 + 1 = 20.
    inv.SetItemName(0, "un nombre muy largo para un item");
    EXPECT_EQ("un nombre muy largo ", inv.ItemNames[0]);
}

TEST(InventoryArrays, ResizingWithCarryOverKeepsEverything) {
    Inventory inv;
    Fill(inv, 36);
    // A maximum of 39 gives MaxIndex + 1 = 40 slots in every array, while LastIndex stays at 35.
    ASSERT_TRUE(ResizeInventory(inv, 39, true));
    EXPECT_EQ(39, inv.MaxIndex);
    EXPECT_EQ(35, inv.LastIndex);
    EXPECT_EQ(40u, inv.Items.size());
    EXPECT_EQ(40u, inv.TransformTrees.size());
    // With carry-over, every field of the 36 records survives the move, including each owned
    // expression tree.
    for (int i = 0; i < 36; ++i) {
        const auto k = std::size_t(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(i % 2 ? 303 : 201, inv.Items[k].Type);
        EXPECT_EQ(i, inv.Items[k].Pen.Colour);
        EXPECT_EQ("item " + std::to_string(i), inv.Items[k].Texts[0]);
        ASSERT_TRUE(inv.Items[k].Trees[0]);
        EXPECT_EQ(i, inv.Items[k].Trees[0]->value.re);
        EXPECT_EQ(i % 2 ? kMeshPoints : 0u, inv.Items[k].Points.size());
        EXPECT_EQ("nombre" + std::to_string(i), inv.ItemNames[k]);
        EXPECT_EQ(i % 3 == 0, inv.ItemGroup[k] != 0);
        EXPECT_EQ(100 + i, inv.SightTrees[k]->value.re);
        EXPECT_EQ(200 + i, inv.RangeFromTrees[k]->value.re);
        EXPECT_EQ(300 + i, inv.RangeToTrees[k]->value.re);
        EXPECT_EQ(400 + i, inv.ArrowTrees[k]->value.re);
        EXPECT_EQ(500 + i, inv.TransformTrees[k]->value.re);
        EXPECT_EQ(0x010203u * std::uint32_t(i + 1), inv.ItemColours[k]);
    }
    // The four new slots 36..39 start as empty records.
    for (std::size_t k = 36; k < 40; ++k) {
        EXPECT_EQ(0, inv.Items[k].Type);
        EXPECT_TRUE(inv.ItemNames[k].empty());
        EXPECT_EQ(0, inv.ItemGroup[k]);
        EXPECT_FALSE(inv.SightTrees[k]);
        EXPECT_EQ(0u, inv.ItemColours[k]);
    }
    // LastIndex 35 is now below MaxIndex 39, so there is room again.
    EXPECT_TRUE(inv.HasRoom());
}

TEST(InventoryArrays, ResizingWithoutCarryOverStartsEmptyArrays) {
    Inventory inv;
    Fill(inv, 5);
    // Without carry-over, every slot is emptied, but LastIndex still reports 4, so records 0..4
    // must be filled again by the caller.
    ASSERT_TRUE(ResizeInventory(inv, 14, false));  // a document reader fills the records next
    EXPECT_EQ(4, inv.LastIndex);
    EXPECT_EQ(14, inv.MaxIndex);
    for (std::size_t k = 0; k < 15; ++k) {
        EXPECT_EQ(0, inv.Items[k].Type);
        EXPECT_TRUE(inv.ItemNames[k].empty());
        EXPECT_FALSE(inv.ArrowTrees[k]);
    }
}

// A maximum is accepted only when it is at least the last index, at least 0 and at most 32000.
// Every refused case leaves the inventory as it was.
TEST(InventoryArrays, MaximaItCannotIndexAreRefused) {
    static const struct {
        int lastIndex;
        int maximum;
        bool accepted;
    } kCases[] = {
        {35, 34, false},     // below the last index
        {35, 35, true},      // exactly full
        {-1, 0, true},
        {-1, -1, false},     // no room for any record
        {-1, 32000, true},
        {-1, 32001, false},  // beyond the largest inventory
        {10, 70000, false},
    };
    for (const auto& c : kCases) {
        Inventory inv;
        // Filling lastIndex + 1 records makes LastIndex equal c.lastIndex, and -1 fills nothing.
        Fill(inv, c.lastIndex + 1);
        const bool accepted = ResizeInventory(inv, c.maximum, true);
        EXPECT_EQ(c.accepted, accepted) << c.lastIndex << " " << c.maximum;
        if (accepted) {
            EXPECT_EQ(c.maximum, inv.MaxIndex);
        } else {
            // A refusal keeps the 36 slots, the last index and the records' contents; record 0's
            // text proves nothing was cleared.
            EXPECT_EQ(35, inv.MaxIndex);
            EXPECT_EQ(36u, inv.Items.size());
            EXPECT_EQ(c.lastIndex, inv.LastIndex);
            if (c.lastIndex >= 0) {
                EXPECT_EQ("item 0", inv.Items[0].Texts[0]);
            }
        }
    }
}

}  // namespace
}  // namespace marlith
