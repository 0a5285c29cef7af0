// Fuzz target of the recent-file lists (clang, built only with MARLITH_FUZZ; see CMakeLists.txt).
#if defined(MARLITH_FUZZ_ENTRY)
#include "tests/shell/fuzz/shell_checks.h"
MARLITH_FUZZ_TARGET("recent", marlith::fuzz::RecentListSeeds, marlith::fuzz::CheckRecentList)
#endif
