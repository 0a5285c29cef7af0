#pragma once
// Windows. A TWindow owns a private window-system widget and turns its events into the virtual
// operations below; derive from TWindow (or TFrameWindow, TDialog) and override what you need.
// Texts (titles, menu items, control texts) are Windows-1252 byte strings.
//
// Life cycle: construct (with `new`), Create() builds the widget and calls SetupWindow(), Show()
// shows it. CloseWindow() asks CanClose() and then destroys: Destroy() runs (override it to save
// state; call the base last), the widget goes, and a window with no parent window is deleted
// afterwards from the main loop (AutoDelete). Child windows are deleted with their parent.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/menu.h"
#include "platform/response_table.h"
#include "base/types.h"

class QWidget;

namespace marlith {

class TDC;
class TMemoryBitmap;
class TFrameWindow;
struct TWindowPrivate;

enum class TShowCmd { Hide, Normal, Show, Minimize, Maximize, Restore };

// Modifier keys and buttons held during a mouse event (the Windows MK_ values).
enum TMouseKeys : unsigned { MK_LBUTTON = 1, MK_RBUTTON = 2, MK_SHIFT = 4, MK_CONTROL = 8, MK_MBUTTON = 16 };

// A key press as windows see it.
struct TKeyPress {
    int virtualKey = 0;  // VK_ code (letters 'A'..'Z', digits '0'..'9'); see platform/core/virtual_keys.h
    int character = 0;   // Windows-1252 character typed, 0 when the key gives none
    bool shift = false, control = false, alt = false;
    bool autoRepeat = false;
};

class TWindow : public TEventHandler {
public:
    explicit TWindow(TWindow* parent = nullptr, const std::string& title = {});
    ~TWindow() override;
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    // ---- life cycle ----
    // Builds the widget (and those of child windows already constructed) and calls SetupWindow.
    bool Create();
    bool IsCreated() const;
    void Show(TShowCmd cmd = TShowCmd::Normal);
    // Shows the window in front of the program's other windows and makes it the active one.
    // Shown while a modal dialog waits (the help that a dialog's help button shows), the window
    // takes the user's input, which the dialog keeps from every other window, for as long as the
    // dialog waits; it stays open when the dialog closes.
    void ShowInFront();
    bool IsVisible() const;
    // Asks CanClose; when it agrees, destroys the window. Returns whether the window closed.
    // A dialog's `result` becomes the value Execute returns.
    virtual bool CloseWindow(int result = 0);
    // Whether the window may close now (a document asks to save here).
    virtual bool CanClose() { return true; }
    // Called once before the widget goes (closing, or the parent going).
    virtual void Destroy();
    // Windows without a parent are deleted after they are closed; turn off to keep the object.
    void SetAutoDelete(bool on);

    // ---- virtual operations fed by window-system events ----
    virtual void SetupWindow() {}
    // A paint event: by default opens a device context on the window and calls Paint.
    virtual void EvPaint();
    virtual void Paint(TDC& dc, bool erase, const TRect& rect);
    // Inside EvPaint: hands the device context of the paint under way and the rectangle to
    // repaint to `draw` (the default EvPaint hands them to Paint). Nothing outside a paint.
    void PaintOn(const std::function<void(TDC& dc, const TRect& rect)>& draw);
    virtual void EvSize(TSize clientSize) {}
    virtual void EvMove(TPoint topLeft) {}
    virtual void EvLButtonDown(unsigned keys, TPoint p) {}
    virtual void EvLButtonUp(unsigned keys, TPoint p) {}
    virtual void EvLButtonDblClk(unsigned keys, TPoint p) {}
    virtual void EvRButtonDown(unsigned keys, TPoint p) {}
    virtual void EvRButtonUp(unsigned keys, TPoint p) {}
    virtual void EvMouseMove(unsigned keys, TPoint p) {}
    virtual void EvMouseWheel(unsigned keys, int delta, TPoint p) {}
    // A key press not taken by an accelerator; return true when handled. EvChar follows for
    // keys that type a character and were not handled.
    virtual bool EvKeyDown(const TKeyPress& key) { return false; }
    virtual void EvChar(int character) {}
    virtual void EvKeyUp(const TKeyPress& key) {}
    virtual void EvSetFocus() {}
    virtual void EvKillFocus() {}
    virtual void EvTimer(int timerId) {}
    // Files dropped on a window that accepts them (DragAcceptFiles); names are file-system bytes.
    virtual void EvDropFiles(const std::vector<std::string>& names) {}
    // The window was activated (true) or deactivated.
    virtual void EvActivate(bool active) {}

    // ---- commands ----
    // Runs the command through this window's response table, then its parent's chain. Returns
    // whether some window handled it. Menus and accelerators call this.
    virtual bool ProcessCommand(int id);
    // Runs the enabler for one command id; used by menus when they open.
    virtual void EnableCommand(TCommandEnabler& ce);
    // Queues a command to run from the main loop (never on the caller's stack).
    void PostCommand(int id);

    // ---- attributes ----
    TWindow* Parent() const { return parent_; }
    const std::vector<TWindow*>& Children() const { return children_; }
    void SetCaption(const std::string& title);
    std::string GetCaption() const;
    TRect GetClientRect() const;          // (0, 0, width, height) of the drawing area
    TRect GetWindowRect() const;          // screen rectangle of the whole window
    // Places the window (screen coordinates for top-level windows, parent's client area for
    // child windows), outer frame size.
    void MoveWindow(const TRect& r);
    void SetClientSize(TSize size);
    bool IsIconic() const;
    bool IsZoomed() const;
    // The window's position and size while it is neither minimised nor maximised.
    TRect GetRestoredRect() const;
    void BringToTop();
    // Behind the other windows.
    void SendToBack();
    // In front and active. A window that the window system has not put on the screen yet comes
    // in front only: it takes the focus in its turn as the window manager maps it.
    void SetForeground();
    // The active window, the one that the keys typed go to; a window not on the screen yet
    // becomes active once the window system has put it there.
    void SetActiveWindow();
    void SetFocus();
    bool HasFocus() const;
    void Enable(bool on);
    void Invalidate(bool erase = true);
    void InvalidateRect(const TRect& r);
    // Paints pending invalid areas now, after PrepareToPaint.
    void UpdateWindow();
    // What UpdateWindow does before it paints, outside the paint: a window whose paints only copy
    // pictures drawn elsewhere brings them up to date here. Nothing by default.
    virtual void PrepareToPaint() {}
    // Background painted before Paint (none: Paint draws everything).
    void SetBackgroundColor(TColor color);
    void DragAcceptFiles(bool accept);
    // Icon by resource name (the window-class icon of the program is drawn when none is found).
    void SetIconByName(const std::string& name);
    // Timers deliver EvTimer(id) from the main loop.
    void SetTimer(int id, int milliseconds);
    void KillTimer(int id);
    void SetCapture();
    void ReleaseCapture();
    bool HasCapture() const;
    void SetCursorShape(int shape);  // 0 arrow, 1 cross, 2 wait, 3 hand, 4 size-all, 5 I-beam

    // The frame window this window belongs to (itself for a frame), or null.
    TFrameWindow* GetFrame();
    // Accelerator table by resource name; keys pressed in the window run its commands.
    void SetAccelerators(const std::string& resourceName);
    // The command of an accelerator key of this window (or of its frame), 0 when none.
    int FindAccelerator(const TKeyPress& key) const;

    // Internal: the widget (platform code only).
    QWidget* Widget() const;
    TWindowPrivate& Impl() { return *d_; }
    static TWindow* FromWidget(QWidget* w);

protected:
    // Widget creation, for the window classes of the platform layer.
    virtual QWidget* CreateWidget(QWidget* parentWidget);
    // Content widget (where Paint draws and mouse events come from); the widget itself by default.
    virtual QWidget* ContentWidget() const;

private:
    friend struct TWindowPrivate;
    friend class TFrameWindow;
    void DestroyWidget();
    void FinishCreate();
    TWindow* parent_;
    std::vector<TWindow*> children_;
    std::unique_ptr<TWindowPrivate> d_;
};

// A top-level window with a menu bar and, optionally, a client window filling it. Without a
// client the frame draws itself (Paint) like a plain window. With a client, the frame's own
// EvPaint also runs whenever the client paints.
class TFrameWindow : public TWindow {
public:
    TFrameWindow(TWindow* parent, const std::string& title, TWindow* client = nullptr);
    ~TFrameWindow() override;

    TWindow* GetClientWindow() const { return client_; }
    // Replaces the menu bar by the menu resource of that name (loading the accelerator table of
    // the same name is separate: SetAccelerators).
    bool AttachMenu(const std::string& resourceName);
    // The menu bar; empty before AttachMenu.
    TMenu& GetMenu();
    bool ProcessCommand(int id) override;
    void EnableCommand(TCommandEnabler& ce) override;
    // Runs the enablers of every item (menus also do this when they open).
    void UpdateMenuStates();

    void EvPaint() override;

protected:
    QWidget* CreateWidget(QWidget* parentWidget) override;
    QWidget* ContentWidget() const override;

private:
    TWindow* client_;
    std::unique_ptr<TMenu> menu_;
    QWidget* surface_ = nullptr;
};

}  // namespace marlith
