#pragma once
// The launcher frame: the program's main window. TOsbFrame is a general frame with a client
// background, the settings file, three options, dropped files and the about box; TPlotFrame adds
// the window commands, the single-instance mark and the hand-over handler.
//
// The windows the frame opens come from higher layers: they fill PlotFrameHooks() (window
// commands, recent-file lists, the service window's help and messages) before the frame starts.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/window.h"
#include "shell/core/frame_core.h"
#include "base/text_helpers.h"
#include "resources/core/command_ids.h"

namespace marlith {

class TInstanceServer;
class TOsbWin;
class TPlotFrame;

// The file named on the command line, opened at the frame's first paint (file-system bytes).
std::string& StartupFileName();

// The frame's client window: no title, background RGB(64, 128, 128).
class TBackGrnd : public TWindow {
public:
    TBackGrnd();
};

class TAboutDlg : public TDialog {
public:
    TAboutDlg(TWindow* parent, const std::string& caption, const std::string& text);
    void SetupWindow() override;

private:
    std::string caption_;
    std::string text_;
};

class TOsbFrame : public TFrameWindow {
public:
    TOsbFrame(TWindow* parent, const std::string& caption, const std::string& menuName, const std::string& baseName);

    // Opens a file by name; nothing here.
    virtual void OpenFile(const std::string& fileName) {}
    // Sets the check marks of the three options in the menu.
    virtual void UpdateOptionChecks();
    virtual void AddRecentFile(int slotIndex, const std::string& fileName, bool fresh) {}
    virtual void RebuildRecentMenus() {}

    void SetupWindow() override;
    void Destroy() override;
    void EvPaint() override;
    void EvDropFiles(const std::vector<std::string>& names) override;

    const FrameOptions& Options() const { return options_; }
    const PlacementRecord& Placement() const { return placement_; }
    const std::string& SettingsFileName() const { return settingsName_; }
    bool AboutBoxOpen() const { return aboutOpen_; }

protected:
    void CmOpenLastFile();
    void CmDefaultValues();
    void CmShowRecentFiles();
    void CmAbout();
    void CmExit();

private:
    void StartWork();

    std::string settingsName_;
    PlacementRecord placement_;
    bool maximiseAtStart_ = false;
    // The file named on the command line was opened before the launcher's first paint.
    bool openedBeforeFirstPaint_ = false;
    bool painted_ = false;
    std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
    bool aboutOpen_ = false;
    FrameOptions options_;

    DECLARE_RESPONSE_TABLE(TOsbFrame);
};

// What the higher layers plug into the frame. Every hook may be left empty.
struct TPlotFrameHooks {
    // A window command (402..415, 404, 409) with a file name ("" from the menu).
    std::function<void(TPlotFrame&, int command, const std::string& fileName)> windowCommand;
    // After the frame's setup (hand-over mark set): read the recent-file lists, create the
    // service window.
    std::function<void(TPlotFrame&)> setup;
    // Before the mark is removed at destruction: write the recent-file lists.
    std::function<void(TPlotFrame&)> destroy;
    std::function<void(TPlotFrame&, int slotIndex, const std::string& fileName, bool fresh)> addRecentFile;
    std::function<void(TPlotFrame&)> rebuildRecentMenus;
    // "A&yuda": the program help page.
    std::function<void(TPlotFrame&)> programHelp;
    // Message `code` through the service window.
    std::function<void(TPlotFrame&, int code)> showError;
};
TPlotFrameHooks& PlotFrameHooks();

class TPlotFrame : public TOsbFrame {
public:
    TPlotFrame(TWindow* parent, const std::string& caption);
    ~TPlotFrame() override;

    void OpenFile(const std::string& fileName) override;
    void AddRecentFile(int slotIndex, const std::string& fileName, bool fresh) override;
    void RebuildRecentMenus() override;
    void SetupWindow() override;
    void Destroy() override;
    // Quitting ("Sal&ir" or the close box) asks each open document window as its own closing
    // does; one that refuses (cancel) keeps the program running.
    bool CanClose() override;

    // A name handed over by a second start ("" when it had none).
    void EvInstanceHandOver(const std::string& name);
    void ShowError(int code);
    // Whether the hand-over mark is set (the frame listens for second starts).
    bool HandOverMarkSet() const;

    // Fields for the window slots and recent-file lists.
    std::int32_t untitledCounter = 0;
    std::int32_t recentMenuPosition = 1;
    std::array<TWindow*, 12> windowSlots{};
    // The hidden service window (shell/service_window.h), or null.
    TOsbWin* serviceWindow = nullptr;

protected:
    void CmWindowCommand(int id);
    void CmProgramHelp();

private:
    std::unique_ptr<TInstanceServer> mark_;

    DECLARE_RESPONSE_TABLE(TPlotFrame);
};

}  // namespace marlith
