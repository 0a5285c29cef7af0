/*
 * Implements the shared plot-window base: companion windows made on demand and torn down with the
 * window, the per-kind settings file and the header block of each document, and the notebook,
 * picture-size, print and clipboard commands. Companion() fills a companion slot only between
 * SetupWindow, which copies the makers from the CompanionServices registry, and DestroyCompanions,
 * which forbids further making before deleting each one. Settings always pass through
 * CurrentSettingsBlock (window state to block) and ApplySettingsBlock (checked block to state),
 * for the settings file and for document headers alike. LoadFile clears the placement flags before
 * ReadDocument so it can tell whether reading already placed the window.
 */
#include "resources/core/string_ids.h"
#include "shell/osb_win.h"

#include <algorithm>

#include "platform/core/config_folder.h"
#include "platform/gdi/clipboard.h"
#include "base/random.h"
#include "platform/screen.h"
#include "resources/core/resources.h"
#include "shell/core/messages.h"
#include "shell/dialogs/generic_dialogs.h"
#include "shell/frame.h"
#include "shell/messages.h"
#include "shell/protection.h"

namespace marlith {

// A function-local static exists on first use whatever the order of static initialisation; makers
// registered after a window's SetupWindow are not seen by that window, which copies them only
// there.
TCompanionServices& CompanionServices() {
    static TCompanionServices services;
    return services;
}

TColourTarget TColourTarget::Field(std::int16_t* field, std::weak_ptr<const void> holder) {
    TColourTarget t;
    // The lambda holds only a weak reference: once the holder is gone, locate yields null and the
    // colour window writes nothing into the field.
    t.locate = [field, holder = std::move(holder)]() -> std::int16_t* { return holder.expired() ? nullptr : field; };
    return t;
}

// Every element-colour id listed here reaches CmElementColour with its id, which becomes the
// element index by subtracting kCmElementColourFirst.
DEFINE_RESPONSE_TABLE(TOsbWin, TPreWin)
    EV_COMMAND(kCmNewDocument, CmNewDocument),
    EV_COMMAND(kCmNotebook, CmNotebook),
    EV_COMMAND_ENABLE(kCmNotebook, CeNotebook),
    EV_COMMAND(kCmPictureSize, CmPictureSize),
    EV_COMMAND_AND_ID(kCmElementColourFirst, CmElementColour),
    EV_COMMAND_AND_ID(kCmElementColourFirst + 1, CmElementColour),
    EV_COMMAND_AND_ID(kCmElementColourFirst + 2, CmElementColour),
    EV_COMMAND_AND_ID(kCmElementColourFirst + 3, CmElementColour),
    EV_COMMAND_AND_ID(kCmElementColourFirst + 4, CmElementColour),
    EV_COMMAND_AND_ID(kCmElementColourFirst + 5, CmElementColour),
    EV_COMMAND_AND_ID(kCmElementColourFirst + 6, CmElementColour),
    EV_COMMAND_AND_ID(kCmElementColourFirst + 7, CmElementColour),
    EV_COMMAND_AND_ID(kCmElementColourFirst + 8, CmElementColour),
    EV_COMMAND_AND_ID(kCmElementColourFirst + 9, CmElementColour),
    EV_COMMAND_AND_ID(kCmElementColourFirst + 10, CmElementColour),
    EV_COMMAND_AND_ID(kCmElementColourFirst + 11, CmElementColour),
    EV_COMMAND_AND_ID(kCmElementColourFirst + 12, CmElementColour),
    EV_COMMAND_AND_ID(kCmElementColourFirst + 13, CmElementColour),
    EV_COMMAND_AND_ID(kCmElementColourLast, CmElementColour),
    EV_COMMAND(kCmPrint, CmPrint),
    EV_COMMAND(kCmMultiPrint, CmMultiPrint),
    EV_COMMAND(kCmSelectPrinter, CmSelectPrinter),
    EV_COMMAND(kCmCopyBitmap, CmCopyBitmap),
END_RESPONSE_TABLE;

TOsbWin::TOsbWin(TWindow* parent, const std::string& title) : TPreWin(parent, title) {}

TOsbWin::~TOsbWin() {
    // Released first, so every target made by OwnColourTarget already locates null while the
    // companions are being destroyed.
    lifeToken_.reset();
    DestroyCompanions();
}

// ---- virtual operations ----

void TOsbWin::ClearDocument() {}
void TOsbWin::UpdateExtraMenuChecks() {}

bool TOsbWin::CanClose() {
    // A changed notebook marks the document modified, so QuerySave offers to save even when the
    // plot itself is unchanged.
    if (notebook_ && CompanionServices().notebookChanged && CompanionServices().notebookChanged(*notebook_))
        SetModified(true);
    return QuerySave();
}

void TOsbWin::RecomputeLayout() { RebuildGreyTables(); }

void TOsbWin::RecomputeDrawingArea() {
    MeasureDrawingArea();
    MakeClipRegion();
    // Back to 1 for the screen; printing takes another scale through MeasurePrinterDC.
    deviceScale = 1.0L;
}

// The base draws nothing and reports success for any non-null DC; CmCopyBitmap adds the border
// only on success.
bool TOsbWin::PrintPlot(TDC* printerDC) { return printerDC != nullptr; }
bool TOsbWin::DrawPlotToBitmap(TDC* memoryDC) { return memoryDC != nullptr; }
long double TOsbWin::PrintWidthInches() { return 3.0L; }
void TOsbWin::NewDocument() {}

void TOsbWin::SetMouseMode(std::int16_t mode) {
    // Setting the present mode again returns before the menu checks are refreshed.
    if (mode == mouseMode) return;
    mouseMode = mode;
    UpdateMenuChecks(false);
}

void TOsbWin::PickElementColour(int element) {
    // Indices outside 0..kElementColourCount-1 are ignored, since they index the element-colour
    // arrays.
    if (element < 0 || element >= kElementColourCount) return;
    ShowColourWindow(elementColours.titleId[element], OwnColourTarget(&elementColours.index[element]),
                     elementColours.changeCode[element], std::string());
    // With coloursMarkModified set, the document counts as modified as soon as the colour window
    // has been asked for.
    if (coloursMarkModified) SetModified(true);
}

void DrawPictureFrame(TDC& dc, const TRect& area, int width) {
    const TPen old = dc.SelectPen(TPen(TColor(0), width));
    // The right and bottom edges are drawn at w-1 and h-1 because the area is right- and
    // bottom-exclusive: for left 0 and width 100 the right edge is column 99.
    const int x0 = area.left, y0 = area.top, w = area.Width(), h = area.Height();
    dc.MoveTo(x0, y0);
    // GDI's LineTo leaves its end point off, so this top edge also ends at column x0+w-1.
    dc.LineTo(x0 + w, y0);
    dc.MoveTo(x0 + w - 1, y0);
    dc.LineTo(x0 + w - 1, y0 + h);
    dc.MoveTo(x0 + w - 1, y0 + h - 1);
    dc.LineTo(x0, y0 + h - 1);
    dc.MoveTo(x0, y0 + h - 1);
    dc.LineTo(x0, y0);
    // The caller's pen is put back so later drawing on the DC is unaffected.
    dc.SelectPen(old);
}

// Example: extraLineWidth 2 gives 3 on screen; while a metafile is drawn with metafileScale 3 it
// gives 1 + 6 = 7.
int TOsbWin::BorderWidth() const { return 1 + (metafileDrawing ? extraLineWidth * metafileScale : extraLineWidth); }

void TOsbWin::DrawBorder(TDC& dc) {
    if (printSpecs.frame) DrawPictureFrame(dc, DrawingArea(), BorderWidth());
}

void TOsbWin::PackSettings() { PackBaseSettings(settingsArrays, animationDelay, defaultItemColours); }

void TOsbWin::UnpackSettings() { UnpackBaseSettings(settingsArrays, animationDelay, defaultItemColours); }

// ---- life cycle ----

void TOsbWin::SetupWindow() {
    TPreWin::SetupWindow();
    // The settings file is read first so that the placement it applied is the one PlaceWindow uses
    // below.
    settingsRead = ReadKindSettings();
    const TCompanionServices& s = CompanionServices();
    makeHelp_ = s.makeHelpWindow;
    makeText_ = s.makeTextWindow;
    // The notebook maker is taken only when hasNotebook is already set here; setting it later adds
    // no notebook.
    makeNotebook_ = hasNotebook ? s.makeNotebook : nullptr;
    makeColour_ = s.makeColourWindow;
    // From here until DestroyCompanions, Companion() may make windows.
    companionsAllowed_ = true;
    PlaceWindow(placement.x, placement.y, placement.width, placement.height, placement.maximised);
}

TWindow* TOsbWin::Companion(TWindow*& slot, CompanionMaker make) const {
    // A companion is made once and then reused; a missing maker or a null result leaves the slot
    // empty, so the next request tries again.
    if (!slot && companionsAllowed_ && make) {
        // The slot is mutable but the maker wants a non-const owner, hence the cast.
        slot = make(const_cast<TOsbWin&>(*this));
        // The plot window deletes its companions itself.
        if (slot) slot->SetAutoDelete(false);
    }
    return slot;
}

TWindow* TOsbWin::HelpWindow() const { return Companion(helpWindow_, makeHelp_); }

TWindow* TOsbWin::TextWindow() const { return Companion(textWindow_, makeText_); }

TWindow* TOsbWin::Notebook() const { return Companion(notebook_, makeNotebook_); }

TWindow* TOsbWin::ColourWindow() const { return Companion(colourWindow_, makeColour_); }

void TOsbWin::DestroyCompanions() {
    // Cleared first, so an accessor called while the companions are torn down returns null instead
    // of making a new one.
    companionsAllowed_ = false;
    for (TWindow** w : {&helpWindow_, &textWindow_, &colourWindow_, &notebook_}) {
        if (!*w) continue;
        TWindow* companion = *w;
        *w = nullptr;
        if (companion->IsCreated()) companion->Destroy();
        delete companion;
    }
}

void TOsbWin::Destroy() {
    // Companions go first, then the settings are written while the window still exists, so
    // CurrentSettingsBlock reads its real restored rectangle, and only then the base window is
    // destroyed.
    DestroyCompanions();
    WriteKindSettings();
    TPreWin::Destroy();
}

void TOsbWin::HideAsClosed() {
    const TCompanionServices& s = CompanionServices();
    // Only companions already made are touched; the registered service hides them and counts them
    // as closed, otherwise a visible one is simply hidden.
    for (TWindow* w : {notebook_, helpWindow_, textWindow_, colourWindow_}) {
        if (!w) continue;
        if (s.hideCompanion) s.hideCompanion(*w);
        else if (w->IsVisible()) w->Show(TShowCmd::Hide);
    }
    TPreWin::HideAsClosed();
}

void TOsbWin::ShowHelp(const std::string& page, const std::string& topic) {
    // The help window is made only when a page can be shown; the message code the service returns
    // is not used.
    if (CompanionServices().showHelpPage)
        if (TWindow* help = HelpWindow()) CompanionServices().showHelpPage(*help, DialogOwner(*this), page, topic);
}

void TOsbWin::ShowAtDocumentPlacement() {
    // A fresh placement: x in 0..79, y 0..29 below the menu caption, and a square of
    // twoThirdsHeight; the flag is cleared so the fresh placement replaces the unusable one only
    // once.
    if (appliedPlacementUnusable_ || PlacementNeedsReplacing(placement.x, placement.y, placement.width,
                                                             placement.height, screenWidth, screenHeight)) {
        placement.x = Rand() % 80;
        placement.y = menuCaptionHeight + Rand() % 30;
        placement.width = twoThirdsHeight;
        placement.height = twoThirdsHeight;
        placement.maximised = false;
        appliedPlacementUnusable_ = false;
    }
    // An uncreated window only stores the placement, which SetupWindow later applies through
    // PlaceWindow.
    if (!IsCreated()) return;
    MoveWindow(TRect(placement.x, placement.y, placement.x + placement.width, placement.y + placement.height));
    Show(TShowCmd::Show);
    // Tells LoadFile that the reader already placed and showed the window.
    placedForDocument_ = true;
}

void TOsbWin::PlaceWindow(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, bool maximised) {
    placement.x = x;
    placement.y = y;
    placement.width = width;
    placement.height = height;
    placement.maximised = maximised;
    if (!IsCreated()) return;
    MoveWindow(TRect(x, y, x + width, y + height));
    // Maximising is done only for a visible window; a hidden one keeps the flag in placement
    // alone.
    if (maximised && IsVisible()) Show(TShowCmd::Maximize);
}

int TOsbWin::LoadFile() {
    ClearDocument();
    // Both flags start clear for each document, so one left by a previous read cannot suppress or
    // force the placement.
    appliedPlacementUnusable_ = false;
    placedForDocument_ = false;
    const int code = ReadDocument();
    // A failed read returns before the recent-file list, the name or the menus are touched.
    if (code != 0) return code;
    // A window placed while the document was read keeps what the user made of it since.
    if (!placedForDocument_) ShowAtDocumentPlacement();
    // During the setup the menu has no entries yet.
    if (FrameLink()) FrameLink()->AddRecentFile(SlotIndex(), DocumentName(), LoadingAtStartup());
    InvalidateLayer(currentLayer);
    SetNamed(true);
    // Once the document has been shown, the stored placement no longer counts as maximised.
    placement.maximised = false;
    UpdateMenuChecks(false);
    if (IsCreated()) Invalidate(true);
    return 0;
}

bool TOsbWin::SaveDocument() {
    const bool ok = TPreWin::SaveDocument();
    // The notebook is retitled only after a successful save, with the name the document now has.
    if (ok && notebook_ && CompanionServices().retitleNotebook)
        CompanionServices().retitleNotebook(*notebook_, DocumentName());
    return ok;
}

void TOsbWin::UpdateMenuChecks(bool redrawMenuBar) {
    UpdateExtraMenuChecks();
    TPreWin::UpdateMenuChecks(redrawMenuBar);
}

// ---- colours and numbers ----

std::int16_t TOsbWin::EffectiveColourIndex(int index) const {
    return marlith::EffectiveColourIndex(index, printing, printSpecs.colourPrinter);
}

TColor TOsbWin::DrawColour(int index, bool contrast) const {
    return TColor(marlith::DrawColour(palette, index, contrast, elementColours.index[0], printing,
                                      printSpecs.colourPrinter));
}

TColor TOsbWin::ContrastColour(int index) const {
    return PaletteColour(ContrastColourIndex(index, elementColours.index[0], printing));
}

std::string TOsbWin::FormatValue(long double value, bool compact) const {
    return marlith::FormatValue(value, numberFormat.decimals, numberFormat.width, compact);
}

// ---- companions ----

void TOsbWin::ShowColourWindow(int titleId, const TColourTarget& target, int changeCode, const std::string& titleText) {
    if (CompanionServices().showColourWindow)
        if (TWindow* colour = ColourWindow())
            CompanionServices().showColourWindow(*colour, titleId, target, changeCode, titleText);
}

void TOsbWin::ShowColourWindow(int titleId, std::int16_t* field, int changeCode, const std::string& titleText) {
    ShowColourWindow(titleId, OwnColourTarget(field), changeCode, titleText);
}

TColourTarget TOsbWin::OwnColourTarget(std::int16_t* field) const { return TColourTarget::Field(field, lifeToken_); }

bool TOsbWin::ColourWindowOpen() const {
    return colourWindow_ && CompanionServices().companionOpen && CompanionServices().companionOpen(*colourWindow_);
}

void TOsbWin::BringColourWindowToFront() {
    if (ColourWindowOpen()) colourWindow_->ShowInFront();
}

void TOsbWin::RefreshColourWindow() {
    if (ColourWindowOpen() && CompanionServices().hideCompanion) CompanionServices().hideCompanion(*colourWindow_);
}

bool TOsbWin::WriteNotebook() {
    // Without an open writer nothing is written and the call fails.
    if (!DocumentWriter()) return false;
    if (CompanionServices().writeNotebook)
        if (TWindow* notebook = Notebook()) return CompanionServices().writeNotebook(*notebook, *DocumentWriter());
    // A window without a notebook writes an empty one, so its documents read alike.
    return WriteCountedString("");
}

bool TOsbWin::ReadNotebook() {
    if (!DocumentReader()) return false;
    if (CompanionServices().readNotebook)
        if (TWindow* notebook = Notebook()) return CompanionServices().readNotebook(*notebook, *DocumentReader());
    // Without a notebook the counted string is still read and discarded, so the reader stays
    // positioned at the section that follows.
    std::string skipped;
    return ReadCountedString(skipped, 64001);
}

// ---- settings file and header block ----

SettingsBlock TOsbWin::CurrentSettingsBlock(std::int32_t kind) const {
    SettingsBlock b;
    // A kind below 1 means the window's own, as OwnFileKind gives it.
    b.fileKind = kind >= 1 ? kind : OwnFileKind();
    b.version = programVersion;
    b.left = placement.x;
    b.top = placement.y;
    b.width = placement.width;
    b.height = placement.height;
    b.maximised = placement.maximised;
    auto* self = const_cast<TOsbWin*>(this);
    // A created window's restored rectangle replaces the stored placement, so a maximised window
    // saves its normal size together with the maximised flag.
    if (self->IsCreated()) {
        const TRect r = self->GetRestoredRect();
        b.left = r.left;
        b.top = r.top;
        b.width = r.Width();
        b.height = r.Height();
        b.maximised = self->IsZoomed();
    }
    b.coloursMarkModified = coloursMarkModified;
    b.print = printSpecs;
    b.fonts = fonts;
    b.elementColours = elementColours.index;
    b.palette = palette.Entries();
    b.layout = kSettingsLayout;
    return b;
}

void TOsbWin::ApplySettingsBlock(const SettingsBlock& b) {
    std::int32_t l = b.left, t = b.top, w = b.width, h = b.height;
    // A window reaching past the right or the bottom edge is first moved to 50 there; what still
    // does not fit is unusable as it stands.
    const std::int32_t movedLeft = static_cast<long long>(l) + w > screenWidth ? 50 : l;
    const std::int32_t movedTop = static_cast<long long>(t) + h > screenHeight ? 50 : t;
    appliedPlacementUnusable_ = PlacementNeedsReplacing(movedLeft, movedTop, w, h, screenWidth, screenHeight);
    // The window keeps a clamped copy even when the placement was found unusable.
    ClampPlacementToScreen(l, t, w, h, screenWidth, screenHeight);
    placement.x = l;
    placement.y = t;
    placement.width = w;
    placement.height = h;
    placement.maximised = b.maximised;
    coloursMarkModified = b.coloursMarkModified;
    printSpecs = b.print;
    fonts = b.fonts;
    elementColours.index = b.elementColours;
    // An invalid palette leaves the present one and its grey tables as they were.
    if (b.paletteValid) {
        palette.SetEntries(b.palette);
        palette.RebuildGreyTables();
    }
    readLayout = b.layout;
}

bool TOsbWin::WriteKindHeader(std::int32_t kind) {
    ByteWriter* w = DocumentWriter();
    if (!w) return false;
    WriteSettingsBlock(*w, CurrentSettingsBlock(kind));
    return true;
}

std::int32_t TOsbWin::ReadKindHeader() {
    ByteReader* r = DocumentReader();
    if (!r) return 0;
    // The block starts as the window's present state before the reader fills it.
    SettingsBlock b = CurrentSettingsBlock(OwnFileKind());
    lastReadStatus_ = ReadSettingsBlock(*r, OwnFileKind(), b);
    switch (lastReadStatus_) {
        case SettingsReadStatus::Ok:
            ApplySettingsBlock(b);
            return b.version;
        case SettingsReadStatus::NewerVersion:
            // A newer file's block is not applied, but its version is returned so the caller can
            // tell it from a foreign or damaged one, which returns 0.
            CloseDocumentFile();
            return b.version;
        default:
            CloseDocumentFile();
            return 0;
    }
}

std::string TOsbWin::SettingsFilePath() const {
    // No settings-file name gives an empty path: writing then fails and reading reports
    // Unreadable.
    return settingsFileName.empty() ? std::string() : ConfigFile(settingsFileName);
}

bool TOsbWin::WriteKindSettings() {
    // Saving switched off counts as success.
    if (!saveSettings) return true;
    const std::string path = SettingsFilePath();
    if (path.empty()) return false;
    PackSettings();
    ByteWriter w;
    WriteSettingsFile(w, CurrentSettingsBlock(OwnFileKind()), settingsArrays);
    // The file is written all at once through writeFileAtomically after the whole block and arrays
    // are built in memory.
    return writeFileAtomically(path, w.data());
}

bool TOsbWin::ReadKindSettings() {
    if (!loadSettings) return false;
    const std::string path = SettingsFilePath();
    std::vector<std::uint8_t> bytes;
    if (path.empty() || !readWholeFile(path, bytes, kSettingsFileBytes + 4096)) {
        lastReadStatus_ = SettingsReadStatus::Unreadable;
        return false;
    }
    SettingsBlock b = CurrentSettingsBlock(OwnFileKind());
    // Read into copies, so a rejected file leaves both the block and the arrays untouched.
    SettingsArrays a = settingsArrays;
    lastReadStatus_ = ReadSettingsFile(bytes, OwnFileKind(), b, a);
    // A file of another window class, a newer program or a damaged one changes nothing.
    if (lastReadStatus_ != SettingsReadStatus::Ok) return false;
    ApplySettingsBlock(b);
    settingsArrays = a;
    // Unpacked only after the arrays have been replaced, so the fields come from the file just
    // read.
    UnpackSettings();
    return true;
}

bool TOsbWin::BeginDocumentWrite(const std::string& fileName, std::int32_t kind) {
    (void)fileName;  // the document is committed to its name when it is saved
    OpenDocumentForWriting();
    return WriteKindHeader(kind);
}

std::int32_t TOsbWin::BeginDocumentRead() {
    if (!OpenDocumentForReading(DocumentName())) {
        lastReadStatus_ = SettingsReadStatus::Unreadable;
        return 0;
    }
    const std::int32_t version = ReadKindHeader();
    // The background bitmap is dropped only for a header that was applied; a newer or foreign file
    // keeps it.
    if (version > 0 && lastReadStatus_ == SettingsReadStatus::Ok) DropBackgroundBitmap();
    return version;
}

// ---- commands ----

void TOsbWin::CmNewDocument() {
    // A cancelled save question leaves the present document in place.
    if (QuerySave()) NewDocument();
}

void TOsbWin::CmNotebook() {
    TWindow* notebook = Notebook();
    // The password is asked only when there is a notebook to show.
    if (!notebook || !CheckPassword(kProtectNotebook)) return;
    if (CompanionServices().showCompanion) CompanionServices().showCompanion(*notebook);
    else notebook->Show(TShowCmd::Show);
    notebook->BringToTop();
    // Opening the notebook counts as a change to the document.
    SetModified(true);
}

// Enabled when the notebook exists or can still be made.
void TOsbWin::CeNotebook(TCommandEnabler& ce) { ce.Enable(notebook_ || (companionsAllowed_ && makeNotebook_)); }

void TOsbWin::CmElementColour(int id) {
    PickElementColour(id - kCmElementColourFirst);
    BringColourWindowToFront();
}

void TOsbWin::CmPrint() {
    // A plain print: one copy of the window's own document, not the multi-file list.
    printCount = 1;
    multiPrint = false;
    Print();
}

void TOsbWin::CmPictureSize() {
    // 96 pixels per inch is used when the screen reports none; the same value serves both axes.
    const int ppiX = ScreenDpi() > 0 ? ScreenDpi() : 96, ppiY = ppiX;
    const TRect window = GetWindowRect();
    const TRect client = GetClientRect();
    PictureSizeLimits lim;
    lim.pixelsPerInchX = ppiX;
    lim.pixelsPerInchY = ppiY;
    lim.frameExtraX = window.Width() - client.Width();
    lim.frameExtraY = window.Height() - client.Height();
    lim.screenWidth = screenWidth;
    lim.screenHeight = screenHeight;
    // Example: a client area 378 pixels wide at 96 per inch is shown as 378 × 2.54 / 96 = 10.0 cm.
    std::string w = marlith::FormatValue(client.Width() * 2.54L / ppiX, 1, 4, false);
    std::string h = marlith::FormatValue(client.Height() * 2.54L / ppiY, 1, 4, false);
    TInp2Dlg dlg(DialogOwner(*this), res::LoadString(kStringPictureSize), "TWOINPUT", res::LoadString(kStringWidth), res::LoadString(kStringHeight), w, h, 22);
    if (dlg.Execute() != IDOK) return;
    int cw = 0, ch = 0;
    const int code = ParsePictureSize(w, h, lim, cw, ch);
    if (code != 0) {
        ShowError(DialogOwner(*this), code);
        return;
    }
    // The window is resized and moved to 10,10 while hidden, then shown again.
    Show(TShowCmd::Hide);
    SetClientSize(TSize(cw, ch));
    const TRect placed = GetWindowRect();
    MoveWindow(TRect(10, 10, 10 + placed.Width(), 10 + placed.Height()));
    Show(TShowCmd::Show);
    // The placement is taken from the rectangle the window actually got, which includes its frame.
    const TRect r = GetWindowRect();
    placement.x = 10;
    placement.y = 10;
    placement.width = r.Width();
    placement.height = r.Height();
    placement.maximised = false;
}

void TOsbWin::CmCopyBitmap() {
    // The bitmap has the drawing area's size; an empty one means it could not be made and a
    // low-memory message is shown.
    TMemoryBitmap bmp(areaWidth, areaHeight);
    if (bmp.IsEmpty()) {
        ShowError(DialogOwner(*this), kMsgLowMemory);
        return;
    }
    {
        TDC dc(bmp);
        // The border is drawn only over a picture that DrawPlotToBitmap reported as drawn.
        if (DrawPlotToBitmap(&dc)) DrawBorder(dc);
    }
    PutClipboardBitmap(bmp);
}

}  // namespace marlith
