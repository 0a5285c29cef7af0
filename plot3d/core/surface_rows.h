#pragma once
// A row of surface samples: the coordinate programs of a surface run over a whole row of values
// of one letter in a few calls (EvalProgram::RunRow) instead of one call per program and point.
//
// The row gives what the loop
//     for each point i:  ok = true;  for k = first .. 2:  ok = ok && P[k] runs at xs[i]
// gives: the same value of every program at every point where it ran, each program run at the
// same points in the same order, a point failing at its first failing program (the programs
// after it do not run there). The order between programs changes (program k runs over the whole
// row before program k + 1), so a row is only for programs that RunsInAnyOrder (no random
// numbers, no loops: what one of them computes depends on the letters alone) and that read no
// letter that something else changes between the samples (ReadsLetters). The engine's JumpSeen
// ends as the loop leaves it: set when it was set before or any run reported a jump.

#include <cstdint>
#include <vector>

#include "base/vectors.h"
#include "formula/core/eval_program.h"

namespace marlith {

class FormulaEngine;
struct ExprNode;
struct PlotItem;

// A set of parameter letters, bit n for parameter n (0 '@' .. 26 'Z').
using LetterSet = std::uint32_t;
constexpr LetterSet LetterBit(int parameter) { return LetterSet(1) << parameter; }

// Whether what the program computes depends on the letters alone, whatever else runs before or
// after it: a flat program, or a tree that is a lone letter or number (or none).
bool RunsInAnyOrder(const EvalProgram& f);

// Whether the tree reads any letter of the set (through all four links of every node).
bool ReadsLetters(const ExprNode* tree, LetterSet letters);

class SurfaceRow {
public:
    // Programs programs[first .. 2] over xs[0 .. count) on parameter `letter`.
    void Run(FormulaEngine& e, EvalProgram* programs, int first, int letter, const Real* xs, std::size_t count);

    bool Ok(std::size_t i) const { return ok_[i] != 0; }
    // The value of program k at point i (meaningful where it ran and succeeded).
    Real Value(int k, std::size_t i) const { return values_[k][i]; }

private:
    std::vector<std::uint8_t> ok_;
    std::vector<Real> values_[3];
    // The points still ok before a program runs, when some failed.
    std::vector<std::size_t> index_;
    std::vector<Real> xs_;
    std::vector<Real> out_;
    std::vector<std::uint8_t> flags_;
};

// The point of a meshed surface at (first, second) parameter values (X, Y of an explicit
// surface; R, T of a cylindrical one; T, U otherwise) through flat programs of its trees, one
// point at a time (At) or a whole line of them (Line, then LinePoint).
//
// A line runs all its values before anything else is evaluated, where a loop of At would have
// run the hidden-point tests of each sample in between. Those tests set X, Y, Z, R and T, so a
// line is allowed (LinesAllowed) only when the programs RunsInAnyOrder and read none of those
// letters besides the surface's own two.
class SurfaceSampler {
public:
    SurfaceSampler(FormulaEngine& e, const PlotItem& item);

    // The point at (a, b); false when a program fails or a coordinate is not finite. The first
    // letter is set to a, the second is left at b.
    bool At(Real a, Real b, Vec3& p);

    bool LinesAllowed() const { return lines_; }
    // Whether every program RunsCheaply (a line may then run many points before a key is taken).
    bool RunsCheaply() const { return cheap_; }
    // The line with the first parameter running over ts and the second at `fixed`
    // (firstVaries), or the reverse; the fixed letter is set to `fixed`.
    void Line(bool firstVaries, Real fixed, const Real* ts, std::size_t count);
    // Point i of the last line, t its running value (ts[i]): what At gives there.
    bool LinePoint(std::size_t i, Real t, Vec3& p) const;
    // The fixed letter set as Line sets it, for a line whose points are known already.
    void SetFixed(bool firstVaries, Real fixed);

private:
    bool Finish(Real a, Real b, const Real* c, Vec3& p) const;

    FormulaEngine& e_;
    int type_;
    int from_ = 0;  // the first program used (2 when only z is)
    int first_, second_;
    EvalProgram programs_[3];
    bool lines_ = false;
    bool cheap_ = true;
    SurfaceRow row_;
    bool firstVaries_ = true;
    Real fixed_ = 0;
};

}  // namespace marlith
