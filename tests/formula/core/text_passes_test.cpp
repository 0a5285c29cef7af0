// The text rewriting passes and the substitutions the plot windows make on formula texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/formula/core/formula_test_util.h"

using namespace marlith;

namespace {
std::string encode(FormulaEngine& e, std::string t) {
    EXPECT_EQ(0, e.EncodeKeywords(t, FormulaTextLimit));
    return t;
}
std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s.push_back(static_cast<char>(c));
    return s;
}
}  // namespace

TEST(TextPasses, EncodeKeywordsSplitsUnknownRuns) {
    test::Engine w;
    EXPECT_EQ(bytes({'X', '*', 227}), encode(w.e, "XPI"));
    EXPECT_EQ("P*I*X", encode(w.e, "PIX"));
    EXPECT_EQ(bytes({142, '(', 'X', ')'}), encode(w.e, "SIN(X)"));
    EXPECT_EQ(bytes({180, 24, '('}), encode(w.e, "JOINX("));
    EXPECT_EQ(bytes({181, 'Y', '('}), encode(w.e, "DERY("));
    EXPECT_EQ(bytes({183, 'T', '('}), encode(w.e, "INTT("));
    EXPECT_EQ(bytes({182, 2, '('}), encode(w.e, "UDFNY("));
    // ABS, LOG and ARG with a top-level comma.
    EXPECT_EQ(bytes({190, '(', 'X', ',', 'Y', ')'}), encode(w.e, "ABS(X,Y)"));
    EXPECT_EQ(bytes({139, '(', 150, '(', 'X', ')', ')'}), encode(w.e, "ABS(LOG(X))"));
    EXPECT_EQ(bytes({215, '(', '2', ',', 'X', ')'}), encode(w.e, "LOG(2,X)"));
    EXPECT_EQ(bytes({191, '(', 'X', ',', 'Y', ')'}), encode(w.e, "ARG(X,Y)"));
    EXPECT_EQ("A*R*G(X)", encode(w.e, "ARG(X)"));
    test::Engine c(true);
    EXPECT_EQ(bytes({147, '(', 'X', ')'}), encode(c.e, "ARG(X)"));
}

TEST(TextPasses, BracketHelpers) {
    EXPECT_EQ(6u, MatchingParen("F(A(B))", 1));
    EXPECT_EQ(std::string::npos, MatchingParen("F()", 1));
    EXPECT_EQ(std::string::npos, MatchingParen("F((A)", 1));
    EXPECT_EQ(6u, NextTopLevelComma("M(A(1,2),B)", 1) - 2);
    EXPECT_EQ(std::string::npos, NextTopLevelComma("M(,B)", 1));
    EXPECT_EQ(std::string::npos, NextTopLevelComma("M(A)+(B,C)", 1));
    std::size_t len = 0;
    EXPECT_EQ(2u, NextLetterRun("2*AB+C", 0, len));
    EXPECT_EQ(2u, len);
    EXPECT_EQ(std::string::npos, NextLetterRun("1+2", 0, len));
    EXPECT_EQ(5u, FindWord("FF+F*FFF", "FFF"));
}

TEST(TextPasses, SubstituteXYZKeepsReservedNames) {
    test::Engine w;
    std::string t = "MAX(X,EXP(Y))";
    ASSERT_EQ(0, w.e.SubstituteXYZ(t, 256, "T", "2", nullptr));
    EXPECT_EQ("MAX(T,EXP(2))", t);
    t = "JOINX(X|0,DERX(1,X*Y))+Z";
    ASSERT_EQ(0, w.e.SubstituteXYZ(t, 256, "(U)", "", "W"));
    EXPECT_EQ("JOINX((U)|0,DERX(1,(U)*Y))+W", t);
    // A result longer than the buffer leaves the text as it was.
    t = "X+X";
    EXPECT_EQ(17, w.e.SubstituteXYZ(t, 5, "LONG", nullptr, nullptr));
    EXPECT_EQ("X+X", t);
    // User function names holding X, Y or Z are protected too, however many there are.
    for (int i = 0; i < 40; ++i) {
        std::string name = "XF";
        name += static_cast<char>('A' + i % 26);
        name += static_cast<char>('A' + i / 26);
        w.e.UserFunctions.push_back({"x", name, 1});
    }
    w.e.BuildReservedNames();
    EXPECT_EQ(49, w.e.LastReservedIndex);
    t = "XFAB(X)+XFNA(X)";
    ASSERT_EQ(0, w.e.SubstituteXYZ(t, 256, "2", nullptr, nullptr));
    EXPECT_EQ("XFAB(2)+XFNA(2)", t);
}

TEST(TextPasses, MaskAndUnmaskRestoreNames) {
    test::Engine w;
    std::string t = "JOINX(X,EXP(XDOT(1)))";
    const std::string original = t;
    const int highest = w.e.MaskReservedNames(t);
    EXPECT_EQ(9, highest);
    // Only the variable is left: the names are markers now.
    EXPECT_EQ(6u, t.find('X'));
    EXPECT_EQ(6u, t.rfind('X'));
    EXPECT_EQ(std::string::npos, t.find("EXP"));
    w.e.UnmaskReservedNames(t, highest);
    EXPECT_EQ(original, t);
}

TEST(TextPasses, MarkFreeLetterAndReplace) {
    test::Engine w;
    std::string t = "n+sin(n)+sum(n^2,n,1,n)";
    w.e.MarkFreeLetter(t, 'N' - '@');
    FormulaEngine::ReplaceMarked(t, "3", 255);
    EXPECT_EQ("3+sin(3)+sum(3^2,3,1,3)", t);
    t = "ne+xn";
    w.e.MarkFreeLetter(t, 'N' - '@');
    FormulaEngine::ReplaceMarked(t, "12", 4);
    EXPECT_EQ("12e+", t);
}

TEST(TextPasses, InlineUserFunctions) {
    test::Engine w;
    w.e.UserFunctions.push_back({"x + 1", "f", 1});
    w.e.UserFunctions.push_back({"f(x)*y", "gg", 2});
    std::string t = "GG(A,B)";
    ASSERT_EQ(0, w.e.InlineUserFunctions(t, FormulaTextLimit));
    EXPECT_EQ("UDFNY(UDFNX(X+1,X)*Y,A,B)", t);
    t = "GG(A)";
    EXPECT_EQ(24, w.e.InlineUserFunctions(t, FormulaTextLimit));
    t = "GG(A,B";
    EXPECT_EQ(108, w.e.InlineUserFunctions(t, FormulaTextLimit));
    t = "2";
    EXPECT_EQ(17, w.e.InlineUserFunctions(t, 5));
}

TEST(TextPasses, TypedTextBecomesTheCompilersBytesInOnePass) {
    std::string out = "kept";
    ASSERT_TRUE(FormulaTextFromCodePage("x\xb2+\xe9(2)", out));
    EXPECT_EQ("x\xfd+\xe9(2)", out);
    ASSERT_TRUE(FormulaTextFromCodePage("\x80", out));
    EXPECT_EQ("\x80", out);
    out = "kept";
    EXPECT_FALSE(FormulaTextFromCodePage("x\xfd", out));  // y acute: its byte is the square sign's
    for (const char undefined : {'\x81', '\x8d', '\x8f', '\x90', '\x9d'})
        EXPECT_FALSE(FormulaTextFromCodePage(std::string("2+") + undefined, out)) << int(undefined);
    EXPECT_EQ("kept", out);
    // Every other byte passes as it is.
    int kept = 0;
    for (int b = 1; b < 256; ++b) {
        const std::string text = "x" + std::string(1, static_cast<char>(b)) + "1";
        if (FormulaTextFromCodePage(text, out) && b != 0xB2) kept += out == text;
    }
    EXPECT_EQ(255 - 1 - 6, kept);
    // The square sign compiles like "^2"; every other character above 127 is not understood,
    // whatever keyword its byte would be the code of.
    test::Engine w;
    ASSERT_TRUE(FormulaTextFromCodePage("3\xb2+1", out));
    Real v = 0;
    ASSERT_EQ(0, w.e.TextToNumber(out, v));
    EXPECT_EQ(9 + 1, v);
    ASSERT_TRUE(FormulaTextFromCodePage("\xe9(7)", out));
    EXPECT_EQ(1, w.e.TextToNumber(out, v));
}

// Every character of the code page above 127 but the square sign: message 1, whatever keyword
// code its byte has, typed or in the body of a user function.
TEST(TextPasses, CharactersAbove127AreNotKeywords) {
    test::Engine w;
    w.e.UserFunctions.push_back({"x\xb0", "dg", 1});  // a body with the degree sign in it
    w.e.UserFunctions.push_back({"x\xfd", "sq", 1});   // and one with the square sign
    w.e.BuildReservedNames();
    Real v = 0;
    for (int b = 128; b < 256; ++b) {
        const char c = static_cast<char>(b);
        for (const std::string& text : {std::string("2") + c, c + std::string("(1)"), "x" + std::string(1, c) + "x"}) {
            const int code = w.e.TextToNumber(text, v);
            if (b == OpSquare && text[0] == '2') {
                EXPECT_EQ(0, code);
                EXPECT_EQ(4, v);
            } else if (b != OpSquare) {
                EXPECT_EQ(1, code) << b << " in " << text;
            }
        }
    }
    EXPECT_EQ(1, w.e.TextToNumber("dg(2)", v));
    ASSERT_EQ(0, w.e.TextToNumber("sq(3)", v));
    EXPECT_EQ(9, v);

    // The same bytes as typed, through the typing pass: only the square sign compiles.
    for (int b = 128; b < 256; ++b) {
        std::string text;
        const int code = FormulaTextFromCodePage("2" + std::string(1, static_cast<char>(b)), text)
                             ? w.e.TextToNumber(text, v)
                             : 1;
        EXPECT_EQ(b == 0xB2 ? 0 : 1, code) << b;
    }
}
