#pragma once
// Collecting like terms: the simplification between the orders of a high derivative.

#include "formula/core/expr_node.h"

namespace marlith {

// A copy of tree written as a sum of terms, each a number times integer powers of factors that
// are neither sums nor products nor integer powers; like terms are added, the powers of one factor
// multiplied, and the same is done inside every other node. The copy has the tree's value
// wherever the tree is defined (up to rounding); where a dropped part alone was undefined (a - a,
// x/x at 0) the copy is defined. Null when the sum would grow beyond a few thousand terms.
ExprNode* CollectTerms(const ExprNode* tree);

}  // namespace marlith
