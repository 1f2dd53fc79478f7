// The print renderer: paginates the lines of a markup stream for a page
// renderer (plain text or PostScript). It holds back the tail of each page
// so a page does not end inside a command's output, builds the page header
// (date, time, page number), prints the banner and the user and project
// lines on the first page, numbers command lines for the margin, and tells
// the page renderer when jobs and pages begin and end.
#pragma once
#include <cstdint>

#include "engine/output/tml_stream.h"
#include "engine/output/tpl.h"

namespace talvo {

// Requests the print renderer sends to its page renderer (besides
// tmlrq_line, a line to print). A page renderer answers kPrenRefuse to
// refuse a request.
inline constexpr int prq_pagelen = 1000, prq_linewidth = 1001, prq_topmargin = 1002,
                     prq_leftmargin = 1003, prq_beginjob = 1004, prq_beginpage = 1005,
                     prq_cmdnumber = 1006, prq_endpage = 1007, prq_endjob = 1009,
                     prq_startjob = 1010, prq_closejob = 1011;
inline constexpr int kPrenRefuse = -9999;
inline constexpr int kPrenHeld = 12;  // lines held back at the end of a page

// Header texts filled in by the caller.
struct prinhdrdf {
    char header[80] = {};
    char user[80] = {};
    char project[80] = {};
};

// Job states.
inline constexpr int pst_none = 0, pst_setup = 1, pst_between = 2, pst_inpage = 3, pst_ended = 4,
                     pst_refused = 5;

// One print job.
struct pinfodf {
    tmldf* mytml = nullptr;  // measuring stream for header and number lines
    std::int32_t status = pst_none;
    std::int32_t llen = 79;   // line width, 20..255
    std::int32_t plen = 0;    // page length in lines, 0 unpaged
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t cmd_cnt = 1;
    std::int32_t linessent = 0;
    std::int32_t linesbuffered = 0;
    std::int32_t npages = 0;
    tmlrenderfn rpren = nullptr;
    void* user = nullptr;
    unsigned char sendbeginjob = 0;
    unsigned char dologo = 0;
    prinhdrdf hdr;
    unsigned char workarea[tpl_maxlen] = {};   // last line rendered on mytml
    unsigned char held[kPrenHeld][tpl_maxlen] = {};  // lines held back
};

// Sets up the job on stream s (or none): width, page length, left and top
// margin, each -1 to ask the page renderer. Returns 0, or 9813 when the
// measuring stream cannot be opened.
int pren_setup(tmldf* s, pinfodf* p, tmlrenderfn rpren, void* user, int width, int plen, int left,
               int top, int logo);
// Ends the job (when not ended yet) and closes the measuring stream.
void pren_close(pinfodf* p);
// The stream renderer: code 1 paginates the line, 4 (close) and 1009 send
// what is held and end the job.
int gen_pren(void* job, unsigned char* tpl, int code);
// Renderer of the measuring stream: copies a line into the work area.
int gen_dum(void* workarea, unsigned char* tpl, int code);

// "Sunday" .. "Saturday" for 0..6, else "".
const char* day_name(int dow);
// "January" .. "December" for 1..12, else "Illegal month".
const char* month_name(int month);

// The page header text for a date and time (exposed for tests).
struct timerecdf;
void pren_header_text(char* out, int size, const char* header, int dow, const timerecdf& t, int page,
                      int width);

}  // namespace talvo
