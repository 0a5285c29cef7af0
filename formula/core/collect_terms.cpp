#include "formula/core/collect_terms.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formula/core/token_codes.h"

namespace marlith {

namespace {

// A sum stops being collected beyond this many terms.
constexpr std::size_t kMaxTerms = 4096;
// Powers of a factor are kept within this bound.
constexpr std::int64_t kMaxExponent = 1 << 20;

// The factors of a term by their numbers, in increasing order, each with its exponent (never 0).
using Powers = std::vector<std::pair<int, std::int64_t>>;
// A sum of terms: the factors of each term with its coefficient (never 0).
using Poly = std::map<Powers, Complex>;

bool isZero(const Complex& c) { return c.re == 0 && c.im == 0; }
bool isFinite(const Complex& c) { return std::isfinite(c.re) && std::isfinite(c.im); }
Complex times(const Complex& a, const Complex& b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
Complex reciprocal(const Complex& c) {
    if (c.im == 0) return {1 / c.re, 0};
    const Real d = c.re * c.re + c.im * c.im;
    return {c.re / d, -c.im / d};
}

// Whether a node's aux or mark says what it computes (rather than remembering a branch).
bool auxIsMeaning(int op) {
    return op == OpConst || op == KwJoin || op == KwIntegral || op == OpIntRange || op == KwUdfn ||
           (op >= OpStepA && op <= OpStepE);
}

bool containsRandom(const ExprNode* n) {
    if (!n) return false;
    return n->op == KwRand || containsRandom(n->left) || containsRandom(n->right) || containsRandom(n->third) ||
           containsRandom(n->fourth);
}

// Text that two trees share exactly when they compute the same thing.
void appendKey(const ExprNode* n, std::string& k) {
    if (!n) {
        k += '_';
        return;
    }
    k += '(';
    k += std::to_string(n->op);
    if (n->op == OpConst) {
        char bytes[20];
        std::memcpy(bytes, &n->value.re, 10);
        std::memcpy(bytes + 10, &n->value.im, 10);
        k.append(bytes, sizeof bytes);
        k += ',' + std::to_string(n->mark);
    }
    if (auxIsMeaning(n->op)) k += ',' + std::to_string(n->aux);
    if (n->origin != 0) k += ';' + std::to_string(n->origin);
    appendKey(n->left, k);
    appendKey(n->right, k);
    // An integral's third and fourth children are its cache.
    if (n->op != KwIntegral) {
        appendKey(n->third, k);
        appendKey(n->fourth, k);
    }
    k += ')';
}

// The exact whole number of a plain constant, within the exponent bound.
bool exactExponent(const ExprNode* n, std::int64_t& k) {
    if (!ExprIsPlainConstant(n) || n->value.im != 0) return false;
    const Real v = n->value.re;
    if (!(std::fabs(v) <= kMaxExponent) || v != std::trunc(v)) return false;
    k = static_cast<std::int64_t>(v);
    return true;
}

class Collector {
public:
    ExprNode* run(const ExprNode* tree) {
        const Poly p = normalize(tree);
        return tooLarge_ ? nullptr : rebuild(p);
    }

private:
    Poly normalize(const ExprNode* n);
    Poly sum(Poly a, const Poly& b, bool subtract);
    Poly product(const Poly& a, const Poly& b);
    Poly power(const Poly& p, std::int64_t k, const ExprNode* n);
    Poly factor(ExprNode* tree, std::int64_t k);
    ExprNode* inside(const ExprNode* n);
    ExprNode* tidy(const ExprNode* n) { return rebuild(normalize(n)); }
    ExprNode* rebuild(const Poly& p);

    // The factors met so far, by number, and the numbers by key.
    std::vector<ExprTree> factors_;
    std::unordered_map<std::string, int> numbers_;
    bool tooLarge_ = false;
};

Poly Collector::sum(Poly r, const Poly& b, bool subtract) {
    for (const auto& [powers, c] : b) {
        Complex& t = r[powers];
        t = subtract ? Complex{t.re - c.re, t.im - c.im} : Complex{t.re + c.re, t.im + c.im};
        if (isZero(t)) r.erase(powers);
    }
    if (r.size() > kMaxTerms) tooLarge_ = true;
    return r;
}

Poly Collector::product(const Poly& a, const Poly& b) {
    if (a.size() * b.size() > kMaxTerms) {
        tooLarge_ = true;
        return {};
    }
    Poly r;
    for (const auto& [pa, ca] : a) {
        for (const auto& [pb, cb] : b) {
            // Merge the two sorted lists of factors.
            Powers p;
            p.reserve(pa.size() + pb.size());
            auto i = pa.begin();
            auto j = pb.begin();
            while (i != pa.end() || j != pb.end()) {
                if (j == pb.end() || (i != pa.end() && i->first < j->first)) {
                    p.push_back(*i++);
                } else if (i == pa.end() || j->first < i->first) {
                    p.push_back(*j++);
                } else {
                    const std::int64_t x = i->second + j->second;
                    if (x != 0) p.emplace_back(i->first, x);
                    if (std::llabs(x) > kMaxExponent) tooLarge_ = true;
                    ++i;
                    ++j;
                }
            }
            const Complex c = times(ca, cb);
            if (!isFinite(c)) tooLarge_ = true;
            Complex& t = r[p];
            t = Complex{t.re + c.re, t.im + c.im};
            if (isZero(t)) r.erase(p);
        }
    }
    return r;
}

// One factor (the tree, taken over) to the power k.
Poly Collector::factor(ExprNode* tree, std::int64_t k) {
    const int next = static_cast<int>(factors_.size());
    int number = next;
    if (!containsRandom(tree)) {  // every draw is a number of its own
        std::string key;
        appendKey(tree, key);
        number = numbers_.try_emplace(std::move(key), next).first->second;
    }
    if (number == next) {
        factors_.emplace_back(tree);
    } else {
        ExprFree(tree);
    }
    return Poly{{Powers{{number, k}}, Complex(1, 0)}};
}

// p^k for the node n (POW or ^) whose base p is.
Poly Collector::power(const Poly& p, std::int64_t k, const ExprNode* n) {
    if (k == 0) return Poly{{Powers{}, Complex(1, 0)}};  // the evaluator's power 0 is 1 throughout
    if (k == 1) return p;
    if (p.empty()) return k > 0 ? Poly{} : factor(inside(n), 1);
    if (p.size() > 1) return factor(rebuild(p), k);  // a sum is a factor of its own
    const auto& [powers, c] = *p.begin();
    Complex base = k < 0 ? reciprocal(c) : c;
    Complex coefficient(1, 0);
    for (std::int64_t e = std::llabs(k); e > 0; e >>= 1) {
        if (e & 1) coefficient = times(coefficient, base);
        if (e > 1) base = times(base, base);
    }
    if (!isFinite(coefficient) || isZero(coefficient)) return factor(inside(n), 1);
    Powers r;
    for (const auto& [number, e] : powers) {
        const std::int64_t x = e * k;
        if (std::llabs(x) > kMaxExponent) return factor(inside(n), 1);
        r.emplace_back(number, x);
    }
    return Poly{{r, coefficient}};
}

Poly Collector::normalize(const ExprNode* n) {
    if (tooLarge_ || !n) return {};
    const ExprNode* l = n->left;
    const ExprNode* r = n->right;
    std::int64_t k = 0;
    switch (n->op) {
        case OpConst:
            if (ExprIsPlainConstant(n) && !l && !r && !n->third && !n->fourth) {
                if (isZero(n->value)) return {};
                return Poly{{Powers{}, n->value}};
            }
            break;
        case OpAdd:
        case OpSub:
            if (l && r) return sum(normalize(l), normalize(r), n->op == OpSub);
            break;
        case OpMul:
            if (l && r) return product(normalize(l), normalize(r));
            break;
        case OpDiv: {
            if (!l || !r) break;
            const Poly den = normalize(r);
            if (den.empty()) break;  // a/0
            if (den.size() > 1) return product(normalize(l), factor(rebuild(den), -1));
            const auto& [powers, c] = *den.begin();
            Powers inverse;
            for (const auto& [number, e] : powers) inverse.emplace_back(number, -e);
            const Complex ic = reciprocal(c);
            if (!isFinite(ic)) break;
            return product(normalize(l), Poly{{inverse, ic}});
        }
        case OpSquare:
            if (r) {
                const Poly p = normalize(r);
                return product(p, p);
            }
            break;
        case KwPowN:  // not the modular power POW(n, MOD(a, m))
            if (r && r->op != KwMod && exactExponent(l, k)) return power(normalize(r), k, n);
            break;
        case OpPow:
            if (l && exactExponent(r, k)) return power(normalize(l), k, n);
            break;
        default:
            break;
    }
    return factor(inside(n), 1);
}

// A copy of n whose value children are collected; children that stand for a letter, a range or
// a cache keep their shape.
ExprNode* Collector::inside(const ExprNode* n) {
    if (n->op == OpConst || (!n->left && !n->right && !n->third && !n->fourth)) return ExprClone(n);
    ExprNode* c = new ExprNode(*n);
    c->left = c->right = c->third = c->fourth = nullptr;
    switch (n->op) {
        case OpBound:  // the summand or integrand, and the letter
            c->left = tidy(n->left);
            c->right = ExprClone(n->right);
            break;
        case KwIntegral:
            c->left = n->left ? inside(n->left) : nullptr;
            c->right = n->right ? inside(n->right) : nullptr;
            c->third = ExprClone(n->third);
            c->fourth = ExprClone(n->fourth);
            break;
        case KwSum:
        case KwProd:
            c->left = n->left ? inside(n->left) : nullptr;
            c->right = n->right ? inside(n->right) : nullptr;
            break;
        case KwJoin:  // the pieces and the bound; the fourth child is the letter
            c->left = n->left ? tidy(n->left) : nullptr;
            c->right = n->right ? tidy(n->right) : nullptr;
            c->third = n->third ? tidy(n->third) : nullptr;
            c->fourth = ExprClone(n->fourth);
            break;
        default:
            c->left = n->left ? tidy(n->left) : nullptr;
            c->third = n->third ? tidy(n->third) : nullptr;
            c->fourth = n->fourth ? tidy(n->fourth) : nullptr;
            if (n->right && n->op == KwPowN && n->right->op == KwMod) {
                c->right = inside(n->right);  // the modulus of a modular power stays a MOD node
            } else if (n->right) {
                c->right = tidy(n->right);
                // In POW's second argument a MOD node would make a modular power.
                if (n->op == KwPowN && c->right->op == KwMod) {
                    ExprFree(c->right);
                    c->right = ExprClone(n->right);
                }
            }
            break;
    }
    return c;
}

ExprNode* Collector::rebuild(const Poly& p) {
    if (p.empty()) return ExprNumber(0);
    ExprNode* total = nullptr;
    for (const auto& [powers, c] : p) {
        ExprNode* prod = nullptr;
        for (const auto& [number, e] : powers) {
            ExprNode* f = ExprClone(factors_[static_cast<std::size_t>(number)].get());
            if (e != 1) f = ExprIntPower(static_cast<Real>(e), f);
            prod = prod ? ExprBinary(OpMul, prod, f) : f;
        }
        Complex k = c;
        // After the first term a negative real coefficient makes a difference.
        const bool subtract = total && k.im == 0 && k.re < 0;
        if (subtract) k.re = -k.re;
        ExprNode* term;
        if (!prod) {
            term = ExprConstant(k);
        } else if (k.re == 1 && k.im == 0) {
            term = prod;
        } else {
            term = ExprBinary(OpMul, ExprConstant(k), prod);
        }
        total = total ? ExprBinary(subtract ? OpSub : OpAdd, total, term) : term;
    }
    return total;
}

}  // namespace

ExprNode* CollectTerms(const ExprNode* tree) {
    if (!tree) return nullptr;
    Collector c;
    return c.run(tree);
}

}  // namespace marlith
