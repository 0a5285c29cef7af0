#pragma once
// Numbers of the string table (resources/strings/*.str) that the shell, the canvas and the entry
// dialog read by name. A window with strings of its own names them beside its code.

namespace marlith {

// Document windows: saving, closing and the shell's boxes.
constexpr int kStringSaveChangesIn = 1;     // "guardar cambios en "
constexpr int kStringCareful = 2;           // "cuidado!"
constexpr int kStringOverwriteFile = 13;    // "sobreescribir este archivo?"
constexpr int kStringOk = 42;               // "ok"
constexpr int kStringCancel = 43;           // "cancelar"
constexpr int kStringQuestionMark = 62;     // "?": the caption of a message box given none
constexpr int kStringCurrentValue = 86;     // "valor actual de x"
// Text windows: the search help's caption and the file filter.
constexpr int kStringSearching = 12;        // "buscando"
constexpr int kStringTextFilter = 64;       // "Archivos de Texto (*.TXT)|*.txt"
// Graph windows: background bitmaps, picture size, help and notebook.
constexpr int kStringBitmapFilter = 19;     // "Archivos de Bitmap (*.BMP)|*.bmp"
constexpr int kStringSaveBitmapAs = 20;     // "guardar bitmap como"
constexpr int kStringHelpFileName = 25;     // "ayuda.txt"
constexpr int kStringPictureSize = 26;      // "tamaño del dibujo"
constexpr int kStringWidth = 27;            // "ancho"
constexpr int kStringHeight = 28;           // "alto"
constexpr int kStringUntitled = 29;         // "sinnombre"
constexpr int kStringSvgFormat = 41;        // "SVG formato"
constexpr int kStringNotebook = 93;         // "cuaderno"
constexpr int kStringAuthor = 95;           // "author"
// The entry dialog's captions.
constexpr int kStringPoint = 262;           // "punto"
constexpr int kStringTheta = 278;           // "theta"
constexpr int kStringNewZ = 288;            // "nueva z"
// The launcher frame: its icon and the about box.
constexpr int kStringAbout = 298;           // "acerca de Marlith"
constexpr int kStringSystems = 300;         // the systems it runs on
constexpr int kStringThanks = 309;          // "Agradecemos sus comentarios y sugerencias"
constexpr int kStringProgramIcon = 999;     // "PLOTICON"
constexpr int kStringCompiledVersion = 1440;  // "versión compilado"
constexpr int kStringSeptember = 1449;      // "septiembre"

}  // namespace marlith
