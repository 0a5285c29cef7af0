// Every help command reaches its page: "A&yuda" of the launcher shows the program help through the
// frame's hidden service window, the help commands of the plot windows show the pages their
// window names, and the text windows' "A&yuda" shows the search help.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <filesystem>

#include "base/codepage.h"
#include "platform/core/config_folder.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/screen.h"
#include "resources/core/resources.h"
#include "shell/companions.h"
#include "shell/file_msg_win.h"
#include "shell/frame.h"
#include "shell/osb_win.h"
#include "shell/recent_lists.h"
#include "shell/service_window.h"
#include "shell/text_win.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

// The text a help window shows for `page`: the page as the help operation cuts it.
std::string PageText(const std::string& page) {
    std::string text;
    EXPECT_EQ(0, LoadTextResource(page, text, 100000)) << page;
    return ControlToBufferText(BufferToControlText(text));
}

std::string Shown(TWindow* helpWindow) {
    auto* t = dynamic_cast<TPreTextWin*>(helpWindow);
    return t ? t->Buffer() : std::string("<no help window>");
}

// Chooses the item `text` of the popup `popup` in the window's menu bar (an item of the bar
// itself when `popup` is empty), as a click does.
bool ChooseMenuItem(TFrameWindow& w, const std::string& popup, const std::string& text) {
    QMenuBar* bar = w.GetMenu().Bar();
    if (!bar) return false;
    auto qt = [](const std::string& s) { return QString::fromUtf8(Win1252ToUtf8(s).c_str()); };
    QList<QAction*> items;
    if (popup.empty()) {
        items = bar->actions();
    } else {
        for (QAction* p : bar->actions())
            if (p->menu() && p->text() == qt(popup)) items = p->menu()->actions();
    }
    for (QAction* a : items) {
        if (!a->menu() && a->text() == qt(text)) {
            a->trigger();
            return true;
        }
    }
    return false;
}

class LauncherHelp : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove(ConfigFile("kx.ini"));
        FixScreenSize(TSize(1280, 1024));
        savedServices_ = CompanionServices();
        PlotFrameHooks() = {};
        InstallCompanionServices();
        InstallRecentFileHooks();
        InstallServiceWindow();
    }
    void TearDown() override {
        PlotFrameHooks() = {};
        CompanionServices() = savedServices_;
        ReleaseScreenSize();
    }
    TCompanionServices savedServices_;
};

TEST_F(LauncherHelp, AyudaShowsTheProgramHelpThroughTheServiceWindow) {
    auto frame = std::make_unique<TPlotFrame>(nullptr, "Marlith");
    frame->SetAutoDelete(false);
    ASSERT_TRUE(frame->Create());
    frame->Show();
    TOsbWin* service = frame->serviceWindow;
    ASSERT_NE(nullptr, service);
    EXPECT_EQ(kServiceWindowTitle, service->GetCaption());
    EXPECT_EQ(kServiceWindowVersion, service->programVersion);
    EXPECT_FALSE(service->IsVisible());
    EXPECT_EQ(kNoWindowSlot, service->SlotIndex());
    EXPECT_EQ(nullptr, service->FrameLink());
    ASSERT_NE(nullptr, service->HelpWindow());
    EXPECT_FALSE(service->HelpWindow()->IsVisible());

    // The menu holds the command where the user looks for it, and choosing it shows the page.
    EXPECT_EQ(CM_PROGHELP, frame->GetMenu().ItemIdAt({1}, 0));
    ASSERT_TRUE(ChooseMenuItem(*frame, "&Ayuda", "A&yuda"));
    EXPECT_TRUE(service->HelpWindow()->IsVisible());
    EXPECT_FALSE(service->IsVisible());
    const std::string page = PageText(kProgramHelpPage);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page, Shown(service->HelpWindow()));
    EXPECT_EQ(res::LoadString(25), service->HelpWindow()->GetCaption());  // "ayuda.txt"

    // Closed and asked for again: back, from the top.
    service->HelpWindow()->ProcessCommand(kCmHideAsClosed);
    EXPECT_FALSE(service->HelpWindow()->IsVisible());
    frame->ProcessCommand(CM_PROGHELP);
    EXPECT_TRUE(service->HelpWindow()->IsVisible());
    EXPECT_EQ(page, Shown(service->HelpWindow()));

    // The frame's messages go through the service window too.
    {
        TDialogDriver driver;
        driver.Expect("OKMBOX").Press(IDOK);
        frame->ShowError(27);
        ASSERT_TRUE(driver.LastShown("OKMBOX"));
        EXPECT_EQ("sin autorizaci\xf3n", driver.LastShown("OKMBOX")->texts.at(231));
    }
    frame->CloseWindow();
    EXPECT_EQ(nullptr, frame->serviceWindow);
}

// The help pages of the program, all of them present.
const char* const kPages[] = {
    "PROGHELP", "KXPARS",   "KXCPARS",  "KX2FILEH", "KX2EQUAH", "KX2VIEWH", "KX2BTNSH", "KX2ONEH",
    "KX2TWOH",  "KX2MISCH", "KX2LAGH",  "KX2MAPH",  "KX3FILEH", "KX3EQUAH", "KX3VIEWH", "KX3BTNSH",
    "KX3ONEH",  "KX3TWOH",  "KX3MISCH", "KXANIMH",  "KXGHELP",  "KXGFILEH", "KXGEQUAH", "KXGVIEWH",
    "KXGBTNSH", "KXGMISCH", "KXLHELP",  "KXMBTNSH", "KXXHELP",
};

TEST(HelpCommands, EveryCommandOfAPlotWindowReachesItsPage) {
    TCompanionServices saved = CompanionServices();
    InstallCompanionServices();
    auto* w = new TOsbWin(nullptr, "sinnombre1.kx2");
    w->SetAutoDelete(false);
    // Each command names another page, so a command that reached the wrong one shows.
    for (int i = 0; i < kHelpNameCount; ++i) w->helpNames[std::size_t(i)] = kPages[1 + i];
    w->programHelpName = "PROGHELP";
    ASSERT_TRUE(w->Create());
    for (int id = kCmHelpFirst; id <= kCmHelpLast; ++id) {
        const std::string& page = w->helpNames[std::size_t(id - kCmHelpFirst)];
        SCOPED_TRACE(page);
        ASSERT_TRUE(w->ProcessCommand(id));
        EXPECT_TRUE(w->HelpWindow()->IsVisible());
        EXPECT_EQ(PageText(page), Shown(w->HelpWindow()));
    }
    ASSERT_TRUE(w->ProcessCommand(kCmProgramHelp));
    EXPECT_EQ(PageText("PROGHELP"), Shown(w->HelpWindow()));

    // Every page of the program loads; a name without a page gives message 11 and the help
    // window keeps what it showed.
    for (const char* page : kPages) EXPECT_FALSE(PageText(page).empty()) << page;
    w->helpNames[0] = "NOPAGE";
    TDialogDriver driver;
    driver.Expect("OKMBOX").Press(IDOK);
    w->ProcessCommand(kCmHelpFirst);
    ASSERT_TRUE(driver.LastShown("OKMBOX"));
    EXPECT_EQ("no se puede abrir el archivo", driver.LastShown("OKMBOX")->texts.at(231));
    EXPECT_EQ(PageText("PROGHELP"), Shown(w->HelpWindow()));
    w->Destroy();
    delete w;
    CompanionServices() = saved;
}

TEST(HelpCommands, TextWindowsAyudaShowsTheSearchHelp) {
    test::TempDir dir;
    auto* w = new TTextWin(nullptr, "texto.txt", dir.file("texto.txt"), "", 0);
    w->SetAutoDelete(false);
    ASSERT_TRUE(w->Create());
    std::string expected;
    for (int id = 8; id <= 11; ++id) expected += (id > 8 ? "\r\n" : "") + res::LoadString(id);
    TDialogDriver driver;
    bool fits = false;  // the four lines whole, not the template's two
    driver.Expect("OKMBOX").Do([&](TDialog& box) { fits = box.ItemTextFits(231); }).Press(IDOK);
    ASSERT_TRUE(ChooseMenuItem(*w, "", "A&yuda"));
    ASSERT_TRUE(driver.LastShown("OKMBOX"));
    EXPECT_EQ(expected, driver.LastShown("OKMBOX")->texts.at(231));
    EXPECT_EQ(res::LoadString(12), driver.LastShown("OKMBOX")->caption);
    EXPECT_TRUE(fits);
    w->Destroy();
    delete w;
}

}  // namespace
}  // namespace marlith
