// Putting paths together and taking them apart: joining a directory (or a
// web address) and a relative path, splitting a path into directory and
// file, making a relative path absolute, and the pseudo-directories TALVO,
// CD and DISKETTE that package and update sources may name.
#pragma once
#include <cstddef>
#include <string>

namespace talvo {

// Joins dir and rel into out, which must hold strlen(dir) + strlen(rel) + 2
// bytes and may not overlap either. Null out: null. One of dir and rel null
// or empty: a copy of the other. Otherwise each leading "../" (or "..\",
// "..:") of rel cuts dir back to its previous separator (never into the
// scheme, host and port of a web address: at its root ".." stays there,
// "http://h:8765/" and "../x" giving "http://h:8765/x"), and what remains
// of rel is appended after one '/', with '\' and ':' written as '/' and one
// leading '/' dropped. Answers out.
char* pathjoin(char* out, const char* dir, const char* rel);
// pathjoin of dir and rel as a string.
std::string pathjoined(const char* dir, const char* rel);
// The length of the root "scheme://host[:port]" that begins a web address;
// 0 when url is not one.
std::size_t urlroot(const char* url);
// Whether the name, joined to the web address of a site, is fetched from
// another server than the site's (another scheme, host or port): a name with
// a scheme of its own, or beginning with two separators. False for a site
// that is not a web address.
bool url_leaves_site(const char* site, const char* name);
// Splits path into its directory (without a trailing '/') and file parts;
// dir and file may be null when not wanted and must each hold
// strlen(path) + 1 bytes. A web address whose path part is empty has the
// whole address as directory and an empty file; local names are written
// with '/' for '\' and ':'; "/" is directory "/" and no file; a file
// directly in the root has directory "/".
void pathsplit(const char* path, char* dir, char* file);
// The absolute form of rel (a leading "~" or "~user" expanded in rel in
// place, which holds at least size bytes) against base, or the working
// directory when base is null, into out of size bytes; leading "./", "../"
// and ".." steps are taken. Null when base is not absolute or the result
// does not fit.
char* tv_rel2abs(char* rel, const char* base, char* out, std::size_t size, int keepdot);
// TALVO (after one leading '"'), alone or before '/', becomes the default
// download site in buf (of size bytes); other text stays.
void subtalvo(char* buf, std::size_t size);
// The text CD (after one leading '"' when quoted) becomes "/mnt/cdrom". 0.
int subcd(char* buf, std::size_t size, int quoted);
// 603 with its message for the text DISKETTE (after one leading '"' when
// quoted); else 0.
int subdiskette(const char* text, int quoted);

}  // namespace talvo
