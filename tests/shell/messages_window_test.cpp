/*
 * Drives the message helpers through TDialogDriver, which answers each expected dialog template
 * with scripted texts and a pressed button and records what was shown. The tests then read back
 * captions and control texts by ID. The title, menu-check and key-polling helpers run against a
 * small frame window made for each test.
 */
#include "shell/messages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/window.h"

using namespace marlith;

namespace {

// A bare frame window with one popup, "&Ver", holding item 390, so the menu-check helper has an
// item to find; auto-delete is off because each test holds it on the stack.
class TMsgTestWin : public TFrameWindow {
public:
    TMsgTestWin() : TFrameWindow(nullptr, "prueba") {
        SetAutoDelete(false);
        GetMenu().InsertPopup({}, 0, "&Ver");
        GetMenu().InsertItem({0}, -1, 390, "M&ostrar");
    }
};

}  // namespace

TEST(Messages, ShowErrorShowsTheTableTextUnderQuestionMark) {
    // A null caption shows as "?", while a given caption is shown as it is; code 13 shows an empty
    // text.
    const struct { int code; const char* caption; const char* text; const char* shownCaption; } rows[] = {
        {11, nullptr, "no se puede abrir el archivo", "?"},
        {12, nullptr, "no se puede guardar el archivo", "?"},
        {13, nullptr, "", "?"},  // no text for 13
        {27, "Marlith", "sin autorizaci\xf3n", "Marlith"},
        {130, nullptr, "colici\xf3n!", "?"},
        {119, nullptr, "cannot swap these", "?"},
    };
    for (const auto& r : rows) {
        TDialogDriver driver;
        driver.Expect("OKMBOX").Press(IDOK);
        EXPECT_EQ(1, ShowError(nullptr, r.code, r.caption));
        const TShownDialog* s = driver.LastShown("OKMBOX");
        ASSERT_TRUE(s) << r.code;
        EXPECT_EQ(r.text, s->texts.at(231)) << r.code;
        EXPECT_EQ(r.shownCaption, s->caption) << r.code;
    }
}

TEST(Messages, ShowMsgBoxKindsAndAnswers) {
    // Kind 0 uses OKMBOX, 1 YNMBOX and 2 YNCMBOX, and the pressed button maps to the result: 88
    // gives 6, 89 gives 7, and cancelling gives 2 in both question boxes.
    const struct { int kind; const char* tmpl; int press; int result; } rows[] = {
        {0, "OKMBOX", 1, 1},  {1, "YNMBOX", 88, 6},  {1, "YNMBOX", 89, 7}, {1, "YNMBOX", IDCANCEL, 2},
        {2, "YNCMBOX", 88, 6}, {2, "YNCMBOX", 89, 7}, {2, "YNCMBOX", 2, 2},
    };
    for (const auto& r : rows) {
        TDialogDriver driver;
        driver.Expect(r.tmpl).Press(r.press);
        EXPECT_EQ(r.result, ShowMsgBox(nullptr, "cuidado!", "seguro?", r.kind)) << r.tmpl << r.press;
        EXPECT_TRUE(driver.AllUsed()) << r.tmpl;
        EXPECT_TRUE(driver.Unexpected().empty());
    }
}

TEST(Messages, InputTextUsesStringTableAndBuffer) {
    std::string buf = "x";
    TDialogDriver driver;
    driver.Expect("ONEINPUT").SetText(211, "seno").Press(IDOK);
    // String 2 becomes the caption and string 1 the prompt in control 231; on OK the text typed
    // into 211 replaces the buffer and 1 is returned.
    EXPECT_EQ(1, InputText(nullptr, 2, 1, buf, 20));
    EXPECT_EQ("seno", buf);
    const TShownDialog* s = driver.LastShown("ONEINPUT");
    EXPECT_EQ("cuidado!", s->caption);  // string 2 as caption
    EXPECT_EQ("guardar cambios en ", s->texts.at(231));
    TDialogDriver cancel;
    cancel.Expect("ONEINPUT").SetText(211, "otro").Press(IDCANCEL);
    // Cancel returns 2 and leaves the buffer as the earlier OK set it.
    EXPECT_EQ(2, InputText(nullptr, 2, 1, buf, 20));
    EXPECT_EQ("seno", buf);
}

TEST(Messages, InputIntRangeAndResults) {
    // InputInt returns 0 for a value in 1..100 and 17 otherwise, storing the parsed value either
    // way; parsing skips leading blanks, stops at the first non-digit and clamps overflow to the
    // int32 maximum, and cancel returns -12 keeping the old 42.
    const struct { const char* typed; int press; int result; std::int32_t value; } rows[] = {
        {"50", IDOK, 0, 50},
        {"250", IDOK, 17, 250},   // out of range: reported, stored all the same
        {"abc", IDOK, 17, 0},     // no digits: 0, below 1
        {" -3x", IDOK, 17, -3},
        {"1", IDOK, 0, 1},
        {"100", IDOK, 0, 100},
        {"99999999999", IDOK, 17, 2147483647},
        {"60", IDCANCEL, -12, 42},
    };
    for (const auto& r : rows) {
        std::int32_t value = 42;
        TDialogDriver driver;
        driver.Expect("ONEINPUT").SetText(211, r.typed).Press(r.press);
        EXPECT_EQ(r.result, InputInt(nullptr, 2, 13, 1, 100, value, true)) << r.typed;
        EXPECT_EQ(r.value, value) << r.typed;
        const TShownDialog* s = driver.LastShown("ONEINPUT");
        // The prompt puts string 13 between the range ends, and control 211 starts with the
        // current value.
        EXPECT_EQ("1 .. sobreescribir este archivo? .. 100", s->texts.at(231).substr(0, 39));
        EXPECT_EQ("42", s->texts.at(211));
    }
}

TEST(Messages, TitleStatusMenuChecksAndCurrentValue) {
    TMsgTestWin w;
    ASSERT_TRUE(w.Create());
    const struct { int kind; const char* title; } rows[] = {
        {1, "presione S para salir"},
        {2, "ocupado --- espere por favor"},
        {3, "S=salir L=mas lento R=mas r\xe1pido"},
        {5, "S=salir P=pausa R=mas r\xe1pido L=mas lento"},
        {8, "oprima cualquier tecla"},
    };
    for (const auto& r : rows) {
        ShowStatusInTitle(w, r.kind, 0, 1);
        EXPECT_EQ(r.title, w.GetCaption());
    }
    CheckMenuItemById(w, 390, true);
    EXPECT_TRUE(w.GetMenu().IsChecked(390));
    CheckMenuItemById(w, 390, false);
    EXPECT_FALSE(w.GetMenu().IsChecked(390));
    EXPECT_EQ("valor actual de B", CurrentValueText('B', 80));
    w.Destroy();
    // Delivers pending deferred-delete events so nothing left by the window's teardown outlives
    // the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Messages, PollKeyTakesOneKeyForItsWindow) {
    TMsgTestWin w;
    ASSERT_TRUE(w.Create());
    EXPECT_EQ(0, PollKey(w));  // nothing pending
    ScriptKeyChar(w, 's');
    ScriptKeyChar(w, ' ');
    {
        TLongLoopScope loop;
        // Keys come back one per call in scripted order, a lower-case letter as its upper-case
        // code, and an empty queue reads 0.
        EXPECT_EQ(83, PollKey(w));  // lower-case s reads as S
        EXPECT_EQ(32, PollKey(w));
        EXPECT_EQ(0, PollKey(w));
    }
    // Empties the polled input so no leftover key reaches later tests.
    ClearPolledInput();
    w.Destroy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
