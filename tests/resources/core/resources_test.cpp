/*
 * Checks the resources compiled into the program: every file under resources/ loads without
 * errors, every menu, dialog and help page can be found by its file name, and strings come out as
 * single-byte code-page text. It also drives the string, menu, accelerator and dialog parsers
 * directly on small inline sources. This covers valid input, escapes and each kind of malformed
 * input, and checks that parsing continues past a bad line. The help pages are also checked
 * against the window title's wording for stopping a calculation.
 */
#include "resources/core/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace marlith::res {
namespace {

TEST(ResourceFiles, AllCompiledInFilesParseWithoutDuplicates) {
    // A string id defined twice (in one file or across files), a menu or dialog defined twice or a
    // syntax error anywhere under resources/ shows up here.
    for (const auto& e : LoadErrors()) ADD_FAILURE() << e;
    // An empty list would make every loop below pass without checking anything.
    EXPECT_FALSE(ResourceFileNames().empty());
}

// Menus, dialog templates and help pages are each parsed from their own file when first asked for:
// every file's resource is found under the file's name (in either case), a dialog is the template
// of that name, and the same object comes back every time.
TEST(ResourceFiles, EveryMenuDialogAndHelpPageIsFoundUnderItsFileName) {
    // Each kind must be counted, so that a folder that goes missing or is renamed fails the test
    // instead of being skipped silently.
    int menus = 0, dialogs = 0, pages = 0;
    for (const std::string& file : ResourceFileNames()) {
        // The folder is the text before the first slash. For a path like menus/x.y, folder is
        // "menus" (5 chars), so the name starts at index 6 and runs up to the first dot.
        const std::string folder = file.substr(0, file.find('/'));
        const std::string name = file.substr(folder.size() + 1, file.find('.') - folder.size() - 1);
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (folder == "menus") {
            const MenuResource* m = FindMenu(name);
            ASSERT_NE(m, nullptr) << file;
            EXPECT_FALSE(m->items.empty()) << file;
            // Looking the menu up by the lowercased name must return the same pointer, which shows
            // that lookup ignores case and that the parsed menu is cached rather than parsed
            // again.
            EXPECT_EQ(m, FindMenu(lower)) << file;
            ++menus;
        } else if (folder == "dialogs") {
            const DialogTemplate* d = FindDialog(lower);
            ASSERT_NE(d, nullptr) << file;
            // The dialog's own declared name must match its file name in any mix of case; both are
            // uppercased before the comparison.
            std::string upperName = d->name, upperFile = name;
            for (std::string* t : {&upperName, &upperFile})
                std::transform(t->begin(), t->end(), t->begin(), [](unsigned char c) { return char(std::toupper(c)); });
            EXPECT_EQ(upperName, upperFile) << file;
            // Here the lookup is done in the opposite direction from menus and help pages: the
            // lowercase name is used first and the file's spelling second.
            EXPECT_EQ(d, FindDialog(name)) << file;
            ++dialogs;
        } else if (folder == "help") {
            const std::string* page = FindHelpPage(name);
            ASSERT_NE(page, nullptr) << file;
            EXPECT_FALSE(page->empty()) << file;
            EXPECT_EQ(page, FindHelpPage(lower)) << file;
            ++pages;
        }
    }
    EXPECT_GT(menus, 0);
    EXPECT_GT(dialogs, 0);
    EXPECT_GT(pages, 0);
    // Names with no file behind them give null rather than an empty object.
    EXPECT_EQ(FindDialog("NO_SUCH_DIALOG"), nullptr);
    EXPECT_EQ(FindMenu("NO_SUCH_MENU"), nullptr);
}

TEST(ResourceFiles, TextsAreWindows1252InMemory) {
    // The expected bytes are single code-page bytes, not UTF-8, because the parser converts each
    // string file on load.
    EXPECT_EQ(LoadString(1440), "versi\xF3" "n compilado");
    EXPECT_EQ(LoadString(298), "acerca de Marlith");
    // An unknown id gives an empty string from LoadString but null from FindString, so only
    // FindString can tell a missing id from an empty entry.
    EXPECT_EQ(LoadString(123456), "");
    EXPECT_EQ(FindString(123456), nullptr);
}

// The help names the key that stops a long calculation as the window's title asks for it
// ("presione S para salir"); Esc only closes dialogs and stops nothing.
TEST(HelpPages, StoppingACalculationNamesTheKeyTheTitleAsksFor) {
    // The check below only makes sense if this title string still asks for the key S.
    ASSERT_EQ("presione S para salir", LoadString(601));
    const auto lower = [](std::string t) {
        std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return t;
    };
    // A sentence about stopping or a window that does not respond.
    const std::vector<std::string> stopping = {"interrump", "detien", "responder"};
    int pages = 0, sentences = 0;
    for (const std::string& file : ResourceFileNames()) {
        if (file.rfind("help/", 0) != 0) continue;
        // 5 is the length of "help/", so name is the text between the folder and the first dot.
        const std::string name = file.substr(5, file.find('.') - 5);
        const std::string* page = FindHelpPage(name);
        ASSERT_NE(nullptr, page) << file;
        ++pages;
        std::string text = *page;
        // Line breaks become spaces, so a sentence that runs over several lines is still searched
        // as one piece.
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::replace(text.begin(), text.end(), '\r', ' ');
        std::size_t from = 0;
        while (from < text.size()) {
            std::size_t end = text.find_first_of(".;", from);
            if (end == std::string::npos) end = text.size();
            // Padding with spaces lets " esc " match the word at the very start or end of a
            // sentence.
            const std::string sentence = " " + text.substr(from, end - from) + " ";
            // Skips the delimiter; when no delimiter is left, end is text.size() and the loop
            // stops.
            from = end + 1;
            const std::string l = lower(sentence);
            // Only sentences that talk about stopping or a window that does not respond are
            // checked for Esc.
            if (std::none_of(stopping.begin(), stopping.end(), [&](const std::string& w) { return l.find(w) != std::string::npos; }))
                continue;
            ++sentences;
            EXPECT_EQ(std::string::npos, l.find(" esc ")) << file << ":" << sentence;
        }
    }
    // These minimums make sure the scan really visited the help folder and found the relevant
    // sentences.
    EXPECT_GT(pages, 10);
    EXPECT_GE(sentences, 3);
    // The general page says it in so many words.
    const std::string* general = FindHelpPage("PROGHELP");
    ASSERT_NE(nullptr, general);
    // The general page must name the key outright.
    EXPECT_NE(std::string::npos, general->find("la tecla S"));
}

TEST(StringTable, DuplicateIdIsReported) {
    // The table and the error list are shared across both calls, which is how a duplicate id
    // across two files is caught.
    std::map<int, std::string> table;
    std::vector<std::string> errors;
    ParseStrings("1 \"a\"\n2 \"b\"\n", "a.str", table, errors);
    ParseStrings("# comment\n2 \"c\"\n", "b.str", table, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("b.str:2"), std::string::npos);
    // The first definition wins and the duplicate is dropped.
    EXPECT_EQ(table[2], "b");
}

TEST(StringTable, EscapesAndAccents) {
    std::map<int, std::string> table;
    std::vector<std::string> errors;
    // The file is UTF-8: "Explícita €" and a CJK letter, written here as their bytes.
    ParseStrings("5 \"a\\tb\\\\c\\\"d\\x80\\r\\n\"\n6 \"Expl\xC3\xAD" "cita \xE2\x82\xAC\"\n7 \"\xE6\x97\xA5\"\n", "x.str", table, errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(table[5], std::string("a\tb\\c\"d\x80\r\n"));
    EXPECT_EQ(table[6], "Expl\xED" "cita \x80");
    // A character the code page cannot hold becomes a single "?".
    EXPECT_EQ(table[7], "?");  // outside the code page
}

TEST(StringTable, MalformedLinesAreErrors) {
    std::map<int, std::string> table;
    std::vector<std::string> errors;
    // There are two bad lines: an id that is not a number, and a string that is never closed. The
    // line after them must still be parsed.
    ParseStrings("x \"a\"\n8 \"open\n9 \"ok\"\n", "bad.str", table, errors);
    EXPECT_GE(errors.size(), 2u);
    EXPECT_EQ(table[9], "ok");
}

TEST(Menus, FrameMenuHasTheStructureOfTheLauncher) {
    const MenuResource* m = FindMenu("plotmenu");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->items.size(), 2u);
    const auto& win = m->items[0];
    EXPECT_EQ(win.text, "&Ventana");
    std::vector<int> ids;
    // A popup has no command id of its own, so it is recorded as -1.
    for (const auto& it : win.items) ids.push_back(it.kind == MenuItem::Kind::Popup ? -1 : it.id);
    EXPECT_EQ(ids, (std::vector<int>{402, 403, 0, 404, -1, 409, 0, 390, 48, 49, 0, 24310}));
    EXPECT_EQ(win.items[0].text, "&2-dim\tF2");
    // Index 8 is the entry with id 48 in the list above.
    EXPECT_EQ(win.items[8].text, "&Abrir \xFA" "ltimo archivo");
    const auto& mapping = win.items[4];
    EXPECT_EQ(mapping.text, "&Mapping");
    ASSERT_EQ(mapping.items.size(), 6u);
    EXPECT_EQ(mapping.items[3].text, "&1   (log x , y)");
    EXPECT_EQ(mapping.items[5].id, 415);
    EXPECT_EQ(m->items[1].items[1].text, "A&cerca de ...");
}

TEST(Menus, OptionsAndErrors) {
    std::vector<std::string> errors;
    // A popup holding a grayed and checked item, followed by a top-level item with the HELP
    // option.
    auto m = ParseMenu("POPUP \"&A\"\nBEGIN\n MENUITEM \"x\", 5, GRAYED, CHECKED\nEND\nMENUITEM \"&H\", 9, HELP\n", "m",
                       errors);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->items[0].items[0].grayed);
    EXPECT_TRUE(m->items[0].items[0].checked);
    EXPECT_TRUE(m->items[1].help);
    // This fails because the comma between the text and the id is missing.
    EXPECT_FALSE(ParseMenu("POPUP \"&A\"\nBEGIN\n MENUITEM \"x\" 5\nEND\n", "m", errors));
    // This fails because the popup has no END.
    EXPECT_FALSE(ParseMenu("POPUP \"&A\"\nBEGIN\n MENUITEM \"x\", 5\n", "m", errors));
}

TEST(Accelerators, FrameTableAndFlags) {
    const auto* a = FindAccelerators("PLOTMENU");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->size(), 2u);
    EXPECT_EQ((*a)[0].key, 0x71);  // F2
    EXPECT_EQ((*a)[0].command, 402);
    EXPECT_TRUE((*a)[0].virtKey);
    EXPECT_EQ((*a)[1].key, 0x72);

    std::vector<std::string> errors;
    // A quoted letter with VIRTKEY is stored uppercased. Without VIRTKEY the character is kept as
    // written. A VK_ name is looked up to its key code.
    auto t = ParseAccelerators("\"o\", 101, VIRTKEY, CONTROL\n\"a\", 7\nVK_DELETE, 8, VIRTKEY, SHIFT\n", "t", errors);
    ASSERT_TRUE(t);
    EXPECT_EQ((*t)[0].key, 'O');
    EXPECT_TRUE((*t)[0].control);
    EXPECT_EQ((*t)[1].key, 'a');
    EXPECT_FALSE((*t)[1].virtKey);
    EXPECT_EQ((*t)[2].key, 0x2E);
    EXPECT_TRUE((*t)[2].shift);
    // An unknown VK_ name rejects the whole table.
    EXPECT_FALSE(ParseAccelerators("VK_NOPE, 1, VIRTKEY\n", "t", errors));
}

TEST(Dialogs, TemplateWithControlsAndStyles) {
    std::vector<std::string> errors;
    // The file is UTF-8: the label's letter with the tilde is its two bytes.
    auto d = ParseDialog(R"(ONEINPUT DIALOG 0, 0, 160, 60
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION
CAPTION "input"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "a)" "\xC3\xB1" R"(o", 101, 6, 6, 148, 10
    EDITTEXT 102, 6, 20, 148, 12, ES_AUTOHSCROLL | NOT WS_TABSTOP
    CONTROL "Ver", 103, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 6, 36, 40, 10
    DEFPUSHBUTTON "OK", 1, 30, 40, 40, 14
END
)",
                         "d", errors);
    // The first parse error is printed, so a failure shows why.
    ASSERT_TRUE(d) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(d->caption, "input");
    EXPECT_EQ(d->cx, 160);
    ASSERT_EQ(d->controls.size(), 4u);
    EXPECT_EQ(d->controls[0].text, "a\xF1" "o");
    EXPECT_EQ(d->controls[1].kind, "EDITTEXT");
    // The "NOT WS_TABSTOP" written in the source is stored as the style "!WS_TABSTOP".
    EXPECT_TRUE(d->controls[1].HasStyle("!WS_TABSTOP"));
    EXPECT_EQ(d->controls[2].cls, "Button");
    EXPECT_TRUE(d->controls[2].HasStyle("BS_AUTOCHECKBOX"));
    EXPECT_EQ(d->controls[2].x, 6);
    // Control() finds a control by its id; id 1 is the DEFPUSHBUTTON, whose height is 14.
    EXPECT_EQ(d->Control(1)->cy, 14);
    // An unknown control keyword rejects the whole dialog.
    EXPECT_FALSE(ParseDialog("X DIALOG 0, 0, 1, 1\nBEGIN\n WIDGET 1, 2, 3, 4, 5\nEND\n", "d", errors));
}

TEST(Dialogs, AboutBoxTemplate) {
    const DialogTemplate* d = FindDialog("ABOUTBOX");
    ASSERT_NE(d, nullptr);
    const DialogControl* edit = d->Control(211);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->HasStyle("ES_MULTILINE"));
    EXPECT_TRUE(edit->HasStyle("ES_CENTER"));
    ASSERT_NE(d->Control(1), nullptr);
    EXPECT_EQ(d->Control(1)->text, "ok");
}

}  // namespace
}  // namespace marlith::res
