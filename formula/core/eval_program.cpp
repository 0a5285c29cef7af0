#include "formula/core/eval_program.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#include "formula/core/circular.h"
#include "formula/core/constants.h"
#include "formula/core/formula_engine.h"
#include "formula/core/kept_layout.h"
#include "formula/core/token_codes.h"

namespace marlith {

namespace {

enum PendingKind : std::uint8_t {
    KeepAux,   // node->aux takes the value, no jump
    WatchAux,  // node->aux takes the value; a change is a jump
    JoinMark,  // node->mark takes the value (0 left, 1 right); leaving the other piece is a jump
};

constexpr int kMaxSlots = std::numeric_limits<std::uint16_t>::max();

// Whether the tree evaluator writes the node's branch memory (aux or mark) when it evaluates it.
bool WritesBranchMemory(int op) {
    switch (op) {
        case OpDiv: case KwTan: case KwSec: case KwCsc: case KwCot: case KwCoth: case KwCsch:
        case KwIfpos: case KwJoin: case OpSelectNonNeg: case OpSelectNeg: case KwGcd: case OpPeriodic:
        case KwInt: case KwFrac: case KwFloor: case KwCeil: case KwMod: case KwSgn: case KwHvs: case KwGamma:
        case KwPsi:
            return true;
        default:
            return false;
    }
}

// Whether the subtree draws random numbers.
bool DrawsRandom(const ExprNode* n) {
    for (; n; n = n->fourth) {
        if (n->op == KwRand || DrawsRandom(n->left) || DrawsRandom(n->right) || DrawsRandom(n->third)) return true;
    }
    return false;
}

}  // namespace

int EvalProgram::newSlot() {
    if (slots_.size() >= static_cast<std::size_t>(kMaxSlots)) return -1;
    slots_.push_back(0);
    constantSlots_.push_back(false);
    return static_cast<int>(slots_.size() - 1);
}

int EvalProgram::letterSlot(int param) {
    for (const Letter& l : letters_) {
        if (l.param == param) return l.slot;
    }
    const int s = newSlot();
    if (s >= 0) letters_.push_back({static_cast<std::uint16_t>(param), static_cast<std::uint16_t>(s)});
    return s;
}

int EvalProgram::constantSlot(Real v) {
    // Equal constants share a slot (so that equal subexpressions are seen to be equal).
    for (const std::uint16_t c : constants_) {
        if (std::memcmp(&slots_[c], &v, 10) == 0) return c;
    }
    const int s = newSlot();
    if (s >= 0) {
        constants_.push_back(static_cast<std::uint16_t>(s));
        constantSlots_[static_cast<std::size_t>(s)] = true;
        slots_[static_cast<std::size_t>(s)] = v;
        // Whole numbers and most typed constants are doubles: those load faster than 80 bits.
        if (!std::isnan(v) && static_cast<Real>(static_cast<double>(v)) == v) {
            doubleConstants_.push_back({static_cast<std::uint16_t>(s), static_cast<double>(v)});
        }
    }
    return s;
}

namespace {
// The engine whose arithmetic works out constant steps: the steps folded read nothing of an
// engine but its fixed tables.
FormulaEngine& foldingEngine() {
    static FormulaEngine engine;
    return engine;
}
}  // namespace

// The constant slot of a step whose operands are constants and which has no branch memory, its
// value taken by the step itself; -1 for any other step, or one that fails on its constants.
int EvalProgram::foldedConstant(const Step& s) {
    switch (s.code) {
        case Code::Add: case Code::Sub: case Code::Mul: case Code::Square: case Code::PowConst: case Code::Sqrt:
        case Code::Exp: case Code::Ln: case Code::Tanh: case Code::Abs: case Code::Sine: case Code::Cosine:
        case Code::Function:
            break;
        default:
            return -1;
    }
    const auto constant = [&](std::uint16_t slot) { return constantSlots_[slot]; };
    const bool leftRead = isBinary(s.code) && s.code != Code::PowConst;
    if (!constant(s.b) || (leftRead && !constant(s.a))) return -1;
    Step t = s;
    t.flag = 0;  // both operands from their slots, the value kept nowhere
    Real value = 0;
    if (!step(foldingEngine(), t, value, 0)) return -1;
    return constantSlot(value);
}

void EvalProgram::clearTables() {
    native_.clear();
    slots_.clear();
    letters_.clear();
    steps_.clear();
    pending_.clear();
    doubleConstants_.clear();
    constants_.clear();
    constantSlots_.clear();
    powerMemos_.clear();
    integrands_.clear();
}

namespace {
// (programs are laid out and run on more than one thread)
std::atomic<std::int64_t> layouts{0};
std::atomic<int> nativeAfter{32};
}  // namespace

void EvalProgram::SetNativeAfter(int runs) { nativeAfter.store(runs, std::memory_order_relaxed); }
int EvalProgram::NativeAfter() { return nativeAfter.load(std::memory_order_relaxed); }

// The code for parameter n, translated now unless it was before (runs < 0: only where code of
// an equal program is at hand).
void EvalProgram::pickNative(int n, int runs) {
    for (const NativeCache::Entry& entry : native_.entries) {
        if (entry.n == n) {
            useNative(&entry);
            return;
        }
    }
    if (!integrands_.empty()) {
        native_.runs = std::numeric_limits<int>::min() / 2;  // none: the integrals call the engine
        return;
    }
    int wanted = 0;
    const int total = runs < 0 ? runs : runs + native_.waited;
    std::shared_ptr<NativeSteps> code = Translate(*this, total, wanted);
    if (!code) {
        if (runs < 0) return;
        if (wanted > total) {
            // Not yet: tried again once the program has run the runs wanted.
            native_.waited = wanted - NativeAfter();
            native_.runs = NativeAfter() - (wanted - total);
        } else {
            native_.runs = std::numeric_limits<int>::min() / 2;  // none: not again for these marks
        }
        return;
    }
    // A few parameters at most are sampled in turn (x and y of a surface).
    if (native_.entries.size() >= 4) native_.entries.erase(native_.entries.begin());
    native_.entries.push_back({n, code, EntryOf(*code), LoadsLetters(*code), IsLeaf(*code), SimpsonEntryOf(*code)});
    useNative(&native_.entries.back());
}

void EvalProgram::useNative(const NativeCache::Entry* entry) {
    native_.current = entry ? entry->entry : nullptr;
    native_.currentLoadsLetters = entry && entry->loadsLetters;
    native_.leaf = entry && entry->leaf;
    native_.simpson = entry ? entry->simpson : nullptr;
    const bool code = native_.current != nullptr;
    native_.sampledAt = code && markedFor_ >= 0 && onlyVariable_ ? markedFor_ : NativeCache::kNoParameter;
    native_.run = code && markedFor_ == -1 && (native_.currentLoadsLetters || onlyVariable_) ? native_.current : nullptr;
}

EvalProgram::NativeRegisters EvalProgram::RegistersOfNative() const {
    for (const NativeCache::Entry& entry : native_.entries) {
        if (entry.entry == native_.current && entry.code) return RegistersOf(*entry.code);
    }
    return {};
}

std::int64_t EvalProgram::Layouts() { return layouts.load(std::memory_order_relaxed); }

bool EvalProgram::Build(ExprNode* tree) { return Build(tree, 0); }

bool EvalProgram::Build(ExprNode* tree, std::size_t nodes) {
    layouts.fetch_add(1, std::memory_order_relaxed);
    // Every node gives at most one step and one slot (JOIN's missing switch value one more):
    // room for all of them at once.
    steps_.reserve(nodes);
    slots_.reserve(nodes + 1);
    constantSlots_.reserve(nodes + 1);
    // Constants are leaves, and a formula's leaves are about half its nodes.
    constants_.reserve(nodes / 2 + 1);
    doubleConstants_.reserve(nodes / 2 + 1);
    tree_ = tree;
    markedFor_ = -2;
    clearTables();
    // A leaf alone is not worth a program (and a letter's value may be complex).
    flat_ = tree && (tree->left || tree->right);
    // A run hands back the value of its last step, which must be the root's.
    if (flat_) {
        const int root = layOut(tree);
        flat_ = root >= 0 && !steps_.empty() && steps_.back().dst == root;
    }
    if (!flat_) clearTables();
    // The machine code's memos of its ^ steps: a NaN base, which equals no base.
    powerMemoSlot_ = slots_.size();
    for (std::size_t k = 0; k < powerMemos_.size(); ++k) {
        slots_.push_back(std::numeric_limits<Real>::quiet_NaN());
        slots_.push_back(0);
    }
    soleLetter_ = letters_.size() == 1 ? letters_.front().param : -1;
    return flat_;
}

bool EvalProgram::RunsCheaply() const {
    if (flat_) return integrands_.empty();
    const ExprNode* t = tree_;
    return !t || (!t->left && !t->right && !t->third && !t->fourth && (ExprIsPlainConstant(t) || IsLetterCode(t->op)));
}

// Lays out the subtree n (children first, in the order the tree evaluator visits them) and gives
// the slot of its value, or -1 when some node of it has no step.
int EvalProgram::layOut(ExprNode* n) {
    if (!n) return -1;
    const int op = n->op;
    if (op >= OpLetterAt && op <= OpLetterZ) return letterSlot(op - OpLetterAt);
    if (op == OpConst) {
        if (n->aux != 0 || n->value.im != 0) return -1;
        return constantSlot(n->value.re);
    }

    Step s{};
    bool binary = false, unary = false;
    switch (op) {
        case OpAdd: s.code = Code::Add; binary = true; break;
        case OpSub: s.code = Code::Sub; binary = true; break;
        case OpMul: s.code = Code::Mul; binary = true; break;
        case OpDiv: s.code = Code::Div; binary = true; break;
        case OpPow: s.code = Code::Pow; binary = true; break;
        case KwMax: s.code = Code::Max; binary = true; break;
        case KwMin: s.code = Code::Min; binary = true; break;
        case KwMod: s.code = Code::Mod; binary = true; break;
        case KwRoot: s.code = Code::Root; binary = true; break;
        case KwPowN:
            if (n->right && n->right->op == KwMod) return -1;  // modular power
            s.code = Code::PowN;
            binary = true;
            break;
        case OpSquare: s.code = Code::Square; unary = true; break;
        case KwSqrt: s.code = Code::Sqrt; unary = true; break;
        case KwExp: s.code = Code::Exp; unary = true; break;
        case KwLn: s.code = Code::Ln; unary = true; break;
        case KwAbs: s.code = Code::Abs; unary = true; break;
        case KwArg: s.code = Code::Arg; unary = true; break;
        case KwSgn: s.code = Code::Sgn; unary = true; break;
        case KwHvs: s.code = Code::Hvs; unary = true; break;
        case KwErf: s.code = Code::Erf; unary = true; break;
        case KwGauss: s.code = Code::Gauss; unary = true; break;
        case KwGamma: s.code = Code::Gamma; unary = true; break;
        case KwArctan: s.fn = &FormulaArithmetic::EvalArctan; break;
        case KwCos: s.fn = &FormulaArithmetic::EvalCos; break;
        case KwSinh: s.fn = &FormulaArithmetic::EvalSinh; break;
        case KwCosh: s.fn = &FormulaArithmetic::EvalCosh; break;
        case KwTanh: s.code = Code::Tanh; unary = true; break;
        case KwArccos: s.fn = &FormulaArithmetic::EvalArccos; break;
        case KwArcsin: s.fn = &FormulaArithmetic::EvalArcsin; break;
        case KwSin: s.fn = &FormulaArithmetic::EvalSin; break;
        case KwLog: s.fn = &FormulaArithmetic::EvalLog10; break;
        case KwSech: s.fn = &FormulaArithmetic::EvalSech; break;
        case KwArgsinh: s.fn = &FormulaArithmetic::EvalArgsinh; break;
        case KwArgcosh: s.fn = &FormulaArithmetic::EvalArgcosh; break;
        case KwArgtanh: s.fn = &FormulaArithmetic::EvalArgtanh; break;
        case KwArgcoth: s.fn = &FormulaArithmetic::EvalArgcoth; break;
        case KwArccot: s.fn = &FormulaArithmetic::EvalArccot; break;
        case KwTan: s.quotient = &FormulaArithmetic::EvalTan; break;
        case KwSec: s.quotient = &FormulaArithmetic::EvalSec; break;
        case KwCsc: s.quotient = &FormulaArithmetic::EvalCsc; break;
        case KwCot: s.quotient = &FormulaArithmetic::EvalCot; break;
        case KwCoth: s.quotient = &FormulaArithmetic::EvalCoth; break;
        case KwCsch: s.quotient = &FormulaArithmetic::EvalCsch; break;
        case KwInt: s.piece = &FormulaArithmetic::EvalIntPart; break;
        case KwFrac: s.piece = &FormulaArithmetic::EvalFrac; break;
        case KwFloor: s.code = Code::Floor; unary = true; break;
        case KwCeil: s.code = Code::Ceil; unary = true; break;
        case KwXdot: s.code = Code::Xdot; unary = true; break;
        case KwIntegral: {
            // The bounds in the tree evaluator's order (the range's left end, then its right end),
            // then the integral through the engine, its integrand laid out here.
            ExprNode* bound = n->left;
            const ExprNode* range = n->right;
            // An integrand that draws random numbers leaves the program to the tree: a run that
            // fails after its integral would have the tree draw them again, other numbers.
            if (!bound || bound->op != OpBound || !bound->left || !bound->right || !IsLetterCode(bound->right->op) ||
                !range || range->op != OpIntRange || !range->left || !range->right || range->third ||
                range->fourth || DrawsRandom(bound->left)) {
                return -1;
            }
            const int a = layOut(range->left);
            const int b = a < 0 ? -1 : layOut(range->right);
            if (b < 0) return -1;
            s.code = Code::Integral;
            s.a = static_cast<std::uint16_t>(a);
            s.b = static_cast<std::uint16_t>(b);
            s.node = n;
            s.d = integrands_.empty() ? 1 : 0;  // the first integral starts the loop budget
            s.k = static_cast<std::int32_t>(integrands_.size());
            integrands_.emplace_back();
            integrands_.back().program.Build(bound->left);
            Integrand& in = integrands_.back();
            listIntegrandState(bound->left, in);
            in.pure = in.program.IsFlat() && KeptLayout::PureTree(bound->left);
            in.alone = in.pure && in.program.letters_.size() == 1 &&
                       in.program.letters_.front().param == bound->right->op - OpLetterAt;
            const int dst = newSlot();
            if (dst < 0) return -1;
            s.dst = static_cast<std::uint16_t>(dst);
            steps_.push_back(s);
            return dst;
        }
        case KwJoin:
        case KwIfpos:
        case OpSelectNonNeg:
        case OpSelectNeg: {
            // Children in the tree evaluator's order: left, third, right, then JOIN's switch value.
            if (!n->left || !n->third || !n->right) return -1;
            if (op != KwJoin && n->fourth) return -1;
            const int l = layOut(n->left);
            const int t = l < 0 ? -1 : layOut(n->third);
            const int r = t < 0 ? -1 : layOut(n->right);
            int f = -1;
            if (r >= 0 && op == KwJoin) f = n->fourth ? layOut(n->fourth) : constantSlot(0);
            if (r < 0 || (op == KwJoin && f < 0)) return -1;
            s.code = op == KwJoin ? Code::Join : (op == KwIfpos ? Code::Ifpos : Code::Select);
            s.flag = op == OpSelectNonNeg ? kSelectLeftOnNonNegative : 0;
            s.a = static_cast<std::uint16_t>(l);
            s.b = static_cast<std::uint16_t>(r);
            s.c = static_cast<std::uint16_t>(t);
            s.d = static_cast<std::uint16_t>(op == KwJoin ? f : 0);
            s.node = n;
            s.k = static_cast<std::int32_t>(pending_.size());
            pending_.push_back({n, 0, op == KwJoin || op == KwIfpos ? JoinMark : WatchAux});
            const int dst = newSlot();
            if (dst < 0) return -1;
            s.dst = static_cast<std::uint16_t>(dst);
            steps_.push_back(s);
            return dst;
        }
        default:
            return -1;
    }
    if (s.fn) s.code = Code::Function;
    if (s.fn == static_cast<ComplexFn>(&FormulaArithmetic::EvalSin)) s.code = Code::Sine;
    if (s.fn == static_cast<ComplexFn>(&FormulaArithmetic::EvalCos)) s.code = Code::Cosine;
    if (s.quotient) s.code = Code::Quotient;
    if (s.piece) s.code = Code::Piece;
    if (s.fn || s.quotient || s.piece) unary = true;

    if (n->third || n->fourth) return -1;
    if (binary) {
        if (!n->left || !n->right) return -1;
        // An integer power with a constant order: the order is known now.
        if (s.code == Code::PowN && ExprIsPlainConstant(n->left) && n->left->value.im == 0) {
            int k = 0;
            if (!NearIntegerArgument(n->left->value, k)) return -1;
            s.code = Code::PowConst;
            s.k = k;
            const int r = layOut(n->right);
            if (r < 0) return -1;
            s.b = static_cast<std::uint16_t>(r);
        } else {
            const int l = layOut(n->left);
            const int r = l < 0 ? -1 : layOut(n->right);
            if (r < 0) return -1;
            s.a = static_cast<std::uint16_t>(l);
            s.b = static_cast<std::uint16_t>(r);
        }
    } else if (unary) {
        if (n->left || !n->right) return -1;
        const int r = layOut(n->right);
        if (r < 0) return -1;
        s.b = static_cast<std::uint16_t>(r);
    } else {
        return -1;
    }
    if (s.code == Code::Xdot) {
        // A constant order is read now (one beyond the table where it names no entry); a run
        // then only checks it against the entries in use. -1: the order is the operand's value.
        int k = 0;
        s.k = -1;
        if (ExprIsPlainConstant(n->right) && n->right->value.im == 0) {
            s.k = NearIntegerArgument(n->right->value, k) && k >= 0 && k < XdotValueCount ? k : XdotValueCount;
        }
    }
    s.node = n;
    // A step of constants alone (cos(pi/3) in the formula of a turned copy, 1*1 - 1*1 in that of
    // a mirrored one) has a single value: worked out now by the very step a run would take, it is
    // a constant of the program. The root stays a step, the value a run hands back.
    if (n != tree_) {
        const int folded = foldedConstant(s);
        if (folded >= 0) return folded;
    }
    switch (s.code) {
        case Code::Div:
        case Code::Quotient:
        case Code::Piece:
        case Code::Floor:
        case Code::Ceil:
        case Code::Mod:
        case Code::Sgn:
        case Code::Hvs:
        case Code::Gamma:
            s.k = static_cast<std::int32_t>(pending_.size());
            pending_.push_back({n, 0, KeepAux});
            break;
        default:
            break;
    }
    // SIN and COS of one operand: the first of them computes both (RealSinCos gives the very
    // values of RealSin and RealCos), the second reads the other value from its slot.
    const bool sine = s.code == Code::Sine;
    if (sine || s.code == Code::Cosine) {
        const Code partner = sine ? Code::Cosine : Code::Sine;
        for (std::size_t i = steps_.size() > 64 ? steps_.size() - 64 : 0; i < steps_.size(); ++i) {
            Step& t = steps_[i];
            if (t.code != partner || t.b != s.b) continue;
            const int other = newSlot();
            if (other < 0) return -1;
            t.code = Code::SinCos;
            t.k = sine ? 0 : 1;  // 0: the step's own value is the cosine
            t.c = static_cast<std::uint16_t>(other);
            return other;
        }
    }
    // A step without branch memory that repeats an earlier one (same routine, same operands)
    // gives the same value: the earlier value serves both (x^2 in (x^2-1)/(x^2+1)).
    if (IsPure(s.code)) {
        const std::size_t from = steps_.size() > 64 ? steps_.size() - 64 : 0;
        for (std::size_t i = from; i < steps_.size(); ++i) {
            const Step& t = steps_[i];
            const bool sameK = t.k == s.k || s.code == Code::Pow;  // a ^ step's k names its memo
            if (t.code == s.code && t.fn == s.fn && sameK && t.a == s.a && t.b == s.b) return t.dst;
        }
    }
    if (s.code == Code::Pow) {
        s.k = static_cast<std::int32_t>(powerMemos_.size());
        powerMemos_.emplace_back();
    }
    const int dst = newSlot();
    if (dst < 0) return -1;
    s.dst = static_cast<std::uint16_t>(dst);
    steps_.push_back(s);
    return dst;
}

// The nodes of an integrand whose state its samples change: those with branch memory, and the
// integrals inside it (whose caches the samples move along).
void EvalProgram::listIntegrandState(ExprNode* n, Integrand& in) {
    for (; n; n = n->fourth) {
        if (n->op == KwIntegral) {
            in.caches.push_back({n, {}, {}});
            listIntegrandState(n->left, in);
            listIntegrandState(n->right, in);
            return;  // (its third and fourth links are the cache)
        }
        if (WritesBranchMemory(n->op)) in.memory.push_back({n, 0, 0});
        listIntegrandState(n->left, in);
        listIntegrandState(n->right, in);
        listIntegrandState(n->third, in);
    }
}

// Marks the operands that come straight from the step before (its value is still at hand) and
// those that are the letter of parameter n (the value being sampled), and the values that must
// be kept in their slots for a later step.
void EvalProgram::markOperands(int n) {
    int varSlot = -1;
    for (const Letter& l : letters_) {
        if (l.param == n) varSlot = l.slot;
    }
    std::vector<std::uint8_t>& readFromSlot = readFromSlot_;
    readFromSlot.assign(slots_.size(), 0);
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        Step& st = steps_[i];
        const int previous = i > 0 ? steps_[i - 1].dst : -1;
        st.flag = static_cast<std::uint8_t>(st.flag & kSelectLeftOnNonNegative);
        auto kind = [&](std::uint16_t slot, std::uint8_t last, std::uint8_t var, std::uint8_t constant,
                        double& value) -> std::uint8_t {
            if (slot == previous) return last;
            if (slot == varSlot) return var;
            for (const DoubleConstant& c : doubleConstants_) {
                if (c.slot == slot) {
                    value = c.value;
                    return constant;
                }
            }
            readFromSlot[slot] = 1;
            return 0;
        };
        if (st.code == Code::Join || st.code == Code::Ifpos || st.code == Code::Select) {
            st.flag |= kind(st.a, kLeftIsLast, kLeftIsVariable, kLeftIsConstant, st.leftConstant);
            st.switchKinds = kind(st.c, 1, 2, 3, st.switchConstant);
            if (st.code == Code::Join) st.switchKinds |= kind(st.d, 1, 2, 3, st.thresholdConstant) << 2;
            st.flag |= kind(st.b, kRightIsLast, kRightIsVariable, kRightIsConstant, st.rightConstant);
            continue;
        }
        if (st.code != Code::PowConst && isBinary(st.code)) {
            st.flag |= kind(st.a, kLeftIsLast, kLeftIsVariable, kLeftIsConstant, st.leftConstant);
        }
        st.flag |= kind(st.b, kRightIsLast, kRightIsVariable, kRightIsConstant, st.rightConstant);
    }
    for (Step& st : steps_) {
        if (readFromSlot[st.dst]) st.flag |= kStore;
    }
    variableInSlot_ = varSlot >= 0 && readFromSlot[static_cast<std::size_t>(varSlot)];
    onlyVariable_ = letters_.size() == (varSlot >= 0 ? 1u : 0u) && !variableInSlot_;
    markedFor_ = n;
    native_.runs = 0;
    native_.waited = 0;
    const NativeCache::Entry* found = nullptr;
    for (const NativeCache::Entry& entry : native_.entries) {
        if (entry.n == n) found = &entry;
    }
    useNative(found);
}

// The branch memory of a run whose steps all succeeded, and its jumps.
[[gnu::always_inline]] inline void EvalProgram::commitPending(FormulaEngine& e) {
    bool jump = false;
    for (const Pending& p : pending_) {
        if (p.kind == JoinMark) {
            if (p.node->mark == 1 - p.value) jump = true;
            p.node->mark = static_cast<std::int16_t>(p.value);
        } else {
            if (p.kind == WatchAux && p.node->aux != p.value) jump = true;
            p.node->aux = p.value;
        }
    }
    if (jump && e.WatchJumps) e.JumpSeen = true;
}

// The run proper: parameters into their slots, the steps, then the branch memory. Inlined into
// Run and RunAt: on this FPU an 80-bit value handed through memory right after it was stored
// waits for the store, so the sampled value and the result stay in registers where they can.
[[gnu::always_inline]] inline bool EvalProgram::run(FormulaEngine& e, int n, Real x, Real& out, int tried,
                                                     Real triedValue) {
    // No step loops, so the loop budget of the evaluation is left alone (every evaluation that
    // loops starts a fresh one). A program that reads other letters than the sampled one reads
    // them all from the parameters (the sampled one was set there): one set of marks and one
    // machine code serve whichever letter is sampled (x and y of a surface in turn).
    if (n != soleLetter_) n = -1;
    if (markedFor_ != n) markOperands(n);
    bool loaded = onlyVariable_;
    if (tried < 0) {
        const int after = NativeAfter();
        if (!native_.current && after >= 0) {
            // Code made for an equal program before (the same formula laid out again for every
            // scan or integral) is taken at the first run; new code only after some runs.
            const int runs = native_.runs++;
            if (runs >= after) {
                pickNative(n, runs);
            } else if (runs == 0) {
                pickNative(n, -1);
            }
        }
        // Code that reads the parameters itself hands a complex one back to the steps.
        if (native_.current && !native_.currentLoadsLetters && !loaded) {
            if (!loadLetters(e, n, x)) return false;
            loaded = true;
        }
        if (native_.current) {
            // (the parameter holds x already)
            tried = callNative(e, x, triedValue);
        }
    }
    if (Succeeded(tried)) {
        // (the code committed the branch memory)
        if (Jumped(tried) && e.WatchJumps) e.JumpSeen = true;
        out = triedValue;
        return true;
    }
    if (tried == 0) return false;
    if (!loaded && !loadLetters(e, n, x)) return false;
    // 2: some value left the range in which the code's plain arithmetic is the guarded one
    Real last = 0;
    for (Step& st : steps_) {
        if (!step(e, st, last, x)) return false;
    }
    if (!pending_.empty()) commitPending(e);
    out = last;
    return true;
}

// One step: its value from the value of the step before (last), the sampled value x and the
// slots, into last (and its slot when a later step reads it there).
[[gnu::always_inline]] inline bool EvalProgram::step(FormulaEngine& e, Step& st, Real& last, Real x) {
    Real* s = slots_.data();
    Pending* pend = pending_.data();
    {
        const unsigned f = st.flag;
        const Real r = (f & kRightIsLast)       ? last
                       : (f & kRightIsVariable) ? x
                       : (f & kRightIsConstant) ? static_cast<Real>(st.rightConstant)
                                                : s[st.b];
        const auto left = [&]() -> Real {
            return (f & kLeftIsLast)       ? last
                   : (f & kLeftIsVariable) ? x
                   : (f & kLeftIsConstant) ? static_cast<Real>(st.leftConstant)
                                           : s[st.a];
        };
        Real v;
        switch (st.code) {
            case Code::Add:
                v = left() + r;
                break;
            case Code::Sub:
                v = left() - r;
                break;
            case Code::Mul:
                if (!e.EvalRealMul(left(), r, v)) return false;
                break;
            case Code::Square:
                if (!e.EvalRealMul(r, r, v)) return false;
                break;
            case Code::Div: {
                std::int32_t branch = 0;
                if (!e.EvalRealDiv(left(), r, v, branch)) return false;
                pend[st.k].value = branch;
                pend[st.k].kind = std::fabs(r) < DivisionWatchLimit ? WatchAux : KeepAux;
                break;
            }
            case Code::PowConst:
                // EvalIntPower's square and multiply with guarded products, written out for the
                // common orders (1 times a guarded product is that product): x^2 = x x,
                // x^3 = (1 x)(x x), x^4 = (x x)(x x), x^5 = (1 x)((x x)(x x)).
                if (st.k >= 2 && st.k <= 5) {
                    Real sq = 0;
                    if (!e.EvalRealMul(r, r, sq)) return false;
                    Real high = sq;
                    if (st.k >= 4 && !e.EvalRealMul(sq, sq, high)) return false;
                    if (st.k % 2 == 0) {
                        v = high;
                    } else {
                        Real one = 0;
                        if (!e.EvalRealMul(1, r, one) || !e.EvalRealMul(one, high, v)) return false;
                    }
                } else if (!e.EvalIntPower(st.k, r, v)) {
                    return false;
                }
                break;
            case Code::Sqrt:
                if (!RealSqrt(r, v)) return false;
                break;
            case Code::Abs: {
                const Real sq = r * r;
                v = sq < SquareEpsilon ? 0 : std::sqrt(sq);
                break;
            }
            case Code::Floor:
            case Code::Ceil: {
                std::int32_t piece = st.node->aux;
                const bool ok = st.code == Code::Floor ? e.EvalFloor(r, v, piece) : e.EvalCeil(r, v, piece);
                if (!ok) return false;
                pend[st.k].value = piece;
                pend[st.k].kind = WatchAux;
                break;
            }
            case Code::Sine:
            case Code::Cosine:
                // EvalSin's and EvalCos's real path
                if (!(std::fabs(r) <= TrigArgLimit)) return false;
                v = st.code == Code::Sine ? RealSin(r) : RealCos(r);
                break;
            case Code::Xdot:
                if (!XdotEntry(e, st, r, v)) return false;
                break;
            case Code::Max:
                v = e.MaxValue(left(), r);
                break;
            case Code::Min:
                v = e.MinValue(left(), r);
                break;
            case Code::Join:
            case Code::Ifpos:
            case Code::Select: {
                // The switch value and JOIN's threshold: kinds as for the operands (0 a slot, 1 the
                // step before, 2 the variable, 3 a double constant).
                const auto piece = [&](unsigned kind, double constant, std::uint16_t slot) -> Real {
                    return kind == 1 ? last : kind == 2 ? x : kind == 3 ? static_cast<Real>(constant) : s[slot];
                };
                const Real t = piece(st.switchKinds & 3u, st.switchConstant, st.c);
                bool takeLeft;
                if (st.code == Code::Join) {
                    takeLeft = piece(st.switchKinds >> 2, st.thresholdConstant, st.d) <= t;
                    pend[st.k].value = takeLeft ? 0 : 1;
                } else if (st.code == Code::Ifpos) {
                    takeLeft = t > 0;
                    pend[st.k].value = takeLeft ? 0 : 1;
                } else {
                    takeLeft = ((f & kSelectLeftOnNonNegative) != 0) == (t >= 0);
                    pend[st.k].value = t >= 0 ? 1 : -1;
                }
                v = takeLeft ? left() : r;
                break;
            }
            case Code::Integral:
                if (!integralStep(e, st, left(), r, v)) return false;
                break;
            default: {
                const Real l = isBinary(st.code) ? left() : 0;
                if (!otherStep(e, st, l, r, v)) return false;
                break;
            }
        }
        last = v;
        if (f & kStore) s[st.dst] = v;
    }
    return true;
}

int EvalProgram::NativeStep(EvalProgram* self, FormulaEngine* e, std::uint32_t i, Real* io) {
    const Step& st = self->steps_[i];
    // XDOT of a constant order, the right side of an n-th order equation, without the frame of
    // the other steps (its operand is not read).
    if (st.code == Code::Xdot && st.k >= 0) {
        if (!XdotEntry(*e, st, 0, io[0])) return 0;
        if (st.flag & kStore) self->slots_[st.dst] = io[0];
        return 1;
    }
    return OtherNativeStep(self, e, i, io);
}

int EvalProgram::OtherNativeStep(EvalProgram* self, FormulaEngine* e, std::uint32_t i, Real* io) {
    Real last = io[0];
    if (!self->step(*e, self->steps_[i], last, io[2])) return 0;
    io[0] = last;
    return 1;
}

// The parameters a run reads, into their slots; false when one holds a complex value.
bool EvalProgram::loadLetters(const FormulaEngine& e, int n, Real x) {
    Real* s = slots_.data();
    for (const Letter& l : letters_) {
        if (l.param == n) {
            if (variableInSlot_) s[l.slot] = x;
            continue;
        }
        const Complex& v = e.Params.values[l.param];
        if (v.im != 0) return false;
        s[l.slot] = v.re;
    }
    return true;
}


// The integral step: the integral from left to x through the engine, with its integrand's program.
// What the integral changes is kept as the step finds it, for a run that fails.
bool EvalProgram::integralStep(FormulaEngine& e, const Step& st, Real left, Real x, Real& v) {
    if (st.d) {
        // The loop budget of the evaluation starts at its first loop, as the tree evaluator
        // starts it (no step before the first integral changes the engine: a failed run puts
        // back the jump report and the loop budget as they were before it).
        engineFound_ = {e.JumpSeen, e.budgetSpent_, e.loopStepsLeft_};
        if (e.evalNesting_ == 0) {
            e.loopStepsLeft_ = FormulaEngine::LoopBudget;
            e.budgetSpent_ = false;
        }
    }
    Integrand& in = integrands_[static_cast<std::size_t>(st.k)];
    // (a cache not made yet is made as 0 and 0)
    in.ran = true;
    in.bounds = st.node->third ? st.node->third->value : Complex(0, 0);
    in.cached = st.node->fourth ? st.node->fourth->value : Complex(0, 0);
    for (Integrand::Memory& m : in.memory) {
        m.aux = m.node->aux;
        m.mark = m.node->mark;
    }
    for (Integrand::Cache& c : in.caches) {
        c.bounds = c.node->third ? c.node->third->value : Complex(0, 0);
        c.cached = c.node->fourth ? c.node->fourth->value : Complex(0, 0);
    }
    // (what the integral evaluates inside is nested in the evaluation)
    ++e.evalNesting_;
    const bool ok = e.EvalIntegral(st.node, left, x, &in.program, in.pure, in.alone ? &in.last : nullptr);
    --e.evalNesting_;
    v = st.node->value.re;
    return ok;
}

// The steps that call out to the engine's routines (the call costs more than the dispatch here).
bool EvalProgram::otherStep(FormulaEngine& e, Step& st, Real left, Real x, Real& v) {
    // The branch memory entry, for the steps that have one.
    const auto pend = [&]() -> Pending& { return pending_[static_cast<std::size_t>(st.k)]; };
    switch (st.code) {
        case Code::PowN: {
            int k = 0;
            return NearIntegerArgument(Complex(left, 0), k) && e.EvalIntPower(k, x, v);
        }
        case Code::Exp:
            return RealExp(x, v);
        case Code::Ln:
            return RealLn(x, v);
        case Code::Tanh:
            return RealTanh(x, v);
        case Code::Pow: {
            const Real base = left;
            int k = 0;
            if (NearIntegerArgument(Complex(x, 0), k)) return e.EvalIntPower(k, base, v);
            // EvalRealPower, with the logarithm of a repeated base kept.
            if (!(base >= 0) || std::isnan(x)) return false;
            if (base == 0) {
                if (!(x > 0)) return false;
                v = 0;
                return true;
            }
            PowerMemo& memo = powerMemos_[static_cast<std::size_t>(st.k)];
            if (!memo.valid || memo.base != base) {
                memo.base = base;
                memo.log = std::log(base);
                memo.valid = true;
            }
            const Real t = x * memo.log;
            if (t < -ExpArgLimit) {
                v = 0;
            } else {
                if (!(t <= ExpArgLimit)) return false;
                v = std::exp(t);
            }
            return true;
        }
        case Code::Root: {
            int k = 0;
            Complex out;
            if (!NearIntegerArgument(Complex(left, 0), k) || !e.EvalRoot(k, Complex(x, 0), out)) return false;
            v = out.re;
            return true;
        }
        case Code::Arg:
            v = ComplexAngle(x, 0);
            return true;
        case Code::Function: {
            Complex out;
            if (!(e.*st.fn)(Complex(x, 0), out) || out.im != 0) return false;
            v = out.re;
            return true;
        }
        case Code::Quotient: {
            Complex out;
            std::int32_t branch = st.node->aux;
            if (!(e.*st.quotient)(Complex(x, 0), out, branch) || out.im != 0) return false;
            v = out.re;
            pend().value = branch;
            pend().kind = WatchAux;
            return true;
        }
        case Code::SinCos: {
            if (!(std::fabs(x) <= TrigArgLimit)) return false;  // EvalSin's and EvalCos's limit
            Real sn = 0, cs = 0;
            RealSinCos(x, sn, cs);
            v = st.k == 0 ? cs : sn;
            slots_[st.c] = st.k == 0 ? sn : cs;
            return true;
        }
        case Code::Erf:
            return e.EvalErf(x, v);
        case Code::Gauss:
            e.EvalGauss(x, v);
            return true;
        default:
            break;
    }
    // The rounding and step functions: their piece is remembered.
    std::int32_t piece = st.node->aux;
    PendingKind kind = WatchAux;
    switch (st.code) {
        case Code::Piece:
            if (!(e.*st.piece)(x, v, piece)) return false;
            break;
        case Code::Mod:
            if (!e.EvalMod(left, x, v, piece)) return false;
            break;
        case Code::Sgn: {
            Complex out;
            e.EvalSgn(Complex(x, 0), out, piece);
            v = out.re;
            break;
        }
        case Code::Hvs:
            e.EvalHvs(x, v, piece);
            break;
        case Code::Gamma:
            if (!e.EvalRealGamma(x, v, piece)) return false;
            if (piece >= 1) kind = KeepAux;
            break;
        default:
            return false;
    }
    pend().value = piece;
    pend().kind = kind;
    return true;
}

bool EvalProgram::Run(FormulaEngine& e) {
    Real v;
    return Run(e, v);
}

// Run past its inline part (tried: the outcome of the machine code that part ran, -1 none).
bool EvalProgram::runAfter(FormulaEngine& e, Real& value, int tried, Real triedValue) {
    if (flat_ && !e.ComplexEval) {
        Real v = 0;
        for (Integrand& in : integrands_) in.ran = false;
        if (run(e, -1, 0, v, tried, triedValue)) {
            value = v;
            tree_->value = Complex(v, 0);
            return true;
        }
        if (!integrands_.empty()) restoreIntegrals(e);
    }
    const bool ok = e.Evaluate(tree_);
    if (ok && tree_) value = tree_->value.re;
    return ok;
}

// RunAt past its inline part (tried: the outcome of the machine code that part ran, -1 none; the
// parameter is set then).
// The row entry of translated code: placed before its single entry, at the distance the eight
// bytes before the single entry give.
const void* EvalProgram::RowEntryOf(NativeEntry single) {
    const auto* at = static_cast<const unsigned char*>(single);
    std::uint64_t back = 0;
    std::memcpy(&back, at - sizeof back, sizeof back);
    return at - back;
}

// After the row entry ran `done` points from i with this outcome: true when the row is through;
// otherwise the point the code did not decide is run by the steps, as RunAt runs it, and i moves
// past it.
bool EvalProgram::afterRowEntry(FormulaEngine& e, int n, const Real* xs, std::size_t count, Real* out,
                                std::uint8_t* flags, std::size_t& i, std::size_t done, int outcome, Real v) {
    if (!e.WatchJumps && !pending_.empty()) {
        for (std::size_t k = i; k < i + done; ++k) flags[k] = RowDefined;
    }
    i += done;
    if (outcome == 1) {
        e.JumpSeen = (flags[count - 1] & RowJumped) != 0;
        return true;
    }
    e.JumpSeen = false;
    const bool ok = runAtAfter(e, n, xs[i], out[i], outcome, v);
    flags[i] = static_cast<std::uint8_t>((ok ? RowDefined : 0) | (e.JumpSeen ? RowJumped : 0));
    ++i;
    return false;
}

void EvalProgram::RunRow(FormulaEngine& e, int n, const Real* xs, std::size_t count, Real* out,
                         std::uint8_t* flags) {
    std::size_t i = 0;
    // (under another mode of the FPU the code runs nothing: each point goes to the steps)
    const bool fpu = FpuAsCodeAssumes();
    while (i < count) {
#if defined(__x86_64__) && defined(__GNUC__)
        const bool several = fpu && native_.run && n != soleLetter_ && n >= 0 && n < ParamCount;
        if (fpu && (n == native_.sampledAt || several) && native_.leaf && !e.ComplexEval) {
            // Code that calls nothing runs the row itself, through its row entry (see the
            // emitter), up to the first point it does not decide. Code that reads every letter
            // from the parameters (x and y of a surface row) stores each sampled value into its
            // parameter before it reads it.
            Complex& param = e.Params.values[static_cast<std::size_t>(n)];
            std::memset(&param.im, 0, sizeof param.im);
            const void* row = RowEntryOf(native_.current);
            Real* slots = slots_.data();
            void* pending = pending_.data();
            Real* io = nativeIo_;
            register Real* sampledAt asm("r9") = &param.re;
            register Complex* params asm("r10") = e.Params.values.data();
            register std::uintptr_t outOrDone asm("r8") = reinterpret_cast<std::uintptr_t>(out + i);
            register std::uint8_t* flagsAt asm("r11") = flags + i;
            const Real* xsAt = xs + i;
            std::uint64_t countOrOutcome = count - i;
            Real v;
            asm volatile("sub $128, %%rsp\n\tcall *%[code]\n\tadd $128, %%rsp"
                         : "=t"(v), "+a"(countOrOutcome), "+r"(outOrDone), "+c"(xsAt), "+r"(flagsAt)
                         : [code] "r"(row), "D"(slots), "S"(pending), "d"(io), "r"(sampledAt), "r"(params)
                         : "memory", "cc", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
            if (afterRowEntry(e, n, xs, count, out, flags, i, outOrDone, static_cast<int>(countOrOutcome), v)) return;
            continue;
        }
        if (fpu && (n == native_.sampledAt || several) && !e.ComplexEval) {
            // Code that calls out (for the sampled letter, or reading every letter as above: e^x):
            // the same row entry, its other arguments in a block of six words, every register a
            // call may change given up.
            Complex& param = e.Params.values[static_cast<std::size_t>(n)];
            std::memset(&param.im, 0, sizeof param.im);
            const void* row = RowEntryOf(native_.current);
            const std::uintptr_t block[6] = {reinterpret_cast<std::uintptr_t>(xs + i),
                                             reinterpret_cast<std::uintptr_t>(out + i),
                                             reinterpret_cast<std::uintptr_t>(flags + i),
                                             count - i,
                                             reinterpret_cast<std::uintptr_t>(this),
                                             reinterpret_cast<std::uintptr_t>(&e)};
            Real* slots = slots_.data();
            void* pending = pending_.data();
            Real* io = nativeIo_;
            register Real* sampledAt asm("r9") = &param.re;
            register Complex* params asm("r10") = e.Params.values.data();
            register std::uintptr_t done asm("r8");
            const std::uintptr_t* blockAt = block;
            std::uint64_t outcomeOf = 0;
            Real v;
            asm volatile("sub $128, %%rsp\n\tcall *%[code]\n\tadd $128, %%rsp"
                         : "=t"(v), "+a"(outcomeOf), "=r"(done), "+c"(blockAt), "+D"(slots), "+S"(pending), "+d"(io),
                           "+r"(sampledAt), "+r"(params)
                         : [code] "r"(row)
                         : "r11", "memory", "cc", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)",
                           "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10",
                           "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
            if (afterRowEntry(e, n, xs, count, out, flags, i, done, static_cast<int>(outcomeOf), v)) return;
            continue;
        }
#endif
        e.JumpSeen = false;
        const bool ok = RunAt(e, n, xs[i], out[i]);
        flags[i] = static_cast<std::uint8_t>((ok ? RowDefined : 0) | (e.JumpSeen ? RowJumped : 0));
        ++i;
    }
}

bool EvalProgram::RunSimpsonRow(FormulaEngine& e, int n, SimpsonRowState& state, std::size_t steps,
                                std::int64_t endStep, bool takeFirst) {
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    const bool several = native_.run && n != soleLetter_ && n >= 0 && n < ParamCount;
    if (!native_.simpson || !(n == native_.sampledAt || several) || e.ComplexEval || steps == 0 ||
        !FpuAsCodeAssumes()) {
        return false;
    }
    SimpsonRowState* at = &state;
    Real* slots = slots_.data();
    void* pending = pending_.data();
    Real* io = nativeIo_;
    Complex& param = e.Params.values[static_cast<std::size_t>(n)];
    register Real* sampledAt asm("r9") = &param.re;
    register Complex* params asm("r10") = e.Params.values.data();
    register std::int64_t endAt asm("r8") = endStep;
    std::uint64_t stepsOrDone = steps;
    // Whether every value the row samples is ordinary (its check is then left out): the nodes
    // move away from 0 (or stay), the least is at least the first sample and the last not beyond
    // the steps' count and one more step from x, with room for the roundings of the sums.
    const Real x = state.x, h = state.h, size = std::fabs(x), step = std::fabs(h);
    const bool away = (h >= 0 && x >= 0) || (h <= 0 && x <= 0);
    const bool endOrdinary = endStep < 0 || (std::fabs(state.end) >= Real(kNativeOrdinaryLow) &&
                                             std::fabs(state.end) <= Real(kNativeOrdinaryHigh));
    const bool ordinaryRow = away && endOrdinary && std::max(size, step * Real(0.5)) >= Real(kNativeOrdinaryLow) &&
                             (size + step * Real(steps + 1)) * (1 + 1e-15L) <= Real(kNativeOrdinaryHigh);
    // (bit 1: the first sample, at x, the one node the bounds above leave out)
    register std::uint64_t ordinary asm("r11") = (ordinaryRow ? 1 : 0) | (takeFirst ? 2 : 0);
    asm volatile("sub $128, %%rsp\n\tcall *%[code]\n\tadd $128, %%rsp"
                 : "+a"(stepsOrDone), "+c"(at), "+r"(endAt), "+r"(ordinary), "+r"(sampledAt)
                 : [code] "r"(native_.simpson), "D"(slots), "S"(pending), "d"(io), "r"(params)
                 : "memory", "cc", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
    if ((stepsOrDone & 0xFFFFFFFFu) != 1) return false;
    param.re = state.x;
    std::memset(&param.im, 0, sizeof param.im);
    return true;
#else
    (void)e;
    (void)n;
    (void)state;
    (void)steps;
    (void)endStep;
    (void)takeFirst;
    return false;
#endif
}

void EvalProgram::restoreIntegrals(FormulaEngine& e) {
    // (the first integral step, which took the engine as the run found it, is integrands_[0]'s)
    if (integrands_.front().ran) {
        e.JumpSeen = engineFound_.jumpSeen;
        e.budgetSpent_ = engineFound_.budgetSpent;
        e.loopStepsLeft_ = engineFound_.loopStepsLeft;
    }
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        const Step& st = steps_[i];
        if (st.code != Code::Integral) continue;
        Integrand& in = integrands_[static_cast<std::size_t>(st.k)];
        if (!in.ran) continue;
        in.ran = false;
        if (st.node->third) st.node->third->value = in.bounds;
        if (st.node->fourth) st.node->fourth->value = in.cached;
        for (const Integrand::Memory& m : in.memory) {
            m.node->aux = m.aux;
            m.node->mark = m.mark;
        }
        // (a cache the run made is put back as 0 and 0, which is what the tree makes it)
        for (const Integrand::Cache& c : in.caches) {
            if (c.node->third) c.node->third->value = c.bounds;
            if (c.node->fourth) c.node->fourth->value = c.cached;
        }
    }
}

bool EvalProgram::runAtAfter(FormulaEngine& e, int n, Real x, Real& out, int tried, Real triedValue) {
    if (flat_ && !e.ComplexEval && n >= 0 && n < ParamCount) {
        if (tried < 0) {
            Complex& param = e.Params.values[static_cast<std::size_t>(n)];
            param.re = x;
            std::memset(&param.im, 0, sizeof param.im);  // +0 has no bit set: integer stores suffice
        }
        for (Integrand& in : integrands_) in.ran = false;
        if (run(e, n, x, out, tried, triedValue)) return true;
        if (!integrands_.empty()) restoreIntegrals(e);
    } else {
        e.SetParam(n, x);
    }
    // The tree evaluator decides (nothing of the run was kept).
    const bool ok = e.Evaluate(tree_);
    out = tree_ ? tree_->value.re : 0;
    return ok;
}

}  // namespace marlith
