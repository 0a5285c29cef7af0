#pragma once
// A plot window whose document is the header block, one counted text and the notebook.

#include <string>

#include "shell/osb_win.h"

namespace marlith::test {

class TNotebookPlot : public TOsbWin {
public:
    TNotebookPlot(const std::string& name, bool notebook) : TOsbWin(nullptr, name) {
        fileKind = kFileKind2D;
        hasNotebook = notebook;
        SetDocumentName(name);
        SetAutoDelete(false);
    }
    int ReadFile() override {
        if (BeginDocumentRead() == 0) return 11;
        if (!ReadCountedString(body, 256)) return 11;
        return ReadNotebook() ? 0 : 11;
    }
    bool WriteFile() override {
        if (!BeginDocumentWrite(DocumentName(), 0)) return false;
        return WriteCountedString(body, 256) && WriteNotebook();
    }
    std::string body;
};

}  // namespace marlith::test
