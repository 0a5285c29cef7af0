// The integral dialogs through the scripted dialog driver: limits typed and linked to letters,
// the window's limits shown and kept, results shown and recorded once, and the messages of
// limits that cannot be used.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "document/integral_dialogs.h"
#include "platform/dialog_driver.h"
#include "resources/core/resources.h"
#include "tests/document/item_window.h"
#include "tests/support/core/long_double_expect.h"

namespace marlith {
namespace {

constexpr Real kPi = std::numbers::pi_v<long double>;

// A window that notes the parameter dialogs it is asked to open.
class TParamNotingWin : public test::TScenePlotWin {
public:
    using TScenePlotWin::TScenePlotWin;
    void OpenParamDialog(int letter) override { opened.push_back(letter); }
    std::vector<int> opened;
};

struct Window : test::ItemWindowOf<TParamNotingWin> {
    using ItemWindowOf::ItemWindowOf;
    TDialogDriver driver;
    template <class D>
    D& Open() {
        auto* d = new D(&w);  // a child window: it goes with the window
        d->CreateModeless();
        return *d;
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
    std::size_t seen = 0;
    static std::string MessageText(int code) { return res::LoadString(400 + code); }
    int Records(int n, std::int16_t kind) const {
        int count = 0;
        for (const DataRecord* r = w.Item(n).DataRecords.get(); r; r = r->Next) count += r->Kind == kind ? 1 : 0;
        return count;
    }
};

void Type(TDialog& d, const std::vector<std::pair<int, std::string>>& texts) {
    for (const auto& [id, text] : texts) d.SetItemText(id, text);
}

TEST(ArcLengthDialog, LimitLinkedToALetterSetsItOpensItsDialogAndRecordsOnce) {
    Window f;
    const int parabola = f.Add(kItemExplicit, {"", "x^2"});
    TArcLenDlg& d = f.Open<TArcLenDlg>();
    // The window's limits and count at set-up; the second list hidden.
    EXPECT_EQ(f.w.FormatValue(0), d.GetItemText(kIntegralLowerEdit));
    EXPECT_EQ(f.w.FormatValue(5), d.GetItemText(kIntegralUpperEdit));
    EXPECT_EQ("1000", d.GetItemText(kIntegralCountEdit));
    EXPECT_FALSE(d.IsItemVisible(kSecondEntryCombo));
    EXPECT_EQ(parabola, d.ItemIndex());

    Type(d, {{kIntegralLowerEdit, "-1@A"}, {kIntegralUpperEdit, "2"}, {kIntegralCountEdit, "100"}});
    d.PressButton(kCmIntegralValue);
    EXPECT_EQ("", f.Message());
    EXPECT_EQ(-1, f.w.GetParam(1));
    EXPECT_EQ(std::vector<int>{1}, f.w.opened);
    EXPECT_TRUE(d.linked);
    // The arc length of y = x^2 from -1 to 2.
    auto F = [](Real x) { return (2 * x * std::sqrt(1 + 4 * x * x) + std::asinh(2 * x)) / 4; };
    EXPECT_LD_NEAR(F(2) - F(-1), f.w.integrals.IntegralValue, 1e-9L);
    EXPECT_EQ(f.w.FormatValue(f.w.integrals.IntegralValue), d.GetItemText(kIntegralResultText));
    ASSERT_EQ(1, f.Records(parabola, kArcLengthRecord));
    const DataRecord& r = *f.w.Item(parabola).DataRecords;
    EXPECT_EQ("longitud de arco", r.Name);
    EXPECT_EQ(-1, r.Values[0]);
    EXPECT_EQ(2, r.Values[1]);
    EXPECT_EQ(100, r.Values[3]);
    // The limits are the window's from now on.
    EXPECT_EQ(-1, f.w.integrals.IntegralLower);
    EXPECT_EQ(100, f.w.integrals.IntegralSubdivisions[0]);

    // Again with the same values: no second record.
    d.PressButton(kCmIntegralValue);
    EXPECT_EQ(1, f.Records(parabola, kArcLengthRecord));

    // Both limits on one letter: the dialog does not follow it.
    Type(d, {{kIntegralLowerEdit, "0@B"}, {kIntegralUpperEdit, "1@B"}});
    d.PressButton(kCmIntegralValue);
    EXPECT_FALSE(d.linked);
    EXPECT_EQ(2, f.Records(parabola, kArcLengthRecord));
}

TEST(ArcLengthDialog, LimitsThatCannotBeUsedGetTheirMessageAndChangeNothing) {
    Window f;
    const int parabola = f.Add(kItemExplicit, {"", "x^2"});
    TArcLenDlg& d = f.Open<TArcLenDlg>();
    const struct {
        const char *lower, *upper, *count;
        int message;
    } cases[] = {
        {"1", "1", "10", 6},    // the upper limit not above the lower
        {"0", "6", "10", 17},   // beyond the view's right edge
        {"0", "1", "0", 17},    // no subintervals
        {"0@Z", "1", "10", 1},  // a letter outside A..W
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lower + std::string(" ") + c.upper + " " + c.count);
        Type(d, {{kIntegralLowerEdit, c.lower}, {kIntegralUpperEdit, c.upper}, {kIntegralCountEdit, c.count}});
        d.PressButton(kCmIntegralValue);
        EXPECT_EQ(f.MessageText(c.message), f.Message());
        EXPECT_EQ(0, f.w.integrals.IntegralLower);
        EXPECT_EQ(5, f.w.integrals.IntegralUpper);
        EXPECT_EQ(1000, f.w.integrals.IntegralSubdivisions[0]);
        EXPECT_EQ(nullptr, f.w.Item(parabola).DataRecords.get());
    }
    // S during the computation: nothing shown, nothing recorded.
    f.keys.keys = {'S'};
    Type(d, {{kIntegralLowerEdit, "0"}, {kIntegralUpperEdit, "1"}, {kIntegralCountEdit, "10"}});
    d.PressButton(kCmIntegralValue);
    EXPECT_EQ("", f.Message());
    EXPECT_EQ(nullptr, f.w.Item(parabola).DataRecords.get());
}

TEST(LineAndFluxDialogs, LineIntegralAroundTheUnitCircle) {
    Window f;
    const int field = f.Add(kItemOdeDxDt, {"-y", "x"});
    const int circle = f.Add(kItemParametric, {"cos(t)", "sin(t)"});
    TLineDlg& d = f.Open<TLineDlg>();
    EXPECT_EQ("integral de l\xEDnea", d.GetCaption());  // Windows-1252
    for (int id : {233, 234, 237, kFluxLowerUEdit, kFluxUpperUEdit, kFluxCountUEdit})
        EXPECT_FALSE(d.IsItemVisible(id)) << id;
    EXPECT_EQ(field, d.ItemIndex());
    EXPECT_EQ(circle, d.SecondItemIndex());

    // Limits outside the view are accepted.
    Type(d, {{kIntegralLowerEdit, "0"}, {kIntegralUpperEdit, "2pi"}, {kIntegralCountEdit, "200"}});
    d.PressButton(kCmIntegralValue);
    EXPECT_EQ("", f.Message());
    EXPECT_LD_NEAR(2 * kPi, d.result, 1e-12L);
    EXPECT_EQ(f.w.FormatValue(d.result), d.GetItemText(kIntegralResultText));
    EXPECT_EQ(1, f.Records(field, kFieldIntegralRecord));
    EXPECT_EQ(1, f.Records(circle, kFieldIntegralRecord));
    EXPECT_LD_NEAR(2 * kPi, f.w.integrals.LineIntegralTo, 1e-15L);

    Type(d, {{kIntegralUpperEdit, "0"}});
    d.PressButton(kCmIntegralValue);
    EXPECT_EQ(f.MessageText(6), f.Message());
    EXPECT_LD_NEAR(2 * kPi, f.w.integrals.LineIntegralTo, 1e-15L);
}

TEST(LineAndFluxDialogs, FluxDialogShowsTheSecondRangeAndTheFluxThroughASquare) {
    Window f(3);
    const int field = f.Add(kItemOdeSystem3D, {"0", "0", "1"});
    const int square = f.Add(kItemParametricSurface, {"t", "u", "0"});
    TFluxDlg& d = f.Open<TFluxDlg>();
    EXPECT_EQ("integral de superficie", d.GetCaption());
    for (int id : {233, 234, 237, kFluxLowerUEdit, kFluxUpperUEdit, kFluxCountUEdit})
        EXPECT_TRUE(d.IsItemVisible(id)) << id;
    EXPECT_EQ("100", d.GetItemText(kFluxCountUEdit));
    Type(d, {{kIntegralLowerEdit, "0"}, {kIntegralUpperEdit, "1"}, {kIntegralCountEdit, "2"},
             {kFluxLowerUEdit, "0"}, {kFluxUpperUEdit, "1"}, {kFluxCountUEdit, "2"}});
    d.PressButton(kCmIntegralValue);
    EXPECT_EQ("", f.Message());
    EXPECT_LD_NEAR(1, d.result, 1e-18L);
    EXPECT_EQ(1, f.Records(field, kFieldIntegralRecord));
    EXPECT_EQ(1, f.Records(square, kFieldIntegralRecord));
    EXPECT_EQ(2, f.w.integrals.IntegralSubdivisions[3]);

    Type(d, {{kFluxUpperUEdit, "-1"}});
    d.PressButton(kCmIntegralValue);
    EXPECT_EQ(f.MessageText(6), f.Message());
}

}  // namespace
}  // namespace marlith
