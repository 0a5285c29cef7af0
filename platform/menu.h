#pragma once
// A menu bar or popup menu, addressed by command id or by position. Item texts are Windows-1252
// with '&' before the mnemonic letter and "\t" before the right-aligned shortcut text.
// Items run their command through the owning window's ProcessCommand; enablers run when a
// menu opens.

#include <memory>
#include <string>
#include <vector>

class QMenuBar;
class QMenu;
class QWidget;

namespace marlith {

class TWindow;
namespace res { struct MenuResource; }

class TMenu {
public:
    // A menu bar for the window (owned by the window's widget), or an empty one without widget.
    explicit TMenu(TWindow* owner = nullptr);
    ~TMenu();
    TMenu(const TMenu&) = delete;
    TMenu& operator=(const TMenu&) = delete;

    // Replaces every item by the menu resource's items.
    void Load(const res::MenuResource& resource);

    // ---- by command id (searched through all popups) ----
    bool HasItem(int id) const;
    void CheckItem(int id, bool checked);
    bool IsChecked(int id) const;
    void EnableItem(int id, bool enabled);
    bool IsEnabled(int id) const;
    void SetItemText(int id, const std::string& text);
    std::string GetItemText(int id) const;
    bool RemoveItemById(int id);

    // ---- by position: `path` is a list of popup positions from the bar ({} = the bar) ----
    // Number of items of the popup at path (separators count).
    int ItemCount(const std::vector<int>& path = {}) const;
    // Text of the item at `position` of the popup at path ("" for a separator).
    std::string ItemTextAt(const std::vector<int>& path, int position) const;
    int ItemIdAt(const std::vector<int>& path, int position) const;  // 0 separator, -1 popup
    // Insert a command (id != 0) or a separator (id == 0) before `position` (-1 appends).
    void InsertItem(const std::vector<int>& path, int position, int id, const std::string& text);
    // Insert an empty popup titled `text` before `position` (-1 appends).
    void InsertPopup(const std::vector<int>& path, int position, const std::string& text);
    void RemoveItemAt(const std::vector<int>& path, int position);
    // Greys or enables the item at `position` (a popup of the bar too: its whole menu).
    void EnableItemAt(const std::vector<int>& path, int position, bool enabled);
    bool IsEnabledAt(const std::vector<int>& path, int position) const;

    // Runs the owner's enablers for every item (what opening the menus does).
    void RunEnablers();

    // Internal.
    QMenuBar* Bar() const;
    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

}  // namespace marlith
