#pragma once
// The curve in which two surfaces of a 3D window meet (item 317, "intersección"), written as the
// zero set of one implicit function G of two plane variables, built from the compiled trees of
// its two parents; the level-curve drawer then traces G = 0 like a level curve.
//
// The kinds (the item's DerivedKind) and what the builder writes:
//   143 explicit/explicit, 144 implicit/explicit, 145 plane/explicit, 146 implicit/plane,
//   147 plane/plane: G over two of x, y, z (tree 3), the eliminated coordinate H as a function of
//   the two kept ones in that coordinate's slot (0 x, 1 y, 2 z), the tangent N1 x N2 of the space
//   curve (trees 4..6), the plane code (Count34: 0 when z was eliminated, -1 for y, -2 for x);
//   152 explicit/parametric, 153 implicit/parametric, 154 plane/parametric: G over the parametric
//   surface's parameter rectangle (t as X, u as Y), the surface's coordinate trees (0..2), its
//   rectangle (RangeFrom, RangeTo), dG/dX and dG/dY (trees 4, 5) and the constant 0 (tree 6);
//   plane code 0.
// The normal of a plane parent comes from its sampled grid and is kept in the item (Values r0..r2
// for the first parent, r3..r5 for the second); while a document is read the kept normals are
// taken instead, so the curve is the one that was saved. The item's box is the overlap of its
// parents' boxes (empty when they do not meet: minimum above maximum in some coordinate).
//
// Every tree is a new copy owned by the item; the parents' trees are never shared.

#include "base/vectors.h"
#include "document/core/inventory.h"

namespace marlith {

class FormulaEngine;

// Where the stored plane normals live in an intersection item.
constexpr int kIntersectionFirstNormal = 0;   // Values r0..r2
constexpr int kIntersectionSecondNormal = 3;  // Values r3..r5

// Whether the code is one of the intersection kinds 143..147, 152..154.
bool IsIntersectionKind(int code);
// The DerivedKind of a pair of surface types (301, 303, 305, 315), either way round; 0 for a
// pair that makes no intersection (two parametric or two implicit surfaces, other kinds).
int IntersectionKindOfTypes(int firstType, int secondType);
// Orders a chosen pair so that the implicit surface, the plane or the explicit surface comes first
// and a parametric surface second.
void OrderIntersectionParents(const Inventory& inventory, int& first, int& second);

// Builds item n's trees, plane code, stored normals and box from its parents (Parent, Parent2) by
// its DerivedKind. `readingDocument` takes the stored normals of plane parents instead of
// computing them; `epsilon` is the window's epsilon (components of a normal not above it take no
// part in its scaling). False when the item or its parents are not what the kind needs (the
// function slot is then empty and nothing can be traced).
bool BuildIntersectionFunction(FormulaEngine& engine, Inventory& inventory, int n, bool readingDocument,
                               Real epsilon);

// Whether the overlap box of the item is empty (some minimum above its maximum): no curve can lie
// in it, and nothing is searched.
bool IntersectionBoxEmpty(const PlotItem& item);

}  // namespace marlith
