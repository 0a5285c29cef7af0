// A window manager's close (its close button, Alt+F4) sent to the windows a document window shows
// besides itself: companion and text windows, tool dialogs, dependent windows, the level plotter
// and the stereogram. Each stays, or is only put away, so that the user's command that showed it
// shows it again, and its owner goes on working with it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/solid_windows.h"
#include "document/param_dialogs.h"
#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "plot2d/dependent_window.h"
#include "plot2d/log_win.h"
#include "plot2d/mapping/map2_win.h"
#include "plot2d/nbody_win.h"
#include "plot2d/plot2_win.h"
#include "plot2d/special_windows.h"
#include "plot3d/level_dialog.h"
#include "plot3d/plot3_win.h"
#include "plot3d/plot_s_win.h"
#include "resources/core/command_ids.h"
#include "shell/companions.h"
#include "shell/frame.h"
#include "shell/recent_lists.h"
#include "shell/service_window.h"
#include "shell/slots.h"
#include "tests/app/program_start.h"

// Qt last: its keyword macros would rename members of the headers above.
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace marlith::close_requests {

using test::InstallProgram;
using test::KindName;
using test::Settle;

// The top-level window of that class on the screen, other than `besides`; null when none.
TWindow* ShownWindowOf(const std::string& kind, const TWindow* besides) {
    for (QWidget* q : QApplication::topLevelWidgets()) {
        TWindow* t = TWindow::FromWidget(q);
        if (t && t != besides && t->Widget() == q && q->isVisible() && KindName(*t) == kind) return t;
    }
    return nullptr;
}

// What a window manager sends for its close button or Alt+F4.
void SendWindowManagersClose(TWindow& w) {
    ASSERT_NE(nullptr, w.Widget());
    ASSERT_NE(nullptr, w.Widget()->windowHandle());
    w.Widget()->windowHandle()->close();
    Settle();
}

// y = x^2 and y = sin(x) typed into the entry dialog of "Explícita" (F1).
void Curves2D(TFrameWindow& w, TDialogDriver& driver) {
    for (const char* f : {"xx", "sin(x)"}) {
        driver.Expect("EQUA201").SetText(212, f).Press(IDOK);
        ASSERT_TRUE(w.ProcessCommand(kCmNewExplicit));
        Settle();
    }
    ASSERT_EQ(1, dynamic_cast<TPlotWin&>(w).LastIndex());
}

// z = x^2 + y^2 typed into the 3D window's entry dialog.
void Surface3D(TFrameWindow& w, TDialogDriver& driver) {
    driver.Expect("EQUA301").SetText(213, "xx+yy").Press(IDOK);
    driver.Expect("AUTOBOXb").Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmExplicitSurface));
    Settle();
}

// The surface's level dialog (as its inventory line opens it).
void SurfaceLevels(TFrameWindow& w, TDialogDriver& driver) {
    Surface3D(w, driver);
    auto& p3 = dynamic_cast<TPlot3Win&>(w);
    p3.OpenLevelDialog(p3.LastIndex());
    ASSERT_NE(nullptr, p3.levelTools.LevelDialog);
}

using Action = std::function<void(TFrameWindow&, TDialogDriver&)>;

Action Command(int id) {
    return [id](TFrameWindow& w, TDialogDriver&) { EXPECT_TRUE(w.ProcessCommand(id)); };
}

// "cerrar" of the level dialog (while it is open, the surface counts as being edited).
void CloseLevelDialog(TFrameWindow& w, TDialogDriver&) {
    auto& p3 = dynamic_cast<TPlot3Win&>(w);
    ASSERT_NE(nullptr, p3.levelTools.LevelDialog);
    p3.levelTools.LevelDialog->PressButton(IDCANCEL);
}

// "ver act" of the level dialog: the level plotter's window.
void ViewLevels(TFrameWindow& w, TDialogDriver&) {
    auto& p3 = dynamic_cast<TPlot3Win&>(w);
    ASSERT_NE(nullptr, p3.levelTools.LevelDialog);
    p3.levelTools.LevelDialog->PressButton(kCmLevelViewCurrent);
}

struct CloseCase {
    const char* name;
    int frameCommand;   // the document window, as the frame opens it
    Action prepare;     // what the window's command needs first (may be null)
    Action show;        // the user's command that shows the window
    const char* kind;   // the class of the window it shows
    Action putAway = nullptr;  // what the user closes before the owner's "Nuevo" (may be null)
};

const std::vector<CloseCase>& Cases() {
    static const std::vector<CloseCase> cases = {
        {"DependentWindow2D", CM_NEW2D, nullptr, Command(kCmDependent2D), "TPlotDWin"},
        {"DependentWindowOfALogWindow", CM_LOGX, nullptr, Command(kCmDependent2D), "TPlotDWin"},
        {"DependentWindowOfTheNBodyWindow", CM_NBODY, nullptr, Command(kCmDependent2D), "TPlotDWin"},
        {"DependentWindow3D", CM_NEW3D, nullptr, Command(kCmDependent3DWindow), "TPlotSWin"},
        {"Help", CM_NEW2D, nullptr, Command(kCmHelpFirst), "TPreTextWin"},
        {"Notebook", CM_NEW2D, nullptr, Command(kCmNotebook), "TNoteWin"},
        {"ColourWindow", CM_NEW2D, nullptr, Command(kCmElementColourFirst), "TColWin"},
        {"TableWindow", CM_NEW2D, Curves2D, Command(kCmShowTables), "TTableWin"},
        {"DataWindow", CM_NEW3D, Surface3D, Command(kCmDataWindow), "TDataWin"},
        {"TimeWindow", CM_NEW2D, nullptr, Command(kCmFirstTimeWindow), "TTimeWin"},
        {"Inventory", CM_NEW2D, Curves2D, Command(kCmShowInventory), "TWindowInventoryDlg"},
        {"NBodyInventory", CM_NBODY, nullptr, Command(kCmShowInventory), "TWindowInventoryDlg"},
        {"ParameterDialog", CM_NEW2D, nullptr, Command(kCmParamAt + 1), "TSlideDlg"},
        {"SettingsDialog", CM_NEW2D, nullptr, Command(kCmSettings), "TSettDlg"},
        {"ZerosTool", CM_NEW2D, Curves2D, Command(kCmZeros), "TZeroDlg"},
        {"ObserverDialog", CM_NEW3D, nullptr, Command(kCmObserverDialog), "TObsDlg"},
        {"Stereogram", CM_NEW3D, Surface3D, Command(kCmStereograms), "TRDSWin"},
        {"LevelPlotter", CM_NEW3D, SurfaceLevels, ViewLevels, "TLevelWin", CloseLevelDialog},
    };
    return cases;
}

class WindowManagersClose : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override {
        InstallProgram();
        frame = test::StartFrame(true);
    }
    void TearDown() override {
        Settle();
        test::DestroyOwned(owner);
        test::DestroyOwned(frame);
        ProgramWindowSlots().Clear();
    }
    // The document window the frame command opens (the frame keeps it in a slot).
    TFrameWindow* Open(int command) {
        frame->windowSlots.fill(nullptr);
        RunFrameWindowCommand(*frame, command, "");
        Settle();
        auto* w = dynamic_cast<TFrameWindow*>(frame->windowSlots[0]);
        if (w) w->SetAutoDelete(false);
        return w;
    }

    TDialogDriver driver;
    TPlotFrame* frame = nullptr;
    TFrameWindow* owner = nullptr;
};

TEST_P(WindowManagersClose, PutsTheWindowAwaySoThatItsCommandShowsItAgain) {
    const CloseCase& c = Cases()[GetParam()];
    owner = Open(c.frameCommand);
    ASSERT_NE(nullptr, owner);
    if (c.prepare) c.prepare(*owner, driver);
    Settle();
    c.show(*owner, driver);
    Settle();
    TWindow* shown = ShownWindowOf(c.kind, owner);
    ASSERT_NE(nullptr, shown) << c.kind << " not shown";
    const QPointer<QWidget> widget(shown->Widget());

    SendWindowManagersClose(*shown);
    // The window is still there (only hidden, or refusing the close) ...
    ASSERT_TRUE(widget) << c.kind << " destroyed by the close";
    EXPECT_TRUE(shown->IsCreated());
    EXPECT_EQ(shown, TWindow::FromWidget(widget.data()));
    // ... and the command shows it again: the same window.
    c.show(*owner, driver);
    Settle();
    EXPECT_EQ(shown, ShownWindowOf(c.kind, owner));
    EXPECT_TRUE(shown->IsVisible());

    // The owner goes on: a close of the window again, then "Nuevo" (the owner's changes not
    // kept), which closes its tools; the owner and its windows are destroyed by the fixture.
    SendWindowManagersClose(*shown);
    if (c.putAway) c.putAway(*owner, driver);
    driver.Expect("YNCMBOX").Press(kCmNo);
    EXPECT_TRUE(owner->ProcessCommand(kCmNewDocument));
    Settle();
    EXPECT_TRUE(owner->IsVisible());
    EXPECT_EQ(0u, dynamic_cast<TFileMsgWin&>(*owner).DocumentName().rfind("sinnombre.", 0));
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowManagersClose, ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& i) { return std::string(Cases()[i.param].name); });

}  // namespace marlith::close_requests
