// Saving datasets: the save command, its registration and the writer.
#include "engine/files/save_cmd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/exit_signals.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/vallab.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/compress.h"
#include "engine/data/file_open.h"
#include "engine/data/labels/label_lang.h"
#include "engine/files/dta_format.h"
#include "engine/files/replace_file.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/talvo_write.h"

namespace talvo {

namespace {

// Carries a save from the typed command to the finished file. save settles the name in
// usingfile.filesp, reads the options and hands over to syssave_mode, which opens the output
// through replacefile, has writesections stream the dataset into it and then commits it. S_FN,
// S_FNDATE and datastate.updata change only after a successful commit, so a failed save leaves
// them as they were. Most results of wr are not tested one by one: wrinit starts the error record
// and wrhaderror is asked at checkpoints.
constexpr std::int64_t kBlockBytes = 4 << 20;

// Writes one block of data records; write-back of each block starts at
// once, so the closing flush to disk does not wait for the whole file.
bool writeblock(int fd, const unsigned char* p, std::int64_t n) {
    // The offset must be taken before the write, which moves it. A pipe has none, so lseek gives
    // -1 and the write-back below is skipped.
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (talvo_write(fd, p, static_cast<long>(n)) != n) return false;
    // This only starts the write-back and proves nothing about the data being on disk, so its
    // result is not used; the flush in commit decides.
    if (at >= 0) ::sync_file_range(fd, at, n, SYNC_FILE_RANGE_WRITE);
    return true;
}

// Writes fixed-width copies of NUL-terminated texts, zero-padded.
void wrfield(int fd, const char* text, std::size_t width) {
    char buf[96] = {};
    // At most width - 1 bytes are copied, so the field always ends in a NUL: width 33 holds 32
    // bytes of text and a longer text is cut. The width may not exceed the 96 bytes of buf.
    std::memcpy(buf, text, strnlen(text, width - 1));
    wr(fd, buf, static_cast<long>(width));
}

// Writes the sections of the file; 0 or 1 when a write failed.
int writesections(int fd, std::int32_t h, int label, int orphans, int release, char* stamp) {
    wrinit();
    dtahdrdf hd{};
    hd.ds_format = static_cast<unsigned char>(release);
    hd.nvar = static_cast<std::uint16_t>(h);
    hd.nobs = dataset.nobs;
    if (wrhdr(fd, hd, 1)) return 1;
    // The stamp is copied after wrhdr because hd starts zeroed and nothing in this function fills
    // in the time.
    std::memcpy(stamp, hd.time_stamp, 18);
    if (h > 0) wr(fd, dataset.typlist, h);
    for (std::int32_t v = 1; v <= h; ++v) wrfield(fd, dataset.varlist[v - 1], 33);
    {
        std::vector<std::int16_t> s(static_cast<std::size_t>(h) + 1, 0);
        // Copying stops at the first sort variable that is not saved, since the order by later
        // ones holds only within it. With h = 3 and a sort list of 2, 5, 1 the file gets 2, 0, 0,
        // 0. The extra element keeps a closing zero even when all h variables are sort keys.
        for (std::int32_t k = 0; k < h && dataset.srtlist[k] != 0 && dataset.srtlist[k] <= h; ++k) s[k] = dataset.srtlist[k];
        wr(fd, s.data(), static_cast<long>(s.size() * 2));
    }
    for (std::int32_t v = 1; v <= h; ++v) {
        // Release 113 has 12-byte format fields, so the format is converted first; other releases
        // take the full 49 bytes.
        if (release == 113) {
            char f[49];
            get113fmt(f, dataset.fmtlist[v - 1]);
            wrfield(fd, f, 12);
        } else {
            wrfield(fd, dataset.fmtlist[v - 1], 49);
        }
    }
    for (std::int32_t v = 1; v <= h; ++v) wrfield(fd, dataset.lbllist[v - 1], 33);
    for (std::int32_t v = 1; v <= h; ++v) {
        char lab[81];
        getvarlabshort(v, lab, sizeof lab);
        wrfield(fd, lab, 81);
    }
    if (wrhaderror()) return 1;
    if (putgchar(fd)) return 1;
    // The record length is the offset of the last saved variable plus its width, so variables
    // after h drop off the end of each record. An offset of 12 and a width of 8 give 20 bytes.
    const std::int64_t w = h == 0 ? 0 : dataset.mapi[h - 1] + bytlenc(dataset.typlist[h - 1]);
    if (w > 0 && dataset.nobs > 0) {
        // Records are gathered into blocks of about 4 MiB: at w = 100 a block holds 41943 records.
        // A record too wide for that still goes out two at a time.
        const std::int64_t per = std::max<std::int64_t>(2, kBlockBytes / w);
        std::vector<unsigned char> buf(static_cast<std::size_t>(per * w + 2));
        std::int64_t k = 0;
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
            getdtaobs(buf.data() + k * w, j, w);
            // The last observation also triggers a write, so a partly filled block is not left
            // behind.
            if (++k == per || j == dataset.nobs) {
                if (!writeblock(fd, buf.data(), k * w)) return 1;
                k = 0;
            }
        }
    }
    if (label) {
        char name[64];
        for (void* p = dmnext(nullptr, name, kDmValLabel, nullptr); p != nullptr;
             p = dmnext(p, name, kDmValLabel, nullptr)) {
            if (!orphans && !vallabinuse(name)) continue;
            const auto* t = static_cast<const vallabdf*>(p);
            const std::int32_t len = static_cast<std::int32_t>(vlsize(t->n, t->txtlen));
            wr(fd, &len, 4);
            char field[36] = {};
            // At most 32 bytes of the name enter the 36-byte field, so at least four zero bytes
            // follow it.
            std::memcpy(field, name, strnlen(name, 32));
            wr(fd, field, 36);
            if (wr(fd, p, len)) return 1;
        }
    }
    return wrhaderror();
}

}  // namespace

int syssave_mode(int replace, int label, int orphans, int oldformat, int all, unsigned mode) {
    // Held sample markers stay in the session: only the private copy of
    // preserve (all 2) carries them.
    const std::int32_t h = all == 2 ? dataset.nvar : mvesvartoend(all);
    const std::string name = usingfile.filesp;
    std::string target;
    cleanfn(name.c_str(), target);
    struct stat st {};
    // lstat does not follow links, so even a link to nothing counts as an existing name and needs
    // replace.
    const bool exists = lstat(target.c_str(), &st) == 0;
    if (exists && !replace) return fierr(602, name.c_str());
    // A missing file under replace only brings a message; the save goes on and creates it.
    if (!exists && replace) fierr(698, name.c_str());
    // The replacing writer's rule: a read-only file refused with 608, the
    // replaced file's permissions kept, a link kept and the file it names
    // replaced, a pipe or device written directly.
    replacefile out;
    const int fd = out.open(name, 0u);
    // open reports its own failure and returns the code negated, so it is only turned positive
    // here.
    if (fd < 0) return -fd;
    // A new file of a private kind (the copy preserve keeps) gets exactly
    // the permissions asked for.
    if (mode != 0666 && !out.tmpname().empty() && !(exists && S_ISREG(st.st_mode)) &&
        ::fchmod(fd, static_cast<mode_t>(mode)) != 0)
        errno = 0;
    char stamp[18] = {};
    // A failed section only marks the output; commit then removes the temporary file, leaves the
    // target alone and returns 699.
    if (writesections(fd, h, label, orphans, dta_release_to_write(oldformat), stamp) != 0) out.setfailed();
    if (const int rc = out.commit(false, 699); rc != 0) return rc;
    fierr(697, name.c_str());
    datastate.updata = 0;
    macresave("S_FN", name.c_str());
    stamp[17] = '\0';
    // Without a stamp the macro is erased, so that S_FNDATE does not keep the date of an earlier
    // file beside the new S_FN.
    if (stamp[0] != '\0') macresave("S_FNDATE", stamp);
    else macerase("S_FNDATE");
    return 0;
}

// Mode 0666 makes syssave_mode skip its fchmod, so a new file keeps the permissions that open gave
// it.
int syssave(int replace, int label, int orphans, int oldformat, int all) {
    return syssave_mode(replace, label, orphans, oldformat, all, 0666);
}

int save() {
    char* args = wheretok();
    std::string line;
    bool fromfn = false;
    std::string sfn;
    // A comma as the first token means options without a file name, as in "save, replace". The
    // name then comes from S_FN, if that is set and has 1 to 498 bytes.
    if (const char* p = peektok_chr(); p != nullptr && *p == ',') {
        if (const char* m = macptr("S_FN"); m != nullptr) {
            const std::size_t n = std::strlen(m);
            if (n >= 1 && n <= 498) {
                fromfn = true;
                sfn = m;
            }
        }
    }
    if (!fromfn) {
        // A typed name is parsed as if "using" stood before it. line is declared at function level
        // because the tokenizer works in its buffer after this block ends.
        line = std::string("using ") + args;
        settok(line.data());
    }
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .uable = fromfn ? perm_notallowed : perm_required,
                              .opable = perm_allowed}); rc != 0) return rc;
    const int replace = findopt("replace", 7, 0) == 1;
    const int label = findopt("label", 1, 1);
    const int orphans = label ? findopt("orphans", 1, 0) == 1 : 0;
    const int oldformat = findopt("oldformat", 9, 0) == 1;
    const int all = findopt("all", 3, 0) == 1;
    const int emptyok = findopt("emptyok", 5, 0) == 1;
    if (const int rc = chkopt(); rc != 0) return rc;
    if (fromfn) stccpy(usingfile.filesp, sfn.c_str(), sizeof usingfile.filesp);
    if (dataset.nvar == 0 && !emptyok) {
        spoutat(3, "no variables defined\n");
        return 111;
    }
    // An empty dataset is still saved: writesections then writes the other sections and no data
    // records.
    if (dataset.nobs == 0) {
        outlev_keeper keep;
        outlevs.c_outlev = 1;
        spout21("(note: dataset contains 0 observations)\n");
    }
    dflttype("dta");
    const int rc = syssave(replace, label, orphans, oldformat, all);
    // The saved file names the dataset and heads the recent files.
    if (const char* fn = macptr("S_FN"); rc == 0 && fn && *fn) {
        // S_FN is read back because syssave has just set it to the name saved. Either frontend
        // hook may be unset.
        if (auto f = frontend().update_datafile_name) f(fn);
        if (auto f = frontend().add_recentfiles) f(fn, 0);
    }
    return rc;
}

void register_builtins_save(builtin_binder& b) {
    b.bind("save", save);
}

}  // namespace talvo
