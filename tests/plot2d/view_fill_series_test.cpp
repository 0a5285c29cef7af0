// "Series ..." of a z-plane mapping pair fills the domain window with what its visible items
// occupy, the partial sums of the series among them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "plot2d/mapping/map2_win.h"
#include "shell/frame.h"
#include "shell/slots.h"
#include "tests/plot2d/mapping_pair.h"

namespace marlith {
namespace {

// Edits of the series dialog: the term and the upper index.
constexpr int kTermEdit = 212, kUpperEdit = 217;

TEST(FillWindowSeries, TheNewSeriesWidensTheFilledViewOfTheDomain) {
    const struct {
        const char* term;
        const char* upper;
        bool gridShown;
    } cases[] = {
        {"n", "17", true},               // 1, 3, 6, ..., 153 along the real axis, with the grid
        {"cis(2pi*n/17)", "17", false},  // the 17-gon alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        TDialogDriver driver;
        test::MappingPair pair(true);
        TDom2Win* d = pair.d;
        ASSERT_NE(nullptr, d);
        for (int k = 0; k <= d->LastIndex(); ++k) d->Item(k).Shown = c.gridShown ? 1 : 0;
        driver.Expect("EQUA218").SetText(kTermEdit, c.term).SetText(kUpperEdit, c.upper).Press(IDOK);
        ASSERT_TRUE(d->ProcessCommand(kCmMapSeries));
        ASSERT_TRUE(driver.AllUsed());
        const int n = d->LastIndex();
        ASSERT_EQ(kItemSeries, d->Item(n).Type);
        const std::vector<Vec2> sums = d->SeriesImages(n);
        ASSERT_EQ(17u, sums.size());
        // Every partial sum in view, and the view no larger than the sums (and the grid) with
        // the margin of 3 %.
        Real low = c.gridShown ? -5 : sums[0].x, high = c.gridShown ? 5 : sums[0].x;
        for (const Vec2& p : sums) {
            EXPECT_TRUE(d->IsInView(p)) << double(p.x) << ", " << double(p.y);
            low = std::min(low, p.x);
            high = std::max(high, p.x);
        }
        const Real half = (high - low) / 2 * 1.03L;
        EXPECT_NEAR(double(half), double(d->view.halfWidth), 1e-9);
        EXPECT_NEAR(double((low + high) / 2), double(d->view.centreX), 1e-9);
        EXPECT_TRUE(driver.Unexpected().empty());
    }
}

}  // namespace
}  // namespace marlith
