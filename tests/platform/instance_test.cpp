#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A second start that dies while it hands over: after the first bytes of its name, after the
// whole name, or before it even wrote; the running instance keeps answering later starts.
TEST(InstanceChannel, ASecondStartThatDiesMidMessageLeavesTheChannelWorking) {
    std::vector<std::string> got;
    TInstanceServer server([&](const std::string& n) { got.push_back(n); });
    ASSERT_TRUE(server.Listening());
    const std::string path = InstanceChannelName();
    for (const char* sent : {"/home/u/medio", "/home/u/entero.kx2\n", ""}) {
        SCOPED_TRACE(sent);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
            if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(1);
            if (*sent && ::write(fd, sent, std::strlen(sent)) < 0) ::_exit(1);
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status));
        for (int i = 0; i < 20; ++i) ProcessPendingEvents();
        EXPECT_EQ(handOverWhileLooping("/home/u/luego.kx2", 5000), 1);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ("/home/u/luego.kx2", got.back());
    }
}

// A start whose hand-over failed (the instance was busy past the wait) runs on its own. It must
// not take the channel: the running instance goes on hearing later starts while the other one
// lives, after it ends, and after it is killed.
TEST(InstanceChannel, AnInstanceThatRunsOnItsOwnNeverTakesTheChannel) {
    std::vector<std::string> got;
    TInstanceServer first([&](const std::string& n) { got.push_back(n); });
    ASSERT_TRUE(first.Listening());
    {
        TInstanceServer second([](const std::string&) { ADD_FAILURE() << "the second instance was handed a name"; });
        EXPECT_FALSE(second.Listening());
        EXPECT_EQ(handOverWhileLooping("a.kx2", 5000), 1);
    }
    EXPECT_EQ(handOverWhileLooping("b.kx2", 5000), 1);
    // The same with an instance in another process that is killed while it runs.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TInstanceServer second([](const std::string&) {});
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    EXPECT_EQ(handOverWhileLooping("c.kx2", 5000), 1);
    EXPECT_EQ(got, (std::vector<std::string>{"a.kx2", "b.kx2", "c.kx2"}));
}

// An instance that was killed leaves its socket and nothing else: the next instance listens.
TEST(InstanceChannel, AKilledInstanceLeavesTheChannelToTheNextOne) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TInstanceServer owner([](const std::string&) {});
        ::kill(::getpid(), owner.Listening() ? SIGKILL : SIGTERM);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_FALSE(HandOverToRunningInstance("a.kx2", 500));  // nobody answers on the old socket
    std::vector<std::string> got;
    TInstanceServer next([&](const std::string& n) { got.push_back(n); });
    EXPECT_TRUE(next.Listening());
    EXPECT_EQ(handOverWhileLooping("b.kx2", 5000), 1);
    EXPECT_EQ(got, std::vector<std::string>{"b.kx2"});
}

// Sets an environment variable for one scope ("" or null: unset).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        Set(value);
    }
    ~ScopedEnv() { had_ ? (void)setenv(name_, old_.c_str(), 1) : (void)unsetenv(name_); }
    void Set(const char* value) { value && *value ? (void)setenv(name_, value, 1) : (void)unsetenv(name_); }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(InstanceChannel, EachDisplayHasItsOwnInstance) {
    ScopedEnv display("DISPLAY", ":91");
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    std::vector<std::string> got;
    TInstanceServer server([&](const std::string& n) { got.push_back(n); });
    ASSERT_TRUE(server.Listening());
    // Another display: nobody listens there, the start runs on its own (and at once).
    display.Set(":92");
    EXPECT_EQ(handOverWhileLooping("otra.kx2", 3000), 0);
    wayland.Set("wayland-0");
    display.Set(nullptr);
    EXPECT_EQ(handOverWhileLooping("otra.kx2", 3000), 0);
    EXPECT_TRUE(got.empty());
    // The same display, named with its screen or its local host: handed over.
    wayland.Set(nullptr);
    for (const char* same : {":91", ":91.0", "unix:91.1"}) {
        display.Set(same);
        EXPECT_EQ(handOverWhileLooping("misma.kx2", 5000), 1) << same;
    }
    EXPECT_EQ(got, (std::vector<std::string>{"misma.kx2", "misma.kx2", "misma.kx2"}));
    // A second instance on another display listens on its own.
    display.Set("localhost:10.0");
    TInstanceServer other([](const std::string&) {});
    EXPECT_TRUE(other.Listening());
    EXPECT_NE(std::string::npos, InstanceChannelName().find("localhost_10"));
    display.Set(":91");
}

// The channel lives in a folder nobody else can enter: the runtime folder when it is private to
// the user, else a folder of the user's own in the temporary folder; when that one is open to
// others (or not ours), there is no channel at all and every start runs on its own.
TEST(InstanceChannel, TheSocketLivesInAFolderOnlyTheUserCanEnter) {
    namespace fs = std::filesystem;
    test::TempDir runtime, tmp;
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path().c_str());
    ScopedEnv tmpdir("TMPDIR", tmp.path().c_str());
    const auto mode = [](const std::string& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    const std::string own = tmp.file("marlith-" + std::to_string(::getuid()));
    struct Case {
        fs::perms runtimeMode;
        const char* ownFolder;  // "" none yet, "open" made beforehand with access for all, "others"
                                // with access for others only (0705), "link" a link to one
        std::string folder;     // where the socket must be; "" no channel
    };
    const auto others = fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec;  // 0705
    const std::vector<Case> cases = {
        {fs::perms::owner_all, "", runtime.path().string()},
        {fs::perms::all, "", own},                            // runtime folder open to others
        {fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, "", own},
        {fs::perms::owner_all | fs::perms::others_all, "", own},  // 0707: open to others, not the group
        {others, "", own},
        {fs::perms::all, "open", ""},
        {fs::perms::all, "others", ""},
        {fs::perms::all, "link", ""},
    };
    for (const Case& c : cases) {
        char runtimeMode[8];
        std::snprintf(runtimeMode, sizeof runtimeMode, "%04o", unsigned(c.runtimeMode));
        SCOPED_TRACE(std::string(c.ownFolder) + " " + runtimeMode);
        fs::remove_all(own);
        fs::remove_all(tmp.file("other"));
        if (std::string(c.ownFolder) == "open" || std::string(c.ownFolder) == "others") {
            fs::create_directory(own);
            fs::permissions(own, std::string(c.ownFolder) == "open" ? fs::perms::all : others);
        } else if (std::string(c.ownFolder) == "link") {
            fs::create_directory(tmp.file("other"), runtime.path());
            fs::permissions(tmp.file("other"), fs::perms::owner_all);
            fs::create_directory_symlink(tmp.file("other"), own);
        }
        fs::permissions(runtime.path(), c.runtimeMode);
        std::vector<std::string> got;
        TInstanceServer server([&](const std::string& n) { got.push_back(n); });
        const std::string name = InstanceChannelName();
        if (c.folder.empty()) {
            EXPECT_EQ("", name);
            EXPECT_FALSE(server.Listening());
            EXPECT_EQ(handOverWhileLooping("a.kx2", 2000), 0);
            EXPECT_TRUE(got.empty());
            continue;
        }
        EXPECT_EQ(c.folder, fs::path(name).parent_path().string());
        ASSERT_TRUE(server.Listening());
        EXPECT_EQ(0700, mode(c.folder));
        EXPECT_EQ(0600, mode(name));
        EXPECT_EQ(handOverWhileLooping("a.kx2", 5000), 1);
        EXPECT_EQ(got, std::vector<std::string>{"a.kx2"});
    }
    fs::permissions(runtime.path(), fs::perms::owner_all);
}

// Another user's program that reaches the socket all the same is not heard: the running instance
// checks who is at the other end before it reads a name.
TEST(InstanceChannel, AnotherUserIsNotHeard) {
    if (::getuid() != 0) GTEST_SKIP() << "needs to start a process as another user";
    std::vector<std::string> got;
    TInstanceServer server([&](const std::string& n) { got.push_back(n); });
    ASSERT_TRUE(server.Listening());
    const std::string path = InstanceChannelName();
    const std::string folder = std::filesystem::path(path).parent_path().string();
    ASSERT_EQ(0, ::chmod(folder.c_str(), 0711));
    ASSERT_EQ(0, ::chmod(path.c_str(), 0666));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(4);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(3);
        if (::write(fd, "ajeno.kx2\n", 10) != 10) ::_exit(0);  // already shut out
        char reply[4] = {};
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 3000) <= 0) ::_exit(2);      // kept waiting: not shut out
        ::_exit(::read(fd, reply, sizeof reply) > 0 ? 1 : 0);  // an answer: heard
    }
    int status = -1;
    for (int i = 0; i < 2500 && ::waitpid(child, &status, WNOHANG) == 0; ++i) {
        ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::chmod(folder.c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status)) << "the other user's start hung";
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1 heard, 2 kept waiting, 3 could not connect, 4 no other user";
    for (int i = 0; i < 20; ++i) ProcessPendingEvents();
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(handOverWhileLooping("propio.kx2", 5000), 1);  // the user's own starts still are
    EXPECT_EQ(got, std::vector<std::string>{"propio.kx2"});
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
