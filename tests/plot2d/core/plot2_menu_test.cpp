// The 2D window's menu and accelerator table: the eight popups in order, every entry with its
// text, command and shortcut, and a key in the table for every shortcut the menu shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "resources/core/resources.h"

namespace marlith {
namespace {

// One expected command of the menu: its text without the shortcut, its command id, and its
// shortcut text.
struct Entry {
    const char* text;  // Windows-1252, without the shortcut
    int id;
    const char* key;   // the shortcut shown, "" when none
};

// The entries of the 2D menu with their texts and keys.
const Entry kEntries[] = {
    {"&Abrir ...", 59, ""}, {"&Nuevo", 78, "Ctrl+N"}, {"&Guardar", 57, ""}, {"Guardar &como ...", 58, ""},
    {"&Imprimir ...", 303, "Ctrl+P"}, {"&Formato ...", 304, ""}, {"&Seleccionar impresora ...", 93, ""},
    {"&Copiar", 311, "Ctrl+C"}, {"Copiar &Bitmap", 310, ""}, {"Tama\xF1o i&magen ...", 90, ""},
    {"&EPS ...", 85, ""}, {"&SVG ...", 87, ""}, {"&PiCTeX ...", 70, ""}, {"E&MF ...", 370, ""},
    {"&BMP ...", 374, ""}, {"&Color ...", 200, ""}, {"Cla&ve ...", 76, ""}, {"Au&tor ...", 77, ""},
    {"A&yuda", 330, ""},
    {"&1. Expl\xED" "cita ...", 901, "F1"}, {"&2. Param\xE9trica ...", 903, "F2"}, {"&3. Impl\xED" "cita ...", 904, "F3"},
    {"&4. Polar ...", 902, "F4"}, {"(&x,y) ...", 905, ""}, {"(&r,t) ...", 916, ""}, {"&Recta ...", 908, ""},
    {"(&x,y) ...", 909, ""}, {"(&r,t) ...", 914, ""}, {"&1. dy/dx ... ", 911, "F8"}, {"&2. dx/dt ...", 910, ""},
    {"&3. xdot(n) ...", 920, ""}, {"R&ecursi\xF3n ...", 912, ""}, {"P&olin\xF3micas ...", 913, ""},
    {"Intr\xEDnsi&ca ...", 925, ""}, {"&Inventario ...", 504, "Ctrl+I"}, {"&Lista ...", 508, ""},
    {"&Puntos", 820, ""}, {"&Ecuaciones", 821, ""}, {"&Tama\xF1o inventario ...", 628, ""},
    {"&Biblioteca ...", 505, ""}, {"Definir Fu&nci\xF3n ...", 506, ""},
    {"Sombrear desigualdades e&xpl\xED" "citas ...", 713, ""}, {"Sombrear desigualdades impl\xED" "cit&as ...", 769, ""},
    {"A&yuda", 331, ""},
    {"&Ver ...", 104, "Ctrl+V"}, {"&Alejar", 106, "PgDn"}, {"A&cercar", 107, "PgUp"}, {"&Factor ...", 108, ""},
    {"Cua&d", 117, "Ctrl+Q"}, {"&Izquierda", 322, "Flecha izquierda"}, {"&Derecha", 323, "Flecha derecha"},
    {"&Arriba", 325, "Flecha arriba"}, {"A&bajo", 324, "Flecha abajo"}, {"&Porcentaje ...", 321, ""},
    {"&Ultima ventana", 111, "Ctrl+L"}, {"&Restablecer", 103, "Home"}, {"&Cuadr\xED" "cula ...", 320, "Ctrl+G"},
    {"&Ejes", 109, "Ctrl+E"}, {"&Etiquetas ...", 102, ""}, {"&Opaco", 220, ""}, {"Redi&bujar", 809, "F5"},
    {"Redibujar i&mpl\xED" "citos", 810, ""}, {"&Llenar ventana", 765, "Ctrl+F"}, {"A&yuda", 332, ""},
    {"BI &Caja     ", 121, "BD Zoom recentrar"}, {"Tr&ayectorias", 122, ""}, {"&Texto", 123, ""},
    {"&Pegar", 124, ""}, {"BI &XY coords", 125, "BD Recentrar"}, {"&Dibujar", 127, ""}, {"&Cursor", 128, ""},
    {"T&exto evaluado", 129, ""}, {"&Borrar dibujo", 52, ""}, {"&Rat\xF3n ...", 735, ""}, {"A&yuda", 333, ""},
    {"&Reflejar ...", 704, ""}, {"&Girar ...", 705, ""}, {"Tr&asladar ...", 706, ""}, {"Cicloi&des ...", 789, ""},
    {"E&voluta ...", 792, ""}, {"&Volumen de revoluci\xF3n ...", 746, ""}, {"Tra&za ...", 708, ""},
    {"&Ceros ...", 707, ""}, {"&Extremos ...", 709, ""}, {"&4. Sucesion ...", 782, ""},
    {"&2. dx/dt trayectoria ...", 780, ""}, {"Di&bujar una lista ...", 507, ""}, {"&Area de sector ...", 716, ""},
    {"&Integrar f(x) dx ...", 721, "F7"}, {"&Superficie de revoluci\xF3n ...", 784, ""},
    {"Superficie de revol&uci\xF3n ...", 747, ""}, {"&Longitud de arco ...", 723, ""},
    {"&1. dy/dx trayectoria ...", 781, ""}, {"&3. xdot(n) trayectoria ...", 799, ""}, {"A&yuda", 334, ""},
    {"&S\xF3lido de Secci\xF3n ...", 786, ""}, {"&Volumen de revoluci\xF3n ...", 812, ""}, {"&Intersecci\xF3n ...", 710, ""},
    {"&Combinaci\xF3n ...", 750, ""}, {"I&ntegrar (f(x)-g(x)) dx ...", 722, ""}, {"Integral de &L\xEDnea ...", 832, ""},
    {"&Distancia ...", 875, ""}, {"A&yuda", 335, ""},
    {"&Param\xE9tros A-W ...", 624, ""}, {"&@ ...", 600, ""}, {"&Eval\xFA" "ar param\xE9tros", 831, ""},
    {"&Ventana dependiente ...", 874, ""}, {"&Unidades barra ...", 1169, ""}, {"&Simult\xE1neos ...", 627, ""},
    {"A&yuda", 336, ""},
    {"&Arreglos ...", 896, ""}, {"Ta&blas", 757, ""}, {"Inv&entario ...", 762, ""}, {"&Examinar ...", 866, ""},
    {"Tra&za ...", 882, ""}, {"&Origen ecuaciones", 222, "Shift+Home"}, {"&Ocultar/mostrar texto", 360, ""},
    {"&Borrar texto ...", 113, ""}, {"Sim&ulimprimir ...", 307, ""}, {"&Estroboscopio", 727, ""},
    {"&Intervalo ...", 728, ""}, {"Ta&ma\xF1o Punto ...", 737, ""}, {"&x(t)-ventana ...", 630, ""},
    {"&y(t)-ventana ...", 631, ""}, {"xy(&t)-ventana ...", 632, ""}, {"A&yuda", 337, ""},
    {"&Cuaderno", 75, "Ctrl+Shift+N"},
};

// A command as found in the menu: its text before the first tab and the shortcut after it.
struct Shown {
    std::string text, key;
};

// Walks popups recursively and ignores every kind but Popup and Command. For each command it
// splits the text at the first tab into label and shortcut, with "" when there is no tab, and
// flags an id seen twice.
void Collect(const std::vector<res::MenuItem>& items, std::map<int, Shown>& out, int& commands) {
    for (const res::MenuItem& m : items) {
        if (m.kind == res::MenuItem::Kind::Popup) {
            Collect(m.items, out, commands);
        } else if (m.kind == res::MenuItem::Kind::Command) {
            ++commands;
            const std::size_t tab = m.text.find('\t');
            Shown s{m.text.substr(0, tab), tab == std::string::npos ? "" : m.text.substr(tab + 1)};
            EXPECT_TRUE(out.emplace(m.id, s).second) << "command " << m.id << " twice";
        }
    }
}

// On a failed lookup it records a failure and returns a static empty menu, so the calling test
// fails on sizes instead of dereferencing null.
const res::MenuResource& Menu() {
    const res::MenuResource* m = res::FindMenu("PLOT2MENU");
    EXPECT_NE(m, nullptr);
    static res::MenuResource empty;
    return m ? *m : empty;
}

TEST(Plot2Menu, EightPopupsInOrder) {
    const char* titles[] = {"&Archivo", "&Ecua", "&Ver", "&Btns", "&Una", "&Dos", "A&nim", "&Misc"};
    const res::MenuResource& m = Menu();
    ASSERT_EQ(8u, m.items.size());
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(res::MenuItem::Kind::Popup, m.items[k].kind);
        EXPECT_EQ(titles[k], m.items[k].text);
    }
    // The export popup of the file menu.
    const auto& file = m.items[0].items;
    // Finds the export popup by its exact title; its command ids must come in this order.
    const auto exportMenu = std::find_if(file.begin(), file.end(), [](const res::MenuItem& i) {
        return i.kind == res::MenuItem::Kind::Popup && i.text == "E&xporter gr\xE1" "ficos";
    });
    ASSERT_NE(exportMenu, file.end());
    std::vector<int> ids;
    for (const res::MenuItem& i : exportMenu->items) ids.push_back(i.id);
    EXPECT_EQ((std::vector<int>{85, 87, 70, 370, 374}), ids);
}

TEST(Plot2Menu, EveryEntryHasItsTextAndShortcut) {
    std::map<int, Shown> shown;
    int commands = 0;
    Collect(Menu().items, shown, commands);
    int letters = 0;  // the 22 letters B..W of the single-parameter popup are not listed one by one
    // Each id from 601 to 623 must read "&", then the letter 'A' + (id - 601), then " ...": 601
    // gives "&A ...".
    for (int id = 601; id <= 623; ++id) {
        const auto it = shown.find(id);
        ASSERT_NE(it, shown.end()) << id;
        EXPECT_EQ(std::string("&") + char('A' + id - 601) + " ...", it->second.text);
        ++letters;
    }
    for (const Entry& e : kEntries) {
        const auto it = shown.find(e.id);
        ASSERT_NE(it, shown.end()) << e.id;
        EXPECT_EQ(e.text, it->second.text) << e.id;
        EXPECT_EQ(e.key, it->second.key) << e.id;
    }
    // Besides the listed entries and the letters, only the three background commands.
    for (int id : {372, 373, 356}) EXPECT_EQ(1u, shown.count(id)) << id;
    // The total count allows no command beyond the listed entries, the letters and the three
    // above.
    EXPECT_EQ(int(std::size(kEntries)) + letters + 3, commands);
}

// The key of a shortcut as the menu shows it: virtual key, Ctrl, Shift; key 0 for a text that
// names a mouse button.
std::tuple<int, bool, bool> KeyOf(std::string text) {
    // "Ctrl+" is stripped before "Shift+", so "Ctrl+Shift+N" gives ('N', true, true).
    bool ctrl = false, shift = false;
    if (text.rfind("Ctrl+", 0) == 0) ctrl = true, text = text.substr(5);
    if (text.rfind("Shift+", 0) == 0) shift = true, text = text.substr(6);
    static const std::map<std::string, int> named = {
        {"PgDn", 0x22}, {"PgUp", 0x21}, {"Home", 0x24}, {"Flecha izquierda", 0x25}, {"Flecha arriba", 0x26},
        {"Flecha derecha", 0x27}, {"Flecha abajo", 0x28}};
    if (const auto it = named.find(text); it != named.end()) return {it->second, ctrl, shift};
    // A single character is its own key code, as letter keys are.
    if (text.size() == 1) return {text[0], ctrl, shift};
    // "F1" maps to 0x70 and "F8" to 0x77; only single-digit F keys are handled.
    if (text.size() == 2 && text[0] == 'F') return {0x70 + text[1] - '1', ctrl, shift};
    // Texts such as "BD Recentrar" name a mouse button and get key 0, which callers skip.
    return {0, ctrl, shift};
}

TEST(Plot2Menu, TheTableBindsTheKeysTheMenuShowsAndTheViewKeys) {
    const std::vector<res::AccelEntry>* table = res::FindAccelerators("PLOT2MENU");
    ASSERT_NE(table, nullptr);
    std::map<std::tuple<int, bool, bool>, int> bound;
    for (const res::AccelEntry& a : *table) {
        // Every entry must be a virtual key without Alt, and no key combination may be bound
        // twice.
        EXPECT_TRUE(a.virtKey);
        EXPECT_FALSE(a.alt);
        EXPECT_TRUE(bound.emplace(std::tuple{a.key, a.control, a.shift}, a.command).second) << a.command;
    }
    int keys = 0;
    for (const Entry& e : kEntries) {
        const auto key = KeyOf(e.key);
        // A mouse-button shortcut has no table entry.
        if (std::get<0>(key) == 0) continue;
        ++keys;
        const auto it = bound.find(key);
        ASSERT_NE(it, bound.end()) << e.id << " " << e.key;
        EXPECT_EQ(e.id, it->second) << e.key;
    }
    // Every key of the table is shown in the menu.
    EXPECT_EQ(std::size_t(keys), bound.size());
    // The 26 keyboard shortcuts shown in kEntries, counting Ctrl+Shift+N once.
    EXPECT_EQ(26u, bound.size());
}

}  // namespace
}  // namespace marlith
