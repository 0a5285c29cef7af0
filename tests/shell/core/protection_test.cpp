/*
 * Tests document protection. SHA-256 and PBKDF2-SHA256 are checked against fixed digests, and the
 * tests cover the flags that decide which operations ask for a password and the dialog entry
 * rules. The password is stored as a salted check value in counted text, followed by four author
 * texts. Reading also accepts an older scrambled password and turns it into a check value, and it
 * treats an empty password as unprotected. Damaged text leaves the object unchanged. The order of
 * use is Apply, Write, then Read, ApplyLoadedFlags and TryUnlock.
 */
#include <gtest/gtest.h>

#include "shell/core/protection.h"
#include "shell/core/sha256.h"

using namespace marlith;

namespace {
// Renders each byte as two lowercase hex digits, high nibble first.
std::string Hex(const Sha256Digest& d) {
    static const char* x = "0123456789abcdef";
    std::string s;
    for (auto b : d) {
        s.push_back(x[b >> 4]);
        s.push_back(x[b & 15]);
    }
    return s;
}

// Builds a protection with a matching password pair and fixed author fields, then marks it locked
// so NeedsPassword depends only on the flags.
DocumentProtection Protected(std::int16_t flags, const std::string& pw = "clave") {
    DocumentProtection p;
    EXPECT_EQ(ProtectionEntry::Accepted,
              p.Apply(pw, pw, flags & kProtectSaving, flags & kProtectInventory, flags & kProtectNotebook,
                      flags & kShowAuthor, "Ana", "2024", "a@b.c", "http://x"));
    p.SetUnlocked(false);
    return p;
}
}  // namespace

TEST(Sha256, KnownVectors) {
    EXPECT_EQ("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", Hex(Sha256Of("")));
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", Hex(Sha256Of("abc")));
    EXPECT_EQ("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
              Hex(Sha256Of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")));
    // Iteration counts of 1, 2 and 4096 check that each round feeds the next.
    EXPECT_EQ("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b",
              Hex(Pbkdf2Sha256("password", "salt", 1)));
    EXPECT_EQ("ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43",
              Hex(Pbkdf2Sha256("password", "salt", 2)));
    EXPECT_EQ("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a",
              Hex(Pbkdf2Sha256("password", "salt", 4096)));
}

TEST(Protection, FlagsGateTheOperationsTheyName) {
    struct Case {
        std::int16_t flags;
        int mask;
        bool asks;
    } cases[] = {
        {kProtectNotebook, kProtectSaving, false},        // notebook only: saving asks nothing
        {kProtectNotebook, kProtectNotebook, true},
        {kProtectNotebook, kProtectInventory, false},
        {kProtectSaving, kProtectSaving, true},
        {kProtectSaving, kProtectInventory, false},
        {kProtectInventory, kProtectInventory, true},
        {kProtectInventory | kShowAuthor, kProtectAnyMask, true},
        {kProtectSaving | kProtectInventory | kProtectNotebook, kProtectNotebook, true},
    };
    for (const Case& c : cases) {
        const DocumentProtection p = Protected(c.flags);
        // A flag makes only its own operation ask, and kProtectAnyMask asks whenever a protection
        // flag is set.
        EXPECT_EQ(c.asks, p.NeedsPassword(c.mask)) << c.flags << " " << c.mask;
    }
    DocumentProtection open;
    // A default-constructed protection has no flags and never asks.
    EXPECT_FALSE(open.NeedsPassword(kProtectAnyMask));
}

TEST(Protection, RightPasswordUnlocksOnceWrongOneIsRefused) {
    DocumentProtection p = Protected(kProtectSaving, "\xF1" "and\xFA \xE9");
    // Upper-case letters, an empty text and a prefix of the password are all refused, and the
    // document stays locked.
    EXPECT_FALSE(p.TryUnlock("\xD1" "AND\xDA \xC9"));  // case-sensitive
    EXPECT_FALSE(p.TryUnlock(""));
    EXPECT_FALSE(p.TryUnlock("\xF1" "and\xFA"));
    EXPECT_TRUE(p.NeedsPassword(kProtectSaving));
    EXPECT_TRUE(p.TryUnlock("\xF1" "and\xFA \xE9"));
    EXPECT_FALSE(p.NeedsPassword(kProtectSaving));  // later saves ask nothing
}

TEST(Protection, DialogEntryChecks) {
    DocumentProtection p;
    // An empty password or one without its confirmation does nothing, and two different entries
    // give Mismatch. A password with only the show-author flag does nothing either, since no
    // operation is protected.
    EXPECT_EQ(ProtectionEntry::NothingToDo, p.Apply("", "", true, false, false, false, "", "", "", ""));
    EXPECT_EQ(ProtectionEntry::NothingToDo, p.Apply("a", "", true, false, false, false, "", "", "", ""));
    EXPECT_EQ(ProtectionEntry::Mismatch, p.Apply("a", "b", true, false, false, false, "", "", "", ""));
    EXPECT_EQ(ProtectionEntry::NothingToDo, p.Apply("a", "a", false, false, false, true, "", "", "", ""));
    EXPECT_FALSE(p.IsProtected());
    EXPECT_EQ(ProtectionEntry::Accepted, p.Apply("a", "a", false, true, false, true, "Ana", "", "", ""));
    EXPECT_EQ(kProtectInventory | kShowAuthor, p.Flags());
    // The author box lists the four fields, each followed by a CRLF, so empty fields leave bare
    // line breaks.
    EXPECT_EQ("Ana\r\n\r\n\r\n", p.AuthorBoxText());
    p.Remove();
    EXPECT_FALSE(p.IsProtected());
    EXPECT_EQ("", p.Author());
}

TEST(Protection, StoredFormIsNeitherThePasswordNorItsScramble) {
    DocumentProtection p = Protected(kProtectSaving, "secreto");
    ByteWriter w;
    p.Write(w);
    const std::string bytes(w.data().begin(), w.data().end());
    EXPECT_EQ(std::string::npos, bytes.find("secreto"));
    EXPECT_EQ(std::string::npos, bytes.find(DocumentProtection::LegacyScramble("secreto")));
    EXPECT_TRUE(DocumentProtection::IsCheckValue(p.StoredPasswordField()));
    // The check value together with its terminator must fit in one counted text of
    // kProtectionTextBytes.
    EXPECT_LE(p.StoredPasswordField().size() + 1, kProtectionTextBytes);
    // Two documents with the same password store different values (salted).
    DocumentProtection q = Protected(kProtectSaving, "secreto");
    EXPECT_NE(p.StoredPasswordField(), q.StoredPasswordField());
}

TEST(Protection, StoredFormRoundTripsAndStillChecks) {
    DocumentProtection p = Protected(kProtectSaving | kShowAuthor, "p\xE1ssword");
    ByteWriter w;
    p.Write(w);
    // counted strings: int16 n = length + 1, text, zero
    ByteReader peek(w.data());
    // The first int16 of the written data is the length of the stored field plus one.
    EXPECT_EQ(static_cast<std::int16_t>(p.StoredPasswordField().size() + 1), peek.i16());

    DocumentProtection q;
    ByteReader r(w.data());
    ASSERT_TRUE(q.Read(r));
    EXPECT_TRUE(r.atEnd());
    // The flags are applied separately after Read, and the loaded document starts locked.
    q.ApplyLoadedFlags(kProtectSaving | kShowAuthor);
    EXPECT_FALSE(q.Unlocked());
    EXPECT_EQ("Ana", q.Author());
    EXPECT_EQ("http://x", q.Web());
    EXPECT_FALSE(q.TryUnlock("password"));
    EXPECT_TRUE(q.TryUnlock("p\xE1ssword"));
    ByteWriter again;
    q.Write(again);
    // Rewriting gives the same bytes, so the salt and check value are kept as read rather than
    // made again.
    EXPECT_EQ(w.data(), again.data());
}

TEST(Protection, OlderScrambledPasswordIsAcceptedAndNotKept) {
    const std::string scrambled = DocumentProtection::LegacyScramble("viejo\xf1");
    // The scramble keeps the length and yields no zero byte, so it survives as zero-terminated
    // counted text.
    ASSERT_EQ(6u, scrambled.size());
    EXPECT_EQ(std::string::npos, scrambled.find('\0'));
    EXPECT_EQ("viejo\xf1", DocumentProtection::LegacyUnscramble(scrambled));
    ByteWriter w;
    WriteProtectionText(w, scrambled, kProtectionTextBytes);
    for (const char* t : {"autor", "", "", ""}) WriteProtectionText(w, t, kProtectionTextBytes);
    DocumentProtection p;
    ByteReader r(w.data());
    ASSERT_TRUE(p.Read(r));
    p.ApplyLoadedFlags(kProtectSaving);
    // After reading, the scrambled password has been replaced by a check value, and the old
    // password still unlocks.
    EXPECT_TRUE(DocumentProtection::IsCheckValue(p.StoredPasswordField()));
    EXPECT_TRUE(p.TryUnlock("viejo\xf1"));
}

TEST(Protection, EmptyStoredPasswordCountsAsUnprotected) {
    ByteWriter w;
    // Five empty texts make an empty password field, so the flags have no effect and the document
    // counts as unlocked.
    for (int i = 0; i < 5; ++i) WriteProtectionText(w, "", kProtectionTextBytes);
    DocumentProtection p;
    ByteReader r(w.data());
    ASSERT_TRUE(p.Read(r));
    p.ApplyLoadedFlags(kProtectSaving | kProtectInventory);
    EXPECT_FALSE(p.IsProtected());
    EXPECT_TRUE(p.Unlocked());
}

TEST(Protection, DamagedCountedTextIsRefusedWithoutChange) {
    DocumentProtection p = Protected(kProtectSaving, "x");
    const std::string before = p.StoredPasswordField();
    // 0 and -1 are not positive counts, while 102 and 20000 are too long for the text capacity or
    // for the bytes left.
    for (std::int16_t n : {0, -1, 102, 20000}) {
        ByteWriter w;
        w.i16(n);
        w.zeros(120);
        ByteReader r(w.data());
        EXPECT_FALSE(p.Read(r)) << n;
        EXPECT_EQ(before, p.StoredPasswordField());
        EXPECT_EQ("Ana", p.Author());
    }
    ByteWriter cut;  // fourth text runs past the end
    for (int i = 0; i < 3; ++i) WriteProtectionText(cut, "a", kProtectionTextBytes);
    cut.i16(50);
    ByteReader r(cut.data());
    // Three valid texts are read before the failure, yet the author keeps its old value, so
    // nothing read is kept unless all five texts succeed.
    EXPECT_FALSE(p.Read(r));
    EXPECT_EQ("Ana", p.Author());
}
