// The Simpson row entry of a program's code (EvalProgram::RunSimpsonRow).
#include "formula/core/native/emitter.h"

#include <functional>

#ifdef MARLITH_NATIVE_X87

namespace marlith {

void NativeEmitter::simpsonEntry(const std::vector<int>& letters, std::vector<Xbyak::Label>& singles,
                                 Xbyak::Label& single) {
    using namespace Xbyak::util;
    CodeWriter& c = c_;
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
    CodeWriter& c = c_;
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

}  // namespace marlith

#endif
