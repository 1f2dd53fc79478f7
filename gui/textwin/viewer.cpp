// Viewer records, the list of open Viewers, the page history and the one
// request operation donewtopic with its busy rules and captions.
#include "gui/textwin/viewer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/base/poll.h"
#include "engine/kova/compiler/kova_object.h"
#include "engine/output/linebuf.h"
#include "engine/output/tpl.h"
#include "gui/textwin/keyring.h"
#include "gui/textwin/renderer.h"
#include "gui/textwin/schemes.h"
#include "gui/textwin/textview.h"
#include "gui/textwin/viewerwin.h"

namespace talvo::gui::textwin {

// Owns the Viewer records and carries a request for a topic through to a page in a window. The
// centre is donewtopic: it sets a process-wide busy flag, sorts the topic by kind, may switch to
// another Viewer, and either acts at once or has winluh write a page into a new buffer, which it
// files in the record's history. Back and Forward reopen buffers kept there, while Refresh runs
// the request again in place. Closing frees the buffers, then the window, then the record, and is
// refused while a request runs.
viewerstatedf viewerstate;
viewerhooksdf viewerhooks;

namespace {

// The Viewer records (owned here) and the list of open Viewers, front first.
struct viewerlistdf {
    // A record lives here from newwi to freewi. It joins the open list when its window is shown,
    // so that list holds borrowed pointers to some of these records. The lock is recursive because
    // loopwi holds it while calling a function that may take it again.
    std::vector<std::unique_ptr<wininfodf>> records;
    std::vector<wininfodf*> open;  // records with a window, index 0 the front
    std::recursive_mutex lock;
};
viewerlistdf& vlist() {
    static auto* v = new viewerlistdf;  // lives to the end of the process
    return *v;
}

TVViewerWindowController* ctl(const wininfodf* wi) {
    return wi ? static_cast<TVViewerWindowController*>(wi->controller) : nullptr;
}

int alert(int type, const char* a, const char* b = nullptr, const char* c = nullptr) {
    return viewerhooks.alert ? viewerhooks.alert(type, a, b, c) : 0;
}

bool engine_busy() { return viewerhooks.engine_busy && viewerhooks.engine_busy(); }

// Takes the pointer by reference to null it, so closing the same variable twice does nothing. A
// copy held elsewhere still has to be cleared by the caller.
void closeib(infbufdf*& ib) {
    if (ib) infbufclose(ib);
    ib = nullptr;
}

// The pages after the current one are dropped; Forward goes off.
void discard_forward(wininfodf* wi) {
    lprojdf* lp = wi ? wi->lproj : nullptr;
    if (!lp) return;
    // With lpcur 2 and lplast 4, entries 3 and 4 are blanked and lplast becomes 2. The buffer the
    // window is showing is spared, as the record would otherwise point at a closed one.
    for (int i = lp->lpcur + 1; i <= lp->lplast; ++i) {
        if (lp->lpent[i].ib && lp->lpent[i].ib != wi->ib) closeib(lp->lpent[i].ib);
        lp->lpent[i] = lpentdf{};
    }
    lp->lplast = lp->lpcur;
    lenable(wi, kBtnForward, 0);
}

void copy_cut(char* dst, std::size_t size, const std::string& s) {
    std::snprintf(dst, size, "%s", s.c_str());
}

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

}  // namespace

// --- records and the list -----------------------------------------------------------------

wininfodf* newwi() {
    // The pointer returned is borrowed: the list keeps the record until freewi. The window number
    // is taken before a window exists, and isfresh stays on until donewtopic first uses the
    // record.
    auto rec = std::make_unique<wininfodf>();
    wininfodf* wi = rec.get();
    wi_zap_wininfo(wi);
    wi_memcpyscheme(*wi, textwins.wins[1]);
    wi->wintype = 1;
    wi->useib = 1;
    wi->viewname[0] = '\0';
    wi->instance = topwiinstance();
    std::strcpy(wi->prefsname, "Viewer");
    wi_copyscheme(*wi);
    wi->isfresh = 1;
    std::lock_guard g(vlist().lock);
    vlist().records.push_back(std::move(rec));
    return wi;
}

void freewi(wininfodf* wi) {
    // The shared record wins[1], from which newwi copies the scheme, is not owned here. With
    // fakecreate set a window is being taken down on its own, and its record must survive.
    if (!wi || wi == &textwins.wins[1] || wi->fakecreate) return;
    auto& v = vlist();
    std::lock_guard g(v.lock);
    if (wi->lproj) {
        // The shown buffer also sits in the history, so the loop passes over it and it is closed
        // once, after the loop.
        for (int i = 0; i < kHistoryPages; ++i)
            if (wi->lproj->lpent[i].ib && wi->lproj->lpent[i].ib != wi->ib) closeib(wi->lproj->lpent[i].ib);
        delete wi->lproj;
        wi->lproj = nullptr;
    }
    closeib(wi->ib);
    v.open.erase(std::remove(v.open.begin(), v.open.end(), wi), v.open.end());
    // Erasing the entry destroys the record, so this comes last; wi is invalid from here on.
    v.records.erase(std::remove_if(v.records.begin(), v.records.end(), [wi](const auto& r) { return r.get() == wi; }),
                    v.records.end());
}

std::vector<wininfodf*> viewer_records() {
    // Hands out a copy, so callers can close Viewers while walking it although the open list
    // itself shrinks.
    std::lock_guard g(vlist().lock);
    return vlist().open;
}

// A window that becomes key moves its Viewer to the front of the list.
void viewer_became_key(wininfodf* wi) {
    if (!wi || wi->fakecreate) return;
    auto& v = vlist();
    std::lock_guard g(v.lock);
    v.open.erase(std::remove(v.open.begin(), v.open.end(), wi), v.open.end());
    v.open.insert(v.open.begin(), wi);
}

wininfodf* loopwi(wininfodf* (*fn)(wininfodf*, void*), void* data) {
    std::lock_guard g(vlist().lock);
    for (wininfodf* wi : std::vector<wininfodf*>(vlist().open))
        if (wininfodf* r = fn(wi, data)) return r;
    return nullptr;
}

wininfodf* topwi() {
    std::lock_guard g(vlist().lock);
    return vlist().open.empty() ? nullptr : vlist().open.front();
}

int topwiinstance() {
    std::lock_guard g(vlist().lock);
    int top = 0;
    // Numbers 1 and 3 open give 4: gaps are not filled, but the number of a closed highest Viewer
    // is used again.
    for (wininfodf* wi : vlist().open) top = std::max(top, wi->instance);
    return top + 1;
}

wininfodf* wifromname(const char* name) {
    if (!name || !*name) return nullptr;
    std::lock_guard g(vlist().lock);
    for (wininfodf* wi : vlist().open) {
        // A named Viewer answers to its name and not to its number. An unnamed one answers to #
        // and the number as plain digits, so number 3 is found by #3 but not by #03.
        if (wi->viewname[0] ? std::strcmp(wi->viewname, name) == 0
                            : (name[0] == '#' && std::string(name + 1) == std::to_string(wi->instance)))
            return wi;
    }
    return nullptr;
}

wininfodf* getawi() {
    if (wininfodf* wi = topwi()) return wi;
    return newwi();
}

void show_lookup(int show, wininfodf* wi) {
    if (!wi) return;
    if (show && !wi->controller) new TVViewerWindowController(wi);  // released by wh_onwm_destroy
    if (TVViewerWindowController* c = ctl(wi)) {
        c->window().make_key_and_order_front();
        viewer_became_key(wi);
    }
}

// --- busy rules --------------------------------------------------------------------------------

void lenable(wininfodf* wi, int slot, int on) {
    if (!wi || slot < 0 || slot > 8) return;
    const std::uint8_t v = on ? 1 : 0;
    if (wi->btn.btnon[slot] == v && wi->controller) return;
    wi->btn.btnon[slot] = v;
    if (TVViewerWindowController* c = ctl(wi)) c->setButtonEnabled(slot, v);
}

void makeclicksysbusy(wininfodf* wi) {
    // The flag is shared by the whole process: while it is set, donewtopic, the toolbar commands
    // and closing return at once for the other Viewers too.
    viewerstate.clicksysbusy = 1;
    lenable(wi, kBtnRefresh, 0);
}

void makeclicksysunbusy(wininfodf* wi) {
    viewerstate.clicksysbusy = 0;
    lenable(wi, kBtnRefresh, 1);
    wi_setupscroll(wi);
}

bool needsblocking(int kind) {
    if (!engine_busy()) return false;
    if (kovarun.kova_state >= 0 && (kovarun.kova_cmdtype == 2 || kovarun.kova_cmdtype == 4)) return false;
    // The range tests here and in needsstmodalblocking rely on the numeric order of the vk_ kinds,
    // so a kind inserted between the bounds becomes subject to them.
    return kind == vk_adorm || (kind >= vk_net && kind <= vk_kova_ask);
}

bool needsstmodalblocking(int kind) {
    return (polling.sstate == 1 || polling.sstate == 3) &&
           (kind == vk_adorm || (kind >= vk_net && kind <= vk_dialog));
}

// Back and Forward reuse kept buffers except for an ado page, which gostep writes anew; that is
// the one kind a busy engine holds up.
bool needsblockingonback(int kind) { return engine_busy() && kind == vk_ado; }

void dispblockingmsg(wininfodf*) {
    alert(0, "Talvo is busy and cannot accept your request", "or there is a --more-- in the Results window.",
          "Please try again later.");
}

void dispstmodalblockingmsg(wininfodf*) {
    alert(0, polling.sstate == 1 ? "This task cannot be performed while the Data Editor is open."
                                 : "This task cannot be performed while editing a Talvo graph.");
}

// --- captions ----------------------------------------------------------------------------------

namespace {

const lpentdf* current(const wininfodf* wi) {
    return wi && wi->lproj && wi->lproj->lpcur >= 0 ? &wi->lproj->lpent[wi->lproj->lpcur] : nullptr;
}

const char* kindword(int kind) {
    switch (kind) {
    case vk_adorm: return "adorm";
    case vk_help: return "help";
    case vk_search: return "search";
    case vk_net: return "net";
    case vk_ado: return "ado";
    case vk_update: return "update";
    case vk_rnethelp: return "rnethelp";
    case vk_view: return "view";
    default: return nullptr;
    }
}

}  // namespace

std::string viewer_caption(const wininfodf* wi) {
    const lpentdf* e = current(wi);
    if (!e) return "";
    const std::string t = e->topic;
    // The four fixed titles are matched on the topic alone, before the kind is looked at.
    // Otherwise help on regress in an unnamed Viewer 2 gives Viewer (#2) [help regress].
    std::string part;
    if (t == "whatsnew") part = "What's New?";
    else if (t == "advice") part = "Advice on Help";
    else if (t == "contents") part = "Help Contents";
    else if (t == "news") part = "Latest Talvo News";
    else part = std::string(kindword(e->kind) ? kindword(e->kind) : "UNKNOWN") + " " + t;
    if (wi->viewname[0]) return "Viewer (" + std::string(wi->viewname) + ") [" + part + "]";
    return "Viewer (#" + std::to_string(wi->instance) + ") [" + part + "]";
}

std::string viewer_entrytext(const wininfodf* wi) {
    const lpentdf* e = current(wi);
    if (!e) return "";
    std::string s;
    // Gives text that parsetopic can read back: a help page on regress with the tag options
    // becomes help regress##options. News has no word in kindword and is written out here.
    if (e->kind == vk_news) s = "news";
    else if (const char* w = kindword(e->kind)) s = std::string(w) + " " + e->topic;
    else s = e->topic;
    if (e->tag[0]) s += std::string("##") + e->tag;
    return s;
}

void setlookwindowcaption(wininfodf* wi) {
    TVViewerWindowController* c = ctl(wi);
    const lpentdf* e = current(wi);
    if (!c || !e) return;
    if (e->kind == vk_net) stwreset(e->netpos);
    const std::string title = viewer_caption(wi);
    c->setTitle(title);
    view_addmenu(wi, title);
}

void setkeywindowtext(wininfodf* wi) {
    TVViewerWindowController* c = ctl(wi);
    if (!c || !current(wi)) return;
    c->setEntryText(viewer_entrytext(wi));
}

void showcurtopic(wininfodf* wi) {
    setlookwindowcaption(wi);
    setkeywindowtext(wi);
    if (TVViewerWindowController* c = ctl(wi)) c->redraw();
}

int findtagline(wininfodf* wi, const char* tag) {
    if (!wi || !wi->ib || !tag || !*tag) return -1;
    for (int n = 1; n <= wi->nlines; ++n) {
        int len = 0;
        unsigned char* tpl = infbuffind(wi->ib, n, &len);
        if (tpl && tpl_tagmatch(tpl_tags(tpl), tag)) return n - 1;
    }
    return -1;
}

// --- topics -----------------------------------------------------------------------------------

int parsetopic(std::string& text, bool viewstyle) {
    // Cuts the text to 254 characters, then replaces it with what follows the key word. "search
    // regress" gives vk_search with regress; "search" alone gives vk_help with the topic search,
    // so the word's own help opens; "news today" gives vk_news and an empty topic. A first word
    // that is not in the table leaves the whole text as the topic of a help request or, with
    // viewstyle, a view request.
    text = trim(text).substr(0, 254);
    const auto blank = text.find(' ');
    const std::string first = text.substr(0, blank);
    const std::string arg = blank == std::string::npos ? "" : trim(text.substr(blank + 1));
    static const struct {
        const char* word;
        int kind;
        int rule;  // 1 argument or help of the word, 2 argument kept, 3 no topic
    } words[] = {
        {"adorm", vk_adorm, 1}, {"search", vk_search, 1}, {"view", vk_view, 1}, {"file", vk_view, 1},
        {"dialog", vk_dialog, 1}, {"rnethelp", vk_rnethelp, 2}, {"talvo", vk_talvo, 2}, {"kovacmd", vk_kova, 2},
        {"help", vk_help, 2}, {"browse", vk_browse, 2}, {"browser", vk_browse, 2}, {"web", vk_browse, 2},
        {"net", vk_net, 2}, {"ado", vk_ado, 2}, {"update", vk_update, 2}, {"back", vk_back, 3},
        {"clearmore", vk_clearmore, 3}, {"news", vk_news, 3}, {"netpref_d", vk_netpref_d, 3},
        {"ado_d", vk_ado_d, 3}, {"asdialog", vk_ado_d, 3}, {"help_d", vk_help_d, 3}, {"cdialog", vk_help_d, 3},
        {"net_d", vk_net_d, 3}, {"nsdialog", vk_net_d, 3}, {"netfrom_d", vk_netfrom_d, 3},
        {"nfdialog", vk_netfrom_d, 3}, {"search_d", vk_search_d, 3}, {"sdialog", vk_search_d, 3},
        {"update_d", vk_update_d, 3}, {"ufdialog", vk_update_d, 3}, {"view_d", vk_view_d, 3},
        {"vdialog", vk_view_d, 3},
    };
    for (const auto& w : words) {
        if (first != w.word) continue;
        if (w.rule == 3) {
            text.clear();
            return w.kind;
        }
        if (w.rule == 1 && arg.empty()) return vk_help;  // the word itself is the topic
        text = arg;
        return w.kind;
    }
    return viewstyle ? vk_view : vk_help;
}

// --- requests -----------------------------------------------------------------------------------

namespace {

// Splits "topic##tag|name": the tag and the target name come off.
void splittopic(std::string& text, std::string& tag, std::string& name) {
    tag.clear();
    name.clear();
    // Splits at the last ##. For regress##options|_new the text becomes regress, the tag options
    // and the name _new; a bar with no ## before it is left in the text.
    const auto at = text.rfind("##");
    if (at == std::string::npos) return;
    std::string rest = text.substr(at + 2, 70);
    text.erase(at);
    const auto bar = rest.rfind('|');
    if (bar != std::string::npos) {
        name = rest.substr(bar + 1, 32);
        rest.erase(bar);
    }
    tag = rest.substr(0, 32);
}

// A request that ends before a page: not busy, pages after the current one
// dropped.
int endrequest(wininfodf* wi, int result) {
    if (wi) {
        makeclicksysunbusy(wi);
        if (!wi->refreshing) discard_forward(wi);
    }
    return result;
}

void animate(wininfodf* wi, bool on) {
    if (TVViewerWindowController* c = ctl(wi)) c->animateProgress(on);
    textwins.clkcursor = 0;
}

// A record that never got a window is freed when its request fails.
int failrecord(wininfodf* wi, bool hadwin, int result) {
    endrequest(wi, result);
    // After this call wi may be gone, so callers save what they still need first. A record that
    // had a window, or has one now, is kept.
    if (!hadwin && !wi->controller) freewi(wi);
    return result;
}

int run_dialog_kind(int& kind, std::string& topic) {
    std::string* remembered = nullptr;
    const char* title = nullptr;
    const char* label = nullptr;
    int yields = 0;
    std::string fmt = "%s";
    switch (kind) {
    case vk_help_d: remembered = &viewerstate.commandtopic; title = "Talvo Command"; label = "Command:"; yields = vk_help; break;
    case vk_update_d: remembered = &viewerstate.netfromtopic; title = "Choose Official Update Site"; label = "Site URL (or folder):"; yields = vk_update; fmt = "from \"%s\""; break;
    case vk_netfrom_d: remembered = &viewerstate.netfromtopic; title = "Choose Download Site"; label = "Site URL (or folder):"; yields = vk_net; fmt = "from \"%s\""; break;
    case vk_view_d: remembered = &viewerstate.viewtopic; title = "Choose File to View"; label = "File or URL:"; yields = vk_view; fmt = "\"%s\""; break;
    case vk_ado_d: remembered = &viewerstate.adosrchtopic; title = "Search Installed Programs"; label = "Search For:"; yields = vk_ado; fmt = ", find(\"%s\")"; break;
    default: {
        // The keyword-search dialog and its scope: documentation, the net,
        // or both.
        std::string text = viewerstate.looksrchtopic;
        // The scope starts at 2 and stays there when just the one-line prompt is at hand. With
        // regress typed, row 0 gives the topic regress, row 1 a net request "search regress", and
        // row 2 a search for "regress, all".
        int row = 2;
        const bool ok = viewerhooks.search ? viewerhooks.search("Keyword Search", "Keywords:", text, row)
                        : viewerhooks.oneline && viewerhooks.oneline("Keyword Search", "Keywords:", text);
        if (!ok) return 0;
        text = trim(text).substr(0, 254);
        viewerstate.looksrchtopic = text;
        topic = row == 0 ? text : row == 1 ? "search " + text : text + ", all";
        kind = row == 1 ? vk_net : vk_search;
        return 1;
    }
    }
    std::string text = *remembered;
    if (!viewerhooks.oneline || !viewerhooks.oneline(title, label, text)) return 0;
    *remembered = trim(text).substr(0, 254);
    const auto at = fmt.find("%s");
    topic = fmt.substr(0, at) + *remembered + fmt.substr(at + 2);
    kind = yields;
    return 1;
}

}  // namespace

bool parse_dialog_link(const std::string& topic, dialoglinkdf* out) {
    *out = {};
    out->name = topic.substr(0, topic.find(','));
    // The text in the parentheses right after a keyword, cut to max.
    auto part = [&topic](const char* word, std::size_t max, std::string* into) {
        // A keyword that does not occur leaves its field empty and is no error; one without its
        // parentheses makes the whole link invalid. message(Hello) gives Hello, and the text ends
        // at the first closing parenthesis.
        const std::size_t at = topic.find(word);
        if (at == std::string::npos) return true;
        const std::size_t open = at + std::strlen(word);
        if (open >= topic.size() || topic[open] != '(') return false;
        const std::size_t close = topic.find(')', open + 1);
        if (close == std::string::npos) return false;
        *into = topic.substr(open + 1, std::min(close - open - 1, max));
        return true;
    };
    return part("message", 253, &out->message) && part("name", 31, &out->instance);
}

void open_dialog_link(const std::string& topic) {
    if (!viewerhooks.dialog_cr_and_run) {
        alert(0, "Dialogs are not available.");
        return;
    }
    if (viewerhooks.dbcmd_wrk && viewerhooks.dbcmd_wrk(topic) == 0) return;
    dialoglinkdf d;
    if (!parse_dialog_link(topic, &d)) return;
    if (const int rc = viewerhooks.dialog_cr_and_run(d.name, d.instance, d.message); rc != 0 && viewerhooks.dberror)
        viewerhooks.dberror(rc, topic);
}

// Gives 1 when a page was shown and 0 otherwise, also for links that did their work without a
// page. The caller's pointer is redirected when the topic names another Viewer. A kind below 0 has
// the kind read from the text, where -2 falls back to a view request and other values to help.
int donewtopic(wininfodf** wip, const char* text, int kind) {
    wininfodf* wi = *wip;
    if (!wi) return 0;
    wi->linedone = 1;
    // Taken before a window can be made below; it decides whether a failure removes the record and
    // whether there is an earlier page to save.
    bool hadwin = wi->controller != nullptr;
    if (viewerstate.clicksysbusy) return 0;
    makeclicksysbusy(wi);
    wi_zapselected(wi);
    std::string topic = text ? text : "";
    std::string tag, name;
    splittopic(topic, tag, name);
    if (!name.empty() && name != wi->viewname) {
        // A record just made for this request takes the page itself, so the target name is
        // dropped; otherwise a second Viewer would be used and this one left empty.
        if (wi->isfresh) {
            name.clear();
        } else {
            makeclicksysunbusy(wi);
            wininfodf* other = name == "_new" ? nullptr : wifromname(name.c_str());
            if (!other) {
                other = newwi();
                if (name != "_new") copy_cut(other->viewname, sizeof other->viewname, name);
            }
            wi = other;
            hadwin = wi->controller != nullptr;
            makeclicksysbusy(wi);
            wi_zapselected(wi);
        }
    }
    wi->isfresh = 0;
    *wip = wi;
    if (kind < 0) {
        if (trim(topic).empty() && tag.empty()) return failrecord(wi, hadwin, 0);
        kind = parsetopic(topic, kind == -2);
    }
    if (needsstmodalblocking(kind)) {
        dispstmodalblockingmsg(wi);
        return failrecord(wi, hadwin, 0);
    }
    switch (kind) {
    case vk_ado_d: case vk_help_d: case vk_netfrom_d: case vk_update_d: case vk_view_d: case vk_net_d: case vk_search_d:
        if (!run_dialog_kind(kind, topic)) return failrecord(wi, hadwin, 0);
        break;
    case vk_netpref_d:
        if (viewerhooks.internet_prefs)
            viewerhooks.internet_prefs();
        else
            alert(0, "The Preferences window is not available.");
        return failrecord(wi, hadwin, 0);
    case vk_searchfield: {
        const std::string t = viewerstate.looksrchtopic;
        if (viewerstate.gSearchType == 6) { kind = vk_net; topic = "search " + t; }
        else if (viewerstate.gSearchType == 7) { kind = vk_search; topic = t + ", all"; }
        else if (viewerstate.gSearchType == 5) { kind = vk_search; topic = t; }
        else kind = 0;
        break;
    }
    default: break;
    }
    // The first switch may have replaced a dialog or search-field kind by the kind it yields, so
    // the work is sorted here on the new value.
    switch (kind) {
    case vk_clearmore:
        textwins.clkcursor = 0;
        keyring.morebtnpush = 1;
        return failrecord(wi, hadwin, 0);
    case vk_browse: {
        // From a page that came from the network the user confirms first.
        const lpentdf* page = current(wi);
        const bool remote = page && (page->kind == vk_net || page->kind == vk_news || page->kind == vk_rnethelp ||
                                     page->kind == vk_update ||
                                     (page->kind == vk_view && std::strstr(page->topic, "://") != nullptr));
        browseropen(topic.c_str(), remote);
        return failrecord(wi, hadwin, 0);
    }
    case vk_adorm:
        if (alert(3, "Uninstall package?") != 0) return failrecord(wi, hadwin, 0);
        break;
    case vk_back: {
        // Read before failrecord, which ends the busy state and may free a record without a
        // window. Requiring hadwin makes sure the record still exists for dogoback.
        const bool back = hadwin && wi->btn.btnon[kBtnBack];
        failrecord(wi, hadwin, 0);
        if (back) dogoback(wi);
        return 0;
    }
    case vk_dialog:
        open_dialog_link(topic);
        return failrecord(wi, hadwin, 0);
    case vk_help: case vk_search: case vk_net: case vk_ado: case vk_update: case vk_rnethelp: case vk_view:
    case vk_news: case vk_talvo: case vk_talvo_ask: case vk_kova: case vk_kova_ask:
        break;
    default: {
        char msg[64];
        std::snprintf(msg, sizeof msg, "Unknown link type: %d", kind);
        alert(0, msg);
        return failrecord(wi, hadwin, 0);
    }
    }
    if (needsblocking(kind)) {
        dispblockingmsg(wi);
        return failrecord(wi, hadwin, 0);
    }
    if (kind >= vk_talvo && kind <= vk_kova_ask) {
        if ((kind == vk_talvo_ask || kind == vk_kova_ask) &&
            alert(3, "About to execute the following command:", topic.c_str(), "OK to continue, Cancel to abort") != 0)
            return failrecord(wi, hadwin, 0);
        // A busy engine gets Talvo commands through kova, an idle one directly: "list" goes out as
        // "kova talvo list" when busy and unchanged when idle. A kova command is the other way
        // round and gets its prefix when idle.
        std::string line;
        const bool busy = engine_busy();
        if (busy && (kind == vk_talvo || kind == vk_talvo_ask)) line = "kova talvo ";
        if (!busy && (kind == vk_kova || kind == vk_kova_ask)) line = "kova ";
        line += topic;
        // The request ends before the command is typed, because a donewtopic call made by that
        // command would return at once on the busy flag. The topic is already copied into line, as
        // wi may be freed here.
        failrecord(wi, hadwin, 0);
        if (viewerhooks.type_command) viewerhooks.type_command(line);
        return 0;
    }
    // A page.
    animate(wi, true);
    if (!wi->lproj) wi->lproj = new lprojdf;
    lprojdf* lp = wi->lproj;
    // In a full history entry 1 is dropped and the later ones move down, which keeps the first
    // page within reach of Back. The last slot is blanked because its buffer now belongs to the
    // slot before it; lpcur steps back here and forward again below.
    if (hadwin && !wi->refreshing && lp->lpcur == kHistoryPages - 1) {
        closeib(lp->lpent[1].ib);
        for (int i = 1; i < kHistoryPages - 1; ++i) lp->lpent[i] = lp->lpent[i + 1];
        lp->lpent[kHistoryPages - 1] = lpentdf{};
        --lp->lpcur;
        --lp->lplast;
    }
    if (wi->ib) infbufsuspend(wi->ib);
    if (hadwin && !wi->refreshing && lp->lpcur >= 0) {
        lp->lpent[lp->lpcur].topline = wi->topline;
        lp->lpent[lp->lpcur].nlines = wi->nlines;
    }
    // The page is laid out to the width of a window, so one has to exist before viewer_pagewidth
    // is called.
    if (!wi->controller) new TVViewerWindowController(wi);  // measures the page; shown on success
    // A refresh writes over its own entry, so the index stays; the failure paths undo the step
    // under the same condition.
    if (!wi->refreshing) ++lp->lpcur;
    wi->topline = 0;
    wi->nlines = 0;
    wi->selanchor = wi->selanchorcol = 0;
    infbufdf* ib = infbufopen(1642);
    if (!ib) {
        alert(0, "Unable to allocate memory necessary for Viewer");
        if (!wi->refreshing) --lp->lpcur;
        return failrecord(wi, hadwin, 0);
    }
    // After a Back the slot about to be used still holds the page Forward would have shown. Its
    // buffer is closed once the new page has succeeded, or by discard_forward when the request
    // fails.
    infbufdf* previb = (lp->lpcur >= 0 && lp->lpcur <= lp->lplast) ? lp->lpent[lp->lpcur].ib : nullptr;
    wi->ib = ib;
    lpentdf e;
    e.kind = static_cast<std::uint8_t>(kind);
    copy_cut(e.topic, 255, topic);
    copy_cut(e.tag, sizeof e.tag, tag);
    e.ib = ib;
    e.cols = viewer_pagewidth(wi);
    int followon = 0;
    if (lp->lpcur > 0) {
        const int prev = lp->lpent[lp->lpcur - 1].kind;
        followon = (kind == vk_net && prev == vk_net) || (kind == vk_adorm && prev == vk_ado);
    }
    int result = winluh(wi, kind, topic.c_str(), followon);
    if (kind == vk_net || kind == vk_news) e.netpos = result;
    // A move relative to a site is recorded as that site.
    if (kind == vk_net && !viewerstate.netfixcmd.empty()) copy_cut(e.topic, 255, viewerstate.netfixcmd);
    viewerstate.netfixcmd.clear();
    if (result == 0) {
        animate(wi, false);
        if (kind == vk_help) {
            char msg[600], info[600];
            std::snprintf(msg, sizeof msg, "A help file for \"%s\" was not found.", topic.c_str());
            std::snprintf(info, sizeof info, "Do you wish to do a keyword search on \"%s\"?", topic.c_str());
            if (viewerhooks.ask_again && viewerhooks.ask_again(msg, info, &viewerstate.helpnotfound_ask)) {
                // The search writes into the same buffer, so the failed attempt is cleared out
                // first. The kind changes in the entry too, so that the history, the caption and a
                // later refresh treat the page as a search.
                infbufclear(ib);
                wi->nlines = 0;
                animate(wi, true);
                kind = vk_search;
                e.kind = vk_search;
                result = winluh(wi, vk_search, topic.c_str(), 0);
                if (result == 0) {
                    char m[600];
                    std::snprintf(m, sizeof m, "No entries found for search on \"%s\".", topic.c_str());
                    alert(4, m);
                }
            }
        } else {
            char m[600];
            std::snprintf(m, sizeof m, "No entries found for search on \"%s\".", topic.c_str());
            alert(4, m);
        }
        if (result == 0) {
            animate(wi, false);
            closeib(ib);
            // closeib nulled the local pointer, so the record's own copy is cleared by hand. If an
            // earlier page exists, reopenhlpfile then points the record at that page's buffer.
            wi->ib = nullptr;
            if (!wi->refreshing) --lp->lpcur;
            if (lp->lpcur >= 0) reopenhlpfile(wi, lp->lpcur);
            if (!hadwin) {
                if (ctl(wi)) {
                    // The window only measured the page: it goes unseen.
                    wi->fakecreate = 1;
                    // fakecreate lets this past the busy test in wh_onwm_destroy and keeps it from
                    // freeing the record, which failrecord does afterwards.
                    wh_onwm_destroy(wi);
                    wi->fakecreate = 0;
                }
            }
            return failrecord(wi, hadwin, 0);
        }
    }
    // Success.
    if (wi->refreshing) {
        if (lp->lpent[lp->lpcur].ib && lp->lpent[lp->lpcur].ib != ib) closeib(lp->lpent[lp->lpcur].ib);
    } else if (lp->lpcur > 0 && lp->lpcur <= lp->lplast && previb && previb != ib) {
        closeib(previb);
    }
    e.topline = wi->topline;
    e.nlines = wi->nlines;
    lp->lpent[lp->lpcur] = e;
    if (!wi->refreshing) {
        if (lp->lplast < lp->lpcur) lp->lplast = lp->lpcur;
        lenable(wi, kBtnBack, lp->lpcur > 0);
        lenable(wi, kBtnForward, 0);
    }
    animate(wi, false);
    if (wi->refreshing) {
        // In a refresh the old position wins over the tag, so the reader stays at the same line.
        wi->topline = wi->refreshtop;
        wi->refreshtop = 0;
        wi->refreshing = 0;
    } else if (e.tag[0]) {
        wi->topline = findtagline(wi, e.tag);
    }
    // Turns the -1 of a tag that was not found into the top of the page.
    if (wi->topline < 1) wi->topline = 0;
    if (!wi->refreshing) discard_forward(wi);
    // This also sets up scrolling for the new page. The scrollTo below keeps its position in
    // range, so it has to come after. A topline of 40 at a line height of 15 scrolls to 600.
    makeclicksysunbusy(wi);
    if (TVViewerWindowController* c = ctl(wi)) {
        if (wi->topline > 0) c->view().scrollTo(double(wi->topline) * wi->lineheight);
        else c->view().scrollTo(0);
    }
    showcurtopic(wi);
    show_lookup(1, wi);
    return 1;
}

void reopenhlpfile(wininfodf* wi, int entry) {
    // The record borrows the entry's buffer, so both hold the same pointer; this is why the
    // closing code compares the two.
    if (!wi || !wi->lproj || entry < 0) return;
    lpentdf& e = wi->lproj->lpent[entry];
    wi->ib = e.ib;
    wi->topline = e.topline;
    wi->nlines = e.nlines;
    if (wi->ib) infbufreopen(wi->ib);
    showcurtopic(wi);
    if (TVViewerWindowController* c = ctl(wi)) {
        wi_setupscroll(wi);
        c->view().scrollTo(double(wi->topline) * wi->lineheight);
        c->redraw();
    }
}

namespace {

void gostep(wininfodf* wi, int step) {
    lprojdf* lp = wi ? wi->lproj : nullptr;
    if (!lp) return;
    const int target = lp->lpcur + step;
    // Returns before lpent[target] is read, as target would be -1 at the first page or lie beyond
    // the last kept one.
    if (step < 0 ? lp->lpcur <= 0 : lp->lpcur >= lp->lplast) return;
    if (needsblockingonback(lp->lpent[target].kind)) {
        dispblockingmsg(wi);
        return;
    }
    lpentdf& cur = lp->lpent[lp->lpcur];
    cur.topline = wi->topline;
    cur.nlines = wi->nlines;
    if (wi->ib) infbufsuspend(wi->ib);
    wi_zapselected(wi);
    lp->lpcur = target;
    if (step < 0) {
        lenable(wi, kBtnBack, lp->lpcur > 0);
        lenable(wi, kBtnForward, lp->lpcur < lp->lplast);
    } else {
        lenable(wi, kBtnBack, 1);
        lenable(wi, kBtnForward, lp->lpcur < lp->lplast);
    }
    animate(wi, true);
    reopenhlpfile(wi, lp->lpcur);
    lpentdf& e = lp->lpent[lp->lpcur];
    if (e.kind == vk_ado && wi->ib) {
        // The installed packages may have changed since.
        infbufclear(wi->ib);
        // The list is written into the entry's own buffer at the present width. Its line count is
        // stored anew, while topline stays as saved and is put back below, because winluh works on
        // the same record.
        wi->nlines = 0;
        e.cols = viewer_pagewidth(wi);
        winluh(wi, vk_ado, e.topic, 0);
        e.nlines = wi->nlines;
    }
    wi->topline = e.topline;
    wi->nlines = e.nlines;
    wi_setupscroll(wi);
    animate(wi, false);
    showcurtopic(wi);
}

}  // namespace

void dogoback(wininfodf* wi) { gostep(wi, -1); }
void dogoforward(wininfodf* wi) { gostep(wi, 1); }

void wh_refresh(wininfodf* wi) {
    const lpentdf* e = current(wi);
    if (!e) return;
    // Copied, because donewtopic overwrites the entry that e points to.
    std::string text = e->topic;
    if (e->tag[0]) text += std::string("##") + e->tag;
    wi->refreshing = 1;
    wi->refreshtop = wi->topline;
    wininfodf* w = wi;
    const int ok = donewtopic(&w, text.c_str(), e->kind);
    wi->refreshing = 0;
    if (!ok) alert(0, "Could not refresh");
    else if (wi->lproj && wi->lproj->lpcur == 0) lenable(wi, kBtnBack, 0);
}

int wh_safe_refresh(wininfodf* wi) {
    const lpentdf* e = current(wi);
    if (!e || (e->kind != vk_help && e->kind != vk_view)) return 1;
    // A resize that keeps the width (a window shown or made taller) keeps
    // the page: it would come out the same.
    if (e->cols == viewer_pagewidth(wi)) return 0;
    if (!wi->refreshing && !viewerstate.clicksysbusy) wh_refresh(wi);
    return 0;
}

void wh_onwm_command(wininfodf* wi, int tag) {
    if (viewerstate.clicksysbusy || !wi) return;
    wininfodf* w = wi;
    switch (tag) {
    case 9: {
        wininfodf* n = newwi();
        donewtopic(&n, "contents", vk_help);
        break;
    }
    case 11: closeallbut(wi); break;
    case 1000: dogoback(wi); break;
    case 1001: dogoforward(wi); break;
    case 1002: wh_refresh(wi); break;
    case 1003: donewtopic(&w, "", vk_search_d); break;
    case 1004: donewtopic(&w, "advice", vk_help); break;
    case 1005: donewtopic(&w, "contents", vk_help); break;
    case 1006: donewtopic(&w, "whatsnew", vk_help); break;
    case 1007: donewtopic(&w, "news", vk_news); break;
    default: break;
    }
}

// --- window life -------------------------------------------------------------------------

void wh_onwm_create(wininfodf* wi) {
    if (!wi->lproj) wi->lproj = new lprojdf;
    wi->btn.btnheight = 20;
    wi->btn.btnwidth = 60;
    wi->leftmargin = 10;
    lenable(wi, kBtnBack, 0);
    lenable(wi, kBtnForward, 0);
    setkeywindowtext(wi);
    setlookwindowcaption(wi);
}

void wh_onwm_close(wininfodf* wi) {
    if (!wi || !wi->lproj) return;
    for (int i = 0; i <= wi->lproj->lplast; ++i)
        if (wi->lproj->lpent[i].ib) {
            // The comparison comes before the close, which nulls the entry's pointer. Nulled
            // entries also let freewi walk the history later without closing a buffer twice.
            if (wi->lproj->lpent[i].ib == wi->ib) wi->ib = nullptr;
            closeib(wi->lproj->lpent[i].ib);
        }
    closeib(wi->ib);
}

void wh_onwm_destroy(wininfodf* wi) {
    if (!wi || (viewerstate.clicksysbusy && !wi->fakecreate)) return;
    view_delmenu(wi);
    {
        std::lock_guard g(vlist().lock);
        auto& o = vlist().open;
        o.erase(std::remove(o.begin(), o.end(), wi), o.end());
    }
    TVViewerWindowController* c = ctl(wi);
    // The record forgets its window before the controller is deleted, and the controller forgets
    // the record, so neither can reach the other during teardown.
    wi->controller = nullptr;
    wi->view = nullptr;
    wi->hasview = 0;
    wi->keyedithwnd = nullptr;
    wi->findview = nullptr;
    if (c) {
        c->window().order_out();
        c->wi = nullptr;
        delete c;
    }
    if (!wi->fakecreate) freewi(wi);
}

void DestroyHelpWindow(wininfodf* wi) {
    // Tested here as well as in wh_onwm_destroy: the next call closes the buffers, and a refusal
    // after that would leave a window with no page.
    if (viewerstate.clicksysbusy) return;
    wh_onwm_close(wi);
    wh_onwm_destroy(wi);
}

void wi_closeviewer(const char* name) {
    if (viewerstate.clicksysbusy) return;
    // A null or empty name means the same as _all. A name that matches no open Viewer is ignored.
    if (!name || !*name || std::strcmp(name, "_all") == 0) {
        for (wininfodf* wi : viewer_records()) DestroyHelpWindow(wi);
        return;
    }
    if (wininfodf* wi = wifromname(name); wi && wi->controller) DestroyHelpWindow(wi);
}

void closeallbut(wininfodf* wi) {
    for (wininfodf* o : viewer_records())
        if (o != wi) DestroyHelpWindow(o);
    viewer_became_key(wi);
}

}  // namespace talvo::gui::textwin
