#pragma once
// Printing of texts (page by page in one font) and the page geometry of printed graphs, on the
// default printer or into a PDF file.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/log_font.h"

namespace marlith {

// The lines of one printed page of `text` from `pos` on, at most `linesPerPage`: a carriage
// return (with the line feed after it), a form feed or the end of the text ends a line; a form
// feed also ends the page. `pos` moves past what was taken and never beyond the text.
std::vector<std::string> TakeTextPage(std::string_view text, std::size_t& pos, int linesPerPage);

// Lines that fit between the first line's top `firstLineY` and the bottom of a printable area
// `printableHeight` high, at least one.
int TextLinesPerPage(int printableHeight, int firstLineY, int lineHeight);

struct TTextout {
    std::string title;
    std::string text;        // Windows-1252, CR LF line ends
    LogFont font;
    int points = 10;
    double leftInches = 1;   // raised to 0.25 when smaller
    double topInches = 1;
    std::string outputFile;  // a PDF file instead of the printer when not empty
};

// Prints the text; false when the job could not start or failed (a PDF file is then left as it
// was). Returns the number of pages in `pages`.
bool PrintTextJob(const TTextout& job, int* pages = nullptr);

// ---- printed graphs ----

// What a printed graph needs to know about the page: pixels per inch and the offsets of the
// printable area from the sheet's corner, in device pixels.
struct PageMetrics {
    int dpiX = 600, dpiY = 600;
    int offsetX = 0, offsetY = 0;
};

// Where one document lands on the page, in the page device's pixels.
struct PrintedArea {
    int left = 0, top = 0;
    int width = 1, height = 1;
    long double scale = 1;  // printed width over the width on the screen
};

// The smallest printed width, in inches.
constexpr long double kMinPrintWidthInches = 0.25L;
// Printed sizes are kept below this many device pixels (some 145 feet at 600 dpi).
constexpr int kMaxPrintedPixels = 1 << 20;

// The printed drawing area of a picture `widthInches` wide (at least 0.25) with its upper-left
// corner at (cornerX, cornerY) inches from the sheet's corner, drawn on the screen in an area of
// areaWidth x areaHeight pixels: the printed picture keeps the screen's aspect ratio. Positions
// and sizes round to the nearest pixel, halves away from zero.
PrintedArea ComputePrintedArea(long double widthInches, long double cornerX, long double cornerY, int areaWidth,
                               int areaHeight, const PageMetrics& page);

// The title of a print job: the document's file name without its directory, cut to 31 bytes.
std::string PrintJobTitle(const std::string& documentName);

}  // namespace marlith
