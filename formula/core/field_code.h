#pragma once
// A few flat programs run back to back at the parameters as they stand: the components of a
// field at one point. Each program runs as EvalProgram::Run(e, value) runs it, in order, and the
// first that fails ends the row.
//
// Once every program has machine code that reads its letters itself and calls nothing, one piece
// of code runs them all in one call: each program's code in turn, its root node written as Run
// writes it, the last value handed back on the FPU stack. The caller pays for one call instead of
// one per program, and the values between them stay out of the caller's registers. A program the
// code cannot finish is taken over from there by its own Run, exactly as Run itself would go on
// from its machine code, and the programs after it run one by one.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"

namespace marlith {

class FieldCodeBlock;

class FieldCode {
public:
    static constexpr std::size_t kMaxPrograms = 3;

    FieldCode();
    ~FieldCode();
    FieldCode(const FieldCode&) = delete;
    FieldCode& operator=(const FieldCode&) = delete;

    // Runs programs[0 .. count-1] in order, each into values[k] as Run(e, values[k]) gives it,
    // and stops at the first that fails. Gives how many succeeded (count when all did).
    [[gnu::always_inline]] std::size_t Run(FormulaEngine& e, EvalProgram* const* programs, std::size_t count,
                                           Real* values) {
#if defined(__x86_64__) && defined(__GNUC__)
        if (!e.ComplexEval && (codeFits(programs, count) || (takesCode(programs, count) && make(programs, count)))) {
            register Complex* params asm("r10") = e.Params.values.data();
            const Real start = 0;
            Real last;
            unsigned outcome;
            // 128 bytes below the stack pointer may hold the caller's data: the call stays clear of them.
            asm volatile("sub $128, %%rsp\n\tcall *%[code]\n\tadd $128, %%rsp"
                         : "=t"(last), "=a"(outcome)
                         : "0"(start), [code] "r"(entry_), "r"(params)
                         : "rcx", "rdx", "rsi", "rdi", "r8", "r11", "memory", "cc", "st(1)", "st(2)", "st(3)",
                           "st(4)", "st(5)", "st(6)", "st(7)");
            const std::size_t done = outcome >> 16;
            if (done == count) {
                for (std::size_t k = 0; k + 1 < count; ++k) values[k] = programs[k]->tree_->value.re;
                values[count - 1] = last;
                if ((outcome & kJumped) && e.WatchJumps) e.JumpSeen = true;
                return count;
            }
            return after(e, programs, count, values, done, outcome, last);
        }
#endif
        for (std::size_t k = 0; k < count; ++k) {
            if (!programs[k]->Run(e, values[k])) return k;
        }
        return count;
    }

    // Whether there is code for the programs of the last Run (tests compare both ways).
    bool InUse() const { return entry_ != nullptr; }

private:
    // The code's outcome in eax: the programs that succeeded (bits 16 and up); then, when all did,
    // kJumped where one of them reported a jump; else the failing program's own outcome (bits
    // 0-7) and kEarlierJumped where one before it reported a jump.
    static constexpr unsigned kJumped = 4;
    static constexpr unsigned kEarlierJumped = 4u << 8;

    // Every program has machine code that reads its letters itself and calls nothing.
    static bool takesCode(EvalProgram* const* programs, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) {
            if (!programs[k]->native_.run || !programs[k]->native_.leaf) return false;
        }
        return count > 0 && count <= kMaxPrograms;
    }
    // The code is made for these programs as they are now (their code, slots, branch memory and root).
    bool codeFits(EvalProgram* const* programs, std::size_t count) const {
        if (!entry_ || count != count_) return false;
        for (std::size_t k = 0; k < count; ++k) {
            const EvalProgram& p = *programs[k];
            if (p.native_.run != made_[k].code || p.slots_.data() != made_[k].slots ||
                p.pending_.data() != made_[k].pending || p.tree_ != made_[k].tree) {
                return false;
            }
        }
        return true;
    }
    // Makes the code where every program has code of the kind it takes; false (and no code) else.
    bool make(EvalProgram* const* programs, std::size_t count);
    // The rest of Run after the code stopped at program `done` with this outcome and value.
    std::size_t after(FormulaEngine& e, EvalProgram* const* programs, std::size_t count, Real* values,
                      std::size_t done, unsigned outcome, Real v);

    struct Made {
        EvalProgram::NativeEntry code = nullptr;
        const Real* slots = nullptr;
        const void* pending = nullptr;
        const ExprNode* tree = nullptr;
    };
    Made made_[kMaxPrograms];
    std::size_t count_ = 0;
    const void* entry_ = nullptr;
    std::unique_ptr<FieldCodeBlock> block_;
};

}  // namespace marlith
