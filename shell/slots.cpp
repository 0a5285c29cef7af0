/*
 * Creates the frame's document windows in slots of the program-wide slot table. Each open path
 * allocates a slot, calls the caller's maker, marks the slot taken in the table and in windows_,
 * and reports it through onSlotTaken. It then hands the window its fields and creates and shows it
 * in Finish. RunFrameWindowCommand builds a short-lived TWindowSlots for each command, copies the
 * frame's untitled counter in and back out, copies the frame's options into TSlotOptions, and
 * picks path and maker by command number.
 */
#include "shell/slots.h"

#include "resources/core/resources.h"
#include "shell/messages.h"
#include "shell/frame.h"
#include "shell/osb_win.h"

namespace marlith {

TWindowSlots::TWindowSlots(TOsbFrame* frame, TWindow* messageOwner, std::function<void(int)> showError)
    : frame_(frame), messageOwner_(messageOwner), showError_(std::move(showError)) {}

// AllocWindowSlot gets the name to fill, the counter and `extra`, the slots wanted beyond this
// one; OpenPair passes 1 because a pair needs two free slots. A negative result is reported
// through showError_ when set, otherwise through messageOwner_, and returned unchanged.
int TWindowSlots::Alloc(std::string& name, std::string_view extension, int extra, int stringId) {
    const int slot = AllocWindowSlot(Table(), untitledCounter, name, extension, extra, res::LoadString(stringId),
                                     kUntitledNameMax);
    if (slot < 0) {
        if (showError_) showError_(kNoSlotMessage);
        else ShowError(messageOwner_, kNoSlotMessage);
    }
    return slot;
}

TOsbWin* TWindowSlots::WindowAt(int slot) const {
    // A table entry below 1 counts as free, so a released slot gives null even if windows_ still
    // holds a pointer.
    if (!WindowSlotTable::InRange(slot) || Table().Entry(slot) < 1) return nullptr;
    return windows_[slot];
}

void TWindowSlots::HandFields(TOsbWin& w, int slot, const RecentFileList* list, const TSlotOptions& options,
                              const std::string& fileName) {
    // These fields are read while the window is created, so they must be set before Finish.
    // Settings load only when default values were not asked for.
    w.SetSlotIndex(slot);
    w.SetFrameLink(frame_);
    w.SetRecentList(list);
    w.openLastFile = options.openLastFile;
    w.hasNotebook = true;
    w.loadSettings = !options.defaultValues;
    w.defaultValues = options.defaultValues;
    w.SetStartupFileName(fileName);
    w.programVersion = kProgramVersion;
}

void TWindowSlots::Finish(TOsbWin& w, const std::string& fileName, std::string_view extension, int stringId,
                          const RecentFileList* list, const TSlotOptions& options) {
    // Create loads fileName, so IsNamed afterwards tells whether the load succeeded.
    w.Create();
    // A window whose file could not be read holds an empty document: it never keeps that file's
    // name, so that no save of it can replace the file it failed to read.
    if (!fileName.empty() && !w.IsNamed()) {
        w.SetDocumentName(NextUntitledName(untitledCounter, extension, res::LoadString(stringId)));
        w.SetTitle(false);
    }
    // Without a loaded document the window lists its recent files now; a loaded one did so.
    if (!w.IsNamed() && !options.openLastFile)
        w.BuildRecentMenu(false, options.recentMenuPosition, list, list ? list->count : 0, options.showRecentFiles);
    w.Show(TShowCmd::Show);
}

TOsbWin* TWindowSlots::OpenStandard(std::int32_t kind, const std::string& fileName, const Maker& make,
                                    const RecentFileList* list, const TSlotOptions& options) {
    // Only the name given to Alloc is cut to 255 characters; HandFields and Finish get the full
    // fileName.
    std::string name = fileName.substr(0, 255);
    const int slot = Alloc(name, ExtensionForKind(kind), 0, kUntitledStringId);
    if (slot < 0) return nullptr;
    // Table().Take has not run yet, so returning null here leaves no slot to release.
    TOsbWin* w = make ? make(name) : nullptr;
    if (!w) return nullptr;
    // The slot is marked and reported before Create, so the frame can find the window while it
    // loads and reports its file.
    Table().Take(slot, kind);
    windows_[slot] = w;
    if (onSlotTaken) onSlotTaken(slot, w);
    HandFields(*w, slot, list, options, fileName);
    Finish(*w, fileName, ExtensionForKind(kind), kUntitledStringId, list, options);
    return w;
}

TOsbWin* TWindowSlots::OpenPair(std::int32_t kind, const std::string& fileName, const Maker& makeDomain,
                                const Maker& makeRange, const std::function<void(TOsbWin&, TOsbWin&)>& link,
                                const std::function<void(TOsbWin&)>& retitle, const RecentFileList* list,
                                const TSlotOptions& options) {
    std::string name = fileName.substr(0, 255);
    const int slot = Alloc(name, ExtensionForKind(kind), 1, kDomainStringId);
    if (slot < 0) return nullptr;
    TOsbWin* domain = makeDomain ? makeDomain(name) : nullptr;
    if (!domain) return nullptr;
    Table().Take(slot, kind);
    windows_[slot] = domain;
    if (onSlotTaken) onSlotTaken(slot, domain);
    // Only the slot and link fields are set now; the rest waits until the range window is known to
    // exist.
    domain->SetSlotIndex(slot);
    domain->SetFrameLink(frame_);
    domain->SetRecentList(list);
    domain->openLastFile = options.openLastFile;

    // The range window takes no slot; this only checks that one is free.
    TOsbWin* range = nullptr;
    // Besides checking for a second free slot, this Alloc fills `name` again, now with the range
    // string, for the range maker.
    if (Alloc(name, ExtensionForKind(kind), 0, kRangeStringId) >= 0 && makeRange) range = makeRange(name);
    // Undoes the domain's setup in reverse order: release the slot, clear windows_, tell
    // onSlotTaken null, then delete the domain, which was never created.
    if (!range) {
        Table().Release(slot);
        windows_[slot] = nullptr;
        if (onSlotTaken) onSlotTaken(slot, nullptr);
        delete domain;
        return nullptr;
    }
    domain->hasNotebook = true;
    // The pair is linked before Finish creates the domain window.
    if (link) link(*domain, *range);
    domain->loadSettings = !options.defaultValues;
    domain->defaultValues = options.defaultValues;
    domain->programVersion = kProgramVersion;
    domain->SetStartupFileName(fileName);
    Finish(*domain, fileName, ExtensionForKind(kind), kDomainStringId, list, options);

    // The range window loads no settings. It is created after the domain has its final document
    // name, untitled or loaded, so retitle can name it from that.
    range->loadSettings = false;
    range->programVersion = kProgramVersion;
    range->Create();
    if (retitle) retitle(*range);
    range->Show(TShowCmd::Show);
    // A pair that holds a document is drawn in its domain window, whose loops take the keys typed
    // in it: the range window, shown after it, gives it the activation back.
    if (domain->IsNamed()) domain->SetActiveWindow();
    return domain;
}

// Uses neither Alloc, the table nor onSlotTaken; only the option fields and the program version
// are set before Create.
TOsbWin* TWindowSlots::OpenGuess(const Maker& make, const TSlotOptions& options) {
    std::string name = res::LoadString(kGuessStringId).substr(0, 255);
    TOsbWin* w = make ? make(name) : nullptr;
    if (!w) return nullptr;
    w->loadSettings = !options.defaultValues;
    w->defaultValues = options.defaultValues;
    w->programVersion = kProgramVersion;
    w->Create();
    w->Show(TShowCmd::Show);
    return w;
}

TWindowMakers& WindowMakers() {
    // A function-local static: one registry for the whole program, built on first use.
    static TWindowMakers makers;
    return makers;
}

void RunFrameWindowCommand(TPlotFrame& frame, int command, const std::string& fileName) {
    TWindowMakers& m = WindowMakers();
    TWindowSlots slots(&frame, &frame, [&frame](int code) { frame.ShowError(code); });
    // Copied back once the command ends, so untitled numbering continues across commands.
    slots.untitledCounter = frame.untitledCounter;
    // The frame knows each window from the moment it holds its slot: a window that loads its
    // file while it is set up already reports it to the frame's recent-file lists.
    slots.onSlotTaken = [&frame](int slot, TOsbWin* w) { frame.windowSlots[std::size_t(slot)] = w; };
    TSlotOptions opt;
    // Frame options are stored as integers; any nonzero value means on.
    opt.openLastFile = frame.Options().openLastFile != 0;
    opt.defaultValues = frame.Options().defaultValues != 0;
    opt.showRecentFiles = frame.Options().showRecentFiles != 0;
    opt.recentMenuPosition = frame.recentMenuPosition;
    // A kind gets a null list when no recentList function is registered.
    auto list = [&](std::int32_t kind) { return m.recentList ? m.recentList(frame, kind) : nullptr; };
    // Binds a mode into a one-argument maker. An empty function stays empty, so the open path
    // finds no maker and opens nothing.
    auto withMode = [](const std::function<TOsbWin*(const std::string&, int)>& f, int mode) -> TWindowSlots::Maker {
        if (!f) return {};
        return [f, mode](const std::string& name) { return f(name, mode); };
    };

    TOsbWin* w = nullptr;
    switch (command) {
        case 402: w = slots.OpenStandard(kKind2D, fileName, m.plot2D, list(kKind2D), opt); break;
        case 409: w = slots.OpenStandard(kKind2D, fileName, m.planets, list(kKind2D), opt); break;
        case 403: w = slots.OpenStandard(kKind3D, fileName, m.plot3D, list(kKind3D), opt); break;
        case 413:
        case 414:
        case 415:
            // Commands 413, 414 and 415 give log-axes modes 1, 2 and 3.
            w = slots.OpenStandard(kKindLog, fileName, withMode(m.logAxes, command - 412), list(kKindLog), opt);
            break;
        case 405:
        case 407: {
            // Command 405 opens the xy pair with mode 0, and 407 the z pair with mode 1.
            const int mode = command == 405 ? 0 : 1;
            const std::int32_t kind = command == 405 ? kKindMapXY : kKindMapZ;
            w = slots.OpenPair(kind, fileName, withMode(m.mapDomain, mode), withMode(m.mapRange, mode), m.linkPair,
                               m.retitleRange, list(kind), opt);
            break;
        }
        // The guess window's pointer is dropped, since it holds no slot to record.
        case 404: slots.OpenGuess(m.guess, opt); break;
        default: break;
    }
    frame.untitledCounter = slots.untitledCounter;
    // On success this stores again what onSlotTaken already stored; a null result writes nothing
    // here.
    if (w && WindowSlotTable::InRange(w->SlotIndex())) frame.windowSlots[w->SlotIndex()] = w;
}

// Assigned outright, replacing any windowCommand hook already set.
void InstallFrameWindowCommands() { PlotFrameHooks().windowCommand = RunFrameWindowCommand; }

}  // namespace marlith
