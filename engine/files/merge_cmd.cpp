// The merge command: merging a native dataset file into the dataset in
// memory (_merge), by key variables (both files sorted by them) or
// observation by observation.
//
// Without key variables each using record pairs with the master observation
// of its position, so every record is matched at most once and the
// uniqueness options have nothing to refuse there.
#include "engine/files/merge_cmd.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/chars.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/dataset.h"
#include "engine/data/file_open.h"
#include "engine/files/dta_using_reader.h"
#include "engine/files/dta_vallab.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Merges the records of a using file into the dataset in memory in one forward pass over both.
// merge parses the options, checks the master's sort order, then calls meropen, mersetup, merwrk
// and merfinish in that order on one shared mfiledf. merwrk_u walks the two sides in step: compar
// says which comes first, appnd writes a matched record into an observation, and further and
// usingonly add observations past the master's m. The result variable ends as 1 for master only, 2
// for using only and 3 to 5 for a match.
struct mergejob {
    mfiledf& s;
    std::int32_t m = 0;       // master observations
    std::int32_t result = 0;  // the result variable
    bool warned = false;
};

// -1 the using record comes before master observation obs, 0 with, 1 after.
int compar(const mergejob& jb, const unsigned char* rec, std::int64_t recpos, std::int32_t obs) {
    const mfiledf& s = jb.s;
    // Without keys the record's position, counted from 1, stands in for the key.
    if (s.mkeys.empty()) return recpos < obs ? -1 : recpos > obs ? 1 : 0;
    // The first key that differs decides, so both sides must be in ascending order of the same key
    // list.
    for (std::size_t k = 0; k < s.mkeys.size(); ++k) {
        const std::int32_t mv = s.mkeys[k];
        const int u = s.keymap[k];
        if (isstrtype(dataset.typlist[mv - 1])) {
            char a[256], b[256];
            stomd(rec, s, u, a);
            stalvo_data(mv, obs, b);
            const int c = std::strcmp(a, b);
            if (c != 0) return c < 0 ? -1 : 1;
        } else {
            const double a = tomd(rec, s, u);
            const double b = talvo_data(mv, obs);
            if (a < b) return -1;
            if (a > b) return 1;
        }
    }
    return 0;
}

// True when observations a and b agree in all the keys, that is when the keys fail to tell them
// apart.
bool notuniq(const std::vector<std::int32_t>& keys, std::int32_t a, std::int32_t b) {
    for (std::int32_t v : keys) {
        if (isstrtype(dataset.typlist[v - 1])) {
            char x[256], y[256];
            if (std::strcmp(stalvo_data(v, a, x), stalvo_data(v, b, y)) != 0) return false;
        } else if (talvo_data(v, a) != talvo_data(v, b)) {
            return false;
        }
    }
    return true;
}

void uniqwords(const std::vector<std::int32_t>& keys) {
    spout21(keys.size() > 1 ? "variables " : "variable ");
    for (std::int32_t v : keys) {
        spoutnotml(dataset.varlist[v - 1]);
        spout21(" ");
    }
    spout21(keys.size() > 1 ? "do" : "does");
}

int uniqerr(const std::vector<std::int32_t>& keys, bool master) {
    outlev_keeper keep;
    outlevs.c_outlev = 3;
    spouttml("{p 0 4}\n");
    uniqwords(keys);
    spout21(" not uniquely identify observations in the\n");
    spout21(master ? "master" : "using");
    spout21(" data\n");
    spouttml("{p_end}\n");
    return 459;
}

void uniqwarn(const std::vector<std::int32_t>& keys, bool master, const std::string& fname) {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    spouttml("{p 0 4}\n");
    uniqwords(keys);
    spout21(" not uniquely identify observations in\n");
    spout21(master ? "the master data" : fname.c_str());
    spout21("\n");
    spouttml("{p_end}\n");
}

// Only neighbours are compared, which suffices because equal keys lie next to each other in sorted
// data. A range of one observation or none passes.
int veruniq(const std::vector<std::int32_t>& keys, std::int32_t first, std::int32_t last, bool master) {
    if (keys.empty()) return 0;
    for (std::int32_t j = first + 1; j <= last; ++j)
        if (notuniq(keys, j - 1, j)) return uniqerr(keys, master);
    return 0;
}

// The same test as veruniq, with a warning in place of the error; it stops at the first repeat, so
// one message stands for all.
bool chkuniq(const std::vector<std::int32_t>& keys, std::int32_t first, std::int32_t last, bool master,
             const std::string& fname) {
    if (keys.empty()) return false;
    for (std::int32_t j = first + 1; j <= last; ++j)
        if (notuniq(keys, j - 1, j)) {
            uniqwarn(keys, master, fname);
            return true;
        }
    return false;
}

// 3 equal or nothing to fill, 4 a missing master value filled, 5 conflict.
int cmpiju(std::int32_t t, std::int32_t obs, const unsigned char* rec, const mfiledf& s, int i) {
    const bool mstr = isstrtype(dataset.typlist[t - 1]);
    const bool ustr = isstrtype(s.types[i]);
    // A string and a number cannot be compared, so the pair counts as nothing to fill.
    if (mstr != ustr) return 3;
    if (mstr) {
        char a[256], b[256];
        stalvo_data(t, obs, a);
        stomd(rec, s, i, b);
        if (std::strcmp(a, b) == 0) return 3;
        if (a[0] == '\0') return 4;
        if (b[0] == '\0') return 3;
        return 5;
    }
    const double a = talvo_data(t, obs);
    const double b = tomd(rec, s, i);
    if (a == b) return 3;
    // Values from misval_code(0) up are the missing ones. Master missing and using 7 give 4,
    // master 5 and using 7 give 5, master 5 and using missing give 3.
    if (a >= misval_code(0)) return 4;
    return b < misval_code(0) ? 5 : 3;
}

// The code handed back is the highest over the variables: cells of 3, 4 and 5 make 5. Without
// update it stays 3, whatever the values.
int appnd(int* code, std::int32_t obs, const unsigned char* rec, mfiledf& s) {
    *code = 3;
    for (int i = 0; i < s.nvar; ++i) {
        const std::int32_t t = s.target[i];
        if (t == 0) continue;
        // Variables numbered above nvar0 are taken without a comparison. The others change only
        // under update, and a conflict overwrites the master value only with replace as well.
        if (t > s.nvar0) {
            if (const int rc = cpyiju(t, obs, rec, s, i); rc != 0) return rc;
        } else if (s.update) {
            const int c = cmpiju(t, obs, rec, s, i);
            if (c == 4 || (c == 5 && s.replace))
                if (const int rc = cpyiju(t, obs, rec, s, i); rc != 0) return rc;
            *code = std::max(*code, c);
        }
    }
    return 0;
}

// A using record that repeats the key of master observation base: a new
// observation copying base and merged with rec.
int further(mergejob& jb, const unsigned char* rec, std::int32_t base) {
    mfiledf& s = jb.s;
    if (s.uniqusing) return uniqerr(s.mkeys, false);
    if (!jb.warned && !s.mkeys.empty()) {
        uniqwarn(s.mkeys, false, s.fname);
        jb.warned = true;
    }
    // The order matters: bump makes the new last observation, copyd fills it from base, and appnd
    // then lays rec over it, comparing against the copy.
    if (const int rc = bump(); rc != 0) return rc;
    copyd(base, dataset.nobs);
    int code = 3;
    if (const int rc = appnd(&code, dataset.nobs, rec, s); rc != 0) return rc;
    store(jb.result, dataset.nobs, code);
    return 0;
}

int usingonly(mergejob& jb, const unsigned char* rec) {
    mfiledf& s = jb.s;
    if (!s.keep) return 0;
    if (const int rc = bump(); rc != 0) return rc;
    if (const int rc = addobs(dataset.nobs, rec, s); rc != 0) return rc;
    store(jb.result, dataset.nobs, 2);
    return 0;
}

int merwrk_u(mergejob& jb) {
    mfiledf& s = jb.s;
    const std::int32_t m = jb.m;
    // Two buffers are needed because the match step has to see the next record before it is done
    // with the current one.
    std::vector<unsigned char> cur(static_cast<std::size_t>(s.width + 8)), nxt(cur.size());
    std::int32_t i = 1;
    std::int64_t p = 0;  // position of cur
    bool havenext = false;
    if (s.nobs > 0) {
        const unsigned char* r = getrec(s);
        if (r == nullptr) return 688;
        std::memcpy(cur.data(), r, static_cast<std::size_t>(s.width));
        p = 1;
    }
    // At the top of each round cur holds record p, and i is the first master observation not yet
    // passed. New observations go after m, so 1 to m keep their places during the walk.
    while (p >= 1 && p <= s.nobs) {
        bool advance = true;  // take the next record after this one
        for (;;) {
            if (i > m) {
                // Past the last master observation a record can still repeat the key of
                // observation m, and then it is a match, not a using-only record.
                if (m >= 1 && compar(jb, cur.data(), p, m) == 0) {
                    if (const int rc = further(jb, cur.data(), m); rc != 0) return rc;
                } else if (const int rc = usingonly(jb, cur.data()); rc != 0) {
                    return rc;
                }
                break;
            }
            const int c = compar(jb, cur.data(), p, i);
            if (c > 0) {
                if (talvo_data(jb.result, i) == 0) store(jb.result, i, 1);
                ++i;
                continue;
            }
            if (c < 0) {
                // A record equal to i - 1 is a surplus repeat. With 2 master observations and 3
                // using records of one key, the third record becomes a copy of the second
                // observation, merged with that record.
                if (i > 1 && compar(jb, cur.data(), p, i - 1) == 0) {
                    if (const int rc = further(jb, cur.data(), i - 1); rc != 0) return rc;
                } else if (const int rc = usingonly(jb, cur.data()); rc != 0) {
                    return rc;
                }
                break;
            }
            int code = 3;
            if (const int rc = appnd(&code, i, cur.data(), s); rc != 0) return rc;
            store(jb.result, i, code);
            const std::int32_t matched = i;
            ++i;
            // Look at the next record.
            havenext = p < s.nobs;
            if (havenext) {
                const unsigned char* r = getrec(s);
                if (r == nullptr) return 688;
                std::memcpy(nxt.data(), r, static_cast<std::size_t>(s.width));
            }
            const bool samekey = havenext && !s.mkeys.empty() && compar(jb, nxt.data(), p + 1, matched) == 0;
            if (samekey) {
                if (s.uniqusing) return uniqerr(s.mkeys, false);
                if (!jb.warned) {
                    uniqwarn(s.mkeys, false, s.fname);
                    jb.warned = true;
                }
            }
            // Repeats on both sides are paired in order; when the using side has no further
            // repeat, its current record serves the rest of the group. With 3 master observations
            // and 2 using records of one key, record 1 goes to the first observation and record 2
            // to the second and third.
            if (!(samekey && i <= m && compar(jb, nxt.data(), p + 1, i) == 0)) {
                while (i <= m && compar(jb, cur.data(), p, i) == 0) {
                    int c2 = 3;
                    if (const int rc = appnd(&c2, i, cur.data(), s); rc != 0) return rc;
                    store(jb.result, i, c2);
                    ++i;
                }
            }
            if (havenext) {
                // The next record is already read, so the step at the end of the loop must not
                // read another.
                std::swap(cur, nxt);
                ++p;
                advance = false;
            } else {
                p = s.nobs + 1;
                advance = false;
            }
            break;
        }
        if (advance) {
            if (p < s.nobs) {
                const unsigned char* r = getrec(s);
                if (r == nullptr) return 688;
                std::memcpy(cur.data(), r, static_cast<std::size_t>(s.width));
            }
            ++p;
        }
    }
    // compar sets records against the master only, so repeats among the using-only records are
    // looked for here, among the observations added after m.
    if (s.uniqusing) {
        if (const int rc = veruniq(s.mkeys, m + 1, dataset.nobs, false); rc != 0) return rc;
    } else if (!jb.warned) {
        chkuniq(s.mkeys, m + 1, dataset.nobs, false, s.fname);
    }
    // The walk ends with the using records, so master observations it did not reach still hold 0
    // and become 1.
    for (std::int32_t j = 1; j <= m; ++j)
        if (talvo_data(jb.result, j) == 0) store(jb.result, j, 1);
    fixesvar(s, m + 1);
    return 0;
}

int merwrk(mergejob& jb, const char* resultname) {
    if (const int rc = addvar(resultname, kTypeByte); rc != 0) return rc;
    jb.result = dataset.nvar;
    // Zero stands for not decided yet; none is left in the master observations when merwrk_u
    // succeeds.
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) store(jb.result, j, 0);
    int rc = merwrk_u(jb);
    if (rc == 0 && jb.s.release < 112) rc = fix_old_vartypes();
    return rc;
}

}  // namespace

int merge() {
    if (const int rc = parse({.vable = perm_allowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .uable = perm_required, .opable = perm_allowed}); rc != 0) return rc;
    std::vector<std::int32_t> keys;
    if (vlist.vrange)
        for (std::int32_t k = 0; k < vlist.lnvar; ++k) keys.push_back(vlist.varlist_vr[static_cast<std::size_t>(k)]);
    std::vector<char> keeplist(static_cast<std::size_t>(curcmd.macrolen > 0 ? curcmd.macrolen : 1024) + 1);
    char resname[64];
    findargasis("_merge", 2, resname, sizeof resname);
    findargasis("keep", 4, keeplist.data(), keeplist.size());
    // keep is looked up in two ways: with an argument, whose list goes to mersetup, and as a
    // switch, on by default, that decides in usingonly whether unmatched records are added.
    const int keep = findopt("keep", 1, 1);
    const int update = findopt("update", 6, 0) == 1;
    const int replace = update ? findopt("replace", 7, 0) == 1 : 0;
    const int label = findopt("label", 1, 1);
    const int notes = findopt("notes", 4, 1);
    const int msginit = findopt("msginit", 7, 0) == 1;
    const int unique = findopt("unique", 4, 0) == 1;
    const int uniqm = findopt("uniqmaster", 5, 0) == 1 || unique;
    const int uniqu = findopt("uniqusing", 6, 0) == 1 || unique;
    if (const int rc = chkopt(); rc != 0) return rc;
    std::string rname = resname;
    while (!rname.empty() && rname.front() == ' ') rname.erase(rname.begin());
    while (!rname.empty() && rname.back() == ' ') rname.pop_back();
    if (rname.empty()) rname = "_merge";
    if (const int v = talvo_findvar(rname.c_str(), 0, 1); v < 0) return -v;
    if (dataset.nvar == 0) return error(3);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // The keys must be the leading sort variables in the same order: keys a b pass for data
        // sorted by a b c, but not for data sorted by b a.
        if (dataset.srtlist[k] != keys[k]) {
            outlev_keeper keep3;
            outlevs.c_outlev = 3;
            spout21("master data ");
            return error(5);
        }
    }
    if (uniqm) {
        if (const int rc = veruniq(keys, 1, dataset.nobs, true); rc != 0) return rc;
    } else if (msginit) {
        chkuniq(keys, 1, dataset.nobs, true, "");
    }
    mfiledf s;
    s.mkeys = keys;
    s.keep = static_cast<unsigned char>(keep);
    s.update = static_cast<unsigned char>(update);
    s.replace = static_cast<unsigned char>(replace);
    s.uniqmaster = static_cast<unsigned char>(uniqm);
    s.uniqusing = static_cast<unsigned char>(uniqu);
    s.keepnotes = notes;
    if (const int rc = meropen(s); rc != 0) return rc;
    // The count is taken before merwrk adds observations, so m marks the border between the
    // master's own and the new ones.
    const std::int32_t m = dataset.nobs;
    int rc = mersetup(s, keeplist.data());
    if (rc == 0) {
        mergejob jb{s};
        jb.m = m;
        rc = merwrk(jb, rname.c_str());
    }
    // Once meropen has succeeded, merfinish is called after a failure too, with the code and m.
    return merfinish(s, rc, m, label);
}

void register_builtins_merge(builtin_binder& b) {
    b.bind("merge", merge);
}

}  // namespace talvo
