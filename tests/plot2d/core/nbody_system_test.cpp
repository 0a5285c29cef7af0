// The n-body system: the random system, the Euler step against a loop written by hand, the run's
// stops and keys, collisions, the table rebuilt from a file's records, bodies added and deleted.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "plot2d/core/nbody_system.h"

namespace marlith {
namespace {

using namespace nbody;

// Formats with 17 significant digits. It is passed to NewRandomSystem as its number formatter, so
// body texts can be compared with Fmt of a slot value.
std::string Fmt(Real v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Lg", v);
    return buf;
}

// The engine sits in a shared_ptr, so every copy of the returned lambda advances one state, and
// the same seed repeats the same sequence.
RandomSource Seeded(unsigned seed) {
    auto g = std::make_shared<std::minstd_rand>(seed);
    return [g] { return int((*g)()); };
}

// Builds an orbital item filled with a random system; the two strings become the body name prefix
// and the centre's name.
PlotItem RandomItem(unsigned seed) {
    PlotItem it;
    InitPlotItem(it, kItemOrbital, 1, 50);
    NewRandomSystem(it, Seeded(seed), Fmt, "cuerpo", "centro de gravedad");
    return it;
}

TEST(NBodySystem, RandomSystemsLieOnTheCircleInTheirBandsMovingCounterClockwise) {
    PlotItem a = RandomItem(7), b = RandomItem(8);
    ASSERT_EQ(3, BodyCount(a));
    EXPECT_EQ(4, CountInitialPoints(a.SubCurves.get()));
    bool differ = false;
    for (int i = 0; i < 3; ++i) {
        const Vec3 p = Slot(a, kPos0, i), v = Slot(a, kVel0, i);
        EXPECT_NEAR(2.4, double(std::hypot(p.x, p.y)), 1e-15);
        Real theta = std::atan2(p.y, p.x);
        if (theta < 0) theta += 2 * std::numbers::pi_v<Real>;
        EXPECT_GT(theta, 2 * i + 0.7L);
        EXPECT_LT(theta, 2 * i + 1.2L);
        EXPECT_NEAR(0.3, double(std::hypot(v.x, v.y)), 1e-15);
        EXPECT_GT(p.x * v.y - p.y * v.x, 0);  // counter-clockwise
        // Each body has mass 1, its x-velocity text written by Fmt, "0.0" in the third text,
        // colour i + 4, and a name made of the prefix and its index.
        EXPECT_EQ(1, Slot(a, kMass, i).x);
        EXPECT_EQ(Fmt(v.x), *BodyRecord(a, i)->Texts[0]);
        EXPECT_EQ("0.0", *BodyRecord(a, i)->Texts[2]);
        EXPECT_EQ(i + 4, BodyRecord(a, i)->Pen.Colour);
        EXPECT_EQ("cuerpo " + std::to_string(i), *BodyRecord(a, i)->Texts[kNameText]);
        differ = differ || Slot(a, kPos0, i).x != Slot(b, kPos0, i).x;
    }
    EXPECT_TRUE(differ);
    EXPECT_EQ("centro de gravedad", *BodyRecord(a, 3)->Texts[kNameText]);
    // The centre record, after the three bodies, holds their total mass.
    EXPECT_EQ(3, Slot(a, kMass, 3).x);
    // The centre of gravity is the mean of the three.
    EXPECT_NEAR(double((Slot(a, kPos0, 0).x + Slot(a, kPos0, 1).x + Slot(a, kPos0, 2).x) / 3),
                double(Slot(a, kPos0, 3).x), 1e-18);
    // Run defaults: the step 0.002 / 100, the largest int as the position count, and the watch and
    // window-limit flags on.
    EXPECT_EQ(Real(0.002L) / 100, StepSize(a));
    EXPECT_EQ(2147483647, Positions(a));
    EXPECT_EQ(1, Watch(a));
    EXPECT_EQ(1, WindowLimit(a));
    EXPECT_EQ(0, OriginFlag(a));
    // The same seed gives the same system.
    PlotItem c = RandomItem(7);
    // memcmp over 10 bytes compares the 80-bit long double value itself and skips any padding
    // after it.
    EXPECT_EQ(0, std::memcmp(&Slot(a, kPos0, 1).x, &Slot(c, kPos0, 1).x, 10));
}

// The same integration written out by hand over plain long double arrays.
struct HandLoop {
    int n;
    long double G, h;
    long double P[11][3], V[11][3], m[11], W[11][11];
    // One explicit Euler step. First the coefficient G / r^3 is computed for every pair from the
    // old positions. The displacements V*h are saved before the velocities change, so positions
    // move with the old velocities.
    void Step() {
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                long double dx = P[j][0] - P[i][0], dy = P[j][1] - P[i][1], dz = P[j][2] - P[i][2];
                long double r = std::sqrt(dx * dx + dy * dy + dz * dz);
                // The table is symmetric, so each pair's root is taken only once.
                W[i][j] = W[j][i] = G / (r * r * r);
            }
        long double D[11][3];
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c) D[i][c] = V[i][c] * h;
        for (int i = 0; i < n; ++i) {
            long double a[3] = {0, 0, 0};
            for (int j = 0; j < n; ++j) {
                if (j == i) continue;
                const long double f = m[j] * W[i][j];
                // Accumulating (Pj - Pi) * m_j * W in this order keeps the same sequence of
                // roundings as the code under test.
                for (int c = 0; c < 3; ++c) a[c] = a[c] + (P[j][c] - P[i][c]) * f;
            }
            for (int c = 0; c < 3; ++c) V[i][c] = V[i][c] + a[c] * h;
        }
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c) P[i][c] = P[i][c] + D[i][c];
    }
};

TEST(NBodySystem, TenThousandStepsEqualTheHandWrittenEulerLoopBitForBit) {
    PlotItem it = RandomItem(11);
    // An unequal mass makes the masses differ; ComputeMassFractions refreshes the values derived
    // from the masses.
    Slot(it, kMass, 1).x = 2.5L;
    ComputeMassFractions(it);
    HandLoop hand{};
    hand.n = 3;
    hand.G = Gravity(it);
    hand.h = StepSize(it);
    for (int i = 0; i < 3; ++i) {
        const Vec3 p = Slot(it, kPos0, i), v = Slot(it, kVel0, i);
        hand.P[i][0] = p.x, hand.P[i][1] = p.y, hand.P[i][2] = p.z;
        hand.V[i][0] = v.x, hand.V[i][1] = v.y, hand.V[i][2] = v.z;
        hand.m[i] = Slot(it, kMass, i).x;
    }
    RunHooks hooks;
    // 100 intervals of 100 calculations each make the 10000 steps repeated by hand below.
    const RunResult r = RunIntervals(it, 100, 100, hooks);
    EXPECT_EQ(100, r.drawn);
    EXPECT_FALSE(r.collided);
    for (int k = 0; k < 10000; ++k) hand.Step();
    for (int i = 0; i < 3; ++i) {
        const Vec3 p = Slot(it, kPos, i), v = Slot(it, kVel, i);
        EXPECT_EQ(0, std::memcmp(&p.x, &hand.P[i][0], 10)) << i;
        EXPECT_EQ(0, std::memcmp(&p.y, &hand.P[i][1], 10)) << i;
        EXPECT_EQ(0, std::memcmp(&v.x, &hand.V[i][0], 10)) << i;
        EXPECT_EQ(0, std::memcmp(&v.y, &hand.V[i][1], 10)) << i;
        // With the origin flag 0, the display slot holds the position unchanged.
        EXPECT_EQ(0, std::memcmp(&Slot(it, kDisplay, i).x, &hand.P[i][0], 10)) << i;
    }
    // A second run starts again from the initial state: the same end.
    const Vec3 end = Slot(it, kPos, 2);
    RunIntervals(it, 100, 100, hooks);
    EXPECT_EQ(0, std::memcmp(&end.x, &Slot(it, kPos, 2).x, 10));
}

// The interval hook returns false from interval leaveAt onward, meaning a body has left. With the
// limit on the run stops there; with it off all 40 intervals are drawn. pollKey is counted per
// call: S stops the run and is returned, and other keys leave the path unchanged.
TEST(NBodySystem, TheRunStopsAtTheWindowLimitAndAtSAndOtherKeysChangeNothing) {
    struct Case {
        const char* what;
        bool limit;
        int leaveAt, keyAt, key;
        std::int64_t drawn;
        int result;
    } cases[] = {
        {"a body leaves at 5 with the limit on", true, 5, 0, 0, 5, 0},
        {"a body leaves at 5 with the limit off", false, 5, 0, 0, 40, 0},
        {"S after interval 3", true, 0, 3, kStopKey, 3, kStopKey},
        {"another key after interval 3", true, 0, 3, 'A', 40, 0},
    };
    PlotItem quiet = RandomItem(3);
    // A run with no hooks, as the reference path for the cases that draw all 40 intervals.
    RunIntervals(quiet, 40, 10, {});
    for (const Case& c : cases) {
        PlotItem it = RandomItem(3);
        WindowLimit(it) = c.limit ? 1 : 0;
        RunHooks hooks;
        hooks.interval = [&](int k) { return !(c.leaveAt && k >= c.leaveAt); };
        int polls = 0;
        hooks.pollKey = [&] { return ++polls == c.keyAt ? c.key : 0; };
        const RunResult r = RunIntervals(it, 40, 10, hooks);
        EXPECT_EQ(c.drawn, r.drawn) << c.what;
        EXPECT_EQ(c.result, r.key) << c.what;
        if (c.drawn == 40) {  // the whole path, as without any key
            EXPECT_EQ(0, std::memcmp(&Slot(quiet, kPos, 0).x, &Slot(it, kPos, 0).x, 10)) << c.what;
        }
    }
}

// Bodies 0.0005 apart make ComputePairCoefficients report kCollision. The pair keeps the 7 set
// beforehand, the other pairs are recomputed, and the run still draws all 5 intervals with finite
// positions.
TEST(NBodySystem, AClosePairKeepsItsLastCoefficientAndTheRunGoesOn) {
    PlotItem it = RandomItem(5);
    // Bodies 0 and 1 start 0.0005 apart.
    Slot(it, kPos0, 1) = Vec3(Slot(it, kPos0, 0).x + 0.0005L, Slot(it, kPos0, 0).y, 0);
    Slot(it, kVel0, 1) = Slot(it, kVel0, 0);
    Coefficient(it, 0, 1) = Coefficient(it, 1, 0) = 7;
    ResetToInitialState(it);
    EXPECT_EQ(kCollision, ComputePairCoefficients(it));
    EXPECT_EQ(7, Coefficient(it, 0, 1));
    EXPECT_EQ(7, Coefficient(it, 1, 0));
    EXPECT_NE(7, Coefficient(it, 0, 2));
    const RunResult r = RunIntervals(it, 5, 10, {});
    EXPECT_TRUE(r.collided);
    EXPECT_EQ(5, r.drawn);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(Slot(it, kPos, i).x));
}

TEST(NBodySystem, TheOriginIsABodyOrTheCentreOfGravity) {
    PlotItem it = RandomItem(9);
    // Zero total momentum: the centre of gravity stays at rest.
    OriginFlag(it) = 1;
    OriginBody(it) = 3;
    RunIntervals(it, 20, 20, {});
    const Vec3 c = Slot(it, kPos, 3);
    Vec3 sum(0, 0, 0);
    for (int i = 0; i < 3; ++i) sum = Vec3(sum.x + Slot(it, kDisplay, i).x, sum.y + Slot(it, kDisplay, i).y, 0);
    EXPECT_NEAR(0, double(sum.x), 1e-15);
    EXPECT_NEAR(double(Slot(it, kPos0, 3).x), double(c.x), 1e-3);
    // With body 1 as origin, its own display is exactly 0, and the others are offset by body 1's
    // initial position.
    OriginBody(it) = 1;
    RunIntervals(it, 20, 20, {});
    EXPECT_EQ(0, Slot(it, kDisplay, 1).x);
    EXPECT_EQ(Slot(it, kPos0, 0).x - Slot(it, kPos0, 1).x, InitialDisplayPosition(it, 0).x);
}

// RebuildBodyTable reads velocities from the texts and masses from the Step fields. "0.25" is
// read, and "2*A" gives 0. Body 1's mass becomes 4, so the centre's total is 1 + 4 + 1 = 6, and
// body 1's fraction is 4 / 6.
TEST(NBodySystem, TheTableIsRebuiltFromTheRecordsAndDamagedItemsAreRefused) {
    PlotItem it = RandomItem(4);
    *BodyRecord(it, 0)->Texts[0] = "0.25";
    *BodyRecord(it, 0)->Texts[1] = "2*A";  // not a plain number
    BodyRecord(it, 1)->Step = 4;
    ASSERT_EQ(0, RebuildBodyTable(it));
    EXPECT_EQ(0.25L, Slot(it, kVel0, 0).x);
    EXPECT_EQ(0, Slot(it, kVel0, 0).y);
    EXPECT_EQ(4, Slot(it, kMass, 1).x);
    EXPECT_EQ(6, Slot(it, kMass, 3).x);
    EXPECT_EQ(Real(4) / 6, Slot(it, kMass, 1).y);

    struct Case {
        const char* what;
        void (*spoil)(PlotItem&);
    } cases[] = {
        {"one body", [](PlotItem& p) { p.Option8 = 1; }},
        {"twelve bodies", [](PlotItem& p) { p.Option8 = 12; }},
        {"a negative count", [](PlotItem& p) { p.Option8 = -3; }},
        {"records missing", nullptr},
        {"no calculations", [](PlotItem& p) { Calculations(p) = 0; }},
        {"a negative interval", [](PlotItem& p) { Interval(p) = -1; }},
    };
    // Each spoiled copy must give kDamagedItem and leave the slot table as it was.
    for (const Case& c : cases) {
        PlotItem bad = RandomItem(4);
        // Unlinks the centre's record from the list before freeing it, so no pointer to the freed
        // record is left.
        if (!c.spoil) {  // the centre's record is missing
            InitialPoint* third = BodyRecord(bad, 3);
            BodyRecord(bad, 2)->Next = nullptr;
            delete third;
        } else {
            c.spoil(bad);
        }
        const Vec3 before = Slot(bad, kPos0, 0);
        EXPECT_EQ(kDamagedItem, RebuildBodyTable(bad)) << c.what;
        EXPECT_EQ(before.x, Slot(bad, kPos0, 0).x) << c.what;
    }
}

TEST(NBodySystem, TheRunLengthIsTheLastRunsWhileItCountsElseTheOneAskedFor) {
    PlotItem it = RandomItem(4);
    Positions(it) = 500;
    // With Positions 500 the run length is 500. After DrawnCount is set to 37 it is 37, and
    // Positions stays 500.
    EXPECT_EQ(500, IntervalsToRun(it));
    DrawnCount(it) = 37;
    EXPECT_EQ(37, IntervalsToRun(it));
    EXPECT_EQ(500, Positions(it));
    DrawnCount(it) = 0;
    EXPECT_EQ(0, IntervalsToRun(it));
    Calculations(it) = 0.2L;
    // Fewer than one calculation per interval still gives one.
    EXPECT_EQ(1, CalculationsPerInterval(it));
}

TEST(NBodySystem, BodiesAreAddedAtTheCentreOfGravityAndDeletedWithTheirSlots) {
    PlotItem it = RandomItem(6);
    const Vec3 centre = Slot(it, kPos0, 3);
    // The new body takes the old centre slot's position, with the total mass of the others. The
    // centre's record moves up one, its slot starting with mass 1 and position 0.
    ASSERT_TRUE(AddBody(it, "cuerpo"));
    EXPECT_EQ(4, BodyCount(it));
    EXPECT_EQ(5, CountInitialPoints(it.SubCurves.get()));
    EXPECT_EQ("cuerpo 3", *BodyRecord(it, 3)->Texts[kNameText]);
    EXPECT_EQ("centro de gravedad", *BodyRecord(it, 4)->Texts[kNameText]);
    EXPECT_EQ(centre.x, Slot(it, kPos0, 3).x);
    EXPECT_EQ(3, Slot(it, kMass, 3).x);  // the total of the others
    EXPECT_EQ(1, Slot(it, kMass, 4).x);
    EXPECT_EQ(0, Slot(it, kPos0, 4).x);
    while (BodyCount(it) < kMaxBodies) ASSERT_TRUE(AddBody(it, "cuerpo"));
    EXPECT_FALSE(AddBody(it, "cuerpo"));  // the twelfth slot is the centre's
    EXPECT_EQ(12, CountInitialPoints(it.SubCurves.get()));

    PlotItem three = RandomItem(6);
    const Vec3 last = Slot(three, kPos0, 2);
    OriginFlag(three) = 1;
    // Deleting body 1 moves the last body down into its slot, keeping its name, and clears the
    // origin flag.
    ASSERT_TRUE(DeleteBody(three, 1, "cuerpo"));
    EXPECT_EQ(2, BodyCount(three));
    EXPECT_EQ(last.x, Slot(three, kPos0, 1).x);
    EXPECT_EQ("cuerpo 2", *BodyRecord(three, 1)->Texts[kNameText]);
    EXPECT_EQ("centro de gravedad", *BodyRecord(three, 2)->Texts[kNameText]);
    EXPECT_EQ(0, OriginFlag(three));
    EXPECT_FALSE(DeleteBody(three, 0, "cuerpo"));  // two bodies stay
    PlotItem other = RandomItem(1);
    EXPECT_FALSE(DeleteBody(other, 3, "cuerpo"));  // the centre of gravity is no body
}

}  // namespace
}  // namespace marlith
