#pragma once
// The message boxes that a test's scripted dialog driver has shown.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/dialog_driver.h"

namespace marlith::test {

// The texts of the message boxes shown since `seen`, which then moves past them.
inline std::vector<std::string> MessagesShownSince(const TDialogDriver& driver, std::size_t& seen) {
    std::vector<std::string> texts;
    const std::vector<TShownDialog>& shown = driver.Shown();
    for (std::size_t k = seen; k < shown.size(); ++k)
        if (shown[k].name == "OKMBOX") texts.push_back(shown[k].texts.at(231));
    seen = shown.size();
    return texts;
}

}  // namespace marlith::test
