/*
 * Builds the data window's text from the data records of one inventory entry and handles its two
 * menu commands. The entry index persists between calls and falls back to 0 whenever it passes the
 * owner's last index. Each command ends by rebuilding the whole text through ShowEntryData.
 */
#include "document/data_win.h"

#include "document/plot_win.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

constexpr int kCautionString = 2;       // "cuidado!"
constexpr int kTitleString = 170;       // "datos de marlith"
constexpr int kEmptyString = 171;       // "no hay datos todavía"
constexpr int kDataString = 172;        // "datos"
constexpr int kEraseQuestion = 174;     // "borrar datos de este ejemplo?"
constexpr int kFileString = 209;        // "plotdata.txt"
constexpr int kLineLimit = 1999;
constexpr int kYes = 6;
constexpr int kYesNoBox = 1;

}  // namespace

DEFINE_RESPONSE_TABLE(TDataWin, TTextWin)
    EV_COMMAND(kCmNextEntry, CmNextEntry),
    EV_COMMAND(kCmEraseData, CmEraseData),
END_RESPONSE_TABLE;

TDataWin::TDataWin(TPlotWin& owner)
    : TTextWin(&owner, res::LoadString(kTitleString), res::LoadString(kFileString), "", owner.textWindowFontSlot,
               "DATAMENU"),
      owner_(owner) {
    // The plot window keeps and deletes this window, so the framework must not delete it on close.
    SetAutoDelete(false);
}

void TDataWin::SetupWindow() {
    TTextWin::SetupWindow();
    ShowEntryData();
}

void TDataWin::ShowEntryData() {
    // Items may have been deleted since the last call; an entry past the end wraps to 0, and
    // hasItem is then false only for an empty inventory.
    if (entry_ > owner_.LastIndex()) entry_ = 0;
    const bool hasItem = entry_ <= owner_.LastIndex();
    SetCaption(res::LoadString(kDataString) + " [" +
               (hasItem ? owner_.DescribeItem(entry_, kLineLimit) : std::string()) + "]");
    std::string text;
    lines_ = 0;
    for (const DataRecord* r = hasItem ? owner_.Item(entry_).DataRecords.get() : nullptr; r; r = r->Next) {
        text += r->Name + " = ";
        // Only one to four values are shown: a count of 0 shows one value, and a count of 6 shows
        // four; three values appear as "name = (a,b,c)".
        const int count = std::clamp(int(r->Count), 1, 4);
        if (count == 1) {
            text += owner_.FormatValue(r->Values[0]);
        } else {
            text += "(";
            for (int k = 0; k < count; ++k) text += (k ? "," : "") + owner_.FormatValue(r->Values[std::size_t(k)]);
            text += ")";
        }
        text += "\r\n";
        ++lines_;
    }
    // With no records, or no item, the text is the empty-data message in place of an empty buffer.
    if (lines_ == 0) text = res::LoadString(kEmptyString);
    SetBufferText(text);
}

void TDataWin::CmNextEntry() {
    // Stepping past the last item starts again at item 0.
    entry_ = entry_ >= owner_.LastIndex() ? 0 : std::int16_t(entry_ + 1);
    ShowEntryData();
}

void TDataWin::CmEraseData() {
    // Anything but Yes in the yes/no box leaves the data untouched.
    if (ShowMsgBox(this, res::LoadString(kCautionString), res::LoadString(kEraseQuestion), kYesNoBox) != kYes) return;
    if (entry_ <= owner_.LastIndex()) FreeItemDataRecords(owner_.Item(entry_));
    owner_.SetModified();
    ShowEntryData();
}

}  // namespace marlith
