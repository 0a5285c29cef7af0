// The 3D window's curve-surface intersections (710), its section tool (766) and what the open
// tools draw over the scene, through the window's commands and the dialogs' buttons.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/solution_window.h"
#include "analysis/trace_dialog.h"
#include "analysis/trajectory_trace_dialog.h"
#include "base/text_helpers.h"
#include "document/core/derived_items.h"
#include "formula/core/constants.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/menu.h"
#include "plot3d/curve_surface_dialog.h"
#include "plot3d/plot3_win.h"
#include "plot3d/section_dialog.h"
#include "tests/canvas/core/export_test_support.h"
#include "tests/canvas/core/recording_surface.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/animation_support.h"
#include "tests/document/frame_export_support.h"
#include "tests/support/core/hang_guard.h"

namespace marlith {
namespace {

constexpr int kLetterA = 1;
constexpr int kLetterZ = 26;

class TTools3Win : public TPlot3Win {
public:
    TTools3Win() : TPlot3Win(nullptr, "sinnombre1.kx3") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
    // A surface through its entry command; `text` replaces the example's formula in `field`.
    int Surface(int command, const char* dialog, int field, const std::string& text) {
        TDialogDriver d;
        d.Expect(dialog).SetText(field, text).Press(IDOK);
        d.Expect("AUTOBOXb").Press(IDOK);
        ProcessCommand(command);
        return LastIndex();
    }
    // An item of `type` over the rectangle [a0, a1] x [b0, b1], compiled, sampled and listed.
    int Patch(int type, const std::string& t0, const std::string& t1, const std::string& t2, Real a0, Real a1,
              Real b0, Real b1) {
        EXPECT_TRUE(AddItem(type, a0, a1, t0, t1, t2));
        const int n = LastIndex();
        CompileItem(n);
        PlotItem& it = Item(n);
        it.RangeFrom = Complex(a0, b0);
        it.RangeTo = Complex(a1, b1);
        it.Opt58 = 1;
        UpdateItemGeometry(n);
        InventoryChanged(true);
        return n;
    }
    int Explicit(const std::string& f, Real x0, Real x1, Real y0, Real y1) {
        return Patch(kItemExplicitSurface, "", "", f, x0, x1, y0, y1);
    }
    // A space curve over [t0, t1].
    int Curve(const std::string& x, const std::string& y, const std::string& z, Real t0, Real t1) {
        EXPECT_TRUE(AddItem(kItemSpaceCurve, t0, t1, x, y, z));
        const int n = LastIndex();
        Item(n).Texts[4] = std::to_string(double(t0)) + ";" + std::to_string(double(t1));
        CompileItem(n);
        UpdateItemGeometry(n);
        InventoryChanged(true);
        return n;
    }
    bool MenuEnabled(int id) {
        GetMenu().RunEnablers();
        return GetMenu().IsEnabled(id);
    }
    int Records(int n, std::int16_t kind) const {
        int count = 0;
        for (const DataRecord* r = Item(n).DataRecords.get(); r; r = r->Next) count += r->Kind == kind ? 1 : 0;
        return count;
    }
    // The overlays drawn onto `surface` as during an export.
    void RecordOverlays(DrawingSurface& surface) {
        TMemoryBitmap bmp(std::max(1, int(areaWidth)), std::max(1, int(areaHeight)));
        TDC dc(bmp);
        std::optional<TOsbWing::TSurfacePass> exporting(std::in_place, *this, surface);
        ComputeViewConstants();
        DrawOverlays(dc);
        exporting.reset();
    }
    Real A() const { return engine.Params.values[kLetterA].re; }
};

// Records the end points of each segment and the markers handed to the surface.
class PointRecorder : public test::RecordingSurface {
public:
    void Segment(const Vec2& a, const Vec2& b, TPoint pa, TPoint pb, const LineStyle& s, SegmentRole role) override {
        test::RecordingSurface::Segment(a, b, pa, pb, s, role);
        segments.push_back({a, b});
    }
    void Marker(const Vec2& p, TPoint pixel, int shape, int half, const LineStyle& s) override {
        test::RecordingSurface::Marker(p, pixel, shape, half, s);
        markers.push_back({p, shape});
    }
    struct Mark {
        Vec2 at;
        int shape;
    };
    std::vector<std::pair<Vec2, Vec2>> segments;
    std::vector<Mark> markers;
    std::size_t Count(const std::string& entry) const {
        std::size_t n = 0;
        for (const std::string& e : log) n += e == entry;
        return n;
    }
};

// Takes curves whole, as the exports do, and keeps each path's points.
class PathRecorder : public test::RecordingSurface {
public:
    PathRecorder() { gathersCurves = true; }
    void Polyline(const Vec2* p, const TPoint* px, int count, const LineStyle& style) override {
        test::RecordingSurface::Polyline(p, px, count, style);
        paths.emplace_back(p, p + count);
        widths.push_back(style.Width);
    }
    std::vector<std::vector<Vec2>> paths;
    std::vector<int> widths;
};

bool Near(const Vec2& a, const Vec2& b, Real tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

class Tools3D : public ::testing::Test {
protected:
    test::ShownWindow<TTools3Win> shown;
    TTools3Win& w = shown.w;
    TIntCSDlg& CurveSurface() {
        w.ProcessCommand(kCmCurveSurface);
        EXPECT_NE(nullptr, w.surfaceTools.CurveSurfaceDialog);
        return *w.surfaceTools.CurveSurfaceDialog;
    }
    TSliceDlg& Section() {
        w.ProcessCommand(kCmSurfaceTrace);
        EXPECT_NE(nullptr, w.surfaceTools.SectionDialog);
        return *w.surfaceTools.SectionDialog;
    }
    static void Choose(TComboDlg& d, int id, int position) {
        d.SetSelIndex(id, position);
        d.EvControlNotify(id, TNotify::SelectionChanged);
    }
};

// ---- curve-surface intersections ----

// A line through the unit sphere: the first crossing in t, then the second, then round to the
// first again; each crossing is recorded once with both items. The window's bisection tolerance
// (which ROOT uses) is not the search's.
TEST_F(Tools3D, ALineThroughASphereGivesBothCrossingsThenWrapsAndRecordsEachOnce) {
    EXPECT_FALSE(w.MenuEnabled(kCmCurveSurface));
    const int sphere = w.Surface(kCmImplicitSurface, "EQUA305", 218, "xx+yy+zz=1");
    const int line = w.Curve("t", "0", "0", -2, 2);
    EXPECT_TRUE(w.MenuEnabled(kCmCurveSurface));
    w.engine.BisectTolerance = 1e-7L;
    TIntCSDlg& d = CurveSurface();
    EXPECT_EQ("INTER", d.TemplateName());
    EXPECT_FALSE(d.IsItemVisible(271));  // "grados"
    ASSERT_TRUE(d.Shown);
    EXPECT_NEAR(double(d.T), -1, 1e-15);
    EXPECT_NEAR(double(d.Point.x), -1, 1e-15);
    EXPECT_EQ(d.GetItemText(231), "t = " + w.FormatValue(d.T) + "\r\nx = " + w.FormatValue(d.Point.x) +
                                       "\r\ny = " + w.FormatValue(0) + "\r\nz = " + w.FormatValue(0) + "\r\n");
    d.PressButton(kCmToolNext);
    ASSERT_TRUE(d.Shown);
    EXPECT_NEAR(double(d.T), 1, 1e-15);
    // The command again shows the dialog and searches on: round to the first crossing.
    d.PressButton(2);
    EXPECT_FALSE(d.IsVisible());
    w.ProcessCommand(kCmCurveSurface);
    EXPECT_TRUE(d.IsVisible());
    ASSERT_TRUE(d.Shown);
    EXPECT_NEAR(double(d.T), -1, 1e-15);
    for (const int n : {sphere, line}) EXPECT_EQ(2, w.Records(n, kCurveSurfaceRecord)) << n;
    const DataRecord* r = w.Item(line).DataRecords.get();
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("int(x,y,z,t)", r->Name);
    EXPECT_EQ(w.engine.BisectTolerance, 1e-7L);
}

// No sign change (a tangent line) and a crossing outside the surface's box both show "?"; the
// search position goes past the outside crossing and the point stays there.
TEST_F(Tools3D, TangencyAndACrossingOutsideTheBoxShowAQuestionMark) {
    w.Surface(kCmImplicitSurface, "EQUA305", 218, "xx+yy+zz=1");
    w.Curve("t", "0", "1", -2, 2);  // touches the sphere at its top
    TIntCSDlg& d = CurveSurface();
    EXPECT_FALSE(d.Shown);
    EXPECT_EQ("?", d.GetItemText(231));
    EXPECT_FALSE(d.IsItemEnabled(kCmToolStore));
    EXPECT_FALSE(d.IsItemEnabled(kCmToolMarkPoint));
    EXPECT_EQ(0, d.SearchPosition);  // all 101 pieces tried: round to where it began

    test::ShownWindow<TTools3Win> other;
    TTools3Win& v = other.w;
    v.Explicit("0", -1, 1, -1, 1);
    v.Curve("5", "0", "t", -1, 1);  // meets z = 0 at (5, 0, 0), beyond the box
    v.ProcessCommand(kCmCurveSurface);
    TIntCSDlg& e = *v.surfaceTools.CurveSurfaceDialog;
    EXPECT_FALSE(e.Shown);
    EXPECT_EQ("?", e.GetItemText(231));
    EXPECT_EQ(51, e.SearchPosition);  // t = 0 lies in piece 50
    EXPECT_NEAR(double(e.Point.x), 5, 1e-15);
    EXPECT_EQ(0, v.Records(0, kCurveSurfaceRecord));
}

// "guardar" puts the chosen coordinate into the chosen letter (its real part); "marcar punto" adds
// the point and keeps the dialog's choices; it is greyed when the inventory is full.
TEST_F(Tools3D, StoreAndMarkTheCrossing) {
    w.Explicit("xx+yy", -2, 2, -2, 2);
    w.Curve("t", "0", "1", 0, 2);  // crosses at t = 1, (1, 0, 1)
    TIntCSDlg& d = CurveSurface();
    ASSERT_TRUE(d.Shown);
    w.engine.Params.values[kLetterA] = Complex(7, 3);
    Choose(d, 297, 3);  // t
    Choose(d, 298, 0);  // A
    EXPECT_EQ(20, d.Coordinate);
    d.PressButton(kCmToolStore);
    EXPECT_NEAR(double(w.A()), 1, 1e-15);
    EXPECT_EQ(3, double(w.engine.Params.values[kLetterA].im));
    Choose(d, 297, 2);  // z
    Choose(d, 298, 25);  // Z
    d.PressButton(kCmToolStore);
    EXPECT_NEAR(double(w.engine.Params.values[kLetterZ].re), 1, 1e-15);

    const int before = w.LastIndex();
    d.PressButton(kCmToolMarkPoint);
    ASSERT_EQ(before + 1, w.LastIndex());
    EXPECT_EQ(kItemPoint3D, w.Item(w.LastIndex()).Type);
    Real z = 0;
    ASSERT_EQ(0, w.engine.TextToNumber(w.Item(w.LastIndex()).Texts[2], z));
    EXPECT_NEAR(double(z), 1, 1e-12);
    EXPECT_TRUE(d.Shown);
    EXPECT_EQ(26, d.Coordinate);  // the choices stay
    EXPECT_EQ(0, d.ItemIndex());
    EXPECT_EQ(1, d.SecondItemIndex());

    ASSERT_TRUE(w.ResizeInventory(w.LastIndex(), true));  // full
    w.ProcessCommand(kCmCurveSurface);
    ASSERT_TRUE(d.Shown);
    EXPECT_TRUE(d.IsItemEnabled(kCmToolStore));
    EXPECT_FALSE(d.IsItemEnabled(kCmToolMarkPoint));
}

// The marker of the crossing is drawn over the scene while the dialog is open, in exports too,
// and is gone once "cerrar" hid the dialog; the dialog goes with the last curve.
TEST_F(Tools3D, TheCrossingIsMarkedWhileTheDialogIsOpen) {
    w.Explicit("xx+yy", -2, 2, -2, 2);
    const int curve = w.Curve("t", "0", "1", 0, 2);
    TIntCSDlg& d = CurveSurface();
    ASSERT_TRUE(d.Shown);
    {
        PointRecorder r;
        w.RecordOverlays(r);
        ASSERT_EQ(1u, r.markers.size());
        EXPECT_EQ(9, r.markers[0].shape);
        EXPECT_TRUE(Near(r.markers[0].at, w.Project3D(Vec3(1, 0, 1)), 1e-12));
    }
    d.PressButton(2);
    {
        PointRecorder r;
        w.RecordOverlays(r);
        EXPECT_EQ(0u, r.markers.size());
    }
    w.Item(curve).ToolState = -1;  // hidden from the tools: as good as gone
    w.CloseStaleDialogs(false);
    EXPECT_EQ(nullptr, w.surfaceTools.CurveSurfaceDialog);
}

// ---- the section tool ----

// z = x^2 + y^2 over [-2, 2]^2 with 100 steps: position 75 gives x = 1, and the two sections are
// z = 1 + y^2 at x = 1 and z = x^2 + y0^2 at the second value, drawn width 2 over the scene.
TEST_F(Tools3D, SliderPositionSeventyFiveGivesXEqualToOneAndItsTwoSections) {
    const int n = w.Explicit("xx+yy", -2, 2, -2, 2);
    EXPECT_TRUE(w.MenuEnabled(kCmSurfaceTrace));
    TSliceDlg& d = Section();
    EXPECT_EQ("SLICER", d.TemplateName());
    EXPECT_EQ("traza [" + FileNamePart(w.DocumentName(), w.titleWithoutExtension) + "]", d.GetCaption());
    EXPECT_EQ(0u, d.GetCaption().find("traza [sinnombre1"));
    // A file name in UTF-8 shows its letters.
    w.SetDocumentName("/tmp/a\xC3\xB1o.kx3");
    d.SetupControls();
    EXPECT_EQ("traza [a\xF1o]", d.GetCaption());
    EXPECT_EQ(n, d.ItemIndex());
    EXPECT_EQ(50, d.GetScrollPos(kSectionFirstSlider));
    EXPECT_EQ(0, double(d.Value[0]));
    EXPECT_EQ("valor actual de x", d.GetItemText(kSectionFirstCaption));
    EXPECT_EQ("valor actual de y", d.GetItemText(kSectionSecondCaption));
    d.SetScrollPos(kSectionFirstSlider, 75);
    d.EvControlNotify(kSectionFirstSlider, TNotify::Scrolled);
    EXPECT_EQ(1, double(d.Value[0]));
    EXPECT_EQ(w.FormatValue(1, true), d.GetItemText(kSectionFirstEdit));
    d.SetScrollPos(kSectionSecondSlider, 25);
    d.EvControlNotify(kSectionSecondSlider, TNotify::Scrolled);
    EXPECT_EQ(-1, double(d.Value[1]));

    w.Observer = Vec3(3, 4, 30);  // from high above: the whole bowl is seen
    w.ComputeViewConstants();
    w.FitWindowToBox();
    PathRecorder r;
    w.RecordOverlays(r);
    ASSERT_EQ(2u, r.paths.size());
    EXPECT_EQ(2, r.widths[0]);
    // Along x at y = -1, then along y at x = 1: every sample on its parabola.
    const auto onParabola = [&](const std::vector<Vec2>& path, bool alongX) {
        int matched = 0;
        for (const Vec2& q : path) {
            for (int i = 0; i <= 100; ++i) {
                const Real s = -2 + i * 0.04L;
                const Vec3 p = alongX ? Vec3(s, -1, s * s + 1) : Vec3(1, s, 1 + s * s);
                if (Near(q, w.Project3D(p), 1e-9)) {
                    ++matched;
                    break;
                }
            }
        }
        return matched;
    };
    EXPECT_EQ(101u, r.paths[0].size());
    EXPECT_EQ(101, onParabola(r.paths[0], true));
    EXPECT_EQ(101u, r.paths[1].size());
    EXPECT_EQ(101, onParabola(r.paths[1], false));

    // "cerrar": no sections; the command shows the same dialog again.
    d.PressButton(2);
    PathRecorder none;
    w.RecordOverlays(none);
    EXPECT_TRUE(none.paths.empty());
    EXPECT_EQ(&d, &Section());
    EXPECT_TRUE(d.IsVisible());
    // It goes with the last surface it can work on.
    w.Item(n).ToolState = -1;
    w.CloseStaleDialogs(false);
    EXPECT_EQ(nullptr, w.surfaceTools.SectionDialog);
}

// A typed value beyond the bounds is clamped and its slider goes to the end; an unreadable one
// gives "no entiendo"; the captions follow the kind of surface.
// Opening the section tool makes the surface's colour the current one (the curves' element); the
// coordinates at the box's corners keep their own colour.
TEST_F(Tools3D, OpeningTheSectionToolLeavesTheBoxCornerLabelsInTheirColour) {
    const int n = w.Explicit("xx+yy", -2, 2, -2, 2);
    w.Item(n).Pen.Colour = 4;  // red
    if (!w.SceneOptions.BoxShown) w.ProcessCommand(kCmViewBox);
    if (!w.SceneOptions.BoxCoordinates) w.ProcessCommand(kCmBoxCoordinates);
    ASSERT_TRUE(w.SceneOptions.BoxShown && w.SceneOptions.BoxCoordinates);
    auto picture = [&] {
        TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
        TDC dc(bmp);
        w.DrawScene(dc);
        return bmp;
    };
    const TMemoryBitmap before = picture();
    const TColor black(0, 0, 0);
    int labelPixels = 0;
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x) labelPixels += before.Pixel(x, y) == black;
    ASSERT_GT(labelPixels, 20) << "the corner labels are written in black";

    TSliceDlg& d = Section();
    ASSERT_EQ(n, d.ItemIndex());
    EXPECT_EQ(4, w.elementColours.index[8]) << "the surface's colour is the current one";
    const TMemoryBitmap after = picture();
    int changed = 0;
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x) changed += after.Pixel(x, y) != before.Pixel(x, y);
    EXPECT_EQ(0, changed);
}

TEST_F(Tools3D, TypedValuesAreClampedAndCaptionsFollowTheSurfaceKind) {
    w.Explicit("xx+yy", -2, 2, -2, 2);
    TSliceDlg& d = Section();
    d.SetItemText(kSectionFirstEdit, "5");
    d.SetItemText(kSectionSecondEdit, "-0.5");
    d.PressButton(IDOK);
    EXPECT_EQ(2, double(d.Value[0]));
    EXPECT_EQ(100, d.GetScrollPos(kSectionFirstSlider));
    EXPECT_EQ(-0.5, double(d.Value[1]));
    EXPECT_EQ(38, d.GetScrollPos(kSectionSecondSlider));  // 37.5 rounded
    {
        TDialogDriver driver;
        driver.Expect("OKMBOX").Press(IDOK);
        d.SetItemText(kSectionFirstEdit, "2+");
        d.PressButton(IDOK);
        const TShownDialog* m = driver.LastShown("OKMBOX");
        ASSERT_NE(nullptr, m);
        EXPECT_EQ("no entiendo", m->texts.at(231));
    }
    EXPECT_EQ(2, double(d.Value[0]));

    w.Patch(kItemCylindrical, "", "", "r", 0, 1, 0, TwoPi);
    w.Patch(kItemParametricSurface, "t", "u", "tu", 0, 1, 0, 1);
    const struct {
        int position;
        const char* first;
        const char* second;
    } cases[] = {{1, "valor actual de r", "valor actual de t"}, {2, "valor actual de t", "valor actual de u"}};
    for (const auto& c : cases) {
        Choose(d, kFirstEntryCombo, c.position);
        EXPECT_EQ(c.first, d.GetItemText(kSectionFirstCaption));
        EXPECT_EQ(c.second, d.GetItemText(kSectionSecondCaption));
    }
    // The sliders stay where they were: position 38 of the cylindrical rectangle [0, 1] x [0, 2 pi].
    Choose(d, kFirstEntryCombo, 1);
    EXPECT_NEAR(double(d.Value[1]), 0.38 * double(TwoPi), 1e-15);
}

// "0.5@A" with "plano tangente": A becomes 0.5, its slider opens, and the plane's point text is
// "A;" and the second text; the plane follows A. Over-long texts give message 20; "líneas
// tangentes" needs room for two.
TEST_F(Tools3D, ALinkedValueMakesATangentPlaneThatFollowsItsLetter) {
    const int n = w.Explicit("xx+yy", -2, 2, -2, 2);
    TSliceDlg& d = Section();
    d.SetItemText(kSectionFirstEdit, "0.5@A");
    d.SetItemText(kSectionSecondEdit, "0");
    d.PressButton(kCmSectionTangentPlane);
    ASSERT_EQ(n + 1, w.LastIndex());
    const PlotItem& plane = w.Item(n + 1);
    EXPECT_EQ(kItemPlane, plane.Type);
    EXPECT_EQ(kDerivedSurfaceTangentPlane, plane.Derivation);
    EXPECT_EQ("A;0", plane.Texts[6]);
    EXPECT_EQ(0.5, double(w.A()));
    EXPECT_NE(nullptr, w.ParamDialog(kLetterA));
    EXPECT_EQ(n, d.ItemIndex());  // the dialog stays on its surface

    {
        TDialogDriver driver;
        driver.Expect("OKMBOX").Press(IDOK);
        std::string sum = "1";
        for (int k = 0; k < 64; ++k) sum += "+0";
        d.SetItemText(kSectionFirstEdit, sum);
        d.SetItemText(kSectionSecondEdit, sum);
        d.PressButton(kCmSectionTangentLines);
        const TShownDialog* m = driver.LastShown("OKMBOX");
        ASSERT_NE(nullptr, m);
        EXPECT_EQ("demasiado grande", m->texts.at(231));
    }
    EXPECT_EQ(n + 1, w.LastIndex());

    ASSERT_TRUE(w.ResizeInventory(w.LastIndex() + 1, true));  // room for one
    d.RefreshEntries();
    EXPECT_TRUE(d.IsItemEnabled(kCmSectionTangentPlane));
    EXPECT_FALSE(d.IsItemEnabled(kCmSectionTangentLines));
}

// The animations move one value by the section slider units until S, the dialog hidden meanwhile;
// new slider units reach the open dialog's sliders.
TEST_F(Tools3D, AnimationsAndNewSliderUnits) {
    const test::HangGuard guard("the section animations until S");
    w.Explicit("xx+yy", -2, 2, -2, 2);
    TSliceDlg& d = Section();
    test::TScriptedLoop loop;
    w.SetLoopEnvironment(&loop);
    w.animation.PauseLength = 0;
    w.animation.SliderUnits[kSliderEntrySection] = 4;
    d.SetItemText(kSectionFirstEdit, "0");
    d.SetItemText(kSectionSecondEdit, "0");
    d.PressButton(IDOK);
    loop.keys = {0, 0, 0, 'S'};  // 0, 1, 2, -2: round from the upper bound to the lower
    d.PressButton(kCmSectionFirstCycle);
    EXPECT_EQ(-2, double(d.Value[0]));
    EXPECT_TRUE(d.IsVisible());
    EXPECT_EQ(0, d.GetScrollPos(kSectionFirstSlider));
    loop.keys = {0, 0, 0, 'S'};  // 0, 1, 2, 1: back from the upper bound
    d.PressButton(kCmSectionSecondBack);
    EXPECT_EQ(1, double(d.Value[1]));
    EXPECT_EQ(3, d.GetScrollPos(kSectionSecondSlider));
    w.SetLoopEnvironment(nullptr);

    {
        TDialogDriver driver;
        driver.Expect("CALIB").SetText(211, "40").SetText(212, "4").Press(IDOK);
        w.ProcessCommand(kCmBarUnits);
    }
    EXPECT_EQ(40, w.animation.SliderUnits[kSliderEntrySection]);
    EXPECT_EQ(10, w.animation.PageSteps[kSliderEntrySection]);
    EXPECT_EQ(30, d.GetScrollPos(kSectionSecondSlider));  // 1 of [-2, 2] in 40 steps
}

// The sections and the crossing's marker go into the exports: two more mesh lines in EPS while
// the section tool is open, and files that gs and rsvg-convert read.
TEST_F(Tools3D, SectionsAndTheMarkerAreExported) {
    w.Explicit("xx+yy", -2, 2, -2, 2);
    w.Curve("t", "0.5", "2", -2, 2);
    w.Observer = Vec3(30, 40, 20);
    w.ComputeViewConstants();
    w.FitWindowToBox();
    int files = 0;
    const auto eps = [&](const test::TempDir& dir) {
        const std::string path = dir.file("scene" + std::to_string(++files) + ".eps");
        // A paint left pending goes to the screen, not into the export.
        w.Invalidate();
        TDialogDriver driver;
        driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
        driver.Expect("ONEINPUT").Press(IDOK);  // the title, as it is
        driver.Expect("OKMBOX").Press(IDOK);
        w.ProcessCommand(kCmExportEps);
        EXPECT_TRUE(driver.Unexpected().empty()) << driver.Unexpected().front();
        return test::ReadText(path);
    };
    test::TempDir dir;
    const std::size_t slices = test::CountOf(eps(dir), "% begin one slice");
    CurveSurface();
    TSliceDlg& d = Section();
    const std::string text = eps(dir);
    EXPECT_EQ(slices + 2, test::CountOf(text, "% begin one slice"));
    if (test::HaveTool("gs")) {
        EXPECT_EQ(0, test::RunIn(dir, "gs -q -dBATCH -dNOPAUSE -dSAFER -dEPSCrop -sDEVICE=png16m -r72 "
                                      "-sOutputFile=scene.png scene2.eps", "read.log"));
        EXPECT_EQ("", test::ReadText(dir.file("read.log")));
    }
    const std::string svg = dir.file("scene.svg");
    const std::vector<std::string> unexpected = test::ExportFrame(w, kCmExportSvg, svg, "SVG");
    ASSERT_TRUE(unexpected.empty()) << unexpected.front();
    if (test::HaveTool("rsvg-convert")) {
        EXPECT_EQ(0, test::RunIn(dir, "rsvg-convert -o scene.png scene.svg"));
    }
    d.PressButton(2);
    EXPECT_EQ(slices, test::CountOf(eps(dir), "% begin one slice"));
}

// ---- the curve trace dialog's vectors ----

class TraceOverlays : public Tools3D {
protected:
    void SetUp() override {
        w.Curve("t", "tt", "0", -1, 1);
        w.ProcessCommand(kCmCurveTrace);
        ASSERT_NE(nullptr, w.toolWindows.CurveTraceDialog);
        d = dynamic_cast<TTraceDlg*>(&w.toolWindows.CurveTraceDialog->TraceDialog());
        ASSERT_NE(nullptr, d);
    }
    // The base point at `base`, the traced point at `at`, the average velocity shown.
    void Trace(Real base, Real at) {
        ASSERT_TRUE(d->EvaluateAt(base));
        d->SetCheck(kTraceAverageCheck, 1);
        d->CmToggleVectors();
        ASSERT_TRUE(d->EvaluateAt(at));
    }
    Vec2 At(Real t) { return w.Project3D(Vec3(t, t * t, 0)); }
    TTraceDlg* d = nullptr;
};

TEST_F(TraceOverlays, TheAverageVelocityStartsAtTheEarlierPoint) {
    const struct {
        Real base, at, start;
    } cases[] = {{0.8L, 0.2L, 0.2L}, {0.2L, 0.8L, 0.2L}};
    for (const auto& c : cases) {
        d->SetCheck(kTraceAverageCheck, 0);
        d->CmToggleVectors();
        Trace(c.base, c.at);
        PointRecorder r;
        w.RecordOverlays(r);
        // The traced point's plus, then the base point's disc, the shaft and the head.
        ASSERT_EQ(2u, r.markers.size());
        EXPECT_EQ(9, r.markers[0].shape);
        EXPECT_TRUE(Near(r.markers[0].at, At(c.at), 1e-12));
        EXPECT_EQ(1, r.markers[1].shape);
        EXPECT_TRUE(Near(r.markers[1].at, At(c.base), 1e-12));
        ASSERT_FALSE(r.segments.empty());
        EXPECT_TRUE(Near(r.segments[0].first, At(c.start), 1e-12)) << double(c.base);
        EXPECT_EQ(1u, r.Count("arrowhead"));
    }
}

TEST_F(TraceOverlays, BothVelocityBoxesDrawTheInstantaneousVelocityAtTheBasePoint) {
    Trace(0.2L, 0.6L);
    d->SetCheck(kTraceInstantCheck, 1);
    d->CmToggleVectors();
    PointRecorder r;
    w.RecordOverlays(r);
    EXPECT_EQ(2u, r.Count("arrowhead"));
    ASSERT_GE(r.segments.size(), 2u);
    // The second arrow: from B along the velocity there, (1, 2 * 0.2, 0).
    const auto& instant = r.segments.back();
    EXPECT_TRUE(Near(instant.first, At(0.2L), 1e-12));
    const Vec2 tip = w.Project3D(Vec3(1.2L, 0.04L + 0.4L, 0)), from = At(0.2L);
    const Vec2 drawn(instant.second.x - instant.first.x, instant.second.y - instant.first.y);
    const Vec2 along(tip.x - from.x, tip.y - from.y);  // the shaft may be clipped to the view
    EXPECT_NEAR(double(drawn.x * along.y - drawn.y * along.x), 0, 1e-12);
    EXPECT_GT(double(drawn.x * along.x + drawn.y * along.y), 0);
    // Only the instantaneous box: at the traced point.
    d->SetCheck(kTraceAverageCheck, 0);
    d->CmToggleVectors();
    PointRecorder s;
    w.RecordOverlays(s);
    EXPECT_EQ(1u, s.Count("arrowhead"));
    ASSERT_FALSE(s.segments.empty());
    EXPECT_TRUE(Near(s.segments[0].first, At(0.6L), 1e-12));
}

TEST_F(TraceOverlays, TheFrenetFrameIsThreeUnitArrowsFromThePoint) {
    ASSERT_TRUE(d->EvaluateAt(0));
    d->SetCheck(kTraceFrenetCheck, 1);
    d->CmToggleVectors();
    PointRecorder r;
    w.RecordOverlays(r);
    ASSERT_EQ(3u, r.Count("arrowhead"));
    ASSERT_EQ(3u, r.segments.size());
    // At t = 0: T = (1, 0, 0), N = (0, 1, 0), B = (0, 0, 1).
    const Vec3 ends[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(Near(r.segments[std::size_t(k)].first, At(0), 1e-12));
        EXPECT_TRUE(Near(r.segments[std::size_t(k)].second, w.Project3D(ends[k]), 1e-9)) << k;
    }
}

// ---- the trajectory trace ----

// The traced point of a solution under an opaque surface, seen from above, shows neither its
// disc nor its arrowhead; above the surface both are drawn, with the shaft between them.
TEST(TrajectoryTraceOverlay, AHiddenTracedPointHasNoMarkerAndNoHead) {
    const struct {
        Real z;
        std::size_t markers, heads;
    } cases[] = {{-1, 0, 0}, {1, 1, 1}};
    for (const auto& c : cases) {
        test::ShownWindow<TTools3Win> shown;
        TTools3Win& w = shown.w;
        w.Explicit("0", -2, 2, -2, 2);
        ASSERT_TRUE(w.AddItem(kItemOdeSystem3D, 0, 1, "1", "0", "0"));
        const int n = w.LastIndex();
        w.CompileItem(n);
        w.Item(n).BoxMin = Vec3(-2, -2, -2);
        w.Item(n).BoxMax = Vec3(2, 2, 2);
        w.InventoryChanged(true);
        ASSERT_EQ(0, DrawNewTrajectory(w, n, Vec3(-1, 0, c.z), 0, 1, 1, 1));
        w.Observer = Vec3(2, 3, 40);
        w.ComputeSceneBox();
        w.ComputeViewConstants();
        w.FitWindowToBox();
        w.ProcessCommand(kCmTrajectoryTrace);
        ASSERT_NE(nullptr, w.toolWindows.TrajectoryTraceDialog);
        auto* d = dynamic_cast<TTraceTrajDlg*>(&w.toolWindows.TrajectoryTraceDialog->TraceDialog());
        ASSERT_NE(nullptr, d);
        ASSERT_NE(nullptr, d->CurrentRecord());
        EXPECT_NEAR(double(d->TracedPoint.z), double(c.z), 1e-12);
        PointRecorder r;
        w.RecordOverlays(r);
        EXPECT_EQ(c.markers, r.markers.size()) << double(c.z) << testing::PrintToString(r.log);
        EXPECT_EQ(c.heads, r.Count("arrowhead")) << double(c.z);
        if (c.markers == 1) {
            EXPECT_EQ(1, r.markers[0].shape);
            EXPECT_FALSE(r.segments.empty());
        }
    }
}

}  // namespace
}  // namespace marlith
