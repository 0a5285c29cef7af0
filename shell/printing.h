#pragma once
// Printing of texts: page by page in one font, on the default printer or into a PDF file.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/log_font.h"

namespace marlith {

// The lines of one printed page of `text` from `pos` on, at most `linesPerPage`: a carriage
// return (with the line feed after it), a form feed or the end of the text ends a line; a form
// feed also ends the page. `pos` moves past what was taken and never beyond the text.
std::vector<std::string> TakeTextPage(std::string_view text, std::size_t& pos, int linesPerPage);

// Lines that fit between the first line's top `firstLineY` and the bottom of a printable area
// `printableHeight` high, at least one.
int TextLinesPerPage(int printableHeight, int firstLineY, int lineHeight);

struct TextPrintJob {
    std::string title;
    std::string text;        // Windows-1252, CR LF line ends
    LogFont font;
    int points = 10;
    double leftInches = 1;   // raised to 0.25 when smaller
    double topInches = 1;
    std::string outputFile;  // a PDF file instead of the printer when not empty
};

// Prints the text; false when the job could not start. Returns the number of pages in `pages`.
bool PrintTextJob(const TextPrintJob& job, int* pages = nullptr);

}  // namespace marlith
