// The row entries of a program's code: a row of sampled values run at one call, and the rows
// of code that reads every letter from the parameters, one per letter.
#include "formula/core/native/emitter.h"

#ifdef MARLITH_NATIVE_X87

namespace marlith {

void NativeEmitter::ordinaryBitsOrJump(const Xbyak::Reg64& base, int at, const Xbyak::Reg32& scratch,
                                      Xbyak::Label& other) {
    OrdinaryBitsOrJump(c_, base, at, scratch, other);
}

void NativeEmitter::OrdinaryBitsOrJump(CodeWriter& c, const Xbyak::Reg64& base, int at, const Xbyak::Reg32& scratch,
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
    CodeWriter& c = c_;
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
    CodeWriter& c = c_;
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

// The single entry of a letter row: as the single entry of code marked for that letter, the
// other letters known to be real and ordinary; the row stores the sampled value when it ends.
void NativeEmitter::letterEntry(int letter) {
    using namespace Xbyak::util;
    CodeWriter& c = c_;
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

}  // namespace marlith

#endif
