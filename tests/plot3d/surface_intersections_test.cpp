// Intersections of two surfaces in the 3D window: command 787 with its choice dialog, the
// intersection item found or made, its list of pieces, the search, and the rebuild after edits.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "document/core/derived_items.h"
#include "document/inventory_ops.h"
#include "platform/dialog_driver.h"
#include "platform/menu.h"
#include "plot3d/core/intersection_function.h"
#include "plot3d/plot3_win.h"
#include "plot3d/surface_intersections.h"
#include "tests/canvas/shown_window.h"

namespace marlith {
namespace {

class TIntersection3Win : public TPlot3Win {
public:
    TIntersection3Win() : TPlot3Win(nullptr, "sinnombre1.kx3") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
    // A surface through its entry command; `text` replaces the example's formula in `field`.
    int Surface(int command, const char* dialog, int field = 0, const std::string& text = "") {
        TDialogDriver d;
        auto& entry = d.Expect(dialog);
        if (field) entry.SetText(field, text);
        entry.Press(IDOK);
        d.Expect("AUTOBOXb").Press(IDOK);
        ProcessCommand(command);
        return LastIndex();
    }
    bool Enabled787() {
        GetMenu().RunEnablers();
        return GetMenu().IsEnabled(kCmSurfaceIntersection);
    }
};

TEST(SurfaceIntersections, EnablerCountsTheSurfaceKinds) {
    test::ShownWindow<TIntersection3Win> shown;
    TIntersection3Win& w = shown.w;
    EXPECT_FALSE(w.Enabled787());
    w.Surface(kCmImplicitSurface, "EQUA305");
    EXPECT_FALSE(w.Enabled787());  // one surface
    w.Surface(kCmImplicitSurface, "EQUA305");
    EXPECT_FALSE(w.Enabled787());  // two implicit surfaces only
    w.Surface(kCmParametricSurface, "EQUA303");
    EXPECT_TRUE(w.Enabled787());   // one parametric and implicit ones
}

TEST(SurfaceIntersections, TheSameSurfaceTwiceAndTwoImplicitSurfacesAreRefused) {
    test::ShownWindow<TIntersection3Win> shown;
    TIntersection3Win& w = shown.w;
    w.Surface(kCmImplicitSurface, "EQUA305");
    w.Surface(kCmImplicitSurface, "EQUA305");
    w.Surface(kCmExplicitSurface, "EQUA301");
    {
        TDialogDriver d;
        d.Expect("EQUA317").Select(kSurfaceChoiceFirst, 2).Select(kSurfaceChoiceSecond, 2).Press(IDOK);
        d.Expect("OKMBOX").Press(IDOK);
        w.ProcessCommand(kCmSurfaceIntersection);
        const TShownDialog* message = d.LastShown("OKMBOX");
        ASSERT_NE(nullptr, message);
        EXPECT_TRUE(d.LastShown("EQUA317")->stayedOpen);
    }
    {
        TDialogDriver d;
        d.Expect("EQUA317").Select(kSurfaceChoiceFirst, 0).Select(kSurfaceChoiceSecond, 1).Press(IDOK);
        d.Expect("OKMBOX").Press(IDOK);
        w.ProcessCommand(kCmSurfaceIntersection);
        EXPECT_NE(nullptr, d.LastShown("OKMBOX"));
        EXPECT_TRUE(d.LastShown("EQUA317")->stayedOpen);
    }
    EXPECT_EQ(2, w.LastIndex());  // nothing was added
}

TEST(SurfaceIntersections, APairIsMadeOnceInEitherOrderAndItsListOpens) {
    test::ShownWindow<TIntersection3Win> shown;
    TIntersection3Win& w = shown.w;
    const int e = w.Surface(kCmExplicitSurface, "EQUA301", 213, "xx+yy");
    const int i = w.Surface(kCmImplicitSurface, "EQUA305");
    {
        TDialogDriver d;
        d.Expect("EQUA317").Press(IDOK);  // first row and last row: the explicit and the implicit
        w.ProcessCommand(kCmSurfaceIntersection);
        const TShownDialog* choice = d.LastShown("EQUA317");
        ASSERT_NE(nullptr, choice);
        EXPECT_EQ(2u, choice->lists.at(kSurfaceChoiceFirst).size());
        EXPECT_EQ(1, choice->selections.at(kSurfaceChoiceSecond));
    }
    ASSERT_EQ(2, w.LastIndex());
    const PlotItem& it = w.Item(2);
    EXPECT_EQ(kItemIntersection, it.Type);
    EXPECT_EQ(144, it.Derivation);
    EXPECT_EQ(i, it.Parent);  // the implicit surface first
    EXPECT_EQ(e, it.Parent2);
    ASSERT_TRUE(it.Trees[3]);
    ASSERT_NE(nullptr, w.levelTools.IntersectionList);
    EXPECT_TRUE(w.levelTools.IntersectionList->IsVisible());
    EXPECT_EQ(2, w.levelTools.IntersectionList->Item());
    // The reverse choice reuses the item.
    {
        TDialogDriver d;
        d.Expect("EQUA317").Select(kSurfaceChoiceFirst, 1).Select(kSurfaceChoiceSecond, 0).Press(IDOK);
        w.ProcessCommand(kCmSurfaceIntersection);
    }
    EXPECT_EQ(2, w.LastIndex());
}

// The search in the 3D view adds pieces to the list; deleting them and discarding the changes
// gives them back.
TEST(SurfaceIntersections, SearchDeleteAndDiscard) {
    test::ShownWindow<TIntersection3Win> shown;
    TIntersection3Win& w = shown.w;
    w.Surface(kCmExplicitSurface, "EQUA301", 213, "xx+yy");
    w.Surface(kCmImplicitSurface, "EQUA305");
    {
        TDialogDriver d;
        d.Expect("EQUA317").Press(IDOK);
        w.ProcessCommand(kCmSurfaceIntersection);
    }
    TIntSSDlg& list = *w.levelTools.IntersectionList;
    EXPECT_EQ(0, list.ListedCount());
    SeedRandom(7);
    list.PressButton(kLevelSearch);
    const int found = list.ListedCount();
    EXPECT_GT(found, 0);
    EXPECT_EQ(found, CountChain(w.Item(2).SubCurves.get()));
    list.Refresh();  // what "desechar" goes back to
    list.SetSelIndex(kLevelListBox, 0);
    list.PressButton(kLevelDeleteOne);
    EXPECT_EQ(found - 1, list.ListedCount());
    list.PressButton(IDCANCEL);
    EXPECT_FALSE(list.IsVisible());
    EXPECT_EQ(found, CountChain(w.Item(2).SubCurves.get()));
}

// Every record is listed, however many there are.
TEST(SurfaceIntersections, MoreThanFourThousandPiecesAreAllListed) {
    test::ShownWindow<TIntersection3Win> shown;
    TIntersection3Win& w = shown.w;
    w.Surface(kCmExplicitSurface, "EQUA301", 213, "xx+yy");
    w.Surface(kCmImplicitSurface, "EQUA305");
    {
        TDialogDriver d;
        d.Expect("EQUA317").Press(IDOK);
        w.ProcessCommand(kCmSurfaceIntersection);
    }
    PlotItem& it = w.Item(2);
    for (int k = 0; k < 4100; ++k) {
        auto record = std::make_unique<InitialPoint>();
        record->Start = Vec3(k, 0, 0);
        record->Next = it.SubCurves.release();
        it.SubCurves.reset(record.release());
    }
    w.levelTools.IntersectionList->FillList();
    EXPECT_EQ(4100, w.levelTools.IntersectionList->ListedCount());
    EXPECT_EQ(4100, w.levelTools.IntersectionList->GetCount(kLevelListBox));
    EXPECT_EQ(0, w.levelTools.IntersectionList->RecordOfRow(4099)->Start.x);
}

// Editing a parent rebuilds the intersection in the same pass.
TEST(SurfaceIntersections, AParentsEditRebuildsTheIntersection) {
    test::ShownWindow<TIntersection3Win> shown;
    TIntersection3Win& w = shown.w;
    w.Surface(kCmExplicitSurface, "EQUA301", 213, "xx+yy");
    w.Surface(kCmExplicitSurface, "EQUA301", 213, "2");
    {
        TDialogDriver d;
        d.Expect("EQUA317").Press(IDOK);
        w.ProcessCommand(kCmSurfaceIntersection);
    }
    ASSERT_EQ(143, w.Item(2).Derivation);
    auto g = [&](Real x, Real y) {
        w.engine.SetParam(OpLetterX - OpLetterAt, x);
        w.engine.SetParam(OpLetterY - OpLetterAt, y);
        EXPECT_TRUE(w.engine.Evaluate(w.Item(2).Trees[3].get()));
        return w.Item(2).Trees[3]->value.re;
    };
    EXPECT_NEAR(0.0, double(g(1, 1)), 1e-15);
    w.Item(1).Texts[2] = "3";
    w.CompileItem(1);
    w.UpdateDerivedItems(1);
    EXPECT_NEAR(-1.0, double(g(1, 1)), 1e-15);
    EXPECT_NEAR(0.0, double(g(std::sqrt(1.5L), std::sqrt(1.5L))), 1e-15);
}

// Editing a surface rebuilds its tangent plane and, in the same pass, the intersection of that
// plane with another surface (its stored normal taken from the plane's new grid).
TEST(SurfaceIntersections, ATangentPlaneAndItsIntersectionFollowInOnePass) {
    test::ShownWindow<TIntersection3Win> shown;
    TIntersection3Win& w = shown.w;
    const int f = w.Surface(kCmExplicitSurface, "EQUA301", 213, "xx+yy");
    w.Surface(kCmExplicitSurface, "EQUA301", 213, "1");
    const ItemHooks hooks = WindowItemHooks(w);
    const int plane = AddTangentPlane(w, f, "1;0", Vec3(0, 0, 0), hooks);
    ASSERT_EQ(2, plane);
    {
        TDialogDriver d;
        d.Expect("EQUA317").Select(kSurfaceChoiceFirst, 2).Select(kSurfaceChoiceSecond, 1).Press(IDOK);
        w.ProcessCommand(kCmSurfaceIntersection);
    }
    ASSERT_EQ(3, w.LastIndex());
    ASSERT_EQ(145, w.Item(3).Derivation);
    auto g = [&](Real x) {
        w.engine.SetParam(OpLetterX - OpLetterAt, x);
        w.engine.SetParam(OpLetterY - OpLetterAt, 0.3L);
        EXPECT_TRUE(w.engine.Evaluate(w.Item(3).Trees[3].get()));
        return w.Item(3).Trees[3]->value.re;
    };
    // The tangent plane z = 2x - 1 meets z = 1 on the line x = 1.
    EXPECT_NEAR(0.0, double(g(1)), 1e-9);
    EXPECT_GT(std::fabs(g(0.75L)), 0.1L);
    {
        TDialogDriver d;
        d.Expect("EQUA301").SetText(213, "2xx+yy").Press(IDOK);
        ASSERT_TRUE(EditItem(w, f, false, hooks));
    }
    // Now the plane is z = 4x - 2: the line x = 0.75.
    EXPECT_NEAR(0.0, double(g(0.75L)), 1e-9);
    EXPECT_GT(std::fabs(g(1)), 0.1L);
}

}  // namespace
}  // namespace marlith
