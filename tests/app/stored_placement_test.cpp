// A plot file whose stored window placement no window can be given (no size, a negative one, off
// the screen, larger than the screen) opens its window at the placement a new window gets; a
// usable one is kept. Through the window's "Abrir" and through the frame's opening by name (the
// command line, the recent-file lists, dropped files).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "platform/screen.h"
#include "plot2d/plot2_win.h"
#include "resources/core/command_ids.h"
#include "shell/frame.h"
#include "shell/slots.h"
#include "tests/app/program_start.h"
#include "tests/support/core/test_paths.h"

// Qt last: its keyword macros would rename members of the headers above.
#include <QWidget>

namespace marlith::stored_placement {

using test::InstallProgram;
using test::Settle;

using Bytes = std::vector<char>;

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The file with the placement of its header (left, top, width, height, maximised) replaced.
void WriteWithPlacement(const std::string& path, Bytes bytes, const TRect& placement, bool maximised) {
    const std::int32_t values[4] = {placement.left, placement.top, placement.Width(), placement.Height()};
    std::memcpy(bytes.data() + 8, values, sizeof values);
    bytes[24] = maximised ? 1 : 0;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

class StoredPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        InstallProgram();
        FixScreenSize(TSize(1280, 1024));
        frame = test::StartFrame(false);
    }
    void TearDown() override {
        Settle();
        CloseAll();
        test::DestroyOwned(frame);
        ProgramWindowSlots().Clear();
        ReleaseScreenSize();
    }
    // A new plane window as "Nuevo 2D" of the frame opens it.
    TOsbWin* NewPlaneWindow() {
        frame->windowSlots.fill(nullptr);
        RunFrameWindowCommand(*frame, CM_NEW2D, "");
        Settle();
        return Taken();
    }
    // The window that took a slot since the slots were last emptied.
    TOsbWin* Taken() {
        for (TWindow* s : frame->windowSlots)
            if (auto* w = dynamic_cast<TOsbWin*>(s)) {
                w->SetAutoDelete(false);
                w->saveSettings = false;
                opened.push_back(w);
                return w;
            }
        return nullptr;
    }
    void CloseAll() {
        for (TOsbWin* w : opened) test::DestroyOwned(w);
        opened.clear();
    }

    TDialogDriver driver;
    TPlotFrame* frame = nullptr;
    std::vector<TOsbWin*> opened;
};

TEST_F(StoredPlacement, AnUnusablePlacementGivesTheWindowTheDefaultOne) {
    test::TempDir dir;
    const std::string saved = dir.file("guardado.kx2");
    {
        TOsbWin* w = NewPlaneWindow();
        ASSERT_NE(nullptr, w);
        driver.Expect("FILESAVE").SetText(kFileNameField, saved).Press(IDOK);
        ASSERT_TRUE(w->ProcessCommand(kCmFileSaveAs));
        Settle();
        CloseAll();
    }
    const Bytes document = ReadBytes(saved);
    ASSERT_GT(document.size(), 25u);

    struct Case {
        const char* what;
        TRect stored;
        bool usable;
    };
    const Case cases[] = {
        {"no size", TRect(0, 0, 0, 0), false},
        {"a negative size", TRect(100, 100, 40, 20), false},
        {"a negative left edge", TRect(-30, 100, 570, 500), false},
        {"wider than the screen", TRect(100, 100, 2100, 600), false},
        {"taller than the screen", TRect(100, 100, 700, 1300), false},
        {"too small", TRect(100, 100, 150, 130), false},
        {"on the screen", TRect(30, 40, 530, 440), true},
        {"past the right edge but narrower than the screen (moved to 50)", TRect(900, 40, 1900, 440), true},
    };
    // The placement a new window gets: two thirds of the screen height square, near the top left.
    const int side = 1024 * 2 / 3;
    for (const bool throughTheFrame : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (throughTheFrame ? ", opened by name" : ", opened with Abrir"));
            const std::string path = dir.file(std::string("caso") + std::to_string(&c - cases) + ".kx2");
            WriteWithPlacement(path, document, c.stored, true);
            TOsbWin* w = nullptr;
            if (throughTheFrame) {
                frame->windowSlots.fill(nullptr);
                frame->OpenFile(path);
                Settle();
                w = Taken();
                ASSERT_NE(nullptr, w);
            } else {
                w = NewPlaneWindow();
                ASSERT_NE(nullptr, w);
                driver.Expect("FILEOPEN").SetText(kFileNameField, path).Press(IDOK);
                ASSERT_TRUE(w->ProcessCommand(kCmFileOpen));
                Settle();
            }
            ASSERT_EQ(path, w->DocumentName());
            ASSERT_TRUE(w->IsVisible());
            // Where the window system put the window (its frame, which the window system adds
            // around it, aside).
            const QRect q = w->Widget()->geometry();
            const TRect r(q.left(), q.top(), q.left() + q.width(), q.top() + q.height());
            if (c.usable) {
                const int left = c.stored.right > 1280 ? 50 : c.stored.left;
                EXPECT_EQ(TRect(left, c.stored.top, left + c.stored.Width(), c.stored.bottom), r);
            } else {
                EXPECT_EQ(side, r.Width());
                EXPECT_EQ(side, r.Height());
                EXPECT_GE(r.left, 0);
                EXPECT_LT(r.left, 80);
                EXPECT_GE(r.top, w->menuCaptionHeight);
                EXPECT_LT(r.top, w->menuCaptionHeight + 30);
            }
            EXPECT_FALSE(w->IsZoomed());
            CloseAll();
        }
    }
    EXPECT_TRUE(driver.Unexpected().empty());
}

}  // namespace marlith::stored_placement
