// outsheet: variables of the data in memory written to a delimited text
// file, one line per observation, optionally under a line of names.
#include "engine/data/outsheet_cmd.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/file_open.h"
#include "engine/data/labels/vallab_varlist.h"
#include "engine/expr/expr_eval.h"
#include "engine/files/replace_file.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/logs.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/output/talvo_write.h"

namespace talvo {

namespace {

// Lines are gathered here and written in large pieces; the bytes written
// are those of the lines, whatever the piece size.
struct sheetwriter {
    int fd;
    std::string name;
    std::string pending;
    bool failed = false;
    static constexpr std::size_t kFlushAt = 1 << 16;

    void flush() {
        if (failed || pending.empty()) return;
        write(pending.data(), pending.size());
        pending.clear();
    }
    void write(const char* p, std::size_t n) {
        if (failed || n == 0) return;
        if (talvo_write(fd, p, static_cast<long>(n)) != static_cast<long>(n)) failed = true;
        written += static_cast<std::int64_t>(n);
    }
    // Starts the writing to disk of what was written since the last call,
    // without waiting for it: the file is made durable before it replaces
    // the old one, and that wait is then short. (A hint: a failure here
    // is met again where the file is made durable.)
    void startwriteback() {
        if (failed || written == started) return;
        ::sync_file_range(fd, started, written - started, SYNC_FILE_RANGE_WRITE);
        started = written;
    }
    std::int64_t written = 0, started = 0;
    void put(const std::string& s) {
        pending += s;
        if (pending.size() >= kFlushAt) flush();
    }
};

// A variable as outsheet writes it, its display format decoded once for the
// command (in its portable form) and its label table.
struct sheetvardf {
    std::int32_t offset = 0;
    unsigned char type = 0;
    const vallabdf* labels = nullptr;
    char fmt[kFmtSize + 8] = {};
    numfmtplan plan;
};

// Observations formatted at a time by one share, and the most blocks
// formatted between two writes; a smaller file takes rounds of a sixteenth
// of its blocks (as many as there are shares at least), so that its writing
// and the writing back to disk start early and the last round, written
// after all the formatting, is short.
constexpr std::int32_t kSheetBlock = 4096;
constexpr std::int64_t kSheetRound = 64;
constexpr std::int64_t kSheetRounds = 16;

// The text of a block's lines, written in place: room is made before each
// cell for the most it may take. A cache line of its own: the shares write
// their blocks' counts side by side.
class alignas(kCacheLine) sheettext {
public:
    void clear() { used_ = 0; }
    char* room(std::size_t n) {
        if (used_ + n > size_) [[unlikely]]
            grow(used_ + n);
        return buf_.get() + used_;
    }
    void advance(std::size_t n) { used_ += n; }
    void put(char c) { *room(1) = c, ++used_; }
    void put(const char* t, std::size_t n) {
        if (n == 0) return;  // an empty cell: the buffer may not be there yet
        std::memcpy(room(n), t, n);
        used_ += n;
    }
    const char* data() const { return buf_.get(); }
    std::size_t size() const { return used_; }

private:
    // Room for at least n bytes, the text kept: the buffer grows rarely
    // (each block's buffer serves every round).
    void grow(std::size_t n) {
        const std::size_t to = std::max({n, size_ * 2, std::size_t{1} << 16});
        std::unique_ptr<char[]> b(new char[to]);
        if (used_ > 0) std::memcpy(b.get(), buf_.get(), used_);
        buf_ = std::move(b);
        size_ = to;
    }
    std::unique_ptr<char[]> buf_;
    std::size_t size_ = 0, used_ = 0;
};

// Appends the text of one cell of the record rec to out: a string, quoted
// with quote; the label of a labelled value, quoted too; else the number in
// the variable's format without leading blanks; nothing for the system
// missing value.
void lreforml(const sheetvardf& sv, const unsigned char* rec, bool quote, sheettext& out) {
    const unsigned char* p = rec + sv.offset;
    if (isstrtype(sv.type)) {
        const auto* t = reinterpret_cast<const char*>(p);
        if (quote) out.put('"');
        out.put(t, strnlen(t, sv.type));
        if (quote) out.put('"');
        return;
    }
    const double z = decode_cell(sv.type, p);
    if (z == misval_code(0)) return;
    if (sv.labels != nullptr) {
        // A label text may be far longer than any formatted number.
        char* t = out.room(kVlMaxText + 3);
        if (vlfindzval(sv.labels, t + 1, kVlMaxText + 1, z) != 0) {
            const std::size_t n = std::strlen(t + 1);
            if (quote) {
                t[0] = '"';
                t[n + 1] = '"';
                out.advance(n + 2);
            } else {
                std::memmove(t, t + 1, n);
                out.advance(n);
            }
            return;
        }
    }
    out.advance(static_cast<std::size_t>(reforms_plan_bare(out.room(sizeof outtext.outbuf), sv.plan, z)));
}

}  // namespace

int outsheet_u(std::vector<vallabdf*>& labels) {
    if (const int rc = parse({.vable = perm_allowed, .ifable = perm_allowed, .oable = perm_allowed,
                              .uable = perm_required, .opable = perm_allowed}); rc != 0) return rc;
    const bool label = findopt("label", 1, 1) != 0;
    const bool comma = findopt("comma", 1, 0) == 1;
    char dl[8] = "";
    findargasis("delimiter", 5, dl, sizeof dl);
    std::string delim = dl;
    if (delim.size() >= 2 && delim.front() == '"' && delim.back() == '"') delim = delim.substr(1, delim.size() - 2);
    const bool names = findopt("names", 1, 1) != 0;
    const bool quote = findopt("quote", 1, 1) != 0;
    const bool replace = findopt("replace", 7, 0) == 1;
    if (comma && !delim.empty()) return errmsgline("both comma and delimiter() not allowed", 198);
    if (const int rc = chkopt(); rc != 0) return rc;
    if (dl[0] != '\0' && delim.size() != 1) return invalid("delimiter()");
    const char sep = !delim.empty() ? delim[0] : comma ? ',' : '\t';

    // The variables written, with their label tables (by place in the list).
    std::vector<int> vars;
    std::vector<std::size_t> place;
    for (int i = 0; i < vlist.lnvar; ++i) {
        const int v = vlist.varlist_vr[static_cast<std::size_t>(i)];
        if (v > 0 && (vlist.vrange || !is_hidden_marker(dataset.varlist[v - 1]))) {
            vars.push_back(v);
            place.push_back(static_cast<std::size_t>(i));
        }
    }
    if (label)
        if (const int rc = deflaba(1, labels); rc != 0) return rc;
    labels.resize(static_cast<std::size_t>(vlist.lnvar), nullptr);

    dflttype("out");
    const std::string fname = usingfile.filesp;
    if (const int rc = replace_check(usingfile.filesp, replace, 0); rc != 0) return rc;
    replacefile out;
    const int fd = out.open(fname, 0u);
    if (fd < 0) return -fd;
    const dpc_off keep_dpc;
    // The formats decoded once, after the decimal comma is off.
    std::vector<sheetvardf> sv(vars.size());
    for (std::size_t k = 0; k < vars.size(); ++k) {
        const int v = vars[k];
        sv[k].offset = dataset.mapi[v - 1];
        sv[k].type = dataset.typlist[v - 1];
        sv[k].labels = labels[place[k]];
        portablefmt(sv[k].fmt, dataset.fmtlist[v - 1]);
        makefmtplan(sv[k].fmt, &sv[k].plan);
    }
    sheetwriter w{fd, fname, {}};
    const std::string eol(eolchar, static_cast<std::size_t>(szeolchar));
    // A failure or a break leaves the file that was there before, and no
    // temporary file.
    // A failed write is reported by the replacing writer (a full disk, or
    // a pipe whose reader went away); anything else drops the file.
    auto fail = [&](int rc) {
        if (rc != 699) {
            out.abandon();
            return rc;
        }
        out.setfailed();
        return out.commit(false, 699);
    };
    if (names) {
        std::string line;
        for (std::size_t k = 0; k < vars.size(); ++k) {
            if (k > 0) line += sep;
            line += dataset.varlist[vars[k] - 1];
        }
        w.put(line + eol);
        w.flush();
        if (w.failed) return fail(699);
    }
    // The observations selected, then their lines formatted a block at a
    // time by the shares and written in order.
    const std::int32_t first = ifin.nobs1;
    const std::int64_t n = ifin.nobs2 >= first ? static_cast<std::int64_t>(ifin.nobs2) - first + 1 : 0;
    std::vector<unsigned char> sel;
    if (ifin.ifclause && n > 0) {
        sel.resize(static_cast<std::size_t>(n));
        selobs_column(ifprogram(), first, ifin.nobs2, sel.data());
        if (breakpending()) return fail(breakcode());
    }
    const std::int64_t nblocks = (n + kSheetBlock - 1) / kSheetBlock;
    const int T = smp_split(n, kSheetBlock).T;
    const std::int64_t per = std::clamp<std::int64_t>(nblocks / kSheetRounds, std::min<std::int64_t>(T, kSheetRound), kSheetRound);
    // Two sets of texts: while the shares format a round of blocks into one,
    // one task writes the round before from the other, in order.
    std::vector<sheettext> text[2];
    for (auto& t : text) t.resize(static_cast<std::size_t>(std::min(nblocks, per)));
    std::int64_t pending = 0;                        // blocks of the round before, in *last
    const std::vector<sheettext>* last = &text[1];  // the texts of the round before
    auto writeout = [&](const std::vector<sheettext>& done) {
        for (std::int64_t k = 0; k < pending; ++k) w.write(done[static_cast<std::size_t>(k)].data(), done[static_cast<std::size_t>(k)].size());
        w.startwriteback();
    };
    for (std::int64_t b0 = 0, round = 0; b0 < nblocks; b0 += per, ++round) {
        if (breakpending()) return fail(breakcode());
        const std::int64_t nb = std::min(per, nblocks - b0);
        std::vector<sheettext>& now = text[round % 2];
        const std::vector<sheettext>& before = *last;
        // Task 0 writes the round before (taken first, so that the writing
        // runs beside all of the formatting); the others format a block each.
        const std::int64_t w0 = pending > 0 ? 1 : 0;
        for_each_block_taken(nb + w0, T, [&](int, std::int64_t task) {
            if (task < w0) {
                writeout(before);
                return;
            }
            const std::int64_t k = task - w0;
            sheettext& t = now[static_cast<std::size_t>(k)];
            t.clear();
            std::int32_t polls = 0;
            if (share_break(polls)) return;
            const std::int64_t lo = (b0 + k) * kSheetBlock, hi = std::min(n, lo + kSheetBlock);
            for (std::int64_t i = lo; i < hi; ++i) {
                if (!sel.empty() && sel[static_cast<std::size_t>(i)] == 0) continue;
                const unsigned char* rec = obsptr(static_cast<std::int32_t>(first + i));
                for (std::size_t c = 0; c < sv.size(); ++c) {
                    if (c > 0) t.put(sep);
                    lreforml(sv[c], rec, quote, t);
                }
                t.put(eol.data(), eol.size());
            }
        });
        if (breakpending()) return fail(breakcode());
        if (w.failed) return fail(699);
        pending = nb;
        last = &now;
    }
    writeout(*last);
    if (w.failed) return fail(699);
    return out.commit(false, 699);
}

int outsheet() {
    std::vector<vallabdf*> labels;
    return outsheet_u(labels);
}

void register_builtins_outsheet(builtin_binder& b) { b.bind("outsheet", outsheet); }

}  // namespace talvo
