#pragma once
// Menu and accelerator command ids, one place for each family of windows. The menus and
// accelerator tables of resources/ name the same numbers. Within a family a number stands for
// one command only; the checks at the end of this file hold the build to that.
//
// Families: the launcher frame; the document windows (every window on the shell's document
// window: file, protection, fonts, help); the graph windows (the document windows that draw:
// colour, background, printing, the canvas, labels, pictures, formulas, and the plot windows
// built on them); the text windows (help, notebook and text windows).

#include <algorithm>
#include <array>

namespace marlith {

// ---- the launcher frame ----
enum TFrameCommand : int {
    CM_OPENLAST = 48,
    CM_DEFAULTS = 49,
    CM_PROGHELP = 354,
    CM_ABOUT = 355,
    CM_SHOWRECENT = 390,
    CM_NEW2D = 402,
    CM_NEW3D = 403,
    CM_GUESS = 404,
    CM_MAPXY = 405,
    CM_MAPZ = 407,
    CM_NBODY = 409,
    CM_LOGX = 413,
    CM_LOGY = 414,
    CM_LOGXY = 415,
    CM_EXIT = 24310,
};

// ---- every document window ----
enum : int {
    kCmFileSave = 57,
    kCmFileSaveAs = 58,
    kCmFileOpen = 59,
    // Font slots: 60 slot 0, 61 the general font command, 62..69 slots 2..9.
    kCmFontSlot0 = 60,
    kCmDefaultFont = 61,
    kCmFontSlot2 = 62,
    kCmFontSlot9 = 69,
    kCmProtect = 76,
    kCmAuthor = 77,
    kCmNumberFormat = 105,
    kCmPrintSpecs = 304,
    kCmHelpFirst = 330,
    kCmHelpLast = 342,
    kCmProgramHelp = 354,
    kCmHideAsClosed = 357,
    kCmCloseDocument = 361,
    // The recent files of the window's kind (CmRecentFile1 .. CmRecentFile6).
    kCmRecentFile1 = 380,
    kCmRecentFile6 = 385,
};

// ---- graph windows ----
enum : int {
    kCmExportPictex = 70,
    kCmNotebook = 75,
    kCmNewDocument = 78,
    kCmExportEps = 85,
    kCmExportSvg = 87,
    kCmPictureSize = 90,
    kCmSelectPrinter = 93,
    kCmAxisLabels = 102,
    kCmResetView = 103,
    kCmViewDialog = 104,
    kCmZoomOut = 106,
    kCmZoomIn = 107,
    kCmZoomFactor = 108,
    kCmToggleAxes = 109,
    kCmPreviousView = 111,
    kCmClearLabels = 113,
    kCmSquare = 117,
    kCmElementColourFirst = 200,
    kCmElementColourLast = 214,
    kCmOpaque = 220,
    kCmToggleDrawingOption = 221,
    kCmArrangeEquationLabels = 222,
    kCmPrint = 303,
    kCmMultiPrint = 307,
    kCmCopyBitmap = 310,
    kCmCopyEmf = 311,
    kCmGridDialog = 320,
    kCmPanPercentage = 321,
    kCmPanLeft = 322,
    kCmPanRight = 323,
    kCmPanDown = 324,
    kCmPanUp = 325,
    kCmRemoveBackground = 356,
    kCmToggleLabels = 360,
    kCmExportEmf = 370,
    kCmOpenBackground = 372,
    kCmPasteBackground = 373,
    kCmExportBmp = 374,
    kCmUserFunctions = 506,
};

// ---- text windows ----
enum : int {
    kCmTextTop = 53,
    kCmMinusSign = 92,
    kCmPrinterSetup = 93,
    kCmEditCopy = 95,
    kCmEditCut = 96,
    kCmTextPrint = 97,
    kCmEditPaste = 99,
    kCmSelectAll = 119,
    kCmSearchHelp = 351,
    kCmFindNext = 352,
    kCmFind = 353,
};

namespace command_ids_check {

template <typename... T>
constexpr std::array<int, sizeof...(T)> Ids(T... id) {
    return {int(id)...};
}

constexpr auto kDocument = Ids(kCmFileSave, kCmFileSaveAs, kCmFileOpen, kCmFontSlot0, kCmDefaultFont,
                               kCmFontSlot2, kCmFontSlot9, kCmProtect, kCmAuthor, kCmNumberFormat,
                               kCmPrintSpecs, kCmHelpFirst, kCmHelpLast, kCmProgramHelp,
                               kCmHideAsClosed, kCmCloseDocument, kCmRecentFile1, kCmRecentFile6);
constexpr auto kGraph = Ids(kCmExportPictex, kCmNotebook, kCmNewDocument, kCmExportEps, kCmExportSvg,
                            kCmPictureSize, kCmSelectPrinter, kCmAxisLabels, kCmResetView,
                            kCmViewDialog, kCmZoomOut, kCmZoomIn, kCmZoomFactor, kCmToggleAxes,
                            kCmPreviousView, kCmClearLabels, kCmSquare, kCmElementColourFirst,
                            kCmElementColourLast, kCmOpaque, kCmToggleDrawingOption,
                            kCmArrangeEquationLabels, kCmPrint, kCmMultiPrint, kCmCopyBitmap,
                            kCmCopyEmf, kCmGridDialog, kCmPanPercentage, kCmPanLeft,
                            kCmPanRight, kCmPanDown, kCmPanUp, kCmRemoveBackground, kCmToggleLabels,
                            kCmExportEmf, kCmOpenBackground, kCmPasteBackground, kCmExportBmp,
                            kCmUserFunctions);
constexpr auto kText = Ids(kCmTextTop, kCmMinusSign, kCmPrinterSetup, kCmEditCopy, kCmEditCut,
                           kCmTextPrint, kCmEditPaste, kCmSelectAll, kCmSearchHelp, kCmFindNext,
                           kCmFind);
constexpr auto kFrame = Ids(CM_OPENLAST, CM_DEFAULTS, CM_PROGHELP, CM_ABOUT, CM_SHOWRECENT, CM_NEW2D,
                            CM_NEW3D, CM_GUESS, CM_MAPXY, CM_MAPZ, CM_NBODY, CM_LOGX, CM_LOGY,
                            CM_LOGXY, CM_EXIT);

// Whether no number (nor a number inside a first..last range of the family) appears twice.
template <std::size_t A, std::size_t B>
constexpr bool Distinct(const std::array<int, A>& a, const std::array<int, B>& b) {
    std::array<int, A + B> all{};
    std::copy(a.begin(), a.end(), all.begin());
    std::copy(b.begin(), b.end(), all.begin() + A);
    std::sort(all.begin(), all.end());
    return std::adjacent_find(all.begin(), all.end()) == all.end();
}
constexpr bool OutsideRange(const int* ids, std::size_t n, int first, int last) {
    for (std::size_t i = 0; i < n; ++i)
        if (ids[i] > first && ids[i] < last) return false;
    return true;
}

static_assert(Distinct(kDocument, kGraph), "a graph window command number is taken twice");
static_assert(Distinct(kDocument, kText), "a text window command number is taken twice");
static_assert(Distinct(kFrame, Ids()), "a frame command number is taken twice");
static_assert(OutsideRange(kGraph.data(), kGraph.size(), kCmElementColourFirst, kCmElementColourLast),
              "a graph window command lies among the element colour commands");
static_assert(OutsideRange(kDocument.data(), kDocument.size(), kCmHelpFirst, kCmHelpLast) &&
                  OutsideRange(kGraph.data(), kGraph.size(), kCmHelpFirst, kCmHelpLast) &&
                  OutsideRange(kText.data(), kText.size(), kCmHelpFirst, kCmHelpLast),
              "a command lies among the help topic commands");
static_assert(OutsideRange(kDocument.data(), kDocument.size(), kCmRecentFile1, kCmRecentFile6) &&
                  OutsideRange(kGraph.data(), kGraph.size(), kCmRecentFile1, kCmRecentFile6) &&
                  OutsideRange(kText.data(), kText.size(), kCmRecentFile1, kCmRecentFile6),
              "a command lies among the recent file commands");
static_assert(OutsideRange(kDocument.data(), kDocument.size(), kCmFontSlot2, kCmFontSlot9) &&
                  OutsideRange(kGraph.data(), kGraph.size(), kCmFontSlot2, kCmFontSlot9) &&
                  OutsideRange(kText.data(), kText.size(), kCmFontSlot2, kCmFontSlot9),
              "a command lies among the font slot commands");

}  // namespace command_ids_check

}  // namespace marlith
