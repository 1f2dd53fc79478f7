// The print renderer: pagination of a markup stream for a page renderer,
// with held page tails, page headers, the first-page banner and command
// numbers.
#include "engine/output/print_renderer.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/clock.h"

namespace talvo {

namespace {

// The banner: four lines, right-aligned on the first page.
constexpr const char* kBanner[4] = {
    "{hline 30}",
    "Talvo",
    "statistics and data analysis",
    "{hline 30}",
};

bool is_command(const unsigned char* tpl) {
    const unsigned char* t = tpl_text(tpl);
    return tpl_textlen(tpl) >= 2 && t[0] == '.' && t[1] == ' ';
}
bool is_empty(const unsigned char* tpl) { return tpl_textlen(tpl) == 0; }
bool has_newpage(const unsigned char* tpl) { return tpl_tagmatch(tpl_tags(tpl), "\f") != 0; }

void gpst_close(pinfodf* p);

// Sends a request; a refusal ends the job at once. The answer.
int ask(pinfodf* p, unsigned char* tpl, int code) {
    const int r = p->rpren(p->user, tpl, code);
    if (r == kPrenRefuse && p->status != pst_refused && code != prq_endpage && code != prq_endjob &&
        code != prq_closejob) {
        gpst_close(p);
        p->status = pst_setup;  // a later line starts the job again
    }
    return r;
}

// Renders markup on the measuring stream; the work area then holds its
// (last) line.
void measure(pinfodf* p, const std::string& markup) {
    std::memset(p->workarea, 0, 16);
    tmlsend(p->mytml, markup.data(), static_cast<long>(markup.size()));
    tmlflush(p->mytml);
}

void endofpage(pinfodf* p) {
    if (p->status != pst_inpage) return;
    const int r = p->rpren(p->user, nullptr, prq_endpage);
    if (r != kPrenRefuse) {
        p->linessent = 0;
        p->status = pst_between;
    }
}

void gpst_close(pinfodf* p) {
    if (p->status == pst_none || p->status == pst_refused || p->status == pst_ended) return;
    if (p->status == pst_inpage) endofpage(p);
    if (p->status == pst_between) p->rpren(p->user, nullptr, prq_endjob);
    p->status = pst_ended;
    p->rpren(p->user, nullptr, prq_closejob);
}

// The day of the week of a date, 0 Sunday to 6 Saturday; -1 when it is no
// date.
int day_of_week(int year, int month, int day) {
    using namespace std::chrono;
    const year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                             std::chrono::day{static_cast<unsigned>(day)}};
    return ymd.ok() ? static_cast<int>(weekday{sys_days{ymd}}.c_encoding()) : -1;
}

void send_markup_line(pinfodf* p, const std::string& markup) {
    measure(p, markup);
    if (tpl_total(p->workarea) > 0) ask(p, p->workarea, tmlrq_line);
}

void dotopheader(pinfodf* p) {
    if (p->status == pst_setup) {
        p->status = pst_between;
        if (ask(p, nullptr, prq_beginjob) == kPrenRefuse) return;
    }
    if (p->plen > 0) {
        timerecdf t;
        gettime(&t, 1);
        const int dow = day_of_week(t.year, t.month, t.day);
        char line[400];
        pren_header_text(line, sizeof line, p->hdr.header, dow, t, p->npages + 1, p->llen);
        measure(p, std::string(line) + "\n");
        p->status = pst_inpage;
        ask(p, p->workarea, prq_beginpage);
    }
    ++p->npages;
}

void sendheader(pinfodf* p) {
    const bool first = p->status == pst_setup;
    dotopheader(p);
    if (!first || p->status == pst_setup) return;
    if (p->llen > 40 && p->dologo) {
        for (const char* b : kBanner) send_markup_line(p, std::string("{right:{txt}") + b + "}\n");
        send_markup_line(p, "\n");
        const auto who = [&](const char* label, const char* name) {
            const int n = static_cast<int>(std::strlen(name));
            if (n == 0 || n + 10 >= p->llen) return;
            char buf[200];
            std::snprintf(buf, sizeof buf, "{right:%s: %s{space %i}}\n", label, name, n < 21 ? 21 - n : 0);
            // "{space 0}" would still place a blank; none is wanted then.
            if (n >= 21) std::snprintf(buf, sizeof buf, "{right:%s: %s}\n", label, name);
            send_markup_line(p, buf);
        };
        who("    User", p->hdr.user);
        who(" Project", p->hdr.project);
    }
}

void sendrealline(pinfodf* p, unsigned char* tpl) {
    if (p->status == pst_refused || p->status == pst_none) return;
    // A new-page tag ends the page, unless nothing was printed on it yet.
    if (p->plen > 0 && has_newpage(tpl) && p->status == pst_inpage && p->linessent > 0) endofpage(p);
    if (p->linessent == 0 && p->status != pst_inpage) sendheader(p);
    if (is_command(tpl)) {
        if (p->left > 3) {
            measure(p, "{txt}" + std::to_string(p->cmd_cnt) + "\n");
            if (tpl_total(p->workarea) > 0) ask(p, p->workarea, prq_cmdnumber);
        }
        ++p->cmd_cnt;
    }
    ask(p, tpl, tmlrq_line);
    ++p->linessent;
}

void sendlines(pinfodf* p, int from, int to) {
    for (int i = from; i < to; ++i) sendrealline(p, p->held[i]);
}

// Releases the held lines, ending the page before the first command line,
// else after the last empty line, else after them all.
void sendbufferedlines(pinfodf* p) {
    const int n = p->linesbuffered;
    p->linesbuffered = 0;
    if (n == 0) return;
    int cut = -1;
    for (int i = 0; i < n && cut < 0; ++i)
        if (is_command(p->held[i])) cut = i;
    if (cut < 0) {
        for (int i = n - 1; i >= 0 && cut < 0; --i)
            if (is_empty(p->held[i])) cut = i + 1;
    }
    if (cut < 0) cut = n;
    sendlines(p, 0, cut);
    endofpage(p);
    sendlines(p, cut, n);
}

}  // namespace

const char* day_name(int dow) {
    static constexpr const char* names[7] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
    return dow >= 0 && dow <= 6 ? names[dow] : "";
}

const char* month_name(int month) {
    static constexpr const char* names[12] = {"January", "February", "March",     "April",
                                              "May",     "June",     "July",      "August",
                                              "September", "October", "November", "December"};
    return month >= 1 && month <= 12 ? names[month - 1] : "Illegal month";
}

void pren_header_text(char* out, int size, const char* header, int dow, const timerecdf& t, int page,
                      int width) {
    const auto fits = [&](int n) { return n >= 0 && n + 1 <= width; };
    int n = -1;
    if (std::strlen(header) < 80) {
        n = std::snprintf(out, static_cast<std::size_t>(size), "%s  %s %s %i %02i:%02i:%02i %i   Page %i",
                          header, day_name(dow), month_name(t.month), t.day, t.hour, t.minute, t.second,
                          t.year, page);
    }
    if (fits(n)) return;
    n = std::snprintf(out, static_cast<std::size_t>(size), "%s %s %i %02i:%02i:%02i %i   Page %i",
                      day_name(dow), month_name(t.month), t.day, t.hour, t.minute, t.second, t.year, page);
    if (fits(n)) return;
    n = std::snprintf(out, static_cast<std::size_t>(size), "Page %i", page);
    if (fits(n)) return;
    out[0] = '\0';
}

int gen_dum(void* workarea, unsigned char* tpl, int code) {
    if (code == tmlrq_line && tpl) {
        const int n = tpl_total(tpl);
        std::memcpy(workarea, tpl, static_cast<std::size_t>(n > 0 && n <= tpl_maxlen ? n : 0));
    }
    return 0;
}

int pren_setup(tmldf* s, pinfodf* p, tmlrenderfn rpren, void* user, int width, int plen, int left,
               int top, int logo) {
    p->status = pst_none;
    p->dologo = logo ? 1 : 0;
    p->mytml = nullptr;
    p->sendbeginjob = 1;
    p->rpren = rpren;
    p->user = user;
    if (rpren(user, nullptr, prq_startjob) == kPrenRefuse) {
        p->status = pst_refused;
        return 0;
    }
    p->status = pst_setup;
    if (width == -1) width = rpren(user, nullptr, prq_linewidth);
    if (width < 20 || width > 255) width = 79;
    p->llen = width;
    if (plen == -1) plen = rpren(user, nullptr, prq_pagelen);
    if (plen < 13) plen = 0;
    p->plen = plen;
    p->left = left == -1 ? rpren(user, nullptr, prq_leftmargin) : left;
    p->top = top == -1 ? rpren(user, nullptr, prq_topmargin) : top;
    p->cmd_cnt = 1;
    p->linessent = p->linesbuffered = p->npages = 0;
    if (s) {
        tmlset_user(s, gen_pren, p);
        tmlset_maxwidth(s, p->llen);
    }
    p->mytml = tmlopen();
    if (!p->mytml) return 9813;
    initmode(p->mytml, tmlmode_line);
    tmlset_user(p->mytml, gen_dum, p->workarea);
    tmlset_maxwidth(p->mytml, p->llen);
    return 0;
}

int gen_pren(void* job, unsigned char* tpl, int code) {
    auto* p = static_cast<pinfodf*>(job);
    if (code == tmlrq_line && tpl) {
        if (p->status == pst_refused || p->status == pst_none) return 0;
        if (p->status == pst_ended) p->status = pst_setup;
        if (p->plen == 0 || p->linessent < p->plen - kPrenHeld) {
            sendrealline(p, tpl);
            return 0;
        }
        if (has_newpage(tpl)) {
            sendbufferedlines(p);
            sendrealline(p, tpl);
            return 0;
        }
        const int n = tpl_total(tpl);
        std::memcpy(p->held[p->linesbuffered], tpl,
                    static_cast<std::size_t>(n > 0 && n <= tpl_maxlen ? n : tpl_maxlen));
        if (++p->linesbuffered == kPrenHeld) sendbufferedlines(p);
        return 0;
    }
    if (code == tmlrq_close || code == prq_endjob) {
        const int n = p->linesbuffered;
        p->linesbuffered = 0;
        sendlines(p, 0, n);
        gpst_close(p);
    }
    return 0;
}

void pren_close(pinfodf* p) {
    gpst_close(p);
    if (p->mytml) {
        tmlclose(p->mytml);
        p->mytml = nullptr;
    }
}

}  // namespace talvo
