#pragma once
// The buttons of the combination dialog: which are enabled for the types of the two selected
// items f and g, their captions, and the operation (DerivedKind) each makes.

#include <string>

namespace marlith {

enum CombineButton : int {
    kCombineSum = 751,
    kCombineDifference = 752,
    kCombineProduct = 753,
    kCombineQuotient = 754,   // or the projection of two fields
    kCombineCompose = 755,    // or the cross product in 3D
    kCombinePower = 756,      // or the perpendicular part of two fields
};

// Whether items of the type appear in the dialog's lists of a window of that dimension.
bool IsCombinableType(int type, int dimension);
// Whether the button is enabled for f and g. The arithmetic buttons stay disabled for the
// surfaces 302, 303, 315 and 316, whose trees have no slot to combine.
bool IsCombineButtonEnabled(int button, int f, int g);
// The operation of the button for f: 43, 45, 42, 47 or 150, 94 or 151, 177 or 142.
int CombineOperation(int button, int f);

// The texts the captions are made of (the string table's).
struct CombineCaptionTexts {
    std::string compose = "f <-- g";  // string 341
    std::string project = "proy";     // string 347
    std::string perpendicular = "perp";  // string 348
};
// The caption of 754 and 756 after a selection changed; of 755 at set-up.
std::string CombineButtonCaption(int button, int f, int g, bool threeD, const CombineCaptionTexts& texts);

}  // namespace marlith
