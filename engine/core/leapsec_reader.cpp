// The reader of the leap-second file leapseconds.maint, found along the ado
// path, that the calendar builds its leap-second tables from; start-up
// installs it into the calendar (which sits on the ground floor and cannot
// search the ado path itself).
#include "engine/core/leapsec_reader.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/autoload.h"
#include "engine/expr/expr_tables.h"
#include "engine/lang/parser.h"
#include "engine/net/stsio.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/calendar.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

constexpr double kDot = stmissing;
constexpr int kLeapSlots = leapsec_slots;
constexpr std::int32_t kLeapEnd = leapsec_end;

void leapmessage(const char* what) { errmsgline(std::string("system file leapseconds.maint ") + what, 0); }

// Reads the file into e; false after its message.
bool load_leapsectab_of_e_u(std::int32_t* e) {
    e[0] = kLeapEnd;
    char path[kAdoPathBuf];
    if (!srchado("leapseconds", "maint", 1, path, sizeof path)) {
        leapmessage("not found");
        return false;
    }
    stsiodf in;
    if (stsio_open(&in, path, 1) != 0) {
        leapmessage("could not be opened");
        return false;
    }
    int n = 0;
    char line[120];
    int rc;
    while ((rc = stsio_get(&in, line, sizeof line)) > 0) {
        for (char* p = line; *p != '\0'; ++p)
            if (*p == '\t') *p = ' ';
        const char* p = line;
        while (*p == ' ') ++p;
        if (*p == '\0' || *p == '*') continue;
        while (*p != '\0') {
            const char* b = p;
            while (*p != '\0' && *p != ' ') ++p;
            char tok[sizeof line];
            std::memcpy(tok, b, static_cast<std::size_t>(p - b));
            tok[p - b] = '\0';
            while (*p == ' ') ++p;
            const double d = stdate(tok, "dmy", kDot);
            // A date not after the one before it would make the tables
            // unsorted (and every %tC value after it wrong): refused as bad.
            if (ismissing(d) || (n > 0 && d <= e[n - 1])) {
                errmsgline("invalid token in system file leapseconds.maint", 0);
                continue;
            }
            if (n >= kLeapSlots - 1) {
                leapmessage("too long");
                continue;
            }
            e[n++] = static_cast<std::int32_t>(d);
        }
    }
    stsio_close(&in);
    e[n] = kLeapEnd;
    return true;
}

// The file read with the shared formatting and file-name buffers kept.
bool load_leapsectab_of_e(std::int32_t* e) {
    char savedout[sizeof outtext.outbuf];
    char savedfile[sizeof usingfile.filesp];
    std::memcpy(savedout, outtext.outbuf, sizeof outtext.outbuf);
    std::memcpy(savedfile, usingfile.filesp, sizeof usingfile.filesp);
    const bool ok = load_leapsectab_of_e_u(e);
    std::memcpy(outtext.outbuf, savedout, sizeof outtext.outbuf);
    std::memcpy(usingfile.filesp, savedfile, sizeof usingfile.filesp);
    return ok;
}


}  // namespace

void install_leapsec_reader() noexcept { set_leapsecreader(load_leapsectab_of_e); }

}  // namespace talvo
