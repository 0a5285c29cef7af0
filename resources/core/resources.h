#pragma once
// The program's resources: string table, menus, accelerator tables, dialog templates and help
// pages. They are compiled into the program from the files under resources/ and parsed once, on
// first use. Every text is held in Windows-1252 (the files themselves are UTF-8).
//
//   std::string s = res::LoadString(298);                 // "" when the id is missing
//   const res::MenuResource* m = res::FindMenu("PLOTMENU");
//   const res::DialogTemplate* d = res::FindDialog("ABOUTBOX");
//
// Windows build menus and dialogs from these through platform/ (TFrameWindow::AttachMenu,
// TDialog); code above the platform layer normally needs only LoadString and FindHelpPage.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlith::res {

struct MenuItem {
    enum class Kind { Command, Separator, Popup };
    Kind kind = Kind::Command;
    std::string text;  // with '&' mnemonics; "\t" separates the right-aligned shortcut text
    int id = 0;
    bool grayed = false;
    bool checked = false;
    bool menuBarBreak = false;
    bool help = false;
    std::vector<MenuItem> items;  // the entries of a popup
};

struct MenuResource {
    std::vector<MenuItem> items;  // the top-level entries (popups, or plain commands)
};

struct AccelEntry {
    int key = 0;           // virtual-key code (with virtKey) or character code
    int command = 0;
    bool virtKey = false;
    bool control = false;
    bool shift = false;
    bool alt = false;
};

struct DialogControl {
    std::string kind;   // LTEXT, EDITTEXT, PUSHBUTTON, ..., or CONTROL
    std::string text;   // Windows-1252
    int id = 0;
    std::string cls;    // class of a CONTROL statement (Button, Edit, Static, ...), else ""
    std::vector<std::string> styles;  // style names; "NOT X" is stored as "!X"
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    bool HasStyle(std::string_view name) const;
};

struct DialogTemplate {
    std::string name;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    std::string caption;
    std::vector<std::string> styles;
    int fontSize = 8;
    std::string fontFace = "MS Sans Serif";
    std::vector<DialogControl> controls;
    bool HasStyle(std::string_view name) const;
    const DialogControl* Control(int id) const;
};

// Lookups in the compiled-in resources (names compare case-insensitively).
std::string LoadString(int id);                  // empty when missing
const std::string* FindString(int id);           // null when missing
const MenuResource* FindMenu(std::string_view name);
const std::vector<AccelEntry>* FindAccelerators(std::string_view name);
const DialogTemplate* FindDialog(std::string_view name);
const std::string* FindHelpPage(std::string_view name);  // Windows-1252 text
// Problems found while parsing the compiled-in files (duplicate ids, syntax errors), one line
// each with file and line; empty when all is well.
const std::vector<std::string>& LoadErrors();
// Names of the compiled-in files, as "folder/file".
std::vector<std::string> ResourceFileNames();

// Parsers, used by the store and by tests. Errors are appended as "file:line: message".
void ParseStrings(std::string_view text, const std::string& file, std::map<int, std::string>& table,
                  std::vector<std::string>& errors);
std::optional<MenuResource> ParseMenu(std::string_view text, const std::string& file,
                                      std::vector<std::string>& errors);
std::optional<std::vector<AccelEntry>> ParseAccelerators(std::string_view text, const std::string& file,
                                                         std::vector<std::string>& errors);
std::optional<DialogTemplate> ParseDialog(std::string_view text, const std::string& file,
                                          std::vector<std::string>& errors);

// One compiled-in file; the build generates the table of all of them.
struct EmbeddedFile {
    const char* folder;  // "strings", "menus", "accelerators", "dialogs", "help"
    const char* name;    // file name with extension
    const unsigned char* data;
    std::size_t size;
};
const EmbeddedFile* EmbeddedFiles(std::size_t& count);

}  // namespace marlith::res
