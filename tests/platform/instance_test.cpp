#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/application.h"
#include "base/clock.h"
#include "platform/core/config_folder.h"
#include "base/random.h"
#include "platform/instance_channel.h"
#include "platform/key_poll.h"
#include "platform/screen.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

// Runs a second start's hand-over on another thread while this thread runs the main loop.
int handOverWhileLooping(const std::string& name, int timeoutMs, const std::function<void()>& duringWait = {}) {
    std::atomic<int> result{-1};
    std::thread second([&] { result = HandOverToRunningInstance(name, timeoutMs) ? 1 : 0; });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (result < 0 && std::chrono::steady_clock::now() < until) {
        if (duringWait) duringWait();
        else ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    second.join();
    return result;
}

TEST(InstanceChannel, NoRunningInstance) { EXPECT_FALSE(HandOverToRunningInstance("a.kx2", 500)); }

TEST(InstanceChannel, NameReachesTheRunningInstance) {
    std::vector<std::string> got;
    TInstanceServer server([&](const std::string& n) { got.push_back(n); });
    ASSERT_TRUE(server.Listening());
    EXPECT_EQ(handOverWhileLooping("/home/u/mis datos/curva.KX2", 5000), 1);
    EXPECT_EQ(handOverWhileLooping("", 5000), 1);
    EXPECT_EQ(got, (std::vector<std::string>{"/home/u/mis datos/curva.KX2", ""}));
    EXPECT_FALSE(HandOverToRunningInstance(std::string(256, 'x'), 500));  // too long: refused
}

TEST(InstanceChannel, BusyInstanceTimesOutAndSecondStartRunsOnItsOwn) {
    std::vector<std::string> got;
    TInstanceServer server([&](const std::string& n) { got.push_back(n); });
    {
        TLongLoopScope busy;  // a long computation polls: the hand-over must wait for the main loop
        EXPECT_EQ(handOverWhileLooping("b.kx3", 300, [] { QCoreApplication::processEvents(); }), 0);
        EXPECT_TRUE(got.empty());
    }
    ProcessPendingEvents();
    EXPECT_TRUE(got.empty());  // the second start gave up; nothing is opened twice
}

TEST(InstanceChannel, StaleSocketIsReplaced) {
    { TInstanceServer first([](const std::string&) {}); }
    TInstanceServer second([](const std::string&) {});
    EXPECT_TRUE(second.Listening());
}

TEST(Seams, RandomClockScreen) {
    SeedRandom(42);
    int a = Rand(), b = Rand();
    SeedRandom(42);
    EXPECT_EQ(Rand(), a);
    EXPECT_EQ(Rand(), b);
    for (int i = 0; i < 1000; ++i) {
        int r = Rand();
        EXPECT_GE(r, 0);
        EXPECT_LE(r, kRandMax);
    }
    FixClock(1234567, TTimeOfDay{13, 5, 7, 42});
    EXPECT_EQ(CalendarSeconds(), 1234567);
    EXPECT_EQ(TimeOfDay().hundredths, 42);
    ReleaseClock();
    EXPECT_GT(CalendarSeconds(), 1600000000);
    FixScreenSize(TSize(800, 600));
    EXPECT_EQ(ScreenSize(), TSize(800, 600));
    ReleaseScreenSize();
    EXPECT_GT(ScreenSize().cx, 0);
}

TEST(ConfigFolder, CreatedWhenMissing) {
    test::TempDir tmp;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    std::string keep = old ? old : "";
    std::string base = tmp.file("nested/conf");
    setenv("XDG_CONFIG_HOME", base.c_str(), 1);
    std::string folder = ConfigFolder();
    EXPECT_EQ(folder, base + "/marlith/");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(ConfigFile("kx.ini"), base + "/marlith/kx.ini");
    setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
}

TEST(ConfigFolder, RelativeOrEmptyXdgFolderFallsBackToHome) {
    // Only an absolute XDG_CONFIG_HOME counts; otherwise the folder is ~/.config/marlith, never
    // one below whatever folder the program was started in.
    test::TempDir home;
    const std::string keepXdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    const std::string keepHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.path().c_str(), 1);
    for (const char* xdg : {"relativo/conf", ""}) {
        setenv("XDG_CONFIG_HOME", xdg, 1);
        EXPECT_EQ(ConfigFolder(), home.path().string() + "/.config/marlith/") << xdg;
    }
    setenv("HOME", keepHome.c_str(), 1);
    setenv("XDG_CONFIG_HOME", keepXdg.c_str(), 1);
}

}  // namespace
}  // namespace marlith
