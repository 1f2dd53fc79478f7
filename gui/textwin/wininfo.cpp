// The text-window record: the masters `wins`, zapping, the layout on a new
// view size or font, and the line look-up shared by the renderer and view.
#include "gui/textwin/wininfo.h"

#include <algorithm>

#include <cstring>

#include "engine/output/output.h"
#include "engine/output/tml_stream.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/textwin/resultswin.h"
#include "gui/textwin/schemes.h"
#include "gui/textwin/textview.h"

namespace talvo::gui::textwin {

textwinsdf textwins;

wininfodf::wininfodf() { wi_zap_wininfo(this); }
// A record lives to the end of the program: its timer is left to the end of
// the process then, after the toolkit it belongs to.
wininfodf::~wininfodf() { (void)scrolltimer.release(); }

void wi_zap_wininfo(wininfodf* wi) {
    wi->controller = nullptr;
    wi->view = nullptr;
    wi->hasview = 0;
    wi->pendlines = 0;
    wi->menuitem = nullptr;
    wi_end_scrolltimer(wi);
    for (winpendf& p : wi->pens) p.bold = p.ul = 0;
    wi->wintype = -1;
    wi->viewname[0] = '\0';
    wi->instance = -1;
    wi->fakecreate = 0;
    wi->btn = btndf{};
    wi->lproj = nullptr;
    wi->nrows = 25;
    wi->nlines = 0;
    wi->topline = 0;
    wi->ncols = 80;
    wi->linegap = wi->lineheight = wi->charheight = wi->charwidth = wi->leftmargin = wi->topmargin = 0;
    wi->cb = nullptr;
    wi->ib = nullptr;
    wi->hasselection = 0;
    wi->selanchor = wi->selend = wi->dragrow = wi->selanchorcol = wi->selendcol = wi->dragcol = -1;
    wi->linkline = wi->linkindex = -1;
    wi->useib = 1;
    wi->follow = 0;
    wi->linedone = 1;
    wi->refreshing = 0;
    wi->refreshtop = 0;
    wi->findview = nullptr;
    wi->findfound = wi->findhilite = wi->findcase = 0;
    wi->findtext[0] = '\0';
    wi->keyedithwnd = nullptr;
}

void wi_zap_wins() {
    wininfodf& r = textwins.wins[0];
    wininfodf& v = textwins.wins[1];
    wi_zap_wininfo(&r);
    wi_zap_wininfo(&v);
    r.wintype = 0;
    r.useib = 0;
    r.follow = 1;
    std::strcpy(r.viewname, "Results");
    std::strcpy(r.prefsname, "Results");
    v.wintype = 1;
    std::strcpy(v.viewname, "Viewer");
    std::strcpy(v.prefsname, "Viewer");
    wi_init_schemes(r);
    wi_init_schemes(v);
    wi_default_colors(v);
    wi_open_colors(v);
    wi_default_colors(r);
    textwins.clkcursor = 0;
}

void wi_winreinit(wininfodf* wi, int height, int width) {
    if (!wi || height < 20 || wi->lineheight <= 0 || wi->charwidth <= 0) return;
    // A view that showed the last line (following the output, not scrolled
    // back) shows it still with fewer rows: a larger font or a lower window
    // does not leave the prompt below the foot.
    const bool at_end = wi->follow && wi->topline + wi->nrows >= wi->nlines;
    wi->nrows = (height - wi->topmargin) / wi->lineheight;
    if (at_end) wi->topline = std::max(wi_base(wi), wi->nlines - wi->nrows);
    wi_setupscroll(wi);
    wi->ncols = (width - wi->leftmargin) / wi->charwidth;
    if (wi->wintype != 0) return;
    outpage.talvo_pagesize = wi->nrows - 2;
    outpage.talvo_linewidth = wi->ncols;
    if (tmldf* s = tmlstreams.tml_reswin) {
        tmlset_pagelen(s, wi->nrows - 2);
        tmlset_maxwidth(s, wi->ncols);
    }
}

void wi_resetfont(wininfodf* wi) {
    wi->charwidth = wi->charheight = 10;
    wi->lineheight = wi->linegap + 10;
    if (!wi->view) return;
    const textfontdf f = wi->view->font();
    wi->view->resetFont(f);
    const tvkit::rect r = wi->view->visibleRect();
    wi_winreinit(wi, static_cast<int>(r.h), static_cast<int>(r.w));
}

void wi_setupscroll(wininfodf* wi) {
    if (wi && wi->view) wi->view->setupScroll();
}

void wi_zapselected(wininfodf* wi) {
    wi->linkindex = wi->linkline = wi->selanchor = wi->selend = wi->dragrow = -1;
    wi->hasselection = 0;
}

void wi_focus(wininfodf* wi) {
    if (wi && wi->wintype == 0 && wi->controller) wi->controller->window().make_key_and_order_front();
}

void wi_end_scrolltimer(wininfodf* wi) {
    static tvkit::timer* ended = nullptr;  // the last one ended, destroyed at the next end
    wi->pendlines = 0;
    if (!wi->scrolltimer) return;
    wi->scrolltimer->invalidate();
    delete ended;
    ended = wi->scrolltimer.release();
}

int wi_base(const wininfodf* wi) {
    if (wi->useib || !wi->cb || !wi->cb->oldest) return 0;
    return wi->cb->oldestno - 1;
}

unsigned char* wi_findline(wininfodf* wi, int n, int* len) {
    *len = 0;
    if (wi->useib) return wi->ib ? infbuffind(wi->ib, n, len) : nullptr;
    return wi->cb ? circbuffind(wi->cb, n, len) : nullptr;
}

}  // namespace talvo::gui::textwin
