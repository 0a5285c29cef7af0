#pragma once
// A page of a PDF rendered to RGB pixels by pdftoppm, and its page count from pdfinfo
// (poppler-utils), for tests of printing.

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace marlith::test {

struct RgbPage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(std::size_t(y) * width + x) * 3]; }
};

inline bool HavePdftoppm() { return std::system("command -v pdftoppm >/dev/null 2>&1") == 0; }
inline bool HavePdfinfo() { return std::system("command -v pdfinfo >/dev/null 2>&1") == 0; }

// The number of pages pdfinfo finds in `pdf`; -1 when it cannot read the file.
inline int PdfPageCount(const std::string& pdf) {
    const std::string out = pdf + ".info";
    const std::string cmd = "pdfinfo '" + pdf + "' > '" + out + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return -1;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Pages:", 0) == 0) return std::atoi(line.c_str() + 6);
    return -1;
}

// The first page of `pdf` at `dpi`, without antialiasing and with lines at least one pixel wide.
inline bool RenderPdf(const std::string& pdf, int dpi, RgbPage& page) {
    const std::string base = pdf + ".render";
    const std::string cmd = "pdftoppm -r " + std::to_string(dpi) + " -aaVector no -thinlinemode solid -singlefile '" +
                            pdf + "' '" + base + "'";
    if (std::system(cmd.c_str()) != 0) return false;
    std::ifstream in(base + ".ppm", std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> page.width >> page.height >> maxval;
    in.get();
    if (magic != "P6" || maxval != 255 || page.width <= 0 || page.height <= 0) return false;
    page.rgb.resize(std::size_t(page.width) * page.height * 3);
    in.read(reinterpret_cast<char*>(page.rgb.data()), std::streamsize(page.rgb.size()));
    return bool(in);
}

}  // namespace marlith::test
