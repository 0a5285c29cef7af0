// The 2D window's dependent 3D windows through the integration dialogs: the surface of revolution
// ("ver superficie") and the solid of known section ("ver sólido") in windows of their own, made
// once, shown again after "&Cerrar", and following the 2D window's parameters and letters.

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "app/solid_windows.h"
#include "document/core/numeric_integrals.h"
#include "platform/application.h"
#include "plot2d/integration_dialogs.h"
#include "plot3d/core/item_geometry.h"
#include "plot3d/level_dialog.h"
#include "plot3d/plot_s_win.h"
#include "resources/core/resources.h"
#include "shell/companions.h"
#include "tests/plot2d/window_2d.h"

// Qt last: its keyword macros must not reach the program's headers.
#include <QWidget>
#include <QWindow>

namespace marlith {
namespace {

constexpr Real kPi = std::numbers::pi_v<long double>;

class SolidWindows : public Window2D {
protected:
    void SetUp() override {
        Window2D::SetUp();
        RegisterSolidWindows();
    }
    void TearDown() override {
        TPlotAWin::SolidMaker() = nullptr;
        TPlotAWin::RevolutionMaker() = nullptr;
    }
    TSurfDlg& OpenSurface() {
        EXPECT_TRUE(w.ProcessCommand(kCmRevolutionSurface));
        auto* d = dynamic_cast<TSurfDlg*>(w.integrationTools.SurfRevDlg);
        EXPECT_NE(nullptr, d);
        return *d;
    }
    TSectionDlg& OpenSection() {
        EXPECT_TRUE(w.ProcessCommand(kCmSectionSolid));
        auto* d = dynamic_cast<TSectionDlg*>(w.integrationTools.SectionDlg);
        EXPECT_NE(nullptr, d);
        return *d;
    }
    static void Select(TComboDlg& d, int n) {
        d.SetSelIndex(kFirstEntryCombo, d.FirstListPosition(n));
        d.CbnSelEntry();
    }
    static void Type(TDialog& d, const std::vector<std::pair<int, std::string>>& texts) {
        for (const auto& [id, text] : texts) d.SetItemText(id, text);
    }
    // The last message box's text since the last call ("" when none).
    std::string Message() {
        std::string text;
        const std::vector<TShownDialog>& shown = driver.Shown();
        for (std::size_t k = seen; k < shown.size(); ++k)
            if (shown[k].name == "OKMBOX") text = shown[k].texts.at(231);
        seen = shown.size();
        return text;
    }
    TPlotSWin* SurfaceWindow() { return dynamic_cast<TPlotSWin*>(w.revolutionSurface.SurfRevWindow); }
    TPlotSWin* SectionWindow() { return dynamic_cast<TPlotSWin*>(w.sectionSolid.SectionWindow); }
    // The smallest and largest coordinate `axis` (0 x, 1 y, 2 z) over the mesh of item n.
    static std::pair<Real, Real> MeshSpan(const PlotItem& it, int axis) {
        Real lo = 1e300L, hi = -1e300L;
        for (std::size_t k = 0; k < MeshPointCount(it); ++k) {
            const Vec3& p = it.Points[k];
            const Real v = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return {lo, hi};
    }
    std::size_t seen = 0;
};

TEST_F(SolidWindows, TheSurfaceOfRevolutionIsAddedToItsOwnWindowWithTheArcAnglesAndAxis) {
    w.SetParam(1, 2);  // A
    ASSERT_EQ(1000, w.engine.StoreUserFunction("mitad", "x/2", 1, -1));
    const int line = AddItemOf(w, kItemExplicit, "", "mitad(ax)");
    TSurfDlg& d = OpenSurface();
    Select(d, line);
    Type(d, {{kArcFromEdit, "0"}, {kArcToEdit, "1@B"}, {kAngleFromEdit, "0"}, {kAngleToEdit, "10"}});
    const TCompanionServices saved = CompanionServices();
    InstallCompanionServices();
    d.PressButton(kShowSurfaceButton);
    CompanionServices() = saved;
    EXPECT_EQ("", Message());
    TPlotSWin* s = SurfaceWindow();
    ASSERT_NE(nullptr, s);
    EXPECT_TRUE(s->IsVisible());
    EXPECT_EQ(res::LoadString(271), s->DocumentName());
    EXPECT_EQ(0, s->ParameterLinked);
    EXPECT_NE(nullptr, s->Notebook());  // a document window, as the 3D window's dependent one
    ASSERT_EQ(0, s->LastIndex());
    const PlotItem& it = s->Item(0);
    EXPECT_EQ(kItemRevolution, it.Type);
    EXPECT_EQ(kItemExplicit, it.SubKind);
    EXPECT_EQ("mitad(ax)", it.Texts[1]);
    EXPECT_EQ(w.DescribeItem(line), it.Texts[6]);
    EXPECT_EQ(1, it.Opt56);
    EXPECT_EQ(200, it.Values[3]);  // the arc's end follows B
    EXPECT_EQ(0, it.Values[4]);
    EXPECT_EQ(0, it.Values[0]);
    EXPECT_EQ(1, it.Values[1]);
    EXPECT_NEAR(double(2 * kPi), double(it.Values[10]), 1e-15);  // 10 cut to 0 + 2 pi
    EXPECT_EQ(w.Item(line).Pen.Colour, it.Pen.Colour);
    EXPECT_EQ(w.view.corners.xLow, it.SavedBoxMin.x);
    EXPECT_EQ(-(w.view.corners.xHigh - w.view.corners.xLow) / 2, it.SavedBoxMin.z);
    // The user's functions, A from the 2D window, B from the arc: the cone of y = x from 0 to 1
    // about the x-axis.
    ASSERT_EQ(1u, s->engine.UserFunctions.size());
    EXPECT_EQ("mitad", s->engine.UserFunctions[0].name);
    EXPECT_EQ(2, s->engine.Params.values[1].re);
    EXPECT_EQ(1, s->engine.Params.values[2].re);
    ASSERT_GT(MeshPointCount(it), 4u);
    for (std::size_t k = 0; k < MeshPointCount(it); ++k) {
        const Vec3& p = it.Points[k];
        ASSERT_NEAR(double(p.x), std::hypot(double(p.y), double(p.z)), 1e-12) << k;
    }
    EXPECT_NEAR(0, double(MeshSpan(it, 0).first), 1e-15);
    EXPECT_NEAR(1, double(MeshSpan(it, 0).second), 1e-15);

    // A second surface joins the first; "&Cerrar" empties and hides the window, the next one
    // shows it again with only the new surface.
    d.PressButton(kShowSurfaceButton);
    EXPECT_EQ(1, s->LastIndex());
    EXPECT_TRUE(s->ProcessCommand(kCmHideAsClosed));
    EXPECT_FALSE(s->IsVisible());
    EXPECT_EQ(-1, s->LastIndex());
    d.PressButton(kShowSurfaceButton);
    EXPECT_EQ(s, SurfaceWindow());
    EXPECT_TRUE(s->IsVisible());
    EXPECT_EQ(0, s->LastIndex());
}

// A window manager's close (its close button, Alt+F4) of the window a surface of revolution was
// added to asks first whether to save it; "no" puts the window away empty, and the next "ver"
// shows the same window with the new surface only. The solid of known section leaves its window
// unmodified: its close asks nothing.
TEST_F(SolidWindows, AWindowManagersCloseOfASolidsWindowAsksToSaveAnAddedSurfaceFirst) {
    const int line = AddItemOf(w, kItemExplicit, "", "x");
    const int zero = AddItemOf(w, kItemExplicit, "", "0");
    const struct {
        const char* what;
        std::function<TPlotSWin*()> show;  // presses "ver ..." and gives the window
        int faces;
        bool asks;
    } cases[] = {
        {"surface of revolution",
         [&] {
             TSurfDlg& d = OpenSurface();
             Select(d, line);
             d.PressButton(kShowSurfaceButton);
             return SurfaceWindow();
         },
         1, true},
        {"solid of known section",
         [&] {
             TSectionDlg& d = OpenSection();
             Select(d, line);
             d.SetSelIndex(kSecondEntryCombo, d.SecondListPosition(zero));
             d.CbnSelSecondEntry();
             Type(d, {{kSectionLowerEdit, "0"}, {kSectionUpperEdit, "1"}});
             d.PressButton(kSectionShowButton);
             return SectionWindow();
         },
         4, false},
    };
    const TCompanionServices saved = CompanionServices();
    InstallCompanionServices();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TPlotSWin* s = c.show();
        ASSERT_NE(nullptr, s);
        ASSERT_EQ(c.faces - 1, s->LastIndex());
        ProcessPendingEvents();
        EXPECT_EQ(c.asks, s->IsModified());
        const std::size_t shownBefore = driver.Shown().size();
        if (c.asks) driver.Expect("YNCMBOX").Press(kCmNo);
        ASSERT_NE(nullptr, s->Widget()->windowHandle());
        s->Widget()->windowHandle()->close();
        ProcessPendingEvents();
        ASSERT_EQ(c.asks ? 1u : 0u, driver.Shown().size() - shownBefore);
        if (c.asks) {
            EXPECT_EQ("YNCMBOX", driver.Shown().back().name);
        }
        EXPECT_TRUE(s->IsCreated());
        EXPECT_FALSE(s->IsVisible());
        EXPECT_EQ(-1, s->LastIndex());
        EXPECT_EQ(s, c.show());
        EXPECT_TRUE(s->IsVisible());
        EXPECT_EQ(c.faces - 1, s->LastIndex());
    }
    CompanionServices() = saved;
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_EQ("", Message());
}

TEST_F(SolidWindows, ACurveWhoseTextDoesNotCompileAddsNothing) {
    const int curve = AddItemOf(w, kItemExplicit, "", "x+(");
    TSurfDlg& d = OpenSurface();
    Select(d, curve);
    d.PressButton(kShowSurfaceButton);
    EXPECT_EQ(res::LoadString(401), Message());
    ASSERT_NE(nullptr, SurfaceWindow());
    EXPECT_EQ(-1, SurfaceWindow()->LastIndex());
}

TEST_F(SolidWindows, AFullSurfaceWindowGetsNoSurfaceAndOneMessage) {
    const int line = AddItemOf(w, kItemExplicit, "", "x");
    TSurfDlg& d = OpenSurface();
    Select(d, line);
    d.PressButton(kShowSurfaceButton);
    TPlotSWin* s = SurfaceWindow();
    ASSERT_NE(nullptr, s);
    while (s->HasInventoryRoom(false)) ASSERT_TRUE(s->AddItem(kItemExplicitSurface, 0, 1, "", "", "x"));
    const int last = s->LastIndex();
    Message();
    d.PressButton(kShowSurfaceButton);
    int shown = 0;
    for (const TShownDialog& box : driver.Shown()) shown += box.name == "OKMBOX";
    EXPECT_EQ(res::LoadString(404), Message());
    d.PressButton(kShowSurfaceButton);
    int again = 0;
    for (const TShownDialog& box : driver.Shown()) again += box.name == "OKMBOX";
    EXPECT_EQ(shown + 1, again) << "one message for one press";
    EXPECT_EQ(last, s->LastIndex());
}

TEST_F(SolidWindows, AnImplicitCurveTurnsAboutTheAxisAndOpensItsLevelDialog) {
    const int circle = AddItemOf(w, kItemImplicit, "", "", -5, 5);
    w.Item(circle).Texts[2] = "(x-2)^2+y^2-1";
    w.CompileItem(circle);
    w.RefreshToolLists(false);
    TSurfDlg& d = OpenSurface();
    Select(d, circle);
    d.PressButton(kShowSurfaceButton);
    TPlotSWin* s = SurfaceWindow();
    ASSERT_NE(nullptr, s);
    ASSERT_EQ(0, s->LastIndex());
    const PlotItem& it = s->Item(0);
    EXPECT_EQ(kItemImplicit, it.SubKind);
    EXPECT_EQ("(x-2)^2+y^2-1", it.Texts[3]);
    // The torus about the x-axis: the point (2, 0, 1) lies on it, (2, 0, 0) inside.
    ASSERT_TRUE(it.Trees[3]);
    auto at = [&](Real x, Real y, Real z) {
        s->SetParam(kVariableX, x);
        s->SetParam(kVariableX + 1, y);
        s->SetParam(kVariableX + 2, z);
        EXPECT_TRUE(s->engine.Evaluate(it.Trees[3].get()));
        return it.Trees[3]->value.re;
    };
    EXPECT_NEAR(0, double(at(2, 0, 1)), 1e-12);
    EXPECT_NE(0, double(at(2, 0, 0)));
    // Its box dialog was asked, then the level dialog of the new item opened.
    bool boxAsked = false;
    for (const TShownDialog& shown : driver.Shown()) boxAsked = boxAsked || shown.name.rfind("AUTOBOX", 0) == 0;
    EXPECT_TRUE(boxAsked);
    ASSERT_NE(nullptr, s->levelTools.LevelDialog);
    EXPECT_TRUE(s->levelTools.LevelDialog->IsVisible());
}

TEST_F(SolidWindows, TheSolidOfKnownSectionIsShownAndSliderAMovesItsEnd) {
    const int one = AddItemOf(w, kItemExplicit, "", "1");
    const int zero = AddItemOf(w, kItemExplicit, "", "0");
    TSectionDlg& d = OpenSection();
    Select(d, one);
    d.SetSelIndex(kSecondEntryCombo, d.SecondListPosition(zero));
    d.CbnSelSecondEntry();
    Type(d, {{kSectionLowerEdit, "0.5@A"}, {kSectionUpperEdit, "2"}, {kSectionAcrossEdit, "2"},
             {kSectionAlongEdit, "8"}});
    d.PressButton(kSectionShowButton);
    EXPECT_EQ("", Message());
    TPlotSWin* s = SectionWindow();
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(res::LoadString(179), s->DocumentName());
    // Squares: the base, two walls and the top.
    ASSERT_EQ(3, s->LastIndex());
    for (int k = 0; k <= 3; ++k) EXPECT_EQ(kItemParametricSurface, s->Item(k).Type);
    const ParamTable& p = s->engine.Params;
    EXPECT_EQ(0.5L, p.values[1].re);
    EXPECT_EQ(0, p.values[1].im);
    EXPECT_EQ(0.5L, p.lower[1].re);
    EXPECT_EQ(2, p.upper[1].re);
    const PlotItem& top = s->Item(3);
    EXPECT_NEAR(0.5, double(MeshSpan(top, 0).first), 1e-15);
    EXPECT_NEAR(2, double(MeshSpan(top, 0).second), 1e-15);
    EXPECT_NEAR(1, double(MeshSpan(top, 2).first), 1e-15);
    // The slider of A in the 3D window moves the solid's left end, the right one stays.
    s->SetParam(1, 1.25L);
    s->ParameterChanged(1);
    EXPECT_NEAR(1.25, double(MeshSpan(top, 0).first), 1e-15);
    EXPECT_NEAR(2, double(MeshSpan(top, 0).second), 1e-15);
    EXPECT_NEAR(1.25, double(MeshSpan(s->Item(0), 0).first), 1e-15);

    // Every press adds the faces again until the window is full, which is said once.
    int boxes = 0;
    for (int press = 0; press < 12; ++press) {
        d.PressButton(kSectionShowButton);
        if (Message() == res::LoadString(404)) ++boxes;
    }
    EXPECT_FALSE(s->HasInventoryRoom(false));
    int shown = 0;
    for (const TShownDialog& box : driver.Shown()) shown += box.name == "OKMBOX";
    EXPECT_EQ(boxes, shown);
    EXPECT_GE(boxes, 2);
}

TEST_F(SolidWindows, ACurveWithAPiecewiseJoinIsRefusedWithTooManyArguments) {
    const int pieces = AddItemOf(w, kItemExplicit, "", "joinx(x+1|0,1-xx)");
    const int zero = AddItemOf(w, kItemExplicit, "", "0");
    ASSERT_TRUE(w.ItemUsesJoin(pieces));
    TSectionDlg& d = OpenSection();
    for (const auto& [f, g] : {std::pair{pieces, zero}, std::pair{zero, pieces}}) {
        Select(d, f);
        d.SetSelIndex(kSecondEntryCombo, d.SecondListPosition(g));
        d.CbnSelSecondEntry();
        Type(d, {{kSectionLowerEdit, "0"}, {kSectionUpperEdit, "1"}});
        d.PressButton(kSectionShowButton);
        EXPECT_EQ(res::LoadString(400 + 101), Message());
        d.PressButton(kSectionVolumeButton);
        EXPECT_EQ(res::LoadString(400 + 101), Message());
    }
    EXPECT_EQ(nullptr, w.sectionSolid.SectionWindow);
}

}  // namespace
}  // namespace marlith
