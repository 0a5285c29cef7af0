// The double integral dialogs of the 3D window (774, 836, 777) and its random-dot stereogram
// (783 with its dialog and window), through the window's commands and the dialogs' buttons.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <numbers>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/random.h"
#include "canvas/core/canvas_geometry.h"
#include "document/core/numeric_integrals.h"
#include "platform/caption_frame.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/key_poll.h"
#include "platform/menu.h"
#include "plot3d/core/stereogram_layout.h"
#include "plot3d/plot3_win.h"
#include "plot3d/riem3_dialog.h"
#include "plot3d/stereogram_dialog.h"
#include "plot3d/stereogram_window.h"
#include "resources/core/resources.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/animation_support.h"
#include "tests/document/core/plain_nested_simpson.h"
#include "tests/formula/core/formula_test_util.h"

// Qt last: its keyword macros clash with names of the headers above.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace marlith {
namespace {

using Texts = std::vector<std::pair<int, std::string>>;

// Fields of the surface entry dialogs: the formula, the first variable's range, the second's.
constexpr int kFormula = 213;
constexpr int kFirstFrom = 221, kFirstTo = 223, kSecondFrom = 222, kSecondTo = 224;

class TTools3Win : public TPlot3Win {
public:
    TTools3Win() : TPlot3Win(nullptr, "sinnombre1.kx3") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
    int Surface(int command, const char* dialog, const Texts& texts = {}) {
        TDialogDriver d;
        auto& entry = d.Expect(dialog);
        for (const auto& [id, text] : texts) entry.SetText(id, text);
        entry.Press(IDOK);
        d.Expect("AUTOBOXb").Press(IDOK);
        ProcessCommand(command);
        return LastIndex();
    }
    int Explicit(const std::string& z, const std::string& from = "-2", const std::string& to = "2") {
        return Surface(kCmExplicitSurface, "EQUA301",
                       {{kFormula, z}, {kFirstFrom, from}, {kFirstTo, to}, {kSecondFrom, from}, {kSecondTo, to}});
    }
};

struct Fixture {
    Fixture() {
        SeedRandom(3);
        ClearPolledInput();
        shown.w.SetLoopEnvironment(&keys);
    }
    ~Fixture() { ClearPolledInput(); }
    TTools3Win& w() { return shown.w; }
    // The text of the last message shown since the last call, "" when none.
    std::string Message() {
        std::string text;
        const std::vector<TShownDialog>& all = driver.Shown();
        for (std::size_t k = seen; k < all.size(); ++k)
            if (all[k].name == "OKMBOX") text = all[k].texts.at(231);
        seen = all.size();
        return text;
    }
    static std::string MessageText(int code) { return res::LoadString(400 + code); }
    int Records(int n, std::int16_t kind) {
        int count = 0;
        for (const DataRecord* r = w().Item(n).DataRecords.get(); r; r = r->Next) count += r->Kind == kind ? 1 : 0;
        return count;
    }
    TRiem3Dlg& Integral(int command, int mode) {
        w().ProcessCommand(command);
        TRiem3Dlg* d = w().integralTools.DoubleIntegralDialogs[std::size_t(mode)];
        EXPECT_NE(nullptr, d);
        return *d;
    }

    test::ShownWindow<TTools3Win> shown;
    test::TScriptedLoop keys;
    TDialogDriver driver;
    std::size_t seen = 0;
};

void Type(TDialog& d, const Texts& texts) {
    for (const auto& [id, text] : texts) d.SetItemText(id, text);
}

// ---------------------------------------------------------------- the double integral dialogs

TEST(DoubleIntegralDialog, XyOverTheUnitSquareWithOneDivisionRecordsItsFourValuesOnce) {
    Fixture f;
    const int n = f.w().Explicit("x*y");
    TRiem3Dlg& d = f.Integral(kCmIntegrateXY, kRiem3Integral);
    EXPECT_TRUE(d.IsVisible());
    EXPECT_EQ("integraci\xF3n dx dy", d.GetCaption());
    EXPECT_EQ("x inf", d.GetItemText(kRiem3FirstLowLabel));
    EXPECT_EQ("y sup", d.GetItemText(kRiem3SecondHighLabel));
    // The limits start from the item's ranges; the divisions at 100.
    EXPECT_EQ(f.w().FormatValue(-2), d.GetItemText(kRiem3FirstLow));
    EXPECT_EQ(f.w().FormatValue(2), d.GetItemText(kRiem3SecondHigh));
    EXPECT_EQ("100", d.GetItemText(kRiem3FirstCount));
    EXPECT_EQ("100", d.GetItemText(kRiem3SecondCount));

    Type(d, {{kRiem3FirstLow, "0"}, {kRiem3FirstHigh, "1"}, {kRiem3FirstCount, "1"},
             {kRiem3SecondLow, "0"}, {kRiem3SecondHigh, "1"}, {kRiem3SecondCount, "1"}});
    d.PressButton(kRiem3Value);
    EXPECT_EQ("", f.Message());
    EXPECT_EQ(0.25L, d.Value);
    EXPECT_EQ(f.w().FormatValue(0.25L), d.GetItemText(kRiem3Result));
    ASSERT_EQ(1, f.Records(n, kDoubleIntegralRecord));
    const DataRecord& r = *f.w().Item(n).DataRecords;
    EXPECT_EQ("1x1 integraci\xF3n", r.Name);
    EXPECT_EQ(0.25L, r.Values[0]);  // result, a1, b1, a2
    EXPECT_EQ(0, r.Values[1]);
    EXPECT_EQ(1, r.Values[2]);
    EXPECT_EQ(0, r.Values[3]);
    // The same computation again adds no record.
    d.PressButton(kRiem3Value);
    EXPECT_EQ(1, f.Records(n, kDoubleIntegralRecord));
    // A second use of 774 shows the same dialog with its entries.
    d.PressButton(IDCANCEL);
    EXPECT_FALSE(d.IsVisible());
    EXPECT_EQ(&d, &f.Integral(kCmIntegrateXY, kRiem3Integral));
    EXPECT_TRUE(d.IsVisible());
    EXPECT_EQ("1", d.GetItemText(kRiem3FirstCount));
}

TEST(DoubleIntegralDialog, BadEntriesGiveTheirMessageAndComputeNothing) {
    Fixture f;
    const int n = f.w().Explicit("x*y");
    TRiem3Dlg& d = f.Integral(kCmIntegrateXY, kRiem3Integral);
    const struct {
        Texts typed;
        int message;
    } cases[] = {
        {{{kRiem3FirstCount, "0"}}, 17},                                     // no divisions
        {{{kRiem3SecondCount, "3000000000"}}, 17},                           // beyond 32 bits
        {{{kRiem3FirstLow, "1"}, {kRiem3FirstHigh, "1"}}, 6},                // equal limits
        {{{kRiem3SecondLow, "2"}, {kRiem3SecondHigh, "1"}}, 6},              // upper below lower
        {{{kRiem3FirstLow, "2+"}}, 0},                                        // a formula message
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Type(d, {{kRiem3FirstLow, "0"}, {kRiem3FirstHigh, "1"}, {kRiem3FirstCount, "10"},
                 {kRiem3SecondLow, "0"}, {kRiem3SecondHigh, "1"}, {kRiem3SecondCount, "10"}});
        Type(d, c.typed);
        d.PressButton(kRiem3Value);
        const std::string message = f.Message();
        if (c.message)
            EXPECT_EQ(f.MessageText(c.message), message);
        else
            EXPECT_NE("", message);
        EXPECT_EQ("", d.GetItemText(kRiem3Result));
        EXPECT_EQ(nullptr, f.w().Item(n).DataRecords.get());
    }
    // S during the computation: nothing shown, nothing recorded.
    Type(d, {{kRiem3FirstLow, "0"}, {kRiem3FirstHigh, "1"}, {kRiem3FirstCount, "10"},
             {kRiem3SecondLow, "0"}, {kRiem3SecondHigh, "1"}, {kRiem3SecondCount, "10"}});
    f.keys.keys = {'S'};
    d.PressButton(kRiem3Value);
    EXPECT_EQ("", f.Message());
    EXPECT_EQ("", d.GetItemText(kRiem3Result));
    EXPECT_EQ(nullptr, f.w().Item(n).DataRecords.get());
}

// A sample where the integrand has no value: "indefinido", and no number is kept.
TEST(DoubleIntegralDialog, AnIntegrandWithoutValueAtASampleShowsIndefinidoAndRecordsNothing) {
    Fixture f;
    const int n = f.w().Explicit("sqrt(x)", "0", "2");
    TRiem3Dlg& d = f.Integral(kCmIntegrateXY, kRiem3Integral);
    Type(d, {{kRiem3FirstLow, "1"}, {kRiem3FirstHigh, "2"}, {kRiem3FirstCount, "4"},
             {kRiem3SecondLow, "0"}, {kRiem3SecondHigh, "1"}, {kRiem3SecondCount, "4"}});
    d.PressButton(kRiem3Value);
    ASSERT_EQ(1, f.Records(n, kDoubleIntegralRecord));
    const std::string good = d.GetItemText(kRiem3Result);
    Type(d, {{kRiem3FirstLow, "-1"}});
    d.PressButton(kRiem3Value);
    EXPECT_EQ("", f.Message());
    EXPECT_EQ("indefinido", d.GetItemText(kRiem3Result));
    EXPECT_NE(good, d.GetItemText(kRiem3Result));
    EXPECT_EQ(1, f.Records(n, kDoubleIntegralRecord));
}

TEST(DoubleIntegralDialog, EachModeIsItsOwnDialogWithItsCaptionLettersAndRoutine) {
    Fixture f;
    const int plane = f.w().Explicit("0", "0", "1");
    const int disc = f.w().Surface(kCmCylindricalSurface, "EQUA302",
                                   {{kFormula, "1"}, {kFirstFrom, "0"}, {kFirstTo, "1"}, {kSecondFrom, "0"},
                                    {kSecondTo, "2pi"}});
    const int parametric = f.w().Surface(kCmParametricSurface, "EQUA303");
    ASSERT_EQ(kItemCylindrical, f.w().Item(disc).Type);
    ASSERT_EQ(kItemParametricSurface, f.w().Item(parametric).Type);

    TRiem3Dlg& area = f.Integral(kCmSurfaceArea, kRiem3SurfaceArea);
    TRiem3Dlg& xy = f.Integral(kCmIntegrateXY, kRiem3Integral);
    TRiem3Dlg& polar = f.Integral(kCmIntegratePolar, kRiem3Polar);
    EXPECT_NE(&area, &xy);
    EXPECT_EQ("superficie", area.GetCaption());
    EXPECT_EQ("integraci\xF3n r dr dt", polar.GetCaption());
    EXPECT_EQ(3, area.ListedCount());
    EXPECT_EQ(1, xy.ListedCount());
    EXPECT_EQ(1, polar.ListedCount());

    // The area of the flat square [0, 1] x [0, 2]; the record is an area record.
    Type(area, {{kRiem3FirstHigh, "1"}, {kRiem3SecondHigh, "2"}});
    area.PressButton(kRiem3Value);
    EXPECT_NEAR(2.0, double(area.Value), 1e-15);
    EXPECT_EQ(1, f.Records(plane, kSurfaceAreaRecord));
    EXPECT_EQ("100x100 superficie", f.w().Item(plane).DataRecords->Name);

    // A cylindrical surface relabels the limits; a parametric one too; the limits follow.
    area.SetSelIndex(kRiem3ItemCombo, 1);
    area.EvControlNotify(kRiem3ItemCombo, TNotify::SelectionChanged);
    EXPECT_EQ(disc, area.SelectedItem());
    EXPECT_EQ("r inf", area.GetItemText(kRiem3FirstLowLabel));
    EXPECT_EQ("t sup", area.GetItemText(kRiem3SecondHighLabel));
    EXPECT_EQ(f.w().FormatValue(2 * std::numbers::pi_v<long double>), area.GetItemText(kRiem3SecondHigh));
    // The area of the unit disc at height 1.
    Type(area, {{kRiem3SecondHigh, "2pi"}});
    area.PressButton(kRiem3Value);
    EXPECT_NEAR(std::numbers::pi, double(area.Value), 1e-12);
    area.SetSelIndex(kRiem3ItemCombo, 2);
    area.EvControlNotify(kRiem3ItemCombo, TNotify::SelectionChanged);
    EXPECT_EQ("t inf", area.GetItemText(kRiem3FirstLowLabel));
    EXPECT_EQ("u sup", area.GetItemText(kRiem3SecondHighLabel));

    // f(r, t) = 1 times r over the unit disc is its area.
    Type(polar, {{kRiem3SecondHigh, "2pi"}});
    polar.PressButton(kRiem3Value);
    EXPECT_NEAR(std::numbers::pi, double(polar.Value), 1e-12);
    EXPECT_EQ(1, f.Records(disc, kDoubleIntegralRecord));

    // The area dialog keeps its own entries when the others change theirs.
    Type(xy, {{kRiem3FirstCount, "7"}});
    EXPECT_EQ("100", area.GetItemText(kRiem3FirstCount));
    // An inventory change refreshes the limits to the item's ranges.
    Type(xy, {{kRiem3FirstLow, "0.5"}});
    f.w().InventoryChanged(true);
    EXPECT_EQ(f.w().FormatValue(0), xy.GetItemText(kRiem3FirstLow));
    EXPECT_EQ("7", xy.GetItemText(kRiem3FirstCount));
}

// "valor =" of the polar dialog gives the nested rule of r f(r, t) step by step, bit for bit (its
// 100 x 100 divisions: the inner passes in rows); S polled during a pass stops it without a value
// or a record; an integrand without value part-way shows "indefinido".
TEST(DoubleIntegralDialog, ThePolarValueIsTheStepByStepRuleOfRTimesF) {
    const std::string twoPi = "2pi";
    const struct {
        const char* z;
        const char* rHigh;
        std::deque<int> keys;
        bool defined;
    } cases[] = {
        {"rrcos(t)+1", "2", {}, true},
        {"r sin(t)^2 + rrr/(t+1)", "1.5", {}, true},
        {"rrcos(t)+1", "2", {0, 0, 0, 0, 'S'}, true},  // S inside the first outer step
        {"sqrt(1.5-r)cos(t)", "2", {}, false},
    };
    for (const auto& c : cases) {
        Fixture f;
        const int n = f.w().Surface(kCmCylindricalSurface, "EQUA302",
                                    {{kFormula, c.z}, {kFirstFrom, "0"}, {kFirstTo, c.rHigh}, {kSecondFrom, "0"},
                                     {kSecondTo, twoPi}});
        TRiem3Dlg& d = f.Integral(kCmIntegratePolar, kRiem3Polar);
        Type(d, {{kRiem3SecondHigh, twoPi}});
        d.Value = 42;
        f.keys.keys = c.keys;
        const int pollsBefore = f.keys.polls;
        d.PressButton(kRiem3Value);
        const bool stopped = !c.keys.empty();
        if (!c.defined) {
            EXPECT_EQ("indefinido", d.GetItemText(kRiem3Result)) << c.z;
        } else if (stopped) {
            EXPECT_EQ("", d.GetItemText(kRiem3Result)) << c.z;
            EXPECT_EQ(int(c.keys.size()), f.keys.polls - pollsBefore) << c.z;
            EXPECT_EQ(42, d.Value) << c.z;
        } else {
            ExprTree rf(ExprBinary(OpMul, ExprLeaf(OpLetterR), ExprClone(f.w().Item(n).Trees[2].get())));
            test::Engine plain;
            Real expected = 0;
            // The limits as the dialog reads its entries.
            Real high = 0, tHigh = 0;
            ASSERT_EQ(0, f.w().TextToNumber(d.GetItemText(kRiem3FirstHigh), high));
            ASSERT_EQ(0, f.w().TextToNumber(twoPi, tHigh));
            ASSERT_EQ(0, test::PlainNestedSimpson(plain.e, rf.get(), kVariableR, kVariableT,
                                                  {{100, 0, high}, {100, 0, tHigh}}, expected));
            EXPECT_EQ(0, std::memcmp(&expected, &d.Value, 10))
                << c.z << ": " << double(expected) << " vs " << double(d.Value);
        }
        EXPECT_EQ(c.defined && !stopped ? 1 : 0, f.Records(n, kDoubleIntegralRecord)) << c.z;
    }
}

// The program's own key poll; at the first poll it notes whether the 3D window has the keyboard
// focus, and the user types S wherever the focus is.
class TFocusWatch : public TLoopEnvironment {
public:
    explicit TFocusWatch(TWindow& window) : window_(window) {}
    int PollKey(TPlotWin& w) override {
        // The S typed at the first poll reaches the program a moment later, however fast the
        // sums run meanwhile.
        if (polls == 1 && typeS) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const int key = TLoopEnvironment::PollKey(w);  // the window system's events taken
        if (polls++ == 0) {
            windowHadFocus = window_.HasFocus();
            if (typeS)
                if (QWidget* target = QApplication::focusWidget())
                    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s"));
        }
        return key;
    }
    bool typeS = true;
    int polls = 0;
    bool windowHadFocus = false;

private:
    TWindow& window_;
};

// "valor =" clicked in the dialog hands the keyboard to the 3D window while the sums run, so S
// typed then stops them: no value, no record; untouched, the next click computes and keeps.
TEST(DoubleIntegralDialog, TheWindowHasTheKeysWhileItComputesAndSStopsIt) {
    Fixture f;
    const int n = f.w().Explicit("x*y");
    TRiem3Dlg& d = f.Integral(kCmIntegrateXY, kRiem3Integral);
    TFocusWatch watch(f.w());
    f.w().SetLoopEnvironment(&watch);
    const std::string caption = f.w().GetCaption();
    // The user is in the dialog: its window active, the cursor in its first edit.
    d.SetForeground();
    auto* edit = d.Widget()->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, edit);
    edit->setFocus();
    ProcessPendingEvents();
    ASSERT_TRUE(edit->hasFocus());
    ASSERT_FALSE(f.w().HasFocus());

    d.PressButton(kRiem3Value);
    ASSERT_GT(watch.polls, 0);
    EXPECT_TRUE(watch.windowHadFocus);
    EXPECT_LT(watch.polls, 10000) << "stopped soon, not after all 100 x 100 divisions";
    EXPECT_EQ("", d.GetItemText(kRiem3Result));
    EXPECT_EQ(0, f.Records(n, kDoubleIntegralRecord));
    EXPECT_EQ(caption, f.w().GetCaption());

    watch.typeS = false;
    watch.polls = 0;
    d.PressButton(kRiem3Value);
    EXPECT_NE("", d.GetItemText(kRiem3Result));
    EXPECT_EQ(1, f.Records(n, kDoubleIntegralRecord));
    f.w().SetLoopEnvironment(&f.keys);
}

TEST(DoubleIntegralDialog, ADialogWithoutItemsOfItsKindsIsClosed) {
    Fixture f;
    f.w().Explicit("x*y");
    f.w().ProcessCommand(kCmIntegrateXY);
    ASSERT_NE(nullptr, f.w().integralTools.DoubleIntegralDialogs[kRiem3Integral]);
    f.w().ClearDocument();
    EXPECT_EQ(nullptr, f.w().integralTools.DoubleIntegralDialogs[kRiem3Integral]);
}

// ---------------------------------------------------------------- stereogram layout

TEST(StereogramLayout, SettingsOutsideTheirRangesReadAsDefaults) {
    const struct {
        std::int32_t density, strips, dotSize;
        Real depth;
        StereogramSettings expected;
    } cases[] = {
        {60, 8, 1, 0.75L, {60, 8, 1, 0.75L}},
        {0, 0, 0, 0, {60, 8, 1, 0.75L}},
        {100, 100, 100, -1, {60, 8, 1, 0.75L}},
        {1, 99, 3, 1e-13L, {1, 99, 3, 1e-13L}},
        {-5, 70000, 99, std::nanl(""), {60, 8, 99, 0.75L}},
    };
    for (const auto& c : cases) {
        const StereogramSettings s = SaneStereogramSettings(c.density, c.strips, c.dotSize, c.depth);
        EXPECT_EQ(c.expected.density, s.density);
        EXPECT_EQ(c.expected.strips, s.strips);
        EXPECT_EQ(c.expected.dotSize, s.dotSize);
        EXPECT_EQ(c.expected.depth, s.depth);
    }
}

TEST(StereogramLayout, NothingToShowOrNoRoomIsAnEmptyPicture) {
    const StereogramSettings s;
    const Vec3 lo(-1, -1, 0), hi(1, 1, 1);
    EXPECT_FALSE(LayoutStereogram(s, 400, 300, lo, hi, true).empty);
    EXPECT_TRUE(LayoutStereogram(s, 400, 300, lo, hi, false).empty);                     // no item
    EXPECT_TRUE(LayoutStereogram(s, 400, 300, Vec3(1, -1, 0), Vec3(1, 1, 1), true).empty);  // no width
    EXPECT_TRUE(LayoutStereogram(s, 2, 300, lo, hi, true).empty);                         // one column
    EXPECT_TRUE(LayoutStereogram(s, 400, 3, lo, hi, true).empty);                         // no row
    EXPECT_TRUE(LayoutStereogram({60, 99, 1, 0.75L}, 100, 300, lo, hi, true).empty);      // no strip width
    // An empty layout draws nothing and asks nothing of the generator.
    int drawn = 0, drawnNumbers = 0;
    DrawStereogramRows(
        LayoutStereogram(s, 2, 300, lo, hi, true), 1, 0, [](Real x, Real) { return x + 1; },
        [&](int, int) { ++drawn; }, [&] { return ++drawnNumbers; }, [](int) { return 0; });
    EXPECT_EQ(0, drawn);
    EXPECT_EQ(0, drawnNumbers);
}

TEST(StereogramLayout, TheFieldsFollowTheirFormulas) {
    const StereogramLayout l = LayoutStereogram({60, 8, 3, 0.75L}, 601, 300, Vec3(-2, -1, 0), Vec3(2, 1, 2), true);
    EXPECT_EQ(6, l.pitch);
    EXPECT_EQ(100, l.columns);
    EXPECT_EQ(48, l.rows);
    EXPECT_EQ(24, l.chainLength);
    EXPECT_EQ(4.0L / 99, l.columnStep);
    EXPECT_EQ(12 * (4.0L / 99), l.stripWidth);
    EXPECT_EQ(601 / 4.0L, l.pixelsPerUnit);
    EXPECT_EQ(6 * 2.0L / 300, l.rowStep);
    EXPECT_EQ(4 * 0.75L / (8 * (2 + 1e-16L)), l.depthFactor);
    // At the centre height a dot repeats after W; higher sooner, lower later.
    EXPECT_EQ(0.5L + l.stripWidth, StereogramNextX(l, 0.5L, 1));
    EXPECT_LT(StereogramNextX(l, 0.5L, 2), 0.5L + l.stripWidth);
    EXPECT_GT(StereogramNextX(l, 0.5L, 0), 0.5L + l.stripWidth);
}

// ---------------------------------------------------------------- the stereogram window

struct StereogramFixture : Fixture {
    // Opens 783, chooses `chosen` (list positions) and draws.
    TRDSDlg& Open() {
        w().ProcessCommand(kCmStereograms);
        EXPECT_NE(nullptr, w().integralTools.StereogramDialog);
        EXPECT_NE(nullptr, w().integralTools.StereogramWindow);
        return *w().integralTools.StereogramDialog;
    }
    TRDSWin& Window() { return *w().integralTools.StereogramWindow; }
    void Draw(TRDSDlg& d, std::initializer_list<int> chosen, const Texts& settings = {}) {
        for (int k = 0; k < d.GetCount(kRdsItemList); ++k) d.SetSel(kRdsItemList, k, false);
        for (int k : chosen) d.SetSel(kRdsItemList, k, true);
        Type(d, settings);
        d.PressButton(kRdsDraw);
    }
    // The window's picture now (the scene drawn when stale).
    TMemoryBitmap Picture() {
        TRDSWin& s = Window();
        s.SetClientSize(TSize(width, height));
        ProcessPendingEvents();
        TMemoryBitmap bmp(s.areaWidth, s.areaHeight);
        {
            TDC dc(bmp);
            s.RefreshAfterResize(dc);
        }
        return bmp;
    }
    int width = 600, height = 300;
};

TColor Background(const TMemoryBitmap& bmp, int row) {
    std::map<std::uint32_t, int> counts;
    for (int x = 0; x < bmp.Width(); ++x) ++counts[bmp.Pixel(x, row).value];
    return TColor(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first);
}

TEST(StereogramWindow, Command783MakesTheDialogAndTheWindowOnceAndKeepsThem) {
    StereogramFixture f;
    f.w().Explicit("0");
    TRDSDlg& d = f.Open();
    TRDSWin* window = f.w().integralTools.StereogramWindow;
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(d.IsVisible());
    EXPECT_EQ("estereograma", window->DocumentName());
    EXPECT_TRUE(HasCaptionOnlyFrame(*window));
    // The defaults, the items listed, PiCTeX greyed.
    EXPECT_EQ("60", d.GetItemText(kRdsDensity));
    EXPECT_EQ("8", d.GetItemText(kRdsStrips));
    EXPECT_EQ("1", d.GetItemText(kRdsDotSize));
    EXPECT_EQ(f.w().FormatValue(0.75L), d.GetItemText(kRdsDepth));
    EXPECT_EQ(1, d.GetCount(kRdsItemList));
    EXPECT_EQ(1000, d.GetHorizontalExtent(kRdsItemList));
    window->GetMenu().RunEnablers();
    EXPECT_FALSE(window->GetMenu().IsEnabled(kCmExportPictex));
    EXPECT_TRUE(window->GetMenu().IsEnabled(kCmExportEps));
    // "cerrar" hides both; 783 shows the same two again.
    d.PressButton(IDCANCEL);
    EXPECT_FALSE(d.IsVisible());
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(&d, &f.Open());
    EXPECT_EQ(window, f.w().integralTools.StereogramWindow);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(d.IsVisible());
}

TEST(StereogramWindow, TheDialogsMessagesChangeNeitherSettingsNorFlags) {
    StereogramFixture f;
    const int a = f.w().Explicit("0");
    const int b = f.w().Explicit("x");
    TRDSDlg& d = f.Open();
    f.Draw(d, {0});
    EXPECT_TRUE(f.w().Item(a).Stereogram);
    EXPECT_FALSE(f.w().Item(b).Stereogram);
    const struct {
        Texts typed;
        int message;
    } cases[] = {
        {{{kRdsDensity, "0"}}, 17},
        {{{kRdsStrips, "100"}}, 17},
        {{{kRdsDotSize, "0"}}, 17},
        {{{kRdsDepth, "0"}}, 14},
    };
    for (const auto& c : cases) {
        Type(d, {{kRdsDensity, "50"}, {kRdsStrips, "6"}, {kRdsDotSize, "2"}, {kRdsDepth, "1"}});
        f.Draw(d, {1}, c.typed);
        EXPECT_EQ(f.MessageText(c.message), f.Message());
        EXPECT_TRUE(f.w().Item(a).Stereogram);
        EXPECT_FALSE(f.w().Item(b).Stereogram);
        EXPECT_EQ(60, f.w().Settings3.stereogramDensity);
        EXPECT_EQ(8, f.w().Settings3.stereogramStrips);
    }
    // Two surfaces and none chosen.
    Type(d, {{kRdsDensity, "50"}, {kRdsStrips, "6"}, {kRdsDotSize, "2"}, {kRdsDepth, "1"}});
    f.Draw(d, {});
    EXPECT_EQ(f.MessageText(15), f.Message());
    EXPECT_TRUE(f.w().Item(a).Stereogram);
    // Good values: the second surface alone.
    f.Draw(d, {1});
    EXPECT_EQ("", f.Message());
    EXPECT_FALSE(f.w().Item(a).Stereogram);
    EXPECT_TRUE(f.w().Item(b).Stereogram);
    EXPECT_EQ(50, f.w().Settings3.stereogramDensity);
    EXPECT_EQ(6, f.w().Settings3.stereogramStrips);
    EXPECT_EQ(2, f.w().Settings3.stereogramDotSize);
    EXPECT_EQ(1, f.w().Settings3.stereogramDepth);
}

// The plane z = 0: a box without height, every chain spaced exactly W whatever the depth.
TEST(StereogramWindow, ThePlaneZeroRepeatsExactlyOneStripWidth) {
    StereogramFixture f;
    const int n = f.w().Explicit("0");
    TRDSDlg& d = f.Open();
    for (const char* depth : {"0.75", "5"}) {
        f.Draw(d, {}, {{kRdsDepth, depth}});  // the single surface is chosen by "dibujar"
        EXPECT_EQ("", f.Message());
        const TMemoryBitmap bmp = f.Picture();
        TRDSWin& s = f.Window();
        ASSERT_FALSE(s.run.Layout_.empty);
        EXPECT_GT(s.run.DotsDrawn, 1000);
        for (const Real x : {-2.0L, -1.3L, 0.0L, 1.7L})
            for (const Real y : {-1.5L, 0.25L}) EXPECT_EQ(x + s.run.Layout_.stripWidth, s.DotShift(n, x, y));
    }
}

TEST(StereogramWindow, DotSizeThreeMakesRowsSixPixelsApart) {
    StereogramFixture f;
    f.w().Explicit("x*y");
    TRDSDlg& d = f.Open();
    f.Draw(d, {}, {{kRdsDotSize, "3"}});
    const TMemoryBitmap bmp = f.Picture();
    const TRDSWin& s = f.Window();
    ASSERT_EQ(6, s.run.Layout_.pitch);
    const TColor background = Background(bmp, 2);
    // Rows holding dots, above the guide marks.
    std::vector<int> dotted;
    for (int y = 0; y < s.areaHeight - 8; ++y) {
        bool any = false;
        for (int x = 0; x < bmp.Width() && !any; ++x) any = bmp.Pixel(x, y) != background;
        if (any) dotted.push_back(y);
    }
    ASSERT_GT(dotted.size(), 30u);
    // Three dotted pixel rows, three empty ones.
    const int first = dotted.front();
    for (int y : dotted) EXPECT_LT((y - first) % 6, 3) << y;
    for (int r = 0; r < 10; ++r)
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::count(dotted.begin(), dotted.end(), first + 6 * r + k));
}

// Each dot of a chain runs the surface's formula: a key is taken after each chain, and S at the
// third ends the picture within its first row.
TEST(StereogramWindow, SStopsAfterAChainOfDotsAndTheGuideMarksAreStillDrawn) {
    StereogramFixture f;
    f.w().Explicit("x*y");
    TRDSDlg& d = f.Open();
    f.Window().SetLoopEnvironment(&f.keys);
    f.Draw(d, {});
    f.Picture();
    const long long full = f.Window().run.DotsDrawn;
    f.keys.keys = {0, 0, 'S'};
    f.keys.polls = 0;
    f.Window().InvalidateLayer(1);
    const TMemoryBitmap bmp = f.Picture();
    const TRDSWin& s = f.Window();
    EXPECT_TRUE(s.run.Stopped);
    EXPECT_EQ(3, f.keys.polls);
    EXPECT_GT(s.run.DotsDrawn, 2);
    EXPECT_GE(3 * (s.run.Layout_.chainLength + 1), s.run.DotsDrawn);
    EXPECT_LT(s.run.DotsDrawn * 20, full);
    // The two guide marks at the bottom, one strip apart, in palette colour 0.
    const int row = s.areaHeight - s.run.Layout_.pitch;
    const TColor mark = s.PaletteColour(0);
    for (const Real x : {s.run.Layout_.centre.x - s.run.Layout_.halfStrip, s.run.Layout_.centre.x + s.run.Layout_.halfStrip}) {
        const int left = StereogramDotLeft(s.run.Layout_, x);
        ASSERT_GE(left, 0);
        EXPECT_EQ(mark, bmp.Pixel(left, row));
    }
    EXPECT_EQ(s.DocumentName(), s.GetCaption());  // the title back
}

// The dots come from the window's generator: the same seed gives the same picture, and the
// program's shared generator is left alone.
TEST(StereogramWindow, TheDotsComeFromTheWindowsGenerator) {
    StereogramFixture f;
    f.w().Explicit("x*y");
    TRDSDlg& d = f.Open();
    f.Draw(d, {});
    TRDSWin& s = f.Window();
    std::uint32_t state = 1;
    const auto generator = [&] {
        state = state * 1103515245u + 12345u;
        return int((state >> 1) & 0x3FFFFFFF);
    };
    s.run.RandomNumber = generator;
    std::vector<TMemoryBitmap> pictures;
    for (int k = 0; k < 2; ++k) {
        state = 1;
        SeedRandom(77);
        s.InvalidateLayer(1);
        pictures.push_back(f.Picture());
        EXPECT_EQ((SeedRandom(77), Rand()), (SeedRandom(77), Rand()));
        SeedRandom(77);
        const int first = Rand();
        SeedRandom(77);
        s.InvalidateLayer(1);
        f.Picture();
        EXPECT_EQ(first, Rand());  // the drawing drew nothing from the shared generator
    }
    int differing = 0;
    for (int y = 0; y < pictures[0].Height(); ++y)
        for (int x = 0; x < pictures[0].Width(); ++x) differing += pictures[0].Pixel(x, y) != pictures[1].Pixel(x, y);
    EXPECT_EQ(0, differing);
}

// The window reaches the 3D window's items at every drawing: an item added after the window was
// made is drawn once it is chosen.
TEST(StereogramWindow, ItemsAddedAfterTheWindowWasMadeAreDrawnOnceChosen) {
    StereogramFixture f;
    f.w().Explicit("0", "-1", "1");
    TRDSDlg& d = f.Open();
    f.Draw(d, {});
    f.Picture();
    const Vec3 before = f.Window().ViewBoxMax;
    for (int k = 0; k < 12; ++k) f.w().Explicit("x+" + std::to_string(k), "-3", "3");
    const int last = f.w().LastIndex();
    ASSERT_EQ(12, last);
    ASSERT_EQ(13, d.GetCount(kRdsItemList));
    f.Draw(d, {last});
    f.Picture();
    const TRDSWin& s = f.Window();
    EXPECT_EQ(f.w().Item(last).BoxMax.x, s.ViewBoxMax.x);
    EXPECT_GT(s.ViewBoxMax.x, before.x);
    EXPECT_GT(s.run.DotsDrawn, 1000);
}

TEST(StereogramWindow, TheProgressCaptionWhilePrinting) {
    StereogramFixture f;
    f.w().Explicit("x*y");
    f.Open();
    TRDSWin& s = f.Window();
    const struct {
        int i, n;
        const char* caption;  // null: unchanged
    } cases[] = {
        {1, 50, "z 2% cumplido"},
        {2, 50, "z 4% cumplido"},
        {1, 400, nullptr},   // below 1%
        {5, 400, nullptr},   // 1%, as the row before rounded
        {50, 50, "estereograma"},
    };
    for (const auto& c : cases) {
        s.SetCaption("before");
        s.ShowProgress("z", c.i, c.n);
        EXPECT_EQ(c.caption ? c.caption : "before", s.GetCaption()) << c.i << "/" << c.n;
    }
}

TEST(StereogramWindow, WithoutSurfacesTheDialogGoesAndTheWindowHides) {
    StereogramFixture f;
    f.w().Explicit("x*y");
    f.Open();
    TRDSWin* window = f.w().integralTools.StereogramWindow;
    ASSERT_TRUE(window->IsVisible());
    f.w().ClearDocument();
    EXPECT_EQ(nullptr, f.w().integralTools.StereogramDialog);
    EXPECT_EQ(window, f.w().integralTools.StereogramWindow);
    EXPECT_FALSE(window->IsVisible());
    // A new surface and 783: a new dialog with the kept window.
    f.w().Explicit("x");
    f.Open();
    EXPECT_EQ(window, f.w().integralTools.StereogramWindow);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(1, f.w().integralTools.StereogramDialog->GetCount(kRdsItemList));
}

// A seeded stereogram of a bump decoded from its picture: in every row the repeat distance at a
// point is W - k (z - centre z), z taken halfway to the next dot, within one column step.
TEST(StereogramWindow, ADecodedBumpRepeatsByItsHeight) {
    StereogramFixture f;
    f.width = 720;
    f.height = 240;
    const int n = f.w().Explicit("exp(-(xx+yy)/4)", "-4", "4");
    TRDSDlg& d = f.Open();
    TRDSWin& s = f.Window();
    s.run.RandomNumber = Rand;
    SeedRandom(12345);
    f.Draw(d, {}, {{kRdsDotSize, "1"}, {kRdsStrips, "8"}, {kRdsDepth, "0.3"}, {kRdsDensity, "50"}});
    const TMemoryBitmap bmp = f.Picture();
    const StereogramLayout& l = s.run.Layout_;
    ASSERT_FALSE(l.empty);
    const PlotItem& it = f.w().Item(n);
    const auto height = [&](Real x, Real y) {
        const Real z = std::exp(-(x * x + y * y) / 4);
        return std::clamp(z, it.BoxMin.z, it.BoxMax.z);
    };
    const int topRow = s.WorldToPixelY(s.view.corners.yHigh);
    const Real ppu = l.pixelsPerUnit, tolerance = l.columnStep * ppu;
    const int lowest = int((l.stripWidth - l.depthFactor * (l.boxMax.z - l.centre.z)) * ppu) - 3;
    const int highest = int((l.stripWidth + l.depthFactor * (l.centre.z - l.boxMin.z)) * ppu) + 3;
    int checked = 0, bumps = 0, agreed = 0, dots = 0, copied = 0;
    for (int r = 0; r <= l.rows; r += 3) {
        int rowChecked = 0, rowNear = 0;
        const int row = topRow + r * l.pitch;
        const Real y = s.view.corners.yHigh - r * l.rowStep;
        const TColor background = Background(bmp, row);
        std::vector<int> dot(std::size_t(bmp.Width()));
        for (int x = 0; x < bmp.Width(); ++x) dot[std::size_t(x)] = bmp.Pixel(x, row) != background;
        const auto dotted = [&](int x) { return x >= 0 && x < int(dot.size()) && dot[std::size_t(x)]; };
        for (int x0 = 40; x0 + highest + 40 < bmp.Width(); x0 += 23) {
            // The offset at which the row best repeats itself around x0: the most dotted pixels
            // with a dotted partner that far to the right (or a pixel farther, by rounding).
            std::vector<double> scores;
            for (int dpx = lowest; dpx <= highest; ++dpx) {
                // Dots on the left with a partner on the right and the other way round, over all
                // the dots of both windows.
                int matched = 0, all = 0;
                for (int i = -20; i <= 20; ++i) {
                    const int a = x0 + i, b = x0 + i + dpx;
                    all += dotted(a) + dotted(b);
                    matched += dotted(a) && (dotted(b) || dotted(b + 1));
                    matched += dotted(b) && (dotted(a) || dotted(a - 1));
                }
                scores.push_back(all ? double(matched) / all : 0);
            }
            // The middle of the first run of best offsets.
            const auto top = std::max_element(scores.begin(), scores.end());
            auto end = top;
            while (end != scores.end() && *end == *top) ++end;
            const double found = lowest + ((top - scores.begin()) + (end - scores.begin()) - 1) / 2.0 + 0.5;
            const Real x = l.boxMin.x + x0 / ppu;
            const Real expected = (l.stripWidth - l.depthFactor * (height(x + l.halfStrip, y) - l.centre.z)) * ppu;
            const bool near = std::fabs(double(expected) - found) <= double(tolerance) + 1;
            rowNear += near;
            ++rowChecked;
            ++checked;
            agreed += near;
            bumps += expected < (l.stripWidth * ppu) - 2 * tolerance;
        }
        // Random dots leave a few places ambiguous; a row repeats by the surface's height.
        EXPECT_GE(rowNear * 10, rowChecked * 8) << "row " << r;
        // Every dot of the row has its copy at the distance its height gives (but near the right
        // edge, where chains leave the picture).
        for (int x = 0; x + highest + 2 < bmp.Width(); ++x) {
            if (!dot[std::size_t(x)] || (x > 0 && dot[std::size_t(x - 1)])) continue;
            const Real xw = l.boxMin.x + x / ppu;
            const int dpx = int(std::floor((l.stripWidth - l.depthFactor * (height(xw + l.halfStrip, y) - l.centre.z)) * ppu));
            ++dots;
            copied += dotted(x + dpx - 1) || dotted(x + dpx) || dotted(x + dpx + 1) || dotted(x + dpx + 2);
        }
    }
    EXPECT_GE(agreed * 100, checked * 97);
    EXPECT_GE(copied * 100, dots * 99);
    EXPECT_GT(checked, 100);
    EXPECT_GT(bumps, 5);  // the bump is in the picture
}

// Every dot of a seeded drawing lies where its chain puts it, the heights worked out here in C++
// on the same points: a height read with the y of another row, from another item's box, or with
// the wrong letters would move dots. Formulas whose values C++ gets bit for bit (products scaled
// by powers of two, correctly rounded roots); where the surface has no value the chain steps by
// the box top.
TEST(StereogramWindow, EveryDotLiesWhereItsChainOfHeightsPutsIt) {
    const struct {
        bool cylindrical;
        const char* formula;
        Real (*z)(Real x, Real y);  // x, y of the window; NaN where the surface has none
    } cases[] = {
        {false, "x*y/4", [](Real x, Real y) { return x * y / 4; }},
        {false, "sqrt(x*y)", [](Real x, Real y) { return x * y >= 0 ? std::sqrt(x * y) : Real(NAN); }},
        {true, "r*t/8", [](Real x, Real y) { return std::sqrt(x * x + y * y) * AngleOf(x, y) / 8; }},
    };
    for (const auto& c : cases) {
        StereogramFixture f;
        f.width = 400;
        f.height = 160;
        // A flat surface first, so that the window's program has another item to leave.
        f.w().Explicit("1", "-3", "3");
        const int n = c.cylindrical ? f.w().Surface(kCmCylindricalSurface, "EQUA302",
                                                    {{kFormula, c.formula}, {kFirstFrom, "0"}, {kFirstTo, "2"},
                                                     {kSecondFrom, "0"}, {kSecondTo, "2pi"}})
                                    : f.w().Explicit(c.formula, "-2", "2");
        TRDSDlg& d = f.Open();
        TRDSWin& s = f.Window();
        std::uint32_t state = 0;
        const auto generator = [&] {
            state = state * 1103515245u + 12345u;
            return int((state >> 1) & 0x3FFFFFFF);
        };
        s.run.RandomNumber = generator;
        f.Draw(d, {0, 1});
        const TMemoryBitmap bmp = f.Picture();
        const StereogramLayout& l = s.run.Layout_;
        ASSERT_FALSE(l.empty) << c.formula;
        // The dots of both items written out: item 0 (z = 1) first, then item n.
        state = 0;
        std::map<int, std::vector<int>> expected;  // pixel row: dotted columns
        std::map<std::pair<int, int>, TColor> colours;  // each dot in its item's colour, the last item's on top
        const int topRow = s.WorldToPixelY(s.view.corners.yHigh);
        for (int item : {0, n}) {
            const PlotItem& it = f.w().Item(item);
            const TColor colour = s.PaletteColour(s.EffectiveColourIndex(it.Pen.Colour));
            const auto nextX = [&](Real x, Real y) {
                Real z = item == 0 ? 1 : c.z(x + l.halfStrip, y);
                if (!std::isfinite(z)) z = l.boxMax.z;
                z = std::clamp(z, std::min(it.BoxMin.z, it.BoxMax.z), it.BoxMax.z);
                return StereogramNextX(l, x, z);
            };
            DrawStereogramRows(
                l, s.view.corners.yHigh, topRow, nextX,
                [&](int row, int left) {
                    expected[row].push_back(s.Area().left + left);
                    colours[{row, s.Area().left + left}] = colour;
                },
                generator,
                [](int) { return 0; });
        }
        ASSERT_GT(expected.size(), 20u) << c.formula;
        int rows = 0, dots = 0;
        for (auto& [row, columns] : expected) {
            std::sort(columns.begin(), columns.end());
            columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
            // Dots of one pixel, rows two apart: the pixel below a dot is background.
            std::vector<int> found;
            for (int x = 0; x < bmp.Width(); ++x)
                if (bmp.Pixel(x, row) != bmp.Pixel(x, row + 1)) found.push_back(x);
            rows += found == columns;
            dots += int(found.size());
        }
        EXPECT_EQ(int(expected.size()), rows) << c.formula;
        EXPECT_GT(dots, 1000) << c.formula;
        int coloured = 0;
        for (const auto& [at, colour] : colours) coloured += bmp.Pixel(at.second, at.first) == colour;
        EXPECT_EQ(int(colours.size()), coloured) << c.formula;
        EXPECT_NE(s.PaletteColour(0), colours.rbegin()->second);  // the guide marks' colour is another
    }
}

}  // namespace
}  // namespace marlith
