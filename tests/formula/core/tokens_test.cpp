// The keyword table, the class tables and the token helpers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/core/tokens.h"
#include "tests/formula/core/formula_test_util.h"

using namespace marlith;

// The order of the table matters, so names and codes are checked at each index. Synonyms share a
// code, and POWER and the four inverse secant and cosecant names come after DEG.
TEST(KeywordTable, OrderAndCodesEntryByEntry) {
    std::vector<std::pair<std::string, int>> expected = {
        {"!", 33},        {"ARCTAN", 128},  {"ATN", 128},     {"TAN", 129},     {"COS", 130},     {"EXP", 131},
        {"FACT", 132},    {"INT", 133},     {"SINH", 134},    {"COSH", 135},    {"TANH", 136},    {"ARCCOS", 137},
        {"LN", 138},      {"ABS", 139},     {"ARCSIN", 140},  {"SIN", 142},     {"SEC", 143},     {"CSC", 144},
        {"COT", 145},     {"ARG", 147},     {"SGN", 148},     {"FRAC", 149},    {"LOG", 150},     {"ITER", 151},
        {"ROOT", 152},    {"MAX", 153},     {"MIN", 154},     {"SECH", 155},    {"COTH", 156},    {"CSCH", 157},
        {"POW", 158},     {"BINOM", 159},   {"SUM", 161},     {"PROD", 162},    {"RAND", 163},    {"RND", 163},
        {"RANDOM", 163},  {"ERF", 164},     {"HVS", 165},     {"IFPOS", 166},   {"ZETA", 168},    {"GAMMA", 169},
        {"CIS", 170},     {"RE", 171},      {"IM", 172},      {"CONJ", 173},    {"GAUSS", 174},   {"NINF", 175},
        {"PINF", 176},    {"CHI", 177},     {"UDFN", 182},    {"FLOOR", 195},   {"CEIL", 196},    {"AGM", 202},
        {"LAMB", 205},    {"PSI", 207},     {"MOD", 208},     {"GCD", 209},     {"ARGSINH", 210}, {"ARGCOSH", 211},
        {"ARGTANH", 212}, {"ARGCOTH", 213}, {"ARCCOT", 214},  {"LG", 215},      {"PI", 227},      {"PHI", 232},
        {"HAIL", 233},    {"XDOT", 250},    {"SQR", 251},     {"SQRT", 251},    {"DEG", 255},     {"POWER", 158},
        {"ARCSEC", 216},  {"ARCCSC", 217},  {"ARGSECH", 218}, {"ARGCSCH", 219},
    };
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The letter families have consecutive codes: JOINA is 1001 and JOINZ is 1026, while DERX is
    // 2065 + 23 = 2088.
    for (int i = 0; i < 26; ++i) expected.push_back({"JOIN" + alphabet.substr(i, 1), 1001 + i});
    for (int i = 0; i < 26; ++i) expected.push_back({"DER" + alphabet.substr(i, 1), 2065 + i});
    expected.push_back({"UDFNX", 3001});
    expected.push_back({"UDFNY", 3002});
    expected.push_back({"UDFNZ", 3003});
    for (int i = 0; i < 26; ++i) expected.push_back({"INT" + alphabet.substr(i, 1), 4065 + i});
    expected.push_back({"EIF", 203});
    expected.push_back({"EIS", 204});

    const KeywordTable& table = StandardKeywordTable();
    // The sizes are checked first with ASSERT, so the loop below cannot read past the end of
    // expected.
    ASSERT_EQ(expected.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(expected[i].first, table[i].name) << "entry " << i;
        EXPECT_EQ(expected[i].second, table[i].code) << "entry " << i;
    }
}

TEST(KeywordTable, SynonymsAndWindowKinds) {
    test::Engine real;
    test::Engine complex(true);
    // Every synonym must resolve to the same code as its partner.
    for (const char* s : {"RND", "RAND", "RANDOM"}) EXPECT_EQ(163, real.e.LookupKeyword(s));
    EXPECT_EQ(251, real.e.LookupKeyword("SQR"));
    EXPECT_EQ(251, real.e.LookupKeyword("SQRT"));
    EXPECT_EQ(158, real.e.LookupKeyword("POW"));
    EXPECT_EQ(158, real.e.LookupKeyword("POWER"));
    EXPECT_EQ(128, real.e.LookupKeyword("ATN"));
    EXPECT_EQ(128, real.e.LookupKeyword("ARCTAN"));
    for (const char* s : {"CIS", "RE", "IM"}) {
        // These names resolve only in the complex engine; the real engine returns 0, the same
        // result as an unknown word.
        EXPECT_EQ(0, real.e.LookupKeyword(s)) << s;
        EXPECT_NE(0, complex.e.LookupKeyword(s)) << s;
    }
    // Lookup matches whole names only: SIN followed by X is not a keyword.
    EXPECT_EQ(0, real.e.LookupKeyword("SINX"));
}

TEST(ClassTables, Members) {
    const ClassTables& t = StandardClassTables();
    // "#" is no typed character; every byte from 128 is valid.
    EXPECT_FALSE(t.valid['#']);
    EXPECT_FALSE(t.valid[1]);
    EXPECT_TRUE(t.valid['|']);
    // Every byte from 128 up is accepted as a character, whatever its code means.
    for (int c = 128; c < 256; ++c) EXPECT_TRUE(t.valid[c]) << c;
    // Two- and many-argument functions are binary operators, not one-argument functions.
    for (int c : {151, 152, 158, 159, 191, 202, 205, 207, 215}) {
        // These codes must have both the two-argument and the binary flags set, and must not be
        // marked as one-argument functions.
        EXPECT_TRUE(t.twoArgument[c] && t.binary[c] && !t.oneArgument[c]) << c;
    }
    for (int c : {153, 154, 166, 180, 182, 190, 193, 194, 208, 209}) {
        // Many-argument codes are also binary and not one-argument.
        EXPECT_TRUE(t.manyArgument[c] && t.binary[c] && !t.oneArgument[c]) << c;
    }
    for (int c : {161, 162, 181, 183, 184, 220, 221, 224, 225}) EXPECT_TRUE(t.binary[c] && !t.oneArgument[c]) << c;
    for (int c : {128, 146, 233, 253, 255}) EXPECT_TRUE(t.oneArgument[c]) << c;
    // These mark the places where a minus is unary: after the sentinel, an opening bracket, a
    // negation or '*', but not after ')'.
    EXPECT_TRUE(t.minusContext[OpSentinel] && t.minusContext['('] && t.minusContext[OpNeg] && t.minusContext['*']);
    EXPECT_FALSE(t.minusContext[')']);
    EXPECT_TRUE(t.operandStart['#'] && t.operandStart['('] && t.operandStart['@'] && t.operandStart[142]);
    EXPECT_FALSE(t.operandStart[')']);
    EXPECT_TRUE(t.derivativeLeaves['X'] && t.derivativeLeaves['#'] && t.derivativeLeaves[209]);
    // The chain rule flag holds for 253 and 142 but not for 137.
    EXPECT_TRUE(t.chainRule[253] && t.chainRule[142] && !t.chainRule[137]);
}

TEST(FormulaTokens, ShiftsCopyWholeTokens) {
    std::vector<FormulaToken> v(5);
    for (int i = 0; i < 5; ++i) {
        // Each token gets a distinct code and value, so the shifts below can be traced.
        InitFormulaToken(v[i], 100 + i);
        v[i].value = Complex(i, 0);
    }
    TokenShiftLeft(v, 1, 3, 4);  // delete tokens 1 and 2
    EXPECT_EQ(100, v[0].code);
    EXPECT_EQ(103, v[1].code);
    EXPECT_EQ(104, v[2].code);
    // The value moves together with the code, which shows that whole tokens are copied.
    EXPECT_EQ(4, v[2].value.re);
    TokenShiftRight(v, 1, 2, 2);  // open two places before token 1
    // Tokens 1 and 2 (codes 103 and 104) move to indices 3 and 4.
    EXPECT_EQ(103, v[3].code);
    EXPECT_EQ(104, v[4].code);
}

TEST(FormulaTokens, EquationToExpression) {
    std::string d = "untouched";
    EXPECT_FALSE(EquationToExpression(d, "y="));
    EXPECT_FALSE(EquationToExpression(d, "x^2"));
    // On failure, a missing right side or a text with no '=', the destination is left unchanged.
    EXPECT_EQ("untouched", d);
    EXPECT_TRUE(EquationToExpression(d, "y=x^2"));
    // The right side minus the bracketed left side, so the equation holds where the expression is
    // zero.
    EXPECT_EQ("x^2-(y)", d);
}
