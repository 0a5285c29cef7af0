/*
 * Works out the names and index texts an export writes. It strips the format's extension from the
 * chosen path to get the base name. Each frame's file name is the base plus a zero-padded frame
 * number, added only when there is more than one frame. The same base gives the animation index
 * and LaTeX wrapper names. The base name carries no extension, so callers append it themselves
 * through FrameFileName or the "ANIM" helpers.
 */
#include "canvas/core/export_pipeline.h"

#include <cctype>

#include "canvas/core/export_writer.h"

namespace marlith {

const ExportKindInfo& ExportInfo(ExportKind kind) {
    // Rows are indexed by the ExportKind value, so their order has to stay Pictex, Eps, Svg, Bmp,
    // Emf.
    static const ExportKindInfo table[] = {
        {".tex", 98, 89},  // PiCTeX: "Archivos TeX (*.TEX)|*.tex", "TeX archivo guardado"
        {".eps", 96, 91},  // "Archivos EPS (*.EPS)|*.eps", "EPS archivo guardado"
        {".svg", 97, 92},  // "Archivos SVG (*.SVG)|*.svg", "SVG archivo guardado"
        {".bmp", 19, 90},  // "Archivos de Bitmap (*.BMP)|*.bmp", "BMP archivo guardado"
        {".emf", 99, 40},  // "Archivos EMF (*.EMF)|*.emf", "EMF archivo guardado"
    };
    return table[static_cast<int>(kind)];
}

namespace {

// Compares the last tail.size() characters one by one through tolower on unsigned char values, so
// ".TEX" matches ".tex"; a tail longer than s never matches.
bool EndsWithNoCase(std::string_view s, std::string_view tail) {
    if (tail.size() > s.size()) return false;
    const std::string_view end = s.substr(s.size() - tail.size());
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(end[i])) != std::tolower(static_cast<unsigned char>(tail[i])))
            return false;
    return true;
}

}  // namespace

// Example: "out/plot.TEX" with ".tex" gives "out/plot"; "out/.tex" leaves "out/" and gives no
// value. An empty extension cuts nothing.
std::optional<std::string> ExportBaseName(std::string_view path, std::string_view extension) {
    std::string base(path);
    if (!extension.empty() && EndsWithNoCase(base, extension)) base.resize(base.size() - extension.size());
    if (base.empty() || base.back() == '/') return std::nullopt;
    return base;
}

// Counts decimal digits by thresholds: 9 gives 1, 10 gives 2, 100 gives 3, 99999 gives 5, 999999
// gives 6. Zero and negative counts give 1.
int FrameNumberWidth(int n) {
    int digits = 1;
    if (n > 9) digits = 2;
    if (n >= 100) ++digits;
    if (n >= 1000) ++digits;
    if (n > 9999) ++digits;
    if (n > 99999) ++digits;
    return digits;
}

// Example: base "p", frame 3 of 12, digits 2, ".tex" gives "p03.tex"; with frameCount 1 it gives
// "p.tex" and frame and digits are unused.
std::string FrameFileName(std::string_view base, int frame, int frameCount, int digits, std::string_view extension) {
    std::string name(base);
    if (frameCount > 1) name += PadLeftText(std::to_string(frame), digits);
    name.append(extension);
    return name;
}

std::string BaseFileName(std::string_view base) {
    const std::size_t slash = base.rfind('/');
    return std::string(slash == std::string_view::npos ? base : base.substr(slash + 1));
}

std::string AnimationIndexFileName(std::string_view base) { return std::string(base) + "ANIM.txt"; }

// Frames are numbered from 0. Example: base "dir/p", 3 frames, 1 digit gives "p0\r\np1\r\np2\r\n".
std::string AnimationIndexText(std::string_view base, int frameCount, int digits) {
    std::string text;
    if (frameCount < 2) return text;
    const std::string name = BaseFileName(base);
    for (int i = 0; i < frameCount; ++i) text += name + PadLeftText(std::to_string(i), digits) + "\r\n";
    return text;
}

std::string AnimateWrapperFileName(std::string_view base) { return std::string(base) + "ANIM.tex"; }

}  // namespace marlith
