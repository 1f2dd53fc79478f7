// System directories and system macros: finding the installation directory
// by its marker file, the ado directories derived from it, the system macros
// that programs read (S_ADO, S_OS, S_MODE, ...) and the function-key texts.
#pragma once
#include <cstddef>
#include <string>

#include "engine/net/sysdir.h"

namespace talvo {

// Bytes of the function-key text buffer of the line editor.
inline constexpr std::size_t kFkeySize = 302;

// Finds the installation directory (the first that holds "istalvo.100"):
// SYSDIR_TALVO (a value that with its "/" would exceed 499 characters is
// skipped), /usr/local/talvoM.m/, /usr/local/talvoM.0/, /usr/local/talvoM/,
// /opt/talvo/, /usr/local/talvo/, each PATH element, the current
// directory. 0 when found; 1 when not (sysdir_talvo is then the current
// directory).
int get_talvo_dir();
// true when the directory (ending in "/") holds the marker file.
bool is_talvo_dir(const char* dir);
// The next element of a colon-separated list into buf (kSysdirSize bytes):
// leading blanks and empty elements skipped, trailing blanks trimmed.
// Answers the rest of the list, or null at its end or when an element is
// longer than 498 characters.
const char* getunixpathel(const char* list, char* buf);
// Sets the directories from sysdir_talvo; 1 when sysdir_talvo plus 12
// characters would exceed 498 (nothing is set), else 0.
int setsysdirs();
// dest (kSysdirSize bytes): dir cut after the last "/" before its final
// character (the parent directory).
void removeadir(char* dest, const char* dir);
// dest (kSysdirSize bytes): dir followed by sub, cut to 499 characters.
void setadir(char* dest, const char* dir, const char* sub);
// dest (kSysdirSize bytes): first when that directory exists, else second.
void setplusdir(char* dest, const char* first, const char* second);
// dest (at least 43 bytes): the default ado path.
void defaultado(char* dest);

// The machine as c(machine_type) describes it, from the processor that
// uname reports: "PC (64-bit x86-64)", "ARM (64-bit aarch64)", or the
// processor's own name.
std::string machine_type_text();
// setsysdirs, then the system macros and the function-key texts F1 to F8;
// 1 when setsysdirs failed (no macros are then set), else 0.
int initkeys();

// The function-key text of key k (the global macro "F<k>") into buf
// (kFkeySize bytes), cut to 301 characters; "" when the macro does not
// exist. Answers the length of the text.
int loadfkey(int k, char* buf);

// A file name joined onto the installation directory.
std::string athome(const char* name);

}  // namespace talvo
