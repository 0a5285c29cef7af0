// Commands of the plane windows as a user gives them: a recursion made in the complex plane,
// "Nuevo" and the view the user chose, the last choices of the entry dialogs offered to new
// items, and the left-button data dialog.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/core/initial_point.h"
#include "platform/application.h"
#include "platform/core/config_folder.h"
#include "platform/dialog_driver.h"
#include "plot2d/mapping/map2_win.h"
#include "plot2d/dependent_window.h"
#include "plot2d/plot2_win.h"
#include "resources/core/resources.h"
#include "shell/frame.h"
#include "shell/slots.h"
#include "tests/plot2d/window_2d.h"

namespace marlith {
namespace {

// The domain window of a mapping pair opened through the frame's command; closed with it.
struct MappingPair {
    TPlotFrame frame{nullptr, "Marlith"};
    TDom2Win* d = nullptr;
    TRan2Win* r = nullptr;
    explicit MappingPair(bool z) {
        RegisterMappingWindows();
        ProgramWindowSlots().Clear();
        frame.windowSlots.fill(nullptr);
        RunFrameWindowCommand(frame, z ? CM_MAPZ : CM_MAPXY, "");
        d = dynamic_cast<TDom2Win*>(frame.windowSlots[0]);
        if (!d) return;
        d->SetAutoDelete(false);
        d->saveSettings = false;
        r = d->partners.RangeWindow;
        if (r) r->SetAutoDelete(false);
        ProcessPendingEvents();
    }
    ~MappingPair() {
        if (d) {
            d->Destroy();
            delete d;
        }
        delete r;
        frame.windowSlots.fill(nullptr);
        ProgramWindowSlots().Clear();
    }
};

// The terms of a sequence of item n from (x, y), as the table window lists them.
std::string SequenceTable(TPlotCWin& w, int n, Real x, Real y, int terms) {
    auto record = std::make_unique<InitialPoint>();
    InitInitialPoint(*record, std::int16_t(w.Item(n).Type), 0, 1, 2, 0, 0, 1);
    record->Start = Vec3(x, y, 0);
    record->End = terms;
    InitialPoint& r = *record;
    PushInitialPoint(w.Item(n).SubCurves, std::move(record));
    std::string table;
    static_cast<TPlot01Win&>(w).SolveEntry(table, n, r, 8, 3);
    return table;
}

// A real 2D window (501 x 401 pixels) for this file's tests.
class Plane2D : public Window2D {};

// ---- a recursion in the complex plane ----

TEST(PlaneRecursion, ARecursionMadeInTheZPlaneIteratesZ) {
    TDialogDriver driver;
    MappingPair p(true);
    ASSERT_NE(nullptr, p.d);
    driver.Expect("EQUA212").Press(IDOK);
    ASSERT_TRUE(p.d->ProcessCommand(kCmNewRecursion));
    ASSERT_TRUE(driver.AllUsed());
    const TShownDialog* s = driver.LastShown("EQUA212");
    ASSERT_NE(nullptr, s);
    EXPECT_EQ("(0.9+0.1i)z", s->texts.at(211));
    EXPECT_EQ(res::LoadString(288) + " =", s->texts.at(311));
    const int n = p.d->LastIndex();
    ASSERT_EQ(kItemRecursion, p.d->Item(n).Type);
    EXPECT_EQ(1, p.d->Item(n).Opt55);
    EXPECT_EQ("z==>(0.9+0.1i)z", p.d->DescribeItem(n, 1999));
    // z -> (0.9+0.1i)z from 1: 0.9+0.1i, then 0.8+0.18i.
    const std::string table = SequenceTable(*p.d, n, 1, 0, 2);
    EXPECT_NE(std::string::npos, table.find("0.900")) << table;
    EXPECT_NE(std::string::npos, table.find("0.100")) << table;
    EXPECT_NE(std::string::npos, table.find("0.180")) << table;
}

TEST_F(Plane2D, ARecursionOfARealWindowIteratesThePair) {
    driver.Expect("EQUA212").Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmNewRecursion));
    const TShownDialog* s = driver.LastShown("EQUA212");
    ASSERT_NE(nullptr, s);
    EXPECT_EQ("1+abs(x)-y", s->texts.at(211));
    EXPECT_EQ("nueva x =", s->texts.at(311));
    const int n = w.LastIndex();
    EXPECT_EQ(0, w.Item(n).Opt55);
    // (x, y) -> (1 + |x| - y, x) from (1, 0): (2, 1), then (2, 2).
    const std::string table = SequenceTable(w, n, 1, 0, 2);
    EXPECT_NE(std::string::npos, table.find("2.000")) << table;
}

// ---- "Nuevo" and the view the user chose ----

// The view form comes from the settings record; "Nuevo" shows -5..5 on both axes in that form
// and the record written afterwards still holds it.
TEST_F(Plane2D, NewShowsMinusFiveToFiveInTheViewFormChosen) {
    for (const bool corners : {true, false}) {
        w.settingsArrays.ints[2][16] = corners ? 1 : 0;  // "view given by corners"
        w.settingsRead = true;
        w.UnpackSettings();
        w.SetView(2, 3, 1, 2, corners);  // the user looked elsewhere
        w.SetModified(false);
        ASSERT_TRUE(w.ProcessCommand(kCmNewDocument));
        EXPECT_EQ(corners ? kViewCorners : kViewCentre, w.view.viewMode) << corners;
        EXPECT_EQ(0, w.view.centreX) << corners;
        EXPECT_EQ(0, w.view.centreY) << corners;
        // The drawing area is wider than tall: y shows -5..5, x as much as corners or equal
        // scales give.
        ASSERT_GT(w.areaWidth, w.areaHeight);
        EXPECT_NEAR(-5.0, double(w.view.corners.yLow), 1e-12) << corners;
        EXPECT_NEAR(5.0, double(w.view.corners.yHigh), 1e-12) << corners;
        if (corners) {
            EXPECT_EQ(-5, w.view.corners.xLow);
            EXPECT_EQ(5, w.view.corners.xHigh);
        } else {
            EXPECT_GT(w.view.corners.xHigh, 5);
            EXPECT_NEAR(1.0, double(w.view.unitsPerPixelY / w.view.unitsPerPixelX), 1e-2) << "equal scales";
        }
        w.PackSettings();
        EXPECT_EQ(corners ? 1 : 0, w.settingsArrays.ints[2][16]) << corners;
    }
}

// The dependent window starts with the view form of "kx2.ini" and -5..5 on both axes.
TEST_F(Plane2D, TheDependentWindowStartsOnTheViewFormOfTheSettingsFile) {
    const std::string file = ConfigFile("kx2.ini");
    struct Remove {
        std::string path;
        ~Remove() { std::filesystem::remove(path); }
    } removeAfter{file};
    w.SetView(0, 0, 5, 5, true);
    w.saveSettings = true;
    ASSERT_TRUE(w.WriteKindSettings());
    w.saveSettings = false;
    ASSERT_TRUE(std::filesystem::exists(file));
    ASSERT_TRUE(w.ProcessCommand(kCmDependent2D));
    auto* d = dynamic_cast<TPlotDWin*>(w.DependentWindow);
    ASSERT_NE(nullptr, d);
    EXPECT_TRUE(d->settingsRead);
    EXPECT_EQ(kViewCorners, d->view.viewMode);
    EXPECT_EQ(-5, d->view.corners.xLow);
    EXPECT_EQ(5, d->view.corners.xHigh);
    EXPECT_EQ(-5, d->view.corners.yLow);
    EXPECT_EQ(5, d->view.corners.yHigh);
}

}  // namespace
}  // namespace marlith
