// Commands of the plane windows as a user gives them: a recursion made in the complex plane,
// "Nuevo" and the view the user chose, the last choices of the entry dialogs offered to new
// items and the settings record, the left-button data dialog, a damaged file handed over by a
// second start, and the arrow keys while a menu is open.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "document/core/initial_point.h"
#include "document/inventory_dialog.h"
#include "platform/application.h"
#include "platform/core/config_folder.h"
#include "platform/dialog_driver.h"
#include "platform/menu.h"
#include "plot2d/mapping/map2_win.h"
#include "plot2d/dependent_window.h"
#include "plot2d/plot2_win.h"
#include "resources/core/resources.h"
#include "shell/frame.h"
#include "shell/program_entry.h"
#include "shell/slots.h"
#include "tests/document/inventory_selection.h"
#include "tests/plot2d/mapping_pair.h"
#include "tests/plot2d/window_2d.h"
#include "tests/support/core/test_paths.h"

// Qt last: its keyword macros must not reach the program's headers.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace marlith {
namespace {

using test::MappingPair;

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
    EXPECT_EQ("       0   1.000   0.000\r\n"
              "       1   0.900   0.100\r\n"
              "       2   0.800   0.180\r\n",
              SequenceTable(*p.d, n, 1, 0, 2));
}

// A parametric curve runs over the letter T, and the drawing gives T its value back: a curve
// y = t drawn after it lies at the user's T.
TEST_F(Plane2D, DrawingAParametricCurveLeavesTheUsersTAsItWas) {
    w.SetParam(ParamIndexT, 2);
    driver.Expect("EQUA203").SetText(211, "t").SetText(212, "-4").SetText(221, "-3").SetText(223, "4").Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmNewParametric));
    driver.Expect("EQUA201").SetText(212, "t").Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmNewExplicit));
    ASSERT_TRUE(driver.Unexpected().empty());
    const int curve = w.LastIndex();
    ASSERT_EQ(kItemExplicit, w.Item(curve).Type);
    const TMemoryBitmap bmp = Scene();
    EXPECT_EQ(2, w.GetParam(ParamIndexT));
    EXPECT_TRUE(NearColour(bmp, 1, 2, ColourOf(curve)));
    EXPECT_FALSE(NearColour(bmp, 1, 4, ColourOf(curve)));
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
    EXPECT_EQ("       0   1.000   0.000\r\n"
              "       1   2.000   1.000\r\n"
              "       2   2.000   2.000\r\n",
              SequenceTable(w, n, 1, 0, 2));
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

// ---- the last choices of the entry dialogs and the settings record ----

// What the entry dialogs of new items show, one command after another: each dialog is answered
// as `answer` says and its shown texts and checks are kept.
struct Offer {
    int command;
    const char* dialog;
    std::vector<std::pair<int, std::string>> typed;  // edits typed
    std::vector<std::pair<int, int>> checked;         // check boxes and radios set
};

const Offer kOffers[] = {
    {kCmNewDxDt, "EQUA210", {{225, "2.5"}, {226, "33"}}, {}},
    {kCmNewParametric, "EQUA203", {{235, "17"}}, {}},
    {kCmNewSegment, "EQUA205", {{235, "14"}}, {}},
    {kCmNewRecursion, "EQUA212", {}, {{276, 1}, {271, 1}}},
    {kCmNewXdot, "EQUA220", {}, {{255, 0}, {257, 1}}},
};

// Runs every command once with its answers typed and OK.
void TypeChoices(TPlotCWin& w, TDialogDriver& driver) {
    for (const Offer& o : kOffers) {
        TDialogScript& script = driver.Expect(o.dialog);
        for (const auto& [id, text] : o.typed) script.SetText(id, text);
        for (const auto& [id, on] : o.checked) script.SetCheck(id, on);
        script.Press(IDOK);
        ASSERT_TRUE(w.ProcessCommand(o.command)) << o.dialog;
    }
}

// Runs every command once more, cancelled, and checks that its dialog offered the choices typed.
void ExpectChoicesOffered(TPlotCWin& w, TDialogDriver& driver, const char* where) {
    for (const Offer& o : kOffers) {
        driver.Expect(o.dialog).Press(IDCANCEL);
        ASSERT_TRUE(w.ProcessCommand(o.command)) << o.dialog;
        const TShownDialog* shown = driver.LastShown(o.dialog);
        ASSERT_NE(nullptr, shown);
        for (const auto& [id, text] : o.typed) EXPECT_EQ(text, shown->texts.at(id)) << where << " " << o.dialog << " " << id;
        for (const auto& [id, on] : o.checked) EXPECT_EQ(on, shown->checks.at(id)) << where << " " << o.dialog << " " << id;
    }
}

TEST_F(Plane2D, NewItemsAreOfferedTheLastChoicesAndTheSettingsRecordKeepsThem) {
    TypeChoices(w, driver);
    ExpectChoicesOffered(w, driver, "same window");
    // A dy/dx shares the slope marks of dx/dt.
    driver.Expect("EQUA211").Press(IDCANCEL);
    ASSERT_TRUE(w.ProcessCommand(kCmNewDyDx));
    EXPECT_EQ("2.5", driver.LastShown("EQUA211")->texts.at(225));
    EXPECT_EQ("33", driver.LastShown("EQUA211")->texts.at(226));
    // Written into the record and read by another window.
    w.PackSettings();
    EXPECT_EQ(25, w.settingsArrays.ints[3][1]);
    EXPECT_EQ(33, w.settingsArrays.ints[3][7]);
    EXPECT_EQ(7, w.settingsArrays.ints[3][11]);
    EXPECT_EQ(4, w.settingsArrays.ints[3][12]);
    EXPECT_EQ(1, w.settingsArrays.ints[3][3]);
    EXPECT_EQ(1, w.settingsArrays.ints[3][4]);
    EXPECT_EQ(7, w.settingsArrays.ints[3][9]);
    test::ShownWindow<TTest2DWin> other;
    other.w.settingsArrays = w.settingsArrays;
    other.w.settingsRead = true;
    other.w.UnpackSettings();
    ExpectChoicesOffered(other.w, driver, "window that read the record");
    EXPECT_TRUE(driver.Unexpected().empty());
}

// The fields of the record that the settings dialog, the Riemann dialog and the mouse set travel
// through the record into the window that reads it.
TEST_F(Plane2D, TheSettingsRecordAppliesEveryFieldItStores) {
    w.SetDisplayFlags(0b0100101);
    w.windowOptions.shadingOptions.SolidShading = 1;
    w.tools.RightClickFactor = 0.25L;
    w.viewSpin.SightSteps = 40;
    driver.Expect("EQUA309").SetCheck(251, 0).SetCheck(252, 1).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmNewPoint));
    const std::int16_t pointStyle = w.newItems.NewItemSettings[kNewPointLineType];
    w.PackSettings();
    EXPECT_EQ(0b0100101, w.settingsArrays.ints[1][9]);
    EXPECT_EQ(1, w.settingsArrays.ints[2][20]);
    EXPECT_EQ(0.25L, w.settingsArrays.reals[1][2]);
    EXPECT_EQ(40, w.settingsArrays.ints[2][3]);
    EXPECT_EQ(pointStyle, w.settingsArrays.ints[3][2]);

    test::ShownWindow<TTest2DWin> other;
    TTest2DWin& o = other.w;
    o.settingsArrays = w.settingsArrays;
    o.settingsRead = true;
    o.UnpackSettings();
    EXPECT_EQ(0b0100101, o.GetDisplayFlagMask());
    EXPECT_EQ(1, o.windowOptions.shadingOptions.SolidShading);
    EXPECT_EQ(40, o.viewSpin.SightSteps);
    EXPECT_EQ(1.0L / 40, o.viewSpin.SightStep);
    EXPECT_EQ(pointStyle, o.newItems.NewItemSettings[kNewPointLineType]);
    // The right button of the box mode zooms by the factor read: a fourfold zoom about the click.
    o.SetView(0, 0, 4, 4, false);
    o.mouseMode = 121;
    const Real before = o.view.halfWidth;
    o.EvRButtonDown(0, TPoint(o.WorldToPixelX(1), o.WorldToPixelY(1)));
    EXPECT_NEAR(double(before / 4), double(o.view.halfWidth), 1e-9);
}

// ---- the left-button data dialog ("&Ratón ...") ----

TEST_F(Plane2D, TheLeftButtonDataDialogChoosesTheItemOfTheClickedPoints) {
    // With no item the command is greyed.
    EXPECT_FALSE(Enabled(w, kCmMouseData));
    AddItemOf(w, kItemExplicit, "", "xsin(x)");
    AddItemOf(w, kItemImplicit, "", "", -5, 5);
    w.Item(1).Texts[4] = "xx+yy=4";
    ASSERT_TRUE(Enabled(w, kCmMouseData));
    w.mouseMode = 121;

    // The list holds every item; "no datos" is on while the window has no entry. The second line
    // with its radio button: the entry becomes 1, the buttons show coordinates, the menu is checked.
    driver.Expect("LBDATA").Select(295, 1).SetCheck(252, 1).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmMouseData));
    const TShownDialog* shown = driver.LastShown("LBDATA");
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ((std::vector<std::string>{w.DescribeItem(0, 255), w.DescribeItem(1, 255)}), shown->lists.at(295));
    EXPECT_EQ(0, shown->selections.at(295));
    EXPECT_EQ(1, shown->checks.at(251));
    EXPECT_EQ(0, shown->checks.at(252));
    EXPECT_EQ(1, w.MouseDataItem);
    EXPECT_EQ(125, w.mouseMode);
    EXPECT_TRUE(w.GetMenu().IsChecked(kCmMouseData));

    // Opened again it shows that line; "no datos" gives -1 and leaves the mouse mode as it is.
    w.mouseMode = 124;
    driver.Expect("LBDATA").SetCheck(251, 1).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmMouseData));
    shown = driver.LastShown("LBDATA");
    EXPECT_EQ(1, shown->selections.at(295));
    EXPECT_EQ(0, shown->checks.at(251));
    EXPECT_EQ(1, shown->checks.at(252));
    EXPECT_EQ(-1, w.MouseDataItem);
    EXPECT_EQ(124, w.mouseMode);
    EXPECT_FALSE(w.GetMenu().IsChecked(kCmMouseData));

    // A line chosen while "no datos" is on changes nothing until its radio button is pressed.
    driver.Expect("LBDATA").Select(295, 0).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmMouseData));
    EXPECT_EQ(-1, w.MouseDataItem);
    EXPECT_EQ(124, w.mouseMode);
    driver.Expect("LBDATA").Select(295, 0).SetCheck(252, 1).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmMouseData));
    EXPECT_EQ(0, w.MouseDataItem);
    EXPECT_EQ(125, w.mouseMode);

    // An entry whose item is gone is shown and kept as none.
    w.MouseDataItem = 1;
    ASSERT_TRUE(w.ProcessCommand(kCmShowInventory));
    auto* inventory = dynamic_cast<TFnListDlg*>(w.toolWindows.InventoryDialog);
    ASSERT_NE(nullptr, inventory);
    test::SelectRows(*inventory, {1});
    inventory->PressButton(kInventoryDelete);
    ASSERT_EQ(0, w.LastIndex());
    driver.Expect("LBDATA").Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmMouseData));
    shown = driver.LastShown("LBDATA");
    EXPECT_EQ(1, shown->checks.at(251));
    EXPECT_EQ((std::vector<std::string>{w.DescribeItem(0, 255)}), shown->lists.at(295));
    EXPECT_EQ(-1, w.MouseDataItem);
    EXPECT_FALSE(w.GetMenu().IsChecked(kCmMouseData));
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_TRUE(driver.Unexpected().empty());
}

// ---- a damaged file handed over by a second start ----

// The second start returns at once, while the running instance still shows the reader's message;
// the window that could not read the file is an untitled empty document.
TEST(PlaneHandOver, ADamagedFileHandedOverAnswersTheSecondStartAtOnce) {
    ProgramWindowSlots().Clear();
    RegisterPlot2DWindows();
    InstallFrameWindowCommands();
    test::TempDir dir;
    const std::string damaged = dir.file("roto.kx2");
    std::ofstream(damaged, std::ios::binary) << std::string(40, '\x7f');
    TDialogDriver driver;
    TPlotFrame frame(nullptr, "Marlith");
    frame.SetAutoDelete(false);
    ASSERT_TRUE(frame.Create());
    ASSERT_TRUE(frame.HandOverMarkSet());
    std::atomic<int> result{-1};
    int resultWhileTheBoxWasOpen = -1;
    driver.Expect("OKMBOX").Do([&](TDialog&) {
        // The box waits here (at most five seconds) for the second start to be answered.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (result < 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        resultWhileTheBoxWasOpen = result;
    }).Press(IDOK);
    std::thread second([&] { result = HandOverToFirstInstance(damaged) ? 1 : 0; });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (result < 0 && std::chrono::steady_clock::now() < until) {
        ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    second.join();
    EXPECT_EQ(1, result);
    EXPECT_EQ(1, resultWhileTheBoxWasOpen) << "the second start waited for the message box";
    EXPECT_TRUE(driver.AllUsed());
    auto* w = dynamic_cast<TPlot2Win*>(frame.windowSlots[0]);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(-1, w->LastIndex());
    EXPECT_NE(damaged, w->DocumentName());
    EXPECT_EQ(std::string::npos, w->GetCaption().find("roto"));
    ASSERT_NE(nullptr, w->toolWindows.InventoryDialog);
    EXPECT_EQ(std::string::npos, w->toolWindows.InventoryDialog->GetCaption().find("roto"))
        << w->toolWindows.InventoryDialog->GetCaption();
    EXPECT_FALSE(w->IsNamed());
    w->SetAutoDelete(false);
    w->Destroy();
    delete w;
    frame.windowSlots.fill(nullptr);
    ProgramWindowSlots().Clear();
    frame.Destroy();
}

// ---- keys while a menu is open ----

void PressKey(QWidget* target, int qtKey) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// The arrows pan the graph; while a menu of the window is open they move in the menu, and an
// edit keeps them too, while the function keys still reach the window from the edit.
TEST_F(Plane2D, AnOpenMenuKeepsTheArrowKeys) {
    const Real x = w.view.centreX;
    PressKey(w.Widget(), Qt::Key_Right);
    ASSERT_NE(double(x), double(w.view.centreX)) << "the arrows pan the graph";
    const Real panned = w.view.centreX;

    auto* bar = w.Widget()->findChild<QMenuBar*>();
    ASSERT_NE(nullptr, bar);
    // "&Ecua" opened from the menu bar.
    QAction* ecua = bar->actions().value(1);
    ASSERT_NE(nullptr, ecua);
    bar->setActiveAction(ecua);
    ProcessPendingEvents();
    ASSERT_NE(nullptr, QApplication::activePopupWidget());
    for (int key : {Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up}) {
        QWidget* open = QApplication::activePopupWidget();
        ASSERT_NE(nullptr, open);
        PressKey(open, key);
        EXPECT_EQ(panned, w.view.centreX) << "the graph stays while the menu is open (key " << key << ")";
    }
    while (QWidget* open = QApplication::activePopupWidget()) open->close();

    // An edit of the window keeps its arrows; PgDn still zooms the graph.
    auto* edit = new QLineEdit(w.Widget());
    edit->setText("abc");
    edit->setCursorPosition(0);
    PressKey(edit, Qt::Key_Right);
    EXPECT_EQ(1, edit->cursorPosition());
    EXPECT_EQ(panned, w.view.centreX);
    const Real width = w.view.halfWidth;
    PressKey(edit, Qt::Key_PageDown);
    EXPECT_NE(double(width), double(w.view.halfWidth));
    delete edit;
}

// ---- a new point drawn once ----

// A window that counts the drawings of each item it draws alone (as a new item is drawn).
template <class W>
class TDrawCounting : public W {
public:
    using W::W;
    int DrawItem(TDC& dc, int n) override {
        ++drawings[n];
        return W::DrawItem(dc, n);
    }
    std::map<int, int> drawings;
};

// The point commands of the plane window and the complex point of a mapping pair's z plane, each
// answered with OK: the new point is drawn into the scene once.
TEST(NewPointCommands, ThePointMadeIsDrawnOnce) {
    TDialogDriver driver;
    for (const int command : {kCmNewPoint, kCmNewPolarPoint}) {
        SCOPED_TRACE(command);
        test::ShownWindow<TDrawCounting<TTest2DWin>> shown;
        auto& w = shown.w;
        driver.Expect("EQUA309").Press(IDOK);
        ASSERT_TRUE(w.ProcessCommand(command));
        ASSERT_EQ(0, w.LastIndex());
        EXPECT_EQ(kItemPoint2D, w.Item(0).Type);
        EXPECT_EQ((std::map<int, int>{{0, 1}}), w.drawings);
    }
    {
        SCOPED_TRACE("complex point of the z plane");
        TDrawCounting<TDom2Win>* counted = nullptr;
        MappingPair p(true, "", false, [&](const std::string& name, int mode) -> TOsbWin* {
            return counted = new TDrawCounting<TDom2Win>(nullptr, name, mode == 1);
        });
        ASSERT_NE(nullptr, p.d);
        ASSERT_EQ(counted, p.d);
        const int before = p.d->LastIndex();
        counted->drawings.clear();
        driver.Expect("EQUA309").Press(IDOK);
        ASSERT_TRUE(p.d->ProcessCommand(kCmMapComplexPoint));
        ASSERT_EQ(before + 1, p.d->LastIndex());
        EXPECT_EQ("2.0+1.6i", p.d->Item(before + 1).Texts[0]);
        EXPECT_EQ((std::map<int, int>{{before + 1, 1}}), counted->drawings);
    }
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_TRUE(driver.Unexpected().empty());
}

}  // namespace
}  // namespace marlith
