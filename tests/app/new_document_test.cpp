// "Nuevo" after "Guardar como": the window's new document takes the untitled name of its kind, so
// that "Guardar" asks for a name and never writes the new document over the file saved before.
// Every kind of document window, opened as the frame opens it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/solid_windows.h"
#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "plot2d/log_win.h"
#include "plot2d/mapping/map2_win.h"
#include "plot2d/nbody_win.h"
#include "plot2d/plot2_win.h"
#include "plot2d/special_windows.h"
#include "plot3d/plot3_win.h"
#include "resources/core/command_ids.h"
#include "shell/companions.h"
#include "shell/frame.h"
#include "shell/recent_lists.h"
#include "shell/service_window.h"
#include "shell/slots.h"
#include "tests/support/core/test_paths.h"
#include "tests/app/program_start.h"

namespace marlith::new_document {

using test::InstallProgram;
using test::Settle;

// An item typed into the window's entry dialog (`k` tells the first from the second).
using Edit = std::function<void(TOsbWin&, TDialogDriver&, int k)>;

void Explicit(TOsbWin& w, TDialogDriver& driver, int k) {
    driver.Expect("EQUA201").SetText(212, k == 0 ? "xx" : "sin(x)").Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmNewExplicit));
}

void Surface(TOsbWin& w, TDialogDriver& driver, int k) {
    driver.Expect("EQUA301").SetText(213, k == 0 ? "xx+yy" : "xy").Press(IDOK);
    driver.Expect("AUTOBOXb").Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmExplicitSurface));
}

void ComplexMap(TOsbWin& w, TDialogDriver& driver, int k) {
    driver.Expect("EQUA401").SetText(211, k == 0 ? "zz" : "1/z").Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmMapNew));
}

void PlaneMap(TOsbWin& w, TDialogDriver& driver, int k) {
    driver.Expect("EQUA402").SetText(211, k == 0 ? "2x-y" : "xx").SetText(212, "x+y").Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmMapNew));
}

struct NewCase {
    const char* name;
    int frameCommand;
    const char* extension;   // of the file saved
    int newCommand;          // "&Nuevo" of the window
    Edit edit;
    const char* untitled;    // the document's name after "Nuevo"
};

const std::vector<NewCase>& Cases() {
    static const std::vector<NewCase> cases = {
        {"Plane", CM_NEW2D, ".kx2", kCmNewDocument, Explicit, "sinnombre.kx2"},
        {"Space", CM_NEW3D, ".kx3", kCmNewDocument, Surface, "sinnombre.kx3"},
        {"LogAxes", CM_LOGX, ".lkx", kCmNewDocument, Explicit, "sinnombre.lkx"},
        {"NBody", CM_NBODY, ".kx2", kCmNewDocument, Explicit, "sinnombre.kx2"},
        {"ComplexMappingPair", CM_MAPZ, ".maz", kCmMapNewZ, ComplexMap, "dominio.maz"},
        {"PlaneMappingPair", CM_MAPXY, ".ma2", kCmMapNewXY, PlaneMap, "dominio.ma2"},
    };
    return cases;
}

class NewAfterSaving : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override {
        InstallProgram();
        frame = test::StartFrame(false);
    }
    void TearDown() override {
        Settle();
        if (auto* d = dynamic_cast<TDom2Win*>(w)) {
            TWindow* r = d->partners.RangeWindow;
            d->saveSettings = false;
            Close(d);
            delete r;
        } else {
            Close(w);
        }
        Close(frame);
        ProgramWindowSlots().Clear();
    }
    static void Close(TWindow* t) { test::DestroyOwned(t); }

    TDialogDriver driver;
    TPlotFrame* frame = nullptr;
    TOsbWin* w = nullptr;
};

TEST_P(NewAfterSaving, GuardarAsksForANameAndLeavesTheSavedFileAsItWas) {
    const NewCase& c = Cases()[GetParam()];
    test::TempDir dir;
    const std::string path = dir.file(std::string("cuad") + c.extension);
    frame->windowSlots.fill(nullptr);
    RunFrameWindowCommand(*frame, c.frameCommand, "");
    Settle();
    w = dynamic_cast<TOsbWin*>(frame->windowSlots[0]);
    ASSERT_NE(nullptr, w);
    w->SetAutoDelete(false);
    w->saveSettings = false;
    auto* pair = dynamic_cast<TDom2Win*>(w);
    if (pair && pair->partners.RangeWindow) pair->partners.RangeWindow->SetAutoDelete(false);

    // An item, "Guardar como" "cuad".
    c.edit(*w, driver, 0);
    Settle();
    driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
    ASSERT_TRUE(w->ProcessCommand(kCmFileSaveAs));
    Settle();
    const std::string saved = test::ReadText(path);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ("cuad", w->GetCaption());

    // "Nuevo": a document of its own, untitled.
    ASSERT_TRUE(w->ProcessCommand(c.newCommand));
    Settle();
    EXPECT_EQ(c.untitled, w->DocumentName());
    EXPECT_EQ(FileNamePart(c.untitled, true), w->GetCaption());
    if (pair) {
        ASSERT_NE(nullptr, pair->partners.RangeWindow);
        EXPECT_EQ("rango [" + FileNamePart(c.untitled, true) + "]", pair->partners.RangeWindow->GetCaption());
    }

    // Another item, "Guardar": the save dialog asks for a name, offering the untitled one; given
    // up, nothing is written.
    c.edit(*w, driver, 1);
    Settle();
    EXPECT_TRUE(w->IsModified());
    driver.Expect("FILESAVE").Press(IDCANCEL);
    ASSERT_TRUE(w->ProcessCommand(kCmFileSave));
    Settle();
    const TShownDialog* asked = driver.LastShown("FILESAVE");
    ASSERT_NE(nullptr, asked);
    EXPECT_EQ(2, asked->result);
    EXPECT_EQ(c.untitled, asked->texts.at(kFileNameField));
    EXPECT_EQ(saved, test::ReadText(path));
    EXPECT_TRUE(w->IsModified());
    // No other question was asked (the n-body window's run may report a collision).
    for (const std::string& u : driver.Unexpected()) EXPECT_EQ("OKMBOX", u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NewAfterSaving, ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& i) { return std::string(Cases()[i.param].name); });

}  // namespace marlith::new_document
