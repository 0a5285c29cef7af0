#pragma once
// Implicit curves, level curves and intersection curves drawn as traced pieces: each piece is a
// trajectory record of the item (a solution of the gradient system of its function), started at
// a point where the function changes sign. DrawLevelCurves first draws the pieces the item has;
// when the item asks for a search (Opt56) it then looks for sign changes at random in its box
// and traces a new piece from every one that no drawn curve covers yet.
//
// The search makes 25 attempts per family member; the long search (Opt55) goes on until S. Every
// search also ends at a budget of steps that draw nothing, so that no document holds its window
// for long: each attempt is a step (one that finds no sign change samples its function at 15
// pairs of points), and so is each step of a piece it traces to a point the picture does not show
// (hidden behind a surface, or outside the box). A document opened with a long search asked for
// draws its first picture within a second or so, also where every attempt traces a piece that
// the picture does not show, so that the next attempt traces it again. The steps of the pieces
// drawn take nothing of the budget: however many members a family has and however fine its
// pieces are traced, every member is searched and its pieces drawn whole.

#include <cstdint>
#include <functional>

#include "analysis/core/solution_engine.h"
#include "base/types.h"

namespace marlith {

// Attempts of one search per family member.
constexpr int kLevelSearchAttempts = 25;
// Steps that draw nothing of one search at most (its attempts and the steps of the pieces it
// traces to points not drawn): of the long search, and of all the members of a family together.
constexpr std::int64_t kLevelSearchBudget = 100'000;
// A start point of a 3D search whose function is further from 0 is rejected.
constexpr Real kLevelStartTolerance = 0.001L;

// What the search needs of its window besides the solution engine.
struct LevelSearchWindow {
    // The key poll, once per attempt (not while animating); a traced piece polls at each step.
    std::function<int()> PollKey;
    // The steps that draw nothing a search may take (the long search's, or a family's over all
    // its members).
    std::int64_t SearchBudget = kLevelSearchBudget;
    // The RGB colour of a palette index: a plane implicit curve is "already drawn" only where
    // its own colour is.
    std::function<TColor(int)> PaletteColour;
    // The window's current drawing colour (display element 8): a plane implicit curve and an
    // intersection curve take the item's colour during the search and give it back afterwards.
    std::int16_t* DrawingColour = nullptr;
};

// Draws item n (204, a level plotter's 301/305, 317) and searches it when asked; 83 when the
// user stopped it, else the last key seen (0 for none). Opt56 is cleared after a search.
int DrawLevelCurves(SolutionEngine& solver, FormulaEngine& engine, Inventory& inventory, int n,
                    const LevelSearchWindow& window);

}  // namespace marlith
