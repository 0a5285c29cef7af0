// Start records of solutions: initialisation, texts, the coordinate of a section start, copies of
// whole chains and numbering.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/core/initial_point.h"

namespace marlith {
namespace {

TEST(InitialPoints, InitialisationTakesItsArguments) {
    InitialPoint p;
    p.Start = Vec3(1, 2, 3);
    p.T0 = 9;
    p.Step = 0.5L;
    AllocInitialPointTexts(p);
    p.Trees[2].reset(ExprNumber(1));
    // The earlier Start, T0, Step, Pen, texts and trees are all cleared; of the arguments, kind
    // 220, the -1 kept in SelX, method 2, letter 4 and End 1 are checked.
    InitInitialPoint(p, 220, -1, -1, -1, 2, 4, 1);
    EXPECT_EQ(0, p.Start.x);
    EXPECT_EQ(0, p.Start.z);
    EXPECT_EQ(220, p.Kind);
    EXPECT_EQ(1, p.Fresh);
    EXPECT_EQ(0, p.T0);
    EXPECT_EQ(1, p.End);
    EXPECT_EQ(2, p.Method);
    EXPECT_EQ(4, p.Letter);
    EXPECT_EQ(0, p.LetterValue);
    EXPECT_EQ(0, p.Step);
    EXPECT_EQ(0, p.Number);
    EXPECT_EQ((ItemPen{0, 0, 0}), p.Pen);
    EXPECT_EQ(-1, p.SelX);
    EXPECT_FALSE(p.HasTexts());
    EXPECT_FALSE(p.Trees[2]);
    AllocInitialPointTexts(p);
    // After fresh allocation every text is present and empty; a missing one would read "none".
    for (const auto& t : p.Texts) EXPECT_EQ(std::string(), t.value_or("none"));
}

TEST(InitialPoints, CoordinateFollowsTheSectionAxis) {
    InitialPoint p;
    p.Start = Vec3(4, 5, 6);
    static const struct {
        int method;
        Real value;
    } kCases[] = {{24, 4}, {25, 5}, {26, 6}, {0, 0}, {1, 0}, {2, 0}, {27, 0}};
    for (const auto& c : kCases) {
        p.Method = std::int16_t(c.method);
        EXPECT_EQ(c.value, InitialPointCoordinate(p)) << c.method;
    }
}

std::unique_ptr<InitialPoint> Record(int kind, Real t0) {
    auto p = std::make_unique<InitialPoint>();
    InitInitialPoint(*p, std::int16_t(kind), 0, 1, -1, 0, 0, 1);
    p->T0 = t0;
    // The pen's first field copies t0, so each record's pen differs.
    p->Pen = ItemPen{std::int16_t(t0), 2, 1};
    return p;
}

TEST(InitialPoints, PushedRecordsAreNumberedFromTheOldest) {
    InitialPointChain chain;
    EXPECT_EQ(0, CountInitialPoints(chain.get()));
    // Each push goes to the head and the records are numbered from the oldest, so the head of four
    // carries Number 3 and T0 3.
    for (int k = 0; k < 4; ++k) PushInitialPoint(chain, Record(210, k));
    ASSERT_EQ(4, CountInitialPoints(chain.get()));
    int expected = 3;
    for (const InitialPoint* p = chain.get(); p; p = p->Next, --expected) {
        EXPECT_EQ(expected, p->Number);
        EXPECT_EQ(expected, p->T0);  // newest first
    }
    FreeInitialPointChain(chain);
    EXPECT_FALSE(chain);
}

TEST(InitialPoints, CloneOfAnOrderNChainKeepsItsStartListsApart) {
    InitialPointChain chain;
    for (int k = 0; k < 3; ++k) {
        auto p = Record(220, k);
        p->Texts[0] = "1;" + std::to_string(k) + ";";
        p->Trees[0].reset(ExprNumber(Real(k)));
        PushInitialPoint(chain, std::move(p));
    }
    // The copy keeps order, pens and numbers but owns its records, texts and trees, so appending
    // to its texts leaves the source as it was.
    InitialPointChain copy = CloneInitialPointChain(chain.get());
    ASSERT_EQ(3, CountInitialPoints(copy.get()));
    const InitialPoint* s = chain.get();
    for (InitialPoint* c = copy.get(); c; c = c->Next, s = s->Next) {
        EXPECT_NE(s, c);
        EXPECT_EQ(*s->Texts[0], *c->Texts[0]);
        EXPECT_EQ(s->Pen, c->Pen);
        EXPECT_EQ(s->Number, c->Number);
        ASSERT_TRUE(c->Trees[0]);
        EXPECT_NE(s->Trees[0].get(), c->Trees[0].get());
        c->Texts[0]->append("9;");
    }
    EXPECT_EQ("1;2;", *chain->Texts[0]);  // the source stays untouched
    // Cloning an empty chain gives an empty chain.
    EXPECT_FALSE(CloneInitialPointChain(nullptr));
}

TEST(InitialPoints, CopyIntoARecordWithSuccessorsReplacesThem) {
    InitialPointChain source;
    PushInitialPoint(source, Record(210, 1));
    InitialPointChain target;
    for (int k = 0; k < 5; ++k) PushInitialPoint(target, Record(212, 10 + k));
    // The target takes the source record's contents, and its successors are freed, leaving a chain
    // of one.
    CopyInitialPoint(*source, *target);  // the four old successors are freed
    EXPECT_EQ(1, CountInitialPoints(target.get()));
    EXPECT_EQ(210, target->Kind);
    EXPECT_EQ(1, target->T0);
}

}  // namespace
}  // namespace marlith
