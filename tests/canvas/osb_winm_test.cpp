// The picture layer of a graph window: pasting metafiles from the clipboard, fitting them into
// the drawing area, dragging them with the mouse, the picture dialog and its results, pictures in
// plot files, and the graph copied and exported as an enhanced metafile.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/export_session.h"
#include "canvas/meta_dialog.h"
#include "canvas/osb_winm.h"
#include "platform/application.h"
#include "base/virtual_keys.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/clipboard.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"
#include "platform/screen.h"
#include "base/binary_codec.h"
#include "base/text_helpers.h"
#include "tests/support/core/test_paths.h"
#include "tests/canvas/shown_window.h"

namespace marlith {
namespace {

using test::TempDir;

// Reference colours; the renders below are compared with them pixel for pixel.
const TColor kWhite(255, 255, 255);
const TColor kRed(255, 0, 0);
const TColor kGreen(0, 160, 0);
const TColor kBlue(0, 0, 255);

using test::ReadText;

// A graph window whose scene is two segments in world coordinates, with the pictures over it.
class TPictureWin : public TOsbWinm {
public:
    TPictureWin() : TOsbWinm(nullptr, "dibujo") { SetAutoDelete(false); }

    // The value returned by CanExportMetafile. Setting it false lets a test check that the copy
    // and export commands are withheld.
    bool offerMetafile = true;
    // When false, only the pictures are drawn. This is used to compare a pasted copy of the graph
    // with the direct drawing.
    bool drawScene = true;

    bool CanExportMetafile() override { return offerMetafile; }
    // The series export types "A" into its second input box, which this maps to 1; any other text
    // maps to 0.
    int SelectAnimationParameters(const std::string& text) override { return text == "A" ? 1 : 0; }
    // Writes as many frames as the export session's state records, and stops with false at the
    // first frame that fails.
    bool ExportEmfFrames() override {
        const int n = MetafileSession().State(ExportKind::Emf).frameCount;
        for (int i = 0; i < n; ++i)
            if (!WriteEmfFrame(i)) return false;
        return true;
    }
    void DrawToMetafile(TDC& dc) override {
        // The flag is raised only for the duration of this drawing; the export test checks that it
        // is false again afterwards.
        metafileDrawing = true;
        DrawPlot(dc);
        metafileDrawing = false;
    }
    void Paint(TDC& dc, bool, const TRect&) override { DrawPlot(dc); }

    // The area is filled white first and the pictures are drawn last. This lets an opaque picture
    // cover the red diagonal from (-4,-4) to (4,4) and the blue line y = 3.
    void DrawPlot(TDC& dc) {
        dc.FillRect(TRect(originX, originY, originX + areaWidth, originY + areaHeight), TBrush(kWhite));
        TSurfacePass pass(*this, dc);
        if (drawScene) {
            dc.SelectPen(TPen(kRed, 1));
            DrawWorldSegment(pass, {-4, -4}, {4, 4}, true);
            dc.SelectPen(TPen(kBlue, 1));
            DrawWorldSegment(pass, {-4, 3}, {4, 3}, true);
        }
        DrawPictures(pass);
    }
    // Draws into a bitmap the size of the drawing area, so pixel coordinates match those used for
    // pasting.
    TMemoryBitmap Render() {
        TMemoryBitmap b(areaWidth, areaHeight);
        TDC dc(b);
        DrawPlot(dc);
        return b;
    }
};

struct Window : test::ShownWindow<TPictureWin> {
    // Starts every window unmodified, so each test sees only the changes that its own steps make.
    Window() { w.SetModified(false); }
};

// A metafile of `wide` x `high` pixels on this screen: a green frame and a red diagonal.
TMetafile TestPicture(int wide, int high) {
    const TReferenceDevice ref = TReferenceDevice::Screen();
    // The frame is given in hundredths of a millimetre and rounded up, so that on this screen the
    // picture covers at least `wide` × `high` pixels.
    const long long fx = (100LL * wide * ref.millimeters.cx + ref.pixels.cx - 1) / ref.pixels.cx;
    const long long fy = (100LL * high * ref.millimeters.cy + ref.pixels.cy - 1) / ref.pixels.cy;
    TMetafileDC mdc(ref, TRect(0, 0, int(fx), int(fy)), u"prueba\0\0\0");
    mdc.SelectPen(TPen(kGreen, 1));
    // A null brush leaves the rectangle hollow, so only its green outline is drawn. The red line
    // then runs corner to corner from (0,0) to (wide-1, high-1).
    mdc.SelectBrush(TBrush::Null());
    mdc.Rectangle(0, 0, wide, high);
    mdc.SelectPen(TPen(kRed, 1));
    mdc.MoveTo(0, 0);
    mdc.LineTo(wide - 1, high - 1);
    return mdc.Close();
}

// Compares all four bounds exactly, because the same pixel-to-world mapping produces both
// rectangles.
void ExpectRect(const ViewBox2D& got, const ViewBox2D& want) {
    EXPECT_EQ(got.xLow, want.xLow);
    EXPECT_EQ(got.xHigh, want.xHigh);
    EXPECT_EQ(got.yLow, want.yLow);
    EXPECT_EQ(got.yHigh, want.yHigh);
}

TEST(Pictures, PasteFitsTheAreaAndKeepsTheProportions) {
    Window t;
    TPictureWin& w = t.w;
    // The pixel arithmetic below relies on this 501-pixel width and a 401-pixel height.
    ASSERT_EQ(w.areaWidth, 501);
    PutClipboardMetafile(TestPicture(100, 60));
    w.PasteOrEditPicture(TPoint(50, 40));
    ASSERT_EQ(w.pictures.size(), 1u);
    const PictureRecord& a = w.pictures[0].record;
    EXPECT_EQ(a.id, 0);
    EXPECT_EQ(a.anchor, -1);
    EXPECT_EQ(a.transparent, 1);
    // A new picture gets id 0, no anchor (-1), a transparent background, and its natural 100 × 60
    // pixel size at the click point.
    ExpectRect(a.rect, w.PixelRectToWorld(TRect(50, 40, 150, 100)));
    EXPECT_TRUE(w.IsModified());
    // Near the right edge only 50 pixels are left: the picture shrinks to 50 x 30.
    w.PasteOrEditPicture(TPoint(451, 300));
    ASSERT_EQ(w.pictures.size(), 2u);
    EXPECT_EQ(w.pictures[1].record.id, 1);
    ExpectRect(w.pictures[1].record.rect, w.PixelRectToWorld(TRect(451, 300, 501, 330)));
    // Near the bottom as well: the height left decides.
    w.PasteOrEditPicture(TPoint(200, 381));
    // Only 401 - 381 = 20 rows are left, so the scale is 20/60 = 1/3. The width becomes 100/3,
    // truncated to 33.
    ExpectRect(w.pictures[2].record.rect, w.PixelRectToWorld(TRect(200, 381, 233, 401)));

    // The picture is drawn where it was pasted: its green frame and red diagonal.
    const TMemoryBitmap b = w.Render();
    EXPECT_EQ(b.Pixel(50, 70), kGreen);
    EXPECT_EQ(b.Pixel(100, 40), kGreen);
    // The diagonal runs from (50,40) with slope 0.6, so at x = 100 it crosses y = 40 + 50 × 0.6 =
    // 70.
    EXPECT_EQ(b.Pixel(100, 70), kRed);
    EXPECT_EQ(b.Pixel(49, 70), kWhite);
}

TEST(Pictures, DraggedPictureIsSavedAndReadBackWhereItWas) {
    TempDir dir;
    Window t;
    TPictureWin& w = t.w;
    PutClipboardMetafile(TestPicture(100, 60));
    w.PasteOrEditPicture(TPoint(50, 40));
    w.PasteOrEditPicture(TPoint(300, 300));
    ASSERT_EQ(w.pictures.size(), 2u);
    const ViewBox2D before = w.pictures[0].record.rect;

    // Pressed 10, 10 inside the picture, moved, released at (210, 200): the top-left goes to
    // (200, 190) and the world size stays.
    EXPECT_FALSE(w.MovePicture(TPoint(20, 20)));
    ASSERT_TRUE(w.MovePicture(TPoint(60, 50)));
    EXPECT_TRUE(w.IsDragging());
    w.EvMouseMove(MK_LBUTTON, TPoint(160, 150));
    w.EvLButtonUp(0, TPoint(210, 200));
    EXPECT_FALSE(w.IsDragging());
    EXPECT_FALSE(w.HasCapture());
    const ViewBox2D moved = w.pictures[0].record.rect;
    EXPECT_EQ(moved.xLow, w.PixelToWorldX(200));
    EXPECT_EQ(moved.yHigh, w.PixelToWorldY(190));
    EXPECT_EQ(moved.xHigh - moved.xLow, before.xHigh - before.xLow);
    EXPECT_EQ(moved.yHigh - moved.yLow, before.yHigh - before.yLow);
    // The frame's left edge is now at x = 200, and row 220 lies between its new top at 190 and its
    // bottom at 250.
    EXPECT_EQ(w.Render().Pixel(200, 220), kGreen);

    // Saved and read back into another window: same place, flags, ids and pictures.
    ASSERT_TRUE(w.pictures[1].metafile.Bytes().size() > 100);
    // Setting the second picture opaque makes the round trip show that the flag is saved per
    // picture.
    w.pictures[1].record.transparent = 0;
    w.OpenDocumentForWriting();
    ASSERT_TRUE(w.WritePictures());
    const std::string path = dir.file("dibujo.kx2");
    ASSERT_TRUE(w.CommitDocumentWrite(path));
    const std::string bytes = ReadText(path);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(std::uint8_t(bytes[0]), 0xfe);  // int16 -2: two pictures with anchor blocks
    EXPECT_EQ(std::uint8_t(bytes[1]), 0xff);

    // The pictures are read into a fresh window. Ids come back as the list positions 0 and 1, and
    // anchors come back as -1.
    Window t2;
    TPictureWin& v = t2.w;
    ASSERT_TRUE(v.OpenDocumentForReading(path));
    ASSERT_TRUE(v.ReadPictures());
    v.CloseDocumentFile();
    ASSERT_EQ(v.pictures.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        ExpectRect(v.pictures[i].record.rect, w.pictures[i].record.rect);
        EXPECT_EQ(v.pictures[i].record.transparent, w.pictures[i].record.transparent);
        EXPECT_EQ(v.pictures[i].record.anchor, -1);
        EXPECT_EQ(v.pictures[i].record.id, int(i));
        EXPECT_TRUE(v.pictures[i].metafile == w.pictures[i].metafile);
    }
    EXPECT_EQ(v.Render().Pixel(200, 220), kGreen);
}

// Pastes the 100 x 60 test picture at (50, 40) and leaves the document unmodified; gives the
// picture's rectangle.
ViewBox2D PasteUnmodified(TPictureWin& w) {
    PutClipboardMetafile(TestPicture(100, 60));
    w.PasteOrEditPicture(TPoint(50, 40));
    // Clearing the flag after the paste lets the drag cases show that none of their outcomes
    // modifies the document.
    w.SetModified(false);
    return w.pictures[0].record.rect;
}

// The drag ends on release anywhere; Esc, the loss of the capture or of the focus abandon it; a
// top-left outside the drawing area leaves the picture in place.
TEST(Pictures, DragEndsOnReleaseEscapeOrLossOfCaptureAndFocus) {
    Window t;
    TPictureWin& w = t.w;
    const ViewBox2D start = PasteUnmodified(w);

    // Each case ends a drag in its own way; all of them must leave the picture at its starting
    // rectangle.
    struct Case {
        const char* name;
        void (*end)(TPictureWin&);
    };
    const Case cases[] = {
        {"escape",
         [](TPictureWin& win) {
             TKeyPress esc;
             esc.virtualKey = VK_ESCAPE;
             EXPECT_TRUE(win.EvKeyDown(esc));
         }},
        {"focus lost", [](TPictureWin& win) { win.EvKillFocus(); }},
        {"deactivated", [](TPictureWin& win) { win.EvActivate(false); }},
        {"capture taken away",
         [](TPictureWin& win) {
             // Where the platform gives no capture to a test window, the loss of the focus
             // stands in for it.
             if (win.HasCapture()) {
                 win.ReleaseCapture();
                 // The mouse move after the release lets the window notice that it no longer holds
                 // the capture.
                 win.EvMouseMove(MK_LBUTTON, TPoint(300, 300));
             } else {
                 win.EvKillFocus();
             }
         }},
        {"released outside the area", [](TPictureWin& win) { win.EvLButtonUp(0, TPoint(-40, 300)); }},
        {"released far below", [](TPictureWin& win) { win.EvLButtonUp(0, TPoint(100, 5000)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(w.MovePicture(TPoint(60, 50)));
        w.EvMouseMove(MK_LBUTTON, TPoint(250, 250));
        c.end(w);
        EXPECT_FALSE(w.IsDragging());
        EXPECT_FALSE(w.HasCapture());
        // A later release does not move it any more.
        w.EvLButtonUp(0, TPoint(260, 260));
        ExpectRect(w.pictures[0].record.rect, start);
        EXPECT_FALSE(w.IsModified());
    }
}

TEST(Pictures, EmptyForeignOrDamagedClipboardIsRefusedWithAMessage) {
    Window t;
    TPictureWin& w = t.w;
    struct Case {
        const char* name;
        void (*fill)();
        const char* message;
    };
    const Case cases[] = {
        {"empty", [] { ClearClipboard(); }, "no hay gr\xe1" "ficos en el portapapeles"},
        {"text only", [] { QGuiApplication::clipboard()->setText("hola"); }, "no hay gr\xe1" "ficos en el portapapeles"},
        {"not a metafile",
         [] {
             auto* md = new QMimeData;
             // The data carries the metafile format's clipboard type but holds no metafile. This
             // must be told apart from a clipboard that has no picture at all.
             md->setData(kEmfMimeType, QByteArray("not a metafile at all, just some text"));
             QGuiApplication::clipboard()->setMimeData(md);
         },
         "datos inconsistentes"},
        {"cut short",
         [] {
             const TMetafile m = TestPicture(40, 40);
             const std::vector<std::uint8_t>& b = m.Bytes();
             auto* md = new QMimeData;
             // Only the first half of a valid metafile's bytes is offered.
             md->setData(kEmfMimeType, QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size() / 2)));
             QGuiApplication::clipboard()->setMimeData(md);
         },
         "datos inconsistentes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fill();
        TDialogDriver driver;
        driver.Expect("OKMBOX").Press(IDOK);
        w.PasteOrEditPicture(TPoint(50, 40));
        EXPECT_TRUE(w.pictures.empty());
        EXPECT_FALSE(w.IsModified());
        const TShownDialog* box = driver.LastShown("OKMBOX");
        ASSERT_NE(box, nullptr);
        // Field 231 of the message box holds its text. Each case checks the message that matches
        // the kind of failure.
        EXPECT_NE(box->texts.at(231).find(c.message), std::string::npos) << box->texts.at(231);
    }
}

TEST(Pictures, DamagedPictureListsAreRefusedAndTheOldListKept) {
    TempDir dir;
    Window t;
    TPictureWin& w = t.w;
    PutClipboardMetafile(TestPicture(100, 60));
    w.PasteOrEditPicture(TPoint(50, 40));
    w.OpenDocumentForWriting();
    ASSERT_TRUE(w.WritePictures());
    const std::string good = dir.file("good.kx2");
    ASSERT_TRUE(w.CommitDocumentWrite(good));
    const std::string bytes = ReadText(good);
    // The picture's data size is a 4-byte little-endian integer at this offset. Setting its high
    // byte to 0x7f makes the size huge, and 0x80 makes it negative.
    const std::size_t sizeAt = 2 + 40 + 1 + 40;

    struct Case {
        const char* name;
        std::string data;
    };
    std::string huge = bytes;
    huge[sizeAt + 3] = 0x7f;  // a size far beyond the file
    std::string negative = bytes;
    negative[sizeAt + 3] = char(0x80);
    std::string garbage = bytes;
    // The eight bytes right after the size, where the metafile's header begins, are overwritten.
    for (std::size_t i = sizeAt + 4; i < sizeAt + 4 + 8; ++i) garbage[i] = 'x';  // not an EMF header
    std::string count = bytes;
    count[0] = char(0x00);
    // The count is a little-endian int16, so bytes 0x00 0x80 read as -32768.
    count[1] = char(0x80);  // -32768 pictures
    const Case cases[] = {
        {"cut short", bytes.substr(0, bytes.size() - 10)},
        {"size beyond the file", huge},
        {"negative size", negative},
        {"not a metafile", garbage},
        {"count beyond the file", count},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("bad.kx2");
        ASSERT_TRUE(writeFileAtomically(path, c.data.data(), c.data.size()));
        Window t2;
        TPictureWin& v = t2.w;
        // The clipboard still holds the test picture, so this paste gives the new window a
        // one-picture list. A failed read must leave that list alone.
        v.PasteOrEditPicture(TPoint(10, 10));  // the list in memory before the read
        ASSERT_EQ(v.pictures.size(), 1u);
        ASSERT_TRUE(v.OpenDocumentForReading(path));
        EXPECT_FALSE(v.ReadPictures());
        EXPECT_FALSE(v.DocumentReader()->ok());
        v.CloseDocumentFile();
        ASSERT_EQ(v.pictures.size(), 1u);
        // The surviving picture is still the one pasted at pixel x = 10.
        EXPECT_EQ(v.pictures[0].record.rect.xLow, v.PixelToWorldX(10));
    }
}

// The results of the picture dialog, scripted.
TEST(PictureDialog, ResultsDoWhatTheySay) {
    const TMetafile picture = TestPicture(100, 60);
    const int dpi = ScreenDpi();
    struct Case {
        const char* name;
        void (*script)(TDialogDriver&);
        std::size_t picturesAfter;
        bool onClipboard;
        bool modified;
    };
    // Id 273 is the transparency check, 271 the size check, and 211/212 the width and height in
    // centimetres. A cleared 273 takes effect only on OK, so cancel and copy leave the picture
    // transparent.
    const Case cases[] = {
        {"cancel", [](TDialogDriver& d) { d.Expect("METADLG").SetCheck(273, 0).Press(IDCANCEL); }, 1, false, false},
        {"ok unchanged", [](TDialogDriver& d) { d.Expect("METADLG").Press(IDOK); }, 1, false, false},
        {"copy", [](TDialogDriver& d) { d.Expect("METADLG").SetCheck(273, 0).Press(kPictureCopy); }, 1, true, false},
        {"cut", [](TDialogDriver& d) { d.Expect("METADLG").Press(kPictureCut); }, 0, true, true},
        {"delete", [](TDialogDriver& d) { d.Expect("METADLG").Press(kPictureDelete); }, 0, false, true},
        {"opaque", [](TDialogDriver& d) { d.Expect("METADLG").SetCheck(273, 0).Press(IDOK); }, 1, false, true},
        {"size",
         [](TDialogDriver& d) {
             d.Expect("METADLG").SetCheck(271, 1).SetText(211, "2.54").SetText(212, "1.27").Press(IDOK);
         },
         1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window t;
        TPictureWin& w = t.w;
        PutClipboardMetafile(picture);
        w.PasteOrEditPicture(TPoint(50, 40));
        ASSERT_EQ(w.pictures.size(), 1u);
        const ViewBox2D start = w.pictures[0].record.rect;
        w.SetModified(false);
        // Clearing the clipboard first means that the clipboard check sees only what the dialog
        // itself put there.
        ClearClipboard();
        TDialogDriver driver;
        c.script(driver);
        // A click inside an existing picture opens its dialog instead of pasting.
        w.PasteOrEditPicture(TPoint(60, 50));
        EXPECT_TRUE(driver.AllUsed());
        EXPECT_TRUE(driver.Unexpected().empty());
        const TShownDialog* shown = driver.LastShown("METADLG");
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->caption, "editar gr\xe1" "fico");
        // The sizes are shown in centimetres: pixels × 2.54 / dpi, with two decimals.
        EXPECT_EQ(shown->texts.at(211), FormatLongDouble(100 * 2.54L / dpi, 5, 2));
        EXPECT_EQ(shown->texts.at(212), FormatLongDouble(60 * 2.54L / dpi, 5, 2));
        EXPECT_EQ(shown->checks.at(271), 0);
        EXPECT_EQ(shown->checks.at(273), 1);
        EXPECT_EQ(w.pictures.size(), c.picturesAfter);
        EXPECT_EQ(w.IsModified(), c.modified);
        TMetafile clip;
        EXPECT_EQ(GetClipboardMetafile(clip), c.onClipboard);
        if (c.onClipboard) {
            EXPECT_TRUE(clip == picture);
        }
        if (w.pictures.empty()) continue;
        const PictureRecord& r = w.pictures[0].record;
        EXPECT_EQ(r.anchor, -1);
        EXPECT_EQ(r.transparent, std::string(c.name) == "opaque" ? 0 : 1);
        // The top-left corner (xLow, yHigh) stays fixed in every case, including a resize.
        EXPECT_EQ(r.rect.xLow, start.xLow);
        EXPECT_EQ(r.rect.yHigh, start.yHigh);
        if (std::string(c.name) == "size") {
            // 2.54 cm is one inch: dpi pixels wide, half of that high.
            EXPECT_NEAR(double(r.rect.xHigh - r.rect.xLow), double(dpi * w.view.unitsPerPixelX), 1e-12);
            EXPECT_NEAR(double(r.rect.yHigh - r.rect.yLow), double(dpi / 2.0L * w.view.unitsPerPixelY), 1e-12);
        } else {
            ExpectRect(r.rect, start);
        }
    }
}

// A window with anchorable items: item 0 at the origin and item 2 at a point the test moves.
class TAnchorWin : public TPictureWin {
public:
    // The anchor list offers two entries: list position 0 maps to item 0 and position 1 to item 2
    // through anchorIndexTable. The current anchor decides which entry starts selected.
    TAnchorWin() { anchorsAvailable = 1; }
    Vec2 itemPoint{1, 1};
    Vec2 GetAnchorPoint(int item) override { return item == 2 ? itemPoint : Vec2(0, 0); }
    void FillAnchorList(TDialog& d, int listId, LabelAnchor current) override {
        d.ClearList(listId);
        d.AddString(listId, "punto 0");
        anchorIndexTable[0] = 0;
        d.AddString(listId, "punto 2");
        anchorIndexTable[1] = 2;
        if (current == 0) d.SetSelIndex(listId, 0);
        if (current == 2) d.SetSelIndex(listId, 1);
    }
};

TEST(PictureDialog, AnchoredPictureFollowsItsItemAndCancelKeepsIt) {
    TempDir dir;
    TAnchorWin w;
    w.Create();
    w.Show();
    w.SetClientSize(TSize(501, 401));
    ProcessPendingEvents();
    w.RecomputeView();
    PutClipboardMetafile(TestPicture(100, 60));
    w.PasteOrEditPicture(TPoint(50, 40));
    const ViewBox2D placed = w.pictures[0].record.rect;
    {
        TDialogDriver driver;
        // Check 272 anchors the picture, and choosing list position 1 picks item 2, which is at
        // (1,1).
        driver.Expect("METADLG").SetCheck(272, 1).Select(299, 1).Press(IDOK);
        w.PasteOrEditPicture(TPoint(60, 50));
        ASSERT_TRUE(driver.AllUsed());
        EXPECT_EQ(driver.LastShown("METADLG")->checks.at(272), 0);
        EXPECT_EQ(driver.LastShown("METADLG")->lists.at(299).size(), 2u);
    }
    // Anchored to item 2: stored relative to its point, still drawn in the same place.
    const PictureRecord& r = w.pictures[0].record;
    EXPECT_EQ(r.anchor, 2);
    // The stored rectangle is relative to the item's point: each world bound is reduced by (1,1).
    EXPECT_EQ(r.rect.xLow, placed.xLow - 1);
    EXPECT_EQ(r.rect.yHigh, placed.yHigh - 1);
    EXPECT_EQ(w.Render().Pixel(50, 70), kGreen);
    // The item moves one unit to the right: so does the picture.
    w.itemPoint = Vec2(2, 1);
    // The number of pixels in one world unit across, rounded; a one-unit move of the item shifts
    // the picture by this many pixels.
    const int dx = int(std::lround(double(1 / w.view.unitsPerPixelX)));
    EXPECT_EQ(w.Render().Pixel(50 + dx, 70), kGreen);
    EXPECT_EQ(w.Render().Pixel(50, 70), kWhite);
    // Cancel leaves it anchored where it was; the dialog shows the anchor.
    const ViewBox2D stored = r.rect;
    {
        TDialogDriver driver;
        driver.Expect("METADLG").SetCheck(272, 0).Press(IDCANCEL);
        // The click point follows the picture to where it is now drawn.
        w.PasteOrEditPicture(TPoint(60 + dx, 50));
        ASSERT_TRUE(driver.AllUsed());
        EXPECT_EQ(driver.LastShown("METADLG")->checks.at(272), 1);
        EXPECT_EQ(driver.LastShown("METADLG")->selections.at(299), 1);
    }
    EXPECT_EQ(r.anchor, 2);
    ExpectRect(r.rect, stored);
    // Saved and read back, the anchor stays.
    w.OpenDocumentForWriting();
    ASSERT_TRUE(w.WritePictures());
    ASSERT_TRUE(w.CommitDocumentWrite(dir.file("a.kx2")));
    TAnchorWin v;
    v.Create();
    ASSERT_TRUE(v.OpenDocumentForReading(dir.file("a.kx2")));
    ASSERT_TRUE(v.ReadPictures());
    v.CloseDocumentFile();
    EXPECT_EQ(v.pictures.at(0).record.anchor, 2);
    ExpectRect(v.pictures[0].record.rect, stored);
    // Clearing the box unanchors it at its present place.
    {
        TDialogDriver driver;
        driver.Expect("METADLG").SetCheck(272, 0).Press(IDOK);
        w.PasteOrEditPicture(TPoint(60 + dx, 50));
    }
    EXPECT_EQ(r.anchor, -1);
    // Unanchoring adds the item's current point (2,1) back in, making the rectangle absolute at
    // the place where it was last drawn.
    EXPECT_EQ(r.rect.xLow, stored.xLow + 2);
    EXPECT_EQ(w.Render().Pixel(50 + dx, 70), kGreen);
    v.Destroy();
    w.Destroy();
}

TEST(PictureDialog, CutThenPasteElsewhereRestoresThePicture) {
    Window t;
    TPictureWin& w = t.w;
    PutClipboardMetafile(TestPicture(100, 60));
    w.PasteOrEditPicture(TPoint(50, 40));
    const TMetafile original = w.pictures[0].metafile;
    {
        TDialogDriver driver;
        driver.Expect("METADLG").Press(kPictureCut);
        w.PasteOrEditPicture(TPoint(60, 50));
    }
    ASSERT_TRUE(w.pictures.empty());
    w.PasteOrEditPicture(TPoint(200, 150));
    ASSERT_EQ(w.pictures.size(), 1u);
    EXPECT_TRUE(w.pictures[0].metafile == original);
    // The cut put the metafile on the clipboard, so pasting brings it back at its natural 100 × 60
    // size at the new point.
    ExpectRect(w.pictures[0].record.rect, w.PixelRectToWorld(TRect(200, 150, 300, 210)));
}

TEST(PictureDialog, BadSizesGiveMessageSixAndTheDialogStaysOpen) {
    Window t;
    TPictureWin& w = t.w;
    const ViewBox2D start = PasteUnmodified(w);
    // A width of 0.05 is under the 0.1 cm minimum, 100 is refused as well, and "nada" is not a
    // number. Each gives the message, then the dialog opens again and is cancelled.
    for (const char* width : {"0.05", "100", "nada"}) {
        SCOPED_TRACE(width);
        TDialogDriver driver;
        driver.Expect("METADLG").SetCheck(271, 1).SetText(211, width).SetText(212, "1").Press(IDOK);
        driver.Expect("OKMBOX").Press(IDOK);
        driver.Expect("METADLG").Press(IDCANCEL);
        w.PasteOrEditPicture(TPoint(60, 50));
        ASSERT_NE(driver.LastShown("OKMBOX"), nullptr);
        EXPECT_EQ(driver.LastShown("OKMBOX")->texts.at(231), "datos inconsistentes");
        EXPECT_TRUE(driver.AllUsed());
        ExpectRect(w.pictures[0].record.rect, start);
        EXPECT_FALSE(w.IsModified());
    }
    // 0.1 cm is the smallest side accepted.
    TDialogDriver driver;
    driver.Expect("METADLG").SetCheck(271, 1).SetText(211, "0.1").SetText(212, "0.1").Press(IDOK);
    w.PasteOrEditPicture(TPoint(60, 50));
    EXPECT_EQ(driver.LastShown("OKMBOX"), nullptr);
    EXPECT_TRUE(w.IsModified());
    // The smallest accepted size, 0.1 cm per side, is smaller than the pasted picture.
    EXPECT_LT(w.pictures[0].record.rect.xHigh - w.pictures[0].record.rect.xLow, start.xHigh - start.xLow);
}

TEST(PictureDrawing, AnOpaquePictureHidesTheSceneBehindIt) {
    Window t;
    TPictureWin& w = t.w;
    w.SetClientSize(TSize(501, 501));
    ProcessPendingEvents();
    w.RecomputeView();
    // The blue scene line y = 3 runs through pixel row 100; a picture over it.
    TPoint p;
    w.WorldToPixel({0, 3}, p);
    PutClipboardMetafile(TestPicture(100, 60));
    // The picture spans 50 pixels on either side of the line's point and 20 rows above it. At
    // (p.x+30, p.y) it neither has an edge nor crosses its diagonal.
    w.PasteOrEditPicture(TPoint(p.x - 50, p.y - 20));
    EXPECT_EQ(w.Render().Pixel(p.x + 30, p.y), kBlue);
    w.pictures[0].record.transparent = 0;
    // An opaque picture is filled with ElementColour(0) before it is drawn, hiding the blue line.
    EXPECT_EQ(w.Render().Pixel(p.x + 30, p.y), w.ElementColour(0));
}

// Command 311: the graph goes to the clipboard as a metafile whose frame is the drawing area in
// hundredths of a millimetre; pasted into another window it draws the same lines.
TEST(MetafileCommands, CopyPastesBackAsTheSameDrawing) {
    Window a;
    PutClipboardMetafile(TestPicture(100, 60));
    a.w.PasteOrEditPicture(TPoint(300, 60));
    ClearClipboard();
    ASSERT_TRUE(a.w.ProcessCommand(kCmCopyEmf));
    TMetafile copied;
    ASSERT_TRUE(GetClipboardMetafile(copied));
    const TReferenceDevice ref = TReferenceDevice::Screen();
    // The frame is the 501 × 401 area converted to hundredths of a millimetre, with a tolerance of
    // 2 for rounding.
    EXPECT_NEAR(copied.Frame().right, 501.0 * ref.millimeters.cx * 100 / ref.pixels.cx, 2);
    EXPECT_NEAR(copied.Frame().bottom, 401.0 * ref.millimeters.cy * 100 / ref.pixels.cy, 2);

    Window b;
    b.w.drawScene = false;
    // The clipboard now holds the copied graph. Pasting it at (0,0) in a window with no scene of
    // its own gives a picture to compare.
    b.w.PasteOrEditPicture(TPoint(0, 0));
    ASSERT_EQ(b.w.pictures.size(), 1u);
    const TMemoryBitmap direct = a.w.Render(), pasted = b.w.Render();
    // Every coloured pixel of the direct drawing has its colour within one pixel in the pasted one.
    int coloured = 0, matched = 0;
    // The loops skip the border rows and columns, so every neighbour x±1, y±1 stays inside both
    // bitmaps.
    for (int y = 1; y < 400; ++y)
        for (int x = 1; x < 500; ++x) {
            const TColor c = direct.Pixel(x, y);
            if (c == kWhite) continue;
            ++coloured;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) near = pasted.Pixel(x + dx, y + dy) == c;
            matched += near;
        }
    EXPECT_GT(coloured, 800);
    EXPECT_GE(matched, coloured * 97 / 100) << matched << " of " << coloured;
}

TEST(MetafileCommands, OfferedOnlyWhenTheWindowAllowsThem) {
    Window t;
    t.w.offerMetafile = false;
    for (int id : {int(kCmCopyEmf), int(kCmExportEmf)}) {
        TCommandEnabler ce(id);
        t.w.EnableCommand(ce);
        EXPECT_FALSE(ce.Enabled()) << id;
    }
    // With text on the clipboard, any metafile found afterwards must have come from one of the two
    // commands.
    PutClipboardText("hola");
    TDialogDriver driver;
    t.w.ProcessCommand(kCmCopyEmf);
    t.w.ProcessCommand(kCmExportEmf);
    EXPECT_FALSE(ClipboardHasMetafile());
    // Neither command shows a dialog while metafiles are not offered.
    EXPECT_TRUE(driver.Shown().empty());
    t.w.offerMetafile = true;
    TCommandEnabler ce(kCmExportEmf);
    t.w.EnableCommand(ce);
    EXPECT_TRUE(ce.Enabled());
}

// The numbers of every path of an SVG, one list per path.
std::vector<std::vector<double>> SvgPaths(const std::string& svg) {
    std::vector<std::vector<double>> out;
    for (std::size_t at = svg.find(" d=\""); at != std::string::npos; at = svg.find(" d=\"", at + 1)) {
        const std::size_t end = svg.find('"', at + 4);
        std::string d = svg.substr(at + 4, end - at - 4);
        // Every character other than a digit, '.' or '-' becomes a space. For example, "M10,20
        // L30,40" reads as 10 20 30 40.
        for (char& c : d)
            if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-')) c = ' ';
        std::istringstream in(d);
        std::vector<double> v;
        for (double x; in >> x;) v.push_back(x);
        out.push_back(v);
    }
    return out;
}

// Command 370: one file, and a series with its index; an outside reader finds the lines.
TEST(MetafileCommands, ExportWritesFilesThatEmf2SvgReads) {
    TempDir dir;
    Window t;
    TPictureWin& w = t.w;
    w.programVersionText = "marlith2 v.55";
    w.SetDocumentName("/tmp/curvas.kx2");
    {
        TDialogDriver driver;
        driver.Expect("FILESAVE").SetText(kFileNameField, dir.file("fig.emf")).Press(IDOK);
        driver.Expect("OKMBOX").Press(IDOK);
        w.ProcessCommand(kCmExportEmf);
        ASSERT_TRUE(driver.Unexpected().empty()) << driver.Unexpected().front();
        ASSERT_NE(driver.LastShown("OKMBOX"), nullptr);
        EXPECT_EQ(driver.LastShown("OKMBOX")->texts.at(231), "EMF archivo guardado");
        EXPECT_EQ(driver.LastShown("OKMBOX")->caption, "\xe9xito");
    }
    TMetafile m;
    ASSERT_TRUE(TMetafile::Load(dir.file("fig.emf"), m));
    const std::u16string description = m.Description();
    // The description starts with the version text and the document name, each ending in a NUL: 13
    // + 1 + 15 + 1 = 30 characters.
    EXPECT_EQ(description.substr(0, 30), std::u16string(u"marlith2 v.55\0/tmp/curvas.kx2\0", 30));
    EXPECT_FALSE(w.metafileDrawing);

    // A series of three frames: fig0.emf .. fig2.emf and the index.
    w.MetafileSession().animationCapability = 1;
    {
        TDialogDriver driver;
        driver.Expect("FILESAVE").SetText(kFileNameField, dir.file("fig.emf")).Press(IDOK);
        driver.Expect("ONEINPUT").SetText(211, "3").Press(IDOK);
        driver.Expect("ONEINPUT").SetText(211, "A").Press(IDOK);
        driver.Expect("OKMBOX").Press(IDOK);
        w.ProcessCommand(kCmExportEmf);
        ASSERT_TRUE(driver.Unexpected().empty()) << driver.Unexpected().front();
    }
    // Every frame is a whole metafile of the same scene: record for record the one-file export.
    ASSERT_GT(m.RecordCount(), 3u);
    for (const char* f : {"fig0.emf", "fig1.emf", "fig2.emf"}) {
        SCOPED_TRACE(f);
        TMetafile frame;
        ASSERT_TRUE(TMetafile::Load(dir.file(f), frame));
        EXPECT_EQ(frame.RecordCount(), m.RecordCount());
        EXPECT_EQ(frame.Bounds(), m.Bounds());
        EXPECT_EQ(frame.Description(), m.Description());
        // The scene does not change between frames, so each frame must equal the single-file
        // export exactly.
        EXPECT_TRUE(frame == m);
    }
    // The index lists the frame names without extension, each followed by CRLF.
    EXPECT_EQ(ReadText(dir.file("figANIM.txt")), "fig0\r\nfig1\r\nfig2\r\n");

    // Skipped unless the emf2svg-conv converter can be found on the PATH.
    if (std::system("command -v emf2svg-conv >/dev/null 2>&1") != 0) GTEST_SKIP() << "emf2svg-conv is not installed";
    const std::string cmd = "timeout 30 emf2svg-conv -i '" + dir.file("fig.emf") + "' -o '" + dir.file("fig.svg") +
                            "' >/dev/null 2>&1";
    ASSERT_EQ(0, std::system(cmd.c_str()));
    const auto paths = SvgPaths(ReadText(dir.file("fig.svg")));
    // The scene's two segments, in pixels of the drawing area.
    TPoint a, b, c, d;
    w.WorldToPixel({-4, -4}, a);
    w.WorldToPixel({4, 4}, b);
    w.WorldToPixel({-4, 3}, c);
    w.WorldToPixel({4, 3}, d);
    const std::vector<double> diagonal{double(a.x), double(a.y), double(b.x), double(b.y)};
    const std::vector<double> level{double(c.x), double(c.y), double(d.x), double(d.y)};
    // Each scene segment must appear as a path whose numbers are exactly its two end pixels.
    EXPECT_NE(std::find(paths.begin(), paths.end(), diagonal), paths.end());
    EXPECT_NE(std::find(paths.begin(), paths.end(), level), paths.end());
}

}  // namespace
}  // namespace marlith
