#pragma once
// A polynomial through points while its definition points are edited: which item is edited, the
// document name kept meanwhile, whether a click asks for a point's coordinates, the point being
// dragged, and how many polynomials the document has made.

#include <cstdint>
#include <string>

#include "base/types.h"

namespace marlith {

struct PolynomialEditing {
    // The polynomial whose points are edited (-1 none) and the document name it replaced.
    std::int16_t EditedPolynomial = -1;
    std::string SavedDocumentName;
    // "&Coordenadas": a click opens the coordinate dialog of a definition point instead of adding
    // or deleting it at once.
    bool ShowCoordinates = false;
    // Number of polynomials made in the document.
    std::int16_t PolynomialCounter = 0;
    // The definition point being dragged (-1 none), whether the capture was taken and the last
    // pixel it was moved to.
    int DraggedPoint = -1;
    bool DragCaptured = false;
    TPoint DragLast;

    bool Editing() const { return EditedPolynomial >= 0; }
    bool Dragging() const { return DraggedPoint >= 0; }
};

}  // namespace marlith
