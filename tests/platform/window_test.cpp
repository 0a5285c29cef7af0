#include <gtest/gtest.h>

#include <ctime>

#include <chrono>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include "platform/application.h"
#include "platform/gdi/dc.h"
#include "base/virtual_keys.h"
#include "platform/key_poll.h"
#include "platform/window.h"

namespace marlith {
namespace {

class TBaseFrame : public TFrameWindow {
public:
    TBaseFrame() : TFrameWindow(nullptr, "Marlith") { SetAutoDelete(false); }
    std::vector<int> calls;
    bool optionOn = false;
    void CmTwo() { calls.push_back(402); }
    void CmHelp() { calls.push_back(354); }
    void CeHelp(TCommandEnabler& ce) { ce.Enable(false); }
    DECLARE_RESPONSE_TABLE(TBaseFrame);
};
DEFINE_RESPONSE_TABLE(TBaseFrame, TFrameWindow)
    EV_COMMAND(402, CmTwo),
    EV_COMMAND(354, CmHelp),
    EV_COMMAND_ENABLE(354, CeHelp),
END_RESPONSE_TABLE;

class TDerivedFrame : public TBaseFrame {
public:
    void CmThree(int id) { calls.push_back(id * 10); }
    void CmTwoOverride() { calls.push_back(-402); }
    void CeOption(TCommandEnabler& ce) { ce.SetCheck(optionOn); }
    DECLARE_RESPONSE_TABLE(TDerivedFrame);
};
DEFINE_RESPONSE_TABLE(TDerivedFrame, TBaseFrame)
    EV_COMMAND_AND_ID(403, CmThree),
    EV_COMMAND_ENABLE(48, CeOption),
END_RESPONSE_TABLE;

TEST(ResponseTable, DerivedTableChainsToBase) {
    TDerivedFrame f;
    EXPECT_TRUE(f.ProcessCommand(403));
    EXPECT_TRUE(f.ProcessCommand(402));
    EXPECT_FALSE(f.ProcessCommand(999));
    EXPECT_EQ(f.calls, (std::vector<int>{4030, 402}));
}

TEST(FrameMenu, LoadedFromResourceWithEnablersRunOnOpen) {
    TDerivedFrame f;
    ASSERT_TRUE(f.AttachMenu("PLOTMENU"));
    ASSERT_TRUE(f.Create());
    TMenu& m = f.GetMenu();
    EXPECT_EQ(m.ItemCount(), 2);
    EXPECT_EQ(m.ItemTextAt({}, 0), "&Ventana");
    EXPECT_EQ(m.ItemCount({0}), 12);
    EXPECT_EQ(m.ItemIdAt({0}, 4), -1);
    EXPECT_EQ(m.ItemTextAt({0, 4}, 3), "&1   (log x , y)");
    EXPECT_EQ(m.GetItemText(402), "&2-dim\tF2");
    EXPECT_EQ(m.GetItemText(48), "&Abrir \xFA" "ltimo archivo");

    EXPECT_TRUE(m.IsEnabled(354));
    f.optionOn = true;
    f.UpdateMenuStates();
    EXPECT_FALSE(m.IsEnabled(354));
    EXPECT_TRUE(m.IsChecked(48));
    f.optionOn = false;
    f.UpdateMenuStates();
    EXPECT_FALSE(m.IsChecked(48));

    m.CheckItem(390, true);
    EXPECT_TRUE(m.IsChecked(390));
    m.InsertItem({0}, 1, 777, "&Nuevo");
    EXPECT_EQ(m.ItemIdAt({0}, 1), 777);
    EXPECT_TRUE(m.RemoveItemById(777));
    EXPECT_FALSE(m.HasItem(777));
    // A popup of the bar greyed and enabled as a whole, by its place.
    EXPECT_TRUE(m.IsEnabledAt({}, 0));
    m.EnableItemAt({}, 0, false);
    EXPECT_FALSE(m.IsEnabledAt({}, 0));
    m.EnableItemAt({}, 0, true);
    EXPECT_TRUE(m.IsEnabledAt({}, 0));
    EXPECT_FALSE(m.IsEnabledAt({}, 9));
    f.Destroy();
}

TEST(Accelerators, KeyPressRunsCommandAndCountsAsStopWhilePolling) {
    TDerivedFrame f;
    f.AttachMenu("PLOTMENU");
    f.SetAccelerators("PLOTMENU");
    ASSERT_TRUE(f.Create());
    f.Show();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(f.Widget(), &press);
    EXPECT_EQ(f.calls, (std::vector<int>{402}));

    // During a polling loop the accelerator gives 'S' and its command waits for the main loop.
    TKeyPress f3;
    f3.virtualKey = VK_F1 + 2;
    ScriptKeyPress(f, f3);
    ScriptKeyChar(f, 'p');
    {
        TLongLoopScope loop;
        EXPECT_EQ(PollKey(f), 'S');
        EXPECT_EQ(f.calls.size(), 1u);
        EXPECT_EQ(PollKey(f), 'P');
        EXPECT_EQ(PollKey(f), 0);
        RunDeferredWork();
        EXPECT_EQ(f.calls.size(), 1u);
    }
    RunDeferredWork();
    EXPECT_EQ(f.calls, (std::vector<int>{402, 4030}));
    f.Destroy();
}

// A loop polls after every short step; the window system is still asked again within a few
// polls once its interval (5 ms) has passed since it was last asked, however many quick polls
// came between.
TEST(Accelerators, QuickPollsAskTheWindowSystemAgainAfterItsInterval) {
    TDerivedFrame f;
    ASSERT_TRUE(f.Create());
    f.Show();
    ClearPolledInput();
    TLongLoopScope loop;
    using Clock = std::chrono::steady_clock;
    const auto quickPolls = [&](std::chrono::milliseconds span) {
        for (const auto end = Clock::now() + span; Clock::now() < end;) EXPECT_EQ(0, PollKey(f));
    };
    quickPolls(std::chrono::milliseconds(120));
    for (int round = 0; round < 3; ++round) {
        QApplication::postEvent(f.Widget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, "p"));
        const auto asked = Clock::now() + std::chrono::microseconds(6500);
        while (Clock::now() < asked) {
        }
        int key = 0;
        for (int poll = 0; poll < 8 && key == 0; ++poll) key = PollKey(f);
        EXPECT_EQ('P', key) << round;
        quickPolls(std::chrono::milliseconds(30));
    }
    ClearPolledInput();
    f.Destroy();
}

// A loop whose steps take longer than the coarse clock's tick gets a key at its first poll after
// the key came, once its polls have shown it slow, also right after a run of quick polls.
TEST(Accelerators, SlowStepsTakeAKeyAtTheirNextPoll) {
    TDerivedFrame f;
    ASSERT_TRUE(f.Create());
    f.Show();
    ClearPolledInput();
    TLongLoopScope loop;
    using Clock = std::chrono::steady_clock;
    // A step of 12 ms, past the poll's interval of 5 ms, that the coarse clock also sees pass (on a
    // busy virtual machine its tick may come late).
    const auto coarse = [] {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
        return std::pair(t.tv_sec, t.tv_nsec);
    };
    const auto step = [&coarse] {
        const auto from = coarse();
        for (const auto end = Clock::now() + std::chrono::milliseconds(12); Clock::now() < end || coarse() == from;) {
        }
    };
    for (const auto end = Clock::now() + std::chrono::milliseconds(30); Clock::now() < end;) EXPECT_EQ(0, PollKey(f));
    for (int poll = 0; poll < 8; ++poll) {
        step();
        EXPECT_EQ(0, PollKey(f));
    }
    for (int round = 0; round < 3; ++round) {
        QApplication::postEvent(f.Widget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, "p"));
        step();
        EXPECT_EQ('P', PollKey(f)) << round;
    }
    ClearPolledInput();
    f.Destroy();
}

TEST(Window, CloseAsksCanCloseAndDestroysOnce) {
    struct TW : TFrameWindow {
        TW() : TFrameWindow(nullptr, "x") { SetAutoDelete(false); }
        bool allow = false;
        int destroyed = 0;
        bool CanClose() override { return allow; }
        void Destroy() override {
            ++destroyed;
            TFrameWindow::Destroy();
        }
    } w;
    ASSERT_TRUE(w.Create());
    w.Show();
    EXPECT_FALSE(w.CloseWindow());
    EXPECT_TRUE(w.IsCreated());
    w.allow = true;
    EXPECT_TRUE(w.CloseWindow());
    EXPECT_FALSE(w.IsCreated());
    EXPECT_EQ(w.destroyed, 1);
}

// The drawing area gets the size asked for also when it is asked before the window is shown.
TEST(Window, ClientSizeSetBeforeTheFirstShowHolds) {
    for (const bool showFirst : {false, true}) {
        TBaseFrame w;
        ASSERT_TRUE(w.Create());
        if (showFirst) w.Show();
        w.SetClientSize(TSize(320, 240));
        if (!showFirst) w.Show();
        ProcessPendingEvents();
        const TRect r = w.GetClientRect();
        EXPECT_EQ(320, r.Width()) << showFirst;
        EXPECT_EQ(240, r.Height()) << showFirst;
        w.Destroy();
    }
}

TEST(Window, PaintDrawsThroughDeviceContextOverBackground) {
    struct TClient : TWindow {
        TClient() : TWindow(nullptr) {}
        int paints = 0;
        void Paint(TDC& dc, bool, const TRect&) override {
            ++paints;
            dc.FillRect(TRect(0, 0, 10, 10), TBrush(TColor(255, 0, 0)));
        }
    };
    auto* client = new TClient;
    client->SetBackgroundColor(TColor(64, 128, 128));
    struct TF : TFrameWindow {
        TF(TWindow* c) : TFrameWindow(nullptr, "p", c) { SetAutoDelete(false); }
        int framePaints = 0;
        void EvPaint() override { ++framePaints; }
    } frame(client);
    ASSERT_TRUE(frame.Create());
    frame.MoveWindow(TRect(0, 0, 200, 150));
    frame.Show();
    QImage img = client->Widget()->grab().toImage();
    EXPECT_GT(client->paints, 0);
    EXPECT_GT(frame.framePaints, 0);  // the frame hears of its client's paints
    EXPECT_EQ(img.pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(50, 50), QColor(64, 128, 128));
    frame.Destroy();
}

// A paint whose drawing polls keys processes no window-system events meanwhile: the window is not
// painted again or resized under the painter still active on its backing store; the repaint and
// the resize asked for during the paint come once it is done.
TEST(Window, APaintThatPollsKeysIsNotPaintedOverAndIsPaintedAgainAfterwards) {
    struct TW : TFrameWindow {
        TW() : TFrameWindow(nullptr, "p") { SetAutoDelete(false); }
        int paints = 0;
        int paintsDuringTheFirst = 0;
        bool inPaint = false;
        void Paint(TDC& dc, bool, const TRect&) override {
            if (inPaint) ++paintsDuringTheFirst;
            if (++paints > 1) return;
            inPaint = true;
            dc.FillRect(TRect(0, 0, 10, 10), TBrush(TColor(255, 0, 0)));
            // Another part of the window asks to be painted (a paint asked for by the window
            // itself would wait for the end of its paint event anyway), and the window system
            // is asked for another size.
            Widget()->window()->update();
            Widget()->window()->windowHandle()->resize(260, 190);
            TLongLoopScope loop;
            using Clock = std::chrono::steady_clock;
            for (const auto end = Clock::now() + std::chrono::milliseconds(40); Clock::now() < end;) PollKey(*this);
            inPaint = false;
        }
    } w;
    static std::vector<std::string> warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        warnings.push_back(m.toStdString());
    });
    ASSERT_TRUE(w.Create());
    w.MoveWindow(TRect(0, 0, 200, 150));
    w.Show();
    using Clock = std::chrono::steady_clock;
    for (const auto end = Clock::now() + std::chrono::seconds(5); Clock::now() < end && w.paints < 2;)
        ProcessPendingEvents();
    qInstallMessageHandler(previous);
    EXPECT_EQ(0, w.paintsDuringTheFirst);
    EXPECT_EQ(2, w.paints);
    EXPECT_EQ(260, w.Widget()->window()->width());
    for (const std::string& m : warnings) EXPECT_EQ(std::string::npos, m.find("endPaint")) << m;
    ClearPolledInput();
    w.Destroy();
}

TEST(Window, DroppedFilesAndTimers) {
    struct TW : TFrameWindow {
        TW() : TFrameWindow(nullptr, "d") { SetAutoDelete(false); }
        std::vector<std::string> dropped;
        int ticks = 0;
        void EvDropFiles(const std::vector<std::string>& names) override { dropped = names; }
        void EvTimer(int id) override {
            if (id == 7) ++ticks;
        }
    } w;
    ASSERT_TRUE(w.Create());
    w.Show();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/a b.kx2"), QUrl::fromLocalFile("/tmp/\u00f1.KX3")});
    QDropEvent refused(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.Widget(), &refused);
    EXPECT_TRUE(w.dropped.empty());  // not accepting drops yet
    w.DragAcceptFiles(true);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.Widget(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.Widget(), &drop);
    EXPECT_EQ(w.dropped, (std::vector<std::string>{"/tmp/a b.kx2", "/tmp/\xc3\xb1.KX3"}));
    w.SetTimer(7, 5);
    for (int i = 0; i < 200 && w.ticks < 2; ++i) {
        ProcessPendingEvents();
        QThread::msleep(2);
    }
    EXPECT_GE(w.ticks, 2);
    w.KillTimer(7);
    w.Destroy();
}

}  // namespace
}  // namespace marlith
