#pragma once
// The flat programs of a plane mapping item (U and V of an (x,y) ==> (U, V) map) for the loops that
// carry many points through it: while a MapProgramScope lives, MapPoint runs the item's first two
// trees through these programs on the engine of the scope, with exactly the values the tree
// evaluator gives (formula/core/eval_program.h). The scope is made by a drawing that maps all its
// points through one item whose trees do not change while it runs, and ends with that drawing.

#include "formula/core/eval_program.h"

namespace marlith {

class FormulaEngine;
struct PlotItem;

class MapProgramScope {
public:
    // The programs of `map` for mappings on `engine` (nothing for a complex mapping).
    MapProgramScope(FormulaEngine& engine, PlotItem& map);
    ~MapProgramScope();
    MapProgramScope(const MapProgramScope&) = delete;
    MapProgramScope& operator=(const MapProgramScope&) = delete;

    // The programs in force for this engine and item, or null.
    static MapProgramScope* Find(const FormulaEngine& engine, const PlotItem& map);
    EvalProgram u, v;

private:
    const FormulaEngine& engine_;
    const PlotItem& map_;
    MapProgramScope* outer_;
};

}  // namespace marlith
