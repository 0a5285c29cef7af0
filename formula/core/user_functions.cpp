// The window's library of user-defined functions: storing rules and the plot-file section.

#include <algorithm>

#include "formula/core/formula_engine.h"
#include "base/binary_codec.h"
#include "base/text_helpers.h"

namespace marlith {

namespace {
}  // namespace

bool FormulaEngine::IsNameInUse(const std::string& upperName) const {
    for (const KeywordEntry& k : Keywords) {
        if (upperName == k.name) return true;
    }
    for (const UserFunction& f : UserFunctions) {
        if (UpperAscii(f.name) == upperName) return true;
    }
    return false;
}

int FormulaEngine::StoreUserFunction(const std::string& name, const std::string& formula, int arity, int replace) {
    const std::string up = UpperAscii(name);
    if (name.empty()) return 1000 + ErrMissingData;
    if (name.size() == 1) return 1122;
    if (name.size() > 9) return 1000 + ErrTooMuch;
    if (!std::all_of(up.begin(), up.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) return 1144;
    if (formula.empty()) return 2000 + ErrMissingData;
    if (formula.size() >= 256) return 2000 + ErrTooMuch;
    const bool replacing = replace >= 0 && static_cast<std::size_t>(replace) < UserFunctions.size();
    // An entry that is replaced may keep its name; a new name must be free like any other, or
    // the entry would take over a keyword or another function.
    if ((!replacing || up != UpperAscii(UserFunctions[static_cast<std::size_t>(replace)].name)) && IsNameInUse(up)) {
        return 1122;
    }
    if (const int code = Compile(formula)) return 2000 + code;
    ExprFree(TakeCompileResult());
    UserFunction f{formula, name, static_cast<std::int16_t>(std::clamp(arity, 1, 3))};
    if (replacing) UserFunctions[static_cast<std::size_t>(replace)] = f;
    else UserFunctions.push_back(f);
    BuildReservedNames();
    return 1000;
}

bool WriteUserFunctionList(ByteWriter& w, const std::vector<UserFunction>& functions) {
    if (functions.size() > 32767) return false;
    w.i16(static_cast<std::int16_t>(functions.size()));
    for (const UserFunction& f : functions) {
        w.fixedText(f.formula, 256);
        w.fixedText(f.name, 10);
        w.i16(f.arity);
        w.i32(0);  // the link of the record in memory; means nothing in a file
    }
    return true;
}

bool ReadUserFunctionList(ByteReader& r, int version, std::vector<UserFunction>& functions) {
    const std::int16_t count = r.i16();
    if (!r.ok() || count < 0) return false;
    const bool old = version <= 50;
    const std::size_t size = old ? OldUserFunctionRecordSize : UserFunctionRecordSize;
    if (r.remaining() < static_cast<std::size_t>(count) * size) return false;
    std::vector<UserFunction> read;
    for (int i = 0; i < count; ++i) {
        UserFunction f;
        const std::size_t formulaField = old ? 61 : 256;
        f.formula = r.fixedText(formulaField);
        f.name = r.fixedText(10);
        // A field that holds no zero keeps to what the writer can put there: its last byte
        // counts as the zero.
        if (f.formula.size() >= formulaField) f.formula.resize(formulaField - 1);
        if (f.name.size() >= 10) f.name.resize(9);
        f.arity = r.i16();
        r.i32();
        if (!r.ok()) return false;
        if (f.arity < 1 || f.arity > 3) f.arity = 1;
        read.push_back(f);
    }
    functions.swap(read);
    return true;
}

void FormulaEngine::WriteUserFunctions(ByteWriter& w) const {
    if (WriteUserFunctionList(w, UserFunctions)) return;
    // More than a count can say: the first 32767.
    WriteUserFunctionList(w, std::vector<UserFunction>(UserFunctions.begin(), UserFunctions.begin() + 32767));
}

bool FormulaEngine::ReadUserFunctions(ByteReader& r, int version) {
    if (!ReadUserFunctionList(r, version, UserFunctions)) return false;
    BuildReservedNames();
    return true;
}

}  // namespace marlith
