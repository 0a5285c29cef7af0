/*
 * Splits text into printed pages and sends them to a printer or a PDF file, and works out where a
 * graph lands on a page. PrintTextJob calls TakeTextPage repeatedly with a shared position until
 * the position reaches the end of the text. Each page's size comes from TextLinesPerPage, using
 * the chosen font's line height. ComputePrintedArea converts inches to device pixels with bounded
 * rounding.
 */
#include "shell/printing.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/printer.h"

namespace marlith {

// Example: "a\r\nb\fc" from pos 0 gives "a" and "b" and leaves pos at 5, after the form feed; the
// next call gives "c" and pos 6. The line being built is pushed at the end of the text even when
// empty, so every call returns at least one line. A limit below 1 counts as 1.
std::vector<std::string> TakeTextPage(std::string_view text, std::size_t& pos, int linesPerPage) {
    std::vector<std::string> lines;
    std::string line;
    pos = std::min(pos, text.size());
    while (int(lines.size()) < std::max(1, linesPerPage)) {
        if (pos >= text.size()) {
            lines.push_back(line);
            break;
        }
        const char c = text[pos];
        if (c == '\r') {
            lines.push_back(line);
            line.clear();
            // A carriage return takes the line feed after it; a lone one is taken alone.
            pos += (pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
        } else if (c == '\f') {
            lines.push_back(line);
            ++pos;
            break;
        } else {
            line += c;
            ++pos;
        }
    }
    return lines;
}

int TextLinesPerPage(int printableHeight, int firstLineY, int lineHeight) {
    if (lineHeight <= 0) return 1;
    return std::max(1, (printableHeight - std::max(0, firstLineY)) / lineHeight);
}

bool PrintTextJob(const TTextout& job, int* pages) {
    TPrinter printer;
    if (!job.outputFile.empty()) printer.SetOutputFile(job.outputFile);
    if (!printer.BeginDocument(job.title)) return false;
    const double left = std::max(0.25, job.leftInches);
    const double top = std::max(0.25, job.topInches);
    std::size_t pos = 0;
    int count = 0;
    bool first = true;
    // The first pass runs even on empty text, so a job always has at least one page; each further
    // page starts only while text remains.
    while (first || pos < job.text.size()) {
        if (!first && !printer.NewPage()) {
            printer.AbortDocument();
            return false;
        }
        first = false;
        TDC* dc = printer.PageDC();
        if (!dc) break;
        const int dx = printer.DpiX(), dy = printer.DpiY();
        const TPoint offset = printer.PhysicalOffset();
        // Margins are measured from the sheet's edge, so the printer's physical offset is
        // subtracted to get printable-area coordinates: 1 inch at 600 dpi with an offset of 50
        // gives 550.
        const int x = int(std::lround(left * dx)) - offset.x;
        int y = int(std::lround(top * dy)) - offset.y;
        TLogFont lf;
        lf.faceName = job.font.Face().empty() ? "Courier New" : job.font.Face();
        // A negative height asks for the character height; 10 points at 600 dpi gives -83.
        lf.height = -MulDiv(std::abs(job.points), dy, 72);
        lf.weight = job.font.weight;
        lf.italic = job.font.italic != 0;
        lf.charSet = job.font.charSet;
        lf.pitchAndFamily = job.font.pitchAndFamily;
        const TFont old = dc->SelectFont(TFont(lf));
        // The line height is the height of "M" in the selected font, kept at least 1 so the
        // lines-per-page division never divides by zero.
        const int lineHeight = std::max(1, dc->GetTextExtent("M").cy);
        const int perPage = TextLinesPerPage(printer.PrintableArea().Height(), y, lineHeight);
        for (const std::string& line : TakeTextPage(job.text, pos, perPage)) {
            if (!line.empty()) dc->TextOut(x, y, line);
            y += lineHeight;
        }
        dc->SelectFont(old);
        ++count;
    }
    if (pages) *pages = count;
    return printer.EndDocument();
}

namespace {

// Nearest integer, halves away from zero, kept within -limit..limit (not a number gives 0).
long RoundWithin(long double v, long limit) {
    // Only NaN compares unequal to itself.
    if (!(v == v)) return 0;
    const long double l = static_cast<long double>(limit);
    return std::lround(std::clamp(v, -l, l));
}

}  // namespace

PrintedArea ComputePrintedArea(long double widthInches, long double cornerX, long double cornerY, int areaWidth,
                               int areaHeight, const PageMetrics& page) {
    PrintedArea a;
    const long double w = widthInches >= kMinPrintWidthInches ? widthInches : kMinPrintWidthInches;
    const int w0 = std::max(1, areaWidth), h0 = std::max(1, areaHeight);
    // The origin is a 16-bit field of the drawing surface; a corner beyond that is off any sheet.
    a.left = int(RoundWithin(cornerX * page.dpiX, 32767 + page.offsetX) - page.offsetX);
    a.top = int(RoundWithin(cornerY * page.dpiY, 32767 + page.offsetY) - page.offsetY);
    a.left = std::clamp(a.left, -32768, 32767);
    a.top = std::clamp(a.top, -32768, 32767);
    a.width = int(std::max(1L, RoundWithin(w * page.dpiX, kMaxPrintedPixels)));
    a.height = int(std::max(1L, RoundWithin(w * h0 / w0 * page.dpiY, kMaxPrintedPixels)));
    a.scale = static_cast<long double>(a.width) / w0;
    return a;
}

std::string PrintJobTitle(const std::string& documentName) {
    std::size_t slash = documentName.find_last_of('/');
    // Only '/' counts as a directory separator here; a name without one is used whole.
    std::string title = slash == std::string::npos ? documentName : documentName.substr(slash + 1);
    if (title.size() > 31) title.resize(31);
    return title;
}

}  // namespace marlith
