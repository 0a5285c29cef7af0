#pragma once
// Menu and accelerator command ids, one place for each family of windows. The menus and
// accelerator tables of resources/ name the same numbers. Within a family a number stands for
// one command only; the checks at the end of this file hold the build to that.
//
// Families: the launcher frame; the document windows (every window on the shell's document
// window: file, protection, fonts, help); the graph windows (the document windows that draw:
// colour, background, printing, the canvas, labels, pictures, formulas, and the plot windows
// built on them); the text windows (help, notebook and text windows); the plot windows and, on
// them, the 2D, 3D, time and phase windows; the table and data windows (text windows); and the
// buttons of the dialogs, each dialog a family of its own beside the commands every dialog has.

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

// ---- every plot window (TPlot0Win .. TPlot111Win, under the 2D and 3D windows) ----
// Mouse modes, one command each (126, the mode of polynomial editing, has no command).
constexpr int kModeFirst = 120;
constexpr int kModeBox = 121;
constexpr int kCmTrajectoryMouseMode = 122;
constexpr int kModeText = 123;
constexpr int kModePaste = 124;
constexpr int kModeCoordinates = 125;
constexpr int kModeSketch = 127;
constexpr int kModeCursor = 128;
constexpr int kModeLast = 129;
// Commands of TPlot0Win.
constexpr int kCmSimultaneous = 627;
constexpr int kCmInventorySize = 628;
constexpr int kCmFormulaHelp = 505;
constexpr int kCmStroboscope = 727;
constexpr int kCmStroboscopeInterval = 728;
constexpr int kCmPointSize = 737;
constexpr int kCmLineOfSight = 759;
constexpr int kCmCubicView = 700;
constexpr int kCmEvaluateParameters = 831;
// Misc > Tablas of the plot windows (TPlot01Win; kCmTables is the same command).
constexpr int kCmShowTables = 757;
constexpr int kCmTables = 757;
// Commands of TPlot1Win: the parameter dialogs of letters kCmParamAt .. kCmParamAt + 23.
constexpr int kCmParamAt = 600;
constexpr int kCmParamLast = 623;
constexpr int kCmParamAllLetters = 624;
constexpr int kCmInventoryText = 762;
constexpr int kCmToggleAllPoints = 820;
constexpr int kCmToggleAllItemLabels = 821;
constexpr int kCmEraseSketch = 52;
constexpr int kCmSettings = 896;
// Commands of TPlot11Win.
constexpr int kCmShowInventory = 504;
constexpr int kCmPointList = 507;
constexpr int kCmManyPoints = 508;
constexpr int kCmArcLength = 723;
constexpr int kCmCombination = 750;
constexpr int kCmLineIntegral = 832;
constexpr int kCmDataWindow = 866;
constexpr int kCmDistance = 875;
constexpr int kCmTrajectoryTool = 780;
constexpr int kCmIvp11Dialog = 781;
constexpr int kCmSequenceTool = 782;
constexpr int kCmIvp20Dialog = 799;
constexpr int kCmFirstTimeWindow = 630;   // 630..633
constexpr int kCmLastTimeWindow = 633;
constexpr int kCmFirstPhaseWindow = 634;  // 634..636
constexpr int kCmLastPhaseWindow = 636;
// Commands of TPlot111Win.
constexpr int kCmTrajectoryTrace = 882;
constexpr int kCmBarUnits = 1169;
constexpr int kCmCurveTrace = 708;

// ---- 2D windows (TPlotAWin .. TPlot2Win) ----
// Commands of the "&Ecua" menu.
constexpr int kCmNewExplicit = 901;
constexpr int kCmNewPolar = 902;
constexpr int kCmNewParametric = 903;
constexpr int kCmNewImplicit = 904;
constexpr int kCmNewSegment = 905;
constexpr int kCmNewLine = 908;
constexpr int kCmNewPoint = 909;
constexpr int kCmNewDxDt = 910;
constexpr int kCmNewDyDx = 911;
constexpr int kCmNewRecursion = 912;
constexpr int kCmNewPolynomial = 913;
constexpr int kCmNewPolarPoint = 914;
constexpr int kCmNewPolarSegment = 916;
constexpr int kCmNewXdot = 920;
constexpr int kCmNewIntrinsic = 925;
// Commands whose enablers the 2D window sets.
constexpr int kCmRedraw = 809;
constexpr int kCmMouseData = 735;
constexpr int kCmShowPolynomial = 825;
constexpr int kCmRedrawImplicit = 810;
constexpr int kCmFillWindow2D = 765;
constexpr int kCmPolynomialCoordinates = 824;
// Polynomial editing ("&Terminar", "&Atributos ...") and the dependent 2D window.
constexpr int kCmEndPolynomial = 822;
constexpr int kCmPolynomialAttributes = 823;
constexpr int kCmDependent2D = 874;
// The tool dialogs of the 2D window, enabled by the kinds of items drawn (kCmCurveTrace too).
constexpr int kCmReflect = 704;
constexpr int kCmRotate = 705;
constexpr int kCmTranslate = 706;
constexpr int kCmZeros = 707;
constexpr int kCmExtremes = 709;
constexpr int kCmIntersection = 710;
constexpr int kCmShadeExplicit = 713;
constexpr int kCmSectorArea = 716;
constexpr int kCmIntegrateOne = 721;
constexpr int kCmIntegrateTwo = 722;
constexpr int kCmRevolutionVolume = 746;
constexpr int kCmRevolutionSurface = 747;
constexpr int kCmShadeImplicit = 769;
constexpr int kCmRevolutionArea = 784;
constexpr int kCmSectionSolid = 786;
constexpr int kCmRoulette = 789;
constexpr int kCmEvolute = 792;
constexpr int kCmVolumeTwo = 812;

// ---- 3D windows (TPlotQWin .. TPlot3Win) ----
constexpr int kCmExplicitSurface = 1001;
constexpr int kCmCylindricalSurface = 1002;
constexpr int kCmParametricSurface = 1003;
constexpr int kCmSpaceCurve = 1004;
constexpr int kCmImplicitSurface = 1005;
constexpr int kCmTube = 1006;
constexpr int kCmSpaceSegment = 1008;
constexpr int kCmPointCartesian = 1009;
constexpr int kCmOdeSystem = 1010;
constexpr int kCmRecursion3D = 1012;
constexpr int kCmPointCylindrical = 1013;
constexpr int kCmPointSpherical = 1014;
constexpr int kCmPlane = 1015;
constexpr int kCmSphericalSurface = 1016;
constexpr int kCmIntrinsicCurve = 1025;
constexpr int kCmMeridian = 795;
constexpr int kCmSurfaceIntersection = 787;
constexpr int kCmIntegrateXY = 774;
constexpr int kCmIntegratePolar = 777;
constexpr int kCmFillWindow3D = 764;
constexpr int kCmSpinZ = 725;
// The tool dialogs whose enablers the 3D window sets (kCmTrajectoryMouseMode, kCmCurveTrace too).
constexpr int kCmCurveSurface = 710;
constexpr int kCmStereograms = 783;
constexpr int kCmSurfaceTrace = 766;
constexpr int kCmAllSurfacesFast = 826;
constexpr int kCmAllSurfacesSlow = 827;
constexpr int kCmSurfaceIntegral = 833;
constexpr int kCmSurfaceArea = 836;

// ---- time and phase windows (on TPlot1Win) ----
// Their own commands: window help (the number of kCmProgramHelp), and the view dialog under the id
// of their menu.
constexpr int kCmWindowHelp = 354;
constexpr int kCmFollowerView = 703;

// ---- table window (a text window) ----
constexpr int kCmTableNextEntry = 745;
constexpr int kCmTableRange = 758;
constexpr int kCmTablePreviousSection = 843;
constexpr int kCmTableJump = 845;
constexpr int kCmTableNextSection = 743;

// ---- data window (a text window) ----
constexpr int kCmNextEntry = 745;
constexpr int kCmEraseData = 52;

// ---- dialogs: each dialog's own commands, besides the ones every dialog has ----
// Command "&Cerrar" of tool dialogs and companion windows.
constexpr int kCmClose = 357;
// Command ids of the yes and no buttons of the question boxes.
constexpr int kCmYes = 88;
constexpr int kCmNo = 89;
// Id of the "eliminar" button of SETPW; Esc and the close box cancel without change.
constexpr int kCmRemoveProtection = 52;
// NEWTEXT and NEWTEXT1.
constexpr int kCmLabelDelete = 52;
constexpr int kCmLabelFont = 60;
// The implicit regions dialog (CENTROID).
constexpr int kCmRegionLess = 770;
constexpr int kCmRegionGreater = 771;
constexpr int kCmRegionIntersect = 837;
constexpr int kCmRegionShown = 839;
constexpr int kCmRegionDelete = 52;
constexpr int kCmThrowDarts = 91;
constexpr int kCmRegionColour = 211;
constexpr int kCmRegionHelp = 354;
// The curve trace dialog.
constexpr int kCmTraceTangent = 711;    // "Taylor aprox" / "tangente"
constexpr int kCmTraceMarkPoint = 712;  // "marcar punto"
constexpr int kCmTraceBasePoint = 720;  // "punto de base"
// The trajectory trace dialog.
constexpr int kCmTraceVector = 717;
constexpr int kCmTraceLine = 711;
constexpr int kCmTracePoint = 712;
// The point tools.
constexpr int kCmDrawPoints = 91;        // "dibujar" (PTLIST, MANYPTS), "distancia =" (DIST)
constexpr int kCmPointsColour = 208;     // "color"
// The initial value problem dialogs.
constexpr int kCmIvpDraw = 91;
constexpr int kCmIvpWatch = 742;
constexpr int kCmIvpColour = 208;
constexpr int kCmIvpTable = 757;
constexpr int kCmIvpDelete = 52;
constexpr int kCmIvpDeleteAll = 54;
constexpr int kCmIvpEndPoint = 724;
// The integral dialogs.
constexpr int kCmIntegralValue = 761;
// The zeros, extremes, intersections and shading dialogs.
constexpr int kCmToolNext = 743;       // "siguiente", "siguiente extremo de", "siguiente intersección"
constexpr int kCmToolStore = 57;       // "guardar x como", "guardar"
constexpr int kCmToolMarkPoint = 712;  // "graficar punto", "marcar punto"
constexpr int kCmShadeAdd = 91;        // "sombrear"
constexpr int kCmShadeColour = 206;    // "color"
constexpr int kCmShadeDelete = 52;     // "borrar"
constexpr int kCmShadeDeleteAll = 54;  // "borrar todos"

// The level plotter and the level values dialog.
constexpr int kCmLevelGradient = 834;     // "&Gradiente"
constexpr int kCmLevelDirectional = 835;  // "&Derivada direccional "
constexpr int kCmLevelPrevious = 843;     // "nivel ant"
constexpr int kCmLevelNext = 743;         // "sigu nivel"
constexpr int kCmLevelAuto = 844;         // "auto"
constexpr int kCmLevelSearch = 353;       // "buscar nivel", "buscar"
constexpr int kCmLevelViewCurrent = 778;  // "ver act"
constexpr int kCmLevelViewAll = 779;      // "ver todos", "ver"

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

template <std::size_t A, std::size_t B>
constexpr std::array<int, A + B> Join(const std::array<int, A>& a, const std::array<int, B>& b) {
    std::array<int, A + B> all{};
    std::copy(a.begin(), a.end(), all.begin());
    std::copy(b.begin(), b.end(), all.begin() + A);
    return all;
}

// The plot windows' own commands (kCmTables is kCmShowTables), listed once each.
constexpr auto kPlot = Ids(kModeFirst, kModeBox, kCmTrajectoryMouseMode, kModeText, kModePaste,
                           kModeCoordinates, kModeSketch, kModeCursor, kModeLast, kCmSimultaneous,
                           kCmInventorySize, kCmFormulaHelp, kCmStroboscope, kCmStroboscopeInterval,
                           kCmPointSize, kCmLineOfSight, kCmCubicView, kCmEvaluateParameters,
                           kCmShowTables, kCmParamAt, kCmParamLast, kCmParamAllLetters,
                           kCmInventoryText, kCmToggleAllPoints, kCmToggleAllItemLabels,
                           kCmEraseSketch, kCmSettings, kCmShowInventory, kCmPointList,
                           kCmManyPoints, kCmArcLength, kCmCombination, kCmLineIntegral,
                           kCmDataWindow, kCmDistance, kCmTrajectoryTool, kCmIvp11Dialog,
                           kCmSequenceTool, kCmIvp20Dialog, kCmFirstTimeWindow, kCmLastTimeWindow,
                           kCmFirstPhaseWindow, kCmLastPhaseWindow, kCmTrajectoryTrace, kCmBarUnits,
                           kCmCurveTrace);
constexpr auto kPlot2D = Ids(kCmNewExplicit, kCmNewPolar, kCmNewParametric, kCmNewImplicit,
                             kCmNewSegment, kCmNewLine, kCmNewPoint, kCmNewDxDt, kCmNewDyDx,
                             kCmNewRecursion, kCmNewPolynomial, kCmNewPolarPoint,
                             kCmNewPolarSegment, kCmNewXdot, kCmNewIntrinsic, kCmRedraw,
                             kCmMouseData, kCmShowPolynomial, kCmRedrawImplicit, kCmFillWindow2D,
                             kCmPolynomialCoordinates,
                             kCmReflect, kCmRotate, kCmTranslate, kCmZeros, kCmExtremes,
                             kCmIntersection, kCmShadeExplicit, kCmSectorArea, kCmIntegrateOne,
                             kCmIntegrateTwo, kCmRevolutionVolume, kCmRevolutionSurface,
                             kCmShadeImplicit, kCmRevolutionArea, kCmSectionSolid, kCmRoulette,
                             kCmEvolute, kCmVolumeTwo);
constexpr auto kPlot3D = Ids(kCmExplicitSurface, kCmCylindricalSurface, kCmParametricSurface,
                             kCmSpaceCurve, kCmImplicitSurface, kCmTube, kCmSpaceSegment,
                             kCmPointCartesian, kCmOdeSystem, kCmRecursion3D, kCmPointCylindrical,
                             kCmPointSpherical, kCmPlane, kCmSphericalSurface, kCmIntrinsicCurve,
                             kCmMeridian, kCmSurfaceIntersection, kCmIntegrateXY, kCmIntegratePolar,
                             kCmFillWindow3D, kCmSpinZ, kCmCurveSurface, kCmStereograms,
                             kCmSurfaceTrace, kCmAllSurfacesFast, kCmAllSurfacesSlow,
                             kCmSurfaceIntegral, kCmSurfaceArea);
// kCmWindowHelp answers under the number of kCmProgramHelp.
constexpr auto kFollower = Ids(kCmFollowerView);
constexpr auto kTable = Ids(kCmTableNextEntry, kCmTableRange, kCmTablePreviousSection, kCmTableJump,
                            kCmTableNextSection);
constexpr auto kData = Ids(kCmNextEntry, kCmEraseData);
constexpr auto kDialog = Ids(kCmClose, kCmYes, kCmNo);
constexpr auto kProtectionDialog = Ids(kCmRemoveProtection);
constexpr auto kLabelDialog = Ids(kCmLabelDelete, kCmLabelFont);
constexpr auto kRegionDialog = Ids(kCmRegionLess, kCmRegionGreater, kCmRegionIntersect,
                                   kCmRegionShown, kCmRegionDelete, kCmThrowDarts, kCmRegionColour,
                                   kCmRegionHelp);
constexpr auto kTraceDialog = Ids(kCmTraceTangent, kCmTraceMarkPoint, kCmTraceBasePoint);
constexpr auto kTrajectoryTraceDialog = Ids(kCmTraceVector, kCmTraceLine, kCmTracePoint);
constexpr auto kPointToolDialog = Ids(kCmDrawPoints, kCmPointsColour);
constexpr auto kIvpDialog = Ids(kCmIvpDraw, kCmIvpWatch, kCmIvpColour, kCmIvpTable, kCmIvpDelete,
                                kCmIvpDeleteAll, kCmIvpEndPoint);
constexpr auto kIntegralDialog = Ids(kCmIntegralValue);

// What each kind of window answers along its chain.
constexpr auto kGraphChain = Join(kDocument, kGraph);
constexpr auto kPlotChain = Join(kGraphChain, kPlot);
constexpr auto kTextChain = Join(kDocument, kText);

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

static_assert(Distinct(kGraphChain, kPlot), "a plot window command number is taken twice");
static_assert(Distinct(kPlotChain, kPlot2D), "a 2D window command number is taken twice");
static_assert(Distinct(kPlotChain, kPlot3D), "a 3D window command number is taken twice");
static_assert(Distinct(kPlotChain, kFollower), "a time window command number is taken twice");
static_assert(kCmWindowHelp == kCmProgramHelp && kCmTables == kCmShowTables,
              "a second name of a command stands for another number");
static_assert(Distinct(kTextChain, kTable), "a table window command number is taken twice");
static_assert(Distinct(kTextChain, kData), "a data window command number is taken twice");
static_assert(Distinct(kDialog, kProtectionDialog) && Distinct(kDialog, kLabelDialog) &&
                  Distinct(kDialog, kRegionDialog) && Distinct(kDialog, kTraceDialog) &&
                  Distinct(kDialog, kTrajectoryTraceDialog) &&
                  Distinct(kDialog, kPointToolDialog) &&
                  Distinct(kDialog, kIvpDialog) && Distinct(kDialog, kIntegralDialog),
              "a dialog command number is taken twice");
static_assert(OutsideRange(kPlot.data(), kPlot.size(), kCmElementColourFirst,
                           kCmElementColourLast) &&
                  OutsideRange(kPlot2D.data(), kPlot2D.size(), kCmElementColourFirst,
                               kCmElementColourLast) &&
                  OutsideRange(kPlot3D.data(), kPlot3D.size(), kCmElementColourFirst,
                               kCmElementColourLast),
              "a plot window command lies among the element colour commands");
static_assert(OutsideRange(kPlotChain.data(), kPlotChain.size(), kCmParamAt, kCmParamLast) &&
                  OutsideRange(kPlotChain.data(), kPlotChain.size(), kCmFirstTimeWindow,
                               kCmLastTimeWindow) &&
                  OutsideRange(kPlotChain.data(), kPlotChain.size(), kCmFirstPhaseWindow,
                               kCmLastPhaseWindow) &&
                  OutsideRange(kPlot2D.data(), kPlot2D.size(), kCmParamAt, kCmParamLast) &&
                  OutsideRange(kPlot2D.data(), kPlot2D.size(), kModeFirst, kModeLast) &&
                  OutsideRange(kPlot3D.data(), kPlot3D.size(), kCmParamAt, kCmParamLast) &&
                  OutsideRange(kPlot3D.data(), kPlot3D.size(), kModeFirst, kModeLast),
              "a plot window command lies among the parameter, time window or mouse mode commands");
static_assert(OutsideRange(kPlot.data(), kPlot.size(), kCmHelpFirst, kCmHelpLast) &&
                  OutsideRange(kPlot.data(), kPlot.size(), kCmRecentFile1, kCmRecentFile6) &&
                  OutsideRange(kPlot.data(), kPlot.size(), kCmFontSlot2, kCmFontSlot9) &&
                  OutsideRange(kPlot2D.data(), kPlot2D.size(), kCmHelpFirst, kCmHelpLast) &&
                  OutsideRange(kPlot2D.data(), kPlot2D.size(), kCmRecentFile1, kCmRecentFile6) &&
                  OutsideRange(kPlot2D.data(), kPlot2D.size(), kCmFontSlot2, kCmFontSlot9) &&
                  OutsideRange(kPlot3D.data(), kPlot3D.size(), kCmHelpFirst, kCmHelpLast) &&
                  OutsideRange(kPlot3D.data(), kPlot3D.size(), kCmRecentFile1, kCmRecentFile6) &&
                  OutsideRange(kPlot3D.data(), kPlot3D.size(), kCmFontSlot2, kCmFontSlot9) &&
                  OutsideRange(kFollower.data(), kFollower.size(), kCmHelpFirst, kCmHelpLast) &&
                  OutsideRange(kTable.data(), kTable.size(), kCmHelpFirst, kCmHelpLast) &&
                  OutsideRange(kTable.data(), kTable.size(), kCmRecentFile1, kCmRecentFile6) &&
                  OutsideRange(kTable.data(), kTable.size(), kCmFontSlot2, kCmFontSlot9) &&
                  OutsideRange(kData.data(), kData.size(), kCmHelpFirst, kCmHelpLast) &&
                  OutsideRange(kData.data(), kData.size(), kCmRecentFile1, kCmRecentFile6) &&
                  OutsideRange(kData.data(), kData.size(), kCmFontSlot2, kCmFontSlot9),
              "a command lies among the help topic, recent file or font slot commands");

}  // namespace command_ids_check

// ---- 3D windows: the view and observer commands, the observer dialog, the dependent window ----
constexpr int kCmObserverDialog = 981;
constexpr int kCmObserverCloser = 982;
constexpr int kCmObserverFarther = 983;
constexpr int kCmObserverRight = 984;
constexpr int kCmObserverLeft = 985;
constexpr int kCmObserverInfinite = 986;
constexpr int kCmObserverUp = 987;
constexpr int kCmObserverDown = 988;
constexpr int kCmStepAngle = 989;
constexpr int kCmObserverIsometric = 990;
constexpr int kCmSpinFrameCount = 748;
constexpr int kCmAxisLengths = 830;
constexpr int kCmShowAxisNames = 116;
constexpr int kCmViewBox = 773;
constexpr int kCmBoxCoordinates = 775;
constexpr int kCmHideSegments = 776;
constexpr int kCmHideByParametrics = 788;
constexpr int kCmDependent3DWindow = 874;
// The observer dialog (SETOBS): "aplicar", and the check boxes "esférica" and "degrees".
constexpr int kCmObserverApply = 91;
constexpr int kCmObserverSpherical = 271;
constexpr int kCmObserverDegrees = 272;
namespace command_ids_check {
constexpr auto kPlot3DView = Ids(kCmObserverDialog, kCmObserverCloser, kCmObserverFarther, kCmObserverRight,
                                 kCmObserverLeft, kCmObserverInfinite, kCmObserverUp, kCmObserverDown,
                                 kCmStepAngle, kCmObserverIsometric, kCmSpinFrameCount, kCmAxisLengths,
                                 kCmShowAxisNames, kCmViewBox, kCmBoxCoordinates, kCmHideSegments,
                                 kCmHideByParametrics, kCmDependent3DWindow);
static_assert(Distinct(Join(kPlotChain, kPlot3D), kPlot3DView), "a 3D window command number is taken twice");
static_assert(Distinct(kDialog, Ids(kCmObserverApply, kCmObserverSpherical, kCmObserverDegrees)),
              "a dialog command number is taken twice");
}  // namespace command_ids_check

// ---- the mapping pair (domain and range windows, on the 2D layers) ----
constexpr int kCmMapNewXY = 410;        // Archivo > Nuevo > "Plano &xy"
constexpr int kCmMapNewZ = 411;         // Archivo > Nuevo > "Plano &z"
constexpr int kCmMapNew = 1102;         // Map > "&Nuevo ..."
constexpr int kCmMapGrid = 758;         // Map > "&Cuadrícula ..."
constexpr int kCmMapPolarGrid = 1170;   // Map > "&Polar"
constexpr int kCmMapTable = 873;        // Map > "&Tabla"
constexpr int kCmMapFillRange = 764;    // range window: "&Llenar ventana"
constexpr int kCmMapComplexPoint = 917; // Ecua > Punto > "&z ..."
constexpr int kCmMapSeries = 918;       // Ecua > "Series ..."
namespace command_ids_check {
constexpr auto kMapping = Ids(kCmMapNewXY, kCmMapNewZ, kCmMapNew, kCmMapGrid, kCmMapPolarGrid, kCmMapTable,
                              kCmMapFillRange, kCmMapComplexPoint, kCmMapSeries);
static_assert(Distinct(Join(kPlotChain, kPlot2D), kMapping), "a mapping window command number is taken twice");
}  // namespace command_ids_check

// ---- dialogs and windows whose commands were kept beside their classes ----
// The guess window (a 2D window).
constexpr int kCmGuessNewGraph = 791;
constexpr int kCmGuess = 404;
constexpr int kCmGuessAnswer = 806;
constexpr int kCmGuessTypes = 870;
constexpr int kCmGuessSelectAll = 119;
constexpr int kCmGuessReset = 871;
// The 3D section dialog.
constexpr int kCmSectionFirstBack = 738;
constexpr int kCmSectionFirstCycle = 740;
constexpr int kCmSectionSecondBack = 838;
constexpr int kCmSectionSecondCycle = 840;
constexpr int kCmSectionTangentPlane = 767;
constexpr int kCmSectionTangentLines = 768;
// The implicit regions dialog: its two modes.
constexpr int kCentroidRadio = 251;
constexpr int kShadeRadio = 252;
// The many-points tool: its kinds of input.
constexpr int kManyCartesianRadio = 253;
constexpr int kManyPolarRadio = 254;
constexpr int kManySphericalRadio = 255;
constexpr int kManyIndexRadio = 256;  // "lista"
constexpr int kManyPasteRadio = 257;  // "pegar"
// The curve trace dialog: its check boxes.
constexpr int kTraceAverageCheck = 271;
constexpr int kTraceInstantCheck = 272;
constexpr int kTraceThickCheck = 273;
constexpr int kTraceFrenetCheck = 274;
// The grid and view dialogs: "aplicar".
constexpr int kGridApply = 91;
constexpr int kViewApply = 1;
// The family and web dialogs.
constexpr int kWebColour = 208;
constexpr int kDefine = 91;
constexpr int kUndefine = 52;
// The inventory dialog.
constexpr int kInventoryEdit = 51;
constexpr int kInventoryDelete = 52;
constexpr int kInventoryDuplicate = 739;
constexpr int kInventoryCopy = 95;
constexpr int kInventoryTable = 757;
constexpr int kInventoryFamily = 818;
constexpr int kInventoryGraph = 736;
constexpr int kInventoryEquation = 744;
constexpr int kInventoryName = 793;
constexpr int kInventoryDerive = 797;
constexpr int kInventoryBox = 798;
// The parameter dialogs.
constexpr int kParamAutoReverse = 738;
constexpr int kParamAutoCyclic = 740;
constexpr int kParamSetLower = 804;
constexpr int kParamSetUpper = 805;
// The settings dialog.
constexpr int kSettEditFont = 895;
constexpr int kSettZeroVector = 732;
constexpr int kSettClosedCurve = 733;
constexpr int kSettFlatness = 763;
// The intersections and shading dialogs: their check boxes.
constexpr int kDegreesCheck = 271;  // intersections: "grados"
constexpr int kShadeIntersectionCheck = 272;
// The 2D integration dialogs.
constexpr int kRiemPlusButton = 751;
constexpr int kRiemMinusButton = 752;
constexpr int kRiemIndefiniteButton = 760;
constexpr int kRiemColourButton = 763;
constexpr int kRiemFirstRuleBox = 271;  // 271..276 the rules, 277 the figure
constexpr int kRiemOverlayBox = 277;
constexpr int kAxisXButton = 714;
constexpr int kAxisYButton = 715;
constexpr int kShowArcButton = 779;
constexpr int kShowSurfaceButton = 91;
constexpr int kSectionFirstShape = 251;  // 251..256
constexpr int kSectionShowButton = 91;
constexpr int kSectionVolumeButton = 785;
// The 3D double integral and stereogram dialogs.
constexpr int kRiem3Value = 91;
constexpr int kRdsDraw = 91;
namespace command_ids_check {
constexpr auto kGuess = Ids(kCmGuessNewGraph, kCmGuess, kCmGuessAnswer, kCmGuessTypes, kCmGuessSelectAll,
                            kCmGuessReset);
static_assert(Distinct(Join(kPlotChain, kPlot2D), kGuess),
              "a dialog or window command number is taken twice");
constexpr auto kSectionDialog = Ids(kCmSectionFirstBack, kCmSectionFirstCycle, kCmSectionSecondBack,
                                    kCmSectionSecondCycle, kCmSectionTangentPlane, kCmSectionTangentLines);
static_assert(Distinct(kDialog, kSectionDialog),
              "a dialog or window command number is taken twice");
constexpr auto kRegionModes = Ids(kCentroidRadio, kShadeRadio);
static_assert(Distinct(Join(kDialog, kRegionDialog), kRegionModes),
              "a dialog or window command number is taken twice");
constexpr auto kManyPointsInput = Ids(kManyCartesianRadio, kManyPolarRadio, kManySphericalRadio,
                                      kManyIndexRadio, kManyPasteRadio);
static_assert(Distinct(Join(kDialog, kPointToolDialog), kManyPointsInput),
              "a dialog or window command number is taken twice");
constexpr auto kTraceChecks = Ids(kTraceAverageCheck, kTraceInstantCheck, kTraceThickCheck,
                                  kTraceFrenetCheck);
static_assert(Distinct(Join(kDialog, kTraceDialog), kTraceChecks),
              "a dialog or window command number is taken twice");
constexpr auto kGridApplies = Ids(kGridApply, kViewApply);
static_assert(Distinct(kDialog, kGridApplies),
              "a dialog or window command number is taken twice");
constexpr auto kFamilyDialogs = Ids(kWebColour, kDefine, kUndefine);
static_assert(Distinct(kDialog, kFamilyDialogs),
              "a dialog or window command number is taken twice");
constexpr auto kInventoryDialog = Ids(kInventoryEdit, kInventoryDelete, kInventoryDuplicate, kInventoryCopy,
                                      kInventoryTable, kInventoryFamily, kInventoryGraph, kInventoryEquation,
                                      kInventoryName, kInventoryDerive, kInventoryBox);
static_assert(Distinct(kDialog, kInventoryDialog),
              "a dialog or window command number is taken twice");
constexpr auto kParamDialog = Ids(kParamAutoReverse, kParamAutoCyclic, kParamSetLower, kParamSetUpper);
static_assert(Distinct(kDialog, kParamDialog),
              "a dialog or window command number is taken twice");
constexpr auto kSettingsDialog = Ids(kSettEditFont, kSettZeroVector, kSettClosedCurve, kSettFlatness);
static_assert(Distinct(kDialog, kSettingsDialog),
              "a dialog or window command number is taken twice");
constexpr auto kSearchChecks = Ids(kDegreesCheck, kShadeIntersectionCheck);
static_assert(Distinct(kDialog, kSearchChecks),
              "a dialog or window command number is taken twice");
static_assert(Distinct(kDialog, Ids(kRiem3Value)) &&
                  Distinct(kDialog, Ids(kRdsDraw)),
              "a dialog or window command number is taken twice");
constexpr auto kRiemannDialog = Ids(kRiemPlusButton, kRiemMinusButton, kRiemIndefiniteButton,
                                    kRiemColourButton, kRiemFirstRuleBox, kRiemOverlayBox);
constexpr auto kRevolutionDialogs = Ids(kAxisXButton, kAxisYButton, kShowArcButton, kSectionFirstShape,
                                        kSectionVolumeButton);
static_assert(Distinct(kDialog, kRiemannDialog) && Distinct(kDialog, kRevolutionDialogs) &&
                  Distinct(kDialog, Ids(kShowSurfaceButton)) &&
                  Distinct(kDialog, Ids(kSectionShowButton)),
              "a dialog command number is taken twice");
}  // namespace command_ids_check

}  // namespace marlith
