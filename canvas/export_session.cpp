/*
 * Drives one export command from its options to its saved files. RunCommand asks for the file name
 * and format options in Setup, builds a format writer and a drawing surface on it for the vector
 * kinds in MakeWriter, lets the host export the frames, with WriteFrame saving one frame file,
 * then writes the animation index or LaTeX wrapper for a series and reports the outcome. The
 * per-format base name, frame count and parameter text live in states_, indexed by the ExportKind,
 * and are kept between commands; writer_ and surface_ last one command only, and the surface is
 * built from the writer. All files of a command go through one TSaveSeries.
 */
#include "canvas/export_session.h"

#include <ctime>

#include "canvas/core/export_eps.h"
#include "canvas/core/export_pictex.h"
#include "canvas/core/export_svg.h"
#include "canvas/export_dialogs.h"
#include "platform/common_dialogs.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/clipboard.h"
#include "base/codepage.h"
#include "platform/gdi/metafile.h"
#include "resources/core/message_ids.h"
#include "resources/core/resources.h"
#include "base/binary_codec.h"
#include "base/file_io.h"
#include "base/text_helpers.h"

namespace marlith {

namespace {

constexpr int kDefaultBaseString = 29;  // "sinnombre"

// Falls back to the literal name when the resource string is missing or empty.
std::string DefaultBaseName() {
    std::string s = res::LoadString(kDefaultBaseString);
    return s.empty() ? "sinnombre" : s;
}

// The default extension handed to the save dialog; file names themselves take the extension from
// ExportInfo.
const char* DefaultExtension(ExportKind kind) {
    switch (kind) {
    case ExportKind::Pictex: return "TEX";
    case ExportKind::Eps: return "EPS";
    case ExportKind::Svg: return "SVG";
    case ExportKind::Bmp: return "BMP";
    case ExportKind::Emf: return "EMF";
    }
    return "";
}

bool IsVector(ExportKind kind) {
    return kind == ExportKind::Pictex || kind == ExportKind::Eps || kind == ExportKind::Svg;
}

}  // namespace

// Builds "<day> de <month> de <year>" from local time with Spanish month names; the modulo keeps
// the month index inside the table.
std::string ExportHost::ExportLongDate() {
    static const char* const months[12] = {"enero", "febrero", "marzo", "abril", "mayo", "junio",
                                           "julio", "agosto", "septiembre", "octubre", "noviembre", "diciembre"};
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return std::to_string(t.tm_mday) + " de " + months[t.tm_mon % 12] + " de " + std::to_string(1900 + t.tm_year);
}

ExportSession::ExportSession(ExportHost& host) : host_(host) {
    for (ExportFormatState& s : states_) s.baseName = DefaultBaseName();
}

ExportSession::~ExportSession() = default;

// The kind's integer value indexes states_ directly, with no range check.
ExportFormatState& ExportSession::State(ExportKind kind) { return states_[static_cast<int>(kind)]; }

// Also forwards to a live writer; RunCommand resets it to 1 and WriteFrame applies it at the start
// of each frame.
void ExportSession::SetMultiFrameScale(Real factor) {
    multiFrameScale = factor;
    if (writer_) writer_->SetFrameScale(factor);
}

// The dialog opens on the base name plus the format's extension; a name ExportBaseName yields
// nothing for ends the command like Cancel and keeps the stored base.
bool ExportSession::AskSaveName(ExportKind kind) {
    ExportFormatState& st = State(kind);
    const ExportKindInfo& info = ExportInfo(kind);
    TOpenSaveData data;
    data.filter = res::LoadString(info.filterString);
    data.defaultExt = DefaultExtension(kind);
    data.fileName = st.baseName + info.extension;
    data.mustExist = false;
    if (!RunFileSaveDialog(host_.ExportWindow(), data)) return false;
    const auto base = ExportBaseName(data.fileName, info.extension);
    if (!base) return false;
    st.baseName = *base;
    return true;
}

// Reached for the BMP and EMF kinds. animationKind is cleared first, so a cancelled or
// single-frame prompt leaves no kind from an earlier command; without animation capability the
// count is forced to 1.
bool ExportSession::AskFramesAndParameters(ExportKind kind) {
    ExportFormatState& st = State(kind);
    animationKind = 0;
    if (animationCapability == 0) {
        st.frameCount = 1;
        return true;
    }
    int frames = st.frameCount;
    if (!host_.AskExportInt(kExportFrameCountPrompt, frames, 1, kMaxExportFrames)) return false;
    // The bounds are checked here as well, whatever the host enforced.
    if (frames < 1 || frames > kMaxExportFrames) return false;
    st.frameCount = frames;
    if (frames > 1 && animationCapability == 1) {
        std::string text = st.parameterText;
        if (!host_.AskExportText(kExportParameterPrompt, text, 40)) return false;
        const int r = host_.SelectAnimationParameters(text);
        // A result of 0 is reported as kExportNotFoundError; a negative result ends the prompt
        // without a message.
        if (r == 0) {
            host_.ReportExportError(kExportNotFoundError);
            return false;
        }
        if (r < 0) return false;
        st.parameterText = text.substr(0, 40);
        animationKind = r;
    }
    return true;
}

bool ExportSession::Setup(ExportKind kind) {
    if (!AskSaveName(kind)) return false;
    ExportFormatState& st = State(kind);
    switch (kind) {
    case ExportKind::Pictex: {
        // The box number starts at 1 on every PiCTeX command and is kept in pictexBox_ for
        // MakeWriter.
        pictexBox_ = 1;
        int frames = st.frameCount;
        int kindOut = animationKind;
        TTeXDlg dlg(host_.ExportWindow(), host_, animationCapability, pictexStyle, pictexBox_, frames, pictexWidthCm,
                    st.parameterText, kindOut);
        // On OK the dialog has written style and width straight into pictexStyle and pictexWidthCm
        // and the parameter text into the format state; frames and kind come back through locals.
        if (dlg.Execute() != IDOK) return false;
        animationKind = kindOut;
        // Without capability the dialog returns 1 frame, so the stored count is kept as it was.
        if (animationCapability != 0) st.frameCount = frames;
        break;
    }
    case ExportKind::Svg: {
        // The SVG dialog starts from the current view's pixel size, and the chosen size is kept in
        // svgWidth and svgHeight for MakeWriter.
        const ExportView v = host_.CurrentExportView();
        int w = v.width, h = v.height;
        int frames = st.frameCount;
        int kindOut = 0;
        TSVGDlg dlg(host_.ExportWindow(), host_, animationCapability, w, h, frames, st.parameterText, kindOut);
        if (dlg.Execute() != IDOK) return false;
        svgWidth = w;
        svgHeight = h;
        st.frameCount = frames;
        animationKind = kindOut;
        break;
    }
    default:
        if (!AskFramesAndParameters(kind)) return false;
        break;
    }
    // Runs after every branch, so the frame-number width follows the frame count settled above.
    SetFrameNumberWidth(st.frameCount);
    return true;
}

// Vector formats get a setup built from the stored options and the current view; BMP and EMF get
// neither writer nor surface, and WriteFrame then draws them through the host.
void ExportSession::MakeWriter(ExportKind kind) {
    const ExportFormatState& st = State(kind);
    const ExportView view = host_.CurrentExportView();
    switch (kind) {
    case ExportKind::Pictex: {
        PictexSetup s;
        s.style = pictexStyle;
        s.boxNumber = pictexBox_;
        s.frameCount = st.frameCount;
        s.widthCm = pictexWidthCm;
        s.decimals = host_.ExportDecimals();
        s.view = view;
        s.referenceHalfWidth = referenceHalfWidth;
        writer_ = std::make_unique<PictexWriter>(s);
        break;
    }
    case ExportKind::Eps: {
        EpsSetup s;
        s.frameCount = st.frameCount;
        s.dotsPerInch = host_.ExportDpi();
        s.view = view;
        s.creator = creatorText;
        s.title = host_.ExportDocumentName();
        s.date = host_.ExportLongDate();
        s.referenceHalfWidth = referenceHalfWidth;
        writer_ = std::make_unique<EpsWriter>(s);
        break;
    }
    case ExportKind::Svg: {
        SvgSetup s;
        // A non-positive stored size falls back to the view's pixel size.
        s.width = svgWidth > 0 ? svgWidth : view.width;
        s.height = svgHeight > 0 ? svgHeight : view.height;
        s.frameCount = st.frameCount;
        s.title = svgTitleText;
        writer_ = std::make_unique<SvgWriter>(s);
        break;
    }
    default:
        writer_.reset();
        surface_.reset();
        return;
    }
    // Only vector kinds reach this point, since the first switch returns for the others, so the
    // default branch here is SVG and its static_cast matches the writer made above.
    const Palette& palette = host_.ExportPalette();
    const int background = host_.ExportBackgroundIndex();
    switch (kind) {
    case ExportKind::Pictex:
        surface_ = std::make_unique<PictexSurface>(static_cast<PictexWriter&>(*writer_), palette, measure_, background);
        break;
    case ExportKind::Eps:
        surface_ = std::make_unique<EpsSurface>(static_cast<EpsWriter&>(*writer_), palette, measure_, background);
        break;
    default:
        surface_ = std::make_unique<SvgSurface>(static_cast<SvgWriter&>(*writer_), palette, measure_, background);
        break;
    }
}

TSize ExportSession::HostMeasure::SlotExtent(std::string_view text, int slot) {
    // The text view is copied into a std::string for the host.
    return host_.ExportTextExtent(std::string(text), slot);
}

TSize ExportSession::HostMeasure::FontExtent(std::string_view text, const LogFont& font) {
    return host_.ExportFontExtent(std::string(text), font);
}

bool ExportSession::ConfirmOverwrite(const std::string& path) {
    // Once one file of this command has been confirmed, later frames overwrite without asking; a
    // path with no file needs no question.
    if (overwriteConfirmed || !FileStandsAt(path)) return true;
    return host_.AskOverwrite(path);
}

bool ExportSession::WriteFrame(ExportKind kind, int frame) {
    const ExportFormatState& st = State(kind);
    const std::string name =
        FrameFileName(st.baseName, frame, st.frameCount, frameDigits, ExportInfo(kind).extension);
    if (!ConfirmOverwrite(name)) return false;
    // Set before writing, so the remaining frames of the series are not asked about again, even if
    // this frame fails.
    overwriteConfirmed = true;
    if (IsVector(kind)) {
        if (!writer_) return false;
        // Order matters: the frame begins on the current view, the multi-frame scale is applied,
        // the host draws through the surface, and EndFrame returns the finished text, which is
        // saved whole.
        writer_->BeginFrame(host_.CurrentExportView());
        writer_->SetFrameScale(multiFrameScale);
        host_.DrawVectorFrame(kind, frame);
        const std::string_view text = writer_->EndFrame();
        return writeFileAtomically(name, text.data(), text.size());
    }
    if (kind == ExportKind::Bmp) {
        host_.DrawBmpFrame();
        const TMemoryBitmap* bitmap = host_.DisplayBitmap();
        // A missing or empty display bitmap counts as a failed frame.
        return bitmap && !bitmap->IsEmpty() && bitmap->SaveBmp(name);
    }
    return RenderMetafile(name);
}

void ExportSession::ShowSavedMessage(ExportKind kind) {
    // The message is cut to 255 characters.
    host_.ShowExportMessage(res::LoadString(ExportInfo(kind).savedMessage).substr(0, 255),
                      res::LoadString(kExportSuccessCaption));
    ExportFormatState& st = State(kind);
    st.baseName = BaseFileName(st.baseName);
}

void ExportSession::RunCommand(ExportKind kind) {
    // EMF needs the host's metafile support; without it the command does nothing.
    if (kind == ExportKind::Emf && !host_.CanExportMetafile()) return;
    if (!Setup(kind)) return;
    // Runs once the options are set and before the writer is built.
    if (kind == ExportKind::Pictex) host_.BeforePictexExport();
    MakeWriter(kind);
    // Each command starts at unit scale.
    multiFrameScale = 1;
    const ExportFormatState& st = State(kind);
    const int frames = st.frameCount;
    if (frames > 1) host_.ShowExportStatus(1);  // "presione S para salir"
    // The frames and their index go into one folder: each file is still saved whole or not at
    // all, and the folder is synced once, after the last of them. The disk writes each frame
    // while the next one is drawn; the frames are synced together and put in place before the
    // index that names them is written.
    TSaveSeries series(TSeriesSyncs::Overlapped);
    bool ok = host_.ExportFrames(kind);
    // CommitPending is called first so it runs even when a frame failed, and a failing commit
    // fails the export too.
    ok = series.CommitPending() && ok;
    // The surface is released before the writer it was built on.
    surface_.reset();
    writer_.reset();
    // Cleared so the next command asks again before overwriting.
    overwriteConfirmed = false;
    if (frames > 1) {
        // A series without its index (or its LaTeX wrapper) is no saved animation.
        if (ok)
            ok = kind == ExportKind::Pictex ? WriteAnimateInline(st.baseName, frames)
                                            : WriteAnimationIndex(st.baseName, frames);
        // Only a series showed the status message, so only a series restores the title.
        host_.RestoreExportTitle();
    }
    // Finish puts the last waiting files in place and syncs the folder: a file it could not put
    // in place fails the export; a folder it could not sync leaves the files saved, which is said
    // as a document's save says it.
    const bool synced = series.Finish();
    // A file lost during the series fails the export even when every write reported success.
    if (series.LostFileError() != 0) ok = false;
    if (ok) {
        ShowSavedMessage(kind);
        // An unsynced folder is reported after the success message, as a separate notice.
        if (!synced) host_.ReportExportError(kMsgSavedFolderNotSynced);
    } else {
        host_.ReportExportError(kExportSaveError);
    }
}

bool ExportSession::WriteAnimationIndex(const std::string& base, int frames) {
    const std::string text = AnimationIndexText(base, frames, frameDigits);
    return writeFileAtomically(AnimationIndexFileName(base), text.data(), text.size());
}

bool ExportSession::WriteAnimateInline(const std::string& base, int frames) {
    const std::string text = PictexWriter::AnimateInline(BaseFileName(base), frames, frameDigits);
    return writeFileAtomically(AnimateWrapperFileName(base), text.data(), text.size());
}

bool ExportSession::RenderMetafile(const std::string& fileName, TMetafile* out) {
    const TReferenceDevice ref = TReferenceDevice::Screen();
    const ExportView v = host_.CurrentExportView();
    // Hundredths of a millimetre per screen pixel, e.g. 320 mm over 1280 pixels gives 320 * 100 /
    // 1280 = 25; a device reporting no pixels takes the fixed factor, so nothing divides by zero.
    const Real kx = ref.pixels.cx > 0 ? Real(ref.millimeters.cx) * 100 / ref.pixels.cx : 26.4583L;
    const Real ky = ref.pixels.cy > 0 ? Real(ref.millimeters.cy) * 100 / ref.pixels.cy : 26.4583L;
    // The frame spans the view in those units: 400 pixels at 25 per pixel gives 10000.
    const TRect frame(0, 0, RoundToInt(v.width * kx), RoundToInt(v.height * ky));
    // The description is two NUL-terminated strings followed by one more NUL, as enhanced
    // metafiles expect: the program text, then the document path taken from UTF-8 to Windows-1252
    // and widened.
    std::u16string description = Win1252ToUtf16(host_.ProgramVersionText());
    description += u'\0';
    description += Win1252ToUtf16(Utf8ToWin1252(host_.MetafileDocumentPath()));
    description += u'\0';
    description += u'\0';
    TMetafileDC dc(ref, frame, description);
    host_.RecordMetafile(dc);
    TMetafile picture = dc.Close();
    if (out) *out = picture;
    // An empty file name sends the picture to the clipboard, where success means only that the
    // picture is not empty.
    if (fileName.empty()) {
        PutClipboardMetafile(picture);
        return !picture.IsEmpty();
    }
    return picture.Save(fileName);
}

void ExportSession::CopyMetafileToClipboard() {
    // The empty name selects the clipboard; the result is not checked.
    if (host_.CanExportMetafile()) RenderMetafile({});
}

}  // namespace marlith
