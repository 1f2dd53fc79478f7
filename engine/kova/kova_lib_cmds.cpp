// The Kova housekeeping commands: kova clear, kova memory and kova which,
// the discard and memory-clearing entry points of the host, and the
// registration of their command words.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/breakflags.h"
#include "engine/core/builtin_table.h"
#include "engine/core/levels.h"
#include "engine/core/memory_settings.h"
#include "engine/core/programs.h"
#include "engine/core/results.h"
#include "engine/kova/kova_bis.h"
#include "engine/kova/kova_library.h"
#include "engine/kova/kova_objcmds.h"
#include "engine/kova/kova_object.h"
#include "engine/kova/kova_rtfile.h"
#include "engine/kova/kova_values.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

bool nothingfollows() { return gettok(prsestd)[0] == '\0'; }

// The first matrix that is not in use, or null.
mobjdf* freematrix() {
    for (mobjdf* m = mo_nextmat(nullptr); m; m = mo_nextmat(m))
        if (!kova_inuse(m)) return m;
    return nullptr;
}

}  // namespace

void kova_discard() {
    for (mobjdf* f = mo_nextfcn(nullptr); f;) {
        mobjdf* next = mo_nextfcn(f);
        if (f->vkind && f->refcount <= 1) mo_freefcn(f);
        f = next;
    }
}

int kova_clear_u() {
    // After each removal the scan starts again: a removal can free others.
    while (mobjdf* m = freematrix()) mo_free(m);
    for (mobjdf* f = mo_nextfcn(nullptr); f;) {
        mobjdf* next = mo_nextfcn(f);
        if (!f->adoflag && f->refcount <= 1) mo_freefcn(f);
        f = next;
    }
    if (kova_xeq_depth == 0) {
        while (mobjdf* m = mo_nextmat(nullptr)) mo_free_force(m);
        for (mobjdf* f = mo_nextfcn(nullptr); f;) {
            mobjdf* next = mo_nextfcn(f);
            if (!f->adoflag) mo_freefcn(f);
            f = next;
        }
    }
    m_rtfidx_reset();
    mo_reinit();
    return 0;
}

bool preptoclearkova() {
    if (kova_xeq_depth > 0 || mo_nextmat(nullptr)) return false;
    discardal();
    kova_discard();
    return mo_nextfcn(nullptr) == nullptr;
}

int kova_is_free_u() {
    if (kova_xeq_depth > 0) return kova_errline("no; Kova is running\n", 4);
    if (!kova_has_any_memory()) return 0;
    if (preptoclearkova()) return kova_clear_u();
    kova_errline("no; Kova has not been cleared\n", 0);
    return kova_errline("(type -clear kova- to clear Kova)\n", 4);
}

namespace {

int kova_clear() { return nothingfollows() ? kova_clear_u() : error(198); }

int kova_memory() {
    if (!nothingfollows()) return error(198);
    retval_clear();
    msumdf s;
    m_getsum(&s);
    kova_out(1, std::string(33, ' ') + "#" + std::string(14, ' ') + "bytes\n");
    const auto rule = [] {
        kova_out(1, "  ");
        outlev_keeper keep;
        c_outlev = 1;
        spouttml("{hline 51}\n");
    };
    const auto row = [](const char* label, const std::int32_t* n, std::uint64_t bytes) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "  %-23s", label);
        kova_out(1, buf);
        if (n) {
            std::snprintf(buf, sizeof buf, "%9s    ", kova_commas(static_cast<std::uint64_t>(*n)).c_str());
            kova_out(0, buf);
        } else {
            kova_out(0, std::string(13, ' '));
        }
        std::snprintf(buf, sizeof buf, "%15s\n", kova_commas(bytes).c_str());
        kova_out(0, buf);
    };
    rule();
    row("autoloaded functions", &s.nauto, s.autobytes);
    row("ado functions", &s.nado, s.adobytes);
    row("defined functions", &s.ndefined, s.definedbytes);
    kova_out(1, "\n");
    row("matrices & scalars", &s.nvalues, s.valuebytes);
    kova_out(1, "\n");
    row("overhead", nullptr, s.overhead);
    rule();
    row("total", &s.nobjects, s.total);
    retval_set_scalar("Nf_al", s.nauto);
    retval_set_scalar("Nf_ado", s.nado);
    retval_set_scalar("Nf_def", s.ndefined);
    retval_set_scalar("Nm", s.nvalues);
    retval_set_scalar("Ntotal", s.nobjects);
    retval_set_scalar("Mf_al", static_cast<double>(s.autobytes));
    retval_set_scalar("Mf_ado", static_cast<double>(s.adobytes));
    retval_set_scalar("Mf_def", static_cast<double>(s.definedbytes));
    retval_set_scalar("Mm", static_cast<double>(s.valuebytes));
    retval_set_scalar("Moh", static_cast<double>(s.overhead));
    retval_set_scalar("Mtotal", static_cast<double>(s.total));
    return 0;
}

// A function name with an optional "()" and nothing after it.
int fcnname(std::string* name) {
    const std::string t = gettok(prsestd);
    if (t.empty()) return error(198);
    if (int rc = chkname(t.c_str(), 1)) return rc;
    *name = t;
    if (gettok_next_char() == '(') {
        gettok(prsestd);
        if (std::strcmp(gettok(prsestd), ")") != 0) return error(198);
    }
    return 0;
}

int kova_which() {
    std::string name;
    if (int rc = fcnname(&name)) return rc;
    if (!nothingfollows()) return error(198);
    if (m_findbuiltin(name.c_str()) >= 0) {
        kova_out(1, "  " + name + "():  built-in\n");
        return 0;
    }
    std::string where;
    if (m_autosearch(name.c_str(), &where)) {
        kova_out(1, "  " + name + "():  " + where + "\n");
        return 0;
    }
    if (const int b = breakpending()) return b;
    return kova_errline("function " + name + "() not found\n", 111);
}

// Library files are not built yet.
int kova_mlib() { return not_available("kova mlib"); }
int kova_mosave() { return not_available("kova mosave"); }

}  // namespace

int kova_describe_using() { return not_available("kova describe using"); }

void register_builtins_kova_library(builtin_binder& b) {
    b.bind("kova_clear", kova_clear);
    b.bind("kova_memory", kova_memory);
    b.bind("kova_which", kova_which);
    b.bind("kova_mlib", kova_mlib);
    b.bind("kova_mosave", kova_mosave);
}

void kova_housekeeping_install() {
    levelhooks().kova_discard = kova_discard;
    kova_is_free_hook = kova_is_free_u;
}

}  // namespace talvo
