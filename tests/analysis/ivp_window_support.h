#pragma once
// A plot window of layer 111 whose tool slots open the initial-value dialogs and whose factory
// makes the trajectory trace dialog (as the 2D and 3D windows do), and whose scene draws its
// solution items; shown at 501 x 501 pixels viewing -5..5 both ways, keys
// from a script. The messages shown since the last look are read from the dialog driver.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "analysis/ivp_dialogs.h"
#include "analysis/solution_window.h"
#include "analysis/trajectory_trace_dialog.h"
#include "document/plot111_win.h"
#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "tests/support/message_boxes.h"
#include "resources/core/resources.h"
#include "tests/analysis/solution_window_support.h"
#include "tests/canvas/shown_window.h"

namespace marlith::test {

class TIvpPlotWin : public TPlot111Win {
public:
    explicit TIvpPlotWin(const std::string& name = "sinnombre1.kx2", int dimension = 2, bool complexWindow = false)
        : TPlot111Win(nullptr, name, complexWindow) {
        viewState.Dimension = dimension;
        fileKind = dimension == 3 ? kFileKind3D : kFileKind2D;
        programVersion = kProgramVersion;
        loadSettings = false;
        saveSettings = false;
        elementColours.index.fill(23);
        elementColours.index[0] = 1;
        elementColours.index[8] = 12;
        SetDocumentName(name);
        SetAutoDelete(false);
        SetLoopEnvironment(&loop);
    }

    void OpenTrajectoryTool() override { OpenTrajectoryDialog(*this); }
    void OpenSequenceTool() override { OpenSequenceDialog(*this); }
    void OpenIvp20Dialog() override { OpenXdotDialog(*this); }
    TTraceDialogView* CreateTrajectoryTraceDialog(const std::int16_t* kinds) override {
        return MakeTrajectoryTraceDialog(*this, kinds);
    }
    void TrajectoriesChanged() override {
        ++trajectoryChanges;
        TPlot111Win::TrajectoriesChanged();
    }
    void InventoryChanged(bool changed) override {
        if (auto* trace = Trace()) trace->RefreshEntries();
    }
    bool CanClose() override { return true; }

    // The trajectory trace dialog, opened by its command.
    TTraceTrajDlg& OpenTrace() {
        EXPECT_TRUE(ProcessCommand(kCmTrajectoryTrace));
        return *Trace();
    }
    TTraceTrajDlg* Trace() {
        return toolWindows.TrajectoryTraceDialog
                   ? static_cast<TTraceTrajDlg*>(&toolWindows.TrajectoryTraceDialog->TraceDialog())
                   : nullptr;
    }

    // See AppendSolutionItem; `order` for an n-th order equation.
    int AddSolutionItem(int type, std::initializer_list<std::string> texts, int order = 0) {
        const int n = AppendSolutionItem(*this, type, texts);
        if (order > 0) Item(n).Order = std::int16_t(order);
        return n;
    }
    int DrawScene(TDC& dc) override {
        {
            TSurfacePass pass(*this, dc);
            DrawAxesAndGrid(pass);
        }
        return DrawSolutionItems(*this, dc);
    }

    int Records(int n) { return CountInitialPoints(Item(n).SubCurves.get()); }
    InitialPoint& Record(int n, int row) {
        InitialPoint* r = Item(n).SubCurves.get();
        for (int k = 0; k < row; ++k) r = r->Next;
        return *r;
    }

    TSolutionLoop loop;
    int trajectoryChanges = 0;
};

// A shown window of that kind with the dialog driver and the messages it showed.
struct IvpWindow {
    TDialogDriver driver;
    ShownWindow<TIvpPlotWin> t;
    TIvpPlotWin& w = t.w;
    std::size_t seen = 0;

    explicit IvpWindow(int dimension = 2, bool complexWindow = false)
        : t("sinnombre1.kx2", dimension, complexWindow) {
        w.SetClientSize(TSize(501, 501));
        ProcessPendingEvents();
        w.SetViewExtents(0, 0, 5, 5, true);
        // A run that nothing else stops ends after this many steps.
        w.loop.budget = 20000;
    }
    // The texts of the messages shown since the last call.
    std::vector<std::string> Messages() {
        return test::MessagesShownSince(driver, seen);
    }
    static std::string MessageText(int code) { return res::LoadString(400 + code); }
};

}  // namespace marlith::test
