// The whole program through its menus: every window command of the launcher frame and every file
// extension it knows opens its window; then every enabled entry of every menu of every window
// kind is chosen once, as a user would, with every dialog cancelled and every long loop stopped
// by S at its first poll. Windows that a command opens are gone through the same way (each kind
// once). The entries come from the windows' own menus, built from the menu resources, so a new
// entry is covered without a change here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/solid_windows.h"
#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "platform/key_poll.h"
#include "plot2d/guess_win.h"
#include "plot2d/log_win.h"
#include "plot2d/mapping/map2_win.h"
#include "plot2d/nbody_win.h"
#include "plot2d/plot2_win.h"
#include "plot2d/special_windows.h"
#include "plot3d/level_dialog.h"
#include "plot3d/level_window.h"
#include "plot3d/plot3_win.h"
#include "resources/core/resources.h"
#include "shell/companions.h"
#include "shell/frame.h"
#include "shell/recent_lists.h"
#include "shell/service_window.h"
#include "shell/slots.h"
#include "tests/support/core/test_paths.h"
#include "tests/app/program_start.h"

// Qt last: its keyword macros would rename members of the headers above.
#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace marlith {
namespace {

using test::InstallProgram;
using test::KindName;
using test::Settle;

// The top-level windows of the program as they are now (`shown`: only those on the screen).
std::vector<QPointer<QWidget>> TopWidgets(bool shown = false) {
    std::vector<QPointer<QWidget>> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        TWindow* t = TWindow::FromWidget(w);
        if (t && t->Widget() == w && (!shown || w->isVisible())) out.emplace_back(w);
    }
    return out;
}

TWindow* WindowOf(const QPointer<QWidget>& w) { return w ? TWindow::FromWidget(w.data()) : nullptr; }

// Every command id of the menu as it is now, popups walked in order.
void CollectCommands(const TMenu& m, const std::vector<int>& path, std::vector<int>& ids) {
    for (int i = 0; i < m.ItemCount(path); ++i) {
        const int id = m.ItemIdAt(path, i);
        if (id == -1) {
            std::vector<int> sub = path;
            sub.push_back(i);
            CollectCommands(m, sub, ids);
        } else if (id > 0) {
            ids.push_back(id);
        }
    }
}

std::vector<int> MenuCommands(TFrameWindow& w) {
    std::vector<int> ids;
    CollectCommands(w.GetMenu(), {}, ids);
    return ids;
}

// The entries of a menu as id and text (with the shortcut text), popups walked in order.
using Entries = std::set<std::pair<int, std::string>>;

std::string EntryText(const std::string& text) { return text; }

void ResourceEntries(const std::vector<res::MenuItem>& items, Entries& out) {
    for (const res::MenuItem& i : items) {
        if (i.kind == res::MenuItem::Kind::Popup) ResourceEntries(i.items, out);
        else if (i.kind == res::MenuItem::Kind::Command) out.insert({i.id, EntryText(i.text)});
    }
}

void LiveEntries(const TMenu& m, const std::vector<int>& path, Entries& out) {
    for (int i = 0; i < m.ItemCount(path); ++i) {
        const int id = m.ItemIdAt(path, i);
        if (id == -1) {
            std::vector<int> sub = path;
            sub.push_back(i);
            LiveEntries(m, sub, out);
        } else if (id > 0) {
            out.insert({id, EntryText(m.ItemTextAt(path, i))});
        }
    }
}

// The names of the compiled-in menu resources.
std::vector<std::string> MenuResourceNames() {
    std::vector<std::string> names;
    for (const std::string& f : res::ResourceFileNames())
        if (f.rfind("menus/", 0) == 0) names.push_back(f.substr(6, f.find('.') - 6));
    return names;
}

// The menu resources the window's menu may have been built from: those sharing the most entries
// (ids with their texts) with it (two resources may be alike entry for entry).
std::vector<std::string> MenuResourcesOf(TFrameWindow& w) {
    Entries have;
    LiveEntries(w.GetMenu(), {}, have);
    std::vector<std::string> best;
    double bestScore = 0;
    for (const std::string& name : MenuResourceNames()) {
        Entries entries;
        if (const res::MenuResource* m = res::FindMenu(name)) ResourceEntries(m->items, entries);
        int common = 0;
        for (const auto& e : entries) common += have.count(e) ? 1 : 0;
        const double score = double(common) / double(entries.size() + have.size() - common + 1);
        if (score > bestScore) {
            bestScore = score;
            best.clear();
        }
        if (score == bestScore && score > 0) best.push_back(name);
    }
    return best;
}

// Whether some window along the command chain has a handler for the id.
bool HasHandler(TWindow& w, int id) {
    for (TWindow* p = &w; p; p = p->Parent()) {
        if (p->GetResponseTable().Handles(id)) return true;
        if (auto* f = dynamic_cast<TFrameWindow*>(p))
            if (TWindow* c = f->GetClientWindow(); c && c->GetResponseTable().Handles(id)) return true;
    }
    return false;
}

// Entries of the 3D windows' menus whose tools are not in the program yet: greyed, with no
// handler. The list only shrinks: an entry of it that gains a handler fails the walk until it is
// taken off here.
const std::set<int> kToolsToCome = {};

bool ToCome(const std::string& kind, int id) {
    return (kind == "TPlot3Win" || kind == "TPlotSWin") && kToolsToCome.count(id) > 0;
}

// Goes through windows' menus: every entry once, dialogs cancelled, loops stopped by S.
class MenuWalker {
public:
    // A window that another one opened and keeps (asked to close at the end).
    void WalkCompanion(TFrameWindow& w, int depth) { Walk(&w, nullptr, depth, false); }

    std::set<std::string> kindsWalked;
    std::set<std::string> menusSeen;        // menu resources whose entries were chosen
    std::vector<std::string> faults;        // what went wrong, one line each
    int commandsSent = 0;
    int greyedSeen = 0;

    // Walks window `w` (a frame window shown on the screen). `reopen` gives a fresh window of the
    // same kind when a command closed it (null: the walk of this window ends there). Windows the
    // commands open are walked too while `depth` allows.
    void Walk(TFrameWindow* w, const std::function<TFrameWindow*()>& reopen, int depth) {
        Walk(w, reopen, depth, true);
    }

private:
    // `root`: a window the test opened (destroyed at the end); else one a command opened, asked
    // to close at the end as its own close box would (a companion only hides).
    void Walk(TFrameWindow* w, const std::function<TFrameWindow*()>& reopen, int depth, bool root) {
        const std::string kind = KindName(*w);
        kindsWalked.insert(kind);
        for (const std::string& m : MenuResourcesOf(*w)) menusSeen.insert(m);
        std::set<int> sent;
        for (;;) {
            if (!w) return;
            QPointer<QWidget> guard(w->Widget());
            w->GetMenu().RunEnablers();
            int next = 0;
            for (int id : MenuCommands(*w)) {
                if (sent.count(id)) continue;
                const bool handled = HasHandler(*w, id);
                if (ToCome(kind, id)) {
                    if (handled) faults.push_back(kind + ": entry " + std::to_string(id) + " has its handler now: take it off the list");
                    else if (w->GetMenu().IsEnabled(id)) faults.push_back(kind + ": entry " + std::to_string(id) + " enabled without a handler");
                    sent.insert(id);
                    continue;
                }
                if (!handled && !w->GetMenu().IsEnabled(id)) {
                    faults.push_back(kind + ": entry " + std::to_string(id) + " greyed, no handler");
                    sent.insert(id);
                    continue;
                }
                if (!w->GetMenu().IsEnabled(id)) continue;  // greyed by the window's state
                if (!root && id == kCmCloseCompanion) continue;  // hidden, it would be walked no further
                next = id;
                break;
            }
            if (next == 0) break;
            sent.insert(next);
            for (const std::string& m : MenuResourcesOf(*w)) menusSeen.insert(m);
            // Companion windows are made hidden with their plot window: one the command shows
            // counts as opened by it.
            const std::vector<QPointer<QWidget>> before = TopWidgets(true);
            ++commandsSent;
            if (std::getenv("MARLITH_WALK_TRACE")) std::fprintf(stderr, "walk: %s %d\n", kind.c_str(), next);
            if (!w->ProcessCommand(next)) faults.push_back(kind + ": enabled entry " + std::to_string(next) + " not handled");
            Settle();
            CloseNewWindows(before, depth, kind + " " + std::to_string(next));
            if (!guard || WindowOf(guard) != w) {
                // The command closed the window; the test's own windows are the test's to delete.
                if (root) {
                    Settle();
                    delete w;
                }
                w = reopen ? reopen() : nullptr;
                if (w) w->SetAutoDelete(false);
            }
        }
        if (!w) return;
        for (int id : MenuCommands(*w)) {
            w->GetMenu().RunEnablers();
            if (!w->GetMenu().IsEnabled(id) && !ToCome(kind, id)) {
                ++greyedSeen;
                if (!HasHandler(*w, id)) faults.push_back(kind + ": entry " + std::to_string(id) + " greyed, no handler");
            }
        }
        if (root) {
            Close(w);
        } else {
            w->CloseWindow(2);
            Settle();
        }
    }

public:

    // Destroys a window without asking (its document is a test's), deleting it.
    static void Close(TWindow* w) { test::DestroyOwned(w); }

private:
    static constexpr int kCmCloseCompanion = 357;  // "&Cerrar" of the windows a plot window opens

    void CloseNewWindows(const std::vector<QPointer<QWidget>>& before, int depth, const std::string& by) {
        for (const QPointer<QWidget>& q : TopWidgets()) {
            if (std::find(before.begin(), before.end(), q) != before.end()) continue;
            TWindow* made = WindowOf(q);
            // Companion windows are made hidden with their plot window; they are the plot
            // window's to close.
            if (!made || !made->IsCreated() || !made->IsVisible()) continue;
            auto* frame = dynamic_cast<TFrameWindow*>(made);
            const std::string kind = KindName(*made);
            if (frame && frame->GetMenu().ItemCount() > 0 && depth > 0 && !kindsWalked.count(kind)) {
                Walk(frame, nullptr, depth - 1, false);
                continue;
            }
            if (!q) continue;
            // Windows left open: asked to close (a refusal leaves them to their owner's closing).
            made->CloseWindow(2);
            Settle();
            (void)by;
        }
    }
};

class WholeProgram : public ::testing::Test {
protected:
    void SetUp() override {
        InstallProgram();
        ClearPolledInput();
        ScriptStopAtEveryPoll(true);
        frame = test::StartFrame(true);
    }
    void TearDown() override {
        Settle();
        MenuWalker::Close(frame);
        ScriptStopAtEveryPoll(false);
        ClearPolledInput();
        ProgramWindowSlots().Clear();
    }
    // The frame window the command opened, made to stay until the test deletes it.
    TFrameWindow* Open(int command, const std::string& fileName = {}) {
        const std::vector<QPointer<QWidget>> before = TopWidgets();
        RunFrameWindowCommand(*frame, command, fileName);
        Settle();
        // The new windows (told apart by their widgets: a new window may take a freed one's
        // address): the one in a slot first, a pair's domain window before its range window; the
        // guess window takes no slot.
        // The frame's slot array may still hold windows already gone: only live windows are
        // looked at.
        std::vector<TWindow*> fresh;
        for (const QPointer<QWidget>& q : TopWidgets())
            if (std::find(before.begin(), before.end(), q) == before.end()) fresh.push_back(WindowOf(q));
        const auto isNew = [&](TWindow* t) { return t && std::find(fresh.begin(), fresh.end(), t) != fresh.end(); };
        TFrameWindow* made = nullptr;
        for (TWindow* s : frame->windowSlots)
            if (isNew(s) && (!made || KindName(*made) == "TRan2Win")) made = dynamic_cast<TFrameWindow*>(s);
        for (TWindow* t : fresh)
            if (auto* f = dynamic_cast<TOsbWin*>(t); !made && f && f->IsVisible()) made = f;
        if (made) made->SetAutoDelete(false);
        return made;
    }

    TDialogDriver driver;
    TPlotFrame* frame = nullptr;
};

constexpr int kCmSaveAs = 58;

struct FrameCommand {
    int command;
    const char* kind;  // the class of the window it opens
    const char* extension;
};

const FrameCommand kFrameCommands[] = {
    {CM_NEW2D, "TPlot2Win", ".kx2"}, {CM_NEW3D, "TPlot3Win", ".kx3"}, {CM_GUESS, "TPlotGWin", ""},
    {CM_MAPXY, "TDom2Win", ".ma2"}, {CM_MAPZ, "TDom2Win", ".maz"},    {CM_NBODY, "TPlotXWin", ""},
    {CM_LOGX, "TLogWin", ".lkx"},   {CM_LOGY, "TLogWin", ""},         {CM_LOGXY, "TLogWin", ""},
};

TEST_F(WholeProgram, EveryFrameCommandOpensItsWindow) {
    for (const FrameCommand& c : kFrameCommands) {
        SCOPED_TRACE(c.command);
        TFrameWindow* w = Open(c.command);
        ASSERT_NE(nullptr, w);
        EXPECT_EQ(c.kind, KindName(*w));
        EXPECT_TRUE(w->IsVisible());
        EXPECT_GT(w->GetMenu().ItemCount(), 0);
        if (auto* log = dynamic_cast<TLogWin*>(w)) {
            EXPECT_EQ(c.command - CM_LOGX + 1, log->LogMode());
        }
        if (auto* d = dynamic_cast<TDom2Win*>(w)) {
            EXPECT_NE(nullptr, d->partners.RangeWindow);
        }
        MenuWalker::Close(w);
        ProgramWindowSlots().Clear();
    }
    EXPECT_TRUE(driver.Unexpected().empty());
}

TEST_F(WholeProgram, EveryExtensionOpensItsWindowWithTheFile) {
    test::TempDir dir;
    for (const FrameCommand& c : kFrameCommands) {
        if (!*c.extension) continue;
        SCOPED_TRACE(c.extension);
        // A document of the kind, saved by a window of the kind.
        const std::string path = dir.file(std::string("caso") + c.extension);
        {
            TFrameWindow* w = Open(c.command);
            ASSERT_NE(nullptr, w);
            // "Guardar como" with the name typed into the save dialog.
            driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
            ASSERT_TRUE(w->ProcessCommand(kCmSaveAs));
            Settle();
            MenuWalker::Close(w);
            ProgramWindowSlots().Clear();
        }
        ASSERT_TRUE(std::filesystem::exists(path));
        frame->OpenFile(path);
        Settle();
        TFrameWindow* opened = nullptr;
        for (TWindow* s : frame->windowSlots)
            for (const QPointer<QWidget>& q : TopWidgets())
                if (s && WindowOf(q) == s && !opened) opened = dynamic_cast<TFrameWindow*>(s);
        ASSERT_NE(nullptr, opened);
        opened->SetAutoDelete(false);
        EXPECT_EQ(c.kind, KindName(*opened));
        EXPECT_EQ(path, dynamic_cast<TOsbWin&>(*opened).DocumentName());
        MenuWalker::Close(opened);
        ProgramWindowSlots().Clear();
    }
}

// The menu resources and where the walk meets them: the frame command whose window (or a window
// it opens, or a menu it switches to) shows it; 0: the frame itself; -1: not reached by a walk
// that cancels every dialog; -3: walked by its own case below (the window needs an item made
// through a dialog first).
const std::map<std::string, int> kMenuHomes = {
    {"PLOTMENU", 0},          {"PLOT2MENU", CM_NEW2D}, {"LAGMENU", CM_NEW2D},  {"TEXTMENU", CM_NEW2D},
    {"TABLEMENU", CM_NEW2D},  {"DATAMENU", CM_NEW2D},  {"TXMENU", CM_NEW2D},   {"NOTEMENU", CM_NEW2D},
    {"PLOT3MENU", CM_NEW3D},  {"GUESSMENU", CM_GUESS}, {"DOM2MENU", CM_MAPXY}, {"RAN2MENU", CM_MAPXY},
    {"LOGMENU", CM_LOGX},     {"COLWMENU", CM_NBODY},  {"LEVELMENU", -3},      {"RDSMENU", -1},
};

// The level plotter's window needs a surface and its level dialog first: z = x^2 + y^2 typed into
// the 3D window, then "ver act" of its level dialog.
TEST_F(WholeProgram, TheLevelPlottersEntries) {
    TFrameWindow* w = Open(CM_NEW3D);
    ASSERT_NE(nullptr, w);
    auto* p3 = dynamic_cast<TPlot3Win*>(w);
    ASSERT_NE(nullptr, p3);
    driver.Expect("EQUA301").SetText(213, "xx+yy").Press(IDOK);
    driver.Expect("AUTOBOXb").Press(IDOK);
    ASSERT_TRUE(p3->ProcessCommand(kCmExplicitSurface));
    Settle();
    p3->OpenLevelDialog(p3->LastIndex());
    ASSERT_NE(nullptr, p3->levelTools.LevelDialog);
    const std::vector<QPointer<QWidget>> before = TopWidgets(true);
    ScriptStopAtEveryPoll(false);  // the level curves are drawn whole
    p3->levelTools.LevelDialog->PressButton(kCmLevelViewCurrent);
    Settle();
    ScriptStopAtEveryPoll(true);
    TLevelWin* level = nullptr;
    for (const QPointer<QWidget>& q : TopWidgets(true))
        if (std::find(before.begin(), before.end(), q) == before.end())
            if (auto* l = dynamic_cast<TLevelWin*>(WindowOf(q)); l && !level) level = l;
    ASSERT_NE(nullptr, level);
    MenuWalker walker;
    walker.WalkCompanion(*level, 1);
    for (const std::string& f : walker.faults) ADD_FAILURE() << f;
    EXPECT_TRUE(walker.menusSeen.count("LEVELMENU"));
    EXPECT_GT(walker.commandsSent, 5);
    MenuWalker::Close(w);
}

// Every entry of the menus of the window the frame command opens, and of the windows those
// entries open in turn.
class EveryEntry : public WholeProgram, public ::testing::WithParamInterface<int> {};

TEST_P(EveryEntry, IsHandledAndNothingIsGreyedForWantOfAHandler) {
    const int command = GetParam();
    MenuWalker walker;
    TFrameWindow* w = Open(command);
    ASSERT_NE(nullptr, w);
    // A mapping pair: the range window first (it goes with its domain window).
    if (auto* d = dynamic_cast<TDom2Win*>(w); d && d->partners.RangeWindow)
        walker.WalkCompanion(*d->partners.RangeWindow, 1);
    walker.Walk(w, [&] { return Open(command); }, 2);
    EXPECT_GT(walker.commandsSent, 20);
    for (const std::string& f : walker.faults) ADD_FAILURE() << f;
    for (const auto& [menu, home] : kMenuHomes)
        if (home == command) {
            EXPECT_TRUE(walker.menusSeen.count(menu)) << menu << " not walked";
        }
    std::string kinds, menus;
    for (const std::string& k : walker.kindsWalked) kinds += k + " ";
    for (const std::string& m : walker.menusSeen) menus += m + " ";
    std::printf("[ walked   ] %d entries; kinds: %s; menus: %s\n", walker.commandsSent, kinds.c_str(), menus.c_str());
}

INSTANTIATE_TEST_SUITE_P(WindowKinds, EveryEntry,
                         ::testing::Values(CM_NEW2D, CM_NEW3D, CM_GUESS, CM_MAPXY, CM_MAPZ, CM_NBODY, CM_LOGX,
                                           CM_LOGY, CM_LOGXY),
                         [](const ::testing::TestParamInfo<int>& i) { return "Command" + std::to_string(i.param); });

TEST_F(WholeProgram, TheFramesOwnEntries) {
    MenuWalker walker;
    // The frame's window commands open windows that other cases walk: here they are closed.
    walker.Walk(frame, [&]() -> TFrameWindow* {
        frame = new TPlotFrame(nullptr, "Marlith");
        frame->SetAutoDelete(false);
        frame->Create();
        frame->Show();
        Settle();
        return frame;
    }, 0);
    frame = nullptr;
    for (const std::string& f : walker.faults) ADD_FAILURE() << f;
    EXPECT_GE(walker.commandsSent, 14);
    EXPECT_TRUE(walker.menusSeen.count("PLOTMENU"));
}

// Every menu resource compiled in has its place in the walk's table, so a new one is walked (or
// listed as not reachable) from the day it comes.
TEST(WholeProgramMenus, EveryMenuResourceHasItsPlaceInTheWalk) {
    const std::vector<std::string> names = MenuResourceNames();
    EXPECT_GE(names.size(), 15u);
    for (const std::string& name : names) EXPECT_TRUE(kMenuHomes.count(name)) << name;
}

}  // namespace
}  // namespace marlith
