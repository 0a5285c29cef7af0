/*
 * Does the text and layout work behind message boxes and input prompts without window calls: the
 * template name for a box kind, saturating integer parsing, prompt and key helpers, trimming
 * resource text, and growing a message box template around its text. FitMessageTemplate works on a
 * copy, so the caller's template keeps its values.
 */
#include "shell/core/messages.h"

#include <algorithm>
#include <limits>

namespace marlith {

const char* MsgBoxTemplate(int kind) {
    switch (kind) {
    case kMsgYesNo: return "YNMBOX";
    case kMsgYesNoCancel: return "YNCMBOX";
    // Any unknown kind, kMsgOk included, gets the OK box.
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
    // limit is one past the int32 maximum, so "-2147483648" still gives the int32 minimum, while
    // larger positive numbers clamp to the maximum.
    constexpr std::int64_t limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // Clamping inside the loop keeps v from overflowing on long digit strings.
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
    // With maxChars 16 the text is at most 16 characters long, so the letter is never put in.
    if (out.size() > 16) out[16] = letter;
    return out;
}

int TextFromResource(std::string_view resource, std::size_t bufferSize, std::string& out) {
    // The size test runs first, so a buffer that is too small returns 20 and leaves out untouched.
    if (bufferSize < resource.size() + 10) return 20;
    std::string_view text = resource;
    if (auto stop = text.find("???"); stop != std::string_view::npos) text = text.substr(0, stop);
    if (text.size() > 64000) text = text.substr(0, 64000);
    out.assign(text);
    return 0;
}

namespace {
// Dialog units per character, with room for the wide letters of the dialog font (its average
// is 4), and per line, with the font's leading.
constexpr int kCharWidthUnits = 5;
constexpr int kLineHeightUnits = 10;
}  // namespace

res::DialogTemplate FitMessageTemplate(const res::DialogTemplate& box, std::string_view text) {
    res::DialogTemplate t = box;
    int lines = 0;
    std::size_t longest = 0;
    for (std::size_t from = 0;;) {
        const std::size_t end = text.find('\n', from);
        std::string_view line = text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        longest = std::max(longest, line.size());
        ++lines;
        if (end == std::string_view::npos) break;
        from = end + 1;
    }
    // Without static 231 the copy comes back unchanged.
    auto text231 = std::find_if(t.controls.begin(), t.controls.end(), [](const res::DialogControl& c) { return c.id == 231; });
    if (text231 == t.controls.end()) return t;
    // Example: a 30-character line asks for 150 units; for a 100-unit static the width becomes
    // 150, and the other controls move right by 25.
    int width = std::max(text231->cx, int(longest) * kCharWidthUnits);
    // Odd growth gets one more unit so it halves evenly: a static 101 wide asked for 120 grows by
    // 20, to 121.
    width += (width - text231->cx) % 2;  // grown evenly on both sides
    const int height = std::max(text231->cy, lines * kLineHeightUnits);
    const int grownX = width - text231->cx, grownY = height - text231->cy;
    for (res::DialogControl& c : t.controls) {
        if (&c == &*text231) continue;
        c.x += grownX / 2;  // the buttons stay centred below the text
        // The other controls move down by the full height growth, so they stay below the text.
        c.y += grownY;
    }
    text231->cx = width;
    text231->cy = height;
    // The box grows by the same amounts, so the margins stay as the template had them.
    t.cx += grownX;
    t.cy += grownY;
    return t;
}

}  // namespace marlith
