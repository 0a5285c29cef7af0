// Fuzz target of the settings files (clang, built only with MARLITH_FUZZ; see CMakeLists.txt).
#if defined(MARLITH_FUZZ_ENTRY)
#include "tests/shell/fuzz/shell_checks.h"
MARLITH_FUZZ_TARGET("settings", marlith::fuzz::SettingsSeeds, marlith::fuzz::CheckSettings)
#endif
