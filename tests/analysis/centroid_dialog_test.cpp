// The implicit-region dialog through the scripted dialog driver: regions made with and without a
// selected curve, their lines, intersection, hiding and deleting, the messages, the mode switch,
// and darts thrown from the dialog (a key stopping a run keeps the old result).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/centroid_dialog.h"
#include "analysis/shading.h"
#include "base/random.h"
#include "formula/core/tokens.h"
#include "platform/dialog_driver.h"
#include "resources/core/resources.h"
#include "tests/document/item_window.h"

namespace marlith {
namespace {

struct Window : test::ItemWindow {
    TDialogDriver driver;
    std::size_t seen = 0;
    TCentroidDlg& Open() {
        auto* d = new TCentroidDlg(&w);  // a child window: it goes with the window
        d->CreateModeless();
        return *d;
    }
    int Implicit(const std::string& equation) {
        std::string function;
        EXPECT_TRUE(EquationToExpression(function, equation));
        return Add(kItemImplicit, {"", "", function.c_str(), "", equation.c_str()});
    }
    // The text of the last message shown since the last call, "" when none.
    std::string Message() {
        std::string text;
        const std::vector<TShownDialog>& shown = driver.Shown();
        for (std::size_t k = seen; k < shown.size(); ++k)
            if (shown[k].name == "OKMBOX") text = shown[k].texts.at(231);
        seen = shown.size();
        return text;
    }
    static std::string MessageText(int code) { return res::LoadString(400 + code); }
    static std::vector<std::string> Lines(TCentroidDlg& d, int id) {
        std::vector<std::string> lines;
        for (int i = 0; i < d.GetCount(id); ++i) lines.push_back(d.GetString(id, i));
        return lines;
    }
    static void Select(TCentroidDlg& d, std::initializer_list<int> positions) {
        for (int i = 0; i < d.GetCount(kRegionList); ++i) d.SetSel(kRegionList, i, false);
        for (int p : positions) d.SetSel(kRegionList, p, true);
        d.EvControlNotify(kRegionList, TNotify::SelectionChanged);
    }
};

TEST(CentroidDialog, RegionsMadeCombinedHiddenAndDeleted) {
    Window f;
    TCentroidDlg& d = f.Open();
    // No implicit curve: nothing to do.
    d.PressButton(kCmRegionLess);
    EXPECT_EQ(Window::MessageText(9), f.Message());
    EXPECT_TRUE(f.w.doc.regions.empty());

    // One curve: used without being selected.
    f.Implicit("x^2+y^2=1");
    d.Refresh();
    d.PressButton(kCmRegionLess);
    EXPECT_EQ("", f.Message());
    EXPECT_EQ(std::vector<std::string>{"x^2+y^2<1"}, Window::Lines(d, kRegionList));

    // Two curves: one must be selected.
    f.Implicit("y=x");
    d.Refresh();
    EXPECT_EQ((std::vector<std::string>{"x^2+y^2=1", "y=x"}), Window::Lines(d, kCurveList));
    d.PressButton(kCmRegionGreater);
    EXPECT_EQ(Window::MessageText(15), f.Message());
    d.SetSelIndex(kCurveList, 1);
    d.PressButton(kCmRegionGreater);
    EXPECT_EQ((std::vector<std::string>{"y>x", "x^2+y^2<1"}), Window::Lines(d, kRegionList));

    // Intersection of both, then hidden.
    Window::Select(d, {0, 1});
    EXPECT_TRUE(d.IsItemEnabled(kCmRegionIntersect));
    d.PressButton(kCmRegionIntersect);
    ASSERT_EQ(3, d.RegionCount());
    EXPECT_EQ("intersecci\xF3n(x^2+y^2<1; y>x)", d.GetString(kRegionList, 0));
    Window::Select(d, {0});
    EXPECT_FALSE(d.IsItemEnabled(kCmRegionIntersect));
    d.PressButton(kCmRegionShown);
    EXPECT_EQ("oculto: intersecci\xF3n(x^2+y^2<1; y>x)", d.GetString(kRegionList, 0));

    // Conflicting senses: message 10 and no change.
    d.SetSelIndex(kCurveList, 0);
    d.PressButton(kCmRegionGreater);  // x^2+y^2>1 at the head
    Window::Select(d, {0, 1});
    d.PressButton(kCmRegionIntersect);
    EXPECT_EQ(Window::MessageText(10), f.Message());
    EXPECT_EQ(4, d.RegionCount());

    // Deleting positions 0 and 2.
    Window::Select(d, {0, 2});
    d.PressButton(kCmRegionDelete);
    EXPECT_EQ((std::vector<std::string>{"oculto: intersecci\xF3n(x^2+y^2<1; y>x)", "x^2+y^2<1"}),
              Window::Lines(d, kRegionList));
    EXPECT_TRUE(f.w.IsModified());
}

TEST(CentroidDialog, DartsFromTheDialogAndTheirMessages) {
    Window f;
    f.w.SetViewExtents(0, 0, 1, 1, true);
    f.Implicit("y=x");
    TCentroidDlg& d = f.Open();
    d.PressButton(kCmRegionGreater);  // y > x
    // Centroid mode shows the dart controls.
    d.SetCheck(kShadeRadio, 0);
    d.SetCheck(kCentroidRadio, 1);
    d.PressButton(kCentroidRadio);
    EXPECT_TRUE(CentroidMode(f.w));
    EXPECT_TRUE(d.IsItemVisible(kCmThrowDarts));
    EXPECT_TRUE(d.IsItemVisible(kDartCountEdit));

    // No region selected.
    d.PressButton(kCmThrowDarts);
    EXPECT_EQ(Window::MessageText(15), f.Message());
    Window::Select(d, {0});
    for (const char* count : {"0", "abc", "-5"}) {
        d.SetItemText(kDartCountEdit, count);
        d.PressButton(kCmThrowDarts);
        EXPECT_EQ(Window::MessageText(14), f.Message()) << count;
    }
    EXPECT_EQ(10000, f.w.tools.DartCount);

    d.SetItemText(kDartCountEdit, "20000");
    SeedRandom(77);
    d.PressButton(kCmThrowDarts);
    EXPECT_EQ("", f.Message());
    EXPECT_EQ(20000, f.w.tools.DartCount);
    const std::string text = d.GetItemText(kCentroidText);
    Vec3 expected{-1 / 3.0L, 1 / 3.0L, 0};
    EXPECT_EQ(0u, text.find("x = " + f.w.FormatValue(expected.x).substr(0, 3))) << text;
    EXPECT_NE(std::string::npos, text.find("\r\ny = ")) << text;

    // A key stops the next run: the result stays.
    d.SetCheck(kShowDartsCheck, 1);
    EXPECT_TRUE(d.ShowsDarts());
    ASSERT_EQ(&f.w.doc.regions[0], d.SelectedRegion());
    f.keys.keys = {0, 0, 0, 'X'};
    f.keys.polls = 0;
    d.PressButton(kCmThrowDarts);
    EXPECT_EQ(4, f.keys.polls);
    EXPECT_EQ(text, d.GetItemText(kCentroidText));

    // Back to shading: the dart controls hide and the result is cleared.
    d.SetCheck(kCentroidRadio, 0);
    d.SetCheck(kShadeRadio, 1);
    d.PressButton(kShadeRadio);
    EXPECT_FALSE(CentroidMode(f.w));
    EXPECT_FALSE(d.IsItemVisible(kCmThrowDarts));
    EXPECT_FALSE(d.IsItemVisible(kShowDartsCheck));
    EXPECT_EQ("", d.GetItemText(kCentroidText));
    EXPECT_FALSE(d.ShowsDarts());
    Window::Select(d, {});
    EXPECT_EQ(nullptr, d.SelectedRegion());
}

TEST(CentroidDialog, ALongRegionLineStopsTakingMembersButIsClosed) {
    Window f;
    std::string equation = "x";
    while (equation.size() < 700) equation += "+x";
    equation += "=y";
    RegionRecord g;
    for (int k = 0; k < 4; ++k) {
        g.Members.push_back(std::int16_t(f.Implicit(equation)));
        g.Senses.push_back(1);
    }
    f.w.doc.regions = {g};
    TCentroidDlg& d = f.Open();
    const std::string line = d.GetString(kRegionList, 0);
    EXPECT_EQ(0u, line.find("intersecci\xF3n("));
    EXPECT_EQ(')', line.back());
    // Three members fit before the line passes 1800 characters.
    EXPECT_LT(line.size(), 2 * 1800u);
    EXPECT_EQ(3u, std::count(line.begin(), line.end(), '<'));
}

}  // namespace
}  // namespace marlith
