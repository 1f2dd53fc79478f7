// The seven system directories (the installation, official updates, base
// and site ado-files, user-installed packages, the personal and the old
// personal directory) and the translation of their code words.
#pragma once
#include <cstddef>

namespace talvo {

// Bytes of a system-directory buffer (the start-up search takes names of up
// to 499 characters); a set value holds at most 498 characters
// and ends in "/".
inline constexpr std::size_t kSysdirSize = 500;
// Longest directory text a buffer takes.
inline constexpr std::size_t kSysdirMax = 498;

// The system directories, each a buffer of kSysdirSize bytes; set at
// start-up and by the sysdir command.
struct sysdirdf {
    char sysdir_talvo[kSysdirSize];     // TALVO: the installation directory
    char sysdir_updates[kSysdirSize];   // UPDATES: TALVO + "ado/updates/"
    char sysdir_base[kSysdirSize];      // BASE: TALVO + "ado/base/"
    char sysdir_site[kSysdirSize];      // SITE: the parent of TALVO + "ado/"
    char sysdir_plus[kSysdirSize];      // PLUS (also TVBPLUS): user packages
    char sysdir_personal[kSysdirSize];  // PERSONAL: the user's own ado-files
    char sysdir_oldplace[kSysdirSize];  // OLDPLACE: "~/ado/"
};
extern sysdirdf sysdirs;

// The buffer of a code word (matched exactly, case-sensitively; TVBPLUS is
// PLUS); null for any other text.
char* sysdir_of(const char* word);
// A whole text equal to a code word becomes its directory; any other
// non-empty text gets a trailing '/' unless it has one; "" stays "". buf
// holds at least kSysdirSize bytes. Answers buf.
char* mapdirname(char* buf);
// Appends '/' to a directory (buffer of kSysdirSize bytes) without one; 1
// (unchanged) when the result would reach 499 characters, else 0.
int fixlastchar(char* dir);

}  // namespace talvo
