#pragma once
// Printing of plot windows. TOsbPrintout puts the documents of one print job on a single page:
// the window's own document for a plain print, or up to twelve saved documents for a multi-file
// print ("impresión simultánea"), each at the corner and in the size its print specifications
// give. The print commands themselves (303, 307, 93) are TOsbWin's; their bodies are here.

#include <cstdint>
#include <string>
#include <vector>

#include "shell/core/print_specs.h"
#include "shell/core/settings_block.h"
#include "shell/printing.h"

namespace marlith {

class TOsbWin;
class TPrinter;

// The multi-file print handles at most this many documents on one sheet.
constexpr int kMaxPrintDocuments = 12;

// Palette index of white, the background of every printed picture.
constexpr std::int16_t kPrintBackgroundIndex = 1;

class TOsbPrintout {
public:
    TOsbPrintout(const std::string& title, TOsbWin& window);

    const std::string& Title() const { return title_; }

    // Draws the page into the printer's open document. False when the window's PrintPlot refused
    // a document: the job is then to be aborted.
    bool PrintPage(TPrinter& printer);

    // A document of a multi-file print that could not be read; it is left off the sheet.
    struct LoadFailure {
        std::string fileName;
        int code = 0;
    };
    const std::vector<LoadFailure>& Failures() const { return failures_; }
    // Documents drawn on the page.
    int Printed() const { return printed_; }

private:
    // Puts the window back into the state it had before the first document of the job was
    // read, so that nothing of one document carries over into the next.
    void RestoreJobStart();
    // Draws the window's present document on the page; false when PrintPlot refused.
    bool PrintDocument(TPrinter& printer, const PageMetrics& page);

    std::string title_;
    TOsbWin& window_;
    SettingsBlock jobStart_;
    NumberFormat jobStartFormat_;
    std::vector<LoadFailure> failures_;
    int printed_ = 0;
};

}  // namespace marlith
