/*
 * Reads the hatch style and both bound letters from a shading's packed field.
 */
#include "document/core/shading.h"

#include "formula/core/numeric_utils.h"

namespace marlith {

int ShadeHatchStyle(const ShadeRecord& r) {
    // C++ % keeps the dividend's sign, so Packed -5 gives -5 here and style 4 after the
    // correction.
    const int style = r.Packed % 9;
    return style < 0 ? style + 9 : style;
}

int ShadeLeftLetter(const ShadeRecord& r) {
    int left = 0, right = 0;
    DecodeParamLetters(left, right, r.Packed);
    return left;
}

int ShadeRightLetter(const ShadeRecord& r) {
    int left = 0, right = 0;
    DecodeParamLetters(left, right, r.Packed);
    return right;
}

}  // namespace marlith
