/*
 * Runs a print job on a system printer or into a PDF file, all through one Impl that owns a
 * QPrinter, the QPainter of the running job and the TDC handed out as the page's DC. A job runs
 * BeginDocument, then drawing through PageDC with NewPage between pages, then EndDocument or
 * AbortDocument. The painter being set is what marks a job as running, so every setter refuses to
 * act during a job. For a file job, a TAtomicFile gives the temporary path the QPrinter writes to,
 * and the real file is replaced only after the finished PDF passes pdfComplete.
 */
#include "platform/gdi/printer.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file_io.h"
#include "platform/gdi/dc.h"

namespace marlith {

struct TPrinter::Impl {
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<TDC> dc;
    bool physical = false;
    // Printing into a file: the file named, and while a job runs, the save that replaces it.
    std::string outputFile;
    std::unique_ptr<TAtomicFile> save;
    // The last file job put its file in place but could not flush its folder.
    bool folderNotSynced = false;
};

namespace {

// Whether a PDF file was written to its end: it starts with the PDF mark and its last kilobyte
// holds the end-of-file mark.
bool pdfComplete(const std::string& path) {
    // Needs at least 16 bytes and the five-byte "%PDF-" mark at the start. For a 600-byte file,
    // from is max(0, 600 - 1024) = 0, so the whole file is searched for "%%EOF".
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    char head[5] = {};
    std::string tail(1024, '\0');
    bool ok = ::fstat(fd, &st) == 0 && st.st_size >= 16 && ::pread(fd, head, sizeof head, 0) == ssize_t(sizeof head);
    if (ok) {
        const off_t from = std::max<off_t>(0, st.st_size - off_t(tail.size()));
        const ssize_t got = ::pread(fd, tail.data(), tail.size(), from);
        ok = got > 0;
        if (ok) tail.resize(std::size_t(got));
    }
    ::close(fd);
    return ok && std::string_view(head, sizeof head) == "%PDF-" && tail.find("%%EOF") != std::string::npos;
}

}  // namespace

TPrinter::TPrinter() : d_(std::make_unique<Impl>()) {
    // With no default printer, the QPrinter writes PDF, but no file is named until SetOutputFile
    // is called, so BeginDocument refuses until then.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        d_->printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        d_->physical = true;
    } else {
        d_->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        d_->printer->setOutputFormat(QPrinter::PdfFormat);
    }
    d_->printer->setResolution(600);
    d_->printer->setFullPage(false);
}

TPrinter::~TPrinter() {
    if (IsPrinting()) AbortDocument();
}

void TPrinter::SetOutputFile(const std::string& pdfPath) {
    if (IsPrinting()) return;
    d_->printer->setOutputFormat(QPrinter::PdfFormat);
    // The QPrinter only gets a file name while a job runs, set to the temporary path by
    // BeginDocument and cleared again when the job ends.
    d_->printer->setOutputFileName(QString());
    d_->outputFile = pdfPath;
    d_->physical = false;
}

std::string TPrinter::OutputFile() const { return d_->outputFile; }
bool TPrinter::IsPhysicalPrinter() const { return d_->physical; }

bool TPrinter::SelectPrinter(const std::string& name) {
    if (IsPrinting()) return false;
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
    if (info.isNull()) return false;
    // Only the resolution and the full-page setting carry over to the new QPrinter, so orientation
    // and copies must be set after this call. outputFile is kept but ignored while physical is
    // true.
    const int dpi = d_->printer->resolution();
    d_->printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    d_->printer->setResolution(dpi);
    d_->printer->setFullPage(false);
    d_->physical = true;
    return true;
}

void TPrinter::SetLandscape(bool landscape) {
    if (!IsPrinting()) d_->printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void TPrinter::SetCopies(int copies) {
    if (!IsPrinting() && copies >= 1 && copies <= 999) d_->printer->setCopyCount(copies);
}

void TPrinter::SetResolution(int dpi) {
    if (!IsPrinting() && dpi >= 72 && dpi <= 4800) d_->printer->setResolution(dpi);
}

bool TPrinter::BeginDocument(const std::string& title) {
    if (IsPrinting()) return false;
    d_->folderNotSynced = false;
    if (!d_->physical) {
        // A file is written like every save: into a temporary file beside it, renamed over it
        // only when the whole document is there.
        if (d_->outputFile.empty()) return false;
        // If the temporary file cannot be opened, the save is dropped and the job does not start.
        d_->save = std::make_unique<TAtomicFile>(d_->outputFile);
        if (!d_->save->IsOpen()) {
            d_->save.reset();
            return false;
        }
        d_->printer->setOutputFileName(QString::fromStdString(d_->save->TemporaryPath()));
    }
    d_->printer->setDocName(QString::fromStdString(title));
    d_->painter = std::make_unique<QPainter>();
    // If the painter cannot start, both the painter and the uncommitted save are dropped, so
    // IsPrinting stays false.
    if (!d_->painter->begin(d_->printer.get())) {
        d_->painter.reset();
        d_->save.reset();
        return false;
    }
    d_->dc = std::make_unique<TDC>(d_->painter.get());
    return true;
}

bool TPrinter::NewPage() {
    if (!IsPrinting()) return false;
    // A fresh DC per page: the page starts from the default state.
    d_->dc.reset();
    const bool ok = d_->printer->newPage();
    d_->dc = std::make_unique<TDC>(d_->painter.get());
    return ok;
}

bool TPrinter::EndDocument() {
    if (!IsPrinting()) return false;
    // The DC holds the painter's pointer, so it goes before the painter ends.
    d_->dc.reset();
    bool ok = d_->painter->end();
    d_->painter.reset();
    if (d_->save) {
        // A full disk or a size limit leaves the document without its end: refused, and the old
        // file stays.
        ok = ok && pdfComplete(d_->save->TemporaryPath()) && d_->save->Commit();
        d_->folderNotSynced = ok && !d_->save->FolderSynced();
        d_->save.reset();
        d_->printer->setOutputFileName(QString());
    }
    return ok;
}

void TPrinter::AbortDocument() {
    if (!IsPrinting()) return;
    d_->dc.reset();
    // The printer is aborted before the painter ends, then every job member is cleared so that
    // IsPrinting becomes false.
    d_->printer->abort();
    d_->painter->end();
    d_->painter.reset();
    d_->save.reset();
    d_->printer->setOutputFileName(QString());
}

bool TPrinter::OutputFolderNotSynced() const { return d_->folderNotSynced; }

bool TPrinter::IsPrinting() const { return d_->painter != nullptr; }
TDC* TPrinter::PageDC() { return d_->dc.get(); }

int TPrinter::DpiX() const { return d_->printer->resolution(); }
// There is a single resolution, so Y always equals X.
int TPrinter::DpiY() const { return d_->printer->resolution(); }

TSize TPrinter::PageSizePixels() const {
    const QRect r = d_->printer->pageLayout().fullRectPixels(d_->printer->resolution());
    return TSize(r.width(), r.height());
}

TRect TPrinter::PrintableArea() const {
    const QRect r = d_->printer->pageLayout().paintRectPixels(d_->printer->resolution());
    // QRect's right() and bottom() are inclusive, so adding 1 gives exclusive corners. A paint
    // area from 100 with width 4800 has right() 4899 and is stored as 4900.
    return TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

TPoint TPrinter::PhysicalOffset() const {
    const TRect r = PrintableArea();
    return TPoint(r.left, r.top);
}

TSize TPrinter::PageSizeMillimeters() const {
    const QRectF r = d_->printer->pageLayout().fullRect(QPageLayout::Millimeter);
    // Rounded to whole millimetres, so an A4 sheet gives 210 by 297.
    return TSize(int(std::lround(r.width())), int(std::lround(r.height())));
}

QPrinter* TPrinter::Printer() { return d_->printer.get(); }

}  // namespace marlith
