// checksum: the checksum of a local file or a web address, shown and
// returned in r(), or written to a ".sum" file for a download site.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/data/file_open.h"
#include "engine/files/replace_file.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/using_push.h"
#include "engine/net/cksum.h"
#include "engine/net/net_register.h"
#include "engine/net/path_suffix.h"
#include "engine/net/pathjoin.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/talvo_write.h"

namespace talvo {

namespace {

// The checksum of a web address: fetched into a temporary file first.
int cksum_of_url(const char* url, cksumdf* rec) {
    // Since tmp is a name of its own, each path below unlinks it before returning, a failed fetch
    // included.
    char tmp[kTmpfnSize];
    mktmpfn(tmp);
    // kOpenNoCksum leaves out the check against a published ".sum" file, so a mismatch there does
    // not keep this command from reporting the checksum.
    const int rc = tv_copyfile(url, tmp, kOpenNoCksum);
    if (rc != 0) {
        ::unlink(tmp);
        return rc;
    }
    // Either failure code, 1 or 2, ends as 692, and the message names url rather than the
    // temporary file.
    const int bad = calccksumoflocalfile(tmp, rec);
    ::unlink(tmp);
    return bad ? fierr(692, url) : 0;
}

// The ".sum" file in the working directory named after the file's name
// without its suffix.
std::string sumname(const char* file) {
    // Each buffer has room for the whole name and its null, so either part fits wherever the split
    // falls.
    std::vector<char> dir(std::strlen(file) + 1), base(std::strlen(file) + 1);
    pathsplit(file, dir.data(), base.data());
    pathrmsuffix(base.data());
    return std::string(base.data()) + ".sum";
}

// Asks replace_check() before anything is opened, so a refused name costs nothing.
int writesum(const std::string& name, bool replace, const cksumdf& rec) {
    if (const int rc = replace_check(name.c_str(), replace, 0); rc != 0) return rc;
    replacefile out;
    // A failed open comes back as a negated return code: -603 would be returned as 603.
    if (const int fd = out.open(name, 0u); fd < 0) return -fd;
    // Three numbers of at most 10 digits, two spaces, a line feed and the null need 34 bytes, so n
    // is the full length. The order version, length, checksum is the one readcksumoffile() scans.
    char line[48];
    const int n = std::snprintf(line, sizeof line, "%u %u %u\n", rec.version, rec.length, rec.checksum);
    out.write(line, static_cast<std::size_t>(n));
    return out.commit(false, 699);
}

int cksum() {
    tokposdf at;
    // The first word is only looked at: the position is restored so that either parse starts from
    // the same place.
    stattok(&at);
    std::string hold;
    int rc;
    const bool using_given = std::strcmp(gettok(prsestd), "using") == 0;
    resettok(&at);
    rc = using_given ? parse_using_only(perm_required) : parse_pushed_using(hold, perm_required);
    if (rc != 0) return rc;
    const std::string file = usingfile.filesp;
    char saving[500];
    // With saving() present save is not looked for, and replace is looked for only after save;
    // what is not taken is left to chkopt().
    const int savingopt = findusg(2, saving, 1);
    const bool save = savingopt == 0 && findopt("save", 4, 0) == 1;
    const bool replace = save && findopt("replace", 7, 0) == 1;
    if ((rc = chkopt()) != 0) return rc;

    cksumdf rec;
    if (pathisurl(file.c_str())) {
        if ((rc = cksum_of_url(file.c_str(), &rec)) != 0) return rc;
    } else {
        switch (calccksumoflocalfile(file.c_str(), &rec)) {
        case 0: break;
        case 2:
            // Code 2 also covers a break during the open or the read, so a pending break is
            // reported before a read error is assumed.
            if (breakpending()) return breakcode();
            return fierr(692, file.c_str());
        case 1: return fierr(601, file.c_str());
        default: return fierr(692, file.c_str());
        }
    }
    // Writing a file ends the command here, with nothing displayed and r() not set.
    if (savingopt) return writesum(saving, savingopt == 2, rec);
    if (save) return writesum(sumname(file.c_str()), replace, rec);

    char line[600];
    std::snprintf(line, sizeof line, "Checksum for %s = %u, size = %u\n", file.c_str(), rec.checksum,
                  rec.length);
    spoutat(0, line);
    killus();
    retval_set_scalar("version", rec.version);
    retval_set_scalar("filelen", rec.length);
    retval_set_scalar("checksum", rec.checksum);
    macstate.usresult[1] = rec.version;
    macstate.usresult[2] = rec.length;
    macstate.usresult[3] = rec.checksum;
    return 0;
}

}  // namespace

void register_builtins_checksum(builtin_binder& b) { b.bind("cksum", cksum); }

}  // namespace talvo
