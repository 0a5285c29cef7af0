#pragma once
// A stand-in plot window for the tests of the shell's window layers: a TOsbWin with its own
// file kind and settings file whose document is the settings block and one counted text.

#include <string>

#include "shell/osb_win.h"

namespace marlith::test {

class TTestPlotWin : public TOsbWin {
public:
    explicit TTestPlotWin(const std::string& name = "sinnombre1.kx2", std::int32_t kind = kFileKind2D,
                          const std::string& settingsFile = "kxtest.ini")
        : TOsbWin(nullptr, name) {
        fileKind = kind;
        settingsFileName = settingsFile;
        SetDocumentName(name);
        SetAutoDelete(false);
    }

    int ReadFile() override {
        readVersion = BeginDocumentRead();
        if (readVersion == 0) return 11;
        if (readVersion > kProgramVersion) return 8;
        std::string text;
        if (!ReadCountedString(text, 256)) return 11;
        body = text;
        return 0;
    }
    bool WriteFile() override {
        if (!BeginDocumentWrite(DocumentName(), 0)) return false;
        return WriteCountedString(body, 256);
    }
    void UnpackSettings() override {
        ++unpacked;
        TOsbWin::UnpackSettings();
    }
    void FontChanged(int slot) override { changedSlot = slot; }
    void ClearDocument() override { body.clear(); }

    std::string body;
    std::int32_t readVersion = -1;
    int unpacked = 0;
    int changedSlot = -1;
};

}  // namespace marlith::test
