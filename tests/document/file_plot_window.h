#pragma once
// A plot window that reads and writes plot files the way the plot-window layer that owns them
// does (document/plot_file_win.h): the whole file parsed before the document is touched, the
// document written through the document window's atomic save. It counts the slot calls. The
// same overrides fit any plot window class (TPlotFileWinOf).

#include <memory>
#include <string>
#include <vector>

#include "document/plot_file_win.h"
#include "document/plot_win.h"

namespace marlith::test {

// The plot-file overrides and slots on any plot window class `Base`.
template <class Base>
class TPlotFileWinOf : public Base, public TPlotFileSlots {
public:
    using Base::Base;
    using TFileMsgWin::LoadNamed;

    int LoadFile() override {
        auto parsed = std::make_unique<TParsedPlotFile>();
        if (const int code = ParsePlotFile(*this, this->DocumentName(), *parsed)) {
            this->NoteDocumentUntouched();
            return code;
        }
        pending_ = std::move(parsed);
        const int code = Base::LoadFile();
        pending_.reset();
        return code;
    }
    int ReadFile() override { return ReadPlotFile(*this, *this, std::move(pending_)); }
    bool WriteFile() override { return WritePlotFile(*this, *this); }
    void ClearDocument() override {
        ++cleared;
        for (int n = 0; n <= this->LastIndex(); ++n) FreePlotItem(this->Item(n));
        this->Items().LastIndex = -1;
        this->ClearLabels();
        this->ClearEquationLabels();
        this->doc.sketch.clear();
    }

    // ---- slots ----
    void TakeDocumentSettings(const PlotFileSettings& s, const PlotDocument& doc) override {
        newestOdeItems = doc.newestOdeItems;
    }
    void RestorePolynomialPoints(int n) override {
        restoredPolynomials.push_back(n);
        PlotItem& it = this->Item(n);
        for (std::size_t k = 0; k < kPolynomialPoints && k < it.Points.size(); ++k)
            it.Points[k] = Vec3(it.Values[2 * k], it.Values[2 * k + 1], 0);
    }
    void RebuildBodyTable(int n) override { bodyTables.push_back(n); }
    void RecalcDerivedAfterLoad() override { ++recalculated; }
    void DocumentLoaded() override { ++loaded; }
    void ReopenDialogs(const PlotFileSettings& s, bool printing) override { reopenedMask = s.words[kWordOpenWindows]; }

    int cleared = 0;
    int recalculated = 0;
    int loaded = 0;
    int reopenedMask = -1;
    std::array<std::int16_t, 4> newestOdeItems{-2, -2, -2, -2};
    std::vector<int> restoredPolynomials;
    std::vector<int> bodyTables;

private:
    std::unique_ptr<TParsedPlotFile> pending_;
};

class TFilePlotWin : public TPlotFileWinOf<TPlotWin> {
public:
    explicit TFilePlotWin(int dimension = 2, bool complexWindow = false, const std::string& name = "sinnombre1.kx2")
        : TPlotFileWinOf<TPlotWin>(nullptr, name, complexWindow) {
        viewState.Dimension = dimension;
        fileKind = dimension == 3 ? kFileKind3D : kFileKind2D;
        programVersion = kProgramVersion;
        loadSettings = false;
        saveSettings = false;
        SetDocumentName(name);
        SetAutoDelete(false);
    }
};

}  // namespace marlith::test
