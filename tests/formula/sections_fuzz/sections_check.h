#pragma once
// The label, picture and user-function sections of plot files under arbitrary bytes: the checking
// function of their fuzz target and of its corpus replay, and seeds written by the project's own
// section writers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/fuzz/fuzz_support.h"

namespace marlith::fuzz {

// The bytes as a label list, a picture list and a user-function section (of the present and of
// the older record layout), each read from the start. Properties: every reader either refuses or
// takes what its limits allow; what it takes, written again, reads back to the same bytes; the
// functions read compile and evaluate when called without hanging.
std::string CheckSections(const std::uint8_t* data, std::size_t size);

// One seed per section (labels, pictures, user functions in both layouts).
std::vector<Input> SectionSeeds();

}  // namespace marlith::fuzz
