/*
 * Prints an expression tree in prefix form so tests can compare shapes as strings, recursing
 * through up to four children. Known operators print as symbols, letter codes as their character,
 * and any other code as its number.
 */
#include "tests/formula/core/formula_test_util.h"

#include <cstdio>

namespace marlith::test {

static std::string opName(int op) {
    switch (op) {
        case OpConst: return "#";
        case OpAdd: return "+";
        case OpSub: return "-";
        case OpMul: return "*";
        case OpDiv: return "/";
        case OpPow: return "^";
        case OpSquare: return "SQ";
        case KwPowN: return "POW";
        default: break;
    }
    if (IsLetterCode(op)) return std::string(1, static_cast<char>(op));
    return std::to_string(op);
}

std::string TreeText(const ExprNode* n) {
    if (!n) return "_";
    // A node counts as a constant only when it has no children.
    if (n->op == OpConst && !n->left && !n->right) {
        char buf[64];
        if (n->value.im != 0) std::snprintf(buf, sizeof buf, "#%Lg%+Lgi", n->value.re, n->value.im);
        else std::snprintf(buf, sizeof buf, "#%Lg", n->value.re);
        return buf;
    }
    std::string s = opName(n->op);
    if (!n->left && !n->right && !n->third && !n->fourth) return s;
    // Left and right always print, an absent one as "_", while third and fourth print only when
    // present.
    s += "(" + TreeText(n->left) + "," + TreeText(n->right);
    if (n->third) s += "," + TreeText(n->third);
    if (n->fourth) s += "," + TreeText(n->fourth);
    return s + ")";
}

}  // namespace marlith::test
