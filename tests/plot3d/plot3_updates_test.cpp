// The 3D window keeps its stored geometry up to date: meshes, boxes and derived items after a
// parameter change or an edit; its tool dialogs follow the inventory; the fit frames the axes as
// they are drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/trace_dialog.h"
#include "document/core/derived_items.h"
#include "document/derived_ops.h"
#include "document/integral_dialogs.h"
#include "document/param_dialogs.h"
#include "document/inventory_dialog.h"
#include "document/inventory_ops.h"
#include "platform/dialog_driver.h"
#include "platform/key_poll.h"
#include "plot3d/core/item_geometry.h"
#include "plot3d/plot3_win.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/animation_support.h"
#include "tests/document/inventory_selection.h"
#include "tests/plot3d/plot3_test_window.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

constexpr int kLetterA = 1;
const std::int16_t kSpaceCurveKinds[] = {kItemSpaceCurve, kItemIntrinsic3D, -1};

class TUpdates3Win : public TPlot3Win {
public:
    TUpdates3Win() : TPlot3Win(nullptr, "sinnombre1.kx3") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
    // The curve trace dialog as the trace command makes it.
    TTraceDialogView* CreateCurveTraceDialog(const std::int16_t* kinds) override {
        return MakeCurveTraceDialog(*this, kinds);
    }
    void OpenTrace3D() override { OpenCurveTrace(kSpaceCurveKinds, true); }
    TTraceDlg* Trace() {
        return toolWindows.CurveTraceDialog ? dynamic_cast<TTraceDlg*>(&toolWindows.CurveTraceDialog->TraceDialog())
                                             : nullptr;
    }

    // A new item of `command` through its entry dialog (the z formula in `z` when given; a field
    // or a recursion also passes its box dialog).
    int NewItem(int command, const std::string& z = "") {
        TDialogDriver d;
        auto& entry = d.Expect("EQUA" + std::to_string(TypeOf(command)));
        if (!z.empty()) entry.SetText(213, z);
        entry.Press(IDOK);
        d.Expect("AUTOBOXb").Press(IDOK);
        ProcessCommand(command);
        return LastIndex();
    }
    // The parameter dialog of `letter`, opened (a child window: it goes with the window); what it
    // gives types a value into it and enters it.
    std::function<void(const std::string&)> ParameterDialog(int letter) {
        auto* d = new TSlideDlg(*this, "SPARAM", letter);
        d->CreateModeless();
        return [d](const std::string& value) {
            d->SetItemText(kParamValueEdit, value);
            d->PressButton(IDOK);
        };
    }
    // The inventory's delete command on item n.
    void Delete(int n) {
        DeleteItems(*this, {n});
        ItemsDeleted();
    }

private:
    static int TypeOf(int command) {
        switch (command) {
            case kCmExplicitSurface: return kItemExplicitSurface;
            case kCmSpaceCurve: return kItemSpaceCurve;
            case kCmParametricSurface: return kItemParametricSurface;
            case kCmOdeSystem: return kItemOdeSystem3D;
            default: return 0;
        }
    }
};

// Whether the item's grid is what sampling it now gives, point for point.
::testing::AssertionResult GridIsCurrent(TPlot3Win& w, int n) {
    const PlotItem& it = w.Item(n);
    PlotItem fresh;
    fresh.Type = it.Type;
    CopyPlotItem(fresh, it, true);
    SampleSurfaceMesh(w.engine, fresh);
    const std::size_t count = MeshPointCount(it);
    if (count == 0 || it.Points.size() < count || fresh.Points.size() < count)
        return ::testing::AssertionFailure() << "item " << n << " has no grid";
    for (std::size_t k = 0; k < count; ++k)
        if (std::fabs(double(it.Points[k].z - fresh.Points[k].z)) > 1e-12) {
            const double now = double(fresh.Points[k].z);
            FreePlotItem(fresh);
            return ::testing::AssertionFailure() << "item " << n << " grid point " << k << " z " << double(it.Points[k].z)
                                                 << ", sampled now " << now;
        }
    FreePlotItem(fresh);
    return ::testing::AssertionSuccess();
}

Real GridTop(const PlotItem& it) {
    Real top = -1e30L;
    for (std::size_t k = 0; k < MeshPointCount(it); ++k) top = std::max(top, it.Points[k].z);
    return top;
}

// A parameter change (the slider's, and each frame of an animation) samples the surfaces again
// and recomputes the boxes: what is painted, what hides and what is boxed follow the letter.
TEST(Plot3Updates, ParameterChangeResamplesSurfacesAndBoxes) {
    test::ShownWindow<TUpdates3Win> shown;
    TUpdates3Win& w = shown.w;
    w.engine.SetParam(kLetterA, 1);
    ASSERT_EQ(0, w.NewItem(kCmExplicitSurface, "A*sin(x)"));
    w.Item(0).Flag54 = 1;
    ASSERT_EQ(1, w.NewItem(kCmSpaceCurve));
    {
        // The curve climbs to z = A; its box follows.
        PlotItem& c = w.Item(1);
        c.Texts[2] = "A*t/(2pi)";
        w.CompileItem(1);
        w.MarkItemUsage(1);
        w.ReevaluateItems();
    }
    const Real top = GridTop(w.Item(0));
    const Real curveTop = w.Item(1).BoxMax.z;
    EXPECT_NEAR(double(top), 1, 0.01);

    w.engine.SetParam(kLetterA, 3);
    w.ParameterChanged(kLetterA);
    EXPECT_NEAR(double(GridTop(w.Item(0))), 3 * double(top), 0.03);
    EXPECT_TRUE(GridIsCurrent(w, 0));
    EXPECT_NEAR(double(w.Item(0).BoxMax.z), 3 * double(top), 0.03);
    EXPECT_GT(w.Item(1).BoxMax.z, curveTop + 1.5);

    // An animation frame does the same through the same hook.
    w.engine.SetParam(kLetterA, 0.5L);
    w.ReevaluateItems();
    EXPECT_NEAR(double(GridTop(w.Item(0))), 0.5 * double(top), 0.01);
    EXPECT_TRUE(GridIsCurrent(w, 0));
}

// A value typed into the parameter dialog samples a surface of 37 x 37 points again, a key taken
// between pieces of its rows: S there leaves the rest of the grid without points (not drawn); the
// next value samples it whole.
TEST(Plot3Updates, SDuringAParameterChangesSamplingLeavesTheRestOfTheGridWithoutPoints) {
    test::ShownWindow<TUpdates3Win> shown;
    TUpdates3Win& w = shown.w;
    w.engine.SetParam(kLetterA, 1);
    ASSERT_EQ(0, w.NewItem(kCmExplicitSurface, "A*sin(x)"));
    PlotItem& it = w.Item(0);
    it.MeshT = it.MeshU = 36;
    w.UpdateItemGeometry(0);
    w.MarkItemUsage(0);
    ASSERT_TRUE(GridIsCurrent(w, 0));
    test::TScriptedLoop keys;
    keys.keys = {0, 0, kStopKey};
    w.SetLoopEnvironment(&keys);
    const auto type = w.ParameterDialog(kLetterA);
    const auto sampled = [&] {
        int n = 0;
        for (std::size_t k = 0; k < MeshPointCount(it); ++k) n += IsGridPointValid(it, k) ? 1 : 0;
        return n;
    };
    type("2");
    EXPECT_EQ(2, w.engine.Params.values[kLetterA].re);
    EXPECT_LT(0, sampled());
    EXPECT_GT(37, sampled()) << "no more than the first row's first pieces";
    keys.keys.clear();
    type("3");
    EXPECT_EQ(37 * 37, sampled());
    EXPECT_TRUE(GridIsCurrent(w, 0));
    w.SetLoopEnvironment(nullptr);
}

// A value typed into the parameter dialog traces again the box of an intrinsic circle of
// curvature A in 62832 steps, a key taken at each: S at the third key ends the trace, the box
// framing the steps traced; the next value traces it whole, a circle of radius 1/A.
TEST(Plot3Updates, SDuringAParameterChangeEndsTheTraceOfAnIntrinsicCurvesBox) {
    test::ShownWindow<TUpdates3Win> shown;
    TUpdates3Win& w = shown.w;
    w.engine.SetParam(kLetterA, 1);
    const PlotItem& it = test::AddIntrinsicCircle(w, "A", 10000);
    w.MarkItemUsage(0);
    ASSERT_NEAR(2.2, double(it.BoxMax.y), 1e-3) << "the circle's box, padded";
    test::TScriptedLoop keys;
    keys.keys = {0, 0, kStopKey};
    w.SetLoopEnvironment(&keys);
    const auto type = w.ParameterDialog(kLetterA);
    type("2");
    EXPECT_EQ(2, w.engine.Params.values[kLetterA].re);
    EXPECT_EQ(3, keys.polls) << "no key taken after S";
    EXPECT_GT(1e-3, double(it.BoxMax.x));
    EXPECT_GT(1e-3, double(it.BoxMax.y));
    keys.keys.clear();
    type("4");
    EXPECT_NEAR(-0.25, double(it.BoxMin.x), 1e-3);
    EXPECT_NEAR(0.25, double(it.BoxMax.x), 1e-3);
    EXPECT_NEAR(0.5, double(it.BoxMax.y), 1e-3);
    w.SetLoopEnvironment(nullptr);
}

// S while a new intrinsic curve's box is traced leaves the box automatic, framing the steps
// traced (not cut back and fixed as a box far too long on one axis): the next parameter change
// frames the whole curve.
TEST(Plot3Updates, SWhileANewIntrinsicCurvesBoxIsTracedLeavesTheBoxAutomatic) {
    test::ShownWindow<TUpdates3Win> shown;
    TUpdates3Win& w = shown.w;
    w.RandomNumber = [] { return 1045; };  // the example of curvature 1 and torsion q sin(s)
    test::TScriptedLoop keys;
    keys.keys = {0, 0, kStopKey};
    w.SetLoopEnvironment(&keys);
    {
        TDialogDriver d;
        d.Expect("EQUA325").Press(IDOK);
        w.ProcessCommand(kCmIntrinsicCurve);
        EXPECT_TRUE(d.Unexpected().empty());
    }
    ASSERT_EQ(0, w.LastIndex());
    const PlotItem& it = w.Item(0);
    EXPECT_GT(0.1, double(it.BoxMax.y - it.BoxMin.y)) << "the few steps traced";
    keys.keys.clear();
    w.MarkItemUsage(0);
    w.ParameterDialog('Q' - '@')("14.0942863951");
    EXPECT_LT(1, double(it.BoxMax.y - it.BoxMin.y)) << "the whole curve";
    w.SetLoopEnvironment(nullptr);
}

// S typed while a new or an edited surface is sampled (typed ahead with a key of no meaning before
// it and a key after it; the loop takes one key at each poll): the sampling and the drawing end
// there, and the box stays automatic and as it was, not cut back to the few points sampled and
// fixed for them. z = 5y over the example's square passes the box check whole, its first three
// points (x fixed, y a little apart) would not. The document saved after the edit holds what the
// one saved before it holds, the formula's text aside.
TEST(Plot3Updates, SWhileANewOrEditedSurfaceIsSampledLeavesItsBoxAlone) {
    test::TempDir dir;
    const std::string before = dir.file("antes.kx3"), after = dir.file("despues.kx3");
    test::ShownWindow<TUpdates3Win> shown;
    TUpdates3Win& w = shown.w;
    const auto typeAhead = [&w] {
        for (const char c : {' ', ' ', 'S', 'X'}) ScriptKeyChar(w, c);
    };
    const auto boxIs = [](const PlotItem& it, const Vec3& lo, const Vec3& hi) {
        return it.BoxMin.x == lo.x && it.BoxMin.y == lo.y && it.BoxMin.z == lo.z && it.BoxMax.x == hi.x &&
               it.BoxMax.y == hi.y && it.BoxMax.z == hi.z;
    };
    const auto save = [&w](const std::string& file) {
        TDialogDriver d;
        d.Expect("FILESAVE").SetText(kFileNameField, file).Press(IDOK);
        EXPECT_TRUE(w.ProcessCommand(kCmFileSaveAs));
        EXPECT_TRUE(d.Unexpected().empty());
    };
    // The inventory's "editar" on the surface, its formula typed into the entry dialog.
    const auto edit = [&w](const std::string& z) {
        ASSERT_TRUE(w.ProcessCommand(kCmShowInventory));
        auto* inventory = dynamic_cast<TFnListDlg*>(w.toolWindows.InventoryDialog);
        ASSERT_NE(nullptr, inventory);
        inventory->FillList(-1);
        test::SelectRows(*inventory, {0});
        TDialogDriver d;
        d.Expect("EQUA301").SetText(213, z).Press(IDOK);
        inventory->PressButton(kInventoryEdit);
        EXPECT_NE(nullptr, d.LastShown("EQUA301"));
        EXPECT_TRUE(d.Unexpected().empty());
    };

    typeAhead();
    ASSERT_EQ(0, w.NewItem(kCmExplicitSurface, "5y"));
    PlotItem& it = w.Item(0);
    EXPECT_EQ(1, it.Flag54) << "the new surface's box stays automatic";
    EXPECT_TRUE(boxIs(it, Vec3(0, 0, 0), Vec3(1, 1, 1))) << "the box a new item has";
    EXPECT_EQ('X', PollKey(w)) << "nothing polled after the S";

    ClearPolledInput();
    edit("4y");
    ASSERT_EQ("4y", it.Texts[2]);
    ASSERT_EQ(1, it.Flag54) << "sampled whole, the surface passes the check";
    const Vec3 lo = it.BoxMin, hi = it.BoxMax;
    ASSERT_LT(10, double(hi.z - lo.z));
    save(before);

    typeAhead();
    edit("5y");
    EXPECT_EQ(1, it.Flag54) << "the edited surface's box stays automatic";
    EXPECT_TRUE(boxIs(it, lo, hi)) << "the box it had";
    EXPECT_EQ('X', PollKey(w)) << "nothing polled after the S";
    ClearPolledInput();
    save(after);
    std::string expected = test::ReadText(before);
    for (std::size_t at = expected.find("4y"); at != std::string::npos; at = expected.find("4y", at))
        expected.replace(at, 2, "5y");
    EXPECT_TRUE(expected == test::ReadText(after)) << "the saved document differs in its formula alone";
}

// Editing a surface rebuilds what was made from it and samples every rebuilt surface again, in
// one pass: its tangent plane, a combination of it, and a combination made from that
// combination.
TEST(Plot3Updates, EditingASurfaceResamplesItsDerivedSurfaces) {
    test::ShownWindow<TUpdates3Win> shown;
    TUpdates3Win& w = shown.w;
    ASSERT_EQ(0, w.NewItem(kCmExplicitSurface, "x+y"));
    ASSERT_EQ(1, w.NewItem(kCmExplicitSurface, "x*y"));
    const ItemHooks hooks = WindowItemHooks(w);
    const int plane = AddTangentPlane(w, 0, "0.5;0.5", Vec3(0, 0, 0), hooks);
    ASSERT_EQ(2, plane);
    EXPECT_EQ(w.Item(plane).Derivation, kDerivedSurfaceTangentPlane);
    const int sum = AddCombination(w, kDerivedSum, 0, 1, hooks);
    ASSERT_EQ(3, sum);
    const int product = AddCombination(w, kDerivedProduct, sum, 1, hooks);
    ASSERT_EQ(4, product);
    for (int n : {plane, sum, product}) ASSERT_TRUE(GridIsCurrent(w, n)) << n;
    const Real sumTop = GridTop(w.Item(sum));

    {
        // The inventory's edit command on the first surface.
        TDialogDriver d;
        d.Expect("EQUA301").SetText(213, "3x+3y").Press(IDOK);
        ASSERT_TRUE(EditItem(w, 0, false, hooks));
    }
    EXPECT_GT(GridTop(w.Item(sum)), sumTop + 1);
    for (int n : {plane, sum, product}) EXPECT_TRUE(GridIsCurrent(w, n)) << n;

    // A document read or a recompile of all items: every derived surface once.
    w.Item(1).Texts[2] = "2*x*y";
    w.CompileItem(1);
    w.RecalcDerived(-1);
    for (int n : {plane, sum, product}) EXPECT_TRUE(GridIsCurrent(w, n)) << n;
}

// The tools whose items went are closed; the others stay.
TEST(Plot3Updates, StaleToolDialogsCloseWhenTheirItemsGo) {
    test::ShownWindow<TUpdates3Win> shown;
    TUpdates3Win& w = shown.w;
    const int curve = w.NewItem(kCmSpaceCurve);
    const int field = w.NewItem(kCmOdeSystem);
    ASSERT_EQ(1, field);
    w.ProcessCommand(kCmCurveTrace);
    ASSERT_NE(nullptr, w.Trace());
    w.toolWindows.LineIntegralDialog = new TLineDlg(&w);
    ASSERT_TRUE(w.toolWindows.LineIntegralDialog->CreateModeless());

    // The last space curve goes: the trace dialog with it; the line integral stays for the field.
    w.Delete(curve);
    EXPECT_EQ(nullptr, w.toolWindows.CurveTraceDialog);
    EXPECT_NE(nullptr, w.toolWindows.LineIntegralDialog);
    // The field goes too: nothing is left to integrate along.
    w.Delete(0);
    EXPECT_EQ(nullptr, w.toolWindows.LineIntegralDialog);

    // A new document closes them all, whatever the items.
    w.NewItem(kCmSpaceCurve);
    w.NewItem(kCmOdeSystem);
    w.ProcessCommand(kCmCurveTrace);
    w.toolWindows.LineIntegralDialog = new TLineDlg(&w);
    w.toolWindows.FluxDialog = new TFluxDlg(&w);
    w.NewDocument();
    EXPECT_EQ(nullptr, w.toolWindows.CurveTraceDialog);
    EXPECT_EQ(nullptr, w.toolWindows.LineIntegralDialog);
    EXPECT_EQ(nullptr, w.toolWindows.FluxDialog);
}

// "Integral de Línea" and "Integral de Superficie" open their dialogs from the menu: made once,
// shown again after "cerrar", each listing the field with its curves or surfaces.
TEST(Plot3Updates, TheLineAndSurfaceIntegralCommandsOpenTheirDialogs) {
    test::ShownWindow<TUpdates3Win> shown;
    TUpdates3Win& w = shown.w;
    w.NewItem(kCmSpaceCurve);
    w.NewItem(kCmParametricSurface);
    w.NewItem(kCmOdeSystem);
    for (int command : {kCmLineIntegral, kCmSurfaceIntegral}) {
        SCOPED_TRACE(command);
        w.GetMenu().RunEnablers();
        EXPECT_TRUE(w.GetMenu().IsEnabled(command));
        ASSERT_TRUE(w.ProcessCommand(command));
        TDlg* d = command == kCmLineIntegral ? w.toolWindows.LineIntegralDialog : w.toolWindows.FluxDialog;
        ASSERT_NE(nullptr, d);
        EXPECT_TRUE(d->IsVisible());
        if (command == kCmLineIntegral) EXPECT_NE(nullptr, dynamic_cast<TLineDlg*>(d));
        else EXPECT_NE(nullptr, dynamic_cast<TFluxDlg*>(d));
        d->Show(TShowCmd::Hide);
        ASSERT_TRUE(w.ProcessCommand(command));
        EXPECT_EQ(d, command == kCmLineIntegral ? w.toolWindows.LineIntegralDialog : w.toolWindows.FluxDialog);
        EXPECT_TRUE(d->IsVisible());
    }
}

// An inventory change refreshes the tools' lists and makes the first field and sequence the
// active ones; with the once-only flag set only the distance dialog is refreshed and the active
// items stay, once.
TEST(Plot3Updates, OnceOnlyFlagKeepsActiveItemsAndToolListsForOneChange) {
    test::ShownWindow<TUpdates3Win> shown;
    TUpdates3Win& w = shown.w;
    ASSERT_EQ(0, w.NewItem(kCmSpaceCurve));
    ASSERT_EQ(1, w.NewItem(kCmOdeSystem));
    ASSERT_EQ(2, w.NewItem(kCmOdeSystem));
    w.ProcessCommand(kCmCurveTrace);
    ASSERT_NE(nullptr, w.Trace());
    EXPECT_EQ(0, w.Trace()->LastPosition());
    EXPECT_EQ(1, w.doc.newestOdeItems[0]);

    w.doc.newestOdeItems[0] = 2;  // the second field made active by its tool
    w.KeepToolsOnNextChange = true;
    ASSERT_EQ(3, w.NewItem(kCmSpaceCurve));
    EXPECT_FALSE(w.KeepToolsOnNextChange);
    EXPECT_EQ(2, w.doc.newestOdeItems[0]);
    EXPECT_EQ(0, w.Trace()->LastPosition());  // its list was left alone

    ASSERT_EQ(4, w.NewItem(kCmSpaceCurve));
    EXPECT_EQ(1, w.doc.newestOdeItems[0]);
    EXPECT_EQ(2, w.Trace()->LastPosition());  // three curves listed now
}

// The fit frames the axes that the drawing will show: their tips follow a changed box before
// the fit, not after the next drawing.
TEST(Plot3Updates, FitFramesTheAxisTipsOfTheNewBox) {
    test::ShownWindow<TUpdates3Win> shown;
    TUpdates3Win& w = shown.w;
    w.axis.axes = 1;
    ASSERT_EQ(0, w.AddPointItem(1, 1, 1));
    ASSERT_EQ(1, w.AddPointItem(10, -4, 6));  // a box far wider than the one drawn last
    const Real cx = w.view.centreX, cy = w.view.centreY, hw = w.view.halfWidth, hh = w.view.halfHeight;
    // Fitting again after the drawing took its tips from the new box changes nothing.
    w.FitWindowToBox();
    EXPECT_NEAR(double(w.view.centreX), double(cx), 1e-9);
    EXPECT_NEAR(double(w.view.centreY), double(cy), 1e-9);
    EXPECT_NEAR(double(w.view.halfWidth), double(hw), 1e-9);
    EXPECT_NEAR(double(w.view.halfHeight), double(hh), 1e-9);
    Vec3 axisMin, axisMax;
    AxisLengthsFromBox(w.ViewBoxMin, w.ViewBoxMax, axisMin, axisMax);
    EXPECT_EQ(w.axisLengths.AxisMax.x, axisMax.x);
    EXPECT_EQ(w.axisLengths.AxisMin.y, axisMin.y);
    // Locked lengths stay as the user set them.
    w.axisLengths.AxisLengthsLocked = 1;
    w.axisLengths.AxisMax = Vec3(1, 1, 1);
    w.FitWindowToBox();
    EXPECT_EQ(w.axisLengths.AxisMax.x, 1);
}

}  // namespace
}  // namespace marlith
