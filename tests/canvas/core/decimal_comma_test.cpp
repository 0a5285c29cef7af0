// Numbers of the canvas layer read and print with a decimal point also while the process runs
// under a language whose decimal separator is a comma.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "canvas/core/grid_dialog_values.h"
#include "canvas/core/ticks.h"
#include "canvas/core/view_commands.h"

namespace marlith {
namespace {

// Switches the numeric locale to a decimal-comma one for the life of the object.
class CommaLocale {
public:
    CommaLocale() {
        const char* old = std::setlocale(LC_NUMERIC, nullptr);
        saved_ = old ? old : "C";
        for (const char* name : {"es_ES.UTF-8", "de_DE.UTF-8", "es_ES.utf8", "de_DE.utf8"})
            if (std::setlocale(LC_NUMERIC, name)) {
                active_ = true;
                break;
            }
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    bool Active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

TEST(DecimalComma, CanvasNumbersKeepThePoint) {
    CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale installed (tools/setup.sh test generates es_ES.UTF-8)";
    ASSERT_STREQ(",", std::localeconv()->decimal_point);  // the locale really uses the comma

    EXPECT_EQ(FormatFixed(2.5L, 6, 2), "  2.50");
    EXPECT_EQ(FormatReal("%*.*Lg", 0, 6, -1234.5L), "-1234.5");
    EXPECT_EQ(FormatReal("%*.*Lf", 0, 0, 3e9L), "3000000000");
    Real v = 0;
    EXPECT_EQ(DecimalTextToNumber("2.5", v), kCodeOk);
    EXPECT_EQ(v, 2.5L);
    EXPECT_EQ(DecimalTextToNumber("2,5", v), kCodeOk);
    EXPECT_EQ(v, 2);  // the comma ends the number

    TickLabelFormat f;
    f.decimals = 2;
    EXPECT_EQ(FormatTickLabel(0.25L, f), "0.25");
    EXPECT_EQ(IntervalFieldText(0.5L, true), "0.500000");
    EXPECT_EQ(TickLengthFieldText(15, 1000, false), "1.500");
}

}  // namespace
}  // namespace marlith
