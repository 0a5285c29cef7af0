// Machine code of flat evaluation programs (x86-64, x87 80-bit arithmetic).
//
// The code keeps the value of the step before on the FPU stack, with the sampled value below it,
// and computes the arithmetic steps with the very x87 instructions the steps' C++ compiles to (an
// operand on the FPU stack or a double constant taken by the instruction itself), so its values
// are the steps' values bit for bit. Code that calls nothing holds the values later steps read
// again in the registers between the two, as many as the steps leave free; where more are alive
// at once, the one read again last goes to its slot. The guarded routines (products, quotients, powers)
// take their plain path only inside the range where that path is theirs: a product whose size lies
// within [1e-300, 1e300] is the guarded product, a quotient of operands of ordinary size the
// guarded quotient. Anything else (a value near 0 or beyond 1e300, NaN, a negative square root)
// leaves the code with 2, and the steps run again from the start and decide as always: nothing of
// a run is kept before its last step succeeded. Steps the code does not translate (the
// elementary functions, the rounding functions, the selections) call the program's own step.
//
// The emitter follows the range of every value (bounds and a lower bound of its size) from the
// constants and the sampled value: where the ranges prove that a product or a quotient cannot
// leave the plain path, its guard is left out. The sampled value is assumed ordinary in a first
// copy of the steps (its size within [1e-300, 2^40], checked at the entry); any other sampled
// value runs a second copy that knows nothing of it. Programs without a step that calls out run
// without a stack frame. A run that succeeds writes its branch memory into the nodes before it
// returns and reports a jump with its outcome, so a single run needs no call after the code.

#include "formula/core/eval_program.h"
#include "formula/core/native_heun_step.h"

#include "formula/core/circular.h"
#include "formula/core/constants.h"
#include "formula/core/rounding.h"

#if defined(MARLITH_NATIVE_PROGRAMS) && defined(__x86_64__) && defined(__GNUC__)
#define MARLITH_NATIVE_X87 1
#include <xbyak/xbyak.h>
#include <xbyak/xbyak_util.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <algorithm>
#include <bit>
#include <functional>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <string_view>
#include <new>
#include <vector>
#endif

namespace marlith {

#ifdef MARLITH_NATIVE_X87

class NativeSteps : public Xbyak::CodeGenerator {
public:
    explicit NativeSteps(std::size_t size) : Xbyak::CodeGenerator(size, Xbyak::DontSetProtectRWE) {}
    EvalProgram::NativeEntry entry = nullptr;
    bool loadsLetters = false;
    bool leaf = false;
    EvalProgram::NativeRegisters registers;
    std::size_t entryOffset = 0;  // of the single entry (code that calls nothing has a row entry first)
    std::size_t simpsonOffset = 0;  // of the Simpson row entry (0: none)
    // Per ^ step with a base known only when the code runs: the last base and its logarithm,
    // written by the code (a memo, as the step's own).
    std::deque<Real> powerMemos;
};

// What the emitter knows of a value: lo <= v <= hi and |v| >= mag.
struct ValueRange {
    Real lo = -std::numeric_limits<Real>::infinity();
    Real hi = std::numeric_limits<Real>::infinity();
    Real mag = 0;

    static ValueRange Unknown() { return {}; }
    static ValueRange Exact(Real v) {
        if (std::isnan(v)) return {};
        return ValueRange{v, v, std::fabs(v)}.Tidy();
    }
    static ValueRange Within(Real bound, Real mag) { return ValueRange{-bound, bound, mag}.Tidy(); }
    Real MaxAbs() const { return std::max(std::fabs(lo), std::fabs(hi)); }
    bool Finite() const { return std::isfinite(lo) && std::isfinite(hi); }
    // A margin far beyond the rounding of one step, then the size from the sign.
    ValueRange Tidy() const {
        ValueRange r = *this;
        if (std::isnan(r.lo) || std::isnan(r.hi) || std::isnan(r.mag)) return {};
        r.lo -= std::fabs(r.lo) * 1e-15L;
        r.hi += std::fabs(r.hi) * 1e-15L;
        r.mag *= 1 - 1e-15L;
        if (r.lo > 0) r.mag = std::max(r.mag, r.lo * (1 - 1e-15L));
        if (r.hi < 0) r.mag = std::max(r.mag, -r.hi * (1 - 1e-15L));
        return r;
    }
    ValueRange Clamp(Real bound, Real atLeast) const {
        ValueRange r = *this;
        r.lo = std::max(r.lo, -bound);
        r.hi = std::min(r.hi, bound);
        r.mag = std::max(r.mag, atLeast);
        return r;
    }
    static ValueRange Hull(const ValueRange& a, const ValueRange& b) {
        return ValueRange{std::min(a.lo, b.lo), std::max(a.hi, b.hi), std::min(a.mag, b.mag)}.Tidy();
    }
};

// Writes the code of one program into a NativeSteps.
class NativeEmitter {
public:
    // held: at most that many registers of the FPU stack keep values of slots (code without calls
    // out only).
    NativeEmitter(NativeSteps& code, const EvalProgram& p, int held) : c_(code), p_(p), held_(held) {}
    // The code of the whole program; the number of steps translated (the others call out).
    int Emit();
    // The registers the values of slots need at once in code without calls out, were there room.
    static int HeldWanted(const EvalProgram& p);
    // Per slot, the steps that read it from its slot, and the last of them (-1: none).
    static std::vector<std::vector<int>> Readers(const EvalProgram& p);
    static std::vector<int> LastReads(const EvalProgram& p);
    // The last step that reads the sampled value (as the variable or from a letter's slot; -1: none).
    static int LastSampledRead(const EvalProgram& p, const std::vector<std::vector<int>>& readers, int sampled);
    // Whether the code fits the FPU stack: the values above the value of the step before, that
    // value, the held values and the sampled value.
    bool Fits() const { return peak_ + 1 + keptCount() + 1 <= 8; }
    // The steps of a field component inside a Heun step's code (NativeHeunStep), for code that
    // calls nothing and keeps no branch memory but its quotients': its letters, all among
    // `onStack`, lie on top of the FPU stack, with `below` more values under them, and the value
    // is pushed above them. Guards that fail go to fails[k] with k values above the value of the
    // step before (and the held values below it); a remembered piece that changed sets the step's
    // jump bit in r8. 1; 0 where the program is beyond that, -1 where its values do not fit the
    // stack.
    int FieldBody(Xbyak::Label* fails, const std::vector<int>& onStack, int below);
    // The constants the code of this emitter reads, at the end of the code.
    void Pools();
    // Doubles (8 bytes apart) at `doubles`, then 80-bit values (16 bytes apart) at `longs`.
    static void EmitPools(NativeSteps& c, Xbyak::Label& doubles, const std::vector<double>& doubleValues,
                          Xbyak::Label& longs, const std::vector<Real>& longValues);
    // The program's operands marked as a run without a sampled parameter marks them.
    static void MarkForRuns(EvalProgram& p) {
        if (p.markedFor_ != -1) p.markOperands(-1);
    }
    // The code of NativeHeunStep::Make.
    static std::unique_ptr<NativeHeunStep> HeunStep(const std::array<NativeHeunStep::Part, 3>& parts,
                                                    const NativeHeunStep::Rules& rules);
    static std::unique_ptr<NativeHeunStep> HeunStepCode(const std::array<NativeHeunStep::Part, 3>& parts,
                                                        const NativeHeunStep::Rules& rules, bool hold, bool& fits);
    int Peak() const { return peak_; }
    // New code for p (null when no step would be translated).
    static std::shared_ptr<NativeSteps> Translate(const EvalProgram& p);

private:
    using Step = EvalProgram::Step;
    using Code = EvalProgram::Code;

    // Registers: the slots, the branch memory and the io block; with steps that call out rbx,
    // r12 and r13 (kept across the calls), r14 the program and r15 the engine, else the argument
    // registers as they came. FPU stack: the value of the step before at st(depth_), the sampled
    // value below.
    int slots_ = 3;
    int ioBase_ = 13;
    Xbyak::Reg64 pend_ = Xbyak::util::r12;
    Xbyak::Reg64 io_ = Xbyak::util::r13;

    // fld / fstp of an 80-bit value at [base + disp]
    void tbyte(int ext, int base, int disp) {
        if (base >= 8) c_.db(0x41);
        c_.db(0xDB);
        c_.db(0x80 | (ext << 3) | (base & 7));
        if ((base & 7) == 4) c_.db(0x24);
        c_.dd(static_cast<std::uint32_t>(disp));
    }
    // One more value above the value of the step before; the most there ever were.
    void grow() {
        ++depth_;
        peak_ = std::max(peak_, depth_);
    }
    // A value pushed for a moment without being counted in depth_.
    void note(int extra) { peak_ = std::max(peak_, depth_ + extra); }
    void loadTbyte(int base, int disp) {
        tbyte(5, base, disp);
        grow();
    }
    void storePopTbyte(int base, int disp) {
        tbyte(7, base, disp);
        --depth_;
    }
    // Calls a routine returning its value in st0 with `stackBytes` of operands on the machine
    // stack (the FPU stack empty across the call), then brings the sampled value back below it;
    // a NaN leaves the code for the steps.
    void callReturningValue(std::uintptr_t routine, int stackBytes) {
        c_.mov(c_.rax, routine);
        c_.call(c_.rax);
        c_.add(c_.rsp, stackBytes);
        loadTbyte(ioBase_, 2 * static_cast<int>(sizeof(Real)));  // [x, v]
        c_.fxch(c_.st1);
        depth_ = 0;
        c_.fucomi(c_.st0, c_.st0);
        c_.jp(fail_[0], Xbyak::CodeGenerator::T_NEAR);
    }
    int doubleIndex(double v) {
        for (std::size_t i = 0; i < pool_.size(); ++i) {
            if (std::memcmp(&pool_[i], &v, sizeof v) == 0) return static_cast<int>(i);
        }
        pool_.push_back(v);
        return static_cast<int>(pool_.size() - 1);
    }
    void loadDouble(double v) {
        c_.fld(c_.qword[c_.rip + pool_label_ + 8 * doubleIndex(v)]);
        grow();
    }
    void dup(int i) {  // fld st(i)
        c_.fld(Xbyak::Fpu(i));
        grow();
    }
    void pop() {
        c_.fstp(c_.st0);
        --depth_;
    }
    // Operand kinds as markOperands wrote them; gives what is known of the operand.
    // What a binary step does with its right operand when it is on the FPU stack or a double
    // constant: the x87 instruction that takes it from there (the same arithmetic as loading it
    // and operating on the two registers).
    enum class Fuse { None, Add, Sub, SubFrom, Mul, Div };  // SubFrom: the operand minus st0
    void operateOn(Fuse fuse, int i) {  // st0 = st0 op st(i)
        switch (fuse) {
            case Fuse::Add: c_.fadd(c_.st0, Xbyak::Fpu(i)); break;
            case Fuse::Sub: c_.fsub(c_.st0, Xbyak::Fpu(i)); break;
            case Fuse::SubFrom: c_.fsubr(c_.st0, Xbyak::Fpu(i)); break;
            case Fuse::Mul: c_.fmul(c_.st0, Xbyak::Fpu(i)); break;
            case Fuse::Div: c_.fdiv(c_.st0, Xbyak::Fpu(i)); break;
            case Fuse::None: dup(i); break;
        }
    }
    void operateOnDouble(Fuse fuse, double v) {  // st0 = st0 op v
        const auto at = c_.qword[c_.rip + pool_label_ + 8 * doubleIndex(v)];
        switch (fuse) {
            case Fuse::Add: c_.fadd(at); break;
            case Fuse::Sub: c_.fsub(at); break;
            case Fuse::SubFrom: c_.fsubr(at); break;
            case Fuse::Mul: c_.fmul(at); break;
            case Fuse::Div: c_.fdiv(at); break;
            case Fuse::None: loadDouble(v); break;
        }
    }
    void operateOnLoaded(Fuse fuse) {  // st1 op st0, popped
        switch (fuse) {
            case Fuse::Add: c_.faddp(); break;
            case Fuse::Sub: c_.fsubp(); break;
            case Fuse::SubFrom: c_.fsubrp(); break;  // st0 - st1
            case Fuse::Mul: c_.fmulp(); break;
            case Fuse::Div: c_.fdivp(); break;  // st1 / st0
            case Fuse::None: return;
        }
        --depth_;
    }
    // Operand kinds as markOperands wrote them; gives what is known of the operand. With fuse,
    // the operand is taken into st0 instead of loaded above it.
    ValueRange loadOperand(unsigned flag, std::uint8_t last, std::uint8_t var, std::uint8_t constant, double value,
                           std::uint16_t slot, Fuse fuse = Fuse::None) {
        if (flag & last) {
            operateOn(fuse, depth_);
            return last_;
        }
        if (flag & var) {
            operateOn(fuse, depth_ + 1 + keptCount());
            return var_;
        }
        if (flag & constant) {
            operateOnDouble(fuse, value);
            return ValueRange::Exact(value);
        }
        if (keeps_) {
            for (int k = 0; k <= held_; ++k) {
                if (kept_[k] == slot) {
                    operateOn(fuse, depth_ + 1 + k);
                    return slotRanges_[slot];
                }
            }
        }
        if (lettersInCode_ && letterOf_[slot] >= 0) {
            if (letterOf_[slot] == sampled_) {
                operateOn(fuse, depth_ + 1 + keptCount());
                return slotRanges_[slot];
            } else if (const int below = otherOnStack(letterOf_[slot]); below >= 0) {
                operateOn(fuse, depth_ + 1 + keptCount() + below);
                return slotRanges_[slot];
            } else if (leaf_) {
                loadTbyte(10, letterOf_[slot] * static_cast<int>(sizeof(Complex)));  // r10: the parameters
            } else {
                // r10 does not survive the calls: the frame keeps it
                c_.mov(c_.r11, c_.qword[c_.rbp - kParamsInFrame]);
                loadTbyte(11, letterOf_[slot] * static_cast<int>(sizeof(Complex)));
            }
            operateOnLoaded(fuse);
            return slotRanges_[slot];
        }
        loadTbyte(slots_, static_cast<int>(slot) * static_cast<int>(sizeof(Real)));
        operateOnLoaded(fuse);
        return slotRanges_[slot];
    }
    // Whether the operand is on the FPU stack or a double constant (an operation can take it
    // from there).
    bool atHand(unsigned flag, std::uint8_t last, std::uint8_t var, std::uint8_t constant, std::uint16_t slot) const {
        if (flag & (last | var | constant)) return true;
        for (int k = 0; keeps_ && k <= held_; ++k) {
            if (kept_[k] == slot) return true;
        }
        return lettersInCode_ && letterOf_[slot] >= 0 && letterOf_[slot] == sampled_;
    }
    // A binary step whose right operand is in a slot and whose left one is at hand loads the
    // right one and takes the left one into it (one register above the value of the step before).
    bool rightFirst(const Step& st) const {
        return !atHand(st.flag, EvalProgram::kRightIsLast, EvalProgram::kRightIsVariable,
                       EvalProgram::kRightIsConstant, st.b) &&
               atHand(st.flag, EvalProgram::kLeftIsLast, EvalProgram::kLeftIsVariable, EvalProgram::kLeftIsConstant,
                      st.a);
    }
    // What loadOperand would give of the operand, without loading it.
    ValueRange rangeOf(unsigned flag, std::uint8_t last, std::uint8_t var, std::uint8_t constant, double value,
                       std::uint16_t slot) const {
        if (flag & last) return last_;
        if (flag & var) return var_;
        if (flag & constant) return ValueRange::Exact(value);
        return slotRanges_[slot];
    }
    // The switch value and JOIN's threshold: 0 a slot, 1 the step before, 2 the variable, 3 a
    // double constant.
    void loadPiece(unsigned kind, double constant, std::uint16_t slot) {
        loadOperand(1u << kind, 2, 4, 8, constant, slot);
    }
    ValueRange loadLeft(const Step& st, Fuse fuse = Fuse::None) {
        return loadOperand(st.flag, EvalProgram::kLeftIsLast, EvalProgram::kLeftIsVariable,
                           EvalProgram::kLeftIsConstant, st.leftConstant, st.a, fuse);
    }
    // The step's right operand stored at [rsp] below `stackBytes` taken from the machine stack,
    // for a routine called with its 80-bit operands there.
    void rightOperandOnMachineStack(const Step& st, int stackBytes) {
        loadRight(st);
        c_.sub(c_.rsp, stackBytes);
        c_.db(0xDB);  // fstp tbyte [rsp]
        c_.db(0x3C);
        c_.db(0x24);
        --depth_;
    }
    ValueRange loadRight(const Step& st, Fuse fuse = Fuse::None) {
        return loadOperand(st.flag, EvalProgram::kRightIsLast, EvalProgram::kRightIsVariable,
                           EvalProgram::kRightIsConstant, st.rightConstant, st.b, fuse);
    }
    // Leaves with 2 unless lo <= |st0| <= hi (lo 0: no lower bound); NaN leaves. Compares v with
    // the bounds and their negatives, so it needs one register above v. Where the range r of v
    // proves a bound, its test is left out (a finite range holds no NaN).
    // A product of exactly 0 is EvalRealMul's value too where it is +0, and -0 where one factor
    // is known not to lie below ExpMin (of two such factors EvalRealMul gives +0).
    enum class Zero { Fails, Positive, Any };
    void guard(double lo, double hi, const ValueRange& r = ValueRange::Unknown(), Zero zero = Zero::Fails) {
        if (!(r.Finite() && r.MaxAbs() <= hi)) {
            loadDouble(hi);
            c_.fucomip(c_.st1);  // below (or unordered) when hi < v
            --depth_;
            c_.jb(fail_[depth_], Xbyak::CodeGenerator::T_NEAR);
            loadDouble(-hi);
            c_.fucomip(c_.st1);  // above when -hi > v
            --depth_;
            c_.ja(fail_[depth_], Xbyak::CodeGenerator::T_NEAR);
        }
        if (lo > 0 && !(r.mag >= lo)) {
            Xbyak::Label inside;
            loadDouble(lo);
            c_.fucomip(c_.st1);  // below or equal (or unordered) when lo <= v
            --depth_;
            c_.jbe(inside, Xbyak::CodeGenerator::T_NEAR);
            loadDouble(-lo);
            c_.fucomip(c_.st1);  // below when -lo < v (< lo)
            --depth_;
            if (zero == Zero::Fails) {
                c_.jb(fail_[depth_], Xbyak::CodeGenerator::T_NEAR);
            } else {
                c_.jae(inside, Xbyak::CodeGenerator::T_NEAR);
                note(1);
                c_.fldz();
                c_.fucomip(c_.st1);  // equal when v is +-0 (v is no NaN here)
                c_.jne(fail_[depth_], Xbyak::CodeGenerator::T_NEAR);
                if (zero == Zero::Positive) {
                    c_.push(c_.rax);
                    c_.fxam();
                    c_.fnstsw(c_.ax);
                    c_.test(c_.ah, 2);  // C1: the sign
                    c_.pop(c_.rax);
                    c_.jnz(fail_[depth_], Xbyak::CodeGenerator::T_NEAR);
                }
            }
            c_.L(inside);
        }
    }
    // Whether the guarded product of factors in a and b is their plain product: no factor pair
    // flushed to 0 (both below e^-5000), nothing beyond e^5000, no NaN.
    static bool PlainProduct(const ValueRange& a, const ValueRange& b) {
        if (!a.Finite() || !b.Finite()) return false;
        const Real size = a.MaxAbs() * b.MaxAbs();
        return size <= 1e2000L && (a.mag >= 1e-2100L || b.mag >= 1e-2100L);
    }
    static ValueRange ProductRange(const ValueRange& a, const ValueRange& b) {
        if (!a.Finite() || !b.Finite()) return ValueRange{-HUGE_VALL, HUGE_VALL, a.mag * b.mag}.Tidy();
        const Real c1 = a.lo * b.lo, c2 = a.lo * b.hi, c3 = a.hi * b.lo, c4 = a.hi * b.hi;
        return ValueRange{std::min({c1, c2, c3, c4}), std::max({c1, c2, c3, c4}), a.mag * b.mag}.Tidy();
    }
    // The product of st0 and st1 in their place (st1), guarded unless the ranges prove it plain.
    ValueRange product(const ValueRange& a, const ValueRange& b) {
        c_.fmulp();
        --depth_;
        return guardedProduct(a, b);
    }
    // The product of st0 with itself in its place, guarded unless the range proves it plain.
    ValueRange square(const ValueRange& a) {
        c_.fmul(c_.st0, c_.st0);
        return guardedProduct(a, a);
    }
    // The guard of the product just computed in st0 of factors in a and b; with defer, the guard
    // is left to finish (the product is the step's value).
    // In the copy of the steps for a sampled value of any size (acceptZeros_), a product that
    // may be 0 keeps an exact 0 (see guard): its range then reaches 0. The copies for ordinary
    // values leave such products to the steps, and keep the later products' guards out.
    ValueRange guardedProduct(const ValueRange& a, const ValueRange& b, bool defer = false) {
        const ValueRange r = ProductRange(a, b);
        if (PlainProduct(a, b)) {
            ++elided_;
            return r;
        }
        const Zero zero = !acceptZeros_                         ? Zero::Fails
                          : a.mag >= ExpMin || b.mag >= ExpMin ? Zero::Any
                                                               : Zero::Positive;
        if (defer) {
            deferred_ = true;
            deferredRange_ = r;
            deferredZero_ = zero;
        } else {
            guard(kTiny, kHuge, r, zero);
        }
        return r.Clamp(kHuge, zero == Zero::Fails || r.mag > 0 ? kTiny : 0);
    }
    bool deferred_ = false;
    ValueRange deferredRange_;
    Zero deferredZero_ = Zero::Fails;
    bool acceptZeros_ = false;
    // A square is never below 0 (what a later sum or quotient may need to know: x^2 + 1 >= 1).
    static ValueRange NotBelowZero(ValueRange r) {
        if (r.lo < 0) r.lo = 0;
        return r;
    }
    // The guarded integer power r^k of st0 (k >= 0), as EvalIntPower and the steps compute it.
    ValueRange power(int k, const ValueRange& r);
    // The step's value (at st0, one above the value of the step before) replaces that value.
    void finish(const Step& st, const ValueRange& r) {
        // The value replaces the value of the step before first, so that its guard and its store
        // need no more than one register above it.
        if (!inPlace_) {
            c_.fstp(c_.st1);
            --depth_;
        }
        if (deferred_) {
            guard(kTiny, kHuge, deferredRange_, deferredZero_);
            deferred_ = false;
        }
        if (st.flag & EvalProgram::kStore) {
            // Into a register of the FPU stack whose value no later step reads; else, where a
            // held value is read again later than this one, that value goes to its slot and this
            // one takes its register; else this one goes to its slot.
            int free = -1;
            const int registers = held_ + (sampledRead_ <= current_ ? 1 : 0);
            for (int k = 0; keeps_ && k < registers && free < 0; ++k) {
                if (kept_[k] < 0 || lastRead_[static_cast<std::size_t>(kept_[k])] <= current_) free = k;
            }
            if (free < 0 && keeps_) {
                int far = 0;
                for (int k = 1; k < registers; ++k) {
                    if (nextRead(kept_[k]) > nextRead(kept_[far])) far = k;
                }
                if (nextRead(kept_[far]) > nextRead(st.dst)) {
                    dup(depth_ + 1 + far);
                    storePopTbyte(slots_, kept_[far] * static_cast<int>(sizeof(Real)));
                    ++spilled_;
                    kept_[far] = -1;
                    free = far;
                }
            }
            if (free >= 0) {
                c_.fst(Xbyak::Fpu(depth_ + 1 + free));
                kept_[free] = st.dst;
            } else {
                dup(0);
                storePopTbyte(slots_, static_cast<int>(st.dst) * static_cast<int>(sizeof(Real)));
                if (keeps_) ++spilled_;
            }
        }
        last_ = r;
        slotRanges_[st.dst] = r;
    }
    // A step whose left (or only) operand is the value of the step before computes its value in
    // that register (nothing above it), instead of in a copy that then replaces it.
    bool inPlace_ = false;
    bool leftInPlace(const Step& st, std::uint8_t lastFlag) {
        inPlace_ = (st.flag & lastFlag) && depth_ == 0;
        return inPlace_;
    }
    void callStep(std::uint32_t i);
    // Steps whose routine the code calls itself with the operands it loaded (no call through the
    // program's own step, which reads the letters from their slots).
    static bool Direct(const Step& st);
    bool directStep(const Step& st);
    // Library routines done by the code itself, with the x87 instructions the math library runs
    // for them (so the same bits): ln, arctan, e^x and the operator ^ with a positive base.
    static bool InlinesLibrary(const Step& st);
    bool libraryStep(const Step& st, ValueRange& result);
    void loadLong(Real v);         // fld tbyte of an 80-bit constant
    void naturalLog();             // st0 = ln st0, st0 positive and finite
    // st0 = e^st0 (abs < ExpArgLimit; limited: else the steps decide); e^st0 - 1 (less1, 2^-64 <= abs < 64)
    void exponential(bool less1 = false, bool limited = false);
    void hyperbolicTangent();      // st0 = tanh st0, st0 no NaN
    // At beyond: 1 in place of [a]; from sign on, st0 negated where cl is set (x < 0), to done.
    void oneBeyondSigned(Xbyak::Label& beyond, Xbyak::Label& sign, Xbyak::Label& done);
    void errorFunction();          // st0 = erf st0 as RealErf computes it, st0 no NaN
    void leaveUnlessPositive();    // the steps decide unless 0 < st0 < infinity
    void wholeExponent(Xbyak::Label& whole);  // to whole where NearIntegerArgument holds (not for NaN)
    void wholePower();             // [base, k] -> [base^k] as EvalIntPower, k whole
    // Whether the left operand is a constant (a double in the step or a constant's slot), and its value.
    bool ConstantLeft(const Step& st, Real& v) const;
    // The routines the code calls: the operands in io[0] (left) and io[1], the value into io[0].
    static int CallOther(EvalProgram* self, FormulaEngine* e, std::uint32_t i, Real* io);
    // tan's step alone, as CallOther runs it, without the detour through the complex routine.
    static int CallTangent(EvalProgram* self, FormulaEngine* e, std::uint32_t i, Real* io);
    // Whether inlineStep translates the step (else it calls out).
    static bool Inlines(const Step& st);
    bool inlineStep(const Step& st);
    // The steps, with what is known of the sampled value; the number of steps translated.
    int body(const ValueRange& var);
    // Code gets a second entry before its first: a row of sampled values run
    // through the first entry, each point's branch memory committed by the code.
    // storeAtExit: the single entry leaves the parameter alone; the row stores the value of its
    // last point there, or of the point that stopped it.
    // ordinary: where the single entry's body for an ordinary sampled value starts (the FPU
    // stack holding only that value); a point whose value's exponent and leading bit alone show it
    // ordinary goes there, past the entry's check. Values near the range's ends, and any other,
    // run the whole single entry.
    // Short code (InlinesOrdinaryBody) runs that body in the row loop itself, for the sampled
    // letter `letter`.
    void rowEntry(Xbyak::Label& single, bool storeAtExit = false, Xbyak::Label* ordinary = nullptr, int letter = -1);
    static bool InlinesOrdinaryBody(const EvalProgram& p);
    // To `other` unless the 80-bit value at [base + at] is normal with a size in [2^-996, 2^40),
    // a range inside the ordinary one, tested by its bits alone with `scratch`: the range's edges,
    // NaN and the encodings the FPU refuses go to `other`. The FPU stack is left alone.
    void ordinaryBitsOrJump(const Xbyak::Reg64& base, int at, const Xbyak::Reg32& scratch, Xbyak::Label& other);
    static void OrdinaryBitsOrJump(NativeSteps& c, const Xbyak::Reg64& base, int at, const Xbyak::Reg32& scratch,
                                   Xbyak::Label& other);
    // Rows of code that reads every letter from the parameters and calls nothing: the row entry
    // finds the sampled letter from where its value goes (r9) and, for a letter of the program,
    // runs a row of its own. That row checks the other letters once (they keep their values along
    // the row: the code writes no parameter but the sampled one), and each point runs an entry
    // that reads the sampled value from the FPU stack. The plain row stores it into its parameter
    // and reads it back at every point (an 80-bit load waits for the store before it); a letter
    // row stores it once, as the row ends. Other letters, or a complex or unordinary one, run the
    // plain row.
    static constexpr std::size_t kLetterRows = 4;
    static std::vector<int> LetterRows(const EvalProgram& p);
    void letterRow(int letter, Xbyak::Label& plain, Xbyak::Label& single);
    // The letters other than `letter` checked real and ordinary; else to `plain` (the FPU stack
    // empty before and after).
    void otherLettersOrdinary(int letter, Xbyak::Label& plain);
    // The Simpson row entry (EvalProgram::RunSimpsonRow): rdi, rsi, rdx, r9 and r10 as for the
    // row entry, the row's state at rcx, the steps in rax, the step that ends at the row's end
    // in r8 (else none), bit 1 of r11 set where f0 is first sampled at x; the empty FPU stack.
    // It runs the steps' samples, the sum, the left sample, the node and the step on the FPU
    // stack below the sampled value (kSimpsonRegisters of them), and gives 1 in eax with the
    // state written back, or 0 with the state untouched when some sample was not decided.
    // Emitted where the bodies leave room.
    static constexpr int kSimpsonRegisters = 4;
    static constexpr std::size_t kSimpsonRoom = 2048;  // bytes of code for the entry's loops, besides the steps
    void simpsonEntry(const std::vector<int>& letters, std::vector<Xbyak::Label>& singles, Xbyak::Label& single);
    // One letter's loop through `sample` (the single entry, which checks the value), or, where
    // bit 0 of r11 is set (every sampled value of the row known to be ordinary), through a copy
    // of the steps for an ordinary value inside the loop.
    void simpsonRow(Xbyak::Label& sample, int letter);
    // Inside a Simpson row's copy of the steps, the letters besides the sampled one stay on the
    // FPU stack below the row's registers (loaded once per row): the letter's distance below the
    // sampled value, -1 where it is read from the parameters.
    // (A Heun step's field keeps them right below the held values: othersAt_ 0.)
    std::vector<int> othersOnStack_;
    int othersAt_ = 1 + kSimpsonRegisters;
    int otherOnStack(int letter) const {
        for (std::size_t k = 0; k < othersOnStack_.size(); ++k) {
            if (othersOnStack_[k] == letter) return othersAt_ + static_cast<int>(k);
        }
        return -1;
    }
    // Per letter of the program, then for its sampled letter: where its single entry's body for an
    // ordinary sampled value starts.
    std::vector<Xbyak::Label> ordinaryBodies_;
    std::size_t letterIndex(int letter) const {
        for (std::size_t k = 0; k < p_.letters_.size(); ++k) {
            if (p_.letters_[k].param == letter) return k;
        }
        return p_.letters_.size();
    }
    void letterEntry(int letter);
    bool othersOrdinary_ = false;  // body: the letters besides the sampled one are ordinary
    bool valueAbove_ = false;      // body: no sampled value; the value stays above what lies below
    std::vector<std::pair<int, int>> ordinaryPeaks_;  // per letter entry: the peak of its ordinary copy
    // Leaves the code's state for the steps of code that calls nothing.
    void leafState();
    // |st0| tested against the ordinary range, popped; a value outside it (or NaN) goes to
    // `other` with |st0| still on the stack.
    void ordinaryOrJump(Xbyak::Label& other);
    // The letter read from the FPU stack (below the value of the step before) rather than from
    // the parameters: the program's sampled letter, or a letter row's.
    int sampled_ = -2;
    // After the last step succeeded: the run's branch memory into the nodes, as commitPending
    // writes it, and the outcome 1 in eax, with 4 added where a remembered piece changed as a
    // jump (whether jumps are watched is the caller's). Uses rax, rcx and r11 only.
    void commitBranchMemory();

    static constexpr double kTiny = 1e-300, kHuge = 1e300;
    // The sampled values of the first copy of the steps.
    static constexpr double kOrdinaryLow = EvalProgram::kNativeOrdinaryLow;
    static constexpr double kOrdinaryHigh = EvalProgram::kNativeOrdinaryHigh;

    NativeSteps& c_;
    const EvalProgram& p_;
    int depth_ = 0;  // values above the value of the step before
    std::vector<double> pool_;
    Xbyak::Label pool_label_, undefined_, entryFails_[8];
    // Where a step leaves with k values above the value of the step before: the single entries',
    // or a copy of the steps inside a Simpson row.
    Xbyak::Label* fail_ = entryFails_;
    std::vector<Real> tpool_;  // 80-bit constants (16 bytes apart) at tpool_label_
    Xbyak::Label tpool_label_;
    ValueRange last_, var_;
    std::vector<ValueRange> slotRanges_;
    int elided_ = 0;  // guards left out
    // Without calls out, values that later steps read from their slots stay in held_ registers of
    // the FPU stack between the value of the step before and the sampled value (loaded from
    // memory right after its store, an 80-bit value waits for the store): the steps need at most
    // peak_ registers above the value of the step before, and peak_ + 1 + held_ + 1 fit in the
    // eight (Translate makes the code again with fewer held registers where they do not).
    static constexpr int kMaxHeld = 6;
    int held_ = 0;
    bool keeps_ = false;
    // The slots held there (-1: none); once no later step reads the sampled value, its register
    // (after the held_ ones) holds a value too.
    int kept_[kMaxHeld + 1] = {-1, -1, -1, -1, -1, -1, -1};
    int keptCount() const { return keeps_ ? held_ : 0; }
    int sampledRead_ = -1;  // the last step that reads the sampled value (-1: none)
    int peak_ = 0;  // the most values above the value of the step before
    int spilled_ = 0;  // values sent to their slots for want of a register, in the last copy of the steps
    std::vector<int> lastRead_;   // per slot, the last step that reads it from its slot
    std::vector<std::vector<int>> readers_;  // per slot, the steps that read it from its slot
    // The first step after this one that reads slot from its slot (past the end: none).
    int nextRead(int slot) const {
        for (const int i : readers_[static_cast<std::size_t>(slot)]) {
            if (i > current_) return i;
        }
        return static_cast<int>(p_.steps_.size());
    }
    int current_ = 0;             // the step being translated
    // Without calls out, the letters are read from the parameters (r10), not from their slots.
    bool lettersInCode_ = false;
    bool leaf_ = false;  // no calls out: no stack frame
    static constexpr int kParamsInFrame = 48;  // where code with calls keeps the parameters (r10)
    std::vector<int> letterOf_;  // per slot, the parameter of its letter (-1: none)
};

ValueRange NativeEmitter::power(int k, const ValueRange& r) {
    const ValueRange one = ValueRange::Exact(1);
    // st0 = r. The steps' order of products: 2 and 4 square, 3 and 5 multiply the square(s) by
    // the guarded 1 r (which is r); other orders as EvalIntPower's square and multiply.
    if (k >= 2 && k <= 5) {
        if (k % 2 != 0) dup(0);
        ValueRange high = NotBelowZero(square(r));  // [sq] or [sq, r]
        if (k >= 4) high = NotBelowZero(square(high));  // [sq^2] or [sq^2, r]
        if (k % 2 == 0) return high;
        c_.fxch(c_.st1);  // [r, high]
        ValueRange oneR = ProductRange(one, r);
        if (PlainProduct(one, r)) {
            ++elided_;
        } else {
            guard(kTiny, kHuge, oneR);  // 1 r is r
            oneR = oneR.Clamp(kHuge, kTiny);
        }
        return product(oneR, high);
    }
    // acc = 1, base = r: for each bit, acc = acc base, then base = base base.
    bool accIsOne = true;  // acc not yet on the stack
    ValueRange base = r, acc = one;
    // stack: [base] or [base, acc]
    for (long long n = k; n > 0; n >>= 1) {
        if (n & 1) {
            if (accIsOne) {
                dup(0);  // [acc = base, base]: 1 base is base
                acc = ProductRange(one, base);
                if (PlainProduct(one, base)) {
                    ++elided_;
                } else {
                    guard(kTiny, kHuge, acc);
                    acc = acc.Clamp(kHuge, kTiny);
                }
                c_.fxch(c_.st1);  // [base, acc]
                accIsOne = false;
            } else {
                c_.fmul(c_.st1, c_.st0);  // acc = acc base: [base, acc]
                const ValueRange next = ProductRange(acc, base);
                if (PlainProduct(acc, base)) {
                    ++elided_;
                    acc = next;
                } else {
                    c_.fxch(c_.st1);  // [acc, base]
                    guard(kTiny, kHuge, next);
                    c_.fxch(c_.st1);  // [base, acc]
                    acc = next.Clamp(kHuge, kTiny);
                }
            }
        }
        if (n > 1) base = NotBelowZero(square(base));  // base base
    }
    if (accIsOne) {  // k = 0
        pop();
        c_.fld1();
        grow();
        return one;
    }
    pop();  // [acc]
    return acc;
}

void NativeEmitter::callStep(std::uint32_t i) {
    // The FPU stack must be empty across the call: the value of the step before goes to io[0],
    // the sampled value is in io[2] already.
    storePopTbyte(ioBase_, 0);
    pop();
    c_.mov(c_.rdi, c_.r14);
    c_.mov(c_.rsi, c_.r15);
    c_.mov(c_.edx, i);
    c_.mov(c_.rcx, c_.r13);
    c_.mov(c_.rax, reinterpret_cast<std::uintptr_t>(&EvalProgram::NativeStep));
    c_.call(c_.rax);
    c_.test(c_.eax, c_.eax);
    c_.jz(undefined_, Xbyak::CodeGenerator::T_NEAR);
    loadTbyte(ioBase_, 2 * static_cast<int>(sizeof(Real)));
    loadTbyte(ioBase_, 0);
    depth_ = 0;
    // What the called step gives: sines and cosines lie within [-1, 1].
    const Step& st = p_.steps_[i];
    const ValueRange unit = ValueRange::Within(1, 0);
    switch (st.code) {
        case Code::Sine:
        case Code::Cosine:
            last_ = unit;
            break;
        case Code::SinCos:
            last_ = unit;
            slotRanges_[st.c] = unit;
            break;
        default:
            last_ = ValueRange::Unknown();
            break;
    }
    slotRanges_[st.dst] = last_;
}

namespace {

// The one-operand routines with a value only: NaN where the step is undefined or its value is NaN
// (the steps then decide, as for any value out of the code's ranges).
constexpr Real kNoValue = std::numeric_limits<Real>::quiet_NaN();
// The operator ^ with a positive constant base (log: the base's logarithm, as the step keeps it)
// and an exponent that is no whole number: the step's own rule. Whole exponents (which the step
// raises by products) and NaN go to the steps.
Real CallPowerOfBase(Real x, Real log) {
    int k = 0;
    if (std::isnan(x) || NearIntegerArgument(Complex(x, 0), k)) return kNoValue;
    const Real t = x * log;
    if (t < -ExpArgLimit) return 0;
    if (!(t <= ExpArgLimit)) return kNoValue;
    return std::exp(t);
}

}  // namespace

// ---- library routines in the code ------------------------------------------------------------
// ln, e^x and arctan run here the x87 instructions the math library runs for logl, expl and
// atanl, in the same order on the same operands and in the same (round to nearest, 64-bit)
// precision: the values are the library's to the last bit. What the library does beyond, for
// operands the steps never give it (NaN, infinities, zero and below for ln, e^x at and past the
// steps' limit), is left to the steps.

bool NativeEmitter::InlinesLibrary(const Step& st) {
    switch (st.code) {
        case Code::Exp:
        case Code::Ln:
        case Code::Tanh:
            return true;
        case Code::Function:
            return st.fn == static_cast<EvalProgram::ComplexFn>(&FormulaArithmetic::EvalArctan);
        case Code::Pow: {
            // A whole constant exponent is raised by products (inlineStep's own case, or the
            // steps for the negative ones); the others here.
            int k = 0;
            if (!(st.flag & EvalProgram::kRightIsConstant)) return true;
            const Real r = static_cast<Real>(st.rightConstant);
            return !std::isnan(r) && !NearIntegerArgument(Complex(r, 0), k);
        }
        default:
            return false;
    }
}

void NativeEmitter::loadLong(Real v) {
    std::size_t i = 0;
    while (i < tpool_.size() && std::memcmp(&tpool_[i], &v, 10) != 0) ++i;
    if (i == tpool_.size()) tpool_.push_back(v);
    c_.lea(c_.rax, c_.ptr[c_.rip + tpool_label_]);
    tbyte(5, c_.rax.getIdx(), 16 * static_cast<int>(i));
    grow();
}

void NativeEmitter::leaveUnlessPositive() {
    note(1);
    c_.fldz();
    c_.fucomip(c_.st1);  // 0 < v, else (or unordered) the steps decide
    c_.jp(fail_[depth_], Xbyak::CodeGenerator::T_NEAR);
    c_.jae(fail_[depth_], Xbyak::CodeGenerator::T_NEAR);
    loadLong(std::numeric_limits<Real>::max());
    c_.fucomip(c_.st1);  // below when v is infinite
    --depth_;
    c_.jb(fail_[depth_], Xbyak::CodeGenerator::T_NEAR);
}

void NativeEmitter::wholeExponent(Xbyak::Label& whole) {
    // NearIntegerArgument: abs(x) < 2147483647 and abs(nearest(x) - x) < 1e-9. A NaN is none
    // (unordered: below or equal); the steps take it where its product meets e^x's limit.
    Xbyak::Label notWhole;
    dup(0);
    c_.fabs();
    loadDouble(2147483647.0);
    c_.fucomip(c_.st1);  // below or equal when 2147483647 <= abs(x)
    --depth_;
    pop();  // (the flags stay)
    c_.jbe(notWhole, Xbyak::CodeGenerator::T_NEAR);
    // nearest(x) through the integer unit (exact below 2^31 in size; only its distance to x
    // matters, so the sign of a zero does not)
    const auto scratch = c_.qword[io_ + static_cast<int>(sizeof(Real))];
    dup(0);
    c_.fistp(scratch);
    c_.fild(scratch);
    c_.fsub(c_.st0, c_.st1);  // nearest(x) - x
    c_.fabs();
    // Most distances are at or above the first double past 1e-9, which decides them; the others
    // are compared with the 80-bit bound.
    Xbyak::Label far;
    double above = static_cast<double>(1e-9L);
    if (above <= 1e-9L) above = std::nextafter(above, 1.0);
    loadDouble(above);
    c_.fucomip(c_.st1);  // below or equal when the distance is at least that double
    --depth_;
    c_.jbe(far, Xbyak::CodeGenerator::T_NEAR);
    loadLong(1e-9L);
    c_.fucomip(c_.st1);  // above when 1e-9 > the distance
    --depth_;
    c_.L(far);
    pop();  // (the flags stay)
    c_.ja(whole, Xbyak::CodeGenerator::T_NEAR);
    c_.L(notWhole);
}

void NativeEmitter::wholePower() {
    // EvalIntPower: acc = 1, then for each bit of abs(k) from the lowest acc = acc base where it
    // is set and base = base base while bits remain, every product guarded (products out of the
    // ordinary range are the steps'); for k < 0 the base is first 1 / base, a quotient of
    // ordinary operands.
    Xbyak::Label loop, noProduct, end, one, done, positive;
    c_.fxch(c_.st1);  // [k, base]
    const auto scratch = c_.qword[io_ + static_cast<int>(sizeof(Real))];
    c_.fistp(scratch);  // k is whole and below 2^31 in size: exact
    --depth_;
    c_.mov(c_.rax, scratch);
    c_.test(c_.rax, c_.rax);
    c_.jz(one, Xbyak::CodeGenerator::T_NEAR);
    c_.jns(positive, Xbyak::CodeGenerator::T_NEAR);
    guard(kTiny, kHuge);
    note(1);
    c_.fld1();
    c_.fdivrp();  // [1 / base]
    c_.neg(c_.rax);
    c_.L(positive);
    guard(kTiny, kHuge);
    c_.fld1();  // [acc, base]
    grow();
    c_.L(loop);
    c_.test(c_.al, 1);
    c_.jz(noProduct, Xbyak::CodeGenerator::T_NEAR);
    c_.fmul(c_.st0, c_.st1);
    guard(kTiny, kHuge);
    c_.L(noProduct);
    c_.shr(c_.rax, 1);
    c_.jz(end, Xbyak::CodeGenerator::T_NEAR);
    c_.fxch(c_.st1);
    c_.fmul(c_.st0, c_.st0);
    guard(kTiny, kHuge);
    c_.fxch(c_.st1);
    c_.jmp(loop, Xbyak::CodeGenerator::T_NEAR);
    c_.L(end);
    c_.fstp(c_.st1);  // [acc]
    --depth_;
    c_.jmp(done, Xbyak::CodeGenerator::T_NEAR);
    c_.L(one);  // base^0 is 1, whatever the base
    c_.fstp(c_.st0);
    c_.fld1();
    c_.L(done);
}

void NativeEmitter::naturalLog() {
    // logl: ln 2 log2(x), or ln 2 log2(1 + (x - 1)) where abs(x - 1) <= 0.29.
    const int at = depth_;
    Xbyak::Label wide, done;
    note(1);
    c_.fldln2();
    c_.fxch(c_.st1);  // [x, ln 2]
    ++depth_;
    dup(0);
    c_.fsub(c_.qword[c_.rip + pool_label_ + 8 * doubleIndex(1.0)]);  // [x - 1, x, ln 2]
    dup(0);
    c_.fabs();
    double limit;
    const std::uint64_t limitBits = 0x3fd28f5c28f5c28fULL;  // 0.29
    std::memcpy(&limit, &limitBits, sizeof limit);
    loadDouble(limit);
    c_.fucomip(c_.st1);  // below when the limit < abs(x - 1)
    --depth_;
    pop();
    c_.jb(wide, Xbyak::CodeGenerator::T_NEAR);
    c_.fstp(c_.st1);  // [x - 1, ln 2] (x - 1 is no -0 when rounded to nearest)
    c_.fyl2xp1();
    c_.jmp(done, Xbyak::CodeGenerator::T_NEAR);
    c_.L(wide);
    c_.fstp(c_.st0);  // [x, ln 2]
    c_.fyl2x();
    c_.L(done);
    depth_ = at;
}

void NativeEmitter::exponential(bool less1, bool limited) {
    // expl: 2^n 2^f with n the nearest whole number to t log2(e) and f = t log2(e) - n worked
    // out with the split constant log2(e) = c0 + c1; t + 1 where abs(t) < 2^-67. expm1l (less1):
    // 2^n (2^f - 1) + (2^n - 1).
    const int at = depth_;
    Xbyak::Label small, done;
    if (!less1) {
        dup(0);
        c_.fabs();
        if (limited) {
            loadDouble(static_cast<double>(ExpArgLimit));
            c_.fucomip(c_.st1);  // below or equal (or unordered) when the limit <= abs(t)
            --depth_;
            c_.jbe(fail_[depth_], Xbyak::CodeGenerator::T_NEAR);
        }
        loadDouble(0x1p-67);
        c_.fucomip(c_.st1);  // above when 2^-67 > abs(t)
        --depth_;
        pop();
        c_.ja(small, Xbyak::CodeGenerator::T_NEAR);
    }
    const double c0 = 0x1.7154p0;  // the high bits of log2(e)
    Real c1;                       // the rest
    const unsigned char c1Bytes[10] = {0x20, 0xfa, 0xee, 0xc2, 0x5f, 0x70, 0xa5, 0xec, 0xed, 0x3f};
    std::memcpy(&c1, c1Bytes, sizeof c1Bytes);
    c_.fldl2e();
    grow();
    c_.fmul(c_.st0, c_.st1);  // [t log2(e), t]
    c_.frndint();             // [n, t]
    dup(1);
    c_.frndint();  // [ti, n, t]
    dup(0);
    c_.fmul(c_.qword[c_.rip + pool_label_ + 8 * doubleIndex(c0)]);
    c_.fsub(c_.st0, c_.st2);  // [ti c0 - n, ti, n, t]
    dup(3);
    c_.fsub(c_.st0, c_.st2);  // [t - ti, a, ti, n, t]
    c_.fmul(c_.qword[c_.rip + pool_label_ + 8 * doubleIndex(c0)]);
    c_.faddp();  // [f, ti, n, t]
    --depth_;
    loadLong(c1);
    c_.fmul(c_.st0, c_.st4);
    c_.faddp();  // [f + c1 t, ti, n, t]
    --depth_;
    c_.f2xm1();
    if (less1) {
        c_.fstp(c_.st1);  // [2^f - 1, n, t]
        c_.fscale();
        c_.fxch(c_.st1);  // [n, 2^n (2^f - 1), t]
        c_.fld1();
        c_.fscale();  // [2^n, n, ...]
        c_.fld1();
        c_.fsubp();  // [2^n - 1, n, ...]
        c_.fstp(c_.st1);
        c_.faddp();
        c_.fstp(c_.st1);
        depth_ = at;
        return;
    }
    note(1);
    c_.fld1();
    c_.faddp();
    c_.fstp(c_.st1);  // [2^f, n, t]
    c_.fscale();
    c_.fstp(c_.st1);
    c_.fstp(c_.st1);
    c_.jmp(done, Xbyak::CodeGenerator::T_NEAR);
    c_.L(small);
    c_.fld1();
    c_.faddp();
    c_.L(done);
    depth_ = at;
}

void NativeEmitter::oneBeyondSigned(Xbyak::Label& beyond, Xbyak::Label& sign, Xbyak::Label& done) {
    c_.L(beyond);  // [a]
    c_.fstp(c_.st0);
    c_.fld1();
    c_.L(sign);
    c_.test(c_.cl, c_.cl);
    c_.jz(done, Xbyak::CodeGenerator::T_NEAR);
    c_.fchs();
}

void NativeEmitter::hyperbolicTangent() {
    // tanhl: x where abs(x) < 2^-55; -t / (t + 2) with t = expm1(-2 abs(x)) where abs(x) < 1;
    // 1 - 2 / (t + 2) with t = expm1(2 abs(x)) where abs(x) < 23; 1 beyond; the sign of x.
    const int at = depth_;
    Xbyak::Label tiny, below1, beyond, sign, done;
    note(1);
    c_.fldz();
    c_.fucomip(c_.st1);
    c_.seta(c_.cl);  // x < 0
    dup(0);
    c_.fabs();  // [a, x]
    loadDouble(0x1p-55);
    c_.fucomip(c_.st1);  // above when 2^-55 > a
    --depth_;
    c_.ja(tiny, Xbyak::CodeGenerator::T_NEAR);
    c_.fstp(c_.st1);  // [a]
    --depth_;
    loadDouble(23);
    c_.fucomip(c_.st1);  // below or equal when 23 <= a
    --depth_;
    c_.jbe(beyond, Xbyak::CodeGenerator::T_NEAR);
    note(1);
    c_.fld1();
    c_.fucomip(c_.st1);  // above when 1 > a
    c_.ja(below1, Xbyak::CodeGenerator::T_NEAR);
    c_.fadd(c_.st0, c_.st0);
    exponential(true);  // [t]
    loadDouble(2);
    c_.fadd(c_.st1, c_.st0);  // [2, t + 2]
    c_.fdivrp();              // [2 / (t + 2)]
    --depth_;
    note(1);
    c_.fld1();
    c_.fsubrp();  // [1 - 2 / (t + 2)]
    c_.jmp(sign, Xbyak::CodeGenerator::T_NEAR);
    c_.L(below1);
    c_.fmul(c_.qword[c_.rip + pool_label_ + 8 * doubleIndex(-2.0)]);
    exponential(true);  // [t]
    dup(0);
    c_.fchs();
    c_.fxch(c_.st1);  // [t, -t]
    c_.fadd(c_.qword[c_.rip + pool_label_ + 8 * doubleIndex(2.0)]);
    c_.fdivp();  // [-t / (t + 2)]
    --depth_;
    c_.jmp(sign, Xbyak::CodeGenerator::T_NEAR);
    oneBeyondSigned(beyond, sign, done);
    c_.jmp(done, Xbyak::CodeGenerator::T_NEAR);
    c_.L(tiny);  // [a, x]
    c_.fstp(c_.st0);
    c_.L(done);
    depth_ = at;
}

void NativeEmitter::errorFunction() {
    // RealErf: +-1 beyond 6.409999; else, in the table's cell k at t0 = k/100 below a = abs(x),
    // erf(t0) plus Simpson's rule over [t0, a] (h = (a - t0)/20) on e^(-t^2), whose samples
    // follow from e^(-t0^2) by the factors step (times growth at every sample), both from nine
    // terms of the series of e^(-z). The same operations on the same operands in the same order:
    // the same bits. The sign of x in cl, the cell's offset in the tables in r11.
    using namespace Xbyak::util;
    const int at = depth_;
    const int scratch = static_cast<int>(sizeof(Real));  // io[1]
    const auto one = [&] { return c_.qword[c_.rip + pool_label_ + 8 * doubleIndex(1.0)]; };
    Xbyak::Label beyond, sign, done;
    note(1);
    c_.fldz();
    c_.fucomip(c_.st1);
    c_.seta(c_.cl);  // x < 0
    c_.fabs();       // [a]
    loadLong(6.409999L);
    c_.fucomip(c_.st1);  // below when the bound < a
    --depth_;
    c_.jb(beyond, Xbyak::CodeGenerator::T_NEAR);
    // k: 100 a to the nearest whole number, one less where that lies above 100 a (for 100 a
    // >= 0 what the conversion that truncates gives at once)
    dup(0);
    c_.fmul(c_.qword[c_.rip + pool_label_ + 8 * doubleIndex(100.0)]);  // [100 a, a]
    static const bool truncates = Xbyak::util::Cpu().has(Xbyak::util::Cpu::tSSE3);
    if (truncates) {
        c_.fisttp(c_.qword[io_ + scratch]);
        --depth_;
        c_.mov(r11, c_.qword[io_ + scratch]);
    } else {
        dup(0);
        c_.fistp(c_.qword[io_ + scratch]);
        --depth_;
        c_.fild(c_.qword[io_ + scratch]);
        grow();
        c_.mov(r11, c_.qword[io_ + scratch]);
        c_.fucomip(c_.st1);  // above when the whole number > 100 a
        --depth_;
        c_.seta(al);
        c_.movzx(eax, al);
        c_.sub(r11, rax);
        pop();  // [a]
    }
    c_.shl(r11, 4);
    static_assert(sizeof(Real) == 16);
    c_.mov(rax, reinterpret_cast<std::uintptr_t>(ErfCellStarts()));
    c_.add(rax, r11);
    loadTbyte(rax.getIdx(), 0);      // [t0, a]
    dup(1);
    c_.fsub(c_.st0, c_.st1);
    c_.fdiv(c_.qword[c_.rip + pool_label_ + 8 * doubleIndex(20.0)]);  // [h, t0, a]
    c_.fstp(c_.st2);  // [t0, h]
    --depth_;
    // TwoOverSqrtPi h, for the end, into io[1]
    dup(1);
    loadLong(TwoOverSqrtPi);
    c_.fmulp();
    --depth_;
    storePopTbyte(ioBase_, scratch);
    // z = 2 t0 h + h h, w = 2 h h
    c_.fadd(c_.st0, c_.st0);
    c_.fmul(c_.st0, c_.st1);  // [2 t0 h, h]
    dup(1);
    c_.fmul(c_.st0, c_.st0);
    c_.faddp();  // [z, h]
    --depth_;
    dup(1);
    c_.fadd(c_.st0, c_.st0);
    c_.fmulp(c_.st2);  // [z, w]
    --depth_;
    // step = 1 - z/9 (1 - z/8 (... (1 - z))), growth the same of w; z/8, z/4, z/2 as products
    const auto byN = [&](int n) {
        if (n == 8 || n == 4 || n == 2) {
            c_.fmul(c_.qword[c_.rip + pool_label_ + 8 * doubleIndex(1.0 / n)]);
        } else {
            c_.fdiv(c_.qword[c_.rip + pool_label_ + 8 * doubleIndex(n)]);
        }
    };
    dup(0);
    byN(9);
    c_.fsubr(one());  // [step, z, w]
    dup(2);
    byN(9);
    c_.fsubr(one());  // [growth, step, z, w]
    for (int n = 8; n >= 2; --n) {
        dup(2);
        byN(n);
        c_.fmul(c_.st0, c_.st2);
        c_.fsubr(one());
        c_.fstp(c_.st2);  // [growth, step', z, w]
        --depth_;
        dup(3);
        byN(n);
        c_.fmul(c_.st0, c_.st1);
        c_.fsubr(one());
        c_.fstp(c_.st1);  // [growth', step, z, w]
        --depth_;
    }
    c_.fxch(c_.st2);
    c_.fmulp();
    --depth_;
    c_.fsubr(one());  // [step, growth, w]
    c_.fxch(c_.st2);
    c_.fmulp();
    --depth_;
    c_.fsubr(one());  // [growth, step]
    // The samples g from e^(-t0^2), weighted 1 4 2 4 ... 2 4 1 into sum: [step, g, growth, sum]
    c_.mov(rax, reinterpret_cast<std::uintptr_t>(ErfSampleStarts()));
    c_.add(rax, r11);
    loadTbyte(rax.getIdx(), 0);  // [g, growth, step]
    dup(0);                      // [sum, g, growth, step]
    c_.fxch(c_.st3);             // [step, g, growth, sum]
    const auto sample = [&](bool four) {
        c_.fmul(c_.st1, c_.st0);  // g step
        c_.fmul(c_.st0, c_.st2);  // step growth
        dup(1);
        if (four) {
            c_.fmul(c_.qword[c_.rip + pool_label_ + 8 * doubleIndex(4.0)]);
        } else {
            c_.fadd(c_.st0, c_.st0);
        }
        c_.faddp(c_.st4);
        --depth_;
    };
    Xbyak::Label pairs;
    c_.mov(eax, 9);
    c_.L(pairs);
    sample(true);
    sample(false);
    c_.dec(eax);
    c_.jnz(pairs, Xbyak::CodeGenerator::T_NEAR);
    sample(true);
    c_.fmul(c_.st1, c_.st0);  // g step
    pop();                    // [g, growth, sum]
    c_.fstp(c_.st1);
    --depth_;
    c_.faddp();  // [sum]
    --depth_;
    // erf(t0) + TwoOverSqrtPi h sum / 3
    loadTbyte(ioBase_, scratch);
    c_.fmulp();
    --depth_;
    c_.fdiv(c_.qword[c_.rip + pool_label_ + 8 * doubleIndex(3.0)]);
    c_.mov(rax, reinterpret_cast<std::uintptr_t>(&ErfTable[0]));
    c_.add(rax, r11);
    loadTbyte(rax.getIdx(), 0);
    c_.faddp();
    --depth_;
    c_.jmp(sign, Xbyak::CodeGenerator::T_NEAR);
    oneBeyondSigned(beyond, sign, done);
    c_.L(done);
    depth_ = at;
}

bool NativeEmitter::libraryStep(const Step& st, ValueRange& result) {
    if (!InlinesLibrary(st)) return false;
    switch (st.code) {
        case Code::Exp:
            loadRight(st);
            exponential(false, true);
            result = ValueRange{0, HUGE_VALL, 0};
            return true;
        case Code::Ln:
            loadRight(st);
            leaveUnlessPositive();
            naturalLog();
            result = ValueRange::Within(11400, 0);
            return true;
        case Code::Tanh:
            loadRight(st);
            c_.fucomi(c_.st0, c_.st0);
            c_.jp(fail_[depth_], Xbyak::CodeGenerator::T_NEAR);
            hyperbolicTangent();
            result = ValueRange::Within(1, 0);
            return true;
        case Code::Function:
            loadRight(st);
            c_.fucomi(c_.st0, c_.st0);
            c_.jp(fail_[depth_], Xbyak::CodeGenerator::T_NEAR);
            note(1);
            c_.fld1();
            c_.fpatan();
            result = ValueRange::Within(1.6L, 0);
            return true;
        default:
            break;
    }
    // The operator ^: a whole exponent raises by products, any other takes e^(x ln base) with
    // the logarithm as the step's memo keeps it (worked out here once for a constant base).
    const bool mayBeWhole = !(st.flag & EvalProgram::kRightIsConstant);
    Xbyak::Label whole, done;
    loadRight(st);  // [x]
    if (mayBeWhole) wholeExponent(whole);
    Real base = 0;
    if (ConstantLeft(st, base) && base > 0 && std::isfinite(base)) {
        loadLong(std::log(base));
    } else {
        // The logarithm of the last base is kept: [base, x] -> [ln base, x]. The memo starts
        // with a NaN base, which equals no base.
        c_.powerMemos.push_back(std::numeric_limits<Real>::quiet_NaN());
        c_.powerMemos.push_back(0);
        const std::uintptr_t memo = reinterpret_cast<std::uintptr_t>(&c_.powerMemos[c_.powerMemos.size() - 2]);
        const std::uintptr_t memoLog = reinterpret_cast<std::uintptr_t>(&c_.powerMemos.back());
        Xbyak::Label miss, have;
        loadLeft(st);
        c_.mov(c_.rax, memo);
        loadTbyte(c_.rax.getIdx(), 0);
        c_.fucomip(c_.st1);  // equal when the base is the last one, a positive finite one
        --depth_;
        c_.jp(miss, Xbyak::CodeGenerator::T_NEAR);
        c_.jne(miss, Xbyak::CodeGenerator::T_NEAR);
        pop();
        c_.mov(c_.rax, memoLog);
        loadTbyte(c_.rax.getIdx(), 0);
        c_.jmp(have, Xbyak::CodeGenerator::T_NEAR);
        c_.L(miss);
        leaveUnlessPositive();
        dup(0);
        c_.mov(c_.rax, memo);
        storePopTbyte(c_.rax.getIdx(), 0);
        naturalLog();
        dup(0);
        c_.mov(c_.rax, memoLog);
        storePopTbyte(c_.rax.getIdx(), 0);
        c_.L(have);
    }
    c_.fmulp();  // x ln base
    --depth_;
    exponential(false, true);
    result = ValueRange{0, HUGE_VALL, 0};
    if (mayBeWhole) {
        const int at = depth_;
        c_.jmp(done, Xbyak::CodeGenerator::T_NEAR);
        c_.L(whole);  // [x]
        loadLeft(st);  // [base, x]
        wholePower();
        depth_ = at;
        result = ValueRange::Unknown();
        c_.L(done);
    }
    return true;
}

int NativeEmitter::CallOther(EvalProgram* self, FormulaEngine* e, std::uint32_t i, Real* io) {
    Real v;
    if (!self->otherStep(*e, self->steps_[i], io[0], io[1], v)) return 0;
    io[0] = v;
    return 1;
}

int NativeEmitter::CallTangent(EvalProgram* self, FormulaEngine* e, std::uint32_t i, Real* io) {
    if (e->ComplexEval) return CallOther(self, e, i, io);
    // EvalTan's real path: sine over cosine from one reduction, undefined beyond the angle limit and
    // where the cosine is below Epsilon; the cosine's sign is the branch kept for the next run.
    const Real x = io[1];
    if (!(std::fabs(x) <= TrigArgLimit)) return 0;
    Real s = 0, c = 0;
    RealSinCos(x, s, c);
    if (!(std::fabs(c) >= Epsilon)) return 0;
    const Step& st = self->steps_[i];
    EvalProgram::Pending& memory = self->pending_[static_cast<std::size_t>(st.k)];
    memory.value = c >= 0 ? 1 : -1;
    memory.kind = 1;  // WatchAux
    io[0] = s / c;
    return 1;
}

bool NativeEmitter::Direct(const Step& st) {
    switch (st.code) {
        case Code::PowN:
        case Code::Exp:
        case Code::Ln:
        case Code::Tanh:
        case Code::Pow:
        case Code::Root:
        case Code::Arg:
        case Code::Function:
        case Code::Quotient:
        case Code::SinCos:
        case Code::Gauss:
        case Code::Piece:
        case Code::Mod:
        case Code::Sgn:
        case Code::Hvs:
        case Code::Gamma:
        case Code::Sine:
        case Code::Cosine:
            return true;
        default:
            return false;
    }
}

bool NativeEmitter::ConstantLeft(const Step& st, Real& v) const {
    if (st.flag & EvalProgram::kLeftIsConstant) {
        v = static_cast<Real>(st.leftConstant);
        return true;
    }
    if (st.flag & (EvalProgram::kLeftIsLast | EvalProgram::kLeftIsVariable)) return false;
    for (const std::uint16_t c : p_.constants_) {
        if (c == st.a) {
            v = p_.slots_[c];
            return true;
        }
    }
    return false;
}

bool NativeEmitter::directStep(const Step& st) {
    if (!Direct(st)) return false;
    using Simple = Real (*)(Real);
    Simple simple = nullptr;
    ValueRange range = ValueRange::Unknown();
    const ValueRange unit = ValueRange::Within(1, 0);
    switch (st.code) {
        case Code::Sine:  // EvalSin's and EvalCos's real path: the limit checked here, no wrapper
            simple = static_cast<Simple>(&RealSin);
            range = unit;
            break;
        case Code::Cosine:
            simple = static_cast<Simple>(&RealCos);
            range = unit;
            break;
        default:
            break;
    }
    const int realSize = static_cast<int>(sizeof(Real));
    Real base = 0;
    if (st.code == Code::Pow && ConstantLeft(st, base) && base > 0 && std::isfinite(base)) {
        // The exponent and the logarithm of the base on the machine stack, the value in st0.
        rightOperandOnMachineStack(st, 32);
        tpool_.push_back(std::log(base));
        c_.lea(c_.rax, c_.ptr[c_.rip + tpool_label_]);
        tbyte(5, c_.rax.getIdx(), 16 * static_cast<int>(tpool_.size() - 1));  // fld tbyte
        c_.db(0xDB);  // fstp tbyte [rsp + 16]
        c_.db(0x7C);
        c_.db(0x24);
        c_.db(0x10);
        pop();
        c_.fstp(c_.st0);
        callReturningValue(reinterpret_cast<std::uintptr_t>(&CallPowerOfBase), 32);
        range = ValueRange{0, HUGE_VALL, 0};
    } else if (simple) {
        // The operand on the machine stack, the value in st0: the FPU stack is empty across the
        // call (the sampled value is in io[2]).
        if (st.code == Code::Sine || st.code == Code::Cosine) {
            // Beyond the limit (and NaN, infinities) the steps give the undefined point.
            static_assert(static_cast<double>(TrigArgLimit) == TrigArgLimit);
            guard(0, static_cast<double>(TrigArgLimit), loadRight(st));
            c_.sub(c_.rsp, 16);
            c_.db(0xDB);  // fstp tbyte [rsp]
            c_.db(0x3C);
            c_.db(0x24);
            --depth_;
        } else {
            rightOperandOnMachineStack(st, 16);
        }
        pop();
        c_.fstp(c_.st0);
        callReturningValue(reinterpret_cast<std::uintptr_t>(simple), 16);
    } else {
        // The operands into io[0] and io[1], the value of the step before dropped.
        if (EvalProgram::isBinary(st.code)) {
            loadLeft(st);
            storePopTbyte(ioBase_, 0);
        }
        loadRight(st);
        storePopTbyte(ioBase_, realSize);
        pop();
        c_.fstp(c_.st0);
        c_.mov(c_.rdi, c_.r14);
        c_.mov(c_.rsi, c_.r15);
        c_.mov(c_.edx, static_cast<std::uint32_t>(current_));
        c_.mov(c_.rcx, c_.r13);
        const bool tangent = st.code == Code::Quotient && st.quotient == &FormulaArithmetic::EvalTan;
        c_.mov(c_.rax, reinterpret_cast<std::uintptr_t>(tangent ? &NativeEmitter::CallTangent : &NativeEmitter::CallOther));
        c_.call(c_.rax);
        c_.test(c_.eax, c_.eax);
        c_.jz(undefined_, Xbyak::CodeGenerator::T_NEAR);
        depth_ = -2;
        loadTbyte(ioBase_, 2 * realSize);
        loadTbyte(ioBase_, 0);
        if (st.code == Code::SinCos) {
            range = unit;
            slotRanges_[st.c] = unit;
        }
    }
    depth_ = 0;
    if (st.flag & EvalProgram::kStore) {
        dup(0);
        storePopTbyte(slots_, static_cast<int>(st.dst) * realSize);
    }
    last_ = range;
    slotRanges_[st.dst] = range;
    return true;
}

bool NativeEmitter::Inlines(const Step& st) {
    if (InlinesLibrary(st)) return true;
    switch (st.code) {
        case Code::Add:
        case Code::Sub:
        case Code::Mul:
        case Code::Square:
        case Code::Div:
        case Code::Floor:
        case Code::Ceil:
        case Code::Sqrt:
        case Code::Abs:
        case Code::Max:
        case Code::Min:
        case Code::Join:
        case Code::Ifpos:
        case Code::Select:
        case Code::Erf:
            return true;
        case Code::PowConst:
            return st.k >= 0 && st.k <= 64;
        case Code::Pow: {
            if (!(st.flag & EvalProgram::kRightIsConstant)) return false;
            int k = 0;
            return NearIntegerArgument(Complex(static_cast<Real>(st.rightConstant), 0), k) && k >= 0 && k <= 64;
        }
        default:
            return false;
    }
}

bool NativeEmitter::inlineStep(const Step& st) {
    if (!Inlines(st)) return false;
    inPlace_ = false;
    ValueRange result;
    if (libraryStep(st, result)) {
        finish(st, result);
        return true;
    }
    switch (st.code) {
        case Code::Add:
        case Code::Sub: {
            const bool add = st.code == Code::Add;
            ValueRange a, b;
            if (leftInPlace(st, EvalProgram::kRightIsLast) && !(st.flag & EvalProgram::kLeftIsLast)) {
                // the right operand in its register: left + it, left - it
                b = last_;
                a = loadLeft(st, add ? Fuse::Add : Fuse::SubFrom);
            } else if (!((st.flag & EvalProgram::kLeftIsLast) && depth_ == 0) && rightFirst(st)) {
                b = loadRight(st);
                a = loadLeft(st, add ? Fuse::Add : Fuse::SubFrom);
            } else {
                a = leftInPlace(st, EvalProgram::kLeftIsLast) ? last_ : loadLeft(st);
                b = loadRight(st, add ? Fuse::Add : Fuse::Sub);  // left - right
            }
            result = add ? ValueRange{a.lo + b.lo, a.hi + b.hi, 0}.Tidy() : ValueRange{a.lo - b.hi, a.hi - b.lo, 0}.Tidy();
            break;
        }
        case Code::Mul: {
            ValueRange a, b;
            if (leftInPlace(st, EvalProgram::kRightIsLast) && !(st.flag & EvalProgram::kLeftIsLast)) {
                b = last_;  // the right operand in its register, times the left one
                a = loadLeft(st, Fuse::Mul);
            } else if (!((st.flag & EvalProgram::kLeftIsLast) && depth_ == 0) && rightFirst(st)) {
                b = loadRight(st);
                a = loadLeft(st, Fuse::Mul);
            } else {
                a = leftInPlace(st, EvalProgram::kLeftIsLast) ? last_ : loadLeft(st);
                b = loadRight(st, Fuse::Mul);
            }
            result = guardedProduct(a, b, true);
            break;
        }
        case Code::Square: {
            const ValueRange a = leftInPlace(st, EvalProgram::kRightIsLast) ? last_ : loadRight(st);
            c_.fmul(c_.st0, c_.st0);
            result = guardedProduct(a, a, true);
            if (result.lo < 0) result.lo = 0;  // a square is never below 0
            break;
        }
        case Code::PowConst: {
            const ValueRange a = loadRight(st);
            result = power(st.k, a);
            break;
        }
        case Code::Pow: {
            // The operator ^ with a constant whole exponent: EvalIntPower of the base, whose
            // products are the ones power() guards (a product by 1 is its other factor).
            int k = 0;
            NearIntegerArgument(Complex(static_cast<Real>(st.rightConstant), 0), k);
            const ValueRange a = loadLeft(st);
            result = power(k, a);
            break;
        }
        case Code::Div: {
            // EvalRealDiv's ordinary operands: |a| <= 1e300, 1e-300 <= |b| <= 1e300.
            // Each operand is guarded right after it is loaded (a guard needs one register
            // above its value), only in the tests its range does not prove.
            const ValueRange ra = rangeOf(st.flag, EvalProgram::kLeftIsLast, EvalProgram::kLeftIsVariable,
                                          EvalProgram::kLeftIsConstant, st.leftConstant, st.a);
            const ValueRange rb = rangeOf(st.flag, EvalProgram::kRightIsLast, EvalProgram::kRightIsVariable,
                                          EvalProgram::kRightIsConstant, st.rightConstant, st.b);
            const bool ordinaryDivisor = rb.Finite() && rb.MaxAbs() <= kHuge && rb.mag >= kTiny;
            const bool plain = ra.Finite() && ra.MaxAbs() <= kHuge && ordinaryDivisor;
            // A divisor that is a double constant of ordinary size: the dividend is divided where
            // it stands (in the register of the value before when it is that value), by the
            // constant taken by the instruction itself.
            const bool byConstant = (st.flag & EvalProgram::kRightIsConstant) && ordinaryDivisor;
            ValueRange a = byConstant && leftInPlace(st, EvalProgram::kLeftIsLast) ? last_ : loadLeft(st);  // [a]
            if (!plain) guard(0, kHuge, a);
            // The sign of the dividend, for the branch.
            note(1);
            c_.fldz();
            c_.fucomip(c_.st1);  // 0 > a
            c_.seta(c_.cl);
            ValueRange b = byConstant ? rb : loadRight(st);  // [b, a] (byConstant: [a])
            if (plain) {
                ++elided_;
            } else {
                if (!byConstant) guard(kTiny, kHuge, b);
                a = a.Clamp(kHuge, 0);
                b = b.Clamp(kHuge, kTiny);
            }
            const Real bound = std::min<Real>(a.MaxAbs(), kHuge) / std::max<Real>(b.mag, kTiny);
            result = ValueRange{-bound, bound, a.mag / std::min<Real>(b.MaxAbs(), kHuge)}.Tidy();
            // The sign of the quotient as the branch (the divisor's known from its range when it
            // has one sign: past the guards it is no NaN), and whether the divisor is watched.
            if (b.Finite() && b.lo > 0) {
                c_.mov(c_.al, 0);
            } else if (b.Finite() && b.hi < 0) {
                c_.mov(c_.al, 1);
            } else {
                note(1);
                c_.fldz();
                c_.fucomip(c_.st1);  // 0 > b
                c_.seta(c_.al);
            }
            c_.xor_(c_.al, c_.cl);
            c_.movzx(c_.eax, c_.al);
            c_.add(c_.eax, c_.eax);
            c_.neg(c_.eax);
            c_.add(c_.eax, 1);
            const int entry = st.k * static_cast<int>(sizeof(EvalProgram::Pending));
            c_.mov(c_.dword[pend_ + entry + static_cast<int>(offsetof(EvalProgram::Pending, value))], c_.eax);
            // WatchAux (1) when limit > |b|, else KeepAux (0)
            const auto kind = c_.byte[pend_ + entry + static_cast<int>(offsetof(EvalProgram::Pending, kind))];
            const double limit = static_cast<double>(DivisionWatchLimit);
            if (b.Finite() && b.MaxAbs() < limit) {
                c_.mov(kind, 1);
            } else if (b.Finite() && b.mag >= limit) {
                c_.mov(kind, 0);
            } else {
                loadDouble(limit);
                c_.fucomip(c_.st1);  // limit > b
                --depth_;
                c_.seta(c_.al);
                loadDouble(-limit);
                c_.fucomip(c_.st1);  // -limit < b (or unordered, where limit > b was not)
                --depth_;
                c_.setb(c_.cl);
                c_.and_(c_.al, c_.cl);
                c_.mov(kind, c_.al);
            }
            if (byConstant) {
                operateOnDouble(Fuse::Div, st.rightConstant);  // a / b
            } else {
                c_.fdivp();  // a / b
                --depth_;
            }
            break;
        }
        case Code::Floor:
        case Code::Ceil: {
            // EvalWhole: the nearest whole number moved by one where it lies on the wrong side;
            // the steps decide for abs(x) >= 2^62 (whose nearest whole number may not fit in 63
            // bits) and NaN.
            const bool above = st.code == Code::Ceil;
            const ValueRange a = loadRight(st);  // [x]
            result = ValueRange{std::max<Real>(a.lo, -9223372036854775808.0L) - 1,
                                std::min<Real>(a.hi, 9223372036854775808.0L) + 1, 0}
                         .Tidy();
            if (!(a.Finite() && a.MaxAbs() < 4611686018427387904.0L)) {  // (known below 2^62: no test)
                dup(0);
                c_.fabs();
                loadDouble(4611686018427387904.0);
                c_.fucomip(c_.st1);  // 2^62 > |x|, else the steps decide
                --depth_;
                c_.jbe(fail_[depth_], Xbyak::CodeGenerator::T_NEAR);
                pop();
            }
            // The nearest whole number n through the integer unit (what frndint gives, but for
            // the sign of a zero, which is set below), faster than frndint.
            const auto whole = c_.qword[io_ + static_cast<int>(sizeof(Real))];
            dup(0);
            c_.fistp(whole);
            c_.fild(whole);  // [w, x]
            c_.mov(c_.rax, whole);
            dup(0);
            note(1);
            c_.fld1();
            if (above) {
                c_.faddp();
            } else {
                c_.fsubp();
            }
            c_.fxch(c_.st1);  // [w, w -+ 1, x]
            c_.fucomi(c_.st0, c_.st2);
            if (above) {
                c_.fcmovb(c_.st0, c_.st1);  // w < x: w + 1
                c_.setb(c_.cl);
                c_.movzx(c_.ecx, c_.cl);
                c_.add(c_.eax, c_.ecx);
            } else {
                c_.fcmovnbe(c_.st0, c_.st1);  // w > x: w - 1
                c_.seta(c_.cl);
                c_.movzx(c_.ecx, c_.cl);
                c_.sub(c_.eax, c_.ecx);
            }
            c_.fstp(c_.st1);
            --depth_;  // [w, x]
            // A zero result takes the sign of x (floor gives +0 on (0, 1), -0 only for -0; ceil
            // -0 on (-1, -0]): +0 times x. The whole number loaded is +0 already where x is known
            // to be no zero (for ceil: above zero).
            if (!(a.mag > 0 && (!above || a.lo > 0))) {
                Xbyak::Label nonzero;
                note(1);
                c_.fldz();
                c_.fucomip(c_.st1);
                c_.jne(nonzero, Xbyak::CodeGenerator::T_NEAR);
                c_.fstp(c_.st0);
                c_.fldz();
                c_.fmul(c_.st0, c_.st1);
                c_.L(nonzero);
            }
            // The piece: the low 32 bits of the whole number (in eax).
            const int entry = st.k * static_cast<int>(sizeof(EvalProgram::Pending));
            c_.mov(c_.dword[pend_ + entry + static_cast<int>(offsetof(EvalProgram::Pending, value))], c_.eax);
            c_.mov(c_.byte[pend_ + entry + static_cast<int>(offsetof(EvalProgram::Pending, kind))], 1);  // WatchAux
            c_.fstp(c_.st1);
            --depth_;
            break;
        }
        case Code::Erf:
            if (!loadRight(st).Finite()) {
                c_.fucomi(c_.st0, c_.st0);
                c_.jp(fail_[depth_], Xbyak::CodeGenerator::T_NEAR);
            }
            errorFunction();
            result = ValueRange::Within(1, 0);
            break;
        case Code::Sqrt: {
            const ValueRange a = loadRight(st);
            note(1);
            c_.fldz();
            c_.fucomip(c_.st1);  // 0 > r, or unordered: the steps decide
            c_.ja(fail_[depth_], Xbyak::CodeGenerator::T_NEAR);
            c_.jp(fail_[depth_], Xbyak::CodeGenerator::T_NEAR);
            c_.fsqrt();
            result = ValueRange{std::sqrt(std::max<Real>(a.lo, 0)), std::sqrt(std::max<Real>(a.hi, 0)),
                                std::sqrt(a.mag)}
                         .Tidy();
            break;
        }
        case Code::Abs: {
            // sq = r r; 0 when sq < SquareEpsilon, else sqrt(sq)
            const ValueRange a = loadRight(st);
            const bool big = a.Finite() && a.MaxAbs() <= 1e2000L;
            if (big) {
                // The square neither overflows nor, where its root is taken, falls below the
                // normal numbers: rounded to nearest, the root of the rounded square of r is |r|.
                dup(0);
                c_.fmul(c_.st0, c_.st0);  // [sq, r]
                loadDouble(static_cast<double>(SquareEpsilon));
                c_.fucomip(c_.st1);  // eps > sq
                --depth_;
                pop();  // [r] (the flags stay)
                c_.fabs();
            } else {
                c_.fmul(c_.st0, c_.st0);
                loadDouble(static_cast<double>(SquareEpsilon));
                c_.fucomip(c_.st1);  // eps > sq
                --depth_;
                c_.fsqrt();
            }
            c_.fldz();
            grow();
            c_.fcmovbe(c_.st0, c_.st1);  // not above (or unordered): the root
            c_.fstp(c_.st1);
            --depth_;
            result = ValueRange{0, big ? a.MaxAbs() : HUGE_VALL, a.mag >= 1e-15L ? a.mag : 0}.Tidy();
            break;
        }
        case Code::Max:
        case Code::Min: {
            // a < b ? b : a, and a < b ? a : b
            const ValueRange a = loadLeft(st);
            const ValueRange b = loadRight(st);  // [b, a]
            c_.fucomi(c_.st0, c_.st1);  // above when b > a
            if (st.code == Code::Max) {
                c_.fxch(c_.st1);  // [a, b]
            }
            c_.fcmovnbe(c_.st0, c_.st1);  // Max: b when a < b; Min: a when a < b
            c_.fstp(c_.st1);
            --depth_;
            // NaN operands give one of the two.
            result = ValueRange::Hull(a, b);
            break;
        }
        case Code::Join:
        case Code::Ifpos:
        case Code::Select: {
            // Which piece: JOIN takes the left one when its threshold <= the switch value, IFPOS
            // when the switch value > 0, a sign selection by whether it is >= 0. NaN takes the right.
            if (st.code == Code::Join) {
                loadPiece(st.switchKinds >> 2, st.thresholdConstant, st.d);
            } else {
                c_.fldz();
                grow();
            }
            loadPiece(st.switchKinds & 3u, st.switchConstant, st.c);  // [t, threshold]
            c_.fucomip(c_.st1);
            --depth_;
            if (st.code == Code::Ifpos) {
                c_.seta(c_.al);
            } else {
                c_.setae(c_.al);
            }
            pop();
            c_.movzx(c_.eax, c_.al);
            const int entry = st.k * static_cast<int>(sizeof(EvalProgram::Pending));
            const auto value = c_.dword[pend_ + entry + static_cast<int>(offsetof(EvalProgram::Pending, value))];
            if (st.code == Code::Select) {
                c_.lea(c_.ecx, c_.ptr[c_.rax + c_.rax - 1]);  // >= 0: 1, else -1
                c_.mov(value, c_.ecx);
                if (!(st.flag & EvalProgram::kSelectLeftOnNonNegative)) c_.xor_(c_.eax, 1);
            } else {
                c_.mov(c_.ecx, 1);
                c_.sub(c_.ecx, c_.eax);  // the left piece 0, the right one 1
                c_.mov(value, c_.ecx);
            }
            const ValueRange a = loadLeft(st);
            const ValueRange b = loadRight(st);  // [r, l]
            c_.test(c_.eax, c_.eax);
            c_.fcmovne(c_.st0, c_.st1);  // the left piece when taken
            c_.fstp(c_.st1);
            --depth_;
            result = ValueRange::Hull(a, b);
            break;
        }
        default:
            return false;
    }
    finish(st, result);
    return true;
}

int NativeEmitter::body(const ValueRange& var) {
    // What is known of the slots before the first step: the constants, and the sampled letter.
    slotRanges_.assign(p_.slots_.size(), ValueRange::Unknown());
    for (const std::uint16_t s : p_.constants_) slotRanges_[s] = ValueRange::Exact(p_.slots_[s]);
    // (the letters besides the sampled one are checked at the entry only when the code reads them)
    // (a letter row's other letters were checked ordinary by the row, whatever the sampled value)
    const ValueRange others = othersOrdinary_ ? ValueRange{-kOrdinaryHigh, kOrdinaryHigh, kOrdinaryLow}
                              : lettersInCode_ ? var
                                               : ValueRange::Unknown();
    for (const EvalProgram::Letter& l : p_.letters_) slotRanges_[l.slot] = l.param == sampled_ ? var : others;
    var_ = var;
    acceptZeros_ = !var.Finite();
    last_ = ValueRange::Exact(0);
    spilled_ = 0;
    if (keeps_) {
        kept_[held_] = -1;
        for (int k = 0; k < held_; ++k) {
            c_.fldz();
            kept_[k] = -1;
        }
    }
    c_.fldz();  // the value before the first step
    depth_ = 0;
    int inlined = 0;
    for (std::size_t i = 0; i < p_.steps_.size(); ++i) {
        current_ = static_cast<int>(i);
        if (inlineStep(p_.steps_[i])) {
            ++inlined;
        } else if (lettersInCode_ && directStep(p_.steps_[i])) {
            ++inlined;
        } else {
            callStep(static_cast<std::uint32_t>(i));
        }
    }
    // The value is returned in st0 (in place of the sampled value, unless it stays above it).
    for (int k = 0; keeps_ && k < held_; ++k) c_.fstp(c_.st1);
    if (!valueAbove_) c_.fstp(c_.st1);
    return inlined;
}

void NativeEmitter::commitBranchMemory() {
    using namespace Xbyak::util;
    NativeSteps& c = c_;
    const int size = static_cast<int>(sizeof(EvalProgram::Pending));
    const int nodeAt = static_cast<int>(offsetof(EvalProgram::Pending, node));
    const int valueAt = static_cast<int>(offsetof(EvalProgram::Pending, value));
    const int kindAt = static_cast<int>(offsetof(EvalProgram::Pending, kind));
    const int markAt = static_cast<int>(offsetof(ExprNode, mark));
    const int auxAt = static_cast<int>(offsetof(ExprNode, aux));
    c.mov(eax, 1);
    for (std::size_t k = 0; k < p_.pending_.size(); ++k) {
        const int at = static_cast<int>(k) * size;
        Xbyak::Label same;
        c.mov(r11, c.qword[pend_ + at + nodeAt]);
        c.mov(ecx, c.dword[pend_ + at + valueAt]);
        if (p_.pending_[k].kind == 2) {  // JoinMark: leaving the other piece (mark == 1 - value)
            c.movsx(ecx, c.word[r11 + markAt]);
            c.add(ecx, c.dword[pend_ + at + valueAt]);
            c.cmp(ecx, 1);
            c.jne(same);
            c.or_(eax, 4);
            c.L(same);
            c.mov(ecx, c.dword[pend_ + at + valueAt]);
            c.mov(c.word[r11 + markAt], cx);
        } else {  // KeepAux (0) or WatchAux (1), as the run wrote it: a change under WatchAux
            c.cmp(ecx, c.dword[r11 + auxAt]);
            c.je(same);
            c.test(c.byte[pend_ + at + kindAt], 1);
            c.jz(same);
            c.or_(eax, 4);
            c.L(same);
            c.mov(c.dword[r11 + auxAt], ecx);
        }
    }
}

void NativeEmitter::ordinaryBitsOrJump(const Xbyak::Reg64& base, int at, const Xbyak::Reg32& scratch,
                                      Xbyak::Label& other) {
    OrdinaryBitsOrJump(c_, base, at, scratch, other);
}

void NativeEmitter::OrdinaryBitsOrJump(NativeSteps& c, const Xbyak::Reg64& base, int at, const Xbyak::Reg32& scratch,
                                       Xbyak::Label& other) {
    using namespace Xbyak::util;
    // An 80-bit value with its integer bit set and biased exponent e lies in [2^(e-16383),
    // 2^(e-16382)): within [1e-300, 2^40] for every e from 16383 - 996 to 16383 + 39.
    constexpr int kLowest = 16383 - 996, kHighest = 16383 + 39;
    static_assert(0x1p-996 >= kOrdinaryLow && 0x1p40 <= kOrdinaryHigh);
    c.movzx(scratch, c.word[base + at + 8]);
    c.and_(scratch, 0x7fff);
    c.sub(scratch, kLowest);
    c.cmp(scratch, kHighest - kLowest);
    c.ja(other, Xbyak::CodeGenerator::T_NEAR);
    c.cmp(c.byte[base + at + 7], 0);  // the leading bit of the significand: else an unnormal
    c.jns(other, Xbyak::CodeGenerator::T_NEAR);
}

bool NativeEmitter::InlinesOrdinaryBody(const EvalProgram& p) {
    constexpr std::size_t kMostSteps = 24;
    return p.steps_.size() <= kMostSteps &&
           std::none_of(p.steps_.begin(), p.steps_.end(), [](const Step& st) { return st.code == Code::Erf; });
}

// The row entry: the registers of the single entry (slots rdi, pending rsi, io rdx, where x goes
// r9, the parameters r10), the sampled values at rcx, the values to r8, the flags to r11, the
// count in rax; the empty FPU stack. It runs the single entry for each point until one does not
// succeed (each success commits the point's branch memory there); flags get RowDefined, and
// RowJumped where a remembered piece changed (whether jumps are watched is the caller's). It
// gives the outcome of the last point run in eax (1 when all ran), the points done in r8 and the
// value of the point that stopped (else 0) on the FPU stack. The 8 bytes before the single entry
// hold its distance from the row entry.
void NativeEmitter::rowEntry(Xbyak::Label& single, bool storeAtExit, Xbyak::Label* ordinary, int letter) {
    using namespace Xbyak::util;
    NativeSteps& c = c_;
    Xbyak::Label loop, done, stop, stored, checked, whole, succeeded, exited;
    const bool inlined = ordinary && InlinesOrdinaryBody(p_);
    c.push(rbx);
    c.push(rbp);
    c.push(r12);
    c.push(r13);
    c.push(r14);
    c.push(r15);
    // Code that calls out loses the argument registers in its calls: they are kept in the frame,
    // with the program and the engine, and loaded again for every point.
    const bool calls = !leaf_;
    if (calls) {
        c.sub(rsp, 56);
        c.mov(c.qword[rsp], rdi);
        c.mov(c.qword[rsp + 8], rsi);
        c.mov(c.qword[rsp + 16], rdx);
        c.mov(c.qword[rsp + 24], r9);
        c.mov(c.qword[rsp + 32], r10);
        // rcx: the row's block of six words (sampled values, values, flags, count, program, engine)
        c.mov(rbx, c.qword[rcx]);
        c.mov(r12, c.qword[rcx + 8]);
        c.mov(r14, c.qword[rcx + 16]);
        c.mov(r13, c.qword[rcx + 24]);
        c.mov(rax, c.qword[rcx + 32]);
        c.mov(c.qword[rsp + 40], rax);
        c.mov(rax, c.qword[rcx + 40]);
        c.mov(c.qword[rsp + 48], rax);
    } else {
        c.mov(rbx, rcx);
        c.mov(r12, r8);
        c.mov(r13, rax);
        c.mov(r14, r11);
    }
    // rbx and r12 walk the sampled values and the values, r15 counts the points done.
    c.xor_(r15d, r15d);
    if (inlined) {
        // The body's exits (a guard that fails, an undefined value) return to `exited` with their
        // outcome, as from a call: its address stays on the stack while the row runs.
        c.lea(rax, c.ptr[rip + exited]);
        c.push(rax);
    }
    c.test(r13, r13);
    c.jz(done, Xbyak::CodeGenerator::T_NEAR);
    c.L(loop);
    tbyte(5, rbx.getIdx(), 0);  // fld tbyte [rbx]
    if (calls) {
        c.mov(rdi, c.qword[rsp]);
        c.mov(rsi, c.qword[rsp + 8]);
        c.mov(rdx, c.qword[rsp + 16]);
        c.mov(r9, c.qword[rsp + 24]);
        c.mov(r10, c.qword[rsp + 32]);
        c.mov(rcx, c.qword[rsp + 40]);
        c.mov(r8, c.qword[rsp + 48]);
    }
    if (!storeAtExit) {
        // The sampled value into its parameter, as the single entry's callers set it (copied as
        // integers: no 80-bit store).
        c.mov(r11, c.qword[rbx]);
        c.mov(c.qword[r9], r11);
        c.movzx(r11d, c.word[rbx + 8]);
        c.mov(c.word[r9 + 8], r11w);
    }
    if (inlined) {
        ordinaryBitsOrJump(rbx, 0, ecx, whole);
        const int before = sampled_;
        sampled_ = letter;
        leafState();
        body(ValueRange{-kOrdinaryHigh, kOrdinaryHigh, kOrdinaryLow});
        commitBranchMemory();
        sampled_ = before;
        sampledRead_ = LastSampledRead(p_, readers_, sampled_);
    } else if (ordinary) {
        ordinaryBitsOrJump(rbx, 0, ecx, whole);
        c.call(*ordinary);
        c.jmp(checked);
        c.L(whole);
        c.call(single);
        c.L(checked);
    } else {
        c.call(single);
    }
    // Outcomes: 1 and 5 (a jump) succeed, 0 and 2 stop the row.
    if (!inlined) {
        c.test(al, 1);
        c.jz(stop, Xbyak::CodeGenerator::T_NEAR);
    }
    c.L(succeeded);
    tbyte(7, r12.getIdx(), 0);  // fstp tbyte [r12]
    if (leaf_ && p_.pending_.empty()) {  // no branch memory: no jumps
        c.mov(c.byte[r14 + r15], EvalProgram::RowDefined);
    } else {
        c.lea(ecx, c.ptr[rax + 1]);  // 1 -> RowDefined, 5 -> RowDefined | RowJumped
        c.shr(ecx, 1);
        c.mov(c.byte[r14 + r15], cl);
    }
    c.add(rbx, 16);
    c.add(r12, 16);
    c.inc(r15);
    c.cmp(r15, r13);
    c.jb(loop, Xbyak::CodeGenerator::T_NEAR);
    c.L(done);
    if (inlined) c.add(rsp, 8);
    c.fldz();
    c.mov(eax, 1);
    if (storeAtExit) {  // the last point's value
        c.test(r15, r15);
        c.jz(stored, Xbyak::CodeGenerator::T_NEAR);
        c.sub(rbx, 16);
    }
    c.L(stop);
    if (storeAtExit) {  // the value of the point that stopped, for the steps
        c.mov(r11, c.qword[rbx]);
        c.mov(c.qword[r9], r11);
        c.movzx(r11d, c.word[rbx + 8]);
        c.mov(c.word[r9 + 8], r11w);
        c.L(stored);
    }
    c.mov(r8, r15);
    if (calls) c.add(rsp, 56);
    if (inlined) {  // (out of the loop's way)
        Xbyak::Label back;
        c.jmp(back);
        c.L(whole);
        c.call(single);
        c.test(al, 1);
        c.jnz(succeeded, Xbyak::CodeGenerator::T_NEAR);
        c.add(rsp, 8);
        c.L(exited);
        c.jmp(stop, Xbyak::CodeGenerator::T_NEAR);
        c.L(back);
    }
    c.pop(r15);
    c.pop(r14);
    c.pop(r13);
    c.pop(r12);
    c.pop(rbp);
    c.pop(rbx);
    c.ret();
}

std::vector<int> NativeEmitter::LetterRows(const EvalProgram& p) {
    std::vector<int> letters;
    if (p.markedFor_ != -1 || p.letters_.size() < 2 || p.letters_.size() > kLetterRows) return letters;
    for (const Step& st : p.steps_) {
        if (!Inlines(st)) return letters;  // code that calls out
    }
    for (const EvalProgram::Letter& l : p.letters_) letters.push_back(l.param);
    return letters;
}

void NativeEmitter::leafState() {
    using namespace Xbyak::util;
    keeps_ = false;
    for (const Step& st : p_.steps_) keeps_ = keeps_ || (held_ > 0 && (st.flag & EvalProgram::kStore));
    lettersInCode_ = true;
    c_.loadsLetters = true;
    letterOf_.assign(p_.slots_.size(), -1);
    for (const EvalProgram::Letter& l : p_.letters_) letterOf_[l.slot] = l.param;
    readers_ = Readers(p_);
    lastRead_ = LastReads(p_);
    sampledRead_ = LastSampledRead(p_, readers_, sampled_);
    slots_ = rdi.getIdx();
    ioBase_ = rdx.getIdx();
    pend_ = rsi;
    io_ = rdx;
}

void NativeEmitter::ordinaryOrJump(Xbyak::Label& other) {
    using namespace Xbyak::util;
    c_.fabs();
    c_.fld(qword[rip + pool_label_ + 8 * doubleIndex(kOrdinaryHigh)]);
    c_.fucomip(st1);  // below (or unordered) when the bound < |v|
    c_.jb(other, Xbyak::CodeGenerator::T_NEAR);
    c_.fld(qword[rip + pool_label_ + 8 * doubleIndex(kOrdinaryLow)]);
    c_.fucomip(st1);  // above when the bound > |v|
    c_.ja(other, Xbyak::CodeGenerator::T_NEAR);
    c_.fstp(st0);
}

// The row of one letter (the registers of the row entry; the FPU stack empty): the other letters
// checked once, as the single entry checks them at every point, then the row through `single`.
void NativeEmitter::letterRow(int letter, Xbyak::Label& plain, Xbyak::Label& single) {
    using namespace Xbyak::util;
    otherLettersOrdinary(letter, plain);
    rowEntry(single, true, &ordinaryBodies_[letterIndex(letter)], letter);
}

void NativeEmitter::otherLettersOrdinary(int letter, Xbyak::Label& plain) {
    using namespace Xbyak::util;
    NativeSteps& c = c_;
    Xbyak::Label unordinary, go;
    for (const EvalProgram::Letter& l : p_.letters_) {
        if (l.param == letter) continue;
        const int re = l.param * static_cast<int>(sizeof(Complex));
        const int im = re + static_cast<int>(sizeof(Real));
        c.cmp(qword[r10 + im], 0);
        c.jne(plain, Xbyak::CodeGenerator::T_NEAR);
        c.test(word[r10 + im + 8], 0x7fff);
        c.jnz(plain, Xbyak::CodeGenerator::T_NEAR);
        tbyte(5, 10, re);
        ordinaryOrJump(unordinary);
    }
    c.jmp(go, Xbyak::CodeGenerator::T_NEAR);
    c.L(unordinary);
    c.fstp(st0);
    c.jmp(plain, Xbyak::CodeGenerator::T_NEAR);
    c.L(go);
}

void NativeEmitter::simpsonEntry(const std::vector<int>& letters, std::vector<Xbyak::Label>& singles,
                                 Xbyak::Label& single) {
    using namespace Xbyak::util;
    NativeSteps& c = c_;
    Xbyak::Label notDone;
    c.simpsonOffset = c.getSize();
    std::vector<Xbyak::Label> rows(letters.size());
    for (std::size_t k = 0; k < letters.size(); ++k) {
        c.sub(r9, r10);
        c.cmp(r9, letters[k] * static_cast<int>(sizeof(Complex)));
        c.lea(r9, c.ptr[r9 + r10]);
        c.je(rows[k], Xbyak::CodeGenerator::T_NEAR);
    }
    if (letters.empty()) simpsonRow(single, p_.markedFor_);
    c.L(notDone);
    c.xor_(eax, eax);
    c.ret();
    for (std::size_t k = 0; k < letters.size(); ++k) {
        c.L(rows[k]);
        otherLettersOrdinary(letters[k], notDone);
        simpsonRow(singles[k], letters[k]);
    }
}

void NativeEmitter::simpsonRow(Xbyak::Label& sample, int letter) {
    using namespace Xbyak::util;
    NativeSteps& c = c_;
    using State = EvalProgram::SimpsonRowState;
    const int x = static_cast<int>(offsetof(State, x)), h = static_cast<int>(offsetof(State, h));
    const int end = static_cast<int>(offsetof(State, end));
    const int sum = static_cast<int>(offsetof(State, sum)), f0 = static_cast<int>(offsetof(State, f0));
    const auto constant = [&](double v) { return qword[rip + pool_label_ + 8 * doubleIndex(v)]; };
    // The ordinary loop keeps the other letters (checked ordinary by the caller) below the row's
    // registers, where its copy of the steps leaves room for them.
    int peak = peak_;
    for (const auto& [l, p] : ordinaryPeaks_) {
        if (l == letter) peak = p;
    }
    std::vector<int> others;
    for (const EvalProgram::Letter& l : p_.letters_) {
        if (l.param != letter) others.push_back(l.param);
    }
    if (peak + 2 + keptCount() + kSimpsonRegisters + static_cast<int>(others.size()) > 8) others.clear();
    Xbyak::Label leave, inlineFails[8], failFirst;
    c.push(rbx);
    c.push(r12);
    c.push(r13);
    c.push(r14);
    c.mov(rbx, rcx);
    c.mov(r13, rax);
    c.mov(r14, r8);
    c.xor_(r12d, r12d);
    // f0 at [rsp]: the state's, or sampled at x through the checked entry (the state is written
    // only when the row succeeds).
    c.sub(rsp, 16);
    Xbyak::Label started, sampledFirst;
    c.test(r11, 2);
    c.jnz(sampledFirst, Xbyak::CodeGenerator::T_NEAR);
    c.mov(rax, qword[rbx + f0]);
    c.mov(qword[rsp], rax);
    c.movzx(eax, word[rbx + f0 + 8]);
    c.mov(word[rsp + 8], ax);
    c.jmp(started, Xbyak::CodeGenerator::T_NEAR);
    c.L(sampledFirst);
    tbyte(5, rbx.getIdx(), x);
    c.call(sample);
    c.mov(ecx, eax);
    c.and_(ecx, 3);
    c.cmp(ecx, 1);
    c.jne(failFirst, Xbyak::CodeGenerator::T_NEAR);
    tbyte(7, rsp.getIdx(), 0);
    c.L(started);
    // The steps themselves for an ordinary sampled value (the code past the single entry's check,
    // without the call): they leave through inlineFails.
    const auto inlined = [&] {
        const int sampled = sampled_, sampledRead = sampledRead_;
        Xbyak::Label* fails = fail_;
        sampled_ = letter;
        sampledRead_ = LastSampledRead(p_, readers_, letter);
        fail_ = inlineFails;
        othersOnStack_ = others;
        body(ValueRange{-kOrdinaryHigh, kOrdinaryHigh, kOrdinaryLow});
        othersOnStack_.clear();
        fail_ = fails;
        sampled_ = sampled;
        sampledRead_ = sampledRead;
    };
    // One loop: its registers loaded, the steps, the state written back (or left as it was).
    const auto loop = [&](const std::function<void(Xbyak::Label& fail)>& sampled, int below, Xbyak::Label* fails) {
        Xbyak::Label top, atEnd, right, done, fail;
        for (int k = below; k-- > 0;) tbyte(5, 10, others[static_cast<std::size_t>(k)] * static_cast<int>(sizeof(Complex)));
        tbyte(5, rbx.getIdx(), h);
        tbyte(5, rbx.getIdx(), x);
        tbyte(5, rsp.getIdx(), 0);
        tbyte(5, rbx.getIdx(), sum);  // [sum, f0, x, h, others]
        c.L(top);
        c.cmp(r12, r13);
        c.jae(done, Xbyak::CodeGenerator::T_NEAR);
        c.fld(st3);
        c.fmul(constant(0.5));  // half, as h 0.5 (exact)
        c.fadd(st0, st3);       // [x + half, sum, f0, x, h]
        sampled(fail);
        c.fmul(constant(4.0));
        c.faddp(st2, st0);  // [sum, f0 + 4 fm, x, h]
        c.cmp(r12, r14);
        c.je(atEnd, Xbyak::CodeGenerator::T_NEAR);
        c.fld(st3);
        c.fadd(st0, st3);
        c.jmp(right, Xbyak::CodeGenerator::T_NEAR);
        c.L(atEnd);
        tbyte(5, rbx.getIdx(), end);
        c.L(right);
        c.fst(st3);  // [x1, sum, t, x1, h]
        sampled(fail);
        c.fadd(st2, st0);   // [f1, sum, t + f1, x1, h]
        c.fxch(st2);        // [t + f1, sum, f1, x1, h]
        c.faddp(st1, st0);  // [sum, f1, x1, h]
        c.inc(r12);
        c.jmp(top, Xbyak::CodeGenerator::T_NEAR);
        c.L(done);
        tbyte(7, rbx.getIdx(), sum);
        tbyte(7, rbx.getIdx(), f0);
        tbyte(7, rbx.getIdx(), x);
        for (int k = 0; k <= below; ++k) c.fstp(st0);
        c.mov(eax, 1);
        c.jmp(leave, Xbyak::CodeGenerator::T_NEAR);
        if (fails) {
            // Leaving the copy of the steps with k values above the value of the step before: pop
            // them, the held values and the value, down to the sampled value.
            for (int k = 7; k >= 1; --k) {
                c.L(fails[k]);
                c.fstp(st0);
            }
            c.L(fails[0]);
            for (int k = 0; keeps_ && k < held_; ++k) c.fstp(st0);
            c.fstp(st0);
        }
        c.L(fail);  // [v, sum, f0 or t, x, h, others]
        for (int k = 0; k < 5 + below; ++k) c.fstp(st0);
        c.xor_(eax, eax);
        c.jmp(leave, Xbyak::CodeGenerator::T_NEAR);
    };
    Xbyak::Label checked;
    c.test(r11, 1);
    c.jz(checked, Xbyak::CodeGenerator::T_NEAR);
    loop([&](Xbyak::Label&) { inlined(); }, static_cast<int>(others.size()), inlineFails);
    c.L(checked);
    loop(
        [&](Xbyak::Label& fail) {
            c.call(sample);
            c.mov(ecx, eax);
            c.and_(ecx, 3);
            c.cmp(ecx, 1);
            c.jne(fail, Xbyak::CodeGenerator::T_NEAR);
        },
        0, nullptr);
    c.L(failFirst);  // [v]
    c.fstp(st0);
    c.xor_(eax, eax);
    c.L(leave);
    c.add(rsp, 16);
    c.pop(r14);
    c.pop(r13);
    c.pop(r12);
    c.pop(rbx);
    c.ret();
}

// The single entry of a letter row: as the single entry of code marked for that letter, the
// other letters known to be real and ordinary; the row stores the sampled value when it ends.
void NativeEmitter::letterEntry(int letter) {
    using namespace Xbyak::util;
    NativeSteps& c = c_;
    sampled_ = letter;
    sampledRead_ = LastSampledRead(p_, readers_, letter);
    Xbyak::Label other, succeeded;
    c.fld(st0);
    ordinaryOrJump(other);
    const int peak = peak_;
    peak_ = 0;
    c.L(ordinaryBodies_[letterIndex(letter)]);
    body(ValueRange{-kOrdinaryHigh, kOrdinaryHigh, kOrdinaryLow});
    ordinaryPeaks_.emplace_back(letter, peak_);
    peak_ = std::max(peak, peak_);
    c.jmp(succeeded, Xbyak::CodeGenerator::T_NEAR);
    c.L(other);
    c.fstp(st0);
    othersOrdinary_ = true;
    body(ValueRange::Unknown());
    othersOrdinary_ = false;
    c.L(succeeded);
    commitBranchMemory();
    c.ret();
    sampled_ = p_.markedFor_;
    sampledRead_ = LastSampledRead(p_, readers_, sampled_);
}

std::vector<std::vector<int>> NativeEmitter::Readers(const EvalProgram& p) {
    std::vector<std::vector<int>> readers(p.slots_.size());
    for (std::size_t i = 0; i < p.steps_.size(); ++i) {
        const Step& st = p.steps_[i];
        const auto reads = [&](std::uint16_t slot) {
            if (readers[slot].empty() || readers[slot].back() != static_cast<int>(i)) {
                readers[slot].push_back(static_cast<int>(i));
            }
        };
        const bool pieces = st.code == Code::Join || st.code == Code::Ifpos || st.code == Code::Select;
        const unsigned left = EvalProgram::kLeftIsLast | EvalProgram::kLeftIsVariable | EvalProgram::kLeftIsConstant;
        const unsigned right =
            EvalProgram::kRightIsLast | EvalProgram::kRightIsVariable | EvalProgram::kRightIsConstant;
        if ((pieces || (st.code != Code::PowConst && EvalProgram::isBinary(st.code))) && !(st.flag & left)) {
            reads(st.a);
        }
        if (!(st.flag & right)) reads(st.b);
        if (pieces && (st.switchKinds & 3u) == 0) reads(st.c);
        if (st.code == Code::Join && (st.switchKinds >> 2) == 0) reads(st.d);
    }
    return readers;
}

std::vector<int> NativeEmitter::LastReads(const EvalProgram& p) {
    const std::vector<std::vector<int>> readers = Readers(p);
    std::vector<int> last(readers.size(), -1);
    for (std::size_t s = 0; s < readers.size(); ++s) {
        if (!readers[s].empty()) last[s] = readers[s].back();
    }
    return last;
}

int NativeEmitter::LastSampledRead(const EvalProgram& p, const std::vector<std::vector<int>>& readers, int sampled) {
    int last = -1;
    for (std::size_t i = 0; i < p.steps_.size(); ++i) {
        const Step& st = p.steps_[i];
        const bool pieces = st.code == Code::Join || st.code == Code::Ifpos || st.code == Code::Select;
        bool reads = (st.flag & (EvalProgram::kLeftIsVariable | EvalProgram::kRightIsVariable)) != 0;
        reads = reads || (pieces && (st.switchKinds & 3u) == 2);
        reads = reads || (st.code == Code::Join && (st.switchKinds >> 2) == 2);
        if (reads) last = static_cast<int>(i);
    }
    for (const EvalProgram::Letter& l : p.letters_) {
        if (l.param == sampled && !readers[l.slot].empty()) last = std::max(last, readers[l.slot].back());
    }
    return last;
}

int NativeEmitter::HeldWanted(const EvalProgram& p) {
    // The most stored values that later steps still read, at any step.
    const std::vector<int> last = LastReads(p);
    std::vector<int> until;  // the last reads of the values stored so far
    std::size_t most = 0;
    for (std::size_t i = 0; i < p.steps_.size(); ++i) {
        const Step& st = p.steps_[i];
        const int now = static_cast<int>(i);
        until.erase(std::remove_if(until.begin(), until.end(), [now](int r) { return r <= now; }), until.end());
        if ((st.flag & EvalProgram::kStore) && last[st.dst] > now) until.push_back(last[st.dst]);
        most = std::max(most, until.size());
    }
    return static_cast<int>(most);
}

int NativeEmitter::Emit() {
    using namespace Xbyak::util;
    NativeSteps& c = c_;
    bool leaf = true, direct = true;
    for (const Step& st : p_.steps_) {
        leaf = leaf && Inlines(st);
        direct = direct && (Inlines(st) || Direct(st));
    }
    leaf_ = leaf;
    c_.leaf = leaf;
    sampled_ = p_.markedFor_;
    ordinaryBodies_.resize(p_.letters_.size() + 1);
    Xbyak::Label single, plain;
    const std::vector<int> letters = LetterRows(p_);
    std::vector<Xbyak::Label> rows(letters.size()), singles(letters.size());
    for (std::size_t k = 0; k < letters.size(); ++k) {
        c.sub(r9, r10);  // which parameter the sampled value goes to
        c.cmp(r9, letters[k] * static_cast<int>(sizeof(Complex)));
        c.lea(r9, c.ptr[r9 + r10]);
        c.je(rows[k], Xbyak::CodeGenerator::T_NEAR);
    }
    c.L(plain);
    // Code that calls nothing and reads no letter but the sampled one, and that from the FPU
    // stack, needs the parameter set only when the row ends.
    bool sampled = false;
    for (const EvalProgram::Letter& l : p_.letters_) {
        sampled = sampled || (p_.markedFor_ >= 0 && l.param == p_.markedFor_);
    }
    const bool fromStack = leaf && p_.markedFor_ >= 0 && p_.onlyVariable_;
    rowEntry(single, fromStack, fromStack && sampled ? &ordinaryBodies_.back() : nullptr, p_.markedFor_);
    if (!letters.empty()) leafState();
    for (std::size_t k = 0; k < letters.size(); ++k) {
        c.L(rows[k]);
        letterRow(letters[k], plain, singles[k]);
        c.L(singles[k]);
        letterEntry(letters[k]);
    }
    while ((c.getSize() + 8) % 16 != 0) c.db(0xCC);
    c.dq(static_cast<std::uint64_t>(c.getSize() + 8));
    c.entryOffset = c.getSize();
    // (slots rdi, pending rsi, io rdx, self rcx, engine r8; x in st0, and in its parameter where
    // the code reads it there) -> value in st0, outcome eax
    c.L(single);
    if (leaf) {
        leafState();
    } else {
        c.push(rbp);
        c.mov(rbp, rsp);
        c.push(rbx);
        c.push(r12);
        c.push(r13);
        c.push(r14);
        c.push(r15);
        c.push(r10);  // at rbp - kParamsInFrame
        c.and_(rsp, -16);  // aligned for the calls out, wherever the caller's stack stood
        c.mov(rbx, rdi);
        c.mov(r12, rsi);
        c.mov(r13, rdx);
        c.mov(r14, rcx);
        c.mov(r15, r8);
        depth_ = -1;  // x on the stack
        // A copy for the steps that call out (read long after this store).
        dup(0);
        storePopTbyte(ioBase_, 2 * static_cast<int>(sizeof(Real)));
        if (direct) {
            // Every step that calls out calls its routine with the operands the code loaded: the
            // code reads the letters from the parameters, as code without calls does.
            lettersInCode_ = true;
            c_.loadsLetters = true;
            letterOf_.assign(p_.slots_.size(), -1);
            for (const EvalProgram::Letter& l : p_.letters_) letterOf_[l.slot] = l.param;
        }
    }
    Xbyak::Label out, succeeded, handBack;
    int inlined = 0;
    if (lettersInCode_) {
        // A parameter with an imaginary part (not +-0) goes back to the steps, which hand the run
        // to the tree.
        for (const EvalProgram::Letter& l : p_.letters_) {
            if (l.param == p_.markedFor_) continue;
            const int im = l.param * static_cast<int>(sizeof(Complex)) + static_cast<int>(sizeof(Real));
            c.mov(rax, qword[r10 + im]);
            c.test(rax, rax);
            c.jnz(handBack, Xbyak::CodeGenerator::T_NEAR);
            c.test(word[r10 + im + 8], 0x7fff);
            c.jnz(handBack, Xbyak::CodeGenerator::T_NEAR);
        }
    }
    if (sampled || (lettersInCode_ && !p_.letters_.empty())) {
        // Ordinary values (the sampled one, the parameters read here) run the copy that knows
        // their range.
        Xbyak::Label other, otherLetter;
        const auto ordinary = [&] { ordinaryOrJump(other); };
        if (sampled) {
            c.fld(st0);
            ordinary();
        }
        if (lettersInCode_) {
            for (const EvalProgram::Letter& l : p_.letters_) {
                if (l.param == p_.markedFor_) continue;
                ordinaryBitsOrJump(r10, l.param * static_cast<int>(sizeof(Complex)), eax, otherLetter);
            }
        }
        c.L(ordinaryBodies_.back());
        inlined = body(ValueRange{-kOrdinaryHigh, kOrdinaryHigh, kOrdinaryLow});
        c.jmp(succeeded, Xbyak::CodeGenerator::T_NEAR);
        c.L(other);
        c.fstp(st0);
        c.L(otherLetter);
    }
    inlined = std::max(inlined, body(ValueRange::Unknown()));
    c.L(succeeded);
    commitBranchMemory();
    c.L(out);
    if (!leaf) {
        c.lea(rsp, c.ptr[rbp - 40]);
        c.pop(r15);
        c.pop(r14);
        c.pop(r13);
        c.pop(r12);
        c.pop(rbx);
        c.pop(rbp);
    }
    c.ret();
    c.L(undefined_);
    c.fldz();
    c.xor_(eax, eax);
    c.jmp(out, Xbyak::CodeGenerator::T_NEAR);
    c.L(handBack);  // [x]
    c.mov(eax, 2);
    c.jmp(out, Xbyak::CodeGenerator::T_NEAR);
    // Leaving with k values on the FPU stack above the value of the step before: pop them, the
    // value and the sampled value.
    for (int k = 7; k >= 1; --k) {
        c.L(fail_[k]);
        c.fstp(st0);
    }
    c.L(fail_[0]);
    for (int k = 0; keeps_ && k < held_; ++k) c.fstp(st0);
    c.fstp(st0);  // [x]: st0 stays as the returned value
    c.mov(eax, 2);
    c.jmp(out, Xbyak::CodeGenerator::T_NEAR);
    if (leaf && p_.pending_.empty() && (!letters.empty() || (sampled && p_.onlyVariable_)) &&
        peak_ + 2 + keptCount() + kSimpsonRegisters <= 8) {
        simpsonEntry(letters, singles, single);
    }
    Pools();
    return inlined;
}

void NativeEmitter::Pools() { EmitPools(c_, pool_label_, pool_, tpool_label_, tpool_); }

void NativeEmitter::EmitPools(NativeSteps& c, Xbyak::Label& doubles, const std::vector<double>& doubleValues,
                              Xbyak::Label& longs, const std::vector<Real>& longValues) {
    c.align(8);
    c.L(doubles);
    for (const double v : doubleValues) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        c.dq(bits);
    }
    c.align(16);
    c.L(longs);
    for (const Real v : longValues) {
        unsigned char bytes[16] = {};
        std::memcpy(bytes, &v, 10);
        for (const unsigned char b : bytes) c.db(b);
    }
}

int NativeEmitter::FieldBody(Xbyak::Label* fails, const std::vector<int>& onStack, int below) {
    using namespace Xbyak::util;
    // Branch memory only of quotients, which no step reads (it tells jumps alone): written after
    // each run, it comes out as the steps leave it, whatever ran before.
    const auto divisions = static_cast<std::size_t>(
        std::count_if(p_.steps_.begin(), p_.steps_.end(), [](const Step& st) { return st.code == Code::Div; }));
    if (!p_.flat_ || p_.pending_.size() != divisions) return 0;
    for (const Step& st : p_.steps_) {
        if (!Inlines(st)) return 0;
    }
    for (const EvalProgram::Letter& l : p_.letters_) {
        if (std::find(onStack.begin(), onStack.end(), static_cast<int>(l.param)) == onStack.end()) return 0;
    }
    leaf_ = true;
    c_.leaf = true;
    sampled_ = -2;  // every letter is an other one, at its place on the stack
    leafState();
    // (no register of a sampled value: the letters lie right below the held values, and the
    // value stays above them)
    sampledRead_ = std::numeric_limits<int>::max();
    othersOnStack_ = onStack;
    othersAt_ = 0;
    othersOrdinary_ = true;
    valueAbove_ = true;
    fail_ = fails;
    c_.mov(rdi, reinterpret_cast<std::uint64_t>(p_.slots_.data()));
    if (!p_.pending_.empty()) c_.mov(rsi, reinterpret_cast<std::uint64_t>(p_.pending_.data()));
    const int inlined = body(ValueRange{-kOrdinaryHigh, kOrdinaryHigh, kOrdinaryLow});
    if (!p_.pending_.empty()) {
        // (a piece that changed: a jump, in the step's outcome)
        Xbyak::Label same;
        commitBranchMemory();
        c_.test(eax, 4);
        c_.jz(same);
        c_.or_(r8d, NativeHeunStep::kJumped);
        c_.L(same);
    }
    othersOnStack_.clear();
    othersAt_ = 1 + kSimpsonRegisters;
    othersOrdinary_ = false;
    valueAbove_ = false;
    fail_ = entryFails_;
    if (inlined != static_cast<int>(p_.steps_.size())) return 0;
    return peak_ + 1 + keptCount() + static_cast<int>(onStack.size()) + below <= 8 ? 1 : -1;
}

namespace {

// Recently made code, shared by equal programs (a program laid out anew for every integral, a
// window's items rebuilt after an edit).
struct NativeCacheEntry {
    std::size_t hash;
    std::vector<unsigned char> key;
    std::shared_ptr<NativeSteps> code;  // null: the program has no code
};
// Room for the formulas of a full scene, so a repaint finds the code its items' programs had.
constexpr std::size_t kNativeCacheSize = 256;
std::mutex nativeCacheMutex;
std::vector<NativeCacheEntry>& NativeCacheEntries() {
    static std::vector<NativeCacheEntry> entries;
    return entries;
}

// A hash of a key, eight bytes at a time in two independent lanes (a lookup hashes the whole key
// of a program at its first run; a match is confirmed on the key itself).
std::size_t KeyHash(const unsigned char* key, std::size_t size) {
    constexpr std::uint64_t kOdd = 0x9e3779b97f4a7c15ull, kOdd2 = 0xc2b2ae3d27d4eb4full;
    std::uint64_t h0 = size, h1 = ~static_cast<std::uint64_t>(size);
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        std::uint64_t w0, w1;
        std::memcpy(&w0, key + i, 8);
        std::memcpy(&w1, key + i + 8, 8);
        h0 = std::rotl((h0 ^ w0) * kOdd, 29);
        h1 = std::rotl((h1 ^ w1) * kOdd2, 31);
    }
    std::uint64_t tail[2] = {0, 0};
    std::memcpy(tail, key + i, size - i);
    h0 = std::rotl((h0 ^ tail[0]) * kOdd, 29);
    h1 = std::rotl((h1 ^ tail[1]) * kOdd2, 31);
    std::uint64_t h = h0 ^ (h1 * kOdd);
    h ^= h >> 32;
    h *= kOdd2;
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
}

}  // namespace

std::shared_ptr<NativeSteps> EvalProgram::Translate(const EvalProgram& p, bool cachedOnly) {
    if (!p.flat_ || p.steps_.empty()) return nullptr;
    // What the code of a program depends on: its steps as marked (the code reads the slots, the
    // branch memory and the program through registers, so programs with equal steps share it).
    // The key is written into a buffer kept from one lookup to the next: programs laid out again
    // for every integral look their code up at each first run.
    constexpr std::size_t kStepBytes = sizeof(Code) + sizeof(std::uint8_t) + 5 * sizeof(std::uint16_t) +
                                       sizeof(std::int32_t) + 4 * sizeof(double) + sizeof(std::uint8_t) + sizeof(bool);
    const std::size_t size = p.steps_.size() * kStepBytes + sizeof p.markedFor_ + p.letters_.size() * 4 +
                             p.constants_.size() * (sizeof(std::uint16_t) + 10);
    thread_local std::vector<unsigned char> buffer;
    if (buffer.size() < size) buffer.resize(size);
    unsigned char* at = buffer.data();
    const auto put = [&at](const void* v, std::size_t n) {
        std::memcpy(at, v, n);
        at += n;
    };
    for (const Step& st : p.steps_) {
        put(&st.code, sizeof st.code);
        put(&st.flag, sizeof st.flag);
        put(&st.dst, sizeof st.dst);
        put(&st.a, sizeof st.a);
        put(&st.b, sizeof st.b);
        put(&st.c, sizeof st.c);
        put(&st.d, sizeof st.d);
        put(&st.k, sizeof st.k);
        put(&st.leftConstant, sizeof st.leftConstant);
        put(&st.rightConstant, sizeof st.rightConstant);
        put(&st.switchKinds, sizeof st.switchKinds);
        put(&st.switchConstant, sizeof st.switchConstant);
        put(&st.thresholdConstant, sizeof st.thresholdConstant);
        // (the code calls ARCTAN's and TAN's routines itself; the other routines through the program's step)
        const bool arctan = st.fn == static_cast<ComplexFn>(&FormulaArithmetic::EvalArctan) ||
                            st.quotient == &FormulaArithmetic::EvalTan;
        put(&arctan, sizeof arctan);
    }
    // The ranges the code assumes come from the constants and the letters as well.
    put(&p.markedFor_, sizeof p.markedFor_);
    for (const Letter& l : p.letters_) {
        put(&l.param, sizeof l.param);
        put(&l.slot, sizeof l.slot);
    }
    for (const std::uint16_t c : p.constants_) {
        put(&c, sizeof c);
        put(&p.slots_[c], 10);
    }
    const std::string_view key(reinterpret_cast<const char*>(buffer.data()), size);
    const std::size_t hash = KeyHash(buffer.data(), size);
    const std::lock_guard<std::mutex> lock(nativeCacheMutex);
    std::vector<NativeCacheEntry>& cache = NativeCacheEntries();
    for (std::size_t i = 0; i < cache.size(); ++i) {
        if (cache[i].hash == hash && cache[i].key.size() == size &&
            std::memcmp(cache[i].key.data(), key.data(), size) == 0) {
            std::shared_ptr<NativeSteps> code = cache[i].code;
            if (i + 1 < cache.size()) {  // most recent last
                NativeCacheEntry entry = std::move(cache[i]);
                cache.erase(cache.begin() + static_cast<std::ptrdiff_t>(i));
                cache.push_back(std::move(entry));
            }
            return code;
        }
    }
    if (cachedOnly) return nullptr;
    std::shared_ptr<NativeSteps> code = NativeEmitter::Translate(p);
    if (cache.size() >= kNativeCacheSize) cache.erase(cache.begin());
    cache.push_back({hash, std::vector<unsigned char>(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size)), code});
    return code;
}

std::shared_ptr<NativeSteps> NativeEmitter::Translate(const EvalProgram& p) {
    try {
        // (room for the letter rows' copies of the steps too)
        // (and for the two copies of every error function's own code)
        const auto erfs = static_cast<std::size_t>(
            std::count_if(p.steps_.begin(), p.steps_.end(), [](const Step& st) { return st.code == Code::Erf; }));
        // (and for the copies in the rows' loops)
        const std::size_t copies = 1 + (InlinesOrdinaryBody(p) ? 1 : 0);
        const std::size_t size = (4096 + p.steps_.size() * 512 * copies + erfs * 1024) * (1 + LetterRows(p).size());
        // (the Simpson rows hold two copies of the steps per row)
        const std::size_t simpsonRoom =
            kSimpsonRoom + (p.steps_.size() * 512 + erfs * 1024) * 2 * std::max<std::size_t>(1, LetterRows(p).size());
        std::shared_ptr<NativeSteps> code;
        for (int held = std::min(HeldWanted(p), kMaxHeld);;) {
            code = std::make_shared<NativeSteps>(size + simpsonRoom);
            NativeEmitter emitter(*code, p, held);
            // Code that would only call out for every step is slower than the steps themselves.
            if (emitter.Emit() == 0) return nullptr;
            if (emitter.Fits()) {
                code->registers = {emitter.keptCount(), emitter.spilled_};
                break;
            }
            // The steps need more of the stack than was left them: fewer held values (the
            // steps' own needs do not depend on how many values are held).
            held = std::max(0, 8 - 2 - emitter.Peak());
        }
        if (!code->setProtectModeRE(false)) return nullptr;
        code->entry = code->getCode() + code->entryOffset;
        return code;
    } catch (const Xbyak::Error&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// ---- a Heun step of a field ------------------------------------------------------------------
// The code: rdi the state, rsi the parameters (kept in r9 and r10), the outcome's bits in r8; it
// calls nothing and keeps every register a C++ function keeps. The field is written out twice,
// once per evaluation, each part's steps reading the point's letters from the FPU stack.
std::unique_ptr<NativeHeunStep> NativeHeunStep::Make(const std::array<Part, 3>& parts, const Rules& rules) {
    return NativeEmitter::HeunStep(parts, rules);
}

std::unique_ptr<NativeHeunStep> NativeEmitter::HeunStep(const std::array<NativeHeunStep::Part, 3>& parts,
                                                        const NativeHeunStep::Rules& rules) {
    // Values the programs read again stay in registers where the stack leaves room, else in
    // their slots.
    for (const bool hold : {true, false}) {
        bool fits = true;
        if (auto code = HeunStepCode(parts, rules, hold, fits)) return code;
        if (fits) break;
    }
    return nullptr;
}

std::unique_ptr<NativeHeunStep> NativeEmitter::HeunStepCode(const std::array<NativeHeunStep::Part, 3>& parts,
                                                            const NativeHeunStep::Rules& rules, bool hold,
                                                            bool& fits) {
    using namespace Xbyak::util;
    using Part = NativeHeunStep::Part;
    using PartKind = NativeHeunStep::PartKind;
    using Entry = NativeHeunStep::Entry;
    constexpr int kDone = NativeHeunStep::kDone, kZero = NativeHeunStep::kZero, kCut = NativeHeunStep::kCut;
    constexpr int kStalled = NativeHeunStep::kStalled;
    constexpr auto kNear = Xbyak::CodeGenerator::T_NEAR;
    try {
        std::size_t size = 4096;
        for (const Part& part : parts) {
            if (part.kind != PartKind::Program) continue;
            if (!part.program) return nullptr;
            MarkForRuns(*part.program);
            // (two copies of the steps: one per evaluation)
            size += part.program->steps_.size() * 1024;
            for (const Step& st : part.program->steps_) size += st.code == Code::Erf ? 4096 : 0;
        }
        auto code = std::make_shared<NativeSteps>(size);
        NativeSteps& c = *code;
        const int n = rules.dimension == 3 ? 3 : 2;
        const int letters[3] = {ParamIndexX, ParamIndexY, ParamIndexZ};
        const std::vector<int> onStack(letters, letters + n);
        constexpr int kComplex = static_cast<int>(sizeof(Complex)), kReal = static_cast<int>(sizeof(Real));
        const auto param = [](int letter) { return letter * kComplex; };
        const int p0 = static_cast<int>(offsetof(HeunState, p)), h = static_cast<int>(offsetof(HeunState, h));
        const int T = static_cast<int>(offsetof(HeunState, T)), end = static_cast<int>(offsetof(HeunState, end));
        const int tol = static_cast<int>(offsetof(HeunState, zeroTolerance));
        const int direction = static_cast<int>(offsetof(HeunState, direction));
        const int v1 = static_cast<int>(offsetof(HeunState, v1)), v2 = static_cast<int>(offsetof(HeunState, v2));
        const int next = static_cast<int>(offsetof(HeunState, next)), hCut = static_cast<int>(offsetof(HeunState, hCut));
        const int saved = static_cast<int>(offsetof(HeunState, saved)), io = static_cast<int>(offsetof(HeunState, io));
        const int dt = static_cast<int>(offsetof(HeunState, dt));
        static_assert(offsetof(Vec3, y) == sizeof(Real) && offsetof(Vec3, z) == 2 * sizeof(Real));
        Xbyak::Label constants, longConstants, handBack[8];
        enum { kEpsilon, kHalf };
        const auto tbyte = [&](int ext, const Xbyak::Reg64& base, int disp) {  // fld / fstp tbyte [base + disp]
            if (base.getIdx() >= 8) c.db(0x41);
            c.db(0xDB);
            c.db(0x80 | (ext << 3) | (base.getIdx() & 7));
            if ((base.getIdx() & 7) == 4) c.db(0x24);
            c.dd(static_cast<std::uint32_t>(disp));
        };
        const auto load = [&](const Xbyak::Reg64& base, int disp) { tbyte(5, base, disp); };
        const auto storePop = [&](const Xbyak::Reg64& base, int disp) { tbyte(7, base, disp); };
        std::vector<double> doubles = {static_cast<double>(Epsilon), 0.5};
        std::vector<Real> longs;
        // A constant onto the stack: as a double where one holds it exactly (a lighter load).
        const auto constant = [&](Real v) {
            const auto d = static_cast<double>(v);
            if (static_cast<Real>(d) == v && std::signbit(d) == std::signbit(v)) {
                std::size_t i = 0;
                while (i < doubles.size() && std::memcmp(&doubles[i], &d, sizeof d) != 0) ++i;
                if (i == doubles.size()) doubles.push_back(d);
                c.fld(qword[rip + constants + 8 * static_cast<int>(i)]);
            } else {
                std::size_t i = 0;
                while (i < longs.size() && std::memcmp(&longs[i], &v, 10) != 0) ++i;
                if (i == longs.size()) longs.push_back(v);
                c.lea(rax, ptr[rip + longConstants]);
                load(rax, 16 * static_cast<int>(i));
            }
        };
        // 10 bytes copied with integer moves.
        const auto copy = [&](const Xbyak::Reg64& to, int toAt, const Xbyak::Reg64& from, int fromAt) {
            c.mov(rax, qword[from + fromAt]);
            c.mov(qword[to + toAt], rax);
            c.movzx(eax, word[from + fromAt + 8]);
            c.mov(word[to + toAt + 8], ax);
        };
        // The point into its parameters, as the C++ step leaves them where it does not move on.
        const auto pointToParameters = [&] {
            for (int k = 0; k < n; ++k) copy(r10, param(letters[k]), r9, p0 + k * kReal);
        };
        // zero = st0 < the tolerance (st0 stays).
        const auto zeroTest = [&] {
            Xbyak::Label no;
            load(r9, tol);
            c.fucomip(st1);
            c.jbe(no);
            c.or_(r8d, kZero);
            c.L(no);
        };

        // The field at the letters on the stack: [x, y, z, sum] from the top, sum 0 (the sum of
        // the squares of the values, as the C++ step's norm adds them). Each value goes to r9 + out
        // (the second field's only where the reversal rule reads it again) and its square into
        // the sum (the second field's only for the zero rule), which is all that is left of the
        // stack at the end; in the second evaluation each component moves the point as well
        // (p + (dt v1 + dt v2) / 2, dt at r9 + dt). A guard that fails goes to `back` with
        // [x, y, z, sum] on the stack. 1, or 0 where a part is beyond the code, -1 where it does
        // not fit.
        const auto Coordinate = [](const Vec3& v, std::size_t k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; };
        std::array<std::unique_ptr<NativeEmitter>, 3> emitters;
        for (std::size_t k = 0; k < 3; ++k) {
            if (parts[k].kind == PartKind::Program) {
                const EvalProgram& p = *parts[k].program;
                emitters[k] = std::make_unique<NativeEmitter>(c, p, hold ? std::min(HeldWanted(p), kMaxHeld) : 0);
            }
        }
        const auto field = [&](int out, bool second, Xbyak::Label& back) {
            Xbyak::Label done, fails[3][8];
            for (std::size_t k = 0; k < 3; ++k) {
                const Part& part = parts[k];
                const int at = static_cast<int>(k) * kReal;
                switch (part.kind) {
                    case PartKind::Constant:
                        constant(part.constant);
                        break;
                    case PartKind::Letter: {
                        const auto i = std::find(onStack.begin(), onStack.end(), part.letter);
                        if (i != onStack.end()) {
                            c.fld(Xbyak::Fpu(static_cast<int>(i - onStack.begin())));
                        } else if (part.letter >= 0 && part.letter < ParamCount && part.letter != ParamIndexT) {
                            // (read where it is; the time is not there yet for the second field)
                            load(r10, param(part.letter));
                        } else {
                            return 0;
                        }
                        break;
                    }
                    case PartKind::Program: {
                        const int r = emitters[k]->FieldBody(fails[k], onStack, 1);
                        if (r <= 0) return r;
                        break;
                    }
                }
                if (!second || rules.reversalTest) {  // (the second field is read again only there)
                    c.fld(st0);
                    storePop(r9, out + at);  // [v, x, y, z, sum]
                }
                if (second) {
                    load(r9, dt);
                    c.fld(st0);
                    c.fmul(st0, st2);  // [dt v, dt, v, ...]
                    c.fxch(st1);
                    load(r9, v1 + at);
                    c.fmulp();  // [dt v1, dt v, v, ...]
                    c.faddp();
                    c.fmul(qword[rip + constants + 8 * kHalf]);
                    load(r9, p0 + at);
                    c.faddp();  // [p, v, x, y, z, sum]
                    if (rules.boxTest) {
                        Xbyak::Label outside, inside;
                        constant(Coordinate(rules.boxMin, k));
                        c.fucomip(st1);
                        c.ja(outside);  // min > p
                        c.jp(outside);
                        constant(Coordinate(rules.boxMax, k));
                        c.fucomip(st1);
                        c.jae(inside);  // max >= p
                        c.L(outside);
                        c.and_(r8d, ~NativeHeunStep::kInBox);
                        c.L(inside);
                    }
                    storePop(r9, p0 + at);
                }
                if (!second || rules.zeroTest) {  // (the second field's norm serves the zero rule only)
                    c.fmul(st0, st0);
                    c.faddp(Xbyak::Fpu(n + 1), st0);
                } else {
                    c.fstp(st0);
                }
            }
            c.jmp(done, kNear);
            // A guard failed with j values above the value of the step before: those, the value
            // and the held values go.
            for (std::size_t k = 0; k < 3; ++k) {
                if (!emitters[k]) continue;
                for (int j = 7; j >= 1; --j) {
                    c.L(fails[k][j]);
                    c.fstp(st0);
                }
                c.L(fails[k][0]);
                for (int j = 0; j < 1 + emitters[k]->keptCount(); ++j) c.fstp(st0);
                c.jmp(back, kNear);
            }
            c.L(done);
            return 1;
        };
        const auto fieldOrLeave = [&](int out, bool second, Xbyak::Label& back) {
            const int r = field(out, second, back);
            fits = fits && r >= 0;
            return r > 0;
        };

        // ---- the step
        c.mov(r9, rdi);
        c.mov(r10, rsi);
        c.xor_(r8d, r8d);  // the outcome's bits
        // Letters out of the ordinary range go to the steps.
        for (int k = 0; k < n; ++k) OrdinaryBitsOrJump(c, r9, p0 + k * kReal, eax, handBack[0]);
        c.fldz();
        for (int k = n; k-- > 0;) load(r9, p0 + k * kReal);  // [x, y, z, 0]
        c.lea(rdx, ptr[r9 + io]);
        if (!fieldOrLeave(v1, false, handBack[n + 1])) return nullptr;
        for (int k = 0; k < n; ++k) c.fstp(st0);
        c.fsqrt();  // [s1]
        if (rules.zeroTest) zeroTest();
        if (rules.arcLength) {
            c.fadd(qword[rip + constants + 8 * kEpsilon]);
        } else {
            c.fld1();
            c.faddp();
        }
        load(r9, h);
        c.fdiv(st0, st1);
        c.fstp(st1);  // [dt]
        load(r9, T);
        c.fld(st0);
        c.fadd(st0, st2);  // [next, T, dt]
        // Cut at the end time where h > 0 and next > end, or h < 0 and next < end (the sign of h
        // comes with the state: h changes only in the step that ends the run).
        Xbyak::Label backward, cut, notCut, advanced, zeroCommit, commit, restore;
        c.mov(eax, dword[r9 + direction]);
        c.test(eax, eax);
        c.jz(notCut, kNear);
        c.js(backward, kNear);
        load(r9, end);
        c.fld(st1);
        c.fucomip(st1);
        c.fstp(st0);
        c.ja(cut, kNear);  // next > end (unordered: not greater)
        c.jmp(notCut, kNear);
        c.L(backward);
        load(r9, end);
        c.fucomip(st1);
        c.ja(cut, kNear);  // end > next
        c.jmp(notCut, kNear);
        c.L(cut);  // [next, T, dt]: q = (end - T) / dt, next = end, h = h q, dt = dt q
        load(r9, end);
        c.fsub(st0, st2);  // [end - T, next, T, dt]
        c.fdiv(st0, st3);  // [q, next, T, dt]
        c.fmul(st3, st0);  // [q, next, T, dt q]
        load(r9, h);
        c.fmul(st0, st1);
        storePop(r9, hCut);
        c.fstp(st0);
        c.or_(r8d, kCut);
        {
            Xbyak::Label same;  // landed where end != T
            load(r9, end);
            c.fucomip(st2);
            c.jp(same);  // (NaN: never cut)
            c.je(same);
            c.or_(r8d, NativeHeunStep::kLanded);
            c.L(same);
        }
        c.fstp(st0);
        load(r9, end);  // [end, T, dt q]
        c.jmp(advanced, kNear);
        c.L(notCut);  // [next, T, dt]: a step that cannot advance the time ends the run
        c.fld(st1);
        c.fucomip(st1);
        c.jp(advanced, kNear);
        c.jne(advanced, kNear);
        c.fstp(st0);
        c.fstp(st0);
        c.fstp(st0);
        pointToParameters();
        c.mov(eax, r8d);
        c.or_(eax, kStalled | kDone);
        c.ret();
        c.L(advanced);  // [next, T, dt]
        storePop(r9, next);
        c.fstp(st0);
        c.test(r8d, kZero);
        c.jnz(zeroCommit, kNear);
        // The predicted point p + dt v1, into its parameters and onto the stack: [x, y, z, 0].
        c.fld(st0);
        storePop(r9, dt);
        c.fldz();
        c.fxch(st1);  // [dt, 0]
        for (int k = n; k-- > 0;) {
            load(r9, v1 + k * kReal);
            c.fmul(st0, st1);
            load(r9, p0 + k * kReal);
            c.faddp();
            c.fxch(st1);
        }
        c.fstp(st0);
        for (int k = 0; k < n; ++k) {
            c.fld(Xbyak::Fpu(k));
            storePop(r10, param(letters[k]));
        }
        for (int k = 0; k < n; ++k) OrdinaryBitsOrJump(c, r10, param(letters[k]), eax, handBack[n + 1]);
        // (the point as it came, for the way back from the second evaluation, which moves it;
        // copied only now, long after the step before stored it)
        for (int k = 0; k < 3; ++k) copy(r9, saved + k * kReal, r9, p0 + k * kReal);
        c.or_(r8d, NativeHeunStep::kTested | NativeHeunStep::kInBox);
        if (!fieldOrLeave(v2, true, restore)) return nullptr;
        for (int k = 0; k < n; ++k) c.fstp(st0);
        if (rules.zeroTest) {
            c.fsqrt();  // [s2]
            zeroTest();
        }
        c.fstp(st0);
        if (rules.closureTest) {
            // The Manhattan distance of the moved point from `last` (|p - last| summed in x, y, z
            // order) below the tolerance: closed.
            Xbyak::Label open;
            for (std::size_t k = 0; k < 3; ++k) {
                constant(Coordinate(rules.last, k));
                load(r9, p0 + static_cast<int>(k) * kReal);
                c.fsubp();
                c.fabs();
                if (k > 0) c.faddp();
            }
            constant(rules.closedTolerance);
            c.fucomip(st1);
            c.fstp(st0);
            c.jbe(open);  // not tolerance > distance
            c.or_(r8d, NativeHeunStep::kClosed);
            c.L(open);
        }
        if (rules.reversalTest) {
            // zero = v1 . v2 < 0 (where not zero already)
            Xbyak::Label no;
            c.test(r8d, kZero);
            c.jnz(no, kNear);
            for (int k = 0; k < 3; ++k) {
                load(r9, v1 + k * kReal);
                load(r9, v2 + k * kReal);
                c.fmulp();
                if (k > 0) c.faddp();
            }
            c.fldz();
            c.fucomip(st1);
            c.fstp(st0);
            c.jbe(no, kNear);
            c.or_(r8d, kZero);
            c.L(no);
        }
        c.jmp(commit, kNear);
        c.L(zeroCommit);  // [dt]
        c.fstp(st0);
        pointToParameters();
        c.L(commit);  // the state written only now (but the point, moved in the second evaluation)
        copy(r9, T, r9, next);
        copy(r10, param(ParamIndexT), r9, next);
        Xbyak::Label hKept;
        c.test(r8d, kCut);
        c.jz(hKept, kNear);
        copy(r9, h, r9, hCut);
        c.L(hKept);
        c.mov(eax, r8d);
        c.or_(eax, kDone);
        c.ret();
        // Back from the second evaluation: the point as it came.
        c.L(restore);
        for (int k = 0; k < 3; ++k) copy(r9, p0 + k * kReal, r9, saved + k * kReal);
        c.jmp(handBack[n + 1], kNear);
        // Back to the steps with k values on the stack.
        for (int k = 7; k >= 1; --k) {
            c.L(handBack[k]);
            c.fstp(st0);
        }
        c.L(handBack[0]);
        c.mov(eax, r8d);
        c.and_(eax, NativeHeunStep::kJumped);  // (branch memory written before the way back)
        c.ret();

        static_assert(static_cast<Real>(static_cast<double>(Epsilon)) == Epsilon);
        EmitPools(c, constants, doubles, longConstants, longs);
        for (const auto& emitter : emitters) {
            if (emitter) emitter->Pools();
        }
        if (!c.setProtectModeRE(false)) return nullptr;
        const auto entry = reinterpret_cast<Entry>(const_cast<std::uint8_t*>(c.getCode()));
        return std::unique_ptr<NativeHeunStep>(new NativeHeunStep(std::move(code), entry));
    } catch (const Xbyak::Error&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

NativeHeunStep::~NativeHeunStep() = default;

EvalProgram::NativeEntry EvalProgram::EntryOf(const NativeSteps& code) { return code.entry; }

EvalProgram::NativeEntry EvalProgram::SimpsonEntryOf(const NativeSteps& code) {
    return code.simpsonOffset ? code.getCode() + code.simpsonOffset : nullptr;
}

bool EvalProgram::LoadsLetters(const NativeSteps& code) { return code.loadsLetters; }

bool EvalProgram::IsLeaf(const NativeSteps& code) { return code.leaf; }

EvalProgram::NativeRegisters EvalProgram::RegistersOf(const NativeSteps& code) { return code.registers; }

bool EvalProgram::NativeAvailable() { return true; }

#else

class NativeSteps {};

std::shared_ptr<NativeSteps> EvalProgram::Translate(const EvalProgram&, bool) { return nullptr; }

EvalProgram::NativeEntry EvalProgram::EntryOf(const NativeSteps&) { return nullptr; }

EvalProgram::NativeEntry EvalProgram::SimpsonEntryOf(const NativeSteps&) { return nullptr; }

bool EvalProgram::LoadsLetters(const NativeSteps&) { return false; }

bool EvalProgram::IsLeaf(const NativeSteps&) { return false; }

EvalProgram::NativeRegisters EvalProgram::RegistersOf(const NativeSteps&) { return {}; }

bool EvalProgram::NativeAvailable() { return false; }

std::unique_ptr<NativeHeunStep> NativeHeunStep::Make(const std::array<Part, 3>&, const Rules&) { return nullptr; }

NativeHeunStep::~NativeHeunStep() = default;

#endif

}  // namespace marlith
