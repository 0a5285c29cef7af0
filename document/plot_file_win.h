#pragma once
// Plot files on a plot window: the window's document gathered into a PlotDocument and written,
// and a file parsed whole into a fresh PlotDocument that the window takes only when every part of
// it was read. A refused file (11, 8, 6) leaves the open document as it was: its items, its
// placement, fonts and palette, everything.
//
// The plot-window layer that reads and writes documents fills the window's document slots with
// these (LoadFile, ReadFile, WriteFile):
//
//   int LoadFile() override {
//       auto parsed = std::make_unique<TParsedPlotFile>();
//       if (int code = ParsePlotFile(*this, DocumentName(), *parsed)) { NoteDocumentUntouched(); return code; }
//       pending_ = std::move(parsed);             // the base clears the document, then ReadFile
//       const int code = TPlotWin::LoadFile();    // takes it, then places the window
//       pending_.reset();
//       return code;
//   }
//   int ReadFile() override { return ReadPlotFile(*this, *this, std::move(pending_)); }
//   bool WriteFile() override { return WritePlotFile(*this, *this); }
//
// The window settings that no layer of the window holds yet stay in TPlotWin::doc.settings as the
// last file gave them, and are written back unchanged.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "canvas/osb_winm.h"
#include "document/core/plot_file.h"
#include "document/plot_win.h"

namespace marlith {

// What the layers above TPlotWin do when a document is written or read (the slots of the window
// layer that owns plot files). The defaults keep what the file held and do nothing more.
class TPlotFileSlots {
public:
    virtual ~TPlotFileSlots() = default;
    // Writing: the settings the upper layers hold into `s` (the open-window mask, the integral
    // dialog's state, the shown dialogs, ...); TPlotWin's own are already there.
    virtual void StoreDocumentSettings(PlotFileSettings& s) {}
    // Reading, after the document went into the window and before its items are compiled: the
    // upper layers take their settings from `s`, and the newest solution items.
    virtual void TakeDocumentSettings(const PlotFileSettings& s, const PlotDocument& doc) {}
    // Per item while compiling: a polynomial's definition points back into its Points buffer;
    // an n-body system's body table from its start records.
    virtual void RestorePolynomialPoints(int n) {}
    virtual void RebuildBodyTable(int n) {}
    // Every derived item recomputed after loading.
    virtual void RecalcDerivedAfterLoad() {}
    // The document is in and compiled: the window's own recomputations (3D geometry, logarithms
    // of the view limits of a logarithmic-axes window).
    virtual void DocumentLoaded() {}
    // The inventory, parameter and tool dialogs and the companion windows as the document had
    // them (not when it is loaded only for printing).
    virtual void ReopenDialogs(const PlotFileSettings& s, bool printing) {}
};

// A parsed file with the pictures already made into metafiles.
struct TParsedPlotFile {
    PlotDocument doc;
    std::vector<TPicture> pictures;
};

// The reading context of the window: its file kind, plane, dimension and present settings.
PlotReadContext PlotReadContextOf(TPlotWin& w);

// The window settings of `w` as a plot file stores them (its kept settings with its present
// values on top).
PlotFileSettings CaptureDocumentSettings(TPlotWin& w, TPlotFileSlots& slots);

// The window's whole document. The stored copies of polynomials and n-body systems are
// refreshed first. False when an n-body velocity has no exact text (the document cannot be
// saved).
bool CapturePlotDocument(TPlotWin& w, TPlotFileSlots& slots, PlotDocument& out);

// WriteFile of a plot window: the document into the window's open document writer, committed by
// the document window's save (temporary file, sync, rename). False when something does not fit
// its field; the old file then stays as it was.
bool WritePlotFile(TPlotWin& w, TPlotFileSlots& slots);

// Reads and parses `path` for the window without changing anything of it: 0 and `out`, or 11, 8
// or 6.
int ParsePlotFile(TPlotWin& w, const std::string& path, TParsedPlotFile& out);

// Makes the parsed document the window's and rebuilds everything that is computed rather than
// stored: items compiled with their start records, derived items, colours, the view, the usage
// map, the dialogs. 0, or 11 when the inventory cannot be made large enough (nothing changed).
int InstallPlotDocument(TPlotWin& w, TPlotFileSlots& slots, TParsedPlotFile&& parsed);

// ReadFile of a plot window: installs `pending` when the window's LoadFile parsed the file
// already, else parses the file named by the window and installs it.
int ReadPlotFile(TPlotWin& w, TPlotFileSlots& slots, std::unique_ptr<TParsedPlotFile> pending);

}  // namespace marlith
