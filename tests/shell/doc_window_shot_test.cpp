// A document window on the screen, for a look at its title and File menu. Disabled in the
// suite; run by hand under a display:
//   MARLITH_SHOT_SECONDS=8 QT_QPA_PLATFORM=xcb build/tests/test_shell
//       --gtest_also_run_disabled_tests --gtest_filter='DocWindowShot.*'
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/application.h"
#include "base/binary_codec.h"
#include "tests/shell/test_doc_win.h"
#include "tests/support/core/test_paths.h"

using namespace marlith;

// Three small files are written in the document format, each a 4-byte tag followed by two strings
// each preceded by a 16-bit length of 2, and listed as recent files; the first is loaded at start,
// so the caption is its name without the extension.
TEST(DocWindowShot, DISABLED_DocumentWindowWithRecentFiles) {
    test::TempDir dir;
    RecentFileList list;
    const char* names[] = {"curva.tdc", "elipse.tdc", "espiral de Arquímedes.tdc"};
    for (int i = 0; i < 3; ++i) {
        const std::string path = dir.file(names[i]);
        ByteWriter w;
        w.bytes("TDOC", 4);
        w.i16(2);
        w.bytes("a\0", 2);
        w.i16(2);
        w.bytes("b\0", 2);
        ASSERT_TRUE(writeFileAtomically(path, w.data()));
        list.names[std::size_t(i)] = path;
    }
    list.count = 3;

    test::TTestDocWin win;
    win.BuildFileMenu();
    win.SetRecentList(&list);
    win.SetStartupFileName(list.names[0]);
    ASSERT_TRUE(win.Create());
    // LoadStartupFile returns 0 when the startup file loads.
    ASSERT_EQ(0, win.LoadStartupFile());
    win.BuildRecentMenu(false, 1, &list, list.count, true);
    win.MoveWindow(TRect(120, 90, 120 + 640, 90 + 480));
    win.Show(TShowCmd::Show);
    win.Widget()->activateWindow();

    QMenuBar* bar = win.GetMenu().Bar();
    ASSERT_TRUE(bar);
    QMenu* file = bar->actions().value(0) ? bar->actions().value(0)->menu() : nullptr;
    ASSERT_TRUE(file);
    // MARLITH_SHOT_SECONDS sets how long the window stays up, 3 seconds by default; atoi gives 0
    // for text that is not a number, which ends the loop at once.
    const int seconds = std::getenv("MARLITH_SHOT_SECONDS") ? std::atoi(std::getenv("MARLITH_SHOT_SECONDS")) : 3;
    QElapsedTimer t;
    t.start();
    bool opened = false;
    // Events are processed in 50 ms slices so the window paints; after 800 ms the first action of
    // the menu bar, File, is made active so that its menu opens.
    while (t.elapsed() < seconds * 1000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!opened && t.elapsed() > 800) {
            bar->setActiveAction(bar->actions().value(0));
            opened = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ("curva", win.GetCaption());
    test::DestroyNow(win);
}
