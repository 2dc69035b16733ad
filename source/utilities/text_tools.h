// Text and file-name helpers.  Texts are std::strings without trailing blanks
// unless said; the slash and the backslash are both path separators; the
// file-name routines never change letter case.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

std::string_view rtrim(std::string_view s);         // trailing blanks removed
std::string_view trim(std::string_view s);          // leading and trailing blanks removed

// Extension without the dot, searched behind the last separator; blank when none.
std::string FILEEXT(std::string_view path);
// Directory (with its trailing separator), base name, and extension without the dot.
void FILEPARTS(std::string_view path, std::string& dir, std::string& name, std::string& ext);
// Directory with its trailing separator; blank when the path has none.
std::string FILEPATH(std::string_view path);

void REMOVE_UNDERSCORES(std::string& text);          // '_' becomes a blank
void UPPERCASE(std::string& text);
void LOWERCASE(std::string& text);
std::string TOUPPER(std::string_view text);
std::string TOLOWER(std::string_view text);
int TRIMSPACE(std::string_view text);                // the trimmed length
void REMOVEQUOTES(std::string& text);                // the text between the first pair of double quotes
int COUNTQUOTES(std::string_view text);
void DELETE_FILE(const std::string& file);           // removes the file when it is a regular file
// Integer part and fractional digits of x written with ndec (clamped to 2..7) decimals.
void SPLIT_REAL_TO_INTEGERS(float x, int& ndec, int& ipart, int& fpart);
std::string INT2STR(long i);
// A real as short text with a leading zero before the point; "****" when the
// format cannot be used.  Formats: "(F0.d)", "(Ew.d)", "(1PEw.d)", "(Iw)".
std::string VSTRLZ(float x, std::string_view fmt = "");

// Whether a file of that name exists (a regular file or anything that is not
// a directory).
bool file_exists(const std::string& path);

}  // namespace zeb
