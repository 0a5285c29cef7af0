// A graph window's document saved with "Guardar como" and opened with "Abrir" in a fresh window,
// both through the File commands and the file dialogs: the curves, their labels, the view and the
// tool window that was open come back. With MARLITH_SHOT_DIR naming a folder, both windows are
// saved as PNGs for a look at them; run under a display, for example:
//   MARLITH_SHOT_DIR=/work/shots xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/test_document
//       --gtest_filter='PlotFileShot.*'
#include <gtest/gtest.h>

// Before Qt's headers: Qt's keyword macros (emit) would otherwise reach the formula engine's.
#include "tests/document/file_plot_window.h"
#include "tests/document/scene_plot_window.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>

#include "document/combo_dlg.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "resources/core/command_ids.h"
#include "shell/companions.h"
#include "tests/document/installed_companions.h"
#include "tests/document/shot_support.h"
#include "tests/document/tool_template.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

// The bit of the open-window mask that stands for the trajectory tool.
constexpr int kTrajectoryToolBit = 1 << 4;

const std::int16_t kCurveKinds[] = {kItemExplicit, -1};

// A graph window that reads and writes plot files, with one tool window over its curves that
// the document remembers as open, as the trajectory tool is remembered.
class TFileGraphWin : public test::TPlotFileWinOf<test::TScenePlotWin> {
public:
    explicit TFileGraphWin(const std::string& name) : TPlotFileWinOf(name) {
        fileKind = kFileKind2D;
        programVersion = kProgramVersion;
        loadSettings = false;
        saveSettings = false;
    }
    ~TFileGraphWin() override {
        if (tool) tool->Destroy();
    }

    void OpenTool(const TRect& where) {
        if (!tool) {
            tool = std::make_unique<TComboDlg>(this, test::ToolTemplate(false), kCurveKinds);
            ASSERT_TRUE(tool->CreateModeless());
        }
        tool->MoveWindow(where);
        tool->Show(TShowCmd::Show);
    }
    void StoreDocumentSettings(PlotFileSettings& s) override {
        std::int16_t& mask = s.words[kWordOpenWindows];
        mask = std::int16_t(tool && tool->IsVisible() ? mask | kTrajectoryToolBit : mask & ~kTrajectoryToolBit);
    }
    void ReopenDialogs(const PlotFileSettings& s, bool printing) override {
        TPlotFileWinOf::ReopenDialogs(s, printing);
        if (!printing && (s.words[kWordOpenWindows] & kTrajectoryToolBit)) OpenTool(TRect(760, 560, 760 + 420, 560 + 110));
    }

    std::unique_ptr<TComboDlg> tool;
};

// The screen around the windows (open dialogs included), or the window's own drawing when the
// platform has no screen to read.
void Shoot(TWindow& w, const std::string& name) {
    const char* dir = std::getenv("MARLITH_SHOT_DIR");
    if (!dir) return;
    w.Widget()->activateWindow();
    test::Settle(600);
    QPixmap shot;
    if (QScreen* screen = QGuiApplication::primaryScreen()) shot = screen->grabWindow(0, 0, 0, 1240, 720);
    if (shot.isNull()) shot = w.Widget()->grab();
    EXPECT_TRUE(shot.save(QString::fromStdString(std::string(dir) + "/" + name)));
}

void Place(TFileGraphWin& w, int x) {
    ASSERT_TRUE(w.Create());
    w.axis.axes = w.axis.ticks = w.axis.arrows = w.axis.labels = 1;
    w.MoveWindow(TRect(x, 20, x + 600, 20 + 520));
    w.Show();
    w.SetClientSize(TSize(580, 480));
    ProcessPendingEvents();
}

TEST(PlotFileShot, ADocumentSavedAndOpenedByTheFileCommandsComesBackWithItsToolWindow) {
    const test::InstalledCompanions companions;
    test::TempDir dir;
    const std::string path = dir.file("ondas.kx2");

    TFileGraphWin a("sinnombre1.kx2");
    Place(a, 10);
    a.SetViewCentreWidth(0.5L, 0, 9);
    ASSERT_GE(a.AddExplicit("sin(x)", 4), 0);
    ASSERT_GE(a.AddExplicit("x^2/4-2", 6), 0);
    ASSERT_GE(a.AddExplicit("2*cos(2*x)/(1+x^2)", 9), 0);
    a.OpenTool(TRect(20, 560, 20 + 420, 560 + 110));
    a.InvalidateLayer(1);
    {
        TDialogDriver driver;
        driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
        ASSERT_TRUE(a.ProcessCommand(kCmFileSaveAs));
        EXPECT_TRUE(driver.AllUsed());
        EXPECT_TRUE(driver.Unexpected().empty());
    }
    ASSERT_EQ(path, a.DocumentName());
    EXPECT_FALSE(a.IsModified());
    Shoot(a, "plotfile-saved.png");

    TFileGraphWin b("sinnombre2.kx2");
    Place(b, 630);
    {
        TDialogDriver driver;
        driver.Expect("FILEOPEN").SetText(kFileNameField, path).Press(IDOK);
        ASSERT_TRUE(b.ProcessCommand(kCmFileOpen));
        EXPECT_TRUE(driver.AllUsed());
        EXPECT_TRUE(driver.Unexpected().empty()) << "no error message";
    }
    EXPECT_EQ(path, b.DocumentName());
    EXPECT_EQ(1, b.loaded);
    ASSERT_EQ(a.LastIndex(), b.LastIndex());
    for (int n = 0; n <= a.LastIndex(); ++n) {
        EXPECT_EQ(a.Item(n).Texts[1], b.Item(n).Texts[1]);
        EXPECT_EQ(a.Item(n).Pen.Colour, b.Item(n).Pen.Colour);
        EXPECT_TRUE(b.Item(n).Trees[1]) << "item " << n << " compiled";
    }
    EXPECT_EQ(a.equationLabels.size(), b.equationLabels.size());
    EXPECT_EQ(a.view.centreX, b.view.centreX);
    EXPECT_EQ(a.view.halfWidth, b.view.halfWidth);
    ASSERT_TRUE(b.tool) << "the tool window that was open is open again";
    EXPECT_TRUE(b.tool->IsVisible());
    EXPECT_EQ(2, b.tool->LastPosition());
    b.InvalidateLayer(1);
    // The window took the place the document had; the first one steps aside for the picture.
    a.tool->Show(TShowCmd::Hide);
    a.Show(TShowCmd::Hide);
    Shoot(b, "plotfile-reopened.png");
    a.Destroy();
    b.Destroy();
}

}  // namespace
}  // namespace marlith
