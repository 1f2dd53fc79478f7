// Kova run-time errors: the message table, traceback lines (plain text at the
// error level, one per level down to the interactive statement, the middle
// of a deep traceback left out), custom texts, and the standard report that
// turns a code into "already reported".
#include "engine/kova/vm/kova_xeqerr.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>
#include <string>

#include "engine/core/base/settings.h"
#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/vm/kova_values.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

struct errrow {
    int code;
    const char* text;
};

constexpr errrow kRows[] = {
    {2, "function returned error"},
    {601, "file not found"},
    {602, "file already exists"},
    {603, "file could not be opened"},
    {608, "file is read-only"},
    {610, "file format error"},
    {630, "web file not supported in this Talvo"},
    {631, "host not found"},
    {632, "web file not allowed in this context"},
    {633, "web file not allowed in this context"},
    {660, "proxy host not found"},
    {662, "proxy server refused request to send"},
    {663, "remote connection to proxy failed"},
    {665, "could not set socket nonbloacking"},
    {667, "opsys refused"},
    {668, "opsys refused"},
    {669, "invalid URL"},
    {670, "invalid network port number"},
    {671, "unknown network protocol"},
    {672, "server refused to send file"},
    {673, "authorization required by server"},
    {674, "unexpected response from server"},
    {675, "server reported server error"},
    {677, "remote connection failed"},
    {678, "could not open local network socket"},
    {679, "unexpected web error"},
    {691, "I/O error"},
    {699, "insufficient disk space"},
    {3001, "incorrect number of arguments"},
    {3002, "identical arguments not allowed"},
    {3010, "attempt to dereference NULL pointer"},
    {3011, "invalid lval"},
    {3012, "undefined operation on pointer (e.g., p1>p2)"},
    {3101, "matrix found where function required"},
    {3102, "function found where matrix required"},
    {3103, "view found where array required"},
    {3104, "array found where view required"},
    {3200, "conformability error"},
    {3201, "vector required"},
    {3202, "rowvector required"},
    {3203, "colvector required"},
    {3204, "matrix found where scalar required"},
    {3205, "square matrix required"},
    {3250, "type mismatch"},
    {3251, "nonnumeric found where numeric required"},
    {3252, "noncomplex found where complex required"},
    {3253, "nonreal found where real required"},
    {3254, "nonstring found where string required"},
    {3255, "real or string required"},
    {3256, "numeric or string required"},
    {3257, "nonpointer found where pointer required"},
    {3258, "nonvoid found where void required"},
    {3259, "nonstruct found where struct required"},
    {3300, "argument out of range"},
    {3301, "subscript invalid"},
    {3302, "invalid %fmt"},
    {3303, "invalid permutation vector"},
    {3304, "struct nested too deeply"},
    {3351, "argument has missing values"},
    {3352, "singular matrix"},
    {3353, "matrix not positive definite"},
    {3360, "failure to converge"},
    {3492, "resulting string too long"},
    {3500, "invalid Talvo variable name"},
    {3601, "invalid file handle"},
    {3602, "invalid filename"},
    {3603, "invalid file mode"},
    {3611, "too many open files"},
    {3612, "file too large for 32-bit Talvo"},
    {3621, "attempt to write read-only file"},
    {3622, "attempt to read write-only file"},
    {3623, "Attempt to seek append-only file"},
    {3698, "file seek error"},
    {3900, "out of memory"},
    {3901, "macro memory in use"},
    {3930, "error in LAPACK routine"},
    {3995, "unallocated function"},
    {3996, "built-in unallocated"},
    {3997, "unimplemented opcode"},
    {3998, "stack overflow"},
};

// The label of the running function: "<istmt>" for the statement typed at
// this depth, else its name with "()".
void fcnlabel(char* out, std::size_t len) {
    const mobjdf* f = m_rt.fcn;
    char istmt[33];
    name_istmt(istmt);
    if (!f || std::strcmp(f->name, istmt) == 0)
        std::snprintf(out, len, "<istmt>");
    else
        std::snprintf(out, len, "%s()", f->name);
}

void putline(const std::string& text) {
    spout21(text.c_str());
    spout21("\n");
}

// The traceback of the running statement. Its first levels print as they
// unwind; past those only the last few are kept, to print after the count
// of the ones left out when the statement ends, so that a deep recursion
// does not print thousands of alike lines.
constexpr int kTraceHead = 5;
constexpr std::size_t kTraceTail = 5;

struct tracebackdf {
    bool running = false;  // a statement runs: levels past the first are counted
    int levels = 0;
    long omitted = 0;
    std::deque<std::vector<std::string>> tail;  // the lines of each level held back
};
tracebackdf traceback;
std::vector<tracebackdf> outer;  // the tracebacks of statements a nested one runs within

// One level's lines, at the error output level.
void putlevel(std::vector<std::string> lines) {
    if (!traceback.running || traceback.levels < kTraceHead) {
        ++traceback.levels;
        for (const std::string& l : lines) putline(l);
        spoutflush();
        return;
    }
    traceback.tail.push_back(std::move(lines));
    // One more than the tail is kept, so that a single level is never
    // replaced by the line that counts it.
    if (traceback.tail.size() > kTraceTail + 1) {
        traceback.tail.pop_front();
        ++traceback.omitted;
    }
}

}  // namespace

void m_xeqerrbegin() {
    outer.push_back(std::move(traceback));
    traceback = tracebackdf{};
    traceback.running = true;
}

void m_xeqerrend() {
    if (!traceback.tail.empty()) {
        outlev_keeper keep;
        outlevs.c_outlev = 3;
        if (traceback.omitted > 0) {
            traceback.tail.pop_front();
            char buf[96];
            std::snprintf(buf, sizeof buf, "%26s(%ld levels not shown)", "", traceback.omitted + 1);
            putline(buf);
        }
        for (const auto& level : traceback.tail)
            for (const std::string& l : level) putline(l);
        spoutflush();
    }
    traceback = tracebackdf{};
    if (!outer.empty()) {
        traceback = std::move(outer.back());
        outer.pop_back();
    }
}

const char* m_xeqerrmsg(int code) {
    for (const errrow& r : kRows)
        if (r.code == code) return r.text;
    if (code >= 600 && code <= 699) return "file error";
    return "Talvo returned error";
}

void m_xeqerr(const char* message, bool with_code) {
    outlev_keeper keep;
    outlevs.c_outlev = 3;
    char label[40];
    fcnlabel(label, sizeof label);
    std::vector<std::string> lines;
    std::string line;
    char buf[128];
    if (mvm.m_xeqerrid) {
        if (with_code)
            std::snprintf(buf, sizeof buf, "%24s: %5d  ", mvm.m_xeqerrid, xrcstate.m_xrc);
        else
            std::snprintf(buf, sizeof buf, "%24s:     -  ", mvm.m_xeqerrid);
        lines.push_back(std::string(buf) + message);
        std::snprintf(buf, sizeof buf, "%24s:     -  ", label);
        line = std::string(buf) + "function returned error";
    } else {
        if (with_code)
            std::snprintf(buf, sizeof buf, "%24s: %5d  ", label, xrcstate.m_xrc);
        else
            std::snprintf(buf, sizeof buf, "%24s:     -  ", label);
        line = std::string(buf) + message;
    }
    if (m_rt.line != 0) {
        std::snprintf(buf, sizeof buf, " [%d]", m_rt.line);
        line += buf;
    }
    if (kovaset.m_dbugflg) {
        std::snprintf(buf, sizeof buf, " {%ld}", static_cast<long>(m_rt.ip));
        line += buf;
    }
    lines.push_back(std::move(line));
    putlevel(std::move(lines));
}

void m_xeqerrstd() {
    const int rc = xrcstate.m_xrc;
    if (rc <= 1 || rc == kXrcReturn || rc == kXrcExit) return;
    if (rc == kXrcReported) {
        xrcstate.m_xrc = 2;
        return;
    }
    m_xeqerr(m_xeqerrmsg(rc), rc != 2);
    xrcstate.m_xrc = 2;
}

const void* m_custom_xeqerr(int code, const char* text) {
    if (xrcstate.m_xrc_first == 0) xrcstate.m_xrc_first = code;
    xrcstate.m_xrc = code;
    m_xeqerr(text, true);
    xrcstate.m_xrc = kXrcReported;
    return &xrcstate.m_xrc;
}

int errofshape(int shape) {
    switch (shape) {
    case 1: return 3204;
    case 3: return 3202;
    case 4: return 3203;
    case 5: return 3258;
    default: return 3200;
    }
}

void ismaterr() {
    char msg[64];
    std::snprintf(msg, sizeof msg, "%s not a matrix", (*mvm.m_stak)->name);
    m_custom_xeqerr(3102, msg);
}

void opargerror_range(int lo, int hi, int received) {
    char msg[96];
    std::snprintf(msg, sizeof msg, "expected %d to %d arguments but received %d", lo, hi, received);
    m_custom_xeqerr(3001, msg);
}

void opargerror(int expected) {
    char msg[96];
    std::snprintf(msg, sizeof msg, "expected %d arguments but received %d", expected, m_rt.nargs);
    m_custom_xeqerr(3001, msg);
}

}  // namespace talvo
