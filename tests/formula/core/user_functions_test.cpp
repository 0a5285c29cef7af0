// Storing user-defined functions and their plot-file section.

#include <gtest/gtest.h>

#include "base/binary_codec.h"
#include "tests/formula/core/formula_test_util.h"

using namespace marlith;

// The cases run in table order against one engine, so the later "sq" row collides with the "sq"
// stored two rows before it; only rows returning 1000 store anything.
TEST(UserFunctions, StoringRules) {
    test::Engine w;
    static const struct {
        const char* name;
        const char* formula;
        int result;
    } kCases[] = {
        {"", "x", 1024},
        {"f", "x", 1122},
        {"sin", "x", 1122},
        {"f2", "x", 1144},
        {"abcdefghij", "x", 1116},
        {"sq", "", 2024},
        {"sq", "x+", 2006},
        {"sq", "x*x", 1000},
        {"sq", "x", 1122},  // name in use
        {"abcdefghi", "x", 1000},
    };
    for (const auto& c : kCases) EXPECT_EQ(c.result, w.e.StoreUserFunction(c.name, c.formula, 1, -1)) << c.name;
    // A formula of 256 characters is refused with 2116 and stores nothing.
    EXPECT_EQ(2116, w.e.StoreUserFunction("long", std::string(256, 'x'), 1, -1));
    // Only "sq" and the nine-letter "abcdefghi" were stored.
    ASSERT_EQ(2u, w.e.UserFunctions.size());
    Real v = 0;
    ASSERT_EQ(0, w.e.TextToNumber("sq(3)", v));
    EXPECT_EQ(9, v);
    // Replacing keeps the name free of the keyword check.
    EXPECT_EQ(1000, w.e.StoreUserFunction("sq", "x*x*x", 1, 0));
    // 27 = 3*3*3 shows that entry 0 now holds the new formula.
    ASSERT_EQ(0, w.e.TextToNumber("sq(3)", v));
    EXPECT_EQ(27, v);
    // Folded at compile time: the tree is the constant.
    ASSERT_EQ(0, w.e.Compile("sq(2)"));
    // ExprTree takes ownership of the compile result.
    ExprTree t(w.e.TakeCompileResult());
    EXPECT_EQ(OpConst, t->op);
}

TEST(UserFunctions, PlotFileSection) {
    test::Engine w;
    ASSERT_EQ(1000, w.e.StoreUserFunction("sq", "x * x", 1, -1));
    ASSERT_EQ(1000, w.e.StoreUserFunction("fxy", "x+y", 2, -1));
    ByteWriter out;
    w.e.WriteUserFunctions(out);
    // The section is a 2-byte count, then one fixed-size record per function. In a record the
    // formula starts at 0, the name at 256 and the arity at 266, so byte 2 is the first formula's
    // "x".
    ASSERT_EQ(2 + 2 * UserFunctionRecordSize, out.data().size());
    EXPECT_EQ('x', out.data()[2]);
    EXPECT_EQ('s', out.data()[2 + 256]);
    EXPECT_EQ(1, out.data()[2 + 266]);

    test::Engine r;
    ByteReader in(out.data());
    ASSERT_TRUE(r.e.ReadUserFunctions(in, 55));
    ASSERT_EQ(2u, r.e.UserFunctions.size());
    EXPECT_EQ("x * x", r.e.UserFunctions[0].formula);
    EXPECT_EQ("fxy", r.e.UserFunctions[1].name);
    EXPECT_EQ(2, r.e.UserFunctions[1].arity);
    EXPECT_EQ(10, r.e.LastReservedIndex);  // FXY holds an X

    // A version-50 record of 77 bytes with an arity out of range.
    std::vector<std::uint8_t> old = {1, 0};
    std::vector<std::uint8_t> rec(OldUserFunctionRecordSize, 0);
    rec[0] = 'x', rec[1] = '^', rec[2] = '2';
    rec[61] = 's', rec[62] = 'q';
    rec[71] = 7;
    old.insert(old.end(), rec.begin(), rec.end());
    ByteReader oldIn(old);
    // Version 50 selects the 77-byte layout: a 61-byte formula, a 10-byte name and the arity at
    // 71. The engine's list is replaced, not appended to.
    ASSERT_TRUE(r.e.ReadUserFunctions(oldIn, 50));
    ASSERT_EQ(1u, r.e.UserFunctions.size());
    EXPECT_EQ("x^2", r.e.UserFunctions[0].formula);
    EXPECT_EQ("sq", r.e.UserFunctions[0].name);
    EXPECT_EQ(1, r.e.UserFunctions[0].arity);

    // A count beyond the bytes left changes nothing.
    std::vector<std::uint8_t> cut = {5, 0, 1, 2, 3};
    ByteReader cutIn(cut);
    // Five records are announced but only three bytes follow, so the read fails.
    EXPECT_FALSE(r.e.ReadUserFunctions(cutIn, 55));
    EXPECT_EQ(1u, r.e.UserFunctions.size());
}
