#pragma once
// The check that the formula fuzz target runs on every input and that the test suite runs on every
// file of its corpus: any text is compiled in a real and in a complex window; a tree that compiles
// is evaluated at a few points beside a flat program of a copy of it, and so is its derivative.

#include <string>

namespace marlith::fuzz {

// "" when everything held; otherwise what broke: a compile that failed and left a tree, or a
// flat program whose success, 80-bit value or jump report differs from its tree's. Random
// numbers (RAND) come from the same generator state in both.
std::string CheckFormulaText(const std::string& text);

}  // namespace marlith::fuzz
