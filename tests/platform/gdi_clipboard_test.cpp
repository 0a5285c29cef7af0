// Clipboard round trips within the process: text (Windows-1252 on our side), bitmaps and
// enhanced metafiles (with their SVG rendering alongside); wrong or damaged contents are refused.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <array>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/clipboard.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"

namespace marlith {
namespace {

TEST(GdiClipboard, TextRoundTripAndKindChecks) {
    PutClipboardText("f(x)=x\xb2+\x80 \xe1rea");
    ASSERT_TRUE(ClipboardHasText());
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "f(x)=x\u00b2+\u20ac \u00e1rea");
    std::string out;
    ASSERT_TRUE(GetClipboardText(out));
    EXPECT_EQ(out, "f(x)=x\xb2+\x80 \xe1rea");

    // Unicode text from another program: characters outside the code page become '?'.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("\u03b1=1 \u00f1"));
    ASSERT_TRUE(GetClipboardText(out));
    EXPECT_EQ(out, "?=1 \xf1");

    PutClipboardText("");
    EXPECT_TRUE(ClipboardHasText());
    ASSERT_TRUE(GetClipboardText(out));
    EXPECT_EQ(out, "");

    // No text on the clipboard: a clear answer, no crash.
    PutClipboardBitmap(TMemoryBitmap(3, 3));
    EXPECT_FALSE(ClipboardHasText());
    out = "old";
    EXPECT_FALSE(GetClipboardText(out));
    EXPECT_EQ(out, "");
    ClearClipboard();
    EXPECT_FALSE(GetClipboardText(out));
}

TEST(GdiClipboard, BitmapRoundTrip) {
    TMemoryBitmap b(20, 10);
    b.Fill(TColor(10, 20, 30));
    b.SetPixel(19, 9, TColor(255, 0, 0));
    PutClipboardBitmap(b);
    ASSERT_TRUE(ClipboardHasBitmap());
    EXPECT_FALSE(ClipboardHasMetafile());
    TMemoryBitmap back;
    ASSERT_TRUE(GetClipboardBitmap(back));
    EXPECT_EQ(back.Size(), TSize(20, 10));
    EXPECT_EQ(back.Pixel(0, 0), TColor(10, 20, 30));
    EXPECT_EQ(back.Pixel(19, 9), TColor(255, 0, 0));
    PutClipboardText("x");
    EXPECT_FALSE(ClipboardHasBitmap());
    EXPECT_FALSE(GetClipboardBitmap(back));
}

TEST(GdiClipboard, MetafileRoundTripWithSvgAlongside) {
    TReferenceDevice ref;
    ref.pixels = TSize(960, 540);
    ref.millimeters = TSize(254, 143);
    TMetafileDC mdc(ref, TRect(0, 0, 2646, 1323), u"marlith\0\0\0");
    mdc.SelectPen(TPen(TColor(255, 0, 0), 2));
    mdc.MoveTo(5, 5);
    mdc.LineTo(95, 45);
    const TMetafile mf = mdc.Close();
    PutClipboardMetafile(mf);
    ASSERT_TRUE(ClipboardHasMetafile());
    const QMimeData* md = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(md->hasFormat("image/svg+xml"));
    const QByteArray svg = md->data("image/svg+xml");
    EXPECT_TRUE(svg.contains("<svg"));
    EXPECT_TRUE(svg.contains("#ff0000"));
    TMetafile back;
    ASSERT_TRUE(GetClipboardMetafile(back));
    EXPECT_EQ(back, mf);
    EXPECT_EQ(back.Frame(), TRect(0, 0, 2646, 1323));

    // Another program's blob under our mime type that is not a metafile.
    auto* bad = new QMimeData;
    bad->setData(kEmfMimeType, QByteArray("not a metafile at all, just some text"));
    QGuiApplication::clipboard()->setMimeData(bad);
    EXPECT_TRUE(ClipboardHasMetafile());
    EXPECT_FALSE(GetClipboardMetafile(back));
    EXPECT_EQ(back, mf);  // untouched

    PutClipboardText("x");
    EXPECT_FALSE(ClipboardHasMetafile());
    EXPECT_FALSE(GetClipboardMetafile(back));
}

}  // namespace
}  // namespace marlith
