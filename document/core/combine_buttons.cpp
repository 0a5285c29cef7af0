/*
 * Chooses from the types of the two selected items which combination buttons are enabled, the
 * derived operation each one makes and its caption. For the two types that IsField accepts,
 * quotient and power become projection and perpendicular. Compose becomes a cross product for
 * types 310 and 312.
 */
#include "document/core/combine_buttons.h"

#include "document/core/derived_items.h"
#include "document/core/item_kinds.h"

namespace marlith {

namespace {
bool IsField(int type) { return type == 210 || type == 310; }
bool IsMapping(int type) { return type == 401 || type == 402; }
bool HasNoCombinedSlot(int type) { return KindHas(type, kTraitNoCombinedSlot); }
}  // namespace

bool IsCombinableType(int type, int dimension) {
    // Types in the 300s are listed only in a 3D window, and all other types only in 2D. For
    // example, 310 needs dimension 3 and 210 needs dimension 2.
    return ToolTakes(kToolCombine, type) && dimension == (type / 100 == 3 ? 3 : 2);
}

bool IsCombineButtonEnabled(int button, int f, int g) {
    // Every button but compose needs f and g of the same type. Compose also accepts a mapping f
    // with g of type 203.
    switch (button) {
        case kCombineSum:
        case kCombineDifference:
        case kCombineProduct: return f == g && !HasNoCombinedSlot(f);
        case kCombineQuotient:
        case kCombinePower: return f == g && (f == 310 || (f < 300 && f != 203 && f != 212));
        case kCombineCompose:
            return (f == g && (f == 310 || f == 312 || f == 201)) || (IsMapping(f) && (g == 203 || g == f));
        default: return false;
    }
}

int CombineOperation(int button, int f) {
    switch (button) {
        case kCombineSum: return kDerivedSum;
        case kCombineDifference: return kDerivedDifference;
        case kCombineProduct: return kDerivedProduct;
        case kCombineQuotient: return IsField(f) ? kDerivedProjection : kDerivedQuotient;
        case kCombinePower: return IsField(f) ? kDerivedPerpendicular : kDerivedPower;
        case kCombineCompose: return f == 310 || f == 312 ? kDerivedCrossProduct : kDerivedComposition;
        default: return 0;
    }
}

std::string CombineButtonCaption(int button, int f, int g, bool threeD, const CombineCaptionTexts& texts) {
    // The projection and perpendicular captions need both items to be of the same field type.
    // Compose's caption depends only on the window being 3D.
    const bool fields = (f == 210 && g == 210) || (f == 310 && g == 310);
    switch (button) {
        case kCombineQuotient: return fields ? "f " + texts.project + " g" : "f / g";
        case kCombinePower: return fields ? "f " + texts.perpendicular + " g" : "f ^ g";
        case kCombineCompose: return threeD ? "f X g" : texts.compose;
        case kCombineSum: return "f + g";
        case kCombineDifference: return "f - g";
        case kCombineProduct: return "f * g";
        default: return {};
    }
}

}  // namespace marlith
