// Polynomials through points through the window's commands and mouse: the new polynomial, its
// drag, the right button's additions and deletions with their messages, "&Ver ecuación ...",
// "&Terminar" and the plot-file round trip.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/text_helpers.h"
#include "base/virtual_keys.h"
#include "document/coordinate_dialog.h"
#include "resources/core/resources.h"
#include "shell/companions.h"
#include "shell/text_win.h"
#include "tests/plot2d/window_2d.h"
#include "tests/support/core/test_paths.h"
#include "tests/support/message_boxes.h"

namespace marlith {
namespace {

class Polynomial2D : public Window2D {
protected:
    std::vector<std::string> Messages() { return test::MessagesShownSince(driver, seen); }
    TPoint Pixel(Real x, Real y) { return TPoint(w.WorldToPixelX(x), w.WorldToPixelY(y)); }
    // The curve's y at x, through its tree.
    Real CurveAt(int n, Real x) {
        Real y = 0;
        EXPECT_TRUE(w.EvaluateAt(w.Item(n).Trees[1].get(), ParamIndexX, x, y));
        return y;
    }
    int Degree(int n) { return w.Item(n).Order; }
    int NewPolynomial() {
        EXPECT_TRUE(w.ProcessCommand(kCmNewPolynomial));
        return w.LastIndex();
    }
    std::size_t seen = 0;
};

TEST_F(Polynomial2D, ANewPolynomialIsTheParabolaThroughThreePointsAndEntersTheEditingMode) {
    const int n = NewPolynomial();
    ASSERT_EQ(0, n);
    EXPECT_TRUE(w.IsPolynomialItem(n));
    EXPECT_EQ(2, Degree(n));
    const Vec3 expected[] = {Vec3(-3.5L, 0, 0), Vec3(0, -3, 0), Vec3(3.5L, 0, 0)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(double(expected[i].x), double(w.Item(n).Points[std::size_t(i)].x), 1e-15);
        EXPECT_NEAR(double(expected[i].y), double(w.Item(n).Points[std::size_t(i)].y), 1e-15);
    }
    for (Real x : {-4.0L, -1.0L, 0.0L, 2.5L})
        EXPECT_NEAR(double(3 / 12.25L * x * x - 3), double(CurveAt(n, x)), 1e-14) << double(x);
    EXPECT_EQ(126, w.mouseMode);
    EXPECT_EQ(n, w.polynomialEdit.EditedPolynomial);
    EXPECT_TRUE(w.GetMenu().HasItem(kCmEndPolynomial));
    EXPECT_FALSE(w.GetMenu().HasItem(kCmNewPolynomial));
    EXPECT_EQ(res::LoadString(203), w.DocumentName());
    // The title shows "editar polinómica" as written.
    EXPECT_EQ(res::LoadString(203), w.GetCaption());
    EXPECT_NE(std::string::npos, w.GetCaption().find("polin\xF3mica"));
    EXPECT_EQ(1, w.Item(n).Count36);
    EXPECT_EQ("polin\xF3mica1(x)", w.Item(n).Texts[2]);
    EXPECT_TRUE(Enabled(w, kCmShowPolynomial));
}

TEST_F(Polynomial2D, DraggingTheMiddlePointTurnsTheCurveDuringTheDragAndEscEndsIt) {
    const int n = NewPolynomial();
    w.EvLButtonDown(MK_LBUTTON, Pixel(0, -3));
    ASSERT_TRUE(w.DraggingDefinitionPoint());
    w.EvMouseMove(MK_LBUTTON, Pixel(0, 3));
    EXPECT_NEAR(3, double(CurveAt(n, 0)), 2 * double(w.view.unitsPerPixelY));
    EXPECT_LT(CurveAt(n, 2), CurveAt(n, 0)) << "opens downwards before the release";
    // Esc ends the drag where it is; later moves change nothing.
    w.EvKeyDown(TKeyPress{VK_ESCAPE});
    EXPECT_FALSE(w.DraggingDefinitionPoint());
    const Real top = CurveAt(n, 0);
    w.EvMouseMove(MK_LBUTTON, Pixel(0, 1));
    EXPECT_EQ(top, CurveAt(n, 0));
    // A drag also ends when the window loses the focus.
    w.EvLButtonDown(MK_LBUTTON, Pixel(3.5L, 0));
    ASSERT_TRUE(w.DraggingDefinitionPoint());
    w.EvKillFocus();
    EXPECT_FALSE(w.DraggingDefinitionPoint());
    EXPECT_TRUE(w.IsModified());
}

TEST_F(Polynomial2D, TheRightButtonAddsAndDeletesPointsWithinTwoToNine) {
    const int n = NewPolynomial();
    w.polynomialEdit.ShowCoordinates = false;
    w.EvRButtonDown(0, Pixel(1, 1));
    EXPECT_EQ(3, Degree(n));
    EXPECT_NEAR(1, double(CurveAt(n, 1)), 2 * double(w.view.unitsPerPixelY));
    w.EvRButtonDown(0, Pixel(1, 1));
    EXPECT_EQ(2, Degree(n));
    w.EvRButtonDown(0, Pixel(0, -3));
    EXPECT_EQ(1, Degree(n));
    w.EvRButtonDown(0, Pixel(3.5L, 0));
    EXPECT_EQ(1, Degree(n));
    EXPECT_EQ((std::vector<std::string>{res::LoadString(426)}), Messages());
    for (int k = 0; k < 7; ++k) w.EvRButtonDown(0, Pixel(-2 + 0.5L * k, 1 + 0.1L * k));
    EXPECT_EQ(8, Degree(n));
    EXPECT_TRUE(Messages().empty());
    w.EvRButtonDown(0, Pixel(4, 4));
    EXPECT_EQ(8, Degree(n));
    EXPECT_EQ((std::vector<std::string>{res::LoadString(404)}), Messages());
    w.EvRButtonDown(0, Pixel(-2, 1));
    EXPECT_EQ(7, Degree(n)) << "a point is still deleted";
}

TEST_F(Polynomial2D, TheCoordinateDialogMovesPointsAndEqualXKeepsTheCurve) {
    const int n = NewPolynomial();
    w.ProcessCommand(kCmPolynomialCoordinates);
    ASSERT_TRUE(w.polynomialEdit.ShowCoordinates);
    // "borrar" where no point is: message 10.
    driver.Expect("LAGPT").Press(52);
    driver.Expect("OKMBOX").Press(IDOK);
    w.EvRButtonDown(0, Pixel(1, 1));
    EXPECT_EQ(2, Degree(n));
    EXPECT_EQ((std::vector<std::string>{res::LoadString(410)}), Messages());
    // The middle point moved to x = 3.5, the x of the third: no polynomial, the curve stays.
    const Real before = CurveAt(n, 1);
    driver.Expect("LAGPT").SetText(211, "3.5").SetText(212, "2").Press(IDOK);
    w.EvRButtonDown(0, Pixel(0, -3));
    EXPECT_EQ(3.5L, w.Item(n).Points[1].x);
    EXPECT_EQ(before, CurveAt(n, 1));
    EXPECT_EQ(kPolynomialNoFit, w.FitPolynomialPoints(n));
    // A typed point moves it exactly.
    driver.Expect("LAGPT").SetText(211, "1").SetText(212, "2").Press(IDOK);
    w.EvRButtonDown(0, Pixel(3.5L, 2));
    EXPECT_EQ(2, CurveAt(n, 1));
    EXPECT_TRUE(driver.Unexpected().empty());
}

// In a view centred on 1.3 the middle point of a new polynomial lies at 1.3 as the view's
// arithmetic gives it, a unit in the last place away from the x of the pixel straight above it
// and from a typed "1.3". A point added there, by a click or through the coordinate dialog, shares
// that x: it is shown where it was put, the curve keeps its shape and no message comes; deleting
// it leaves the parabola as it was.
TEST_F(Polynomial2D, APointAddedAtTheXOfAnotherKeepsTheCurve) {
    const struct {
        const char* how;
        bool typed;
    } cases[] = {{"a click straight above the point", false}, {"x typed into the coordinate dialog", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.how);
        w.ClearDocument();
        w.SetView(1.3L, 0, 5, 5, true);
        const int n = NewPolynomial();
        const Real middle = w.Item(n).Points[1].x;
        ASSERT_NEAR(1.3, double(middle), 1e-18);
        const std::vector<Real> xs = {-3, -2.2L, 0, 1.3L, 2, 4.8L, 6};
        std::vector<Real> before;
        for (Real x : xs) before.push_back(CurveAt(n, x));
        w.polynomialEdit.ShowCoordinates = k.typed;
        if (k.typed) driver.Expect("LAGPT").SetText(211, "1.3").SetText(212, "2").Press(IDOK);
        w.EvRButtonDown(0, Pixel(middle, 2));
        ASSERT_EQ(3, Degree(n));
        const Vec3 added = w.Item(n).Points[3];
        EXPECT_NE(middle, added.x) << "the x's differ by rounding";
        EXPECT_NEAR(1.3, double(added.x), 1e-18);
        EXPECT_NEAR(2, double(added.y), k.typed ? 0 : double(w.view.unitsPerPixelY));
        for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(before[i], CurveAt(n, xs[i])) << double(xs[i]);
        EXPECT_TRUE(Messages().empty());
        // The scene shows the parabola, with no stroke up to the added point.
        const TMemoryBitmap scene = Scene();
        EXPECT_FALSE(NearColour(scene, 1.3L, 1, ColourOf(n)));
        EXPECT_TRUE(NearColour(scene, 4, CurveAt(n, 4), ColourOf(n)));
        // Deleted again, the three points fit the same parabola.
        w.polynomialEdit.ShowCoordinates = false;
        w.EvRButtonDown(0, Pixel(added.x, added.y));
        ASSERT_EQ(2, Degree(n));
        for (std::size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(double(before[i]), double(CurveAt(n, xs[i])), 1e-15) << double(xs[i]);
        w.ProcessCommand(kCmEndPolynomial);
    }
    EXPECT_TRUE(driver.AllUsed());
}

TEST(Polynomial2DText, ShowEquationListsTheCoefficientsInTheTextWindow) {
    InstallCompanionServices();
    TDialogDriver driver;
    test::ShownWindow<TTest2DWin> shown;
    TTest2DWin& w = shown.w;
    w.SetView(0, 0, 5, 5, true);
    ASSERT_TRUE(w.ProcessCommand(kCmNewPolynomial));
    const int n = w.LastIndex();
    w.ProcessCommand(kCmShowPolynomial);
    auto* text = dynamic_cast<TPreTextWin*>(w.TextWindow());
    ASSERT_NE(nullptr, text);
    const std::string expected = "x^0 :  " + FormatLongDouble(-3, 17, 15) + "\r\nx^1 :  " +
                                 FormatLongDouble(w.PolynomialCoefficientsNow()[1], 17, 15) + "\r\nx^2 :  " +
                                 FormatLongDouble(3 / 12.25L, 17, 15) + "\r\n";
    EXPECT_EQ(expected, text->Buffer());
    EXPECT_EQ("lagrange1.txt", text->DocumentName());
    EXPECT_EQ(res::LoadString(206) + " [" + w.DescribeItem(n) + "]", text->GetCaption());
    EXPECT_TRUE(text->IsVisible());
}

TEST_F(Polynomial2D, FinishingFreezesTheCoefficientsSoTheNextPolynomialLeavesTheCurve) {
    const int first = NewPolynomial();
    w.ProcessCommand(kCmEndPolynomial);
    EXPECT_EQ(-1, w.polynomialEdit.EditedPolynomial);
    EXPECT_EQ(kModeCoordinates, w.mouseMode);
    EXPECT_TRUE(w.GetMenu().HasItem(kCmNewPolynomial));
    EXPECT_EQ("sinnombre1.kx2", w.DocumentName());
    const Real at2 = CurveAt(first, 2);
    w.SetView(0, 0, 10, 10, true);
    const int second = NewPolynomial();
    EXPECT_EQ(2, w.Item(second).Count36);
    w.EvRButtonDown(0, Pixel(1, 5));
    EXPECT_EQ(at2, CurveAt(first, 2));
    EXPECT_NE(at2, CurveAt(second, 2));
}

TEST_F(Polynomial2D, APlotFileKeepsThePointsAndGivesTheSameCurve) {
    test::TempDir dir;
    const std::string file = dir.file("lagrange.kx2");
    const int n = NewPolynomial();
    w.EvRButtonDown(0, Pixel(1, 2));
    w.ProcessCommand(kCmEndPolynomial);
    const Real at = CurveAt(n, 0.7L);
    driver.Expect("FILESAVE").SetText(kFileNameField, file).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileSaveAs));
    test::ShownWindow<TTest2DWin> other;
    driver.Expect("FILEOPEN").SetText(kFileNameField, file).Press(IDOK);
    ASSERT_TRUE(other.w.ProcessCommand(kCmFileOpen));
    ASSERT_EQ(0, other.w.LastIndex());
    EXPECT_TRUE(other.w.IsPolynomialItem(0));
    EXPECT_EQ(3, other.w.Item(0).Order);
    Real y = 0;
    ASSERT_TRUE(other.w.EvaluateAt(other.w.Item(0).Trees[1].get(), ParamIndexX, 0.7L, y));
    EXPECT_NEAR(double(at), double(y), 1e-15);
    EXPECT_TRUE(driver.Unexpected().empty());
}

}  // namespace
}  // namespace marlith
