// Fuzz target of the label, picture and user-function sections of plot files (clang, built only
// with MARLITH_FUZZ; see CMakeLists.txt). In the ordinary build this file is empty.
#if defined(MARLITH_FUZZ_ENTRY)
#include "tests/formula/sections_fuzz/sections_check.h"
MARLITH_FUZZ_TARGET("sections", marlith::fuzz::SectionSeeds, marlith::fuzz::CheckSections)
#endif
