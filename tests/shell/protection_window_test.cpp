/*
 * Drives a plot window's password protection through scripted dialogs. Protect sets a password and
 * flags directly and locks the window. Each test then queues ASKPW, SETPW or OKMBOX answers on a
 * TDialogDriver before calling CheckPassword, RunProtectionCommand or the author command.
 * LastMessage reads back what the last message box said, so tests check both the outcome and the
 * text shown. Every test builds its own window, so protection state never carries over between
 * tests.
 */
#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "resources/core/resources.h"
#include "shell/protection.h"
#include "tests/shell/plot_window_support.h"

using namespace marlith;
using marlith::test::TTestPlotWin;

namespace {
// Turns each flag bit into the matching Apply argument, with the password typed twice and "Ana" as
// author. It then locks the window so the next guarded check must ask. A failed ASSERT here ends
// only this helper, not the calling test.
void Protect(TTestPlotWin& w, std::int16_t flags, const std::string& pw) {
    ASSERT_EQ(ProtectionEntry::Accepted,
              w.protection.Apply(pw, pw, flags & kProtectSaving, flags & kProtectInventory,
                                 flags & kProtectNotebook, flags & kShowAuthor, "Ana", "", "", ""));
    w.protection.SetUnlocked(false);
}

// The message text the last message box showed.
std::string LastMessage(const TDialogDriver& d) {
    // Empty when no message box was shown or it had no item 231, so tests can assert silence by
    // comparing with "".
    const TShownDialog* s = d.LastShown("OKMBOX");
    if (!s) return {};
    auto it = s->texts.find(231);
    return it == s->texts.end() ? std::string() : it->second;
}
}  // namespace

TEST(ProtectionWindow, FlagsGateTheGuardedOperations) {
    // Each case protects with one flag and checks one guarded operation. asks is true only when
    // the mask is the flag that was set; for example, kProtectSaving does not guard
    // kProtectInventory.
    struct Case {
        std::int16_t flags;
        int mask;
        bool asks;
    } cases[] = {
        {kProtectNotebook, kProtectSaving, false},
        {kProtectNotebook, kProtectNotebook, true},
        {kProtectSaving, kProtectSaving, true},
        {kProtectSaving, kProtectInventory, false},
        {kProtectInventory, kProtectInventory, true},
    };
    for (const Case& c : cases) {
        TTestPlotWin w;
        Protect(w, c.flags, "clave");
        TDialogDriver d;  // nothing scripted: a question would be cancelled
        // A question that is asked gets cancelled, so CheckPassword refuses exactly when it asks.
        EXPECT_EQ(!c.asks, w.CheckPassword(c.mask)) << c.flags << "/" << c.mask;
        EXPECT_EQ(c.asks, d.LastShown("ASKPW") != nullptr);
        EXPECT_EQ("", LastMessage(d));  // cancelling refuses silently
    }
}

TEST(ProtectionWindow, WrongPasswordIsRefusedRightOneUnlocksForGood) {
    TTestPlotWin w;
    Protect(w, kProtectSaving, "\xF1" "and\xFA");
    TDialogDriver d;
    // A wrong answer comes first: the refusal shows resource string 427, which must equal the
    // literal checked on the next line.
    d.Expect("ASKPW").SetText(211, "nandu").Press(IDOK);
    d.Expect("OKMBOX").Press(IDOK);
    EXPECT_FALSE(w.CheckPassword(kProtectSaving));
    EXPECT_EQ(res::LoadString(427), LastMessage(d));
    EXPECT_EQ("sin autorizaci\xF3n", LastMessage(d));
    d.Expect("ASKPW").SetText(211, "\xF1" "and\xFA").Press(IDOK);
    EXPECT_TRUE(w.CheckPassword(kProtectSaving));
    // Once the right password is accepted the window stays unlocked, so the repeat check below
    // shows nothing more.
    const auto shown = d.Shown().size();
    EXPECT_TRUE(w.CheckPassword(kProtectSaving));  // no second question
    EXPECT_EQ(shown, d.Shown().size());
}

TEST(ProtectionWindow, DialogKeepsItselfOpenOnBadEntries) {
    TTestPlotWin w;
    TDialogDriver d;
    // Password and confirmation differ: the dialog reports it and opens again with both fields
    // emptied, as the next step checks.
    d.Expect("SETPW").SetText(211, "a").SetText(212, "b").Press(IDOK);
    d.Expect("OKMBOX").Press(IDOK);  // "no concuerda"
    d.Expect("SETPW").Do([](TDialog& dlg) {
        EXPECT_EQ("", dlg.GetItemText(211));
        EXPECT_EQ("", dlg.GetItemText(212));
    }).SetText(211, "x").SetText(212, "x").SetCheck(271, 0).Press(IDOK);
    // Matching passwords with no box ticked are refused as having nothing to do.
    d.Expect("OKMBOX").Press(IDOK);  // "nada que hacer"
    // Boxes 271, 272 and 274 yield kProtectSaving, kProtectInventory and kShowAuthor. The next
    // test reads the same mapping back as 0, 1, 1 for Inventory|ShowAuthor.
    d.Expect("SETPW").SetText(211, "x").SetText(212, "x").SetCheck(271, 1).SetCheck(272, 1).SetCheck(274, 1).Press(IDOK);
    d.Expect("OKMBOX").Press(IDOK);  // "protegido"
    RunProtectionCommand(w);
    EXPECT_EQ(kProtectSaving | kProtectInventory | kShowAuthor, w.protection.Flags());
    EXPECT_TRUE(w.IsModified());
    EXPECT_EQ(res::LoadString(429), LastMessage(d));
    // The stored form holds neither the password nor its scramble.
    EXPECT_NE("x", w.protection.StoredPasswordField());
    EXPECT_TRUE(DocumentProtection::IsCheckValue(w.protection.StoredPasswordField()));
}

TEST(ProtectionWindow, EscapeChangesNothingAndRemoveRemoves) {
    TTestPlotWin w;
    Protect(w, kProtectInventory | kShowAuthor, "k");
    w.protection.SetUnlocked(true);
    {
        TDialogDriver d;
        d.Expect("SETPW").Do([](TDialog& dlg) {
            // The boxes start from the current protection.
            EXPECT_EQ(0, dlg.GetCheck(271));
            EXPECT_EQ(1, dlg.GetCheck(272));
            EXPECT_EQ(1, dlg.GetCheck(274));
            EXPECT_EQ("Ana", dlg.GetItemText(213));
        }).Press(IDCANCEL);
        RunProtectionCommand(w);
        EXPECT_EQ(kProtectInventory | kShowAuthor, w.protection.Flags());
        // Cancelling leaves both the flags and the modified mark as they were.
        EXPECT_FALSE(w.IsModified());
    }
    {
        TDialogDriver d;
        // kCmRemoveProtection drops the password, the flags and the author, then confirms with
        // resource string 428.
        d.Expect("SETPW").Press(kCmRemoveProtection);
        d.Expect("OKMBOX").Press(IDOK);
        RunProtectionCommand(w);
        EXPECT_FALSE(w.protection.IsProtected());
        EXPECT_EQ("", w.protection.Author());
        EXPECT_EQ(res::LoadString(428), LastMessage(d));
    }
}

TEST(ProtectionWindow, AuthorCommandOnlyWithTheShowAuthorFlag) {
    TTestPlotWin w;
    // Without protection the author command is disabled; with kShowAuthor set it is enabled.
    TCommandEnabler off(kCmAuthor);
    w.CeAuthorBox(off);
    EXPECT_FALSE(off.Enabled());
    Protect(w, kProtectSaving | kShowAuthor, "k");
    TCommandEnabler on(kCmAuthor);
    w.CeAuthorBox(on);
    EXPECT_TRUE(on.Enabled());
}

// The author box shows its four lines whole, a long e-mail and web page included (a message box of
// the fixed two-line template cut them).
TEST(ProtectionWindow, TheAuthorBoxShowsItsFourLinesWhole) {
    TTestPlotWin w;
    ASSERT_EQ(ProtectionEntry::Accepted,
              w.protection.Apply("k", "k", true, false, false, true, "Ana Mar\xED" "a P\xE9rez Rodr\xED" "guez",
                                 "12 de marzo de 2024", "ana.maria.perez.rodriguez@matematicas.example.edu",
                                 "https://www.matematicas.example.edu/~aperez/graficas/"));
    TDialogDriver d;
    bool fits = false;
    // ItemTextFits is read inside the callback, while the box is still open.
    d.Expect("OKMBOX").Do([&](TDialog& box) { fits = box.ItemTextFits(231); }).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmAuthor));
    ASSERT_TRUE(d.AllUsed());
    EXPECT_EQ("Ana Mar\xED" "a P\xE9rez Rodr\xED" "guez\r\n12 de marzo de 2024\r\n"
              "ana.maria.perez.rodriguez@matematicas.example.edu\r\n"
              "https://www.matematicas.example.edu/~aperez/graficas/",
              LastMessage(d));
    EXPECT_EQ("author", d.LastShown("OKMBOX")->caption);
    EXPECT_TRUE(fits);
}
