// Evaluated labels: '~' parts, what a label shows with its name, lines, expressions and dash
// character, and which records may be stored.

#include <gtest/gtest.h>

#include <string>

#include "document/core/evaluated_labels.h"
#include "tests/document/core/compile_fixture.h"

namespace marlith {
namespace {

class EvaluatedLabels : public test::CompileFixture {
protected:
    EvaluatedLabels() {
        SetLetter('A', 1);
        SetLetter('B', 2);
        SetLetter('X', 3);
        SetLetter('Y', 1);
    }
    std::string Parts(const std::string& text, bool formulaFirst, int decimals) {
        std::string out = "<";
        EvaluateLabelText(engine, &usage, text, out, formulaFirst, decimals);
        return out;
    }
    // Lines a and b shown with 2 decimals, the expression shown.
    static EvaluatedText TwoLines() {
        EvaluatedText e = InitEvaluatedText();
        e.texts = {"a", "b", "", ""};
        e.show = {1, 1, 0, 0, 1};
        e.decimals = {2, 2, 3};
        return e;
    }
    std::string Shown(const EvaluatedText& e) { return EvaluatedLabelText(engine, &usage, e); }
};

TEST_F(EvaluatedLabels, PartsAlternateBetweenFormulaAndLiteral) {
    EXPECT_EQ(Parts("a+b", true, 2), "<3.00");
    EXPECT_EQ(Parts("a~ cm", true, 1), "<1.0 cm");
    EXPECT_EQ(Parts("x = ~a~, y = ~b", false, 0), "<x =  1, y =  2");
    EXPECT_EQ(Parts("a~~b", true, 0), "< 1 2");         // an empty literal between two formulas
    EXPECT_EQ(Parts("1/0~ und ~(", true, 2), "<? und ?");  // does not evaluate; does not compile
    EXPECT_EQ(Parts("~", true, 2), "<?");                 // an empty formula part
    EXPECT_EQ(Parts("", false, 2), "<");
    EXPECT_EQ(Parts("-1234.5", true, 1), "<-1234.5");      // wider than its field
    // Decimals are kept to what the label dialog accepts.
    EXPECT_EQ(Parts("a", true, 400000000), "<1.000000000000000");
    EXPECT_EQ(Parts("a", true, -3), "< 1");
    EXPECT_TRUE(IsLetterUsed(usage, 1));
    EXPECT_TRUE(IsLetterUsed(usage, 2));
}

TEST_F(EvaluatedLabels, TheExamplesOfTheLabelDialog) {
    EvaluatedText e = TwoLines();
    EXPECT_EQ(Shown(e), "(a,b) = (1.00,2.00)");
    e.show[kShowLine2] = 0;
    EXPECT_EQ(Shown(e), "a = 1.00");
    e.show[kShowLine2] = 1;
    e.show[kShowExpression] = 0;
    EXPECT_EQ(Shown(e), "(1.00,2.00)");
    // Lines 1 and 3 shown, 2 hidden.
    e = TwoLines();
    e.texts[2] = "a+b";
    e.decimals[2] = 0;
    e.show[kShowLine2] = 0;
    e.show[kShowLine3] = 1;
    EXPECT_EQ(Shown(e), "(a,a+b) = (1.00, 3)");
}

TEST_F(EvaluatedLabels, DashCharacterReplacesMinusInTheExpressionOnly) {
    EvaluatedText e = InitEvaluatedText();
    e.texts[0] = "x-y";
    e.texts[1] = "y-x";
    e.show = {1, 1, 0, 0, 1};
    e.decimals = {2, 2, 3};
    e.replacement = 150;
    EXPECT_EQ(Shown(e), "(x\x96y,y\x96x) = (2.00,-2.00)");
    e.replacement = 0;
    EXPECT_EQ(Shown(e), "(x-y,y-x) = (2.00,-2.00)");
}

TEST_F(EvaluatedLabels, NameComesFirstWithTheThirdLinesDecimals) {
    SetLetter('A', 3);
    EvaluatedText e = InitEvaluatedText();
    e.texts = {"b", "", "", "Punto~a~"};
    e.show = {1, 0, 0, 1, 0};
    e.decimals = {2, 2, 0};
    // The word, the value 3 in a field of two, the empty trailing literal, a blank, the line.
    EXPECT_EQ(Shown(e), "Punto 3 2.00");
    // Without a shown line only the name part is left.
    e.show[kShowLine1] = 0;
    EXPECT_EQ(Shown(e), "Punto 3 ");
    // A name with a unit, two lines with units and the expression: what the plot window shows.
    e.texts = {"a~ cm", "b~ cm", "", "P~a+b~ kg"};
    e.show = {1, 1, 0, 1, 1};
    e.decimals = {1, 1, 2};
    EXPECT_EQ(Shown(e), "P5.00 kg (a~ cm,b~ cm) = (3.0 cm,2.0 cm)");
}

TEST_F(EvaluatedLabels, ValidationCompilesEachFormulaOfTheShownLines) {
    EvaluatedText e = TwoLines();
    EXPECT_EQ(ValidateEvaluatedText(engine, e), 0);
    // A line with a unit passes: only its formula parts are compiled.
    e.texts[1] = "b~ cm";
    EXPECT_EQ(ValidateEvaluatedText(engine, e), 0);
    e.texts[1] = "b~ cm~(";
    EXPECT_EQ(ValidateEvaluatedText(engine, e), ErrMissingParen);
    e.show[kShowLine2] = 0;  // a hidden line is not looked at
    EXPECT_EQ(ValidateEvaluatedText(engine, e), 0);
    e.texts[2] = "a+";
    e.show[kShowLine3] = 1;
    EXPECT_NE(ValidateEvaluatedText(engine, e), 0);
    // Nothing to show.
    e = InitEvaluatedText();
    e.show[kShowLine1] = 0;
    e.show[kShowName] = 1;
    EXPECT_EQ(ValidateEvaluatedText(engine, e), kEvaluatedTextEmpty);
    // An empty line that is shown passes (it shows "?" after the empty name and its blank).
    e.show[kShowLine1] = 1;
    EXPECT_EQ(ValidateEvaluatedText(engine, e), 0);
    EXPECT_EQ(Shown(e), " ?");
}

}  // namespace
}  // namespace marlith
