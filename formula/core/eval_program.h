#pragma once
// Flat evaluation programs: a compiled tree laid out as a list of real-valued steps, for the loops
// that evaluate one formula at many points (curves, tables, integrals).
//
// The tree evaluator stores a complex value in every node it visits; in a real window nearly all
// of those imaginary parts are 0 and nearly all of the stores are read once. A program keeps the
// real parts only, in a small array of slots, and runs its steps in order. It computes exactly
// what the tree evaluator computes: the same routines in the same order on the same 80-bit
// values, and the same branch memory and jump reports.
//
// A program covers the common part of the language: arithmetic, powers and roots, the elementary
// and hyperbolic functions, ABS, MAX, MIN, the rounding and step functions, ERF, GAUSS, GAMMA,
// JOIN, IFPOS, the sign selections of derived trees, XDOT (read from the engine's derivative table
// when the step runs) and integrals (their bounds as steps, the
// integral through the engine with a program of its integrand laid out with the formula's). A
// tree with anything else (loops, live constants, complex constants, user variables, an integrand
// that draws random numbers) gets an empty program, and Run evaluates the tree instead. So does a run in a complex evaluation, a
// run in which a parameter the formula reads holds a complex value, and a run in which some step
// is undefined: the tree evaluator then finds the failure, the value and the branch memory
// exactly as always (a program commits branch memory only after all its steps succeeded; what
// its integrals changed, their caches, their integrands' branch memory, the jump report and the
// loop budget, is put back as the run found it).
//
// After Run the root node holds the value, as after FormulaEngine::Evaluate; RunAt gives it
// through its out-parameter only. The values of the inner nodes are not written. A program points
// into its tree: rebuild it after changing the tree, and never run it after the tree is gone.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "formula/core/complex_math.h"
#include "formula/core/expr_node.h"
#include "formula/core/formula_engine.h"
#include "formula/core/native/code_memory.h"
#include "base/text_helpers.h"
#include "base/vectors.h"

namespace marlith {

class FormulaEngine;
class NativeSteps;

// Whether z lies within 1e-9 of an integer n (written when so) that fits in 32 bits: the whole
// numbers the evaluator reads (orders of powers and roots, bounds of SUM and PROD, indices). It
// gives the same answer, and the same integer, as NearInteger, with a single conversion in the
// FPU's rounding mode (round to nearest, never changed by the program) instead of RoundToInt's
// control-word switches.
inline bool NearIntegerArgument(const Complex& z, int& n) {
    const Real x = z.re;
    if (!(std::fabs(x) < 2147483647.0L) || !(std::fabs(z.im) < 1e-9L)) return false;
    const std::int64_t r = NearestInt64(x);
    n = static_cast<int>(r);
    return std::fabs(static_cast<Real>(r) - x) < 1e-9L;
}

// Whether the FPU rounds to nearest with the 64-bit significand, as the program's machine code
// assumes (its routines are the library's under that mode only), in the process that made the
// code (a forked child runs none of the code it inherited): otherwise the code runs nothing and
// the steps decide.
inline bool FpuAsCodeAssumes() {
#if defined(__x86_64__) && defined(__GNUC__)
    std::uint16_t control;
    asm volatile("fnstcw %0" : "=m"(control));
    return (control & 0x0F00) == 0x0300 && ExecutableCode::RunsHere();
#else
    return ExecutableCode::RunsHere();
#endif
}

class EvalProgram {
public:
    EvalProgram() = default;
    explicit EvalProgram(ExprNode* tree);

    // Lays out tree (null: a program that evaluates nothing). True when the tree has a flat
    // program; false when runs evaluate the tree.
    bool Build(ExprNode* tree);
    // The same for a tree of that many nodes, known to the caller.
    bool Build(ExprNode* tree, std::size_t nodes);
    bool IsFlat() const { return flat_; }
    // Whether a run costs about what its steps cost: a flat program without integrals, or a lone
    // number or letter. A tree evaluated at each run (its sums, products and iterations) or an
    // integral may take up to the engine's loop budget in one run: a loop that evaluates a row of
    // samples before it takes a key takes such a formula one sample at a time.
    bool RunsCheaply() const;
    std::size_t StepCount() const { return steps_.size(); }
    // How many programs were laid out so far in this process (Build calls): what a loop that
    // should lay out its formula once can be checked by.
    static std::int64_t Layouts();
    ExprNode* Tree() const { return tree_; }

    // The steps of a program that has run often enough for the same sampled parameter are
    // translated to machine code where the processor allows (x86-64 with the JIT assembler at
    // build time); the code computes what the steps compute, and a run whose values leave the
    // ordinary range is handed back to the steps. Runs before the translation: 0 translates at
    // the first run, a negative count never (tests compare both ways). Equal programs share one
    // code through a cache bounded in bytes (formula/core/native/code_cache.cpp); what a run
    // remembers stays in its program, so programs on several threads may share code.
    static void SetNativeAfter(int runs);
    static int NativeAfter();
    // Whether machine code of the program is in use for the parameter it was last run with.
    bool RunsNative() const { return native_.current != nullptr; }
    // How the machine code in use keeps the values that later steps read again: in registers of
    // the FPU stack (held, at most that many at once) or in their slots for want of a register
    // (spilled: stores to slots). Both 0 without machine code.
    struct NativeRegisters {
        int held = 0;
        int spilled = 0;
    };
    NativeRegisters RegistersOfNative() const;
    static bool NativeAvailable();
    // The machine code kept for equal programs (the cache, bounded in bytes): its size in bytes,
    // and emptied (tests).
    static std::size_t NativeCacheBytes();
    static void ClearNativeCache();
    // How many programs were translated to machine code so far in this process.
    static std::int64_t Translations();

    // The program's FormulaEngine::Evaluate.
    bool Run(FormulaEngine& e);
    // Run, with the real part of the value in value as well when it succeeds (read from there,
    // not from the root, it need not wait for its store).
    bool Run(FormulaEngine& e, Real& value) {
        // Machine code that reads its letters itself, inline (the trajectory steps' fields).
        if (native_.run && !e.ComplexEval) {
            Real v;
            const int outcome = callNative(e, 0, v);
            if (Succeeded(outcome)) {
                value = v;
                tree_->value.re = v;
                std::memset(&tree_->value.im, 0, sizeof tree_->value.im);  // +0: integer stores suffice
                if (Jumped(outcome) && e.WatchJumps) e.JumpSeen = true;
                return true;
            }
            return runAfter(e, value, outcome, v);
        }
        return runAfter(e, value, -1, 0);
    }
    // The program's FormulaEngine::EvaluateAt: parameter n set to x, the real part of the value
    // in out (the root node keeps its old value when the steps ran).
    bool RunAt(FormulaEngine& e, int n, Real x, Real& out) {
        // The common cases inline, so that the sampled value and the result stay in registers:
        // machine code for parameter n that reads no other letter, or code that reads every letter
        // from the parameters (a surface sampled along x with y set), which reads the sampled value
        // from parameter n, as the steps would find it there.
        if ((n == native_.sampledAt || (native_.run && n != soleLetter_ && n >= 0 && n < ParamCount)) &&
            !e.ComplexEval) {
            // The parameter takes the sampled value first (the code gets it on the FPU stack as well).
            Complex& param = e.Params.values[static_cast<std::size_t>(n)];
            param.re = x;
            std::memset(&param.im, 0, sizeof param.im);  // +0 has no bit set: integer stores suffice
            Real v;
            const int outcome = callNative(e, x, v);
            if (Succeeded(outcome)) {
                out = v;
                if (Jumped(outcome) && e.WatchJumps) e.JumpSeen = true;
                return true;
            }
            // The code leaves the parameters as they are: x is read back from there, so that it
            // need not be kept aside across the call.
            return runAtAfterInto(e, n, param.re, out, outcome, v);
        }
        return runAtAfterInto(e, n, x, out, -1, 0);
    }

    // A row of samples: RunAt(e, n, xs[i], out[i]) for i = 0 .. count-1 in order, with JumpSeen
    // cleared before each point. flags[i] gets RowDefined when the point succeeded and RowJumped
    // when the point reported a jump; out[i] is what RunAt gives there. Parameter n, the branch
    // memory and JumpSeen end as after the last point of the loop. Loops that sample a whole row
    // or grid call this once per row (or per chunk of a row), so that the entry cost of a run is
    // paid once.
    static constexpr std::uint8_t RowDefined = 1;
    static constexpr std::uint8_t RowJumped = 2;
    void RunRow(FormulaEngine& e, int n, const Real* xs, std::size_t count, Real* out, std::uint8_t* flags);

    // Steps of composite Simpson along parameter n, sampled and summed inside the machine code:
    // for each step, from node x, the samples at x + h 0.5 and at x1 = x + h (at `end` for the
    // step `endStep`, counted from 0; -1: none), then sum += f0 + 4 f(x + h 0.5) + f(x1),
    // f0 = f(x1), x = x1, the very operations of the loop written in C++. True when all `steps` ran: the state
    // holds the new sum, f0 and x, and parameter n holds x (as after RunRow of those samples).
    // False, with nothing changed, where the code cannot run them (no such code for n, a sample
    // the steps must decide or without value): the caller then samples them as before.
    // With takeFirst, f0 is first sampled at x (f0's value in the state is not read).
    struct SimpsonRowState {
        Real x = 0, h = 0, end = 0, sum = 0, f0 = 0;
    };
    bool RunSimpsonRow(FormulaEngine& e, int n, SimpsonRowState& state, std::size_t steps, std::int64_t endStep,
                       bool takeFirst = false);

private:
    enum class Code : std::uint8_t {
        Add,
        Sub,
        Mul,
        Div,
        Square,
        PowConst,  // integer power, order fixed when the program was built (k)
        PowN,      // integer power, order in slot a
        Pow,       // the operator ^
        Root,
        Sqrt,
        Exp,
        Ln,
        Tanh,
        Abs,
        Arg,
        Max,
        Min,
        Function,  // a routine of complex signature, on its real path
        Sine,      // SIN and COS on their real path, run in place
        Cosine,
        SinCos,    // SIN and COS of one operand: k 0 gives the cosine (the sine into slot c), 1 the sine
        Quotient,  // TAN, SEC, CSC, COT, COTH, CSCH: the sign of the denominator is remembered
        Piece,     // INT, FRAC
        Floor,
        Ceil,
        Mod,
        Sgn,
        Hvs,
        Erf,
        Gauss,
        Gamma,
        Join,
        Ifpos,
        Select,  // the sign selections: flag 1 takes the left value for a non-negative switch
        Xdot,    // XDOT: the entry of the engine's derivative table that the operand names
        Integral,  // an integral node from slot a to slot b, its integrand's program integrands_[k]
    };
    using ComplexFn = bool (FormulaArithmetic::*)(Complex, Complex&) const;
    using QuotientFn = bool (FormulaArithmetic::*)(Complex, Complex&, std::int32_t&) const;
    using PieceFn = bool (FormulaArithmetic::*)(Real, Real&, std::int32_t&) const;

    static bool isBinary(Code c) {
        switch (c) {
            case Code::Add: case Code::Sub: case Code::Mul: case Code::Div: case Code::PowConst:
            case Code::PowN: case Code::Pow: case Code::Root: case Code::Max: case Code::Min: case Code::Mod:
            case Code::Integral:
                return true;
            default:
                return false;
        }
    }
    // Steps whose value depends on their operands alone (no branch memory).
    static bool IsPure(Code c) {
        switch (c) {
            case Code::Add: case Code::Sub: case Code::Mul: case Code::Square: case Code::PowConst:
            case Code::PowN: case Code::Pow: case Code::Root: case Code::Sqrt: case Code::Exp: case Code::Ln:
            case Code::Tanh: case Code::Abs: case Code::Arg: case Code::Max: case Code::Min: case Code::Function:
            case Code::Sine: case Code::Cosine: case Code::Erf: case Code::Gauss:
                return true;
            default:
                return false;
        }
    }
    // Step flags: where the operands come from, whether the value is kept in its slot.
    static constexpr std::uint8_t kRightIsLast = 1;
    static constexpr std::uint8_t kRightIsVariable = 2;
    static constexpr std::uint8_t kLeftIsLast = 4;
    static constexpr std::uint8_t kLeftIsVariable = 8;
    static constexpr std::uint8_t kStore = 16;
    static constexpr std::uint8_t kSelectLeftOnNonNegative = 32;
    static constexpr std::uint8_t kRightIsConstant = 64;  // a constant that a double holds exactly
    static constexpr std::uint8_t kLeftIsConstant = 128;

    // One node: the value of slots a and b (c: the switch value, d: JOIN's threshold) into dst.
    struct Step {
        Code code = Code::Add;
        std::uint8_t flag = 0;
        std::uint16_t dst = 0, a = 0, b = 0, c = 0, d = 0;
        // The constant order of an integer power, the index of the step's branch memory entry, or
        // the index of a ^ step's remembered logarithm.
        std::int32_t k = 0;
        double leftConstant = 0, rightConstant = 0;
        // JOIN, IFPOS and the sign selections: the kinds of the switch value (bits 0-1) and of
        // JOIN's threshold (bits 2-3), and their values when they are constants.
        std::uint8_t switchKinds = 0;
        double switchConstant = 0, thresholdConstant = 0;
        ExprNode* node = nullptr;
        ComplexFn fn = nullptr;
        QuotientFn quotient = nullptr;
        PieceFn piece = nullptr;
    };
    struct DoubleConstant {
        std::uint16_t slot;
        double value;
    };
    struct Letter {
        std::uint16_t param;
        std::uint16_t slot;
    };
    // The last base of a ^ step and its logarithm: bases are mostly constants or parameters.
    struct PowerMemo {
        Real base = 0;
        Real log = 0;
        bool valid = false;
    };
    // Branch memory written by a run, kept back until every step has succeeded.
    struct Pending {
        ExprNode* node;
        std::int32_t value;
        std::uint8_t kind;  // see PendingKind in the source
    };

    void clearTables();
    int layOut(ExprNode* n);
    int letterSlot(int param);
    int constantSlot(Real v);
    int foldedConstant(const Step& s);
    int newSlot();
    void markOperands(int n);
    // tried: the outcome of the machine code run already for these values (-1: none).
    bool run(FormulaEngine& e, int n, Real x, Real& out, int tried = -1, Real triedValue = 0);
    bool runAtAfter(FormulaEngine& e, int n, Real x, Real& out, int tried, Real triedValue);
    // runAtAfter through a value of its own, so that the caller's out need not live in memory
    // for the inline path's sake.
    bool runAtAfterInto(FormulaEngine& e, int n, Real x, Real& out, int tried, Real triedValue) {
        Real value = 0;
        const bool ok = runAtAfter(e, n, x, value, tried, triedValue);
        out = value;
        return ok;
    }
    bool afterRowEntry(FormulaEngine& e, int n, const Real* xs, std::size_t count, Real* out, std::uint8_t* flags,
                       std::size_t& i, std::size_t done, int outcome, Real v);
    bool runAfter(FormulaEngine& e, Real& value, int tried, Real triedValue);
    // What the integrals of a failed run changed, as that run found it: their caches, the branch
    // memory and inner caches of their integrands, the engine's jump report and loop budget.
    void restoreIntegrals(FormulaEngine& e);
    struct Integrand;
    static void listIntegrandState(ExprNode* n, Integrand& in);
    bool otherStep(FormulaEngine& e, Step& st, Real left, Real x, Real& v);
    [[gnu::noinline]] bool integralStep(FormulaEngine& e, const Step& st, Real left, Real x, Real& v);
    bool loadLetters(const FormulaEngine& e, int n, Real x);
    void commitPending(FormulaEngine& e);
    bool step(FormulaEngine& e, Step& st, Real& last, Real x);
    // runs: the runs so far (-1: only where code of an equal program is at hand).
    void pickNative(int n, int runs);
    // Native code: the one step i for the machine code, which calls out for the steps it does not
    // translate (io: the value of the step before, then the sampled value).
    static int NativeStep(EvalProgram* self, FormulaEngine* e, std::uint32_t i, Real* io);
    [[gnu::noinline]] static int OtherNativeStep(EvalProgram* self, FormulaEngine* e, std::uint32_t i, Real* io);
    // The evaluator's XDOT: the entry of the derivative table of a whole order (the step's
    // constant k, or else the operand r) among those in use; false where there is none.
    static bool XdotEntry(const FormulaEngine& e, const Step& st, Real r, Real& v) {
        int k = st.k;
        if (k < 0 && !NearIntegerArgument(Complex(r, 0), k)) return false;
        if (k < 0 || k > e.XdotCount || k >= XdotValueCount) return false;
        v = e.XdotValues[static_cast<std::size_t>(k)];
        return true;
    }
    // Machine code of the steps as marked now (null where there is none). Its outcome is 1 (the
    // value is the program's, and the run's branch memory is committed), 5 (so, and a remembered
    // piece changed: a jump where jumps are watched), 0 (a step is undefined) or 2 (the steps must
    // decide; nothing of the run was kept).
    // The entry takes (slots, pending, io, self, engine) in the argument registers, the
    // parameters in r10 and the sampled value on the FPU stack (its parameter set by the caller
    // where it is one), and gives
    // the value on the FPU stack and the outcome in eax; it keeps the registers a C++ function
    // keeps and aligns its own stack.
    using NativeEntry = const void*;
    // The sampled values the code's first copy of the steps takes: sizes within [1e-300, 2^40].
    static constexpr double kNativeOrdinaryLow = 1e-300, kNativeOrdinaryHigh = 1099511627776.0;
    static bool Succeeded(int outcome) { return (outcome & 3) == 1; }
    static bool Jumped(int outcome) { return (outcome & 4) != 0; }
    // The caller has set the sampled parameter (the code reads x from the FPU stack only).
    int callNative(FormulaEngine& e, Real x, Real& v) {
#if defined(__x86_64__) && defined(__GNUC__)
        if (!FpuAsCodeAssumes()) {
            v = x;
            return 2;  // the steps decide
        }
        Real* slots = slots_.data();
        void* pending = pending_.data();
        Real* io = nativeIo_;
        EvalProgram* self = this;
        register FormulaEngine* engine asm("r8") = &e;
        register Complex* params asm("r10") = e.Params.values.data();
        int outcome;
        // 128 bytes below the stack pointer may hold the caller's data: the call stays clear of them.
        if (native_.leaf) {
            // Code that calls nothing touches the FPU stack, rax and the flags only: the caller's
            // SSE registers stay where they are.
            asm volatile("sub $128, %%rsp\n\tcall *%[code]\n\tadd $128, %%rsp"
                         : "=t"(v), "=a"(outcome)
                         : "0"(x), [code] "r"(native_.current), "D"(slots), "S"(pending), "d"(io), "r"(params)
                         : "rcx", "r11", "memory", "cc", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)",
                           "st(7)");
            (void)self;
            (void)engine;
            return outcome;
        }
        asm volatile("sub $128, %%rsp\n\tcall *%[code]\n\tadd $128, %%rsp"
                     : "=t"(v), "=a"(outcome), "+D"(slots), "+S"(pending), "+d"(io), "+c"(self), "+r"(engine),
                       "+r"(params)
                     : "0"(x), [code] "r"(native_.current)
                     : "r9", "r11", "memory", "cc", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)",
                       "st(7)", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9",
                       "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
        return outcome;
#else
        (void)e;
        v = x;
        return 2;  // no machine code is made for this compiler
#endif
    }
    // The code of an equal program translated before; else, for runs >= 0, new code, unless the
    // program's formula had code before that made room for other code: null then, with wanted
    // set to the runs after which it is made.
    static std::shared_ptr<NativeSteps> Translate(const EvalProgram& p, int runs, int& wanted);
    static NativeEntry EntryOf(const NativeSteps& code);
    static const void* RowEntryOf(NativeEntry single);
    static NativeEntry SimpsonEntryOf(const NativeSteps& code);  // null: none
    // Whether the code reads the parameters itself (the slots of the letters are then not loaded).
    static bool LoadsLetters(const NativeSteps& code);
    // Whether the code calls nothing (it then keeps every register but rax and the FPU stack).
    static bool IsLeaf(const NativeSteps& code);
    static NativeRegisters RegistersOf(const NativeSteps& code);
    friend class NativeSteps;
    friend class NativeEmitter;

    // Machine code per sampled parameter; a copy of a program starts without (its code is
    // translated again when it runs often enough).
    struct NativeCache {
        NativeCache() = default;
        NativeCache(const NativeCache&) {}
        NativeCache& operator=(const NativeCache&) {
            clear();
            return *this;
        }
        NativeCache(NativeCache&&) = default;
        NativeCache& operator=(NativeCache&&) = default;
        void clear() {
            entries.clear();
            current = nullptr;
            run = nullptr;
            simpson = nullptr;
            sampledAt = kNoParameter;
            runs = 0;
            waited = 0;
        }
        struct Entry {
            int n;
            std::shared_ptr<NativeSteps> code;
            NativeEntry entry;
            bool loadsLetters;
            bool leaf;
            NativeEntry simpson;
        };
        std::vector<Entry> entries;
        NativeEntry current = nullptr;  // the code for markedFor_, or null
        bool currentLoadsLetters = false;
        bool leaf = false;               // current calls nothing
        NativeEntry simpson = nullptr;   // current's Simpson row entry, or null
        // The entry checks of the inline paths, each in one field: the code Run calls (marked
        // for no sampled letter, reading the letters itself), and the parameter RunAt samples
        // through current (current reads no other letter).
        NativeEntry run = nullptr;
        static constexpr int kNoParameter = -1000;
        int sampledAt = kNoParameter;
        int runs = 0;                    // runs since the marks were made, while without code
        int waited = 0;                  // runs not counted in runs, for code that waits for more
    };
    NativeCache native_;
    // The code of entry (null: none) for the marks as they are, and the entry checks of the inline
    // paths.
    void useNative(const NativeCache::Entry* entry);
    Real nativeIo_[3] = {0, 0, 0};  // the value of the step before, the outcome, the sampled value

    ExprNode* tree_ = nullptr;
    bool flat_ = false;
    int markedFor_ = -2;
    int soleLetter_ = -1;  // the parameter of the program's one letter (-1: none, or several)
    bool variableInSlot_ = false;
    bool onlyVariable_ = false;  // the sampled letter is the only one read, and never from its slot
    std::vector<std::uint8_t> readFromSlot_;  // working list of markOperands  // whether some step reads the sampled letter from its slot  // the parameter the operand marks were made for (-1: none)
    std::vector<Real> slots_;
    std::vector<Letter> letters_;
    std::vector<Step> steps_;
    std::vector<Pending> pending_;
    std::vector<DoubleConstant> doubleConstants_;
    std::vector<std::uint16_t> constants_;  // the slots of the constants
    std::vector<bool> constantSlots_;       // by slot: whether it holds a constant
    std::vector<PowerMemo> powerMemos_;
    // The integrands of the integral steps, laid out with the program (its tree holds them); a
    // program with integrals has no machine code.
    std::vector<Integrand> integrands_;
    // The engine as the run's first integral step found it (the step of integrands_[0]).
    struct EngineFound {
        bool jumpSeen = false;
        bool budgetSpent = false;
        std::int64_t loopStepsLeft = 0;
    };
    EngineFound engineFound_;
    // The memos of the machine code's ^ steps, in the slots from this one on: per ^ step (k) the
    // last base and its logarithm. They are the program's own, as its other slots are, so that
    // programs sharing one code keep apart what their runs remember.
    std::size_t powerMemoSlot_ = 0;
};

struct EvalProgram::Integrand {
    EvalProgram program;
    bool pure = false;  // without branch memory (sampled in rows)
    // Pure, and reading the integration letter alone: its last sample serves the next integral
    // that starts there (a curve of integrals from a fixed end).
    bool alone = false;
    FormulaEngine::LastSample last;
    // The integral's cache as the run found it, put back when the run fails: the tree evaluator
    // then integrates from where a tree evaluation alone would have.
    bool ran = false;
    Complex bounds, cached;
    // The same for what the integrand's samples change: the branch memory of its nodes (their
    // pieces: a sample's piece that differs from the one remembered is a jump) and the caches of
    // the integrals inside it. Taken when the integral step starts, put back when the run fails.
    struct Memory {
        ExprNode* node;
        std::int32_t aux;
        std::int16_t mark;
    };
    std::vector<Memory> memory;
    struct Cache {
        ExprNode* node;  // an integral inside the integrand
        Complex bounds, cached;
    };
    std::vector<Cache> caches;
};

// Out of the class: its integrands must be complete where a constructor may destroy them.
inline EvalProgram::EvalProgram(ExprNode* tree) { Build(tree); }

}  // namespace marlith
