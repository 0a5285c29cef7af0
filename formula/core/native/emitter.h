#pragma once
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
//
// This header is the emitter's own: the code it writes (CodeWriter), what it knows of values
// (ValueRange) and the emitter (NativeEmitter). Its parts live beside it: the steps
// (step_code.cpp), the library routines written in machine code (library_routines.cpp), the
// single entry and the layout of a program's code (program_code.cpp), the row entries
// (row_entries.cpp), the Simpson row entry (simpson_entry.cpp), the Heun step of a field
// (heun_step.cpp) and the cache of code shared by equal programs (code_cache.cpp).

#include "formula/core/eval_program.h"
#include "formula/core/native_heun_step.h"
#include "formula/core/native/code_memory.h"

#include "formula/core/circular.h"
#include "formula/core/constants.h"
#include "formula/core/rounding.h"

#if defined(MARLITH_NATIVE_PROGRAMS) && defined(__x86_64__) && defined(__GNUC__)
#define MARLITH_NATIVE_X87 1
#include <xbyak/xbyak.h>
#include <xbyak/xbyak_util.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace marlith {

// The code of a program (or of a Heun step) as it is written: into a buffer of the thread's own,
// at most `size` bytes (beyond, Xbyak throws). It runs once copied where code runs (NativeSteps);
// jumps and constants are addressed relative to the code, so the copy runs as it stands.
class CodeWriter : public Xbyak::CodeGenerator {
public:
    explicit CodeWriter(std::size_t size) : Xbyak::CodeGenerator(size, Scratch(size)) {}
    bool loadsLetters = false;
    bool leaf = false;
    EvalProgram::NativeRegisters registers;
    std::size_t entryOffset = 0;  // of the single entry (code that calls nothing has a row entry first)
    std::size_t simpsonOffset = 0;  // of the Simpson row entry (0: none)

private:
    // The thread's buffer, of at least `size` bytes (one writer at a time on a thread).
    static void* Scratch(std::size_t size);
};

// Code made by a CodeWriter, where it runs, and what EvalProgram needs to know of it.
class NativeSteps {
public:
    // The writer's code copied where code runs (null when there is no memory for it).
    static std::shared_ptr<NativeSteps> From(const CodeWriter& writer);
    const std::uint8_t* Code() const { return code_.Data(); }
    std::size_t Room() const { return code_.Room(); }

    EvalProgram::NativeEntry entry = nullptr;  // the single entry
    bool loadsLetters = false;
    bool leaf = false;
    EvalProgram::NativeRegisters registers;
    std::size_t simpsonOffset = 0;  // of the Simpson row entry (0: none)

private:
    ExecutableCode code_;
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

// Writes the code of one program into a CodeWriter.
class NativeEmitter {
public:
    // held: at most that many registers of the FPU stack keep values of slots (code without calls
    // out only).
    NativeEmitter(CodeWriter& code, const EvalProgram& p, int held) : c_(code), p_(p), held_(held) {}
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
    static void EmitPools(CodeWriter& c, Xbyak::Label& doubles, const std::vector<double>& doubleValues,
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
    // XDOT of a constant order: the entry of the engine's derivative table loaded above the value
    // of the step before, read at its place from the parameters (r10, or the frame's copy).
    void derivativeEntry(const Step& st);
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
    static void OrdinaryBitsOrJump(CodeWriter& c, const Xbyak::Reg64& base, int at, const Xbyak::Reg32& scratch,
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

    CodeWriter& c_;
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

}  // namespace marlith

#endif
