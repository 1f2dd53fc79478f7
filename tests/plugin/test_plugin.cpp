// A plug-in for the tests: reports interface version TVTEST_MAJOR.0 and, on
// plugin call, does what its first argument names, printing what it sees
// through the callback table.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/plugins.h"

namespace {

// Null until pginit stores the host's table. Every say() goes through this pointer, so pginit has
// to run before any other entry point.
talvo::plugin_table* tbl = nullptr;

void say(const std::string& s) { tbl->spoutnotml((s + "\n").c_str()); }

// Seventeen significant digits identify a double exactly, so a printed sum can be compared without
// rounding loss.
std::string num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// argv[0] is the request itself, not a program name, so a request's own arguments start at
// argv[1].
int call(int argc, char** argv) {
    if (argc == 0) {
        say("no arguments");
        return 0;
    }
    const std::string what = argv[0];
    if (what == "args") {
        say("argc=" + std::to_string(argc));
        for (int i = 1; i < argc; ++i) say(std::string("[") + argv[i] + "]");
    } else if (what == "safestore") {
        const int n = tbl->stgetnobs();
        // With n observations, the first three calls use variable 0, observation n + 1 and
        // observation 0, each just outside the 1-based ranges. The fourth is in range and asks for
        // 42 in variable 1, observation 1.
        say("index 0: " + std::to_string(tbl->stsafestore(0, 1, 99)));
        say("beyond: " + std::to_string(tbl->stsafestore(1, n + 1, 99)));
        say("obs 0: " + std::to_string(tbl->stsafestore(1, 0, 99)));
        say("first: " + std::to_string(tbl->stsafestore(1, 1, 42)));
        say("nvars: " + std::to_string(tbl->stgetnvars()));
    } else if (what == "sum") {
        double sum = 0;
        int used = 0;
        for (int j = tbl->stgetnobs1(); j <= tbl->stgetnobs2(); ++j) {
            if (!tbl->selobs(j)) continue;
            double v = 0;
            // A nonzero code ends the request at once, and no sum is printed.
            if (const int rc = tbl->stsafevdata(1, j, &v); rc != 0) return rc;
            if (!tbl->stismissing(v)) sum += v;
            // Missing values are counted too: selected values 2, missing and 3 print "sum 5 over
            // 3".
            ++used;
        }
        say("sum " + num(sum) + " over " + std::to_string(used));
    } else if (what == "findvar" && argc > 1) {
        say("findvar " + std::to_string(tbl->stfindvar(argv[1], static_cast<int>(std::strlen(argv[1])))));
    } else if (what == "rc" && argc > 1) {
        // Text that is not a number gives 0.
        return std::atoi(argv[1]);
    } else if (what == "tok") {
        char buf[600];
        for (;;) {
            tbl->stpggettok(buf, 1);
            // An empty token is the only way out of the loop.
            if (!buf[0]) break;
            say(std::string("<") + buf + ">");
        }
    } else if (what == "values") {
        say("matsize " + std::to_string(tbl->matsize));
        say("missing " + std::to_string(tbl->stismissing(tbl->missval)));
        say("break " + std::to_string(*tbl->breakflag));
        char buf[64];
        tbl->stsafereforms(buf, "%9.2f", 3.14159);
        say(std::string("format [") + buf + "]");
        tbl->stmacresave("_fromplugin", "set by plugin");
        double s = 0;
        say("scalar " + std::to_string(tbl->stscalaruse("nosuchscalar", &s)));
        say("matel " + std::to_string(tbl->stsafematel("nosuchmatrix", 1, 1, &s)));
    } else {
        // "findvar" and "rc" without a second argument also end here.
        say("unknown request " + what);
        return 198;
    }
    return 0;
}

}  // namespace

extern "C" {

int pginit(talvo::plugin_table* t) {
    tbl = t;
    return TVTEST_MAJOR;  // minor 0 in the high half
}

int talvo_call(int argc, char** argv) { return call(argc, argv); }

int talvo_entry() {
    say("entry called");
    return 0;
}

int hello() {
    char buf[600];
    tbl->stpggettok(buf, 1);
    say(std::string("hello ") + buf);
    return 0;
}

}  // extern "C"
