/*
 * Evaluates a surface's coordinate programs either one point at a time or over a whole mesh line.
 * SurfaceSampler builds up to three flat programs from the item's trees and picks the two
 * parameter letters that are the surface's own. It also decides once whether line runs are
 * allowed. Line hands the programs to SurfaceRow::Run, which fills per-point values and ok flags.
 * LinePoint then turns those into points through Finish, the same mapping At uses, so both paths
 * give equal points.
 */
#include "plot3d/core/surface_rows.h"

#include <cmath>

#include "document/core/plot_item.h"
#include "formula/core/expr_node.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"

namespace marlith {

// A node counts when its op is one of the letter opcodes '@'..'Z' and that letter's bit is in the
// set; otherwise all four links are searched recursively.
bool ReadsLetters(const ExprNode* tree, LetterSet letters) {
    if (!tree) return false;
    const int n = tree->op - OpLetterAt;
    if (n >= 0 && n <= OpLetterZ - OpLetterAt && (letters & LetterBit(n)) != 0) return true;
    return ReadsLetters(tree->left, letters) || ReadsLetters(tree->right, letters) ||
           ReadsLetters(tree->third, letters) || ReadsLetters(tree->fourth, letters);
}

bool RunsInAnyOrder(const EvalProgram& f) {
    const ExprNode* t = f.Tree();
    // A missing tree counts as order-free, since nothing runs for it.
    if (!t || f.IsFlat()) return true;
    // A lone letter or number has no flat program; the tree gives it as plainly.
    return !t->left && !t->right && !t->third && !t->fourth &&
           (ExprIsPlainConstant(t) || (t->op >= OpLetterAt && t->op <= OpLetterZ));
}

void SurfaceRow::Run(FormulaEngine& e, EvalProgram* programs, int first, int letter, const Real* xs,
                     std::size_t count) {
    // Every point starts ok; the first failing program clears it, and later programs then skip
    // that point.
    ok_.assign(count, 1);
    flags_.resize(count);
    // Starts from the engine's flag so that a jump seen before this row is kept.
    bool jumped = e.JumpSeen;
    bool allOk = true;
    for (int k = first; k < 3; ++k) {
        std::vector<Real>& values = values_[k];
        values.resize(count);
        // A missing program fails every point, just as At returns false when a tree is absent.
        if (!programs[k].Tree()) {
            ok_.assign(count, 0);
            break;
        }
        // While no point has failed, the program runs over the full row and writes straight into
        // its own value array.
        if (allOk) {
            programs[k].RunRow(e, letter, xs, count, values.data(), flags_.data());
            for (std::size_t i = 0; i < count; ++i) {
                if (!(flags_[i] & EvalProgram::RowDefined)) {
                    ok_[i] = 0;
                    allOk = false;
                }
                jumped = jumped || (flags_[i] & EvalProgram::RowJumped) != 0;
            }
            continue;
        }
        // Only the points that every program before this one left.
        index_.clear();
        xs_.clear();
        for (std::size_t i = 0; i < count; ++i)
            if (ok_[i]) {
                index_.push_back(i);
                xs_.push_back(xs[i]);
            }
        const std::size_t m = index_.size();
        // When every point has failed, the later programs have nothing to run.
        if (m == 0) break;
        out_.resize(m);
        // Here flags_ is indexed by the compacted position j, not by the point i; it still holds
        // count entries, which is at least m.
        programs[k].RunRow(e, letter, xs_.data(), m, out_.data(), flags_.data());
        for (std::size_t j = 0; j < m; ++j) {
            const std::size_t i = index_[j];
            values[i] = out_[j];
            if (!(flags_[j] & EvalProgram::RowDefined)) ok_[i] = 0;
            jumped = jumped || (flags_[j] & EvalProgram::RowJumped) != 0;
        }
    }
    // Written once at the end, leaving the flag as the per-point loop would.
    e.JumpSeen = jumped;
}

namespace {

// Offsets of R and U from '@', in the same numbering as LetterBit.
constexpr int kSamplerLetterR = OpLetterR - OpLetterAt;
constexpr int kSamplerLetterU = OpLetterU - OpLetterAt;

}  // namespace

SurfaceSampler::SurfaceSampler(FormulaEngine& e, const PlotItem& item)
    : e_(e), type_(item.Type), first_(ParamIndexT), second_(kSamplerLetterU) {
    // Explicit and cylindrical surfaces compute only z by formula (program 2); Finish builds x and
    // y from the two parameters.
    const bool zOnly = type_ == kItemExplicitSurface || type_ == kItemCylindrical;
    from_ = zOnly ? 2 : 0;
    if (type_ == kItemExplicitSurface) {
        first_ = ParamIndexX;
        second_ = ParamIndexY;
    } else if (type_ == kItemCylindrical) {
        first_ = kSamplerLetterR;
        second_ = ParamIndexT;
    }
    for (int k = from_; k < 3; ++k) programs_[k].Build(item.Trees[std::size_t(k)].get());
    const LetterSet tests = LetterBit(ParamIndexX) | LetterBit(ParamIndexY) | LetterBit(ParamIndexZ) |
                            LetterBit(kSamplerLetterR) | LetterBit(ParamIndexT);
    // These are the letters the hidden-point tests set, minus the surface's own two. A program
    // reading any of them could see them change between samples, so such a program turns line runs
    // off.
    const LetterSet others = tests & ~(LetterBit(first_) | LetterBit(second_));
    lines_ = true;
    for (int k = from_; k < 3; ++k) {
        const EvalProgram& f = programs_[k];
        if (f.Tree() && (!RunsInAnyOrder(f) || ReadsLetters(f.Tree(), others))) lines_ = false;
        if (!f.RunsCheaply()) cheap_ = false;
    }
}

bool SurfaceSampler::At(Real a, Real b, Vec3& p) {
    Real c[3] = {0, 0, 0};
    // Only the first letter is set here; the second is handed to RunAt together with b.
    e_.Params.values[std::size_t(first_)] = Complex(a);
    for (int k = from_; k < 3; ++k)
        if (!programs_[k].Tree() || !programs_[k].RunAt(e_, second_, b, c[k])) return false;
    return Finish(a, b, c, p);
}

void SurfaceSampler::Line(bool firstVaries, Real fixed, const Real* ts, std::size_t count) {
    SetFixed(firstVaries, fixed);
    row_.Run(e_, programs_, from_, firstVaries ? first_ : second_, ts, count);
}

void SurfaceSampler::SetFixed(bool firstVaries, Real fixed) {
    firstVaries_ = firstVaries;
    fixed_ = fixed;
    // Sets the letter that stays fixed, so every program in the line reads the same value for it.
    e_.Params.values[std::size_t(firstVaries ? second_ : first_)] = Complex(fixed);
}

bool SurfaceSampler::LinePoint(std::size_t i, Real t, Vec3& p) const {
    if (!row_.Ok(i)) return false;
    Real c[3] = {0, 0, 0};
    for (int k = from_; k < 3; ++k) c[k] = row_.Value(k, i);
    // The arguments are swapped according to which letter ran, so Finish always gets (first,
    // second), as it does from At.
    return firstVaries_ ? Finish(t, fixed_, c, p) : Finish(fixed_, t, c, p);
}

bool SurfaceSampler::Finish(Real a, Real b, const Real* c, Vec3& p) const {
    // Example: a cylindrical sample at r = 2, t = π/2 maps to about (0, 2, z).
    if (type_ == kItemExplicitSurface)
        p = Vec3(a, b, c[2]);
    else if (type_ == kItemCylindrical)
        p = Vec3(a * std::cos(b), a * std::sin(b), c[2]);
    else
        p = Vec3(c[0], c[1], c[2]);
    // A NaN or infinite coordinate fails the sample even when every program succeeded.
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace marlith
