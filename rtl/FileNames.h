// File names as AnsiString. The operating system speaks bytes on Linux (UTF-8
// as a rule) and UTF-16 on Windows; names cross to code page 950 where they
// enter an AnsiString and back where they leave.
#pragma once

#include "rtl/AnsiString.h"

// Path separators: '/' and '\', and a drive colon at the second byte. A
// separator byte that is the trail byte of a double-byte character is not one.
bool IsPathDelimiter(std::string_view path, size_t index);

// The directory part up to and including the last separator; empty when
// there is none.
AnsiString ExtractFilePath(std::string_view fileName);
// The part after the last separator.
AnsiString ExtractFileName(std::string_view fileName);

// True when an entry of that name exists and is a file (a directory is not).
// Letter case counts where the file system says it does: on Linux, not on
// Windows.
bool FileExists(const AnsiString& fileName);

// The running executable's full path.
AnsiString GetExecutablePath();

// The name made absolute against the working directory, as the system
// resolves it (on Windows also "." and ".." parts and the drive); a name
// that is absolute already comes back as it is on Linux. An empty name, or
// one the system cannot resolve, comes back unchanged.
AnsiString ExpandFileName(const AnsiString& fileName);

// A name as the C library's narrow calls take it (fopen, std::ifstream):
// UTF-8 on Linux, the ANSI code page itself on Windows. On Linux a name part
// that is not UTF-8 is taken for code page 950 as it stands, and a path below
// the executable's folder goes back with that folder's bytes as the system
// gave them, so that a folder named in raw Big5 works.
std::string AnsiToOsPath(const AnsiString& fileName);
AnsiString OsPathToAnsi(std::string_view osPath);

// The system's text for an error code (an errno value on Linux, a
// GetLastError value on Windows), with trailing white space and full stops
// removed, in the ANSI code page.
AnsiString SysErrorMessage(int errorCode);

// The application title derived from an executable's path: the name without
// its directory, cut before its first full stop, every character after the
// first in lower case.
AnsiString TitleFromExeName(std::string_view exeName);
