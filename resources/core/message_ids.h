#pragma once
// Numbers of the program's messages: ShowError shows the text of code n (string 400 + n).

namespace marlith {

// Message 6 "datos inconsistentes": data that cannot be what it claims to be.
constexpr int kInconsistentData = 6;
// Messages shown by ShowError (string 400 + code).
constexpr int kMsgNotUnderstood = 1;     // "no entiendo"
constexpr int kMsgNotFound = 2;          // "no se encontró"
constexpr int kMsgLowMemory = 3;         // "problemas... poca memoria!"
constexpr int kMsgNothingToDo = 9;       // "nada que hacer"
constexpr int kMsgCannotSaveFile = 12;   // "no se puede guardar el archivo"
constexpr int kMsgSelectSomething = 15;  // "seleccione algo"
constexpr int kMsgOutOfLimits = 17;      // "fuera de límites"
constexpr int kMsgTooLarge = 20;         // "demasiado grande"
constexpr int kMsgUnauthorised = 27;     // "sin autorización"
constexpr int kMsgNotProtected = 28;     // "sin protección"
constexpr int kMsgProtected = 29;        // "protegido"
constexpr int kMsgMismatch = 30;         // "no concuerda"
// Message 31: a save put the new file in place, but its folder could not be flushed to the disk.
constexpr int kMsgSavedFolderNotSynced = 31;

}  // namespace marlith
