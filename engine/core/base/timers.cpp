// Program tracing (trace lines, dividers, timing lines), the profiler, the
// timer command with its 100 interval timers, and time differences.
#include "engine/core/base/timers.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/results.h"
#include "engine/core/base/runstate.h"
#include "engine/core/base/secrets.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

tracesetdf traceset;

namespace {

// Puts the output level and the suppression threshold back on scope exit.
class outstate_keeper {
public:
    outstate_keeper() : c_(outlevs.c_outlev), s_(outlevs.s_outlev) {}
    ~outstate_keeper() {
        outlevs.c_outlev = c_;
        outlevs.s_outlev = s_;
    }
    outstate_keeper(const outstate_keeper&) = delete;
    outstate_keeper& operator=(const outstate_keeper&) = delete;

private:
    unsigned char c_, s_;
};

bool in_window(std::int32_t level) { return level >= traceset.talvo_trace_l0 && level <= traceset.talvo_trace_l1; }

bool is_alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Text for inside a markup directive: braces become their character forms.
std::string markup_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '{')
            out += "{c -(}";
        else if (c == '}')
            out += "{c )-}";
        else
            out += c;
    }
    return out;
}

// The line with every occurrence of the highlight text marked; with whole
// words only, an occurrence that touches a letter or digit stays plain.
void spout_highlighted(const char* line) {
    const std::size_t hl = std::strlen(traceset.talvo_trace_hilite);
    if (hl == 0) {
        spout21(line);
        return;
    }
    const std::string s(line);
    std::size_t from = 0;  // start of the text not yet written
    std::size_t at = 0;
    while ((at = s.find(traceset.talvo_trace_hilite, at)) != std::string::npos) {
        const bool touches = (at > 0 && is_alnum(s[at - 1])) || (at + hl < s.size() && is_alnum(s[at + hl]));
        if (traceset.talvo_trace_word && touches) {
            at += hl;
            continue;
        }
        spout21(s.substr(from, at - from).c_str());
        spouttml(("{cmd:" + markup_text(s.substr(at, hl)) + "}").c_str());
        at += hl;
        from = at;
    }
    spout21(s.substr(from).c_str());
}

// Trace timing per level 1 to 65: when the level started and the time
// spent in the levels below it.
constexpr int kTimedLevels = 65;
supair own_etime[kTimedLevels + 1];
supair below_etime[kTimedLevels + 1];

// --- interval timers ----------------------------------------------------------------

struct intvtimerdf {
    bool on = false;
    timerecdf start{};
    double total = 0;
    std::uint32_t count_lo = 0;
    std::uint32_t count_hi = 0;
};
intvtimerdf timers[kTimers + 1];  // 1 to 100
bool timers_not_inited = true;

double count_of(const intvtimerdf& t) { return t.count_hi * 4294967296.0 + t.count_lo; }

// "t#" or "nt#".
std::string timer_result(const char* prefix, int n) { return prefix + std::to_string(n); }

// --- the profiler's stand-in ---------------------------------------------------------

void* no_object(const char*) { return nullptr; }
void* no_member(void*, const char*) { return nullptr; }
int no_declare_num(void*, const char*, double) { return 4050; }
int no_num(void*, double*) { return 1; }
void no_set(void*, double) {}

constexpr profile_ops kDefaultOps{no_object, no_member, no_member, no_declare_num, no_num, no_set};
profile_ops g_ops = kDefaultOps;

timerecdf g_profile_mark{};

int class_failure() { return error(4050); }

}  // namespace

void timers_init() {
    if (!timers_not_inited) return;
    timers_not_inited = false;
    for (auto& t : timers) t = intvtimerdf{};
}

int timer_list_one(int n) {
    const std::string t = timer_result("t", n), nt = timer_result("nt", n);
    retval_erase(t.c_str());
    retval_erase(nt.c_str());
    const intvtimerdf& tm = timers[n];
    const double count = count_of(tm);
    if (count == 0) return 0;
    if (const int rc = retval_set_scalar(t.c_str(), tm.total); rc != 0) return rc;
    if (const int rc = retval_set_scalar(nt.c_str(), count); rc != 0) return rc;
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, " %3d: %9.2f /%9.0f = %12.4f\n", n, tm.total, count, tm.total / count);
    return spout21o();
}

// --- trace ---------------------------------------------------------------------------

void tracepgm(int expanded) {
    if (!traceset.talvo_trace_flg || !traceset.talvo_trace_code || !in_window(pgmrun.talvo_level) || !curcmd.console)
        return;
    outstate_keeper keep;
    outlevs.s_outlev = 0;
    outlevs.c_outlev = 1;
    std::string head;
    if (traceset.talvo_trace_num) {
        if (expanded) {
            head = "   ";
        } else {
            char num[16];
            std::snprintf(num, sizeof num, "%02d ", pgmrun.talvo_level);
            head = num;
        }
    }
    if (traceset.talvo_trace_ind && pgmrun.talvo_level > 1)
        head.append(static_cast<std::size_t>(2 * pgmrun.talvo_level - 2), ' ');
    head += expanded ? '=' : (cmdloop.procflg ? '-' : ' ');
    spout21(head.c_str());
    spout_highlighted(hide_secrets(curcmd.console).c_str());
    newline();
    spoutflush();
}

char* fullpgmname(char* buf, const char* owner, const char* name) {
    if (!name) {
        std::strcpy(buf, "READING");
    } else if (!owner || owner[0] == '\0') {
        std::strcpy(buf, name);
    } else {
        std::strcpy(buf, owner);
        std::strcat(buf, ".");
        std::strcat(buf, name);
    }
    return buf;
}

void tracepgmdiv(int endflag, const char* owner, const char* name) {
    if (!traceset.talvo_trace_flg) return;
    if (traceset.talvo_trace_time) {
        if (endflag)
            tracetimeoff(owner, name);
        else
            tracetimeon();
    }
    if (!traceset.talvo_trace_code || !traceset.talvo_trace_sep || !name || !in_window(pgmrun.talvo_level + 1)) return;
    char full[80];
    const std::string text = std::string(endflag ? " end " : " begin ") + fullpgmname(full, owner, name) + " ";
    const int indent = (traceset.talvo_trace_ind ? 2 * pgmrun.talvo_level : 0) + (traceset.talvo_trace_num ? 3 : 0);
    int n = outpage.talvo_linewidth - static_cast<int>(text.size()) - indent - 3;
    if (n <= 0) n = 3;
    const unsigned char saved = outlevs.c_outlev;
    outlevs.c_outlev = 1;
    dupblnk(indent);
    char rule[32];
    std::snprintf(rule, sizeof rule, "{hline %d}", n);
    spouttml(rule);
    spout21(text.c_str());
    spouttml("{hline}\n");
    spoutflush();
    outlevs.c_outlev = saved;
}

void tracetimeon() {
    const int lev = pgmrun.talvo_level + 1;
    if (lev < 1 || lev > kTimedLevels) return;
    elapsedtime(&own_etime[lev]);
    below_etime[lev] = supair{};
}

void tracetimeoff(const char* owner, const char* name) {
    const int lev = pgmrun.talvo_level + 1;
    if (lev < 1 || lev > kTimedLevels) return;
    supair now, spent;
    elapsedtime(&now);
    su_sub(&spent, now, own_etime[lev]);
    su_add(&below_etime[lev - 1], below_etime[lev - 1], spent);
    const unsigned char saved = outlevs.c_outlev;
    outlevs.c_outlev = 1;
    spout21("+++TIME ");
    su_out(spent);
    spout21(" ");
    su_out(below_etime[lev]);
    spout21(" ");
    char full[80];
    spout21(fullpgmname(full, owner, name));
    newline();
    outlevs.c_outlev = saved;
}

void su_add(supair* out, supair a, supair b) {
    supair r{a.sec + b.sec, a.usec + b.usec};
    if (r.usec >= 1000000) {
        r.usec -= 1000000;
        ++r.sec;
    }
    *out = r;
}

void su_sub(supair* out, supair a, supair b) {
    supair r{a.sec - b.sec, a.usec - b.usec};
    if (b.usec > a.usec) {
        r.usec += 1000000;
        --r.sec;
    }
    *out = r;
}

int su_out(supair a) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d.%06d", static_cast<int>(a.sec), static_cast<int>(a.usec));
    return spout21(buf);
}

void elapsedtime(supair* out) { *out = supair{}; }

// --- profiler ---------------------------------------------------------------------------

profile_ops& profileops() { return g_ops; }

void reset_profile_ops() { g_ops = kDefaultOps; }

int profiler_addtime(const char* owner, const char* name, int count, double seconds) {
    if (!owner || !name || owner[0] == '\0' || name[0] == '\0' || std::strcmp(owner, "profiler") == 0) return 0;
    void* top = g_ops.find_top("__profile");
    if (!top) return class_failure();
    void* who = g_ops.member(top, owner);
    if (!who) who = g_ops.declare_null(top, owner);
    if (!who) return class_failure();
    const std::string pname = std::string("P") + name;
    void* pgm = g_ops.member(who, pname.c_str());
    if (!pgm) {
        pgm = g_ops.declare_null(who, pname.c_str());
        if (!pgm) return class_failure();
        if (g_ops.declare_num(pgm, "t", seconds) != 0) return class_failure();
        if (g_ops.declare_num(pgm, "n", count ? 1.0 : 0.0) != 0) return class_failure();
        return 0;
    }
    void* t = g_ops.member(pgm, "t");
    void* n = g_ops.member(pgm, "n");
    double tv = 0, nv = 0;
    if (!t || !n || g_ops.get_num(t, &tv) != 0 || g_ops.get_num(n, &nv) != 0) return class_failure();
    g_ops.set_num(t, tv + seconds);
    if (count) g_ops.set_num(n, nv + 1);
    return 0;
}

void profiler_mark() { gettime(&g_profile_mark, 0); }

int profiler_charge(const char* owner, const char* name, int count) {
    timerecdf now;
    gettime(&now, 0);
    const double seconds = timediff_sec(&g_profile_mark, &now);
    const int rc = profiler_addtime(owner, name, count, seconds);
    g_profile_mark = now;
    return rc;
}

// --- timers --------------------------------------------------------------------------------

void stintvtimer_on(int n) {
    timers_init();
    if (n < 1 || n > kTimers) return;
    intvtimerdf& t = timers[n];
    if (t.on) return;
    t.on = true;
    if (++t.count_lo == 0) ++t.count_hi;
    gettime(&t.start, 0);
}

void stintvtimer_off(int n) {
    timers_init();
    if (n < 1 || n > kTimers) return;
    intvtimerdf& t = timers[n];
    if (!t.on) return;
    timerecdf now;
    gettime(&now, 0);
    t.on = false;
    t.total += timediff_sec(&t.start, &now);
}

void stintvtimer_clear(int n) {
    timers_init();
    if (n == -1) {
        for (int i = 1; i <= kTimers; ++i) timers[i] = intvtimerdf{};
    } else if (n >= 1 && n <= kTimers) {
        timers[n] = intvtimerdf{};
    }
}

void stintvtimer_report(int n, double* total, double* count) {
    timers_init();
    if (n < 1 || n > kTimers) {
        *total = *count = misval_code(0);
        return;
    }
    *total = timers[n].total;
    *count = count_of(timers[n]);
}

// --- time differences ---------------------------------------------------------------------

void timediff(const timerecdf* earlier, const timerecdf* later, int* secs, int* hundredths) {
    const std::int64_t h = 100 * (later->secs - earlier->secs) + (later->millis - earlier->millis) / 10;
    *secs = static_cast<int>(h / 100);
    *hundredths = static_cast<int>(h % 100);
}

double timediff_sec(const timerecdf* earlier, const timerecdf* later) {
    return static_cast<double>(later->secs - earlier->secs) + (later->millis - earlier->millis) / 1000.0;
}

}  // namespace talvo
