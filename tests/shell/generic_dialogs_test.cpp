/*
 * Drives the generic message, input and point dialogs through a TDialogDriver script registered
 * before Execute: the driver finds the named template, runs any callbacks, sets edit texts,
 * presses a control and records what was shown. The tests check template sizes and control
 * visibility, the result each press returns, placement from a remembered point or at random, a
 * modeless dialog hidden and shown again, and entry dialogs that copy their edits back only on OK.
 */
#include "shell/dialogs/generic_dialogs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include "base/random.h"
#include "platform/dialog_driver.h"
#include "resources/core/resources.h"

using namespace marlith;

namespace {

// Where the dialog stood while it was shown.
TPoint PositionDuring(TDialogScript& script, TPoint& out) {
    // The callback runs while the dialog is shown, during Execute, so the returned value is still
    // the one from before; callers read `out` after Execute.
    script.Do([&out](TDialog& d) {
        const TRect r = d.GetRestoredRect();
        out = TPoint(r.left, r.top);
    });
    return out;
}

}  // namespace

TEST(GenericDialogs, TemplatesHaveTheirSizesAndControls) {
    struct Row {
        const char* name;
        int cx, cy;
        std::vector<int> visible, hidden;
    };
    // Hidden controls carry the "!WS_VISIBLE" style in the template; the OK box, for instance,
    // keeps 88 and 2 but hides them.
    const Row rows[] = {
        {"OKMBOX", 200, 55, {1, 231}, {88, 2}},
        {"YNMBOX", 200, 55, {88, 89, 231}, {2}},
        {"YNCMBOX", 200, 55, {88, 89, 2, 231}, {}},
        {"ONEINPUT", 180, 80, {231, 211, 1, 2}, {}},
        {"TWOINPUT", 190, 75, {231, 232, 211, 212, 1, 2}, {}},
        {"GETPOINT", 190, 62, {231, 232, 211, 212, 1, 2}, {}},
    };
    for (const Row& r : rows) {
        const res::DialogTemplate* t = res::FindDialog(r.name);
        ASSERT_TRUE(t) << r.name;
        EXPECT_EQ(r.cx, t->cx) << r.name;
        EXPECT_EQ(r.cy, t->cy) << r.name;
        // Templates carry no caption; the one shown comes from the constructor, as
        // MessageBoxResults checks.
        EXPECT_TRUE(t->caption.empty()) << r.name;
        for (int id : r.visible) {
            ASSERT_TRUE(t->Control(id)) << r.name << " " << id;
            EXPECT_FALSE(t->Control(id)->HasStyle("!WS_VISIBLE")) << r.name << " " << id;
        }
        for (int id : r.hidden) {
            ASSERT_TRUE(t->Control(id)) << r.name << " " << id;
            EXPECT_TRUE(t->Control(id)->HasStyle("!WS_VISIBLE")) << r.name << " " << id;
        }
    }
    EXPECT_EQ("&si", res::FindDialog("YNCMBOX")->Control(88)->text);
    EXPECT_EQ("&no", res::FindDialog("YNCMBOX")->Control(89)->text);
    EXPECT_EQ("&cancelar", res::FindDialog("YNCMBOX")->Control(2)->text);
    // The message text is centred in the yes/no box but left-aligned in the yes/no/cancel box.
    EXPECT_EQ("CTEXT", res::FindDialog("YNMBOX")->Control(231)->kind);
    EXPECT_EQ("LTEXT", res::FindDialog("YNCMBOX")->Control(231)->kind);
    EXPECT_EQ(160, res::FindDialog("ONEINPUT")->Control(211)->cx);
    EXPECT_EQ(80, res::FindDialog("TWOINPUT")->Control(212)->cx);
    EXPECT_EQ(156, res::FindDialog("GETPOINT")->Control(211)->cx);
    EXPECT_EQ(12, res::FindDialog("GETPOINT")->Control(231)->cx);
    EXPECT_EQ("RTEXT", res::FindDialog("GETPOINT")->Control(232)->kind);
}

TEST(GenericDialogs, MessageBoxResults) {
    struct Case {
        const char* tmpl;
        int press;
        int result;
    };
    // Pressing 88 returns 6, 89 returns 7, and 2 or 1 return their own ids.
    const Case cases[] = {
        {"YNCMBOX", 88, 6}, {"YNCMBOX", 89, 7}, {"YNCMBOX", 2, 2},
        {"YNMBOX", 88, 6},  {"YNMBOX", 89, 7},  {"YNMBOX", 2, 2},  // Esc, though its button is hidden
        {"OKMBOX", 1, 1},   {"OKMBOX", 2, 2},
    };
    for (const Case& c : cases) {
        TDialogDriver driver;
        driver.Expect(c.tmpl).Press(c.press);
        TMsgDlg dlg(nullptr, c.tmpl, "cuidado!", "sobreescribir este archivo?");
        EXPECT_EQ(c.result, dlg.Execute()) << c.tmpl << " " << c.press;
        const TShownDialog* shown = driver.LastShown(c.tmpl);
        ASSERT_TRUE(shown);
        EXPECT_EQ("cuidado!", shown->caption);
        EXPECT_EQ("sobreescribir este archivo?", shown->texts.at(231));
    }
}

TEST(GenericDialogs, PlacementRememberedOrRandomNearTheMiddle) {
    // No remembered position, or a negative one: a random point in 480..529 x 300..349.
    for (int seed = 1; seed <= 12; ++seed) {
        SeedRandom(std::uint32_t(seed));
        // Odd seeds pass a remembered point with y = -1; seeds 1, 5 and 9 also have x = -1, while
        // 3, 7 and 11 have x = 5, so each counts as not remembered. Even seeds pass no pointer.
        TPoint remembered(seed % 4 == 1 ? -1 : 5, -1);
        TPoint* ptr = seed % 2 ? &remembered : nullptr;
        TDialogDriver driver;
        TPoint at;
        PositionDuring(driver.Expect("OKMBOX").Press(1), at);
        TDlg dlg(nullptr, "OKMBOX", ptr);
        EXPECT_EQ(IDOK, dlg.Execute());
        EXPECT_GE(at.x, 480);
        EXPECT_LE(at.x, 529);
        EXPECT_GE(at.y, 300);
        EXPECT_LE(at.y, 349);
        if (ptr) {
            EXPECT_EQ(at, remembered);  // closing stores where the dialog stood
        }
    }
    // A remembered position is used, (0, 0) included.
    for (TPoint want : {TPoint(0, 0), TPoint(37, 64)}) {
        TPoint remembered = want;
        TDialogDriver driver;
        // Starts off-range so that a callback that never ran fails the comparison.
        TPoint at(-5, -5);
        PositionDuring(driver.Expect("YNMBOX").Press(2), at);
        TDlg dlg(nullptr, "YNMBOX", &remembered);
        EXPECT_EQ(IDCANCEL, dlg.Execute());
        EXPECT_EQ(want, at);
        // Even a cancelled dialog stores where it stood.
        EXPECT_EQ(want, remembered);
    }
}

TEST(GenericDialogs, CerrarHidesAModelessDialog) {
    TPoint remembered(100, 120);
    TDlg modeless(nullptr, "OKMBOX", &remembered);
    // The dialog is a stack object here, so auto-deletion is turned off.
    modeless.SetAutoDelete(false);
    TDlg* dlg = &modeless;
    ASSERT_TRUE(dlg->CreateModeless());
    EXPECT_TRUE(dlg->IsVisible());
    EXPECT_TRUE(dlg->ProcessCommand(kCmClose));
    EXPECT_FALSE(dlg->IsVisible());
    EXPECT_TRUE(dlg->IsCreated());  // still alive, to be shown again
    EXPECT_TRUE(dlg->IsClosedFlag());
    // The flag must be cleared by hand before showing again; Show does not reset it by itself.
    dlg->ClearClosedFlag();
    dlg->Show(TShowCmd::Show);
    const TRect before = dlg->GetRestoredRect();
    EXPECT_TRUE(dlg->IsVisible());
    EXPECT_FALSE(dlg->IsClosedFlag());
    dlg->CloseWindow(IDCANCEL);
    // Runs any deferred deletions posted by the close before the remembered point is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TPoint(100, 120), remembered);
    EXPECT_EQ(100, before.left);
    // Reopened with the same point, it comes back there with the same size.
    TDialogDriver driver;
    TRect again;
    // The rectangle is captured while the reopened dialog is shown, then compared with the one
    // from before the close.
    driver.Expect("OKMBOX").Do([&](TDialog& d) { again = d.GetRestoredRect(); }).Press(IDOK);
    TDlg reopened(nullptr, "OKMBOX", &remembered);
    reopened.Execute();
    EXPECT_EQ(before, again);
}

TEST(GenericDialogs, EntryDialogsCopyBackOnlyOnOk) {
    {  // TInpDlg: 20 bytes hold 18 characters; the edit takes no more.
        std::string buf = "7";
        TDialogDriver driver;
        driver.Expect("ONEINPUT").SetText(211, std::string(25, 'a')).Press(IDOK);
        TInpDlg dlg(nullptr, "input", "buscar", buf, 20);
        EXPECT_EQ(IDOK, dlg.Execute());
        EXPECT_EQ(std::string(18, 'a'), buf);
        const TShownDialog* s = driver.LastShown("ONEINPUT");
        EXPECT_EQ("input", s->caption);
        EXPECT_EQ("buscar", s->texts.at(231));
        // The edit starts with the buffer's contents, not with what the script types.
        EXPECT_EQ("7", s->texts.at(211));
    }
    {  // Cancel leaves the buffer alone.
        std::string buf = "keep";
        TDialogDriver driver;
        driver.Expect("ONEINPUT").SetText(211, "new").Press(IDCANCEL);
        TInpDlg dlg(nullptr, "input", "buscar", buf, 20);
        EXPECT_EQ(IDCANCEL, dlg.Execute());
        EXPECT_EQ("keep", buf);
    }
    {  // TInp2Dlg on TWOINPUT.
        std::string a = "1", b = "2";
        TDialogDriver driver;
        driver.Expect("TWOINPUT").SetText(211, "ancho").SetText(212, "alto").Press(IDOK);
        // The two labels go to 231 and 232 and the edits start from a and b; the final 10 is the
        // length limit.
        TInp2Dlg dlg(nullptr, "tama\xF1o del dibujo", "TWOINPUT", "ancho", "alto", a, b, 10);
        EXPECT_EQ(IDOK, dlg.Execute());
        EXPECT_EQ("ancho", a);
        EXPECT_EQ("alto", b);
        const TShownDialog* s = driver.LastShown("TWOINPUT");
        EXPECT_EQ("ancho", s->texts.at(231));
        EXPECT_EQ("alto", s->texts.at(232));
        EXPECT_EQ("1", s->texts.at(211));
    }
}

TEST(GenericDialogs, GetPointWithAndWithoutY) {
    {
        std::string x = "1.5", y = "-2";
        TDialogDriver driver;
        driver.Expect("GETPOINT").SetText(211, "3").SetText(212, "4").Press(IDOK);
        TGetPDlg dlg(nullptr, "punto", 30, x, &y);
        // Passing a y buffer shows the second row; without one, 212 and 232 are hidden and the
        // label becomes "z =".
        EXPECT_EQ(IDOK, dlg.Execute());
        EXPECT_EQ("3", x);
        EXPECT_EQ("4", y);
        const TShownDialog* s = driver.LastShown("GETPOINT");
        EXPECT_EQ("x =", s->texts.at(231));
        EXPECT_EQ("y =", s->texts.at(232));
        EXPECT_EQ("ok", s->texts.at(1));
        EXPECT_EQ("cancelar", s->texts.at(2));
        EXPECT_EQ("punto", s->caption);
    }
    {
        std::string z = "0";
        bool y212Visible = true, y232Visible = true;
        TDialogDriver driver;
        driver.Expect("GETPOINT")
            .Do([&](TDialog& d) {
                y212Visible = d.IsItemVisible(212);
                y232Visible = d.IsItemVisible(232);
            })
            .SetText(211, "9")
            .Press(IDOK);
        TGetPDlg dlg(nullptr, "altura", 30, z);
        EXPECT_EQ(IDOK, dlg.Execute());
        EXPECT_EQ("9", z);
        EXPECT_FALSE(y212Visible);
        EXPECT_FALSE(y232Visible);
        EXPECT_EQ("z =", driver.LastShown("GETPOINT")->texts.at(231));
    }
}

TEST(GenericDialogs, GenDlgKeepsMaximumLengthLessOne) {
    std::string a = "abc";
    TDialogDriver driver;
    driver.Expect("ONEINPUT").SetText(211, "123456789").Press(IDOK);
    // With a maximum of 5, the nine typed characters are cut to four, and the edit starts from the
    // old value.
    TGenDlg dlg(nullptr, "ONEINPUT", 5, &a);
    EXPECT_EQ(IDOK, dlg.Execute());
    EXPECT_EQ("1234", a);
    EXPECT_EQ("abc", driver.LastShown("ONEINPUT")->texts.at(211));
}
