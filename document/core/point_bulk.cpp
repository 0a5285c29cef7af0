/*
 * Adds many point items through a template item, either from numbers pasted as text or from an
 * index range. ScanPastedNumbers cuts the pasted text into numeric runs. AddPastedPoints puts each
 * group of two or three of those runs into the template's first texts and calls addCopy once per
 * group. AddIndexRangePoints puts every index from Count36 to Count38 in place of the family
 * letter in those texts. Both stop once full() reports a full inventory and return a bulk code or
 * 0.
 */
#include "document/core/point_bulk.h"

#include <array>
#include <cctype>

#include "document/core/usage_map.h"
#include "formula/core/formula_engine.h"

namespace marlith {

namespace {
// '+', 'e' and ',' end a run, so "1e5" gives the two numbers "1" and "5".
bool IsNumberChar(char c) { return c == '-' || c == '.' || (c >= '0' && c <= '9'); }
}  // namespace

std::vector<std::string> ScanPastedNumbers(const std::string& text, bool& tooLong) {
    tooLong = false;
    std::vector<std::string> numbers;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IsNumberChar(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        bool digit = false;
        for (; i < text.size() && IsNumberChar(text[i]); ++i)
            if (std::isdigit(static_cast<unsigned char>(text[i]))) digit = true;
        // A run with no digit, such as "-" or "..", is skipped.
        if (!digit) continue;
        // A run longer than an item text stops the scan, but the numbers found before it are kept
        // and still added.
        if (i - start > kItemTextLimit) {
            tooLong = true;
            break;
        }
        numbers.push_back(text.substr(start, i - start));
    }
    return numbers;
}

int AddPastedPoints(const std::string& text, int dimension, PlotItem& templ, const std::function<void()>& addCopy,
                    const std::function<bool()>& full) {
    bool tooLong = false;
    const std::vector<std::string> numbers = ScanPastedNumbers(text, tooLong);
    const std::size_t group = dimension == 3 ? 3 : 2;
    // Leftover numbers short of a full group are dropped: five numbers in 2D give two points.
    for (std::size_t k = 0; k + group <= numbers.size() && !full(); k += group) {
        for (std::size_t c = 0; c < group; ++c) templ.Texts[c] = numbers[k + c];
        addCopy();
    }
    // A number that is too long is reported before a full inventory.
    return tooLong ? kBulkNumberTooLong : full() ? kBulkInventoryFull : 0;
}

int AddIndexRangePoints(FormulaEngine& engine, int dimension, PlotItem& templ, const std::function<void()>& addCopy,
                        const std::function<bool()>& full) {
    const int count = dimension == 3 ? 3 : 2;
    std::array<std::string, 3> saved, marked;
    for (int c = 0; c < count; ++c) {
        saved[std::size_t(c)] = templ.Texts[std::size_t(c)];
        ExprTree check;
        // Every text must compile before any copy is added; on failure the error code is returned
        // with the template unchanged.
        if (const int code = CompileDocumentText(engine, saved[std::size_t(c)], check)) return code;
        marked[std::size_t(c)] = saved[std::size_t(c)];
        engine.MarkFreeLetter(marked[std::size_t(c)], templ.FamilyLetter);
    }
    // An int counter: a range up to the largest 16-bit value ends.
    for (int k = templ.Count36; k <= templ.Count38 && !full(); ++k) {
        for (int c = 0; c < count; ++c) {
            std::string text = marked[std::size_t(c)];
            // The index goes in parentheses, so a negative index such as -2 stays a single
            // operand.
            FormulaEngine::ReplaceMarked(text, "(" + std::to_string(k) + ")", kItemTextLimit);
            templ.Texts[std::size_t(c)] = std::move(text);
        }
        addCopy();
    }
    // The template gets its own texts back, with the family letter in place.
    for (int c = 0; c < count; ++c) templ.Texts[std::size_t(c)] = saved[std::size_t(c)];
    return full() ? kBulkInventoryFull : 0;
}

}  // namespace marlith
