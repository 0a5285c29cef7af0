/*
 * Keeps a document's editing lock as a salted PBKDF2 check value, together with protection flags,
 * an unlocked state and four author texts. Apply and SetPassword go through SetPasswordWithSalt to
 * MakeCheck. TryUnlock takes the salt back out of the stored check value, recomputes the check
 * value for the typed text and compares the two. Write and Read store the check value and the
 * author texts as five counted texts. After Read, ApplyLoadedFlags must be called, because the
 * flags it sets depend on whether Read left a check value.
 */
#include "shell/core/protection.h"

#include <algorithm>
#include <random>

#include "shell/core/sha256.h"

namespace marlith {

namespace {
constexpr std::string_view kCheckTag = "$k1$";
constexpr std::uint32_t kIterations = 20000;
constexpr std::size_t kSaltBytes = 12;

std::string Hex(const std::uint8_t* p, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s.push_back(digits[p[i] >> 4]);
        s.push_back(digits[p[i] & 15]);
    }
    return s;
}

bool IsLowerHex(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The first n characters of s, cut again at the first zero byte. Example: "ab\0cd" gives "ab".
std::string Cut(std::string_view s, std::size_t n) {
    std::string t(s.substr(0, std::min(n, s.size())));
    if (auto z = t.find('\0'); z != std::string::npos) t.resize(z);
    return t;
}

// Constant-time comparison of equal-length texts.
bool SameText(std::string_view a, std::string_view b) {
    // The loop ORs every byte difference into diff instead of returning at the first mismatch.
    if (a.size() != b.size()) return false;
    unsigned diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
}  // namespace

void DocumentProtection::Reset() {
    check_.clear();
    author_.clear();
    date_.clear();
    email_.clear();
    web_.clear();
    flags_ = 0;
    unlocked_ = true;
}

bool DocumentProtection::NeedsPassword(int mask) const {
    // Example: flags 1025 (saving plus show-author) with kProtectAnyMask gives 1, so the password
    // is asked for. Flags of 1024 alone give 0, because kShowAuthor lies outside that mask.
    if (unlocked_) return false;
    if (flags_ == 0) return false;
    return (mask & flags_) != 0;
}

bool DocumentProtection::TryUnlock(std::string_view typed) {
    // IsCheckValue guarantees that the salt text is 24 lower-case hex digits, so the std::stoi
    // calls below always parse.
    if (typed.empty() || check_.empty() || !IsCheckValue(check_)) return false;
    // The salt is the hex text between the tag and the second "$".
    const std::string_view stored = check_;
    const std::string_view saltHex = stored.substr(kCheckTag.size(), 2 * kSaltBytes);
    std::string salt;
    for (std::size_t i = 0; i < saltHex.size(); i += 2)
        salt.push_back(static_cast<char>(std::stoi(std::string(saltHex.substr(i, 2)), nullptr, 16)));
    // The typed text is cut to the same 99 characters that SetPasswordWithSalt keeps, so an
    // identical entry reproduces the same check value.
    const std::string candidate = MakeCheck(Cut(typed, kProtectionEntryMax), salt);
    if (!SameText(candidate, stored)) return false;
    unlocked_ = true;
    return true;
}

std::string DocumentProtection::MakeCheck(std::string_view plain, std::string_view salt) {
    const Sha256Digest key = Pbkdf2Sha256(plain, salt, kIterations);
    return std::string(kCheckTag) + Hex(reinterpret_cast<const std::uint8_t*>(salt.data()), salt.size()) +
           "$" + Hex(key.data(), key.size());
}

bool DocumentProtection::IsCheckValue(std::string_view s) {
    // The length is 4 (tag) + 24 (hex of 12 salt bytes) + 1 ("$") + 64 (hex of the 32-byte SHA-256
    // key) = 93.
    const std::size_t len = kCheckTag.size() + 2 * kSaltBytes + 1 + 64;
    if (s.size() != len || s.substr(0, kCheckTag.size()) != kCheckTag) return false;
    const std::size_t dollar = kCheckTag.size() + 2 * kSaltBytes;
    return s[dollar] == '$' && IsLowerHex(s.substr(kCheckTag.size(), 2 * kSaltBytes)) &&
           IsLowerHex(s.substr(dollar + 1));
}

void DocumentProtection::SetPassword(std::string_view plain) {
    std::random_device rd;
    std::string salt;
    // Only the low byte of each random_device value is used.
    for (std::size_t i = 0; i < kSaltBytes; ++i) salt.push_back(static_cast<char>(rd() & 255));
    SetPasswordWithSalt(plain, salt);
}

void DocumentProtection::SetPasswordWithSalt(std::string_view plain, std::string_view salt) {
    const std::string p = Cut(plain, kProtectionEntryMax);
    // An empty password, including one that starts with a zero byte, clears the check value, so
    // HasPassword becomes false.
    if (p.empty()) {
        check_.clear();
        return;
    }
    // A short salt is padded with zero bytes and a long one is cut, so every check value carries
    // exactly 12 salt bytes. Zero bytes survive because Hex encodes them.
    std::string s(salt.substr(0, std::min(salt.size(), kSaltBytes)));
    s.resize(kSaltBytes, '\0');
    check_ = MakeCheck(p, s);
}

void DocumentProtection::SetAuthorTexts(std::string_view author, std::string_view date,
                                        std::string_view email, std::string_view web) {
    author_ = Cut(author, kProtectionEntryMax);
    date_ = Cut(date, kProtectionEntryMax);
    email_ = Cut(email, kProtectionEntryMax);
    web_ = Cut(web, kProtectionEntryMax);
}

std::string DocumentProtection::AuthorBoxText() const {
    return author_ + "\r\n" + date_ + "\r\n" + email_ + "\r\n" + web_;
}

ProtectionEntry DocumentProtection::Apply(std::string_view password, std::string_view confirm,
                                          bool saving, bool inventory, bool notebook, bool showAuthor,
                                          std::string_view author, std::string_view date,
                                          std::string_view email, std::string_view web) {
    const std::string p = Cut(password, kProtectionEntryMax);
    const std::string c = Cut(confirm, kProtectionEntryMax);
    // The order of checks fixes the message: empty fields come first, then a mismatch, then no
    // protection box marked. So differing passwords with no box marked report Mismatch.
    if (p.empty() || c.empty()) return ProtectionEntry::NothingToDo;
    if (p != c) return ProtectionEntry::Mismatch;
    if (!saving && !inventory && !notebook) return ProtectionEntry::NothingToDo;
    std::int16_t f = 0;
    if (saving) f |= kProtectSaving;
    if (inventory) f |= kProtectInventory;
    if (notebook) f |= kProtectNotebook;
    if (showAuthor) f |= kShowAuthor;
    // The flags are replaced, not ORed, and unlocked_ is left as it is.
    flags_ = f;
    SetPassword(p);
    SetAuthorTexts(author, date, email, web);
    return ProtectionEntry::Accepted;
}

void DocumentProtection::Remove() {
    flags_ = 0;
    author_.clear();
    date_.clear();
    email_.clear();
    web_.clear();
}

void WriteProtectionText(ByteWriter& w, std::string_view text, std::size_t capacity) {
    // Keeping at most capacity - 1 characters makes n = size + 1 at most capacity, which is the
    // limit the reader accepts. An empty text is written as n = 1 and a single zero byte.
    std::string t = Cut(text, capacity > 0 ? capacity - 1 : 0);
    w.i16(static_cast<std::int16_t>(t.size() + 1));
    w.bytes(t.data(), t.size());
    w.u8(0);
}

bool ReadProtectionText(ByteReader& r, std::string& out, std::size_t capacity) {
    const std::int16_t n = r.i16();
    // n counts the terminator, so 1 is the smallest valid value (an empty text).
    if (!r.ok() || n < 1 || static_cast<std::size_t>(n) > capacity ||
        static_cast<std::size_t>(n) > r.remaining()) {
        r.fail();
        return false;
    }
    std::string t(static_cast<std::size_t>(n), '\0');
    if (!r.bytes(t.data(), t.size())) return false;
    if (auto z = t.find('\0'); z != std::string::npos) t.resize(z);
    out = std::move(t);
    return true;
}

void DocumentProtection::Write(ByteWriter& w) const {
    WriteProtectionText(w, check_, kProtectionTextBytes);
    WriteProtectionText(w, author_, kProtectionTextBytes);
    WriteProtectionText(w, date_, kProtectionTextBytes);
    WriteProtectionText(w, email_, kProtectionTextBytes);
    WriteProtectionText(w, web_, kProtectionTextBytes);
}

bool DocumentProtection::Read(ByteReader& r) {
    std::string stored, author, date, email, web;
    if (!ReadProtectionText(r, stored, kProtectionTextBytes) || !ReadProtectionText(r, author, kProtectionTextBytes) ||
        !ReadProtectionText(r, date, kProtectionTextBytes) || !ReadProtectionText(r, email, kProtectionTextBytes) ||
        !ReadProtectionText(r, web, kProtectionTextBytes))
        return false;
    // An empty field, or one already in check-value form, is kept as it is. Any other text is
    // taken as an older scrambled password.
    if (stored.empty() || IsCheckValue(stored)) {
        check_ = stored;
    } else {
        // An older file: the scrambled password becomes a check value right away.
        SetPassword(LegacyUnscramble(stored));
    }
    author_ = author;
    date_ = date;
    email_ = email;
    web_ = web;
    return true;
}

void DocumentProtection::ApplyLoadedFlags(std::int16_t flags) {
    // Example: flags 5 read with no check value become 0, and the document opens unlocked.
    flags_ = check_.empty() ? 0 : flags;
    unlocked_ = flags_ == 0;
}

// Bytes 1..255 are rotated by 131 places within that range, so no byte becomes zero.
std::string DocumentProtection::LegacyScramble(std::string_view plain) {
    std::string s;
    for (char ch : plain) {
        const int b = static_cast<unsigned char>(ch);
        if (b == 0) break;
        // Example: byte 1 maps to (0 + 131) % 255 + 1 = 132, and byte 200 maps to 76. A zero byte
        // ends the text.
        s.push_back(static_cast<char>((b - 1 + 131) % 255 + 1));
    }
    return s;
}

std::string DocumentProtection::LegacyUnscramble(std::string_view scrambled) {
    std::string s;
    for (char ch : scrambled) {
        const int b = static_cast<unsigned char>(ch);
        if (b == 0) break;
        // This undoes LegacyScramble. Example: 132 gives (131 + 124) % 255 + 1 = 1, and 76 gives
        // 200.
        s.push_back(static_cast<char>((b - 1 + 255 - 131) % 255 + 1));
    }
    return s;
}

}  // namespace marlith
