#pragma once
// A flat program kept for a tree that is evaluated over and over (an integrand, integral after
// integral): laid out again only when the tree is no longer the one it was laid out from.

#include <cstdint>
#include <vector>

#include "formula/core/eval_program.h"
#include "formula/core/expr_node.h"

namespace marlith {

class KeptLayout {
public:
    // The program of tree: the kept one while tree has the same nodes at the same places, with
    // the same links, operators and constants as when it was laid out; else a new layout.
    EvalProgram& For(ExprNode* tree);
    // Whether the tree last laid out keeps no branch memory and reads nothing but its letters and
    // plain constants (arithmetic and the smooth elementary functions alone): its samples may be
    // taken in rows inside the machine code, with no jump to report.
    bool Pure() const { return pure_; }
    // The same test for a tree laid out by its caller.
    static bool PureTree(const ExprNode* tree);

private:
    // A node as the layout saw it: where it is, where its links go, its operator, and a
    // constant's value and mode.
    struct NodeShape {
        const ExprNode* node = nullptr;
        const ExprNode* links[4] = {nullptr, nullptr, nullptr, nullptr};
        std::uint64_t value[2] = {0, 0};  // a constant's real part, its 80 bits only
        std::int32_t aux = 0;
        std::int16_t op = 0;
        bool complex = false;

        void Take(const ExprNode* n);
        bool Same(const ExprNode* n) const;
    };

    static void listShape(const ExprNode* n, std::vector<NodeShape>& list);
    bool sameShape(const ExprNode* tree) const;

    EvalProgram program_;
    std::vector<NodeShape> shape_;
    bool built_ = false;
    bool pure_ = false;
};

}  // namespace marlith
