#include "formula/core/field_code.h"

#if defined(MARLITH_NATIVE_PROGRAMS) && defined(__x86_64__) && defined(__GNUC__)
#define MARLITH_FIELD_CODE 1
#include <xbyak/xbyak.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>
#endif

namespace marlith {

#ifdef MARLITH_FIELD_CODE

// The code of one row of programs. It enters with a 0 on the FPU stack (the sampled value each
// program's code takes and drops) and the parameters in r10, and calls each program's code with
// that program's slots, branch memory and io in rdi, rsi and rdx, and a 0 on the FPU stack. The
// programs' code keeps r8, r9, r10 and the SSE registers; the jumps reported so far are kept in
// r8d. After a success the value goes to the root node (its imaginary part +0, written by integer
// stores), the last one staying on the FPU stack as well; the first outcome that is no success
// ends the row with that program's value on the FPU stack.
class FieldCodeBlock : public Xbyak::CodeGenerator {
public:
    FieldCodeBlock() : Xbyak::CodeGenerator(4096, Xbyak::DontSetProtectRWE) {}

    const void* Emit(std::size_t count, const std::uintptr_t* slots,
                     const std::uintptr_t* pending, const std::uintptr_t* io, const std::uintptr_t* code,
                     const std::uintptr_t* roots) {
        using namespace Xbyak::util;
        std::vector<Xbyak::Label> failed(count);
        xor_(r8d, r8d);
        for (std::size_t k = 0; k < count; ++k) {
            if (k > 0) fldz();
            mov(rdi, slots[k]);
            mov(rsi, pending[k]);
            mov(rdx, io[k]);
            mov(rax, code[k]);
            call(rax);
            mov(ecx, eax);
            and_(ecx, 3);
            cmp(ecx, 1);
            jne(failed[k], T_NEAR);
            and_(eax, 4);
            or_(r8d, eax);
            mov(r11, roots[k]);
            if (k + 1 == count) fld(st0);
            storePopAtR11();
            mov(qword[r11 + offsetof(Complex, im)], 0);
            mov(qword[r11 + offsetof(Complex, im) + 8], 0);
        }
        mov(eax, static_cast<std::uint32_t>(count << 16));
        or_(eax, r8d);
        ret();
        for (std::size_t k = 0; k < count; ++k) {
            L(failed[k]);
            movzx(eax, al);
            shl(r8d, 8);
            or_(eax, r8d);
            or_(eax, static_cast<std::uint32_t>(k << 16));
            ret();
        }
        if (!setProtectModeRE(false)) return nullptr;
        return getCode();
    }

private:
    // fstp tbyte [r11]
    void storePopAtR11() {
        db(0x41);
        db(0xDB);
        db(0x3B);
    }
};

bool FieldCode::make(EvalProgram* const* programs, std::size_t count) {
    entry_ = nullptr;
    count_ = 0;
    block_.reset();
    std::uintptr_t slots[kMaxPrograms], pending[kMaxPrograms], io[kMaxPrograms], code[kMaxPrograms],
        roots[kMaxPrograms];
    for (std::size_t k = 0; k < count; ++k) {
        EvalProgram& p = *programs[k];
        if (!p.tree_) return false;
        slots[k] = reinterpret_cast<std::uintptr_t>(p.slots_.data());
        pending[k] = reinterpret_cast<std::uintptr_t>(p.pending_.data());
        io[k] = reinterpret_cast<std::uintptr_t>(p.nativeIo_);
        code[k] = reinterpret_cast<std::uintptr_t>(p.native_.run);
        roots[k] = reinterpret_cast<std::uintptr_t>(&p.tree_->value);
    }
    try {
        auto block = std::make_unique<FieldCodeBlock>();
        const void* entry = block->Emit(count, slots, pending, io, code, roots);
        if (!entry) return false;
        block_ = std::move(block);
        entry_ = entry;
    } catch (const Xbyak::Error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    count_ = count;
    for (std::size_t k = 0; k < count; ++k) {
        made_[k] = {programs[k]->native_.run, programs[k]->slots_.data(), programs[k]->pending_.data(), programs[k]->tree_};
    }
    return true;
}

#else

class FieldCodeBlock {};

bool FieldCode::make(EvalProgram* const*, std::size_t) { return false; }

#endif

FieldCode::FieldCode() = default;
FieldCode::~FieldCode() = default;

std::size_t FieldCode::after(FormulaEngine& e, EvalProgram* const* programs, std::size_t count, Real* values,
                             std::size_t done, unsigned outcome, Real v) {
    // The programs before `done` succeeded (and committed their branch memory) as their Run does.
    for (std::size_t k = 0; k < done; ++k) values[k] = programs[k]->tree_->value.re;
    if ((outcome & kEarlierJumped) && e.WatchJumps) e.JumpSeen = true;
    // Program `done` goes on from its code's outcome, as Run goes on.
    if (!programs[done]->runAfter(e, values[done], static_cast<int>(outcome & 0xffu), v)) return done;
    for (std::size_t k = done + 1; k < count; ++k) {
        if (!programs[k]->Run(e, values[k])) return k;
    }
    return count;
}

}  // namespace marlith
