#pragma once
// The system clipboard: text, bitmaps and enhanced metafiles. Texts are Windows-1252 byte
// strings here and Unicode on the clipboard. Every getter checks first that the clipboard holds
// its kind and that what it holds is sound; nothing read from the clipboard is trusted.

#include <string>
#include <string_view>

namespace marlith {

class TMemoryBitmap;
class TMetafile;

// Mime type under which enhanced metafiles travel (the EMF bytes as they are in a file).
constexpr const char* kEmfMimeType = "image/x-emf";

bool ClipboardHasText();
// Replaces the clipboard's contents with the text (an empty text leaves an empty text there).
void PutClipboardText(std::string_view text);
// The clipboard's text; false (and an empty text) when it holds none.
bool GetClipboardText(std::string& out);

// A bitmap or image of any format.
bool ClipboardHasBitmap();
void PutClipboardBitmap(const TMemoryBitmap& bitmap);
// False when there is no image, or one larger than the bitmap limits.
bool GetClipboardBitmap(TMemoryBitmap& out);

// Enhanced metafiles: the EMF bytes, with an SVG rendering alongside ("image/svg+xml") for
// programs that take SVG.
bool ClipboardHasMetafile();
void PutClipboardMetafile(const TMetafile& metafile);
// False when there is no metafile or what is there is not a sound one.
bool GetClipboardMetafile(TMetafile& out);

void ClearClipboard();

}  // namespace marlith
