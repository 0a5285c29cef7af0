#pragma once
// TPrinter: a print job on the system's default printer, or into a PDF file (which is what a
// machine without printers, and every test, uses). A job has pages; each page is drawn through
// the TDC that PageDC gives between BeginDocument and EndDocument.
//
//   TPrinter printer;
//   printer.SetOutputFile("out.pdf");      // optional: print to PDF
//   if (printer.BeginDocument("curva.kx2")) {
//       draw(*printer.PageDC());
//       printer.NewPage(); ...
//       printer.EndDocument();
//   }

#include <memory>
#include <string>

#include "base/types.h"

class QPrinter;

namespace marlith {

class TDC;

class TPrinter {
public:
    TPrinter();  // the default printer, or PDF output when the system has none
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // Prints into a PDF file instead of the printer. The file is written like every save: a
    // temporary file beside it is renamed over it by EndDocument only when the whole document
    // was written; otherwise (and after AbortDocument) the old file stays as it was.
    void SetOutputFile(const std::string& pdfPath);
    std::string OutputFile() const;
    // Whether a real printer is behind this object.
    bool IsPhysicalPrinter() const;
    // A named printer of the system instead of the default one; false when there is none of
    // that name.
    bool SelectPrinter(const std::string& name);
    void SetLandscape(bool landscape);
    void SetCopies(int copies);
    // Resolution in dots per inch (both directions); 600 unless the printer says otherwise.
    void SetResolution(int dpi);

    // False when the job cannot start (for a file: its temporary file cannot be made).
    bool BeginDocument(const std::string& title);
    bool NewPage();
    // False when the job failed; a file is then not replaced. True once the file is in place,
    // even when its folder could not be flushed afterwards (OutputFolderNotSynced then says so).
    bool EndDocument();
    bool OutputFolderNotSynced() const;
    void AbortDocument();
    bool IsPrinting() const;
    // The page's device context while a document is open, else null.
    TDC* PageDC();

    // Page metrics in device pixels (origin at the printable area's top-left corner).
    int DpiX() const;
    int DpiY() const;
    TSize PageSizePixels() const;      // whole sheet
    TRect PrintableArea() const;       // within the sheet
    TPoint PhysicalOffset() const;     // of the printable area from the sheet's corner
    TSize PageSizeMillimeters() const;

    QPrinter* Printer();  // platform-internal (print dialogs)

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace marlith
