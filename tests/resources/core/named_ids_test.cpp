// The names given to command, string and message numbers stand for what the resources hold: every
// named command of a dialog or menu is one of its controls or items, every named string has its
// text, every named message its text.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "resources/core/command_ids.h"
#include "resources/core/message_ids.h"
#include "resources/core/resources.h"
#include "resources/core/string_ids.h"

namespace marlith {
namespace {

// Checks that the named ids agree with the resource data. Each dialog's listed ids must resolve to
// controls of its template, each guess-window command must appear somewhere in its menu tree, and
// each named string or message must load with its expected text. Messages share the string table,
// offset by 400. The last test parses named_strings.str, found next to this source file, into an
// id-to-text map and compares every entry with the string table.
struct NamedControls {
    const char* dialog;
    std::vector<int> ids;
};

TEST(NamedIds, DialogCommandsAreControlsOfTheirTemplates) {
    // Each case pairs a template name with the ids it must contain; shared ids such as kDefine and
    // kUndefine are checked separately in every dialog that lists them.
    const NamedControls cases[] = {
        {"INVENT", {kInventoryEdit, kInventoryDelete, kInventoryDuplicate, kInventoryCopy, kInventoryTable,
                    kInventoryFamily, kInventoryGraph, kInventoryEquation, kInventoryName, kInventoryDerive,
                    kInventoryBox}},
        {"CENTROID", {kCentroidRadio, kShadeRadio}},
        {"MANYPTS", {kManyCartesianRadio, kManyPolarRadio, kManySphericalRadio, kManyIndexRadio, kManyPasteRadio}},
        {"TRACE", {kTraceAverageCheck, kTraceInstantCheck, kTraceThickCheck}},
        {"TRACE3", {kTraceAverageCheck, kTraceInstantCheck, kTraceThickCheck, kTraceFrenetCheck}},
        {"SETGRID", {kGridApply}},
        {"FAM", {kDefine, kUndefine}},
        {"WEB", {kWebColour, kDefine, kUndefine}},
        {"PARAMS", {kParamAutoReverse, kParamAutoCyclic, kParamSetLower, kParamSetUpper}},
        {"SETT2D", {kSettEditFont, kSettZeroVector, kSettClosedCurve, kSettFlatness}},
        {"INTER", {kDegreesCheck}},
        {"SHADE", {kShadeIntersectionCheck}},
        {"RIEM", {kRiemPlusButton, kRiemMinusButton, kRiemIndefiniteButton, kRiemColourButton, kRiemFirstRuleBox,
                  kRiemOverlayBox}},
        {"REVOLVE", {kAxisXButton, kAxisYButton}},
        {"SURFREV", {kAxisXButton, kAxisYButton, kShowArcButton, kShowSurfaceButton}},
        {"SECTION", {kSectionFirstShape, kSectionShowButton, kSectionVolumeButton}},
        {"RIEM3", {kRiem3Value}},
        {"RDS", {kRdsDraw}},
        {"SLICER", {kCmSectionFirstBack, kCmSectionFirstCycle, kCmSectionSecondBack, kCmSectionSecondCycle,
                    kCmSectionTangentPlane, kCmSectionTangentLines}},
    };
    for (const NamedControls& c : cases) {
        const res::DialogTemplate* d = res::FindDialog(c.dialog);
        // ASSERT ends the whole test at the first missing template, so the cases after it go
        // unchecked.
        ASSERT_NE(nullptr, d) << c.dialog;
        // EXPECT keeps the loop going, so every missing control of a dialog is reported in one
        // run, each tagged with the dialog and the id.
        for (int id : c.ids) EXPECT_NE(nullptr, d->Control(id)) << c.dialog << " has no control " << id;
    }
}

// Only Command items match by id, but the subitems of every item are searched whatever its kind,
// so a command nested in submenus at any depth is found; an empty list gives false.
bool MenuHas(const std::vector<res::MenuItem>& items, int id) {
    for (const res::MenuItem& m : items)
        if ((m.kind == res::MenuItem::Kind::Command && m.id == id) || MenuHas(m.items, id)) return true;
    return false;
}

TEST(NamedIds, GuessWindowCommandsAreItemsOfItsMenu) {
    const res::MenuResource* menu = res::FindMenu("GUESSMENU");
    ASSERT_NE(nullptr, menu);
    // Each id is searched from the top of the menu, so its position in the tree does not matter.
    for (int id : {kCmGuessNewGraph, kCmGuess, kCmGuessAnswer, kCmGuessTypes, kCmGuessSelectAll, kCmGuessReset})
        EXPECT_TRUE(MenuHas(menu->items, id)) << id;
}

TEST(NamedIds, NamedStringsAndMessagesHaveTheirTexts) {
    struct Case {
        int id;
        const char* text;
    };
    const Case strings[] = {
        {kStringSaveChangesIn, "guardar cambios en "},
        {kStringCareful, "cuidado!"},
        {kStringOverwriteFile, "sobreescribir este archivo?"},
        {kStringOk, "ok"},
        {kStringCancel, "cancelar"},
        {kStringQuestionMark, "?"},
        {kStringCurrentValue, "valor actual de x"},
        {kStringSearching, "buscando"},
        {kStringBitmapFilter, "Archivos de Bitmap (*.BMP)|*.bmp"},
        {kStringSaveBitmapAs, "guardar bitmap como"},
        {kStringHelpFileName, "ayuda.txt"},
        {kStringPictureSize, "tama\xF1o del dibujo"},
        {kStringWidth, "ancho"},
        {kStringHeight, "alto"},
        {kStringUntitled, "sinnombre"},
        {kStringSvgFormat, "SVG formato"},
        {kStringNotebook, "cuaderno"},
        {kStringAuthor, "author"},
        {kStringPoint, "punto"},
        {kStringTheta, "theta"},
        {kStringNewZ, "nueva z"},
        {kStringAbout, "acerca de Marlith"},
        {kStringThanks, "Agradecemos sus comentarios y sugerencias"},
        {kStringProgramIcon, "PLOTICON"},
        {kStringCompiledVersion, "versi\xF3n compilado"},
        {kStringSeptember, "septiembre"},
        {kStringTextFilter, "Archivos de Texto (*.TXT)|*.txt"},
    };
    // The expected texts spell accented letters as single-byte escapes such as \xF1, so a loaded
    // string matches only if it holds those same bytes.
    for (const Case& c : strings) EXPECT_EQ(c.text, res::LoadString(c.id)) << "string " << c.id;
    const Case messages[] = {
        {kMsgNotUnderstood, "no entiendo"},
        {kMsgNotFound, "no se encontr\xF3"},
        {kMsgLowMemory, "problemas... poca memoria!"},
        {kInconsistentData, "datos inconsistentes"},
        {kMsgNothingToDo, "nada que hacer"},
        {kMsgCannotSaveFile, "no se puede guardar el archivo"},
        {kMsgSelectSomething, "seleccione algo"},
        {kMsgOutOfLimits, "fuera de l\xEDmites"},
        {kMsgTooLarge, "demasiado grande"},
        {kMsgUnauthorised, "sin autorizaci\xF3n"},
        {kMsgNotProtected, "sin protecci\xF3n"},
        {kMsgProtected, "protegido"},
        {kMsgMismatch, "no concuerda"},
    };
    // Message ids are offset into the string table: a message with id 5 is loaded as string 405.
    for (const Case& c : messages) EXPECT_EQ(c.text, res::LoadString(400 + c.id)) << "message " << c.id;
}

// Every string the program names anywhere (by a named constant or by its number beside the code
// that shows it), with its text: named_strings.str beside this test lists them.
TEST(NamedIds, EveryNamedStringIsInTheTableWithItsText) {
    // The path comes from __FILE__, so the source tree must still be present at the compiled-in
    // location when the test runs.
    const std::filesystem::path list = std::filesystem::path(__FILE__).parent_path() / "named_strings.str";
    // Binary mode hands the bytes, including line endings and accented bytes, to the parser
    // unchanged.
    std::ifstream in(list, std::ios::binary);
    ASSERT_TRUE(in) << list;
    std::stringstream text;
    text << in.rdbuf();
    std::map<int, std::string> named;
    std::vector<std::string> errors;
    res::ParseStrings(text.str(), list.string(), named, errors);
    // gtest evaluates the streamed message only when the check fails, so errors.front() is reached
    // only when the list is non-empty.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The lower bound catches a parse that succeeds but yields too few entries to be the real
    // list.
    EXPECT_GT(named.size(), 250u);
    for (const auto& [id, expected] : named) {
        const std::string* found = res::FindString(id);
        // A missing id is reported and skipped, so the null pointer is never dereferenced and the
        // remaining ids are still compared.
        if (!found) {
            ADD_FAILURE() << "string " << id << " is missing";
            continue;
        }
        EXPECT_EQ(expected, *found) << "string " << id;
    }
}

}  // namespace
}  // namespace marlith
