#include "formula/core/kept_layout.h"

#include <cstring>

#include "formula/core/token_codes.h"

namespace marlith {

namespace {

bool PureNode(const ExprNode* n) {
    if (n->op >= OpLetterAt && n->op <= OpLetterZ) return true;
    switch (n->op) {
        case OpConst: return ExprIsPlainConstant(n);
        case OpAdd: case OpSub: case OpMul: case OpNeg: case OpSquare: case KwPowN:
        case KwSin: case KwCos: case KwExp: case KwLn: case KwSqrt: case KwSinh: case KwCosh: case KwTanh:
        case KwArctan:
            return true;
        default: return false;
    }
}

}  // namespace

bool KeptLayout::PureTree(const ExprNode* n) {
    for (; n; n = n->fourth) {
        if (!PureNode(n) || !PureTree(n->left) || !PureTree(n->right) || !PureTree(n->third)) return false;
    }
    return true;
}

void KeptLayout::NodeShape::Take(const ExprNode* n) {
    node = n;
    links[0] = n->left, links[1] = n->right, links[2] = n->third, links[3] = n->fourth;
    op = n->op;
    if (op == OpConst) {
        static_assert(sizeof(Real) <= sizeof value);
        value[0] = value[1] = 0;
        std::memcpy(value, &n->value.re, sizeof(Real));
        value[1] &= 0xffff;  // the sign and exponent; the rest of a long double is padding
        aux = n->aux;
        complex = n->value.im != 0;
    }
}

[[gnu::always_inline]] inline bool KeptLayout::NodeShape::Same(const ExprNode* n) const {
    if (n->op != op || n->left != links[0] || n->right != links[1] || n->third != links[2] || n->fourth != links[3])
        return false;
    if (op != OpConst) return true;
    // (field by field: a whole NodeShape written and read back would wait for its stores)
    std::uint64_t now[2] = {0, 0};
    std::memcpy(now, &n->value.re, sizeof(Real));
    // (the imaginary part is 0 when its significand and exponent bits are: read as integers, not
    // loaded onto the FPU)
    std::uint64_t im[2] = {0, 0};
    std::memcpy(im, &n->value.im, sizeof(Real));
    const bool imaginary = (im[0] | (im[1] & 0x7fff)) != 0;
    return now[0] == value[0] && (now[1] & 0xffff) == value[1] && n->aux == aux && imaginary == complex;
}

// The tree's nodes in the layout's order of visits, appended to list.
void KeptLayout::listShape(const ExprNode* n, std::vector<NodeShape>& list) {
    for (; n; n = n->fourth) {
        list.push_back(NodeShape{});
        list.back().Take(n);
        listShape(n->left, list);
        listShape(n->right, list);
        listShape(n->third, list);
    }
}

// Whether the tree is still as listed. The list is in the order of visits, so every node it reads
// is the root or a link of a node already found as listed: a tree freed since is never read.
bool KeptLayout::sameShape(const ExprNode* tree) const {
    if (shape_.empty()) return !tree;
    if (shape_.front().node != tree) return false;
    for (const NodeShape& s : shape_)
        if (!s.Same(s.node)) return false;
    return true;
}

EvalProgram& KeptLayout::For(ExprNode* tree) {
    if (!built_ || !sameShape(tree)) {
        // (listed into a list kept from one layout to the next, then copied at its size: a new
        // list would grow step by step)
        thread_local std::vector<NodeShape> listed;
        listed.clear();
        listShape(tree, listed);
        shape_.assign(listed.begin(), listed.end());
        program_.Build(tree, shape_.size());
        built_ = true;
        pure_ = program_.IsFlat();
        for (const NodeShape& n : shape_) pure_ = pure_ && PureNode(n.node);
    }
    return program_;
}

}  // namespace marlith
