#pragma once
// The common dialogs: open and save file names, font, colour and printer choice. They run modally
// and return true when the user confirmed. Under the scripted dialog driver they are driven like
// template dialogs, with the names and fields listed in platform/dialog_driver.h.

#include <string>

#include "base/types.h"

namespace marlith {

class TWindow;

struct TOpenSaveData {
    // Filter as "Description|*.ext|Other|*.a;*.b" (Windows-1252, '|' separated pairs).
    std::string filter;
    int filterIndex = 1;        // 1-based, in and out
    std::string fileName;       // file-system bytes; in: proposed name, out: chosen name
    std::string initialDir;
    std::string defaultExt;     // without dot, added when the chosen name has no extension
    std::string title;          // Windows-1252; empty for the standard caption
    bool mustExist = true;      // open: the file must exist
    bool overwritePrompt = false;  // save: ask before replacing
};
bool RunFileOpenDialog(TWindow* parent, TOpenSaveData& data);
bool RunFileSaveDialog(TWindow* parent, TOpenSaveData& data);

struct TFontChoice {
    std::string face = "Arial";  // Windows-1252
    int height = 16;             // character cell height in pixels
    int weight = 400;            // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    TColor color;
};
bool RunFontDialog(TWindow* parent, TFontChoice& font, const std::string& caption = {});

bool RunColorDialog(TWindow* parent, TColor& color);

struct TPrintChoice {
    int copies = 1;
    bool toFile = false;
    std::string outputFile;   // when toFile
    std::string printerName;
    bool landscape = false;
};
bool RunPrintDialog(TWindow* parent, TPrintChoice& choice);

}  // namespace marlith
