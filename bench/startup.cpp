// Start-up and peak memory of the program against its peers, on a real X server.
//
//     DISPLAY=:91 build-test/bench/bench_startup [rounds]
//
// Each round starts every subject once, in an order of its own (shuffled), from exec to its first
// top-level window mapped on the X server, or for a document to its document's window mapped
// (watched on the root window, so every subject is timed the same way from outside), then waits
// until the subject's processes are idle and reads their peak resident memory (VmHWM, summed over
// the subject and its child processes) before ending them:
// - `marlith`: the program with no file, with a document of 20 explicit curves (the plane window
//   drawn) and with a hidden-line surface (a 3D window drawn: sin(xx+yy)/(xx+yy+0.0001) over
//   [-3, 3]^2 in 31 x 31 mesh lines of 101 samples, written by `--write-surface FOLDER` through
//   the 3D window's own "save as"); both documents' windows stand at 682 x 682 pixels;
//   (`bench_startup --write-curves FOLDER` writes that document alone, for a profiler);
// - `bare_qt`: bench_startup_bare (bench/startup_bare/), a bare Qt window: a QApplication and one
//   shown QWidget, the toolkit's own floor; `bare_qt with menu bar` the same with a menu bar of two
//   menus (`--menu`), the floor of a window that shows text;
// - `gnuplot -e exit` (Debian gnuplot-nox): its whole run, start to end, no window;
// - gnuplot's X11 terminal (a window of its own) when `MARLITH_GNUPLOT_X11` names a gnuplot built
//   with it (Debian gnuplot-x11's /usr/bin/gnuplot-x11; set GNUPLOT_DRIVER_DIR where its
//   gnuplot_x11 lies if it is not installed), plotting sin(x), the same 20 curves and the same
//   hidden-line surface (31 x 31 lines of 101 samples, gnuplot's hidden3d).
// Times are wall time to that map and the processor time of the subject's processes at that
// moment (from the scheduler's nanosecond counters; `gnuplot -e exit`: to its end, its rusage, and
// its VmHWM read at its exit in a second run); the table gives medians over the rounds and
// each median over `gnuplot -e exit`'s, with the load average before and after.
// Every subject runs with HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR in a fresh folder of its own
// (no settings, no running instance). A subject is not compared (the reason goes to the error
// stream and the program ends with status 3) when it shows no window within 20 s, when its first
// window is not the one expected (its title), when its document's window does not appear within
// 20 s (a document that cannot be read shows a message instead), or when that window, once the
// subject is idle, does not show the document drawn (its picture read from the X server: the
// strong colours its curves or surface are drawn in, which an empty document does not show).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

#include "base/binary_codec.h"
#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "plot3d/plot3_win.h"
#include "resources/core/command_ids.h"

#include "document/core/plot_file.h"
#include "document/core/plot_file_items.h"

extern char** environ;

namespace {

using namespace marlith;
using Clock = std::chrono::steady_clock;

struct Subject {
    std::string name;
    std::vector<std::string> argv;
    bool window = true;        // timed to its first window mapped; otherwise to its end
    std::string title;         // the first window's title must contain this
    // A document's path: it opens in a window of its own after the frame (titled with its name),
    // to which the subject is timed, and whose picture, once the subject is idle, must show the
    // document drawn (at least minInk pixels of strong colours, in at least minColours colours of
    // 30 pixels or more).
    std::string document;
    long minInk = 0;
    int minColours = 0;
};

// What the documents' windows must show: the 20 curves in the 15 colours they are drawn in (11,000
// pixels in 13 colours of 30 pixels or more as they show; an empty document none), and the
// surface's mesh lines (7,500 pixels in one colour).
constexpr long kCurvesInk = 5000, kSurfaceInk = 3000;
constexpr int kCurvesColours = 10;

struct Sample {
    double wallMs = 0, cpuMs = 0, peakKb = 0;
};

std::string Load() {
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    f >> a >> b >> c;
    return a + " " + b + " " + c;
}

// Processor time of one process, all its threads, in ns (the scheduler's own counter).
double TaskCpuNs(int pid) {
    double sum = 0;
    std::error_code ec;
    for (const auto& t : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream f(t.path() / "schedstat");
        double ns = 0;
        if (f >> ns) sum += ns;
    }
    return sum;
}

// The process and every process below it.
std::vector<int> Tree(int root) {
    std::map<int, int> parent;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string n = e.path().filename().string();
        if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream f(e.path() / "stat");
        std::string line;
        std::getline(f, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2) parent[std::stoi(n)] = ppid;
    }
    std::vector<int> out{root};
    for (std::size_t i = 0; i < out.size(); ++i)
        for (const auto& [pid, pp] : parent)
            if (pp == out[i]) out.push_back(pid);
    return out;
}

double TreeCpuMs(int root) {
    double ns = 0;
    for (int p : Tree(root)) ns += TaskCpuNs(p);
    return ns / 1e6;
}

double TreePeakKb(int root) {
    double kb = 0;
    for (int p : Tree(root)) {
        std::ifstream f("/proc/" + std::to_string(p) + "/status");
        std::string line;
        while (std::getline(f, line))
            if (line.rfind("VmHWM:", 0) == 0) kb += std::atof(line.c_str() + 6);
    }
    return kb;
}

std::string WindowTitle(xcb_connection_t* c, xcb_window_t w) {
    auto cookie = xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, cookie, nullptr);
    std::string s;
    if (r) {
        s.assign(static_cast<const char*>(xcb_get_property_value(r)), std::size_t(xcb_get_property_value_length(r)));
        std::free(r);
    }
    return s;
}

// The subject's arguments and environment, as exec takes them.
struct Command {
    std::vector<std::string> args, env;
    std::vector<char*> argv, envp;
    Command(const Subject& s, const std::string& home) : args(s.argv) {
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (v.rfind("HOME=", 0) == 0 || v.rfind("XDG_CONFIG_HOME=", 0) == 0 || v.rfind("XDG_RUNTIME_DIR=", 0) == 0)
                continue;
            env.push_back(v);
        }
        env.push_back("HOME=" + home);
        env.push_back("XDG_CONFIG_HOME=" + home + "/.config");
        env.push_back("XDG_RUNTIME_DIR=" + home);
        for (auto& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
    }
};

int Spawn(const Subject& s, const std::string& home) {
    Command cmd(s, home);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    int pid = -1;
    if (posix_spawnp(&pid, cmd.argv[0], &fa, nullptr, cmd.argv.data(), cmd.envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Runs a subject that ends by itself to its end, twice: timed, then for its peak resident memory,
// read at its exit (stopped there by ptrace; the rusage maximum would count the memory of this
// process, which the child shares until its exec).
bool RunToEnd(const Subject& s, const std::string& home, Sample& out, std::string& why) {
    // Timed untraced, as every other subject.
    int status = 0;
    rusage ru{};
    const auto t0 = Clock::now();
    const int timed = Spawn(s, home);
    if (timed < 0) return why = "cannot start " + s.argv[0], false;
    wait4(timed, &status, 0, &ru);
    out.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    out.cpuMs = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return why = s.name + " failed", false;
    // Its memory in a second run, stopped at its exit.
    Command cmd(s, home);
    const int pid = fork();
    if (pid < 0) return why = "cannot start " + s.argv[0], false;
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY), outFd = open("/dev/null", O_WRONLY);
        dup2(in, 0);
        dup2(outFd, 1);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execvpe(cmd.argv[0], cmd.argv.data(), cmd.envp.data());
        _exit(127);
    }
    bool first = true;
    while (wait4(pid, &status, 0, &ru) == pid && WIFSTOPPED(status)) {
        int signal = 0;
        if (first) {
            ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(long(PTRACE_O_TRACEEXIT)));
            first = false;
        } else if ((status >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            out.peakKb = TreePeakKb(pid);
        } else {
            signal = WSTOPSIG(status);
        }
        ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(long(signal)));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return why = s.name + " failed", false;
    if (out.peakKb <= 0) return why = s.name + ": no peak memory read at its exit", false;
    return true;
}

// Waits until the subject's processes have used no processor time for 300 ms (at most 20 s).
void WaitIdle(int pid) {
    double last = TreeCpuMs(pid);
    int quiet = 0;
    for (int i = 0; i < 1000 && quiet < 15; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const double now = TreeCpuMs(pid);
        quiet = now - last < 0.5 ? quiet + 1 : 0;
        last = now;
    }
}

// A document's window is titled with its path, its file name or its name without the extension.
bool IsDocumentTitle(const std::string& title, const std::string& path) {
    const std::filesystem::path p(path);
    return title == path || title == p.filename().string() || title == p.stem().string();
}

// The strong colours a window shows (curves and surfaces are drawn in them; backgrounds, axes,
// text and menus are grey): the pixels whose channels differ by 96 or more, and the colours of
// 30 such pixels or more. The window is raised above the subject's others first, and read once
// the subject has redrawn what they covered.
struct Ink {
    long pixels = 0;
    int colours = 0;
};
Ink DocumentInk(xcb_connection_t* c, xcb_window_t window, int pid) {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c);
    WaitIdle(pid);
    Ink ink;
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!g) return ink;
    const int width = g->width, height = g->height;
    std::free(g);
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, uint16_t(width), uint16_t(height), ~0u), nullptr);
    if (!image) return ink;
    // 24-bit colour in 32-bit pixels, blue in the lowest byte (Xvfb's and every PC server's layout).
    const int length = xcb_get_image_data_length(image);
    if (image->depth == 24 && length == width * height * 4) {
        const uint8_t* p = xcb_get_image_data(image);
        std::map<uint32_t, long> counts;
        for (int k = 0; k < width * height; ++k, p += 4) {
            const int b = p[0], gr = p[1], r = p[2];
            if (std::max({r, gr, b}) - std::min({r, gr, b}) < 96) continue;
            ++ink.pixels;
            ++counts[uint32_t(r) << 16 | uint32_t(gr) << 8 | uint32_t(b)];
        }
        for (const auto& [colour, n] : counts) ink.colours += n >= 30;
    }
    std::free(image);
    return ink;
}

void EndTree(int pid) {
    for (int p : Tree(pid)) kill(p, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool Run(xcb_connection_t* c, const Subject& s, Sample& out, std::string& why) {
    const std::string home = std::filesystem::temp_directory_path() / ("marlith-bench-startup-" + std::to_string(getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::permissions(home, std::filesystem::perms::owner_all);
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) std::free(e);  // nothing left over
    const auto t0 = Clock::now();
    if (!s.window) {
        const bool ok = RunToEnd(s, home, out, why);
        std::filesystem::remove_all(home);
        return ok;
    }
    const int pid = Spawn(s, home);
    if (pid < 0) return why = "cannot start " + s.argv[0], false;
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    int maps = 0;
    bool ok = false;
    xcb_window_t documentWindow = 0;
    // The windows mapped after the first, with the moment each was mapped: a document's window
    // may show a status in its title while it draws ("presione S para salir"), so its title is
    // read again until it names the document.
    struct Mapped {
        xcb_window_t window;
        double ms, cpuMs;
    };
    std::vector<Mapped> later;
    // 20 s by the clock (a subject's windows send many events, each ending a poll early).
    const auto deadline = t0 + std::chrono::seconds(20);
    while (!ok && Clock::now() < deadline) {
        poll(&pfd, 1, 10);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY && !ok) {
                auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                if (!m->override_redirect) {
                    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                    if (maps++ == 0) {
                        const std::string title = WindowTitle(c, m->window);
                        if (title.find(s.title) == std::string::npos)
                            why = s.name + ": first window is \"" + title + "\", not \"" + s.title + "\"";
                        // Timed to the first window, or to the document's.
                        out.wallMs = ms;
                        out.cpuMs = TreeCpuMs(pid);
                        ok = s.document.empty();
                    } else if (!s.document.empty()) {
                        later.push_back({m->window, ms, TreeCpuMs(pid)});
                    }
                }
            }
            std::free(e);
        }
        for (const Mapped& w : later)
            if (!ok && IsDocumentTitle(WindowTitle(c, w.window), s.document)) {
                out.wallMs = w.ms;
                out.cpuMs = w.cpuMs;
                documentWindow = w.window;
                ok = true;
            }
        if (waitpid(pid, nullptr, WNOHANG) == pid) return why = s.name + " ended before its window", false;
    }
    if (!ok && why.empty()) {
        std::string shown;  // the titles of the windows after the first, as they are now
        for (const Mapped& w : later) shown += (shown.empty() ? "\"" : ", \"") + WindowTitle(c, w.window) + "\"";
        why = s.document.empty() ? s.name + ": no window within 20 s"
                                 : s.name + ": no window of its document within 20 s (windows shown after the first: " +
                                       shown + ")";
    }
    if (ok && why.empty()) {
        WaitIdle(pid);
        out.peakKb = TreePeakKb(pid);
        if (documentWindow) {
            const Ink ink = DocumentInk(c, documentWindow, pid);
            if (ink.pixels < s.minInk || ink.colours < s.minColours)
                why = s.name + ": its document's window shows " + std::to_string(ink.pixels) + " pixels in " +
                      std::to_string(ink.colours) + " strong colours, not the document drawn (at least " +
                      std::to_string(s.minInk) + " in " + std::to_string(s.minColours) + ")";
        }
    }
    EndTree(pid);
    std::filesystem::remove_all(home);
    return why.empty();
}

std::string WriteCurves(const std::string& folder) {
    PlotDocument doc;
    doc.header.fileKind = kFileKind2D;
    doc.header.version = kProgramVersion;
    // The window where a saved window stood: a new window's size, two thirds of the screen's
    // height (the Xvfb of the test suite: 1024 pixels).
    doc.header.left = 50;
    doc.header.top = 50;
    doc.header.width = doc.header.height = 682;
    doc.settings = DefaultPlotFileSettings(false);
    for (int n = 0; n < 20; ++n) {
        PlotItem it;
        InitPlotItem(it, 201, 1 + n % 15, 50);
        it.Texts[1] = "sin(x+" + std::to_string(n) + "*0.3)";
        doc.items.push_back(std::move(it));
        doc.names.emplace_back();
        doc.group.push_back(0);
    }
    ByteWriter w;
    if (!WritePlotDocument(w, doc)) std::abort();
    const std::string path = folder + "/bench_startup_curves.kx2";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(w.data().data()), std::streamsize(w.data().size()));
    return path;
}

// The 3D document: the sinc surface over [-3, 3]^2 in 31 x 31 mesh lines of 101 samples, hidden
// parts removed (as bench_hidden_lines draws it), saved through the window's own "save as".
class TSurfaceWin : public TPlot3Win {
public:
    TSurfaceWin() : TPlot3Win(nullptr, "sinnombre1.kx3") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
    bool CanClose() override { return true; }
};

std::string WriteSurface(const std::string& folder) {
    const std::string path = folder + "/bench_startup_surface.kx3";
    TApplication app;
    TSurfaceWin w;
    if (!w.Create()) std::abort();
    w.AddItem(kItemExplicitSurface, -3, 3, "", "", "sin(xx+yy)/(xx+yy+0.0001)");
    const int n = w.LastIndex();
    w.CompileItem(n);
    PlotItem& it = w.Item(n);
    it.RangeFrom = Complex(-3, -3);
    it.RangeTo = Complex(3, 3);
    it.MeshT = it.MeshU = 30;
    it.Density1 = it.Density2 = 100;
    it.Opt58 = 1;
    w.UpdateItemGeometry(n);
    w.FitWindowToBox();
    // Where the curves' window stands (WriteCurves).
    w.PlaceWindow(50, 50, 682, 682, false);
    TDialogDriver driver;
    driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
    if (!w.ProcessCommand(kCmFileSaveAs) || !std::filesystem::exists(path)) std::abort();
    w.Destroy();
    return path;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The 20-curve document alone, in a folder, for a profiler: prints its path.
    if (argc > 2 && std::strcmp(argv[1], "--write-curves") == 0) return std::puts(WriteCurves(argv[2]).c_str()) < 0;
    if (argc > 2 && std::strcmp(argv[1], "--write-surface") == 0) return std::puts(WriteSurface(argv[2]).c_str()) < 0;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X display (set DISPLAY, e.g. an Xvfb of your own)\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const char* appEnv = std::getenv("MARLITH_APP");
    const std::string app = appEnv ? appEnv : (std::filesystem::path(self).parent_path().parent_path() / "app/marlith").string();
    const std::string bare = (std::filesystem::path(self).parent_path() / "bench_startup_bare").string();
    const std::string folder = std::filesystem::temp_directory_path().string();
    const std::string curves = WriteCurves(folder);
    // Written by a child process of its own: this one keeps no toolkit state of its own.
    const std::string surface = folder + "/bench_startup_surface.kx3";
    if (std::system(("'" + self + "' --write-surface '" + folder + "' > /dev/null").c_str()) != 0) {
        std::fprintf(stderr, "cannot write the 3D document\n");
        return 1;
    }

    std::vector<Subject> subjects = {
        {"gnuplot -e exit", {"gnuplot", "-e", "exit"}, false, "", "", 0, 0},
        {"marlith", {app}, true, "Marlith", "", 0, 0},
        {"bare_qt", {bare}, true, "bare", "", 0, 0},
        {"bare_qt with menu bar", {bare, "--menu"}, true, "bare", "", 0, 0},
        {"marlith 20 curves", {app, curves}, true, "Marlith", curves, kCurvesInk, kCurvesColours},
        {"marlith hidden-line 3D", {app, surface}, true, "Marlith", surface, kSurfaceInk, 1},
    };
    if (const char* gp = std::getenv("MARLITH_GNUPLOT_X11")) {
        subjects.push_back({"gnuplot x11 sin(x)", {gp, "-e", "set term x11; plot sin(x); pause 600"}, true, "Gnuplot", "", 0, 0});
        subjects.push_back({"gnuplot x11 20 curves",
                            {gp, "-e", "set term x11; plot for [k=0:19] sin(x+k*0.3); pause 600"}, true, "Gnuplot", "",
                            0, 0});
        subjects.push_back({"gnuplot x11 hidden3d",
                            {gp, "-e",
                             "set term x11; set hidden3d; set isosamples 31; set samples 101; "
                             "splot [-3:3][-3:3] sin(x*x+y*y)/(x*x+y*y+0.0001); pause 600"},
                            true, "Gnuplot", "", 0, 0});
    }
    std::map<std::string, std::vector<Sample>> got;
    const std::string loadBefore = Load();
    int status = 0;
    // Each round takes the subjects in an order of its own: none always follows another (a
    // subject may leave the system's caches warm or busy for the next).
    std::vector<std::size_t> order(subjects.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    const unsigned seed = std::random_device()();
    std::mt19937 shuffle(seed);
    for (int r = 0; r < rounds; ++r) {
        std::shuffle(order.begin(), order.end(), shuffle);
        for (const std::size_t k : order) {
            const Subject& s = subjects[k];
            Sample x;
            std::string why;
            if (Run(c, s, x, why)) {
                got[s.name].push_back(x);
            } else {
                std::fprintf(stderr, "not compared: %s\n", why.c_str());
                status = 3;
            }
        }
    }
    const std::string loadAfter = Load();
    std::printf("load average before: %s, after: %s; %d rounds in shuffled orders (seed %u), display %s\n",
                loadBefore.c_str(), loadAfter.c_str(), rounds, seed, std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    auto med = [&](const std::string& n, double Sample::*f) {
        std::vector<double> v;
        for (const Sample& x : got[n]) v.push_back(x.*f);
        return Median(v);
    };
    const std::string base = "gnuplot -e exit";
    std::printf("%-24s %9s %9s %10s %8s %8s %8s\n", "subject", "wall_ms", "cpu_ms", "peak_kB", "wall/gp", "cpu/gp", "peak/gp");
    for (const Subject& s : subjects) {
        if (got[s.name].empty()) continue;
        const double w = med(s.name, &Sample::wallMs), cp = med(s.name, &Sample::cpuMs), p = med(s.name, &Sample::peakKb);
        std::printf("%-24s %9.1f %9.1f %10.0f %8.2f %8.2f %8.2f\n", s.name.c_str(), w, cp, p, w / med(base, &Sample::wallMs),
                    cp / med(base, &Sample::cpuMs), p / med(base, &Sample::peakKb));
    }
    std::filesystem::remove(curves);
    std::filesystem::remove(surface);
    xcb_disconnect(c);
    return status;
}
