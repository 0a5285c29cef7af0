/*
 * Tests the launcher frame: first-start placement, reading and writing its settings file, start-up
 * and dropped or handed-over file names, the About box and exit. SetUp deletes the settings file,
 * fixes the screen size, seeds the random generator and routes every window command to a hook that
 * records the command and name in opened. TearDown resets the hooks and the screen size. Frames
 * are made with auto-delete off, so the tests hold them and must call Destroy themselves.
 */
#include "shell/frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/application.h"
#include "platform/core/config_folder.h"
#include "base/random.h"
#include "platform/dialog_driver.h"
#include "platform/instance_channel.h"
#include "platform/key_poll.h"
#include "platform/screen.h"
#include "resources/core/resources.h"
#include "base/binary_codec.h"
#include "shell/program_entry.h"

namespace marlith {
namespace {

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove(ConfigFile("kx.ini"));
        // With the screen size fixed and the seed fixed at 11, first-start placement falls in the
        // ranges that are checked.
        FixScreenSize(TSize(1280, 1024));
        SeedRandom(11);
        StartupFileName().clear();
        PlotFrameHooks() = {};
        PlotFrameHooks().windowCommand = [this](TPlotFrame&, int cmd, const std::string& name) {
            opened.emplace_back(cmd, name);
        };
    }
    void TearDown() override {
        PlotFrameHooks() = {};
        ReleaseScreenSize();
    }
    std::unique_ptr<TPlotFrame> start() {
        auto f = std::make_unique<TPlotFrame>(nullptr, "Marlith");
        // Auto-delete is off so the frame outlives Destroy, and tests can still ask it about the
        // hand-over mark afterwards.
        f->SetAutoDelete(false);
        EXPECT_TRUE(f->Create());
        f->Show();
        return f;
    }
    static void writeIni(const std::vector<std::uint8_t>& bytes) {
        ASSERT_TRUE(writeFileAtomically(ConfigFile("kx.ini"), bytes));
    }
    std::vector<std::pair<int, std::string>> opened;
};

TEST_F(FrameTest, FirstStartPlacementAndOptionMarks) {
    auto f = start();
    EXPECT_EQ(f->GetCaption(), "Marlith");
    const PlacementRecord& p = f->Placement();
    // The first start places the window at a random x from 100 to 299 and y from 20 to 59, with a
    // fixed 200 by 120 size.
    EXPECT_GE(p.x, 100);
    EXPECT_LE(p.x, 299);
    EXPECT_GE(p.y, 20);
    EXPECT_LE(p.y, 59);
    EXPECT_EQ(p.width, 200);
    EXPECT_EQ(p.height, 120);
    TMenu& m = f->GetMenu();
    EXPECT_TRUE(m.IsChecked(CM_DEFAULTS));
    EXPECT_TRUE(m.IsChecked(CM_SHOWRECENT));
    EXPECT_FALSE(m.IsChecked(CM_OPENLAST));
    EXPECT_TRUE(f->HandOverMarkSet());
    f->Destroy();
}

TEST_F(FrameTest, SettingsFileRoundTripAndExclusion) {
    writeIni(WriteFrameSettings(PlacementRecord().Set(50, 60, 400, 300, 0), false, {1, 1, 0}));
    auto f = start();
    EXPECT_EQ(f->Placement().x, 50);
    // Options are open-last, default values and show-recent in that order; open-last and default
    // values are exclusive, so {1,1,0} loads as {0,1,0}.
    EXPECT_EQ(f->Options(), (FrameOptions{0, 1, 0}));  // both set: only default values stays
    TMenu& m = f->GetMenu();
    EXPECT_FALSE(m.IsChecked(CM_OPENLAST));
    EXPECT_TRUE(m.IsChecked(CM_DEFAULTS));
    EXPECT_FALSE(m.IsChecked(CM_SHOWRECENT));
    // Turning open-last on clears default values, and Destroy writes {1,0,0} with the restored
    // rectangle.
    EXPECT_TRUE(f->ProcessCommand(CM_OPENLAST));
    EXPECT_TRUE(m.IsChecked(CM_OPENLAST));
    EXPECT_FALSE(m.IsChecked(CM_DEFAULTS));
    TRect r = f->GetRestoredRect();
    f->Destroy();
    std::vector<std::uint8_t> saved;
    ASSERT_TRUE(readWholeFile(ConfigFile("kx.ini"), saved));
    EXPECT_EQ(saved, WriteFrameSettings(PlacementRecord().Set(r.left, r.top, r.Width(), r.Height(), 0), false,
                                        {1, 0, 0}));
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.Width(), 400);
}

TEST_F(FrameTest, DamagedOrOffScreenSettings) {
    // Placement partly off the screen: 120 by 72 near the top-left corner.
    writeIni(WriteFrameSettings(PlacementRecord().Set(1200, 10, 400, 300, 0), false, {0, 1, 1}));
    auto f = start();
    EXPECT_EQ(f->Placement().width, 120);
    EXPECT_EQ(f->Placement().height, 72);
    EXPECT_LT(f->Placement().x, 30);
    f->Destroy();
    f.reset();
    // Seven bytes: nothing usable, defaults kept, no crash.
    writeIni({1, 2, 3, 4, 5, 6, 7});
    f = start();
    EXPECT_EQ(f->Placement().width, 200);
    EXPECT_EQ(f->Options(), (FrameOptions{0, 1, 1}));
    f->Destroy();
}

// The file named on the command line opens as soon as the main loop turns, whether or not the
// window system has put the launcher on the screen and painted it (a busy window manager may
// leave that until other input arrives); it opens once, paints before or after opening nothing.
TEST_F(FrameTest, StartupNameOpensOnceWithoutWaitingForAPaint) {
    // The hidden and painted passes must behave the same; the hook records StartupFileName as each
    // command arrives.
    for (const bool painted : {false, true}) {
        SCOPED_TRACE(painted);
        opened.clear();
        std::vector<std::string> leftToOpen;
        PlotFrameHooks().windowCommand = [&](TPlotFrame&, int cmd, const std::string& name) {
            opened.emplace_back(cmd, name);
            leftToOpen.push_back(StartupFileName());
        };
        StartupFileName() = "/data/curva.kx2";
        auto f = std::make_unique<TPlotFrame>(nullptr, "Marlith");
        f->SetAutoDelete(false);
        ASSERT_TRUE(f->Create());
        f->Show(painted ? TShowCmd::Normal : TShowCmd::Hide);
        if (painted) f->Widget()->grab();
        EXPECT_TRUE(opened.empty());  // not inside the setup or a paint
        ProcessPendingEvents();
        EXPECT_EQ(opened, (std::vector<std::pair<int, std::string>>{{CM_NEW2D, "/data/curva.kx2"}}));
        // The name is already cleared when the command goes out, which is why a later event turn
        // opens nothing again.
        EXPECT_EQ(leftToOpen, std::vector<std::string>{""});  // taken before opening
        f->Show();
        f->Widget()->grab();
        ProcessPendingEvents();
        EXPECT_EQ(1u, opened.size());
        f->Destroy();
    }
}

TEST_F(FrameTest, ALauncherClosedMaximisedStartsMaximised) {
    writeIni(WriteFrameSettings(PlacementRecord().Set(50, 60, 400, 300, 0), true, {0, 1, 0}));
    auto f = start();
    EXPECT_FALSE(f->IsZoomed());
    ProcessPendingEvents();
    // Maximising waits for the first turn of the event loop, not for Create.
    EXPECT_TRUE(f->IsZoomed());
    f->Destroy();
}

TEST_F(FrameTest, OpenFileAndDroppedFiles) {
    auto f = start();
    // Only the .KX3 name opens: the extension test ignores case and rejects .txt and .kx2x, and
    // the 304-character name is skipped although it ends in .kx2.
    f->EvDropFiles({"/a/nota.txt", "/a/SOLIDO.KX3", "/a/x.kx2x", std::string(300, 'a') + ".kx2"});
    f->OpenFile("m.ma2");
    f->OpenFile("z.maz");
    f->OpenFile("l.LKX");
    EXPECT_EQ(opened, (std::vector<std::pair<int, std::string>>{
                          {CM_NEW3D, "/a/SOLIDO.KX3"}, {CM_MAPXY, "m.ma2"}, {CM_MAPZ, "z.maz"}, {CM_LOGX, "l.LKX"}}));
    opened.clear();
    EXPECT_TRUE(f->ProcessCommand(CM_GUESS));  // window commands reach the hook with no name
    EXPECT_TRUE(f->ProcessCommand(CM_NEW2D));  // F2's command
    EXPECT_EQ(opened, (std::vector<std::pair<int, std::string>>{{CM_GUESS, ""}, {CM_NEW2D, ""}}));
    f->Destroy();
}

TEST_F(FrameTest, HandOverHandler) {
    auto f = start();
    f->Show(TShowCmd::Minimize);
    f->EvInstanceHandOver("");  // no name: nothing at all
    EXPECT_TRUE(opened.empty());
    // The name "x" opens nothing but still restores the minimised frame.
    f->EvInstanceHandOver("x");  // restored and raised, nothing opened
    EXPECT_FALSE(f->IsIconic());
    EXPECT_TRUE(opened.empty());
    f->EvInstanceHandOver("/b/otra.kx3");
    EXPECT_EQ(opened, (std::vector<std::pair<int, std::string>>{{CM_NEW3D, "/b/otra.kx3"}}));
    f->Destroy();
    // Destroy clears the mark that a second start looks for.
    EXPECT_FALSE(f->HandOverMarkSet());
}

TEST_F(FrameTest, SecondStartHandsItsNameToTheFrame) {
    auto f = start();
    std::atomic<int> result{-1};
    std::thread second([&] { result = HandOverToFirstInstance("/c/tercera.kx2") ? 1 : 0; });
    // The hand-over is answered on this thread, so events are pumped for up to about 5000
    // one-millisecond waits until the other thread stores its result.
    for (int i = 0; i < 5000 && result < 0; ++i) {
        ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    second.join();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(opened, (std::vector<std::pair<int, std::string>>{{CM_NEW2D, "/c/tercera.kx2"}}));
    f->Destroy();
    // Once the frame is gone the mark is gone: a further start finds nothing.
    EXPECT_FALSE(HandOverToFirstInstance("/c/cuarta.kx2"));
}

TEST_F(FrameTest, AboutBoxShowsCreditsAndIgnoresASecondRequest) {
    auto f = start();
    TDialogDriver driver;
    int nested = 0;
    // The nested CM_ABOUT arrives while the box is open and must be ignored, so exactly one box is
    // recorded.
    driver.Expect("ABOUTBOX").Do([&](TDialog&) {
        EXPECT_TRUE(f->AboutBoxOpen());
        f->ProcessCommand(CM_ABOUT);  // while open: no second box
        ++nested;
    });
    EXPECT_TRUE(f->ProcessCommand(CM_ABOUT));
    EXPECT_EQ(nested, 1);
    ASSERT_EQ(driver.Shown().size(), 1u);
    const TShownDialog& s = driver.Shown()[0];
    EXPECT_EQ(s.caption, "acerca de Marlith [v 1.55]");
    EXPECT_EQ(s.texts.at(211), AboutText(res::LoadString));
    EXPECT_NE(s.texts.at(211).find("versi\xF3n compilado 13 septiembre 2012"), std::string::npos);
    EXPECT_FALSE(f->AboutBoxOpen());
    f->Destroy();
}

TEST_F(FrameTest, ExitClosesTheFrameAndWritesSettings) {
    auto f = start();
    EXPECT_TRUE(f->ProcessCommand(CM_EXIT));
    EXPECT_FALSE(f->IsCreated());
    // CM_EXIT destroys the frame, and destroying it writes the settings file, which must be 20
    // bytes long.
    EXPECT_EQ(std::filesystem::file_size(ConfigFile("kx.ini")), 20u);
}

}  // namespace
}  // namespace marlith
