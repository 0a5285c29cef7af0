#pragma once
// The drawing of shadings: the area between an upper and a lower boundary tree over an
// x-interval, as a dot hatch, as filled polygons (the solid sweep) or as vertical strips for
// the formats that shade by strips. All of it draws on one drawing surface; the formats' own
// rules (a pixel, a square, an ellipse or a small circle per dot; polygons in pixels or world
// points; vshade strips) live in the surfaces.
//
// The boundary trees are evaluated with x set to each column's world x through flat evaluation
// programs; a column where either tree fails leaves a gap.

#include <cstdint>
#include <vector>

#include "canvas/core/drawing_surface.h"
#include "canvas/core/world_view.h"
#include "document/core/loop_control.h"
#include "document/core/shading.h"
#include "formula/core/expr_node.h"

namespace marlith {

class FormulaEngine;

// Dots of a hatch lie this many pixels apart on the screen.
constexpr int kHatchSpacing = 3;
// Pixel columns between two samples of the solid sweep, on the screen and while printing.
constexpr int kShadeColumnStep = 4;
constexpr int kShadePrintColumnStep = 32;
// Steps and crossings of the breakpoint searches of the vshade strips.
constexpr int kStripSearchSteps = 50;
constexpr int kStripCrossings = 25;
constexpr int kIntersectionStripCrossings = 50;
constexpr int kIntersectionStripBreakpoints = 100;
// Code of a drawing that had nothing to draw (the intersection mode without shadings).
constexpr int kNothingToShade = 6;

// The boundaries of one shading; empty when the curve (or the second curve) has no tree.
struct ShadeTrees {
    ExprTree upper;
    ExprTree lower;
    bool Valid() const { return upper && lower; }
};

// Upper U = MIN(ymax, MAX(f, h)) and lower L = MAX(ymin, MIN(f, h)) with h the second curve g
// (bound 0 or more) or 0 (kShadeToAxis); above f: U = ymax, L = MAX(ymin, MIN(f, ymax)); below
// f: U = MIN(ymax, MAX(f, ymin)), L = ymin. The trees are copied.
ShadeTrees BuildBoundaryTrees(const ExprNode* f, const ExprNode* g, int bound, Real ymin, Real ymax);

// Intersection of every shading: U = MAX(ymin, MIN(ymax, u1, ..., un)) and
// L = MIN(ymax, MAX(ymin, l1, ..., ln)), where below and x-axis give (f, ymin), above (ymax, f)
// and two curves (MAX(f, g), MIN(f, g)). `curves` holds (f, g or null, bound) per record.
struct ShadeCurves {
    const ExprNode* f = nullptr;
    const ExprNode* g = nullptr;
    int bound = kShadeAbove;
};
ShadeTrees BuildIntersectionTrees(const std::vector<ShadeCurves>& curves, Real ymin, Real ymax);

// Column and row phases of hatch style 0..8: with the spacing of 3 the nine styles are the nine
// disjoint dot lattices of a 3 x 3 cell.
void HatchPhases(int style, int& column, int& row);

// What a shading drawing needs of its window.
struct ShadeCanvas {
    FormulaEngine& engine;
    DrawingSurface& surface;
    const WorldView& view;
    const DrawingArea& area;
    int printPenWidth = 0;  // added to the dot size while printing
};

// The dot hatch between U and L over [a, b] (see the header comment): dots every s pixels at the
// columns and rows of the phases, from the lower to the upper boundary clamped to the area. With
// `onlyWhere` a column where U lies below L gets no dots. An interval wholly outside the area
// draws nothing. A key is taken after each run of a boundary's formula; S ends the hatch
// (returned), the columns done stay drawn. Returns 0 otherwise.
int ShadeBetweenCurves(ShadeCanvas& c, ExprNode* upper, ExprNode* lower, Real a, Real b, const LineStyle& style,
                       TColor colour, int columnPhase, int rowPhase, bool onlyWhere, LoopControl& loop);

// The solid sweep between U and L over [a, b] clamped to the view: samples every 4th pixel
// column (32 while printing), bisects where the boundaries cross, and draws each closed piece as
// a filled polygon. A key is taken after each run of a formula (each boundary's at a column, each
// of the bisection of a crossing); S ends the sweep (returned), what was closed stays drawn.
// Returns 0 otherwise.
int ShadePolygonSweep(ShadeCanvas& c, ExprNode* upper, ExprNode* lower, Real a, Real b,
                      const LineStyle& style, TColor colour, bool onlyWhere, LoopControl& loop);

// The breakpoints of the strips: a, b and the crossings in [a, b] of each pair of trees (each
// search `steps` steps, up to `crossings` found), merged ascending with values closer than the
// engine's tolerance dropped, at most `most` values.
std::vector<Real> StripBreakpoints(FormulaEngine& engine, Real a, Real b,
                                   const std::vector<std::pair<const ExprNode*, const ExprNode*>>& pairs,
                                   int crossings, int most);

// The vertical strips between consecutive breakpoints where a random probe finds U above L,
// each sampled at n + 1 points, n = (b - a) x 25 / half the view width (at least 4); handed to
// the surface with the shade pattern of `code`.
void VShadeStrips(ShadeCanvas& c, ExprNode* upper, ExprNode* lower, const std::vector<Real>& breakpoints, int code);

}  // namespace marlith
