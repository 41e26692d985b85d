#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Small stateless helpers for texts, file names, numbers and times. Positions are one-based.
namespace vantrel {

struct THMSTime {
    int32_t Hours = 0;
    int32_t Minutes = 0;
    int32_t Seconds = 0;
};

// Text
QString DeleteSpaces(const QString& text);
QString DeleteChar(const QString& text, QChar c);
QString ReplaceChar(const QString& text, QChar a, QChar b);
QString ReplaceAll(const QString& text, const QString& search, const QString& replacement);
QString ReplaceTextAll(const QString& text, const QString& search, const QString& replacement);
int CountChar(const QString& text, QChar c);
int NthCharPos(const QString& text, QChar c, int n); // -1 when there are fewer than n
QString PadLeft(const QString& text, int width, QChar fill);

// File names
QString RemoveExtension(const QString& name);
void ChangeExtension(QString& name, const QString& extensionWithoutDot);
QString CleanFileName(const QString& text);
// Names (without folder) of the entries of folder matching mask, one per line, each ended by "\r\n".
QString ListFiles(const QString& folder, const QString& mask, bool withoutExtension);
int64_t FileSizeOf(const QString& fileName); // -1 when no such file (or a folder)
// The version a program built with vantrel_embed_version (cmake/Vantrel.cmake) carries: "%d.%d.%d.%d";
// "0.0.0.0" for a file without one (or no such file); empty when the marker is there but unreadable.
QString GetFileVersion(const QString& executable);
// Loads exactly that file through LibraryLoader (relative names are taken from the current folder,
// never from a library path), calls its export exportName without arguments, ignores its result and
// unloads it. Throws Error "Cannot initialize library <file>. Internal Windows error 0" when the file
// cannot be loaded and "Cannot find procedure <exportName>" when it lacks the export.
void CallLibraryServer(const QString& libraryFile, const char* exportName);
// CallLibraryServer with DllRegisterServer; true when it was called.
bool RegisterLibrary(const QString& libraryFile);

// Numbers
int32_t BinToInt(const QString& bits);
QString Int64ToBin(int64_t value);
QString Int64ToBinWidth(int width, int64_t value);
QString HexToBin(const QString& hex); // throws ConversionError
int32_t HexToInt(const QString& hex); // throws ConversionError
QString IntToHexWidth(int32_t value, int digits);
QString Int64ToHexWidth(int digits, int64_t value);
QString ReverseHexBytes(const QString& hex);
double StrToFloatComma(const QString& text); // throws ConversionError

// Times
void SecondsToHMS(uint16_t seconds, THMSTime& time);
uint16_t HMSToSeconds(const THMSTime& time);

} // namespace vantrel
