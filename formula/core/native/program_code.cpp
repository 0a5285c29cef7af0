// The code of a whole program: its entries laid out, the single entry, the constants, and what
// EvalProgram reads of the code.
#include "formula/core/native/emitter.h"

#include <cstdlib>
#include <new>

#ifdef MARLITH_NATIVE_X87

namespace marlith {

int NativeEmitter::Emit() {
    using namespace Xbyak::util;
    CodeWriter& c = c_;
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

void NativeEmitter::EmitPools(CodeWriter& c, Xbyak::Label& doubles, const std::vector<double>& doubleValues,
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
        for (int held = std::min(HeldWanted(p), kMaxHeld);;) {
            CodeWriter code(size + simpsonRoom);
            NativeEmitter emitter(code, p, held);
            // Code that would only call out for every step is slower than the steps themselves.
            if (emitter.Emit() == 0) return nullptr;
            if (emitter.Fits()) {
                code.registers = {emitter.keptCount(), emitter.spilled_};
                return NativeSteps::From(code);
            }
            // The steps need more of the stack than was left them: fewer held values (the
            // steps' own needs do not depend on how many values are held).
            held = std::max(0, 8 - 2 - emitter.Peak());
        }
    } catch (const Xbyak::Error&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* CodeWriter::Scratch(std::size_t size) {
    // (aligned to a page, as the copies are to 64 bytes: alignments within the code stay)
    struct Buffer {
        void* data = nullptr;
        std::size_t size = 0;
        ~Buffer() { std::free(data); }
    };
    thread_local Buffer buffer;
    if (buffer.size < size) {
        std::free(buffer.data);
        buffer.size = 0;
        buffer.data = std::aligned_alloc(4096, (size + 4095) / 4096 * 4096);
        if (!buffer.data) throw std::bad_alloc();
        buffer.size = size;
    }
    return buffer.data;
}

std::shared_ptr<NativeSteps> NativeSteps::From(const CodeWriter& writer) {
    auto steps = std::make_shared<NativeSteps>();
    steps->code_ = ExecutableCode::Copy(writer.getCode(), writer.getSize());
    if (!steps->code_) return nullptr;
    steps->entry = steps->Code() + writer.entryOffset;
    steps->loadsLetters = writer.loadsLetters;
    steps->leaf = writer.leaf;
    steps->registers = writer.registers;
    steps->simpsonOffset = writer.simpsonOffset;
    return steps;
}

EvalProgram::NativeEntry EvalProgram::EntryOf(const NativeSteps& code) { return code.entry; }

EvalProgram::NativeEntry EvalProgram::SimpsonEntryOf(const NativeSteps& code) {
    return code.simpsonOffset ? code.Code() + code.simpsonOffset : nullptr;
}

bool EvalProgram::LoadsLetters(const NativeSteps& code) { return code.loadsLetters; }

bool EvalProgram::IsLeaf(const NativeSteps& code) { return code.leaf; }

EvalProgram::NativeRegisters EvalProgram::RegistersOf(const NativeSteps& code) { return code.registers; }

bool EvalProgram::NativeAvailable() { return true; }

}  // namespace marlith

#endif
