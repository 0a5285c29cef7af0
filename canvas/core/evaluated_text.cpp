/*
 * Converts evaluated-text records to and from plot-file bytes: the fixed record alone, the record
 * followed by its four fixed-size text fields, and a counted block of labels, each paired with its
 * record. Each reader checks the bytes left before reading and builds into locals. It assigns the
 * outputs only when every step succeeded, so a refused read leaves the caller's values unchanged.
 */
#include "canvas/core/evaluated_text.h"

#include <cstring>
#include <limits>

namespace marlith {

EvaluatedText InitEvaluatedText() { return EvaluatedText{}; }

void CopyEvaluatedText(EvaluatedText& to, const EvaluatedText& from) {
    to.show = from.show;
    to.shownLines = from.shownLines;
    to.replacement = from.replacement;
    to.decimals = from.decimals;
    to.reserved = from.reserved;
}

std::int32_t CountShownLines(const EvaluatedText& e) {
    return (e.show[kShowLine1] ? 1 : 0) + (e.show[kShowLine2] ? 1 : 0) + (e.show[kShowLine3] ? 1 : 0);
}

void WriteEvaluatedTextRecord(ByteWriter& w, const EvaluatedText& e) {
    // The record's size is 16 link bytes + 5 flags + 4 + 4 + 3×4 decimals + 10×4 reserved = 81,
    // matching kEvaluatedTextBytes.
    w.zeros(16);  // text links
    for (auto f : e.show) w.u8(f);
    w.i32(e.shownLines);
    w.i32(e.replacement);
    for (auto d : e.decimals) w.i32(d);
    for (auto v : e.reserved) w.i32(v);
}

bool ReadEvaluatedTextRecord(ByteReader& r, EvaluatedText& out) {
    if (r.remaining() < kEvaluatedTextBytes) {
        r.fail();
        return false;
    }
    EvaluatedText e;
    r.skip(16);
    for (auto& f : e.show) f = r.u8();
    e.shownLines = r.i32();
    e.replacement = r.i32();
    for (auto& d : e.decimals) d = r.i32();
    for (auto& v : e.reserved) v = r.i32();
    if (!r.ok()) return false;
    // The record holds no texts, so the caller's texts survive while every other field is
    // replaced.
    e.texts = out.texts;
    out = std::move(e);
    return true;
}

void WriteEvaluatedText(ByteWriter& w, const EvaluatedText& e) {
    WriteEvaluatedTextRecord(w, e);
    for (const auto& t : e.texts) w.fixedText(t, kEvaluatedTextFieldBytes);
}

bool ReadEvaluatedText(ByteReader& r, EvaluatedText& out) {
    if (r.remaining() < kEvaluatedTextBytes + 4 * kEvaluatedTextFieldBytes) {
        r.fail();
        return false;
    }
    EvaluatedText e;
    if (!ReadEvaluatedTextRecord(r, e)) return false;
    for (auto& t : e.texts) {
        char field[kEvaluatedTextFieldBytes];
        r.bytes(field, kEvaluatedTextFieldBytes);
        // The text ends at the first NUL; a field of 256 bytes with no NUL refuses the whole read.
        const void* nul = std::memchr(field, 0, kEvaluatedTextFieldBytes);
        if (!nul) {
            r.fail();
            return false;
        }
        t.assign(field, std::size_t(static_cast<const char*>(nul) - field));
    }
    if (!r.ok()) return false;
    out = std::move(e);
    return true;
}

bool WriteEvaluatedTextLabels(ByteWriter& w, const LabelList& labels, const std::vector<EvaluatedText>& texts) {
    if (labels.size() != texts.size() || labels.size() > std::size_t(kMaxEvaluatedTextLabels))
        return false;
    w.i16(static_cast<std::int16_t>(labels.size()));
    for (std::size_t k = 0; k < labels.size(); ++k) {
        WriteTextLabel(w, labels[k]);
        WriteEvaluatedText(w, texts[k]);
    }
    return true;
}

bool ReadEvaluatedTextLabels(ByteReader& r, LabelList& labels, std::vector<EvaluatedText>& texts) {
    // kEntry is each entry's size. Comparing the count with remaining / kEntry rejects a count the
    // data cannot hold before any resize; for example, 100 bytes left hold no entry at all.
    constexpr std::size_t kEntry = kTextLabelBytes + kEvaluatedTextBytes + 4 * kEvaluatedTextFieldBytes;
    const std::int16_t count = r.i16();
    if (!r.ok()) return false;
    LabelList ls;
    std::vector<EvaluatedText> es;
    // A count of zero or below is not an error: it yields empty lists.
    if (count > 0) {
        if (count > kMaxEvaluatedTextLabels || std::size_t(count) > r.remaining() / kEntry) {
            r.fail();
            return false;
        }
        ls.resize(std::size_t(count));
        es.resize(std::size_t(count));
        for (std::size_t k = 0; k < ls.size(); ++k) {
            if (!ReadTextLabel(r, ls[k]) || !ReadEvaluatedText(r, es[k])) return false;
            // Label k refers to slot k through index kEvaluatedTextIndexBase + k, which the count
            // limit keeps within int16.
            ls[k].evaluatedText = static_cast<std::int16_t>(kEvaluatedTextIndexBase + k);
        }
        NumberLabels(ls, 0);
    }
    labels = std::move(ls);
    texts = std::move(es);
    return true;
}

}  // namespace marlith
