// The expression-node library: copies, searches, substitutions, builders and Taylor templates.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/formula/core/formula_test_util.h"

using namespace marlith;
using marlith::test::Engine;
using marlith::test::TreeText;

namespace {
// Optimisation is turned off only for this compile, so the tree keeps the shape of the text for
// TreeText comparisons. The caller's setting is restored afterwards.
ExprTree compileRaw(FormulaEngine& e, const char* text) {
    const bool opt = e.OptimizeAfterCompile;
    e.OptimizeAfterCompile = false;
    EXPECT_EQ(0, e.Compile(text)) << text;
    e.OptimizeAfterCompile = opt;
    return ExprTree(e.TakeCompileResult());
}

// A failed evaluation counts as a test failure, and the value 0 is then returned.
Real valueAt(FormulaEngine& e, ExprNode* t, Real x) {
    Real v = 0;
    EXPECT_TRUE(e.EvaluateAt(t, ParamIndexX, x, v));
    return v;
}
}  // namespace

TEST(ExprNodes, NullCopyAndFree) {
    EXPECT_EQ(nullptr, ExprClone(nullptr));
    ExprFree(nullptr);
    Engine w;
    ExprTree t = compileRaw(w.e, "sin(x)+joinx(1|0,x^2)");
    ExprTree c(ExprClone(t.get()));
    EXPECT_EQ(TreeText(t.get()), TreeText(c.get()));
    // The rename is applied to the copy only. The original's text must stay as it was, while the
    // node count stays the same.
    ExprReplaceOp(c.get(), OpLetterX, OpLetterY);
    EXPECT_NE(TreeText(t.get()), TreeText(c.get()));
    EXPECT_EQ(ExprCountNodes(t.get()), ExprCountNodes(c.get()));
}

TEST(ExprNodes, SearchesFollowLeftAndRightOnly) {
    Engine w;
    ExprTree join = compileRaw(w.e, "joiny(1|0,2)");
    // The JOIN's letter Y sits in a leaf that a search through left and right links does not
    // reach.
    EXPECT_FALSE(ExprContainsOp(join.get(), OpLetterY));  // only in the letter leaf
    ExprTree integral = compileRaw(w.e, "intt(t,0,1)");
    // The integral's third operand is overwritten with a number. X is then absent and T is still
    // found in the integrand.
    ExprMakeNumber(integral->third, Complex(3, 0));
    EXPECT_FALSE(ExprContainsOp(integral.get(), OpLetterX));
    EXPECT_TRUE(ExprContainsOp(integral.get(), OpLetterT));
    ExprTree xy = compileRaw(w.e, "a+y");
    EXPECT_EQ(6, ExprHasXY(xy.get()));
    ExprTree none = compileRaw(w.e, "a+t");
    EXPECT_EQ(0, ExprHasXY(none.get()));
}

TEST(ExprNodes, SubstitutionDoesNotRevisitInsertedCopies) {
    Engine w;
    ExprTree t = compileRaw(w.e, "x*x");
    ExprTree r = compileRaw(w.e, "x+1");
    ExprSubstitute(t.get(), OpLetterX, r.get());
    // Each X gets its own copy of X+1, and the X inside an inserted copy is not replaced again.
    EXPECT_EQ("*(+(X,#1),+(X,#1))", TreeText(t.get()));
    ExprTree c(ExprCloneSubstitute(t.get(), OpLetterX, r.get()));
    // Substituting again replaces each remaining X, giving (X+1+1)·(X+1+1). At X = 4 that is 36.
    EXPECT_EQ(36, valueAt(w.e, c.get(), 4));
    ExprSubstituteNumber(t.get(), OpLetterX, 2);
    // With X fixed at 2 the tree is (2+1)·(2+1) = 9, whatever X is evaluated at.
    EXPECT_EQ(9, valueAt(w.e, t.get(), 100));
    ExprTree s = compileRaw(w.e, "x+x*y");
    ExprSubstituteOp(s.get(), OpLetterX, OpLetterT);
    ExprRenameXToT(r.get());
    EXPECT_EQ("+(T,*(T,Y))", TreeText(s.get()));
    EXPECT_EQ("+(T,#1)", TreeText(r.get()));
}

TEST(ExprNodes, ShiftVariableMovesTheGraphAndTheJoinBounds) {
    Engine w;
    ExprTree t = compileRaw(w.e, "joinx(x+1|0,1-x)");
    ExprTree d(ExprNumber(2));
    ExprShiftVariable(t.get(), OpLetterX, d.get());
    // Both pieces now use X-2 and the bound becomes 0+2, while the JOIN's own letter leaf stays X.
    EXPECT_EQ("180(+(-(X,#2),#1),-(#1,-(X,#2)),+(#0,#2),X)", TreeText(t.get()));
    // At X = 2 the first piece gives (2-2)+1 = 1, so the bound itself belongs to that piece. At X
    // = 3 the second gives 1-(3-2) = 0, and at 2.5 it gives 0.5.
    EXPECT_EQ(1, valueAt(w.e, t.get(), 2));
    EXPECT_EQ(0, valueAt(w.e, t.get(), 3));
    EXPECT_EQ(0.5, valueAt(w.e, t.get(), 2.5));
}

TEST(ExprNodes, InPlaceRewrites) {
    Engine w;
    ExprTree t = compileRaw(w.e, "x+1");
    ExprNegateInPlace(t.get());
    // The negated tree gives -(3+1) = -4 at X = 3.
    EXPECT_EQ(-4, valueAt(w.e, t.get(), 3));
    ExprTree u(ExprNumber(0));
    ExprTree arg = compileRaw(w.e, "x/2");
    ExprSqrtOneMinusSquare(u.get(), arg.get());
    // u is rewritten to √(1-(X/2)²), which at X = 1 is √0.75.
    EXPECT_NEAR(std::sqrt(0.75), static_cast<double>(valueAt(w.e, u.get(), 1)), 1e-15);
    ExprTree k(ExprNumber(0));
    ExprTermTemplate(k.get(), 7, 0x8000, true, 3);
    EXPECT_EQ("+(*(-(X,#3),#0),#7)", TreeText(k.get()));
    // Rewriting k replaces the earlier template. The new tree reads ExtraReals[1] and gives 4.5
    // whatever X is.
    ExprTermTemplate(k.get(), 0, OpExtraRealFirst + 1, false, 0);
    w.e.ExtraReals[1] = 4.5;
    EXPECT_EQ(4.5, valueAt(w.e, k.get(), 9));
}

TEST(ExprNodes, BuildersEvaluate) {
    Engine w;
    w.e.SetParam(ParamIndexT, 3);
    ExprTree a(ExprNumber(3)), b(ExprNumber(4)), c(ExprNumber(12)), x(ExprLeaf(OpLetterX));
    struct Row {
        ExprNode* tree;
        Real expected;  // at X = 2, T = 3
    } rows[] = {
        {ExprScale(2, x.get()), 4},
        {ExprQuotient(a.get(), b.get()), 0.75},
        {ExprSumOfProducts(a.get(), b.get(), c.get(), x.get()), 36},
        {ExprDifferenceOfProducts(a.get(), b.get(), c.get(), x.get()), -12},
        {ExprProductPlus(a.get(), b.get(), c.get()), 24},
        {ExprProductMinus(a.get(), b.get(), c.get()), 0},
        {ExprScaledProduct(2, a.get(), x.get()), 12},
        {ExprSumMinusDifference(a.get(), b.get(), c.get()), -5},
        {ExprPlusDot(a.get(), b.get(), c.get(), x.get(), x.get()), 55},
        {ExprSlope(c.get(), a.get(), b.get(), x.get()), 4.5},
        {ExprSignedProduct(2, a.get(), true, b.get()), 10},
        {ExprSignedProduct(2, a.get(), false, b.get()), 2},
        {ExprAffineCombination(1, 2, 3, a.get(), b.get()), 14},
        {ExprAffineCombination3(1, 2, 3, 4, a.get(), b.get(), c.get()), 51},
        {ExprLinearLeaf(5, OpLetterX, 1), 11},
        {ExprLinearTerm(OpLetterX, OpLetterT, OpLetterX), 8},
        {ExprLerp(OpLetterX, a.get(), b.get()), 5},
        {ExprLineThrough(x.get(), a.get(), b.get()), 13},
        {ExprLineSolvedForY(a.get(), b.get(), c.get()), 1.5},
        {ExprLineThroughPoints(0, 1, 2, 5), 5},
        {ExprDifferenceProduct(x.get(), 1, 4), 2},
        {ExprSumOfSquares(a.get(), b.get()), 25},
        {ExprNorm2(a.get(), b.get()), 5},
        {ExprNorm3(a.get(), b.get(), c.get()), 13},
    };
    // Each row's tree is wrapped in an ExprTree and freed at the end of its iteration. For
    // example, ExprSlope gives (12-3)/(4-2) = 4.5, ExprLerp gives 3+2·(4-3) = 5, and ExprNorm3
    // gives √(9+16+144) = 13.
    for (auto& r : rows) {
        ExprTree t(r.tree);
        SCOPED_TRACE(TreeText(t.get()));
        EXPECT_NEAR(static_cast<double>(r.expected), static_cast<double>(valueAt(w.e, t.get(), 2)), 1e-15);
    }
    ExprTriple p{ExprNumber(1), ExprNumber(2), ExprNumber(3)};
    ExprTriple q{ExprNumber(4), ExprNumber(5), ExprNumber(6)};
    // (1,2,3)·(4,5,6) = 4+10+18 = 32.
    ExprTree dot(ExprDot3(p, q));
    EXPECT_EQ(32, valueAt(w.e, dot.get(), 0));
    ExprTriple cross;
    // The cross product is (2·6-3·5, 3·4-1·6, 1·5-2·4) = (-3, 6, -3).
    ExprCross3(cross, p, q);
    EXPECT_EQ(-3, valueAt(w.e, cross.x, 0));
    EXPECT_EQ(6, valueAt(w.e, cross.y, 0));
    EXPECT_EQ(-3, valueAt(w.e, cross.z, 0));
    ExprNode *px, *py, *sx, *sy, *sz;
    // The radius is 4 and every angle is X. At X = 2 the expected values are the polar and
    // spherical formulas with angle 2.
    ExprPolarToCartesian(b.get(), x.get(), &px, &py);
    ExprSphericalToCartesian(b.get(), x.get(), x.get(), &sx, &sy, &sz);
    EXPECT_NEAR(4 * std::cos(2.0), static_cast<double>(valueAt(w.e, px, 2)), 1e-15);
    EXPECT_NEAR(4 * std::sin(2.0), static_cast<double>(valueAt(w.e, py, 2)), 1e-15);
    EXPECT_NEAR(4 * std::sin(2.0) * std::cos(2.0), static_cast<double>(valueAt(w.e, sx, 2)), 1e-15);
    EXPECT_NEAR(4 * std::sin(2.0) * std::sin(2.0), static_cast<double>(valueAt(w.e, sy, 2)), 1e-15);
    EXPECT_NEAR(4 * std::cos(2.0), static_cast<double>(valueAt(w.e, sz, 2)), 1e-15);
    // Triples and output pointers are raw nodes not held by any ExprTree, so they are freed by
    // hand here.
    for (ExprNode* n : {p.x, p.y, p.z, q.x, q.y, q.z, cross.x, cross.y, cross.z, px, py, sx, sy, sz}) ExprFree(n);
}

TEST(ExprNodes, TaylorTemplateBindsDerivatives) {
    Engine w;
    // Degree 9 around 0 of e^x: every derivative is EXP(X).
    ExprTree poly(ExprClone(w.e.TaylorTemplate));
    ExprNode* derivs[10];
    for (auto& d : derivs) d = ExprUnary(KwExp, ExprLeaf(OpLetterX));
    ExprTree centre(ExprNumber(0)), identity(ExprLeaf(OpLetterX));
    ExprBindTaylorTerms(poly.get(), derivs, centre.get(), identity.get());
    // Nine degrees of e^x around 0 give e^0.5 within 1e-9.
    EXPECT_NEAR(std::exp(0.5), static_cast<double>(valueAt(w.e, poly.get(), 0.5)), 1e-9);
    // X is the evaluation point again after every term.
    EXPECT_EQ(0.5, w.e.GetParam(ParamIndexX));

    // Cut to degree 1 around 1 for sin: sin(1) + cos(1)(x - 1).
    ExprTree line(ExprClone(w.e.TaylorTemplate));
    ExprZeroNthTerm(line.get(), 1);
    // Only the first two derivative slots are filled and the rest stay null, because the template
    // is cut to degree 1.
    ExprNode* d2[10] = {};
    d2[0] = ExprUnary(KwSin, ExprLeaf(OpLetterX));
    d2[1] = ExprUnary(KwCos, ExprLeaf(OpLetterX));
    ExprTree one(ExprNumber(1));
    ExprBindTaylorTerms(line.get(), d2, one.get(), identity.get());
    // At X = 3 the line is sin(1) + cos(1)·(3-1).
    EXPECT_NEAR(std::sin(1.0) + std::cos(1.0) * 2, static_cast<double>(valueAt(w.e, line.get(), 3)), 1e-15);

    // n = 0 leaves the constant term only.
    ExprTree constant(ExprClone(w.e.TaylorTemplate));
    ExprZeroNthTerm(constant.get(), 0);
    EXPECT_EQ("#0", TreeText(constant->right));
    EXPECT_EQ(4u, ExprCountNodes(constant.get()));  // +, the term with its factor, 0
}

TEST(ExprNodes, IntegralCachesAreResetAndNotCopied) {
    Engine w;
    ExprTree t = compileRaw(w.e, "intt(x*t,0,a)");
    ExprNode* in = t.get();
    ASSERT_EQ(KwIntegral, in->op);
    // The integrand uses X besides T, and aux records that letter.
    EXPECT_EQ(OpLetterX, in->aux);  // depends on another letter: no cache
    ExprMakeNumber(in->third, Complex(0, 1));
    ExprMakeNumber(in->fourth, Complex(5, 0));
    // The copy starts with a NaN third operand and a zero fourth, rather than the values 0+1i and
    // 5 set on the original.
    ExprTree copy(ExprClone(in));
    EXPECT_TRUE(std::isnan(copy->third->value.re));
    EXPECT_EQ(0, copy->fourth->value.re);
    // Resetting for Y clears aux and the fourth operand. Resetting for X sets aux back to X.
    ExprResetIntegrals(in, OpLetterY);
    EXPECT_EQ(0, in->aux);
    EXPECT_EQ(0, in->fourth->value.re);
    ExprResetIntegrals(in, OpLetterX);
    EXPECT_EQ(OpLetterX, in->aux);
    ExprTree free = compileRaw(w.e, "intt(x,0,1)");
    // An integrand without another letter gets aux -1, and a reset for X leaves it at -1.
    EXPECT_EQ(-1, free->aux);
    ExprResetIntegrals(free.get(), OpLetterX);
    EXPECT_EQ(-1, free->aux);
}
