#pragma once
// A small document window for the tests: its document is two texts stored as "TDOC" and two
// counted strings.

#include <QCoreApplication>
#include <QEvent>
#include <string>

#include "shell/file_msg_win.h"

namespace marlith::test {

// Destroys a window and deletes its widget at once, before the window object itself goes (a
// widget left for later deletion may still receive events meant for the window).
inline void DestroyNow(TWindow& w) {
    w.Destroy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class TTestDocWin : public TFileMsgWin {
public:
    explicit TTestDocWin(TWindow* parent = nullptr, const std::string& name = "sinnombre1.tdc")
        : TFileMsgWin(parent, name) {
        SetAutoDelete(false);
        FileData().filter = "Documentos (*.TDC)|*.tdc";
        FileData().defaultExt = "tdc";
        FileData().fileName = name;
    }

    // The document.
    std::string first, second;
    // Like the plot windows: clear the document, then read into it. Off: read aside and swap
    // only when all was read.
    bool clearBeforeRead = true;
    // Makes WriteFile fail after writing part of the document.
    bool failWrite = false;
    int loads = 0;
    std::string titleWhileWriting;
    std::vector<std::string> helpShown;

    // A File menu like the program's: open, save, save as, close.
    void BuildFileMenu() {
        TMenu& m = GetMenu();
        m.InsertPopup({}, 0, "&Archivo");
        m.InsertItem({0}, -1, 59, "&Abrir...");
        m.InsertItem({0}, -1, 57, "&Guardar");
        m.InsertItem({0}, -1, 58, "Guardar &como...");
        m.InsertItem({0}, -1, 357, "&Cerrar");
        m.InsertPopup({}, 1, "A&yuda");
        m.InsertItem({1}, -1, 354, "A&yuda");
    }

    void Edit(const std::string& a, const std::string& b) {
        first = a;
        second = b;
        SetModified(true);
    }

    int ReadFile() override {
        if (!OpenDocumentForReading(DocumentName())) return 11;
        ByteReader& r = *DocumentReader();
        if (r.fixedText(4) != "TDOC") return 11;
        std::string a, b;
        if (!ReadCountedString(a, 1000)) return 11;
        if (clearBeforeRead) first = a;  // a plot window fills its document as it reads
        if (!ReadCountedString(b, 1000)) return 11;
        first = a;
        second = b;
        return 0;
    }

    bool WriteFile() override {
        titleWhileWriting = GetCaption();
        OpenDocumentForWriting();
        DocumentWriter()->bytes("TDOC", 4);
        WriteCountedString(first);
        if (failWrite) return false;
        WriteCountedString(second);
        return true;
    }

    int LoadFile() override {
        ++loads;
        if (clearBeforeRead) {
            first.clear();
            second.clear();
            const int code = ReadDocument();
            if (code) return code;
        } else {
            const std::string a = first, b = second;
            const int code = ReadDocument();
            if (code) {
                first = a;
                second = b;
                NoteDocumentUntouched();
                return code;
            }
        }
        ClearModified();
        SetNamed(true);
        SetTitle(false);
        return 0;
    }

    void ShowHelp(const std::string& name, const std::string& topic) override { helpShown.push_back(name); }
};

}  // namespace marlith::test
