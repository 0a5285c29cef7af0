/*
 * Sets the table's defaults and keeps a stack of saved value sets, each restore taking back the
 * newest one.
 */
#include "formula/core/params.h"

#include <cmath>

namespace marlith {

ParamTable::ParamTable(bool complexWindow) {
    lower.fill(Complex(-10, 0));
    upper.fill(Complex(10, 0));
    values.fill(Complex(0, 0));
    values[5] = Complex(std::exp(1.0L), 0);
    if (complexWindow) values[9] = Complex(0, 1);
}

void ParamTable::SaveParams() {
    saved_.push_back(values);
    lastSaved_ = values;
}

void ParamTable::RestoreParams() {
    // An unmatched restore reuses the values last saved or restored.
    if (saved_.empty()) {
        values = lastSaved_;
        return;
    }
    values = saved_.back();
    lastSaved_ = values;
    saved_.pop_back();
}

}  // namespace marlith
