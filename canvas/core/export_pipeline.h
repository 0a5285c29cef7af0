#pragma once
// Naming and bookkeeping shared by every export: the base name taken from the save dialog, the
// frame file names of a series, the animation index and the LaTeX wrapper names, the messages.

#include <optional>
#include <string>
#include <string_view>

namespace marlith {

enum class ExportKind { Pictex, Eps, Svg, Bmp, Emf };

struct ExportKindInfo {
    const char* extension;  // with its dot, lower case
    int filterString;       // file filter of the save dialog
    int savedMessage;       // success message (caption string kExportSuccessCaption)
};

const ExportKindInfo& ExportInfo(ExportKind kind);

inline constexpr int kExportSuccessCaption = 88;  // "éxito"
inline constexpr int kExportFrameCountPrompt = 61;
inline constexpr int kExportParameterPrompt = 60;
inline constexpr int kExportInputCaption = 5;
inline constexpr int kExportSaveError = 12;   // "no se puede guardar el archivo"
inline constexpr int kExportNotFoundError = 2; // "no se encontró"
inline constexpr int kMaxExportFrames = 999999;
inline constexpr int kExportTitleStatus = 601;  // "presione S para salir"

// Base name of an export from the path chosen in the save dialog: a trailing extension equal to
// the format's (compared without regard to case) is removed; nothing else is cut, so a folder
// whose name holds a dot stays whole. No value when the path names no file.
std::optional<std::string> ExportBaseName(std::string_view chosenPath, std::string_view extension);

// Digits of the zero-padded frame number for a series of n frames (1 for 1..9, 2 for 10..99, ...).
int FrameNumberWidth(int frameCount);

// File of frame i: base + (only for a series) i padded with "0" to `digits` + extension.
std::string FrameFileName(std::string_view base, int frame, int frameCount, int digits, std::string_view extension);

// The last component of the base name (the file name without directory; the base carries no
// extension). Also the name the next export of the format proposes.
std::string BaseFileName(std::string_view base);

// Index of a series: base + "ANIM.txt", one line per frame file name without directory and
// extension, CR LF ends. Empty text for fewer than two frames.
std::string AnimationIndexFileName(std::string_view base);
std::string AnimationIndexText(std::string_view base, int frameCount, int digits);

// LaTeX wrapper of a PiCTeX series: base + "ANIM.tex".
std::string AnimateWrapperFileName(std::string_view base);

}  // namespace marlith
