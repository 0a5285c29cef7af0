#pragma once
// The field of a trajectory at one point in one call. What each component is (a constant, a
// letter alone read from its parameter, a run of its flat program, or undefined) is found once
// per run; a step then takes the three components back to back, each straight into its
// coordinate of the result.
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
#include "formula/core/native_heun_step.h"

namespace marlith {

class FieldEntry {
public:
    enum class Kind : std::uint8_t { Constant, Letter, Program, Undefined };
    // One component: a constant, a letter alone (its node takes the parameter's value), a run
    // of its program, or undefined (no tree; so is every component before Build).
    struct Part {
        Kind kind = Kind::Undefined;
        Real constant = 0;
        EvalProgram* program = nullptr;
        ExprNode* leaf = nullptr;
        std::size_t letter = 0;
    };

    // The parts of components whose kind was found when their programs were laid out: constant
    // (value given), a letter alone (its parameter, >= 0), else a program (with or without a
    // tree).
    void Build(const std::array<ExprNode*, 3>& trees, const std::array<bool, 3>& constant,
               const std::array<Real, 3>& value, const std::array<int, 3>& letter,
               std::array<EvalProgram, 3>& programs) {
        for (std::size_t k = 0; k < 3; ++k) {
            Part& part = parts_[k];
            part = Part();
            if (constant[k]) {
                part.kind = Kind::Constant;
                part.constant = value[k];
            } else if (letter[k] >= 0) {
                part.kind = Kind::Letter;
                part.leaf = trees[k];
                part.letter = static_cast<std::size_t>(letter[k]);
            } else if (trees[k]) {
                part.kind = Kind::Program;
                part.program = &programs[k];
            }
        }
    }

    [[gnu::always_inline]] bool Run(FormulaEngine& e, Vec3& out) { return Run(e, out.x, out.y, out.z); }
    // The same into three separate values (a caller's step keeps them where it likes, with no
    // zeros written first: every value is set, to 0 on failure).
    [[gnu::always_inline]] bool Run(FormulaEngine& e, Real& x, Real& y, Real& z) {
        // The three components written out, each into its own coordinate.
        if (runPart(e, parts_[0], x) && runPart(e, parts_[1], y) && runPart(e, parts_[2], z)) return true;
        x = y = z = 0;
        return false;
    }

    // The parts as the machine code of a Heun step takes them; false where one is undefined.
    bool HeunParts(std::array<NativeHeunStep::Part, 3>& out) const {
        for (std::size_t k = 0; k < 3; ++k) {
            const Part& part = parts_[k];
            NativeHeunStep::Part& to = out[k];
            switch (part.kind) {
                case Kind::Constant:
                    to.kind = NativeHeunStep::PartKind::Constant;
                    to.constant = part.constant;
                    break;
                case Kind::Letter:
                    to.kind = NativeHeunStep::PartKind::Letter;
                    to.letter = static_cast<int>(part.letter);
                    break;
                case Kind::Program:
                    to.kind = NativeHeunStep::PartKind::Program;
                    to.program = part.program;
                    break;
                case Kind::Undefined:
                    return false;
            }
        }
        return true;
    }

private:
    [[gnu::always_inline]] static bool runPart(FormulaEngine& e, const Part& part, Real& value) {
        switch (part.kind) {
            case Kind::Program:
                return part.program->Run(e, value);
            case Kind::Constant:
                value = part.constant;
                return true;
            case Kind::Letter:
                part.leaf->value = e.Params.values[part.letter];
                value = part.leaf->value.re;
                return true;
            case Kind::Undefined:
                break;
        }
        return false;
    }

    std::array<Part, 3> parts_{};
};

}  // namespace marlith
