#pragma once
// Parts of the mapping windows beside their items: the two windows of the pair; the domain
// window's report windows and what it keeps of the last document read; whether the range window's
// next drawing is its first.

#include <string>

namespace marlith {

class TTextWin;
class TDom2Win;
class TRan2Win;

// The two windows of a mapping pair, each known to both (null until made, and after the partner
// went).
struct MapPartners {
    TDom2Win* DomainWindow = nullptr;
    TRan2Win* RangeWindow = nullptr;
};

// The domain window's report windows (Jacobian data and the mapping table), null until shown.
struct MapReports {
    TTextWin* JacobianWindow = nullptr;
    TTextWin* TableWindow = nullptr;
};

struct MapDomainLoad {
    // The version of the last document read (0 none).
    int LoadedVersion = 0;
    // The range window's axis labels, kept here between its drawings (the file joins them to the
    // domain's).
    std::string RangeLabels[2] = {"x", "y"};
};

struct MapRangeDrawing {
    // The next drawing of the range window is its first since its document was taken.
    bool FirstDrawing = false;
};

}  // namespace marlith
