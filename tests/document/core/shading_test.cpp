// The packed hatch style and bound letters of a shading.

#include <gtest/gtest.h>

#include "document/core/shading.h"

namespace marlith {
namespace {

TEST(ShadeRecords, PackedFieldGivesHatchAndLetters) {
    static const struct {
        int packed;
        int hatch, left, right;
    } kCases[] = {
        {0, 0, 0, 0},
        {8, 8, 0, 0},
        {3 + 9 * 2, 3, 2, 0},          // left bound follows B
        {5 + 9 * 23 + 225 * 1, 5, 23, 1},
        {7 + 225 * 23, 7, 0, 23},      // right bound follows W
        {225 * 24, 0, 0, 0},           // a right letter above W counts as none
    };
    for (const auto& c : kCases) {
        ShadeRecord r;
        r.Packed = std::int16_t(c.packed);
        EXPECT_EQ(c.hatch, ShadeHatchStyle(r)) << c.packed;
        EXPECT_EQ(c.left, ShadeLeftLetter(r)) << c.packed;
        EXPECT_EQ(c.right, ShadeRightLetter(r)) << c.packed;
    }
}

}  // namespace
}  // namespace marlith
