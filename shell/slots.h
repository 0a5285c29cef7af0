#pragma once
// The launcher frame's window slots: the twelve document windows that may be open at once, the
// untitled-document counter, and the steps by which each window command creates its window and
// hands it its fields before it is created. The frame keeps one TWindowSlots and calls it from its
// window commands; the window classes come from the caller as makers.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "shell/core/recent_files.h"
#include "shell/core/window_slots.h"

namespace marlith {

class TWindow;
class TOsbWin;
class TOsbFrame;
class TPlotFrame;

// The frame's options that new windows copy.
struct TSlotOptions {
    bool openLastFile = false;
    bool defaultValues = false;
    int recentMenuPosition = 0;  // where the recent entries go in the File menu
    bool showRecentFiles = true;
};

constexpr int kUntitledStringId = 29;     // "sinnombre"
constexpr int kDomainStringId = 156;      // "dominio"
constexpr int kRangeStringId = 157;       // "rango"
constexpr int kGuessStringId = 205;       // "adivinar mi ecuación"
constexpr int kNoSlotMessage = 27;        // "sin autorización"

class TWindowSlots {
public:
    // `frame` becomes every new window's frame link (may be null in tests); messages go through
    // `showError` when given, else through `messageOwner`.
    TWindowSlots(TOsbFrame* frame, TWindow* messageOwner, std::function<void(int)> showError = {});

    // A window of the document name given; null when it cannot be made.
    using Maker = std::function<TOsbWin*(const std::string& documentName)>;

    // One window of `kind` (2D, n-body, 3D, log axes). With no free slot, message 27 and null.
    TOsbWin* OpenStandard(std::int32_t kind, const std::string& fileName, const Maker& make,
                          const RecentFileList* list, const TSlotOptions& options);
    // A mapping pair: needs two free slots; the domain window holds one, the range window none
    // and shares the domain's document through `link` (domain, range); `retitle` names the
    // range window after its domain. Returns the domain window, or null (message 27 without
    // slots). When the range window cannot be made, the domain window and its slot are released.
    TOsbWin* OpenPair(std::int32_t kind, const std::string& fileName, const Maker& makeDomain,
                      const Maker& makeRange, const std::function<void(TOsbWin&, TOsbWin&)>& link,
                      const std::function<void(TOsbWin&)>& retitle, const RecentFileList* list,
                      const TSlotOptions& options);
    // The guess window: no slot, no frame link, no recent list, no file; opens even when every
    // slot is taken and leaves the counter alone.
    TOsbWin* OpenGuess(const Maker& make, const TSlotOptions& options);

    // The window in a slot while the slot is in use, else null.
    TOsbWin* WindowAt(int slot) const;
    WindowSlotTable& Table() const { return ProgramWindowSlots(); }

    std::int32_t untitledCounter = 0;
    // Told each window as it takes its slot, before it is created (null when a pair's domain
    // window gives its slot back).
    std::function<void(int slot, TOsbWin* window)> onSlotTaken;

private:
    // A slot for a new window (message 27 and -1 when too few are free); names an untitled one.
    int Alloc(std::string& name, std::string_view extension, int extra, int stringId);
    void HandFields(TOsbWin& w, int slot, const RecentFileList* list, const TSlotOptions& options,
                    const std::string& fileName);
    // Creates and shows the window; one whose file did not load is named as an untitled one of
    // `extension` and string `stringId`.
    void Finish(TOsbWin& w, const std::string& fileName, std::string_view extension, int stringId,
                const RecentFileList* list, const TSlotOptions& options);

    TOsbFrame* frame_;
    TWindow* messageOwner_;
    std::function<void(int)> showError_;
    std::array<TOsbWin*, kWindowSlotCount> windows_{};
};

// The window classes the frame's commands open, registered by the 2D and 3D windows' modules,
// and where the frame keeps its recent-file lists. Commands whose maker is missing do nothing.
struct TWindowMakers {
    TWindowSlots::Maker plot2D, plot3D, planets, guess;
    std::function<TOsbWin*(const std::string& name, int mode)> logAxes;        // mode 1..3
    std::function<TOsbWin*(const std::string& name, int mode)> mapDomain;      // mode 0 xy, 1 z
    std::function<TOsbWin*(const std::string& name, int mode)> mapRange;
    std::function<void(TOsbWin& domain, TOsbWin& range)> linkPair;
    std::function<void(TOsbWin& range)> retitleRange;
    std::function<const RecentFileList*(TPlotFrame&, std::int32_t kind)> recentList;
};
TWindowMakers& WindowMakers();

// The frame's window command (402 2D, 403 3D, 404 guess, 405 xy pair, 407 z pair, 409 n-body,
// 413..415 log axes) with a file name, "" from the menu.
void RunFrameWindowCommand(TPlotFrame& frame, int command, const std::string& fileName);
// Plugs RunFrameWindowCommand into the launcher frame's window commands.
void InstallFrameWindowCommands();

}  // namespace marlith
