#include "resources/core/string_ids.h"
#include "shell/frame.h"

#include "platform/core/config_folder.h"
#include "platform/instance_channel.h"
#include "platform/key_poll.h"
#include "platform/screen.h"
#include "resources/core/resources.h"
#include "base/binary_codec.h"
#include "shell/core/window_slots.h"

namespace marlith {

std::string& StartupFileName() {
    static std::string name;
    return name;
}

TPlotFrameHooks& PlotFrameHooks() {
    static TPlotFrameHooks hooks;
    return hooks;
}

// ---------------------------------------------------------------------------------------------

TBackGrnd::TBackGrnd() : TWindow(nullptr) { SetBackgroundColor(TColor(64, 128, 128)); }

TAboutDlg::TAboutDlg(TWindow* parent, const std::string& caption, const std::string& text)
    : TDialog(parent, "ABOUTBOX"), caption_(caption), text_(text) {}

void TAboutDlg::SetupWindow() {
    TDialog::SetupWindow();
    SetItemText(211, text_);
    SetCaption(caption_);
}

// ---------------------------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE(TOsbFrame, TFrameWindow)
    EV_COMMAND(CM_OPENLAST, CmOpenLastFile),
    EV_COMMAND(CM_DEFAULTS, CmDefaultValues),
    EV_COMMAND(CM_SHOWRECENT, CmShowRecentFiles),
    EV_COMMAND(CM_ABOUT, CmAbout),
    EV_COMMAND(CM_EXIT, CmExit),
END_RESPONSE_TABLE;

TOsbFrame::TOsbFrame(TWindow* parent, const std::string& caption, const std::string& menuName,
                     const std::string& baseName)
    : TFrameWindow(parent, caption, new TBackGrnd) {
    AttachMenu(menuName);
    SetAccelerators(menuName);
    settingsName_ = baseName + ".ini";
    options_.defaultValues = 1;
    placement_ = InitialFramePlacement();
    ConfigFolder();  // the settings folder exists from now on
    options_.openLastFile = 0;
    options_.showRecentFiles = 1;
    aboutOpen_ = false;
}

void TOsbFrame::SetupWindow() {
    TFrameWindow::SetupWindow();
    SetIconByName(res::LoadString(kStringProgramIcon));
    maximiseAtStart_ = false;
    std::vector<std::uint8_t> bytes;
    if (readWholeFile(ConfigFile(settingsName_), bytes, 4096)) {
        ReadFrameSettings(bytes, placement_, options_);
        maximiseAtStart_ = placement_.maximised != 0;
    }
    if (!PlacementFits(placement_, ScreenSize())) placement_ = FallbackFramePlacement();
    MoveWindow(TRect(placement_.x, placement_.y, placement_.x + placement_.width, placement_.y + placement_.height));
    ApplyOptionExclusion(options_);
    UpdateOptionChecks();
    DragAcceptFiles(true);
    // What the launcher does at start runs from the main loop as soon as it turns, not at the
    // launcher's first paint: a paint comes only once the window system has put the window on
    // the screen, which a busy window manager may leave until some other input arrives.
    RunFromMainLoop([this, alive = std::weak_ptr<int>(lifeToken_)] {
        if (!alive.expired() && IsCreated()) StartWork();
    });
}

void TOsbFrame::Destroy() {
    if (IsCreated()) {
        TRect r = GetRestoredRect();
        PlacementRecord restored;
        restored.Set(r.left, r.top, r.Width(), r.Height(), 0);
        // A settings file that cannot be written is skipped without a message.
        writeFileAtomically(ConfigFile(settingsName_), WriteFrameSettings(restored, IsZoomed(), options_));
    }
    TFrameWindow::Destroy();
}

void TOsbFrame::StartWork() {
    // Maximised when its saved placement says so; then the file named on the command line. The
    // name is taken before the opening, so it opens once.
    if (maximiseAtStart_) {
        maximiseAtStart_ = false;
        Show(TShowCmd::Maximize);
    }
    std::string name;
    name.swap(StartupFileName());
    if (name.empty()) return;
    openedBeforeFirstPaint_ = !painted_;
    OpenFile(name);
}

void TOsbFrame::EvPaint() {
    // A window manager that puts the launcher on the screen only after the document's windows
    // would leave it in front of them: it goes behind, where it is when it comes first.
    if (!painted_) {
        painted_ = true;
        if (openedBeforeFirstPaint_) SendToBack();
    }
    TFrameWindow::EvPaint();
}

void TOsbFrame::EvDropFiles(const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (n.size() <= kMaxStartupName) OpenFile(n);  // longer names are refused
}

void TOsbFrame::UpdateOptionChecks() {
    TMenu& m = GetMenu();
    m.CheckItem(CM_SHOWRECENT, options_.showRecentFiles != 0);
    m.CheckItem(CM_DEFAULTS, options_.defaultValues != 0);
    m.CheckItem(CM_OPENLAST, options_.openLastFile != 0);
}

void TOsbFrame::CmOpenLastFile() {
    ToggleOpenLastFile(options_);
    UpdateOptionChecks();
}

void TOsbFrame::CmDefaultValues() {
    ToggleDefaultValues(options_);
    UpdateOptionChecks();
}

void TOsbFrame::CmShowRecentFiles() {
    ToggleShowRecentFiles(options_);
    RebuildRecentMenus();
    UpdateOptionChecks();
}

void TOsbFrame::CmAbout() {
    if (aboutOpen_) return;
    std::string text = AboutText(res::LoadString);
    std::string caption = AboutCaption(res::LoadString);
    aboutOpen_ = true;
    TAboutDlg dlg(this, caption, text);
    dlg.Execute();
    aboutOpen_ = false;
}

void TOsbFrame::CmExit() { CloseWindow(); }

// ---------------------------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE(TPlotFrame, TOsbFrame)
    EV_COMMAND_AND_ID(CM_NEW2D, CmWindowCommand),
    EV_COMMAND_AND_ID(CM_NEW3D, CmWindowCommand),
    EV_COMMAND_AND_ID(CM_GUESS, CmWindowCommand),
    EV_COMMAND_AND_ID(CM_MAPXY, CmWindowCommand),
    EV_COMMAND_AND_ID(CM_MAPZ, CmWindowCommand),
    EV_COMMAND_AND_ID(CM_NBODY, CmWindowCommand),
    EV_COMMAND_AND_ID(CM_LOGX, CmWindowCommand),
    EV_COMMAND_AND_ID(CM_LOGY, CmWindowCommand),
    EV_COMMAND_AND_ID(CM_LOGXY, CmWindowCommand),
    EV_COMMAND(CM_PROGHELP, CmProgramHelp),
END_RESPONSE_TABLE;

TPlotFrame::TPlotFrame(TWindow* parent, const std::string& caption)
    : TOsbFrame(parent, caption, "PLOTMENU", "kx") {}

TPlotFrame::~TPlotFrame() = default;

void TPlotFrame::SetupWindow() {
    TOsbFrame::SetupWindow();
    // The mark: second starts find this instance from now on.
    TPlotFrame* self = this;
    mark_ = std::make_unique<TInstanceServer>([self](const std::string& name) { self->EvInstanceHandOver(name); });
    if (auto& h = PlotFrameHooks().setup) h(*this);
}

void TPlotFrame::Destroy() {
    if (IsCreated()) {
        if (auto& h = PlotFrameHooks().destroy) h(*this);
        mark_.reset();
    }
    TOsbFrame::Destroy();
}

bool TPlotFrame::CanClose() {
    for (int slot = 0; slot < kWindowSlotCount; ++slot) {
        if (ProgramWindowSlots().Entry(slot) < 1) continue;  // free: its old pointer means nothing
        TWindow* w = windowSlots[std::size_t(slot)];
        if (w && w->IsCreated() && !w->CanClose()) return false;
    }
    return TOsbFrame::CanClose();
}

bool TPlotFrame::HandOverMarkSet() const { return mark_ && mark_->Listening(); }

void TPlotFrame::EvInstanceHandOver(const std::string& name) {
    if (name.empty() || !IsCreated()) return;  // no name: nothing at all happens
    if (IsIconic()) Show(TShowCmd::Restore);
    BringToTop();
    if (name.size() > 1) OpenFile(name);
}

void TPlotFrame::OpenFile(const std::string& fileName) {
    std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || fileName.size() - dot != 4) return;
    SetForeground();
    int command = 0;
    switch (OpenKindForName(fileName)) {
    case FrameOpenKind::Plot2D: command = CM_NEW2D; break;
    case FrameOpenKind::Plot3D: command = CM_NEW3D; break;
    case FrameOpenKind::MappingXY: command = CM_MAPXY; break;
    case FrameOpenKind::MappingZ: command = CM_MAPZ; break;
    case FrameOpenKind::LogAxes: command = CM_LOGX; break;
    case FrameOpenKind::None: return;
    }
    if (auto& h = PlotFrameHooks().windowCommand) h(*this, command, fileName);
}

void TPlotFrame::AddRecentFile(int slotIndex, const std::string& fileName, bool fresh) {
    if (auto& h = PlotFrameHooks().addRecentFile) h(*this, slotIndex, fileName, fresh);
}

void TPlotFrame::RebuildRecentMenus() {
    if (auto& h = PlotFrameHooks().rebuildRecentMenus) h(*this);
}

void TPlotFrame::ShowError(int code) {
    if (auto& h = PlotFrameHooks().showError) h(*this, code);
}

void TPlotFrame::CmWindowCommand(int id) {
    if (auto& h = PlotFrameHooks().windowCommand) h(*this, id, std::string());
}

void TPlotFrame::CmProgramHelp() {
    if (auto& h = PlotFrameHooks().programHelp) h(*this);
}

}  // namespace marlith
