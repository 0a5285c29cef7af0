/*
 * Loads the program's embedded resource files: strings, menus, accelerator tables, dialog
 * templates and help pages, all read from text in a resource-script syntax. A Lexer splits a file
 * into tokens once, and per-kind parsers walk those tokens, writing messages as "path:line: text"
 * into a caller's error list. The embedded files of each kind are parsed together into a Store on
 * the first lookup of that kind, and that result is then kept for the life of the program. Menus,
 * dialogs and help pages are first tried as a single file named like the request; any that fail
 * fall back to the whole-kind parse.
 */
#include "resources/core/resources.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "base/codepage.h"
#include "base/virtual_keys.h"

namespace marlith::res {

namespace {

// Returns an ASCII-uppercased copy; every keyword, style and lookup key is compared in this form.
std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = char(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// ---- tokens of the resource-script formats ----
struct Token {
    enum Kind { Word, Str, Comma, Pipe, End } kind = End;
    std::string text;
    int line = 0;
};

// Tokenizes the whole text in the constructor; the parsers then move through the tokens with
// peek/next/accept, never going backwards.
class Lexer {
public:
    // Whitespace does not clear lineStart, so indented "#" or "//" lines are comments too; a "#"
    // after a token on the same line is read as part of a word.
    Lexer(std::string_view text, const std::string& file, std::vector<std::string>& errors)
        : file_(file), errors_(errors) {
        int line = 1;
        std::size_t i = 0;
        bool lineStart = true;
        while (i < text.size()) {
            char c = text[i];
            if (c == '\n') { ++line; ++i; lineStart = true; continue; }
            if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
            // The comment test runs only while lineStart holds, so "a // b" yields three words.
            if (lineStart && (c == '#' || (c == '/' && i + 1 < text.size() && text[i + 1] == '/'))) {
                while (i < text.size() && text[i] != '\n') ++i;
                continue;
            }
            lineStart = false;
            if (c == ',') { tokens_.push_back({Token::Comma, ",", line}); ++i; continue; }
            if (c == '|') { tokens_.push_back({Token::Pipe, "|", line}); ++i; continue; }
            // Braces become BEGIN and END words, so "{ ... }" and "BEGIN ... END" parse the same
            // way.
            if (c == '{') { tokens_.push_back({Token::Word, "BEGIN", line}); ++i; continue; }
            if (c == '}') { tokens_.push_back({Token::Word, "END", line}); ++i; continue; }
            if (c == '"') {
                ++i;
                // The plain text before an escape is converted before the escape's byte is
                // appended, so escaped bytes skip the conversion.
                std::string raw;  // UTF-8 pieces converted at once, escapes appended as bytes
                std::string out;
                bool closed = false;
                while (i < text.size()) {
                    char d = text[i];
                    if (d == '"') { closed = true; ++i; break; }
                    // A newline ends the string unclosed; the token is still pushed after the
                    // error is recorded.
                    if (d == '\n') break;
                    if (d == '\\' && i + 1 < text.size()) {
                        out += Utf8ToWin1252(raw);
                        raw.clear();
                        char e = text[i + 1];
                        i += 2;
                        switch (e) {
                        case 'n': out += '\n'; break;
                        case 'r': out += '\r'; break;
                        case 't': out += '\t'; break;
                        case 'b': out += '\b'; break;
                        case '"': out += '"'; break;
                        case '\\': out += '\\'; break;
                        // Reads at most two hex digits: "\x123" gives byte 1*16+2 = 18 followed by
                        // a literal '3'. With no digit, an error is recorded and a zero byte is
                        // still appended.
                        case 'x': {
                            int v = 0, n = 0;
                            while (n < 2 && i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i]))) {
                                char h = text[i];
                                v = v * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
                                ++i;
                                ++n;
                            }
                            if (n == 0) error(line, "bad \\x escape");
                            out += char(v);
                            break;
                        }
                        // An unknown escape is recorded as an error and adds nothing to the text.
                        default: error(line, std::string("unknown escape \\") + e);
                        }
                        continue;
                    }
                    raw += d;
                    ++i;
                }
                out += Utf8ToWin1252(raw);
                if (!closed) error(line, "unterminated string");
                tokens_.push_back({Token::Str, out, line});
                continue;
            }
            std::string word;
            while (i < text.size()) {
                char d = text[i];
                // A word ends at whitespace, ',', '|' or '"' but not at a brace, so "x{" is one
                // word.
                if (d == ' ' || d == '\t' || d == '\r' || d == '\n' || d == ',' || d == '|' || d == '"') break;
                word += d;
                ++i;
            }
            tokens_.push_back({Token::Word, word, line});
        }
        endLine_ = line;
    }

    const Token& peek() const { return pos_ < tokens_.size() ? tokens_[pos_] : endToken(); }
    Token next() { return pos_ < tokens_.size() ? tokens_[pos_++] : endToken(); }
    bool atEnd() const { return pos_ >= tokens_.size(); }
    // w must already be uppercase, because only the token's text is uppercased here.
    bool acceptWord(std::string_view w) {
        if (peek().kind == Token::Word && upper(peek().text) == w) { ++pos_; return true; }
        return false;
    }
    bool accept(Token::Kind k) {
        if (peek().kind == k) { ++pos_; return true; }
        return false;
    }
    int line() const { return atEnd() ? endLine_ : peek().line; }
    void error(int line, const std::string& msg) { errors_.push_back(file_ + ":" + std::to_string(line) + ": " + msg); }
    void error(const std::string& msg) { error(line(), msg); }

    // strtol with base 0 also takes hex and octal: "0x10" gives 16 and "010" gives 8. The value is
    // narrowed to int, and on failure nothing is consumed.
    bool number(int& out) {
        const Token& t = peek();
        if (t.kind != Token::Word) { error("number expected"); return false; }
        char* end = nullptr;
        long v = std::strtol(t.text.c_str(), &end, 0);
        if (t.text.empty() || *end != 0) { error("number expected, found '" + t.text + "'"); return false; }
        out = int(v);
        ++pos_;
        return true;
    }
    // Takes only a quoted token and leaves any other token in place for the caller's recovery.
    bool string(std::string& out) {
        if (peek().kind != Token::Str) { error("quoted text expected"); return false; }
        out = next().text;
        return true;
    }
    bool comma() {
        if (accept(Token::Comma)) return true;
        error("',' expected");
        return false;
    }

private:
    const Token& endToken() const {
        static const Token t{Token::End, "", 0};
        return t;
    }
    std::string file_;
    std::vector<std::string>& errors_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    int endLine_ = 0;
};

// ---- menus ----
bool parseMenuBlock(Lexer& lx, std::vector<MenuItem>& items) {
    // Parses one BEGIN ... END level, calling itself for each POPUP, so nesting depth follows the
    // script.
    if (!lx.acceptWord("BEGIN")) { lx.error("BEGIN expected"); return false; }
    while (!lx.acceptWord("END")) {
        // acceptWord fails on the End token, so without this test a missing END would loop
        // forever.
        if (lx.atEnd()) { lx.error("END expected"); return false; }
        if (lx.acceptWord("POPUP")) {
            MenuItem item;
            item.kind = MenuItem::Kind::Popup;
            if (!lx.string(item.text)) return false;
            while (lx.accept(Token::Comma)) {
                // next() after a trailing comma can return the End token; its empty text then
                // fails as an unknown option.
                std::string opt = upper(lx.next().text);
                // Popups take no CHECKED option; the MENUITEM loop below does.
                if (opt == "GRAYED" || opt == "INACTIVE") item.grayed = true;
                else if (opt == "HELP") item.help = true;
                else if (opt == "MENUBARBREAK" || opt == "MENUBREAK") item.menuBarBreak = true;
                else { lx.error("unknown menu option " + opt); return false; }
            }
            if (!parseMenuBlock(lx, item.items)) return false;
            items.push_back(std::move(item));
        } else if (lx.acceptWord("MENUITEM")) {
            MenuItem item;
            // A separator takes no text, id or options.
            if (lx.acceptWord("SEPARATOR")) {
                item.kind = MenuItem::Kind::Separator;
                items.push_back(item);
                continue;
            }
            if (!lx.string(item.text) || !lx.comma() || !lx.number(item.id)) return false;
            while (lx.accept(Token::Comma)) {
                std::string opt = upper(lx.next().text);
                if (opt == "GRAYED" || opt == "INACTIVE") item.grayed = true;
                else if (opt == "CHECKED") item.checked = true;
                else if (opt == "HELP") item.help = true;
                else if (opt == "MENUBARBREAK" || opt == "MENUBREAK") item.menuBarBreak = true;
                else { lx.error("unknown menu option " + opt); return false; }
            }
            items.push_back(std::move(item));
        } else {
            lx.error("POPUP or MENUITEM expected, found '" + lx.peek().text + "'");
            return false;
        }
    }
    return true;
}

// ---- accelerators ----
int virtualKeyByName(const std::string& name) {
    // The lookup is case-sensitive, so callers pass uppercase names.
    static const std::map<std::string, int> names = {
        {"VK_BACK", VK_BACK},         {"VK_TAB", VK_TAB},       {"VK_RETURN", VK_RETURN},
        {"VK_ESCAPE", VK_ESCAPE},     {"VK_SPACE", VK_SPACE},   {"VK_PRIOR", VK_PRIOR},
        {"VK_NEXT", VK_NEXT},         {"VK_END", VK_END},       {"VK_HOME", VK_HOME},
        {"VK_LEFT", VK_LEFT},         {"VK_UP", VK_UP},         {"VK_RIGHT", VK_RIGHT},
        {"VK_DOWN", VK_DOWN},         {"VK_INSERT", VK_INSERT}, {"VK_DELETE", VK_DELETE},
        {"VK_MULTIPLY", VK_MULTIPLY}, {"VK_ADD", VK_ADD},       {"VK_SUBTRACT", VK_SUBTRACT},
        {"VK_DECIMAL", VK_DECIMAL},   {"VK_DIVIDE", VK_DIVIDE}, {"VK_PAUSE", VK_PAUSE},
    };
    auto it = names.find(name);
    if (it != names.end()) return it->second;
    // Function keys are computed from their number: "VK_F12" gives VK_F1 + 11. Numbers outside
    // 1..24 fall through.
    if (name.size() >= 5 && name.rfind("VK_F", 0) == 0) {
        int n = std::atoi(name.c_str() + 4);
        if (n >= 1 && n <= 24) return VK_F1 + n - 1;
    }
    // Only a single trailing digit is accepted: "VK_NUMPAD7" (10 characters) gives VK_NUMPAD0 + 7.
    if (name.rfind("VK_NUMPAD", 0) == 0 && name.size() == 10 && std::isdigit(static_cast<unsigned char>(name[9])))
        return VK_NUMPAD0 + (name[9] - '0');
    // 0 means "no such name"; ParseAccelerators then tries the text as a number.
    return 0;
}

// ---- dialogs ----
const std::map<std::string, bool>& controlKinds() {  // kind -> has a text argument
    // True marks kinds whose text (quoted or a bare word) comes before the id; EDITTEXT, LISTBOX,
    // COMBOBOX and SCROLLBAR start with the id.
    static const std::map<std::string, bool> kinds = {
        {"LTEXT", true},         {"RTEXT", true},           {"CTEXT", true},        {"EDITTEXT", false},
        {"PUSHBUTTON", true},    {"DEFPUSHBUTTON", true},   {"CHECKBOX", true},     {"AUTOCHECKBOX", true},
        {"RADIOBUTTON", true},   {"AUTORADIOBUTTON", true}, {"GROUPBOX", true},     {"LISTBOX", false},
        {"COMBOBOX", false},     {"SCROLLBAR", false},      {"ICON", true},         {"CONTROL", true},
        {"STATE3", true},        {"AUTO3STATE", true},
    };
    return kinds;
}

// Style expression: NAME [| NAME]..., "NOT NAME" allowed; numbers are kept as written.
void parseStyles(Lexer& lx, std::vector<std::string>& styles) {
    // Negated names are stored with a leading '!'. Errors are only recorded and nothing is
    // returned, so callers find them by the growth of the error list.
    do {
        bool negate = lx.acceptWord("NOT");
        if (lx.peek().kind != Token::Word) { lx.error("style expected"); return; }
        std::string s = upper(lx.next().text);
        styles.push_back(negate ? "!" + s : s);
    } while (lx.accept(Token::Pipe));
}

// An exact match, so "!WS_X" never matches "WS_X" and name must be uppercase.
bool hasStyle(const std::vector<std::string>& styles, std::string_view name) {
    return std::find(styles.begin(), styles.end(), name) != styles.end();
}

// ---- the store ----
struct Store {
    // Only the maps of the one kind a Store was built for get filled; errors holds that kind's
    // parse messages.
    std::map<int, std::string> strings;
    std::map<std::string, MenuResource> menus;
    std::map<std::string, std::vector<AccelEntry>> accels;
    std::map<std::string, DialogTemplate> dialogs;
    std::map<std::string, std::string> help;
    std::vector<std::string> errors;
};

// Drops only the last extension and uppercases: "Main.dlg.rc" gives "MAIN.DLG".
std::string stem(const std::string& file) {
    auto dot = file.rfind('.');
    return upper(dot == std::string::npos ? file : file.substr(0, dot));
}

// Parses the embedded files of one kind of resource (their folder) into `st`.
void parseFolder(Store& st, std::string_view wanted) {
    // Files are taken in embedded order. Duplicates keep the first entry, because emplace does not
    // overwrite, and the later one is reported.
    std::size_t count = 0;
    const EmbeddedFile* files = EmbeddedFiles(count);
    for (std::size_t i = 0; i < count; ++i) {
        const EmbeddedFile& f = files[i];
        std::string folder = f.folder;
        if (folder != wanted) continue;
        std::string name = f.name;
        std::string path = folder + "/" + name;
        std::string_view text(reinterpret_cast<const char*>(f.data), f.size);
        if (folder == "strings") {
            ParseStrings(text, path, st.strings, st.errors);
        } else if (folder == "menus") {
            if (auto m = ParseMenu(text, path, st.errors)) {
                if (!st.menus.emplace(stem(name), std::move(*m)).second) st.errors.push_back(path + ": menu defined twice");
            }
        } else if (folder == "accelerators") {
            if (auto a = ParseAccelerators(text, path, st.errors)) {
                if (!st.accels.emplace(stem(name), std::move(*a)).second) st.errors.push_back(path + ": accelerators defined twice");
            }
        } else if (folder == "dialogs") {
            if (auto d = ParseDialog(text, path, st.errors)) {
                // Dialogs are keyed by the template name inside the file; a file name that differs
                // is reported, but the template is still stored under its own name.
                std::string key = upper(d->name);
                if (key != stem(name)) st.errors.push_back(path + ": template " + d->name + " in a file of another name");
                if (!st.dialogs.emplace(key, std::move(*d)).second) st.errors.push_back(path + ": dialog defined twice");
            }
        } else if (folder == "help") {
            std::string body = Utf8ToWin1252(text);
            if (!st.help.emplace(stem(name), std::move(body)).second) st.errors.push_back(path + ": help page defined twice");
        }
    }
}

// Each kind of resource is parsed the first time one of its kind is asked for: the first window
// needs strings, menus and accelerators, and no dialog template or help page.
template <int Kind>
const Store& kindStore() {
    // A function-local static, so each Kind is parsed once, on first use, with initialization
    // serialized between threads; Kind indexes kFolders.
    static const Store s = [] {
        Store st;
        static constexpr std::string_view kFolders[] = {"strings", "menus", "accelerators", "dialogs", "help"};
        parseFolder(st, kFolders[Kind]);
        return st;
    }();
    return s;
}
const Store& strings() { return kindStore<0>(); }
const Store& menus() { return kindStore<1>(); }
const Store& accelerators() { return kindStore<2>(); }
const Store& dialogs() { return kindStore<3>(); }
const Store& helpPages() { return kindStore<4>(); }

template <class M>
auto findByName(const M& map, std::string_view name) -> const typename M::mapped_type* {
    // The name is uppercased to match the keys made by stem and upper.
    auto it = map.find(upper(name));
    return it == map.end() ? nullptr : &it->second;
}

// One menu, dialog template or help page, parsed alone from the file of its name the first time it
// is asked for (a window needs its own menu and dialogs, not every one of them). Anything that does
// not parse cleanly there, or is named otherwise than its file, is looked up in the whole kind's
// parse, which decides as it always does.
template <class T>
const T* findOne(std::string_view folder, std::string_view name, const std::map<std::string, T>& (*whole)(),
                 std::optional<T> (*parse)(std::string_view text, const std::string& path, std::string& key)) {
    // The static maps exist once per T, and the lock covers the cache, the single-file parse and
    // the whole-kind fallback.
    static std::mutex guard;
    // Owns the single-file results; unique_ptr keeps the returned addresses stable when the map
    // grows.
    static std::map<std::string, std::unique_ptr<T>> parsed;
    static std::map<std::string, const T*> found;
    const std::string key = upper(name);
    std::lock_guard<std::mutex> lock(guard);
    // nullptr results are cached too, so a missing name is searched only once.
    if (auto it = found.find(key); it != found.end()) return it->second;
    const T* result = nullptr;
    std::size_t count = 0;
    const EmbeddedFile* files = EmbeddedFiles(count);
    int matches = 0;
    const EmbeddedFile* file = nullptr;
    for (std::size_t i = 0; i < count; ++i)
        if (folder == files[i].folder && stem(files[i].name) == key) {
            file = &files[i];
            ++matches;
        }
    // Exactly one file must have this stem: with "Main.rc" and "main.txt" both present, matches is
    // 2 and the whole-kind parse decides.
    if (matches == 1) {
        std::string parsedKey;
        const std::string path = std::string(file->folder) + "/" + file->name;
        std::optional<T> one =
            parse(std::string_view(reinterpret_cast<const char*>(file->data), file->size), path, parsedKey);
        // The key the parser reports must equal the requested one, so a dialog file whose template
        // has another name is left to the fallback.
        if (one && parsedKey == key) {
            auto& slot = parsed[key];
            slot = std::make_unique<T>(std::move(*one));
            result = slot.get();
        }
    }
    if (!result) result = findByName(whole(), name);
    found[key] = result;
    return result;
}


}  // namespace

// Both HasStyle methods need the uppercase name and do not see negated ("!") entries.
bool DialogControl::HasStyle(std::string_view name) const { return hasStyle(styles, name); }
bool DialogTemplate::HasStyle(std::string_view name) const { return hasStyle(styles, name); }
// Returns the first control with this id, by a linear search.
const DialogControl* DialogTemplate::Control(int id) const {
    for (const auto& c : controls)
        if (c.id == id) return &c;
    return nullptr;
}

void ParseStrings(std::string_view text, const std::string& file, std::map<int, std::string>& table,
                  std::vector<std::string>& errors) {
    Lexer lx(text, file, errors);
    while (!lx.atEnd()) {
        int line = lx.line();
        int id = 0;
        std::string s;
        // On a bad id the token is skipped, so parsing resumes at the next token.
        if (!lx.number(id)) { lx.next(); continue; }
        // The id is already consumed, so the next pass tries the unexpected token as an id.
        if (!lx.string(s)) continue;
        // The first definition stays; the error gives the line where the duplicate id starts.
        if (!table.emplace(id, std::move(s)).second)
            lx.error(line, "string " + std::to_string(id) + " defined twice");
    }
}

std::optional<MenuResource> ParseMenu(std::string_view text, const std::string& file, std::vector<std::string>& errors) {
    Lexer lx(text, file, errors);
    // The body may be given bare (POPUP ... / MENUITEM ...) or wrapped in "NAME MENU BEGIN ... END".
    MenuResource menu;
    // A first word other than POPUP or MENUITEM is taken as the menu's name, and the wrapper form
    // is parsed. Empty text gives the End token, which goes to the bare branch and yields an empty
    // menu.
    if (lx.peek().kind == Token::Word && upper(lx.peek().text) != "POPUP" && upper(lx.peek().text) != "MENUITEM") {
        lx.next();
        if (!lx.acceptWord("MENU")) { lx.error("MENU expected"); return std::nullopt; }
        if (!parseMenuBlock(lx, menu.items)) return std::nullopt;
    } else {
        // Wrap the bare body in an implicit block.
        std::size_t before = errors.size();
        while (!lx.atEnd()) {
            std::vector<MenuItem> one;
            if (lx.acceptWord("POPUP")) {
                MenuItem item;
                item.kind = MenuItem::Kind::Popup;
                if (!lx.string(item.text)) return std::nullopt;
                while (lx.accept(Token::Comma)) {
                    std::string opt = upper(lx.next().text);
                    // In the bare form, unknown options are ignored instead of reported.
                    if (opt == "HELP") item.help = true;
                    else if (opt == "GRAYED") item.grayed = true;
                    else if (opt == "MENUBARBREAK" || opt == "MENUBREAK") item.menuBarBreak = true;
                }
                if (!parseMenuBlock(lx, item.items)) return std::nullopt;
                menu.items.push_back(std::move(item));
            } else if (lx.peek().kind == Token::Word && upper(lx.peek().text) == "MENUITEM") {
                // Reuse the block parser on a single entry.
                MenuItem item;
                lx.next();
                if (!lx.string(item.text) || !lx.comma() || !lx.number(item.id)) return std::nullopt;
                while (lx.accept(Token::Comma)) {
                    std::string opt = upper(lx.next().text);
                    if (opt == "GRAYED") item.grayed = true;
                    else if (opt == "CHECKED") item.checked = true;
                    else if (opt == "HELP") item.help = true;
                    else if (opt == "MENUBARBREAK" || opt == "MENUBREAK") item.menuBarBreak = true;
                }
                menu.items.push_back(std::move(item));
            } else {
                lx.error("POPUP or MENUITEM expected, found '" + lx.peek().text + "'");
                return std::nullopt;
            }
        }
        // The count of errors grows on lexer errors as well, such as an unterminated string, and
        // any new one rejects the whole menu.
        if (errors.size() != before) return std::nullopt;
    }
    return menu;
}

std::optional<std::vector<AccelEntry>> ParseAccelerators(std::string_view text, const std::string& file,
                                                         std::vector<std::string>& errors) {
    Lexer lx(text, file, errors);
    std::size_t before = errors.size();
    std::vector<AccelEntry> table;
    // Optional wrapper "NAME ACCELERATORS BEGIN ... END".
    bool wrapped = false;
    // Any first word not beginning with "VK_" is consumed as the wrapper's name.
    if (lx.peek().kind == Token::Word && upper(lx.peek().text).rfind("VK_", 0) != 0) {
        lx.next();
        if (!lx.acceptWord("ACCELERATORS") || !lx.acceptWord("BEGIN")) { lx.error("ACCELERATORS BEGIN expected"); return std::nullopt; }
        wrapped = true;
    }
    while (!lx.atEnd()) {
        if (wrapped && lx.acceptWord("END")) break;
        AccelEntry e;
        Token key = lx.next();
        int line = key.line;
        std::string keyText = key.text;
        if (!lx.comma() || !lx.number(e.command)) return std::nullopt;
        while (lx.peek().kind == Token::Comma) {
            lx.next();
            std::string f = upper(lx.next().text);
            if (f == "VIRTKEY") e.virtKey = true;
            else if (f == "CONTROL") e.control = true;
            else if (f == "SHIFT") e.shift = true;
            else if (f == "ALT") e.alt = true;
            else if (f == "ASCII" || f == "NOINVERT") {}
            else { lx.error(line, "unknown accelerator flag " + f); return std::nullopt; }
        }
        if (key.kind == Token::Str) {
            // "^C" sets control and keeps 'C'. With VIRTKEY, "a" is stored as 'A'.
            if (keyText.size() == 2 && keyText[0] == '^') {  // "^C": control character
                e.control = true;
                keyText = keyText.substr(1);
            }
            if (keyText.size() != 1) { lx.error(line, "one character expected"); return std::nullopt; }
            unsigned char c = static_cast<unsigned char>(keyText[0]);
            e.key = e.virtKey ? std::toupper(c) : c;
        } else if (key.kind == Token::Word) {
            int vk = virtualKeyByName(upper(keyText));
            if (vk == 0) {
                char* end = nullptr;
                // A non-name word is read as a number: "0x70" and "112" both give 112.
                long v = std::strtol(keyText.c_str(), &end, 0);
                if (keyText.empty() || *end != 0) { lx.error(line, "unknown key " + keyText); return std::nullopt; }
                vk = int(v);
            }
            e.key = vk;
        } else {
            lx.error(line, "key expected");
            return std::nullopt;
        }
        table.push_back(e);
    }
    // Also rejects tables whose only errors came from the lexer.
    if (errors.size() != before) return std::nullopt;
    return table;
}

std::optional<DialogTemplate> ParseDialog(std::string_view text, const std::string& file, std::vector<std::string>& errors) {
    Lexer lx(text, file, errors);
    std::size_t before = errors.size();
    DialogTemplate d;
    Token name = lx.next();
    if (name.kind != Token::Word) { lx.error("template name expected"); return std::nullopt; }
    d.name = name.text;
    // Either keyword is accepted, and both use the same syntax.
    if (!lx.acceptWord("DIALOG") && !lx.acceptWord("DIALOGEX")) { lx.error("DIALOG expected"); return std::nullopt; }
    if (!lx.number(d.x) || !lx.comma() || !lx.number(d.y) || !lx.comma() || !lx.number(d.cx) || !lx.comma() ||
        !lx.number(d.cy))
        return std::nullopt;
    // The options may come in any order and be repeated: STYLE entries add up, and a later CAPTION
    // or FONT replaces an earlier one. The EXSTYLE and CLASS values are read and discarded.
    for (;;) {
        if (lx.acceptWord("STYLE")) {
            parseStyles(lx, d.styles);
        } else if (lx.acceptWord("EXSTYLE")) {
            std::vector<std::string> ignored;
            parseStyles(lx, ignored);
        } else if (lx.acceptWord("CAPTION")) {
            if (!lx.string(d.caption)) return std::nullopt;
        } else if (lx.acceptWord("FONT")) {
            if (!lx.number(d.fontSize) || !lx.comma() || !lx.string(d.fontFace)) return std::nullopt;
        } else if (lx.acceptWord("CLASS")) {
            lx.next();
        } else {
            break;
        }
    }
    if (!lx.acceptWord("BEGIN")) { lx.error("BEGIN expected"); return std::nullopt; }
    while (!lx.acceptWord("END")) {
        if (lx.atEnd()) { lx.error("END expected"); return std::nullopt; }
        Token kindTok = lx.next();
        std::string kind = upper(kindTok.text);
        auto k = controlKinds().find(kind);
        if (kindTok.kind != Token::Word || k == controlKinds().end()) {
            lx.error(kindTok.line, "unknown control kind '" + kindTok.text + "'");
            return std::nullopt;
        }
        DialogControl c;
        c.kind = kind;
        // The text is optional, but its comma is not: with neither a string nor a word next, only
        // the comma is expected.
        if (k->second) {
            if (lx.peek().kind == Token::Str) c.text = lx.next().text;
            else if (lx.peek().kind == Token::Word) c.text = lx.next().text;  // ICON name
            if (!lx.comma()) return std::nullopt;
        }
        if (!lx.number(c.id) || !lx.comma()) return std::nullopt;
        // CONTROL adds a class string and styles between the id and the position.
        if (kind == "CONTROL") {
            if (!lx.string(c.cls) || !lx.comma()) return std::nullopt;
            parseStyles(lx, c.styles);
            if (!lx.comma()) return std::nullopt;
        }
        if (!lx.number(c.x) || !lx.comma() || !lx.number(c.y) || !lx.comma() || !lx.number(c.cx) || !lx.comma() ||
            !lx.number(c.cy))
            return std::nullopt;
        if (lx.accept(Token::Comma)) parseStyles(lx, c.styles);
        if (lx.accept(Token::Comma)) {  // extended style
            std::vector<std::string> ignored;
            parseStyles(lx, ignored);
        }
        d.controls.push_back(std::move(c));
    }
    // Trailing text is an error, so one file holds exactly one template.
    if (!lx.atEnd()) lx.error("text after END");
    if (errors.size() != before) return std::nullopt;
    return d;
}

// A missing id and an empty string both give ""; use FindString to tell them apart.
std::string LoadString(int id) {
    const std::string* s = FindString(id);
    return s ? *s : std::string();
}

// The first call parses every strings file.
const std::string* FindString(int id) {
    const auto& t = strings().strings;
    auto it = t.find(id);
    return it == t.end() ? nullptr : &it->second;
}

// The single-file parse accepts a menu only with no errors at all and keys it by the file's stem.
const MenuResource* FindMenu(std::string_view name) {
    return findOne<MenuResource>(
        "menus", name, []() -> const std::map<std::string, MenuResource>& { return menus().menus; },
        [](std::string_view text, const std::string& path, std::string& key) {
            std::vector<std::string> errors;
            auto m = ParseMenu(text, path, errors);
            if (!errors.empty()) return std::optional<MenuResource>();
            key = stem(path.substr(path.find('/') + 1));
            return m;
        });
}
// Accelerators have no single-file path: any request parses the whole kind.
const std::vector<AccelEntry>* FindAccelerators(std::string_view name) {
    return findByName(accelerators().accels, name);
}
// The key is the template's own name, so findOne accepts the file only when that name matches the
// file's stem.
const DialogTemplate* FindDialog(std::string_view name) {
    return findOne<DialogTemplate>(
        "dialogs", name, []() -> const std::map<std::string, DialogTemplate>& { return dialogs().dialogs; },
        [](std::string_view text, const std::string& path, std::string& key) {
            std::vector<std::string> errors;
            auto d = ParseDialog(text, path, errors);
            if (!errors.empty() || !d) return std::optional<DialogTemplate>();
            key = upper(d->name);
            return d;
        });
}
// A help page always parses, so when exactly one file matches, that file is the result.
const std::string* FindHelpPage(std::string_view name) {
    return findOne<std::string>(
        "help", name, []() -> const std::map<std::string, std::string>& { return helpPages().help; },
        [](std::string_view text, const std::string& path, std::string& key) {
            key = stem(path.substr(path.find('/') + 1));
            return std::optional<std::string>(Utf8ToWin1252(text));
        });
}
// Forces the parse of all five kinds once and keeps the joined list. Errors from findOne's
// single-file parses go to local lists and are not included.
const std::vector<std::string>& LoadErrors() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> e;
        for (const Store* st : {&strings(), &menus(), &accelerators(), &dialogs(), &helpPages()})
            e.insert(e.end(), st->errors.begin(), st->errors.end());
        return e;
    }();
    return all;
}
// Lists every embedded file of every folder, as "folder/name", in embedded order, without parsing
// any.
std::vector<std::string> ResourceFileNames() {
    std::size_t count = 0;
    const EmbeddedFile* files = EmbeddedFiles(count);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) names.push_back(std::string(files[i].folder) + "/" + files[i].name);
    return names;
}

}  // namespace marlith::res
