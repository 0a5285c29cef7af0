// The steps of a program in machine code: arithmetic in place, routines called directly or
// through the program's own step, the branch memory, and what the steps read where.
#include "formula/core/native/emitter.h"

#include <functional>

#ifdef MARLITH_NATIVE_X87

namespace marlith {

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
        case Code::Xdot:  // of a constant order (an order beyond the table: the steps' undefined)
            return st.k >= 0 && st.k < XdotValueCount;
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
        case Code::Xdot:
            derivativeEntry(st);
            result = ValueRange::Unknown();
            break;
        default:
            return false;
    }
    finish(st, result);
    return true;
}

namespace {

// Where the engine's derivative table and its count lie from the parameters' values (the
// pointer the code holds): one layout for every engine.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr std::ptrdiff_t kParamsInEngine =
    static_cast<std::ptrdiff_t>(offsetof(FormulaEngine, Params) + offsetof(ParamTable, values));
constexpr int kXdotValuesFromParams =
    static_cast<int>(static_cast<std::ptrdiff_t>(offsetof(FormulaEngine, XdotValues)) - kParamsInEngine);
constexpr int kXdotCountFromParams =
    static_cast<int>(static_cast<std::ptrdiff_t>(offsetof(FormulaEngine, XdotCount)) - kParamsInEngine);
#pragma GCC diagnostic pop
static_assert(sizeof(FormulaEngine::XdotCount) == 2);

}  // namespace

void NativeEmitter::derivativeEntry(const Step& st) {
    // XdotEntry of the step's order k: an order beyond those in use goes back to the steps.
    int base = 10;  // r10: the parameters
    if (!leaf_) {
        c_.mov(c_.r11, c_.qword[c_.rbp - kParamsInFrame]);  // r10 does not survive the calls
        base = 11;
    }
    const Xbyak::Reg64 params = leaf_ ? c_.r10 : c_.r11;
    c_.cmp(c_.word[params + kXdotCountFromParams], st.k);
    c_.jl(fail_[depth_], Xbyak::CodeGenerator::T_NEAR);  // XdotCount < k
    loadTbyte(base, kXdotValuesFromParams + st.k * static_cast<int>(sizeof(Real)));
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
    CodeWriter& c = c_;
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

}  // namespace marlith

#endif
