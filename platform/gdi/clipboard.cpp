/*
 * Moves text, bitmaps and enhanced metafiles between the program and the system clipboard through
 * Qt's clipboard and mime data. Each Put builds a fresh QMimeData and hands it to the clipboard,
 * replacing whatever was there. Each Get first asks its matching Has function, then reads the data
 * from the clipboard again, rejecting empty or oversized content before converting it. With no
 * application instance, the Put and Clear functions do nothing and the Has and Get functions
 * report no content.
 */
#include "platform/gdi/clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/gdi_qt.h"
#include "platform/gdi/metafile.h"

namespace marlith {

namespace {

// Null when no QGuiApplication exists, because asking for the clipboard needs one; every caller
// checks for null.
QClipboard* board() { return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr; }

// Largest metafile taken from the clipboard.
constexpr qsizetype kMaxClipboardMetafile = qsizetype(256) << 20;

}  // namespace

bool ClipboardHasText() {
    QClipboard* cb = board();
    const QMimeData* md = cb ? cb->mimeData() : nullptr;
    return md && md->hasText();
}

void PutClipboardText(std::string_view text) {
    if (QClipboard* cb = board()) {
        // The clipboard takes ownership of the mime data given to setMimeData, so it is created
        // with new and never deleted here.
        auto* md = new QMimeData;
        md->setText(QStringFrom1252(text));
        cb->setMimeData(md);
    }
}

bool GetClipboardText(std::string& out) {
    out.clear();
    if (!ClipboardHasText()) return false;
    // ClipboardHasText has just confirmed that the clipboard and its mime data are non-null, so
    // both are dereferenced directly.
    out = QStringTo1252(board()->mimeData()->text());
    return true;
}

bool ClipboardHasBitmap() {
    QClipboard* cb = board();
    const QMimeData* md = cb ? cb->mimeData() : nullptr;
    return md && md->hasImage();
}

void PutClipboardBitmap(const TMemoryBitmap& bitmap) {
    if (QClipboard* cb = board()) {
        auto* md = new QMimeData;
        md->setImageData(bitmap.Image());
        cb->setMimeData(md);
    }
}

bool GetClipboardBitmap(TMemoryBitmap& out) {
    if (!ClipboardHasBitmap()) return false;
    const QImage img = qvariant_cast<QImage>(board()->mimeData()->imageData());
    // The pixel count is multiplied in 64 bits so that two large sides cannot overflow int before
    // the comparison.
    if (img.isNull() || img.width() > kMaxBitmapSide || img.height() > kMaxBitmapSide ||
        std::int64_t(img.width()) * img.height() > kMaxBitmapPixels)
        return false;
    out = TMemoryBitmap::FromImage(img);
    return !out.IsEmpty();
}

bool ClipboardHasMetafile() {
    QClipboard* cb = board();
    const QMimeData* md = cb ? cb->mimeData() : nullptr;
    return md && md->hasFormat(kEmfMimeType);
}

void PutClipboardMetafile(const TMetafile& metafile) {
    QClipboard* cb = board();
    if (!cb || metafile.IsEmpty()) return;
    auto* md = new QMimeData;
    const auto& b = metafile.Bytes();
    // The metafile's bytes are copied as they are, so another program reading this format gets a
    // complete EMF file.
    md->setData(kEmfMimeType, QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())));
    const std::string svg = metafile.ToSvg();
    // The SVG copy is optional; an empty rendering leaves only the EMF bytes on the clipboard.
    if (!svg.empty()) md->setData("image/svg+xml", QByteArray(svg.data(), qsizetype(svg.size())));
    cb->setMimeData(md);
}

bool GetClipboardMetafile(TMetafile& out) {
    if (!ClipboardHasMetafile()) return false;
    const QByteArray data = board()->mimeData()->data(kEmfMimeType);
    // 256 << 20 bytes is 256 MiB; anything larger, or empty, is refused before any copy is made.
    if (data.isEmpty() || data.size() > kMaxClipboardMetafile) return false;
    std::vector<std::uint8_t> bytes(data.begin(), data.end());
    return TMetafile::FromBytes(std::move(bytes), out);
}

void ClearClipboard() {
    if (QClipboard* cb = board()) cb->clear();
}

}  // namespace marlith
