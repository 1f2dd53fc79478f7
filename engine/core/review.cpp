// The review ring buffer and the "#review" listing.
#include "engine/core/review.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/cmdloop.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/secrets.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"

namespace talvo {

// Keeps past command lines in a ring of characters and gives them back by age. rollin appends at
// revloc over the oldest text, findsol steps back from there one line at a time for rolloutb, and
// revlist prints what rollout puts into the console buffer. They share revring and rely on a NUL
// standing before the end mark, since the backward search stops at NULs.
revringdf revring;

namespace {

// A whole number word; false when the word is not one.
bool read_int(const char*& p, int* out) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(p, &end, 10);
    if (end == p || (*end && *end != ' ' && *end != '\t')) return false;
    p = end;
    // Numbers out of range are pulled to the nearer limit: 99999999 reads as 1000000.
    if (errno == ERANGE || v > 1000000 || v < -1000000) *out = v < 0 ? -1000000 : 1000000;
    else *out = static_cast<int>(v);
    return true;
}

}  // namespace

int bumpf(int i) { return i >= curcmd.conslen ? 0 : i + 1; }
int bumpb(int i) { return i <= 0 ? curcmd.conslen : i - 1; }

int findsol(int i) {
    // The cell before i is the NUL of the line wanted, so the search starts one cell further back.
    // With a, b, NUL and the mark in cells 0 to 3, findsol(3) starts at 1 and returns 0 when the
    // cell before 0 holds a NUL.
    i = bumpb(bumpb(i));
    while (revring.revbuf[i] != '\0') i = bumpb(i);
    return bumpf(i);
}

void rollin(const char* line, int expectrc) {
    if (!revring.revbuf || curcmd.conslen < 3) return;
    const std::string kept = hide_secrets(line);
    std::size_t n = kept.size();
    // With conslen 10 the ring has 11 cells and a line is cut to 8: text, NUL and mark take 10,
    // and the one left keeps the NUL of the line before, where findsol must stop.
    if (n > static_cast<std::size_t>(curcmd.conslen) - 2) n = static_cast<std::size_t>(curcmd.conslen) - 2;
    std::string stored = kept.substr(0, n);
    for (char& c : stored)
        if (c == kRevEnd) c = ' ';
    if (n > 0)
        if (auto* review = frontend().rollin_review) review(stored.c_str(), expectrc);
    int i = revring.revloc;
    for (const char c : stored) {
        revring.revbuf[i] = c;
        i = bumpf(i);
    }
    revring.revbuf[i] = '\0';
    i = bumpf(i);
    revring.revbuf[i] = kRevEnd;
    revring.revloc = i;
}

int rolloutb(int n, char* buf, int len) {
    if (len > 0) buf[0] = '\0';
    if (!revring.revbuf || n < 0 || len <= 0) return 0;
    int i = revring.revloc;
    for (int k = 0; k <= n; ++k) {
        i = findsol(i);
        // Landing on the mark means the walk has gone round the ring into a line already partly
        // overwritten.
        if (revring.revbuf[i] == kRevEnd) return 0;
    }
    int out = 0;
    while (revring.revbuf[i] != '\0' && out < len - 1) {
        buf[out++] = revring.revbuf[i];
        i = bumpf(i);
    }
    buf[out] = '\0';
    return 1;
}

int rollout(int n) { return rolloutb(n, curcmd.console, curcmd.conslen); }

void revlist(int n, int m) {
    if (n < 0) n = kReviewDefault;
    if (n > kReviewMax) n = kReviewMax;
    if (m < 1 || m > n) m = n;
    const unsigned char old = outlevs.c_outlev;
    outlevs.c_outlev = 2;
    bool printing = false;
    for (int k = n; k > n - m; --k) {
        rollout(k - 1);
        if (!printing && curcmd.console[0] == '\0') continue;
        printing = true;
        spout21(std::to_string(k).c_str());
        spout21(" ");
        spout21(curcmd.console);
        newline();
    }
    outlevs.c_outlev = old;
}

void revlist_text(const char* args) {
    const char* p = args ? args : "";
    int n = kReviewDefault, m = 0;
    if (read_int(p, &n)) {
        if (!read_int(p, &m)) m = 0;
    } else {
        n = kReviewDefault;
    }
    revlist(n, m);
}

}  // namespace talvo
