// The field of a dx/dt system made through "&Ecua" > "&2. dx/dt ...": its slope segments or
// arrows in the plain window's scene and in every vector export, in a logarithmic-axes window and
// in the range window of a mapping pair.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "plot2d/log_win.h"
#include "plot2d/mapping/map2_win.h"
#include "plot2d/special_windows.h"
#include "shell/frame.h"
#include "shell/slots.h"
#include "tests/plot2d/export_readers.h"
#include "tests/plot2d/mapping_pair.h"
#include "tests/plot2d/scene_pixels.h"
#include "tests/plot2d/window_2d.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

// Radio buttons of the dx/dt entry dialog: the kind of field.
constexpr int kRadioNone = 251, kRadioSlopes = 252, kRadioArrows = 253;

// A new dx/dt system through the menu command, the field chosen in its dialog (and x' and y'
// typed there when given); its index.
int NewDxDt(TPlotWin& w, TDialogDriver& driver, int radio, const char* dx = nullptr, const char* dy = nullptr) {
    auto& dialog = driver.Expect("EQUA210").SetCheck(kRadioNone, 0).SetCheck(kRadioSlopes, 0).SetCheck(kRadioArrows, 0)
        .SetCheck(radio, 1);
    if (dx) dialog.SetText(211, dx);
    if (dy) dialog.SetText(212, dy);
    dialog.Press(IDOK);
    w.ProcessCommand(kCmNewDxDt);
    EXPECT_TRUE(driver.AllUsed());
    return w.LastIndex();
}

using test::SceneOf;

// Whether the two pictures differ within one pixel of (px, py).
bool ChangedNear(const TMemoryBitmap& a, const TMemoryBitmap& b, int px, int py) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (a.Pixel(px + dx, py + dy) != b.Pixel(px + dx, py + dy)) return true;
    return false;
}

// ---- the plain window ----

using DirectionField = Window2D;

TEST_F(DirectionField, ANewDxDtSystemShowsItsSlopesOrArrows) {
    const TMemoryBitmap empty = Scene();
    const struct {
        int radio;
        int fieldType;
        bool left, right;  // ink on each side of a grid node on the y axis
    } cases[] = {{kRadioSlopes, 1, true, true}, {kRadioArrows, 2, true, false}, {kRadioNone, 0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        for (int k = 0; k <= w.LastIndex(); ++k) w.Item(k).Shown = 0;
        const int n = NewDxDt(w, driver, c.radio);
        ASSERT_EQ(kItemOdeDxDt, w.Item(n).Type);
        ASSERT_EQ(c.fieldType, w.Item(n).FieldType);
        const TMemoryBitmap bmp = Scene();
        if (c.fieldType == 0) {
            EXPECT_EQ(0, test::PixelsApart(empty, bmp));
            continue;
        }
        // Elements over the whole view, not on its border.
        EXPECT_GT(test::PixelsApart(empty, bmp), 2000);
        for (int x = 0; x < w.areaWidth; ++x) EXPECT_FALSE(ChangedNear(empty, bmp, x, 1)) << x;
        // On the y axis x' = -y^2 and y' = 0: a horizontal element, an arrow pointing left.
        const Real dy = w.Item(n).BoxMax.y - w.Item(n).BoxMin.y;
        const Real node = std::round(2 * w.Item(n).FieldDensity / dy) * dy / w.Item(n).FieldDensity;
        const int px = w.WorldToPixelX(0), py = w.WorldToPixelY(node);
        EXPECT_EQ(c.left, ChangedNear(empty, bmp, px - 5, py));
        EXPECT_EQ(c.right, ChangedNear(empty, bmp, px + 5, py));
        EXPECT_FALSE(ChangedNear(empty, bmp, px + 3, py - 6)) << "nothing across the element";
    }
}

// Arrows scaled by the largest vector in view ("[1.5]" in the dialog) walk the grid for it
// first, a key after each vector. A key other than S ends that walk early and is dropped: the
// field is drawn all the same, and so is the line after it. S there ends the whole drawing: no
// arrow, no line, the axes alone.
TEST_F(DirectionField, AKeyEndsTheWalkForTheLargestVectorEarlyAndSEndsTheDrawing) {
    const TMemoryBitmap empty = Scene();
    driver.Expect("EQUA210").SetCheck(kRadioNone, 0).SetCheck(kRadioSlopes, 0).SetCheck(kRadioArrows, 1)
        .SetText(211, "x").SetText(212, "0").SetText(225, "[1.5]").Press(IDOK);
    w.ProcessCommand(kCmNewDxDt);
    ASSERT_TRUE(driver.AllUsed());
    const int n = w.LastIndex();
    ASSERT_EQ(1, w.Item(n).Opt55);
    const int line = AddItemOf(w, kItemExplicit, "", "2");
    w.Item(n).Shown = 0;
    const TMemoryBitmap lineOnly = Scene();
    w.Item(n).Shown = 1;
    const TColor lineColour = w.PaletteColour(w.EffectiveColourIndex(w.Item(line).Pen.Colour));
    const int px = w.WorldToPixelX(-3.3L), py = w.WorldToPixelY(2);
    ASSERT_EQ(lineColour, lineOnly.Pixel(px, py));
    test::TScriptedLoop keys;
    w.SetLoopEnvironment(&keys);
    int whole = 0;
    for (int key : {0, int('Q'), kStopKey}) {
        SCOPED_TRACE(key);
        keys.keys = {0, 0, key};
        keys.polls = 0;
        int result = -1;
        const TMemoryBitmap bmp = Scene(&result);
        EXPECT_EQ(0, result);
        if (key == kStopKey) {
            EXPECT_EQ(3, keys.polls) << "no key taken after S";
            EXPECT_EQ(0, test::PixelsApart(empty, bmp));
            continue;
        }
        if (key == 0) whole = keys.polls;
        else EXPECT_LT(keys.polls, whole) << "the walk ended early";
        EXPECT_GT(test::PixelsApart(lineOnly, bmp), 1000) << "the field";
        EXPECT_EQ(lineColour, bmp.Pixel(px, py)) << "the line";
    }
    w.SetLoopEnvironment(nullptr);
}

TEST_F(DirectionField, EveryVectorExportWritesTheField) {
    const int n = NewDxDt(w, driver, kRadioSlopes);
    for (const test::VectorFormat& format : test::kVectorFormats) {
        SCOPED_TRACE(format.extension);
        test::TempDir dir;
        w.Item(n).Shown = 0;
        const std::string without = test::ExportTo(w, format, dir, "sin");
        w.Item(n).Shown = 1;
        const std::string with = test::ExportTo(w, format, dir, "con");
        // One line of the format per element at least: hundreds of them.
        auto lines = [](const std::string& s) { return std::count(s.begin(), s.end(), '\n'); };
        EXPECT_GT(lines(with), lines(without) + 300) << with.substr(0, 3000);
        test::ExpectReadersTake(format, dir, "con");
    }
}

// ---- a logarithmic-axes window ----

TEST(DirectionFieldLog, TheFieldFillsTheDataRectangleInTheWindowsCoordinates) {
    TDialogDriver driver;
    TPlotFrame frame(nullptr, "Marlith");
    ProgramWindowSlots().Clear();
    frame.windowSlots.fill(nullptr);
    RegisterSpecialPlaneWindows();
    RunFrameWindowCommand(frame, CM_LOGXY, "");
    auto* w = dynamic_cast<TLogWin*>(frame.windowSlots[0]);
    ASSERT_NE(nullptr, w);
    w->SetAutoDelete(false);
    w->saveSettings = false;
    ProcessPendingEvents();
    const TMemoryBitmap empty = SceneOf(*w);
    const int n = NewDxDt(*w, driver, kRadioArrows);
    ASSERT_EQ(kItemOdeDxDt, w->Item(n).Type);
    // x' = x and y' = 2y: on log axes d(log x)/dt = 1/ln 10 and d(log y)/dt = 2/ln 10, the same
    // arrow everywhere, of slope 2 in the data rectangle's units.
    w->Item(n).Texts[0] = "x";
    w->Item(n).Texts[1] = "2y";
    w->CompileItem(n);
    const TMemoryBitmap bmp = SceneOf(*w);
    EXPECT_GT(test::PixelsApart(empty, bmp), 500);
    // The grid of the data rectangle, about its middle.
    const ViewBox2D& data = w->view.gridRange;
    EXPECT_EQ(data.xLow, w->Item(n).BoxMin.x);
    EXPECT_EQ(data.yHigh, w->Item(n).BoxMax.y);
    // An arrow along (1, 2), none against it, at the node nearest x = 10^-0.5 on the middle row,
    // where x' and y' themselves point up and to the left.
    const Real dy = (data.yHigh - data.yLow) / w->Item(n).FieldDensity;
    const Real dx = dy * (w->areaHeight * w->view.halfWidth) / (w->areaWidth * w->view.halfHeight);
    const Vec2 c((data.xLow + data.xHigh) / 2, (data.yLow + data.yHigh) / 2);
    const Vec2 p(c.x - std::round(1 / dx) * dx, c.y);
    const Real rise = 2 * w->view.unitsPerPixelX / w->view.unitsPerPixelY;
    const Real along = 8 / std::hypot(Real(1), rise);
    const int px = w->WorldToPixelX(p.x), py = w->WorldToPixelY(p.y);
    const int ax = int(std::lround(double(along))), ay = int(std::lround(double(along * rise)));
    EXPECT_TRUE(ChangedNear(empty, bmp, px + ax, py - ay));
    EXPECT_FALSE(ChangedNear(empty, bmp, px - ax, py + ay));
    // Nothing in the label margins left of and below the data rectangle.
    const int left = w->WorldToPixelX(data.xLow), bottom = w->WorldToPixelY(data.yLow);
    for (int y = 0; y < w->areaHeight; y += 3) EXPECT_FALSE(ChangedNear(empty, bmp, left - 4, y)) << y;
    for (int x = 0; x < w->areaWidth; x += 3) EXPECT_FALSE(ChangedNear(empty, bmp, x, bottom + 4)) << x;
    EXPECT_TRUE(driver.Unexpected().empty());
    w->Destroy();
    delete w;
    ProgramWindowSlots().Clear();
}

// A logarithmic-axes window that the frame opens with `command` (one axis or both logarithmic).
struct LogWindow {
    explicit LogWindow(int command) {
        ProgramWindowSlots().Clear();
        frame.windowSlots.fill(nullptr);
        RegisterSpecialPlaneWindows();
        RunFrameWindowCommand(frame, command, "");
        w = dynamic_cast<TLogWin*>(frame.windowSlots[0]);
        if (!w) return;
        w->SetAutoDelete(false);
        w->saveSettings = false;
        ProcessPendingEvents();
    }
    ~LogWindow() {
        if (w) {
            w->Destroy();
            delete w;
        }
        frame.windowSlots.fill(nullptr);
        ProgramWindowSlots().Clear();
    }
    LogWindow(const LogWindow&) = delete;
    LogWindow& operator=(const LogWindow&) = delete;
    TPlotFrame frame{nullptr, "Marlith"};
    TLogWin* w = nullptr;
};

// With one axis logarithmic, or both, the field is given in the window's coordinates: along a
// log axis a component x' becomes x'/(x ln 10), along a linear one it stays. x' = x on a log x
// axis is 1/ln 10 everywhere; taken from the system's own formulas at the window's coordinate
// log x it would be log x, which is negative left of x = 1, and the arrows there would point the
// other way. The same for y' = y on a log y axis below y = 1.
TEST(DirectionFieldLog, WithOneOrBothAxesLogarithmicTheArrowsFollowTheFieldInTheWindowsCoordinates) {
    const struct {
        int command;
        const char* dx;
        const char* dy;
        bool horizontal;  // the arrow along the log axis: right for x, up for y
    } cases[] = {
        {CM_LOGX, "x", "0", true},
        {CM_LOGY, "0", "y", false},
        {CM_LOGXY, "x", "0", true},
        {CM_LOGXY, "0", "y", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " x' = " + c.dx + ", y' = " + c.dy);
        TDialogDriver driver;
        LogWindow log(c.command);
        TLogWin* w = log.w;
        ASSERT_NE(nullptr, w);
        const TMemoryBitmap empty = SceneOf(*w);
        const int n = NewDxDt(*w, driver, kRadioArrows, c.dx, c.dy);
        ASSERT_EQ(kItemOdeDxDt, w->Item(n).Type);
        const TMemoryBitmap bmp = SceneOf(*w);
        EXPECT_GT(test::PixelsApart(empty, bmp), 500);
        // The node of the field's grid nearest to the window coordinate -0.5 along the log axis,
        // in the middle of the data rectangle along the other.
        const ViewBox2D& data = w->view.gridRange;
        const Real dy = (data.yHigh - data.yLow) / w->Item(n).FieldDensity;
        const Real dx = dy * (w->areaHeight * w->view.halfWidth) / (w->areaWidth * w->view.halfHeight);
        const Vec2 centre((data.xLow + data.xHigh) / 2, (data.yLow + data.yHigh) / 2);
        const Vec2 p = c.horizontal ? Vec2(centre.x - std::round((centre.x + 0.5L) / dx) * dx, centre.y)
                                    : Vec2(centre.x, centre.y - std::round((centre.y + 0.5L) / dy) * dy);
        ASSERT_LT(c.horizontal ? p.x : p.y, -0.25L);
        ASSERT_TRUE(w->IsInView(p));
        const int px = w->WorldToPixelX(p.x), py = w->WorldToPixelY(p.y);
        const int ax = c.horizontal ? 5 : 0, ay = c.horizontal ? 0 : 5;
        EXPECT_TRUE(ChangedNear(empty, bmp, px + ax, py - ay)) << "the arrow along the axis";
        EXPECT_FALSE(ChangedNear(empty, bmp, px - ax, py + ay)) << "nothing against it";
        EXPECT_TRUE(driver.Unexpected().empty());
    }
}

// ---- the range window of a mapping pair ----

// A horizontal field in the domain, carried by maps that swap x and y: vertical elements at the
// images of the domain's nodes. The second map shrinks the plane and moves it away, so that the
// images lie far from the domain's own nodes.
TEST(DirectionFieldMapping, TheRangeWindowDrawsTheDomainsFieldThroughTheMapping) {
    const struct {
        const char* u;
        const char* v;
        Vec2 (*image)(Vec2);
    } maps[] = {
        {"y", "x", [](Vec2 p) { return Vec2(p.y, p.x); }},
        {"y/4+20", "x/4-30", [](Vec2 p) { return Vec2(p.y / 4 + 20, p.x / 4 - 30); }},
    };
    for (const auto& m : maps) {
        SCOPED_TRACE(std::string(m.u) + ", " + m.v);
        TDialogDriver driver;
        test::MappingPair pair(false);
        TDom2Win* d = pair.d;
        ASSERT_NE(nullptr, d);
        TRan2Win* r = pair.r;
        ASSERT_NE(nullptr, r);
        driver.Expect("EQUA402").SetText(211, m.u).SetText(212, m.v).Press(IDOK);
        ASSERT_TRUE(d->ProcessCommand(kCmMapNew));
        const TMemoryBitmap empty = SceneOf(*r);
        const int n = NewDxDt(*d, driver, kRadioSlopes, "1", "0");
        SceneOf(*d);
        const TMemoryBitmap bmp = SceneOf(*r);
        EXPECT_GT(test::PixelsApart(empty, bmp), 500);
        // At the images of the domain's nodes (0, about 1) and (about -2, about 3): vertical elements.
        const Real dy = (d->Item(n).BoxMax.y - d->Item(n).BoxMin.y) / d->Item(n).FieldDensity;
        const Real dx = dy * (d->areaHeight * d->view.halfWidth) / (d->areaWidth * d->view.halfHeight);
        const Vec2 centre(d->view.centreX, d->view.centreY);
        for (const Vec2 near : {Vec2(0, 1), Vec2(-2, 3)}) {
            const Vec2 node(centre.x + std::round((near.x - centre.x) / dx) * dx,
                            centre.y + std::round((near.y - centre.y) / dy) * dy);
            const Vec2 image = m.image(node);
            ASSERT_TRUE(r->IsInView(image));
            const int px = r->WorldToPixelX(image.x), py = r->WorldToPixelY(image.y);
            EXPECT_TRUE(ChangedNear(empty, bmp, px, py - 4)) << double(node.x) << ", " << double(node.y);
            EXPECT_TRUE(ChangedNear(empty, bmp, px, py + 4)) << double(node.x) << ", " << double(node.y);
        }
        EXPECT_TRUE(driver.Unexpected().empty());
    }
}

}  // namespace
}  // namespace marlith
