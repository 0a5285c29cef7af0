#pragma once
// The field of a trajectory at one point in one call. The components that need a run (their
// flat programs) and those read from a parameter (a letter alone) are listed once per run, in
// component order; constant components are written with the rest of the result in one copy. A
// step then runs the listed components back to back, each straight into its coordinate of the
// result, with no per-component test of what kind of component it is.
//
// The caller sets the point's parameters (X, Y, Z) first. The result is what the components give,
// in order x, y, z; a component that cannot be evaluated (or has no tree) ends the call there with
// the zero vector and false, after the components before it ran, as a loop over the components
// leaves it.

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/vectors.h"
#include "formula/core/eval_program.h"
#include "formula/core/expr_node.h"
#include "formula/core/formula_engine.h"

namespace marlith {

class FieldEntry {
public:
    // One component: its run, its parameter, or (neither) undefined.
    struct Part {
        Real Vec3::*coordinate = &Vec3::x;
        EvalProgram* program = nullptr;  // run it
        ExprNode* leaf = nullptr;        // else: the letter's node, which takes the parameter's value
        std::size_t letter = 0;          // the parameter the leaf reads
    };

    // The parts of components whose kind was found when their programs were laid out: constant
    // (value given), a letter alone (its parameter, >= 0), else a program (with or without a
    // tree).
    void Build(const std::array<ExprNode*, 3>& trees, const std::array<bool, 3>& constant,
               const std::array<Real, 3>& value, const std::array<int, 3>& letter,
               std::array<EvalProgram, 3>& programs) {
        static constexpr Real Vec3::*kCoordinates[3] = {&Vec3::x, &Vec3::y, &Vec3::z};
        Real base[3] = {0, 0, 0};
        count_ = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            if (constant[k]) {
                base[k] = value[k];
                continue;
            }
            Part& part = parts_[count_++];
            part = Part();
            part.coordinate = kCoordinates[k];
            if (letter[k] >= 0) {
                part.leaf = trees[k];
                part.letter = static_cast<std::size_t>(letter[k]);
            } else if (trees[k]) {
                part.program = &programs[k];
            }
        }
        base_ = Vec3(base[0], base[1], base[2]);
    }

    [[gnu::always_inline]] bool Run(FormulaEngine& e, Vec3& out) {
        out = base_;
        for (std::size_t i = 0; i < count_; ++i) {
            const Part& part = parts_[i];
            Real& value = out.*part.coordinate;
            if (part.program) {
                if (part.program->Run(e, value)) continue;
            } else if (part.leaf) {
                part.leaf->value = e.Params.values[part.letter];
                value = part.leaf->value.re;
                continue;
            }
            out = Vec3();
            return false;
        }
        return true;
    }

private:
    std::array<Part, 3> parts_{};
    std::size_t count_ = 0;
    Vec3 base_;
};

}  // namespace marlith
