#include "shell/core/messages.h"

#include <algorithm>
#include <limits>

namespace marlith {

const char* MsgBoxTemplate(int kind) {
    switch (kind) {
    case kMsgYesNo: return "YNMBOX";
    case kMsgYesNoCancel: return "YNCMBOX";
    default: return "OKMBOX";
    }
}

std::int32_t LeadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\r' || text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t v = 0;
    constexpr std::int64_t limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > limit) v = limit;
    }
    if (negative) return static_cast<std::int32_t>(-v);
    return static_cast<std::int32_t>(v >= limit ? limit - 1 : v);
}

std::string RangePrompt(std::int32_t lowest, std::string_view prompt, std::int32_t highest) {
    return std::to_string(lowest) + " .. " + std::string(prompt) + " .. " + std::to_string(highest);
}

int FoldPolledKey(int code) { return (code >= 97 && code <= 122) ? code - 32 : code; }

std::string CurrentValueText(std::string_view text, char letter, std::size_t maxChars) {
    std::string out(text.substr(0, std::min(text.size(), maxChars)));
    if (out.size() > 16) out[16] = letter;
    return out;
}

int TextFromResource(std::string_view resource, std::size_t bufferSize, std::string& out) {
    if (bufferSize < resource.size() + 10) return 20;
    std::string_view text = resource;
    if (auto stop = text.find("???"); stop != std::string_view::npos) text = text.substr(0, stop);
    if (text.size() > 64000) text = text.substr(0, 64000);
    out.assign(text);
    return 0;
}

}  // namespace marlith
