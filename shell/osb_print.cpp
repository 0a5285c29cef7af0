#include "shell/osb_print.h"

#include <algorithm>
#include <cstdlib>

#include "base/codepage.h"
#include "platform/common_dialogs.h"
#include "platform/dialog.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/printer.h"
#include "resources/core/resources.h"
#include "shell/core/messages.h"
#include "shell/messages.h"
#include "shell/osb_win.h"
#include "shell/protection.h"

namespace marlith {

namespace {

constexpr int kPromptFileCount = 22;    // "numero de archivos"
constexpr int kCaptionMultiPrint = 23;  // "impresión simultánea"
constexpr int kErrOutOfLimits = 17;     // "fuera de límites"
constexpr int kErrCannotOpen = 11;      // "no se puede abrir el archivo"
constexpr int kErrCannotSave = 12;      // "no se puede guardar el archivo"

}  // namespace

// ---------------------------------------------------------------------------------------------
// TOsbPrintout

TOsbPrintout::TOsbPrintout(const std::string& title, TOsbWin& window)
    : title_(title), window_(window), jobStart_(window.CurrentSettingsBlock(window.OwnFileKind())),
      jobStartFormat_(window.numberFormat) {}

void TOsbPrintout::RestoreJobStart() {
    window_.ApplySettingsBlock(jobStart_);
    window_.numberFormat = jobStartFormat_;
    window_.ResetProtection();
}

bool TOsbPrintout::PrintPage(TPrinter& printer) {
    TDC* dc = printer.PageDC();
    if (!dc) return false;
    PageMetrics page;
    page.dpiX = std::max(1, printer.DpiX());
    page.dpiY = std::max(1, printer.DpiY());
    const TPoint offset = printer.PhysicalOffset();
    page.offsetX = offset.x;
    page.offsetY = offset.y;
    window_.pageMetrics = {page.dpiX, page.dpiY, page.offsetX, page.offsetY};

    const int count = std::clamp<int>(window_.printCount, 1, kMaxPrintDocuments);
    for (int i = 0; i < count; ++i) {
        if (window_.multiPrint) {
            if (i >= int(window_.multiPrintNames.size())) break;
            const std::string& name = window_.multiPrintNames[std::size_t(i)];
            // Each document starts from the same empty window: cleared, and with the header
            // state (print specifications, fonts, colours, palette) the job started with.
            RestoreJobStart();
            const int code = window_.LoadForPrint(name);
            if (code != 0) {
                failures_.push_back({name, code});
                continue;
            }
            window_.elementColours.index[0] = kPrintBackgroundIndex;
            // The document's own drawing area (its placement), which its view was computed for.
            if (window_.IsCreated()) window_.RecomputeDrawingArea();
        }
        if (!PrintDocument(printer, page)) return false;
    }
    return true;
}

bool TOsbPrintout::PrintDocument(TPrinter& printer, const PageMetrics& page) {
    TOsbWin& w = window_;
    TDC* dc = printer.PageDC();
    if (!dc) return false;
    w.printing = true;
    const PrintedArea a = ComputePrintedArea(w.PrintWidthInches(), w.printSpecs.cornerX, w.printSpecs.cornerY,
                                             w.areaWidth, w.areaHeight, page);
    w.originX = static_cast<std::int16_t>(a.left);
    w.originY = static_cast<std::int16_t>(a.top);
    w.areaWidth = a.width;
    w.areaHeight = a.height;
    w.areaEighthX = a.width / 8;
    w.areaEighthY = a.height / 8;
    w.printScale = a.scale;
    w.RecomputeLayout();
    dc->SaveDC();
    const bool ok = w.PrintPlot(dc);
    dc->RestoreDC(-1);
    if (ok) {
        w.DrawBorder(*dc);
        ++printed_;
    }
    w.printing = false;
    return ok;
}

// ---------------------------------------------------------------------------------------------
// TOsbWin: printing

void TOsbWin::MeasurePrinterDC(TDC& dc) {
    verticalResolution = dc.LogPixelsY();
    outputWidth = dc.HorzRes();
    deviceScale = screenWidth > 0 ? static_cast<long double>(outputWidth) / screenWidth : 1.0L;
}

void TOsbWin::ScaleFontsForDC(bool on, int pixelsPerInch) {
    if (on) {
        // A second "on" keeps the first copy: the copy is always the fonts of the screen.
        if (!spareFonts) spareFonts = std::make_unique<FontTable>(fonts);
        for (int i = 0; i < kFontSlotCount; ++i)
            fonts.fonts[std::size_t(i)].height =
                -MulDiv(std::abs(spareFonts->points[std::size_t(i)]), pixelsPerInch, 72);
    } else if (spareFonts) {
        fonts = *spareFonts;
        spareFonts.reset();
    }
}

int TOsbWin::LoadForPrint(const std::string& fileName) {
    SetDocumentName(fileName);
    ClearDocument();
    const int code = ReadDocument();
    PlaceWindow(placement.x, placement.y, placement.width, placement.height, false);
    SetModified(false);
    InvalidateLayer(currentLayer);
    return code;
}

void TOsbWin::Print() {
    TPrintChoice choice;
    choice.outputFile = printOutputFile;
    const std::int16_t background = elementColours.index[0];
    elementColours.index[0] = kPrintBackgroundIndex;
    TOsbPrintout printout(PrintJobTitle(DocumentName()), *this);
    bool fileFailed = false;
    bool fileNotSynced = false;
    if (RunPrintDialog(DialogOwner(*this), choice)) {
        TPrinter printer;
        if (!choice.printerName.empty()) printer.SelectPrinter(choice.printerName);
        if (!choice.outputFile.empty()) printer.SetOutputFile(choice.outputFile);
        printer.SetLandscape(choice.landscape);
        printer.SetCopies(choice.copies);
        bool done = false;
        if (printer.BeginDocument(printout.Title())) {
            if (printout.PrintPage(printer)) {
                done = printer.EndDocument();
                fileNotSynced = done && printer.OutputFolderNotSynced();
            } else {
                // PrintPlot refused the picture: the job ends without a message.
                printer.AbortDocument();
                done = true;
            }
        }
        // A printer that fails ends the command quietly; a file that could not be written is
        // reported like any other save, and the old file stays as it was.
        fileFailed = !done && !choice.outputFile.empty();
    }
    // Back to the screen.
    printing = false;
    printScale = 1.0L;
    RecomputeDrawingArea();
    RecomputeLayout();
    elementColours.index[0] = background;
    if (IsCreated()) Invalidate(false);
    for (const TOsbPrintout::LoadFailure& f : printout.Failures())
        ShowError(DialogOwner(*this), f.code > 0 ? f.code : kErrCannotOpen,
                  PrintJobTitle(NameAsWin1252(f.fileName)).c_str());
    if (fileFailed) ShowError(DialogOwner(*this), kErrCannotSave);
    if (fileNotSynced) ShowError(DialogOwner(*this), kMsgSavedFolderNotSynced);
}

void TOsbWin::CmMultiPrint() {
    if (!QuerySave()) return;
    const bool hadName = IsNamed();
    const std::string kept = DocumentName();
    std::string text = "2";
    if (InputText(DialogOwner(*this), kCaptionMultiPrint, kPromptFileCount, text, 11) != IDOK) return;
    const std::int32_t wanted = LeadingInteger(text);
    if (wanted < 1 || wanted > kMaxPrintDocuments) {
        ShowError(DialogOwner(*this), kErrOutOfLimits);
        return;
    }
    multiPrintNames.clear();
    while (std::int32_t(multiPrintNames.size()) < wanted) {
        TOpenSaveData data = FileData();
        if (!RunFileOpenDialog(DialogOwner(*this), data)) break;
        multiPrintNames.push_back(data.fileName);
    }
    // Nothing chosen: nothing printed and the document stays as it is.
    if (multiPrintNames.empty()) return;

    const bool wasVisible = IsCreated() && IsVisible();
    if (IsCreated()) Show(TShowCmd::Hide);
    multiPrint = true;
    printCount = std::int32_t(multiPrintNames.size());
    Print();
    multiPrintNames.clear();
    multiPrint = false;
    printCount = 1;

    if (hadName) {
        // The window's own document comes back as it was saved: cleared, then read.
        SetDocumentName(kept);
        ClearDocument();
        const int code = ReadDocument();
        SetModified(false);
        if (code != 0) {
            // What is left is no longer the document of that file: never save it over the file
            // without asking for a name.
            SetNamed(false);
            ShowError(DialogOwner(*this), code);
        }
    }
    InvalidateLayer(currentLayer);
    PlaceWindow(placement.x, placement.y, placement.width, placement.height, false);
    if (wasVisible) Show(TShowCmd::Show);
    if (IsCreated()) {
        RecomputeDrawingArea();
        RecomputeLayout();
        Invalidate(true);
    }
    SetTitle(false);
}

void TOsbWin::CmSelectPrinter() {
    // The choice made here serves the dialog alone: every print starts from the default printer.
    TPrintChoice choice;
    choice.outputFile = printOutputFile;
    RunPrintDialog(DialogOwner(*this), choice);
}

}  // namespace marlith
