#pragma once
// The dialog template of the tests' tool dialogs: list 295 (and list 296 with `twoLists`), an
// ok button and "cerrar".

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/core/resources.h"

namespace marlith::test {

inline res::DialogTemplate ToolTemplate(bool twoLists = true) {
    std::vector<std::string> errors;
    const std::string second = twoLists ? "    COMBOBOX 296, 6, 24, 188, 60, CBS_DROPDOWNLIST\n" : "";
    auto t = res::ParseDialog("TOOLTEST DIALOG 0, 0, 200, 80\nCAPTION \"herramienta\"\nBEGIN\n"
                              "    COMBOBOX 295, 6, 6, 188, 60, CBS_DROPDOWNLIST\n" +
                                  second +
                                  "    DEFPUSHBUTTON \"ok\", 1, 30, 60, 40, 14\n"
                                  "    PUSHBUTTON \"cerrar\", 2, 90, 60, 40, 14\nEND\n",
                              "test", errors);
    EXPECT_TRUE(t) << (errors.empty() ? "" : errors[0]);
    return *t;
}

}  // namespace marlith::test
