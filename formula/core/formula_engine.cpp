/*
 * Evaluates typed texts as numbers and builds and frees the engine's fixed trees. SetupEngine
 * frees each tree before rebuilding it, so it may run more than once, and the destructor frees
 * what it built along with the tokens' nodes. The number routines compile the text, evaluate the
 * tree and keep only its real part.
 */
#include "formula/core/formula_engine.h"

#include <cmath>

#include "formula/core/constants.h"
#include "formula/core/eval_program.h"
#include "formula/core/kept_layout.h"
#include "base/text_helpers.h"

namespace marlith {

FormulaEngine::FormulaEngine(bool complexWindow)
    : Classes(StandardClassTables()), Params(false), ComplexWindow(complexWindow), Keywords(StandardKeywordTable()) {
    ComplexEval = false;
    // E is stored at its index counted from OpLetterAt.
    Params.values[OpLetterE - OpLetterAt] = Complex(EulerNumber, 0);
}

FormulaEngine::~FormulaEngine() {
    for (ExprNode*& t : FixedLeaves) ExprFree(t);
    ExprFree(NegXTree);
    ExprFree(TaylorTemplate);
    ExprFree(TenPowXTree);
    ExprFree(TenPowYTree);
    for (ExprNode*& t : LogAxisTemplates) ExprFree(t);
    for (FormulaToken& t : Tokens) ExprFree(t.node);
}

void FormulaEngine::SetupEngine() {
    // The loop reads kLeaves by index up to FixedLeaves.size(), so it must keep the order 27, R,
    // T, U, X, Y, Z that the header gives.
    static const int kLeaves[] = {OpExtraComplexFirst, OpLetterR, OpLetterT, OpLetterU,
                                  OpLetterX, OpLetterY, OpLetterZ};
    for (std::size_t i = 0; i < FixedLeaves.size(); ++i) {
        ExprFree(FixedLeaves[i]);
        FixedLeaves[i] = ExprLeaf(kLeaves[i]);
    }
    ExprFree(NegXTree);
    NegXTree = ExprBinary(OpSub, ExprNumber(0), ExprLeaf(OpLetterX));
    ExprFree(TenPowXTree);
    TenPowXTree = ExprBinary(OpPow, ExprNumber(10), ExprLeaf(OpLetterX));
    ExprFree(TenPowYTree);
    TenPowYTree = ExprBinary(OpPow, ExprNumber(10), ExprLeaf(OpLetterY));
    const int axisLetters[2] = {OpLetterX, OpLetterY};
    for (int i = 0; i < 2; ++i) {
        ExprFree(LogAxisTemplates[i]);
        ExprNode* scale = ExprBinary(OpMul, ExprNumber(InvLn10),
                                     ExprBinary(OpPow, ExprNumber(0.1L), ExprLeaf(axisLetters[i])));
        // The left operand stays null; scale is the right operand.
        LogAxisTemplates[i] = ExprBinary(OpMul, nullptr, scale);
    }
    BuildReservedNames();
    OptimizeAfterCompile = true;
    if (ComplexWindow) Params.values[OpLetterI - OpLetterAt] = Complex(0, 1);
    ExprFree(TaylorTemplate);
    // The template stays null when the compile below fails.
    TaylorTemplate = nullptr;
    // The text is a nested polynomial of degree nine in (x-20), with the constants 10 to 19 as
    // coefficients.
    if (Compile("10+(11+(12+(13+(14+(15+(16+(17+(18+19(x-20))"
                "(x-20))(x-20))(x-20))(x-20))(x-20))(x-20))(x-20))(x-20)") == 0) {
        TaylorTemplate = TakeCompileResult();
        ExprTaylorCoefficients(TaylorTemplate, LiveTaylorTerm);
    }
}

int FormulaEngine::TextToNumber(const std::string& text, Real& out) {
    out = 0;
    if (const int r = Compile(text)) return r;
    ExprTree tree(TakeCompileResult());
    if (!Evaluate(tree.get())) return ErrNotUnderstood;
    // Only the real part is returned; any imaginary part is dropped.
    out = tree->value.re;
    return 0;
}

int FormulaEngine::EvalTextWithLetter(std::string& text, Real& out, int& letterIndex) {
    letterIndex = 0;
    out = 0;
    const std::size_t at = text.find('@');
    if (at != std::string::npos) {
        // A '@' at the end gives '\0', which the range test below rejects.
        char c = at + 1 < text.size() ? text[at + 1] : '\0';
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        // For example, "2.5@b" gives c = 'B', letterIndex 2 and text "2.5", while "@X" fails.
        if (c < 'A' || c > 'W') return ErrNotUnderstood;
        letterIndex = c - 'A' + 1;
        text.resize(at);
    }
    return TextToNumber(text, out);
}

int FormulaEngine::EvalIntInRange(const std::string& text, std::int32_t lo, std::int32_t hi, std::int32_t& out) {
    Real v = 0;
    if (const int r = TextToNumber(text, v)) return r;
    // The negated test also rejects NaN. The range is checked before rounding, so with lo 1 the
    // value 0.7 is rejected.
    if (!(v >= lo && v <= hi)) return ErrOutOfLimits;
    out = RoundToInt(v);
    return 0;
}

int FormulaEngine::EvalShortInRange(const std::string& text, std::int16_t lo, std::int16_t hi, std::int16_t& out) {
    Real v = 0;
    if (const int r = TextToNumber(text, v)) return r;
    if (!(v >= lo && v <= hi)) return ErrOutOfLimits;
    out = static_cast<std::int16_t>(RoundToInt(v));
    return 0;
}

}  // namespace marlith
