// Fuzz target: no text may crash, hang or leak in the formula engine, and the flat programs must
// agree with their trees (see formula_check.h); a disagreement traps with its description.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "formula/core/formula_engine.h"
#include "tests/formula/fuzz/formula_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > marlith::FormulaTextLimit + 100) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string difference = marlith::fuzz::CheckFormulaText(text);
    if (!difference.empty()) {
        std::fprintf(stderr, "formula check: %s\n", difference.c_str());
        __builtin_trap();
    }
    return 0;
}
