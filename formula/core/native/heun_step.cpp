// One Heun step of a trajectory's field as machine code (NativeHeunStep).
#include "formula/core/native/emitter.h"

#ifdef MARLITH_NATIVE_X87

namespace marlith {

int NativeEmitter::FieldBody(Xbyak::Label* fails, const std::vector<int>& onStack, int below) {
    using namespace Xbyak::util;
    // Branch memory only of quotients, which no step reads (it tells jumps alone): written after
    // each run, it comes out as the steps leave it, whatever ran before.
    const auto divisions = static_cast<std::size_t>(
        std::count_if(p_.steps_.begin(), p_.steps_.end(), [](const Step& st) { return st.code == Code::Div; }));
    if (!p_.flat_ || p_.pending_.size() != divisions) return 0;
    for (const Step& st : p_.steps_) {
        if (!Inlines(st) || st.code == Code::Xdot) return 0;  // (no derivative table in a field)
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

// ---- a Heun step of a field ------------------------------------------------------------------
// The code: rdi the state, rsi the parameters (kept in r9 and r10), the outcome's bits in r8; it
// calls nothing and keeps every register a C++ function keeps. The field is written out twice,
// once per evaluation, each part's steps reading the point's letters from the FPU stack.
std::unique_ptr<NativeHeunStep> NativeHeunStep::Make(const std::array<Part, 3>& parts, const Rules& rules) {
    if (!ExecutableCode::RunsHere()) return nullptr;  // (a forked child runs the C++ step)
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
        CodeWriter writer(size);
        CodeWriter& c = writer;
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
        // The branch memory of the field's quotients (each evaluation writes it as it goes): kept
        // as the step finds it, and put back on the way back to the steps, so that a step handed
        // back leaves no trace and the C++ step reports its jumps from where the step before left.
        std::vector<std::int32_t*> quotients;
        for (const Part& part : parts) {
            if (part.kind != PartKind::Program) continue;
            for (const EvalProgram::Pending& entry : part.program->pending_) quotients.push_back(&entry.node->aux);
        }
        auto memory = std::make_unique<std::int32_t[]>(std::max<std::size_t>(quotients.size(), 1));
        const auto memoryAt = reinterpret_cast<std::uint64_t>(memory.get());

        // ---- the step
        c.mov(r9, rdi);
        c.mov(r10, rsi);
        c.xor_(r8d, r8d);  // the outcome's bits
        // Letters out of the ordinary range go to the steps.
        for (int k = 0; k < n; ++k) OrdinaryBitsOrJump(c, r9, p0 + k * kReal, eax, handBack[0]);
        if (!quotients.empty()) c.mov(r11, memoryAt);
        for (std::size_t i = 0; i < quotients.size(); ++i) {
            c.mov(rax, reinterpret_cast<std::uint64_t>(quotients[i]));
            c.mov(ecx, dword[rax]);
            c.mov(dword[r11 + static_cast<int>(4 * i)], ecx);
        }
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
        // Back to the steps with k values on the stack (k >= 1: from the fields, after the
        // quotients' memory was kept, which goes back; 0: from the entry, before).
        for (int k = 7; k >= 1; --k) {
            c.L(handBack[k]);
            c.fstp(st0);
        }
        if (!quotients.empty()) c.mov(r11, memoryAt);
        for (std::size_t i = 0; i < quotients.size(); ++i) {
            c.mov(ecx, dword[r11 + static_cast<int>(4 * i)]);
            c.mov(rax, reinterpret_cast<std::uint64_t>(quotients[i]));
            c.mov(dword[rax], ecx);
        }
        c.L(handBack[0]);
        c.xor_(eax, eax);
        c.ret();

        static_assert(static_cast<Real>(static_cast<double>(Epsilon)) == Epsilon);
        EmitPools(c, constants, doubles, longConstants, longs);
        for (const auto& emitter : emitters) {
            if (emitter) emitter->Pools();
        }
        std::shared_ptr<NativeSteps> code = NativeSteps::From(writer);
        if (!code) return nullptr;
        const auto entry = reinterpret_cast<Entry>(const_cast<std::uint8_t*>(code->Code()));
        return std::unique_ptr<NativeHeunStep>(new NativeHeunStep(std::move(code), entry, std::move(memory)));
    } catch (const Xbyak::Error&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

NativeHeunStep::~NativeHeunStep() = default;

}  // namespace marlith

#endif
