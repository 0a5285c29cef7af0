// Library routines written in machine code: ln, e^x, tanh, arctan, erf and the operator ^.
#include "formula/core/native/emitter.h"

#ifdef MARLITH_NATIVE_X87

namespace marlith {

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
    // x (1 + tiny), as the library gives it: x itself, in its canonical encoding (a
    // pseudo-denormal comes out normal)
    c_.fmul(c_.qword[c_.rip + pool_label_ + 8 * doubleIndex(1.0)]);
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
        // The logarithm of the last base is kept: [base, x] -> [ln base, x]. The memo lies in
        // the program's slots (a NaN base at first, which equals no base): each program that
        // runs this code keeps its own.
        const int memo = static_cast<int>((p_.powerMemoSlot_ + 2 * static_cast<std::size_t>(st.k)) * sizeof(Real));
        const int memoLog = memo + static_cast<int>(sizeof(Real));
        Xbyak::Label miss, have;
        loadLeft(st);
        loadTbyte(slots_, memo);
        c_.fucomip(c_.st1);  // equal when the base is the last one, a positive finite one
        --depth_;
        c_.jp(miss, Xbyak::CodeGenerator::T_NEAR);
        c_.jne(miss, Xbyak::CodeGenerator::T_NEAR);
        pop();
        loadTbyte(slots_, memoLog);
        c_.jmp(have, Xbyak::CodeGenerator::T_NEAR);
        c_.L(miss);
        leaveUnlessPositive();
        dup(0);
        storePopTbyte(slots_, memo);
        naturalLog();
        dup(0);
        storePopTbyte(slots_, memoLog);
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

}  // namespace marlith

#endif
