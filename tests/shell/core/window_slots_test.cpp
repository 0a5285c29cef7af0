/*
 * Tests the table of twelve window slots and AllocWindowSlot, which finds one free slot, or two
 * for a pair in mode 1. When the name given to it is empty, it names the window from a shared
 * counter as prefix, number and extension. Allocation does not mark a slot as used, so each test
 * calls Take on the slot it was given.
 */
#include <gtest/gtest.h>

#include "shell/core/window_slots.h"

using namespace marlith;

TEST(WindowSlots, TwelveSlotsThenNone) {
    WindowSlotTable t;
    std::int32_t counter = 0;
    for (int i = 0; i < 12; ++i) {
        std::string name;
        const int slot = AllocWindowSlot(t, counter, name, ".kx2", 0, "sinnombre");
        ASSERT_EQ(i, slot);
        t.Take(slot, kKind2D);
        EXPECT_EQ("sinnombre" + std::to_string(i + 1) + ".kx2", name);
    }
    std::string name;
    // With all twelve slots taken, it returns -1, leaves the name empty and does not advance the
    // counter.
    EXPECT_EQ(-1, AllocWindowSlot(t, counter, name, ".kx2", 0, "sinnombre"));
    EXPECT_EQ("", name);
    EXPECT_EQ(12, counter);
    t.Release(4);
    EXPECT_EQ(4, t.FindFreeWindowSlot());
    EXPECT_EQ(1, t.CountFreeWindowSlots());
}

TEST(WindowSlots, PairNeedsTwoFreeSlotsAndNamesShareOneCounter) {
    WindowSlotTable t;
    std::int32_t counter = 0;
    std::string n1, n2, n3;
    t.Take(AllocWindowSlot(t, counter, n1, ".kx2", 0, "sinnombre"), kKind2D);
    t.Take(AllocWindowSlot(t, counter, n2, ".kx3", 0, "sinnombre"), kKind3D);
    // A pair needs two free slots and returns the first of them; its name takes the next counter
    // value, 3, after the two plain windows.
    const int pair = AllocWindowSlot(t, counter, n3, ".ma2", 1, "dominio");
    EXPECT_EQ(2, pair);
    EXPECT_EQ("sinnombre1.kx2", n1);
    EXPECT_EQ("sinnombre2.kx3", n2);
    EXPECT_EQ("dominio3.ma2", n3);
    // The range window's check: the name is given, nothing changes.
    t.Take(pair, kKindMapXY);
    // In mode 0 with a name already set, it returns the next free slot without renaming the window
    // or advancing the counter.
    EXPECT_EQ(3, AllocWindowSlot(t, counter, n3, ".ma2", 0, "rango"));
    EXPECT_EQ("dominio3.ma2", n3);
    EXPECT_EQ(3, counter);

    for (int i = 3; i < 11; ++i) t.Take(i, kKind2D);
    ASSERT_EQ(1, t.CountFreeWindowSlots());
    std::string m;
    EXPECT_EQ(-1, AllocWindowSlot(t, counter, m, ".maz", 1, "dominio"));  // eleven open: no pair
    std::string k;
    EXPECT_EQ(11, AllocWindowSlot(t, counter, k, ".kx2", 0, "sinnombre"));  // but one more window
}

TEST(WindowSlots, OpeningByNameKeepsTheCounter) {
    WindowSlotTable t;
    std::int32_t counter = 5;
    std::string name = "/home/u/curva.kx2";
    EXPECT_EQ(0, AllocWindowSlot(t, counter, name, ".kx2", 0, "sinnombre"));
    EXPECT_EQ("/home/u/curva.kx2", name);
    EXPECT_EQ(5, counter);
}

TEST(WindowSlots, OutOfRangeIndexesAreIgnored) {
    WindowSlotTable t;
    t.Take(-1, kKind2D);
    t.Take(12, kKind2D);
    t.Release(-1);
    EXPECT_EQ(12, t.CountFreeWindowSlots());
    // Entry for an index outside 0 to 11 gives 0.
    EXPECT_EQ(0, t.Entry(99));
    EXPECT_EQ(".lkx", ExtensionForKind(kKindLog));
    EXPECT_EQ("kxz.lf6", RecentListForKind(kKindMapZ));
}
