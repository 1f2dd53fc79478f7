// The library list, the autoloader and the use clock of Kova functions.
#include "engine/core/base/breakflags.h"
#include "engine/kova/compiler/kova_library.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/cmdhooks.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/settings.h"
#include "engine/kova/vm/kova_lookup.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/pathlist.h"
#include "engine/net/tv_dir.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr const char* kDefaultLibs = "base;math;stat;io;eispack";

struct mlibnamesdf {
    std::vector<std::string> names;  // "" marks a name taken out
};

bool ismember(const mlibnamesdf& l, const std::string& n) {
    for (const std::string& s : l.names)
        if (s == n) return true;
    return false;
}

void addmember(mlibnamesdf& l, const std::string& n) {
    if (static_cast<int>(l.names.size()) >= kKovaMaxLibNames || n.size() >= 33 || ismember(l, n)) return;
    l.names.push_back(n);
}

bool mlibofficial(const std::string& n) { return n.size() >= 5 && n.compare(0, 5, "lkova") == 0; }

void addtopath(std::string& out, const std::string& n) {
    if (n.empty() || out.size() + n.size() + 2 >= static_cast<std::size_t>(kKovaLibpathSize)) return;
    if (!out.empty()) out += ';';
    out += n;
}

// Libraries of one directory: its subdirectory "l" first, then itself.
void searchforlib(const std::string& dir, mlibnamesdf& list) {
    const std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    for (const std::string& d : {base + "l", base}) {
        tvdirdf h;
        if (tv_dir_open(&h, d.c_str()) != 0) continue;
        const tv_dir_guard closer(h);
        std::vector<std::string> found;
        tvdirent e;
        while (tv_dir_next(&h, kDirEntFile, &e) == 0) {
            const std::string name = e.name;
            const std::size_t dot = name.find('.');
            if (dot == std::string::npos || name.substr(dot) != ".mlib" || name[0] != 'l') continue;
            found.push_back(name.substr(0, dot));
        }
        // Directory order is the system's; list the names sorted.
        std::sort(found.begin(), found.end());
        for (const std::string& n : found) addmember(list, n);
    }
}

struct loadstate {
    int status = kLoadAbsent;
    std::int16_t release = 0;
    std::string path;
    mobjdf* fcn = nullptr;
    int oodstatus = 0;
    std::int16_t oodrelease = 0;
    std::string oodpath;
};

kova_libreader reader;

void updateood(loadstate& s, int status, std::int16_t release, const std::string& path) {
    if (status != kLoadOld && status != kLoadNew) return;
    if (s.oodstatus == kLoadNew || (status == kLoadOld && s.oodstatus != 0)) return;
    s.oodstatus = status;
    s.oodrelease = release;
    s.oodpath = path;
}

void has_load(loadstate& s, const std::string& path, const char* name, bool load) {
    if (!reader.open) return;
    void* f = reader.open(path.c_str());
    if (!f) {
        s.status = kLoadUnreadable;
        return;
    }
    std::int16_t rel = 0;
    int st = reader.find(f, name, &rel);
    if (st == kLoadFound && (rel < kKovaOldestRelease || rel > kKovaRelease))
        st = rel < kKovaOldestRelease ? kLoadOld : kLoadNew;
    s.status = st;
    s.release = rel;
    if (st != kLoadFound) {
        updateood(s, st, rel, path);
    } else if (!load) {
        s.path = path;
    } else {
        mobjdf* fn = reader.load(f, name);
        // Code from a file runs only after its instructions were checked.
        if (fn && m_checkcode(fn)) {
            mo_free(fn);
            s.status = kLoadRefused;
            s.path = path;
        } else if (!fn) {
            s.status = kLoadUnreadable;
        } else {
            fn->vkind = 1;
            fcnuse.m_albytes += static_cast<std::int64_t>(fn->size);
            s.fcn = fn;
            s.path = path;
        }
    }
    reader.close(f);
}

void src_load_mo(loadstate& s, const char* name, bool load) {
    char path[kKovaSearchPath];
    if (!cmdloophooks().srchado(name, "mo", 1, path, sizeof path)) return;
    has_load(s, path, name, load);
}

void search_load_mlib(loadstate& s, const char* name, bool load) {
    const std::string list = kovaset.m_libpath;
    std::size_t i = 0;
    while (i < list.size() && s.status != kLoadFound && s.status != kLoadRefused) {
        if (breakpending()) return;
        std::size_t j = list.find(';', i);
        if (j == std::string::npos) j = list.size();
        std::string lib = list.substr(i, j - i);
        i = j + 1;
        lib.erase(0, lib.find_first_not_of(' '));
        lib.erase(lib.find_last_not_of(' ') + 1);
        if (lib.empty()) continue;
        char path[kKovaSearchPath];
        if (!cmdloophooks().srchado(lib.c_str(), "mlib", 1, path, sizeof path)) continue;
        loadstate one;
        has_load(one, path, name, load);
        updateood(s, one.oodstatus, one.oodrelease, one.oodpath);
        if (one.status == kLoadFound || one.status == kLoadRefused) {
            s.status = one.status;
            s.release = one.release;
            s.fcn = one.fcn;
            s.path = one.path;
        }
    }
}

void explainwhy(const loadstate& s, const char* name) {
    if (!s.oodstatus || outlevs.s_outlev >= 3) return;
    char rel[16];
    std::snprintf(rel, sizeof rel, "%d.%02d", s.oodrelease / 100, s.oodrelease % 100);
    std::string r = rel;
    if (r.back() == '0') r.pop_back();
    const std::string text = std::string("{p}\n(") + name + "() in " + s.oodpath + ",\ncompiled by Talvo " + r +
                             ",\nis too " + (s.oodstatus == kLoadOld ? "old" : "new") +
                             " to be run by this version of Talvo\nand so was ignored)\n{p_end}\n";
    spouttmlat(1, text.c_str());
}

loadstate search_load(const char* name, bool load) {
    loadstate s;
    const auto settled = [](const loadstate& l) { return l.status == kLoadFound || l.status == kLoadRefused; };
    if (kovaset.m_mofirst) {
        src_load_mo(s, name, load);
        if (!settled(s) && !breakpending()) search_load_mlib(s, name, load);
    } else {
        search_load_mlib(s, name, load);
        if (!settled(s) && !breakpending()) {
            loadstate mo;
            src_load_mo(mo, name, load);
            updateood(s, mo.oodstatus, mo.oodrelease, mo.oodpath);
            if (settled(mo)) {
                s.status = mo.status;
                s.fcn = mo.fcn;
                s.path = mo.path;
            }
        }
    }
    if (!settled(s) && !breakpending()) explainwhy(s, name);
    return s;
}

}  // namespace

kova_libreader& kova_reader() { return reader; }

void kovarehash() {
    const char* ado = macptr("S_ADO");
    if (!ado) {
        stccpy(kovaset.m_libpath, kDefaultLibs, sizeof kovaset.m_libpath);
        return;
    }
    mlibnamesdf list;
    char el[kPathElemSize];
    for (const char* p = extrpath(el, ado, nullptr); p; p = extrpath(el, ado, p)) searchforlib(el, list);
    std::string out;
    if (ismember(list, "lkovabase")) addtopath(out, "lkovabase");
    for (const std::string& n : list.names)
        if (mlibofficial(n) && n != "lkovabase") addtopath(out, n);
    for (const std::string& n : list.names)
        if (!mlibofficial(n)) addtopath(out, n);
    stccpy(kovaset.m_libpath, out.c_str(), sizeof kovaset.m_libpath);
}

mobjdf* m_autoload(const char* name, std::string* refused) {
    loadstate s = search_load(name, true);
    if (s.status == kLoadRefused && refused) *refused = s.path;
    return s.status == kLoadFound ? s.fcn : nullptr;
}

int m_autosearch(const char* name, std::string* path) {
    loadstate s = search_load(name, false);
    if (s.status != kLoadFound) return 0;
    *path = s.path;
    return 1;
}

mobjdf* oldest_alfcn() {
    mobjdf* best = nullptr;
    for (mobjdf* f = mo_nextfcn(nullptr); f; f = mo_nextfcn(f)) {
        if (!f->vkind || f->adoflag || f->refcount != 1) continue;
        if (!best || f->stamp <= best->stamp) best = f;
    }
    return best;
}

void m_dropoldfcns() {
    while (fcnuse.m_albytes > static_cast<std::int64_t>(kovaset.kovasize) * 1024) {
        mobjdf* f = oldest_alfcn();
        if (!f) break;
        mo_freefcn(f);
    }
}

void m_resetclock() {
    fcnuse.m_sysclock = 2;
    for (mobjdf* f = mo_nextfcn(nullptr); f; f = mo_nextfcn(f)) {
        m_cleanpgm(static_cast<std::int32_t*>(f->data), f->rows);
        if (f->vkind) f->stamp = 1;
    }
}

}  // namespace talvo
