#pragma once
// Document protection: an editing lock with a password, protection flags and four author texts.
// It is a lock on the program's own commands, not encryption: the document stays readable.
//
// The password is never held or stored in the clear. Memory and files keep only its check value,
// a salted PBKDF2-HMAC-SHA-256 ("$k1$" + salt + "$" + key, lower-case hex), written in the same
// counted-string field, and within the same 101 bytes, that once held a byte-for-byte scramble of
// the password. A scrambled password read from an older file is turned into a check value at once.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/binary_codec.h"

namespace marlith {

constexpr std::int16_t kProtectSaving = 1;
constexpr std::int16_t kProtectInventory = 2;
constexpr std::int16_t kProtectNotebook = 4;
constexpr std::int16_t kShowAuthor = 1024;
// Mask asked for before the protection dialog: every protection.
constexpr int kProtectAnyMask = 1023;

constexpr std::size_t kProtectionTextBytes = 101;  // field size in files, terminator included
constexpr std::size_t kProtectionEntryMax = 99;    // characters the dialog accepts

// Outcome of the protection dialog's "agregar": which message keeps it open, or done.
enum class ProtectionEntry { Accepted, NothingToDo /* message 9 */, Mismatch /* message 30 */ };

class DocumentProtection {
public:
    DocumentProtection() { Reset(); }

    // Empties the texts, clears the flags and unlocks.
    void Reset();

    std::int16_t Flags() const { return flags_; }
    bool IsProtected() const { return flags_ != 0; }
    bool ShowsAuthor() const { return (flags_ & kShowAuthor) != 0; }
    bool Unlocked() const { return unlocked_; }
    void SetUnlocked(bool u) { unlocked_ = u; }

    // Whether an operation guarded by `mask` must ask for the password first.
    bool NeedsPassword(int mask) const;
    // Compares a typed password; on a match the document stays unlocked. An empty text never
    // matches.
    bool TryUnlock(std::string_view typed);

    bool HasPassword() const { return !check_.empty(); }
    // Sets the password (kept only as its check value) with a fresh random salt, or a given one.
    void SetPassword(std::string_view plain);
    void SetPasswordWithSalt(std::string_view plain, std::string_view salt12);

    const std::string& Author() const { return author_; }
    const std::string& Date() const { return date_; }
    const std::string& Email() const { return email_; }
    const std::string& Web() const { return web_; }
    void SetAuthorTexts(std::string_view author, std::string_view date, std::string_view email,
                        std::string_view web);
    // Author, date, e-mail and web page joined by CR LF, for the author box.
    std::string AuthorBoxText() const;

    // "agregar" in the protection dialog: checks the entries and, when they are acceptable, stores
    // the password, the flags of the marked boxes and the author texts (each cut to 99 bytes).
    ProtectionEntry Apply(std::string_view password, std::string_view confirm, bool saving,
                          bool inventory, bool notebook, bool showAuthor, std::string_view author,
                          std::string_view date, std::string_view email, std::string_view web);
    // "eliminar": no protection, author texts emptied.
    void Remove();

    // Stored form: the password check and the four author texts as counted strings (int16 n =
    // length + 1, then the text and its terminating zero).
    void Write(ByteWriter& w) const;
    // Reads the five texts into a fresh record; false (nothing changed) on a damaged field.
    bool Read(ByteReader& r);
    // After a document was read: its flags; without a password it counts as unprotected; it is
    // unlocked exactly when no flag is set.
    void ApplyLoadedFlags(std::int16_t flags);

    // The stored password field as it would be written (for tests of the stored form).
    const std::string& StoredPasswordField() const { return check_; }

    // The byte scramble of older files (a reversible mapping of the bytes 1..255 onto themselves).
    static std::string LegacyScramble(std::string_view plain);
    static std::string LegacyUnscramble(std::string_view scrambled);
    static bool IsCheckValue(std::string_view stored);

private:
    static std::string MakeCheck(std::string_view plain, std::string_view salt);
    std::string check_;  // empty, or a check value
    std::string author_, date_, email_, web_;
    std::int16_t flags_ = 0;
    bool unlocked_ = true;
};

// Writes and reads one counted text of a document (int16 n = length + 1, text, zero byte). The
// reader refuses n outside 1..capacity and n beyond the bytes left; the text ends at its first zero.
void WriteProtectionText(ByteWriter& w, std::string_view text, std::size_t capacity);
bool ReadProtectionText(ByteReader& r, std::string& out, std::size_t capacity);

}  // namespace marlith
