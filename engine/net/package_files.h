// The three text formats that user packages travel in: a site's table of
// contents ("talvo.toc"), a package description (".pkg") and the tracking
// file of a package directory ("talvo.trk"); their records, readers, the
// record writer and the two rewrites of a tracking file (a record added, a
// record dropped), each of which leaves "talvo.trk" as it was on failure.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/net/stsio.h"

namespace talvo {

// Platform words of "g"/"G" lines that this program takes, and its class
// on update sites: Linux on the processor it was built for.
#if defined(__aarch64__)
inline constexpr const char* exec_genclass = "LINUX.ARM64";
inline constexpr const char* exec_class = "linux.arm64-px";
#else
inline constexpr const char* exec_genclass = "LINUX.X8664";
inline constexpr const char* exec_class = "linux.x8664-px";
#endif

inline constexpr int kTocEntries = 150;
inline constexpr int kTocDescriptions = 50;
inline constexpr int kPkgFiles = 100;
inline constexpr int kPkgDescriptions = 100;

// Strings of a record live in its own fixed store and are named by their
// offset in it (-1: none), so a record copies safely.
struct tocdf {
    std::int32_t version = 1;
    std::int32_t fill = 0;
    std::int32_t entries = 0;
    std::int32_t descriptions = 0;
    std::array<std::int32_t, kTocDescriptions> description{};
    std::array<std::int32_t, kTocEntries> entryname{};
    std::array<std::int32_t, kTocEntries> entrytext{};
    std::array<std::int32_t, kTocEntries> linkname{};
    std::array<std::uint8_t, kTocEntries> kind{};  // 0 directory, 1 package, 2 link
    std::array<char, 9800> store{};
    std::uint8_t unavailable = 0;

    const char* text(std::int32_t at) const { return at < 0 ? nullptr : store.data() + at; }
};

struct pkgdf {
    std::int32_t version = 1;
    std::int32_t position = 0;
    std::int32_t stamp = -1;
    std::int32_t fill = 0;
    std::int32_t files = 0;
    std::int32_t descriptions = 0;
    std::int32_t source = -1;
    std::int32_t name = -1;
    std::array<std::int32_t, kPkgFiles> filename{};
    std::array<std::int32_t, kPkgFiles> sourcename{};
    std::array<std::uint8_t, kPkgFiles> filekind{};  // 1 installation file, 0 ancillary
    std::array<std::int32_t, kPkgDescriptions> description{};
    std::array<std::int32_t, kPkgFiles> filestate{};
    char date[12] = {};
    std::array<char, 8400> store{};

    const char* text(std::int32_t at) const { return at < 0 ? nullptr : store.data() + at; }
};

// The table of contents of the current site.
extern tocdf thetoc;

// Copies text into the record's store: its offset, or -1 when it does not
// fit (fill + length + 1 must stay below the capacity).
std::int32_t addtotocbuf(tocdf& t, const std::string& text);
std::int32_t addtopkgbuf(pkgdf& p, const std::string& text);

// Every tab becomes a blank, in place.
void removetabs(char* line);
// The version of a "v" line's argument: the number, or 0 when it is missing,
// not an integer or below 1.
int netsetver(const char* arg);
// 1 when the name's suffix is one of the system's own file kinds, else 0.
int filesuffixtype(const char* name);
// The first blank of text, or its end.
const char* skiptoblnk(const char* text);

// Reads a whole table of contents: 0 (also at a limit or an "OFF" line) or
// 610 (a version above 3, with its message).
int loadtocfile_u(tocdf& t, stsiodf* s);
// Reads one package (site mode) or one record of a tracking file (tracking
// mode): 0 at an "e" line, -1 at the end of the file, or 610, 640, 641,
// 601, 692 with their messages.
int loadpkgfile_u(pkgdf& p, stsiodf* s, int tracking);
int lpf_f(pkgdf& p, const char* arg, char kind);
int lpf_g(pkgdf& p, const char* arg, char kind);
int lpf_h(pkgdf& p, const char* arg);

// Writes text and, when that succeeded, the line end: 0 or -1.
int write_line(stsiodf* s, const std::string& text);
// Writes one record (with subdirs each installation file's name gets its
// ado subdirectory): 0 or -1.
int writepkgdesc(stsiodf* s, const pkgdf& p, int subdirs);
// A new tracking file holding the header with the counter: 0, 603 or 699.
int createtrkfile(const char* path, int counter);
// Opens dir's "talvo.trk" for reading: 0, or nonzero.
int open_trkfile(stsiodf* s, const char* dir);
// The stamp counter of dir's tracking file: 0, or 601 with "tracking file
// unexpectedly missing". A first line that is no counter reads as 1.
int getcuruid(int* counter, const char* dir);
// Copies the tracking file at oldpath to newpath with its counter raised
// by one (into *counter): 0 or a return code.
int addtotrkcopy(const char* oldpath, const char* newpath, int* counter);
// Adds the record to dir's tracking file (made when absent) with the next
// stamp, which the record receives: 0 or a return code, "talvo.trk"
// unchanged on failure.
int addtotrk(const char* dir, pkgdf& p);
// Drops the record at 1-based position from dir's tracking file, the
// counter kept: 0 or a return code, "talvo.trk" unchanged on failure (also
// when a record before the end cannot be read).
int droptrkrecord(const char* dir, int position);

}  // namespace talvo
