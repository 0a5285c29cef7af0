// A help window on the screen, for a look at a help page at a topic. Disabled in the suite; run
// by hand under a display:
//   MARLITH_SHOT_SECONDS=8 QT_QPA_PLATFORM=xcb build/tests/test_shell
//       --gtest_also_run_disabled_tests --gtest_filter='HelpWindowShot.*'
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "shell/help.h"
#include "shell/text_win.h"

using namespace marlith;

TEST(HelpWindowShot, DISABLED_HelpPageAtATopic) {
    auto* win = new TTextWin(nullptr, "texto", "texto.txt", "", 0);
    win->SetAutoDelete(false);
    ASSERT_TRUE(win->Create());
    win->ShowHelp("KX2EQUAH", "Inventario");
    TPreTextWin* help = win->HelpWindow();
    ASSERT_TRUE(help);
    help->MoveWindow(TRect(100, 60, 100 + 760, 60 + 640));
    help->Widget()->activateWindow();
    const int seconds = std::getenv("MARLITH_SHOT_SECONDS") ? std::atoi(std::getenv("MARLITH_SHOT_SECONDS")) : 3;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < seconds * 1000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    delete win;
}
