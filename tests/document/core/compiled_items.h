#pragma once
// Items compiled as a window compiles them, for the tests of the integrals and the intrinsic
// curves.

#include <initializer_list>
#include <string>

#include "tests/document/core/compile_fixture.h"

namespace marlith::test {

class CompiledItems : public CompileFixture {
public:
    // Appends an item of the type with texts 0.. and compiles it.
    PlotItem& Item(int type, std::initializer_list<std::string> texts) {
        PlotItem& item = Add(type, texts);
        Compile(Last(), settings);
        return item;
    }
    ItemCompileSettings settings;
};

}  // namespace marlith::test
