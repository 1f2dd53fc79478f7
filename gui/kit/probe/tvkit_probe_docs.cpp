// The probe's steps for printing, page set-up, GIF pictures of many colours
// and documents: @print, @session, @pagesetup, @printers, @manycolours and
// @doc, each logging what happened to probe.log.
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <limits>
#include <sstream>

#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_print_export.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_text.h"
#include "gui/kit/tvkit_views.h"

namespace {

// Each step arrives as one line of text. document_probe_step reads its first word and hands the
// rest of the stream to a step function, which parses the arguments, drives tvkit and logs the
// result. A step function returns false when it cannot use its arguments or, in doc_step, has no
// current document; a failed print, save or open is logged and still returns true. State passes
// between steps through tvkit's shared print info, user defaults and document controller, so order
// matters: a step that edits a document needs an earlier one that made it current.
void plog(const std::string& line) { tvkit::log_line("probe.log", line); }
// A path starting with a slash is used as it stands; anything else goes below out_dir(), so
// "a.pdf" becomes out_dir() + "/a.pdf".
std::string out_path(const std::string& f) { return !f.empty() && f[0] == '/' ? f : tvkit::out_dir() + "/" + f; }
void log_written(const std::string& file, bool ok, const std::string& why) {
    plog(ok ? "wrote " + file : "failed " + file + ": " + why);
}
// Takes the remainder of the step with its inner spaces. Only the one separator space left behind
// by >> is dropped, so two spaces after "type" insert text that begins with a space.
std::string rest_of(std::istringstream& in) {
    std::string r;
    std::getline(in, r);
    if (!r.empty() && r[0] == ' ') r.erase(0, 1);
    return r;
}

// A target: "queue:NAME" (NAME empty: the default queue) or a PDF file.
void set_target(tvkit::print_info& info, const std::string& f) {
    // rfind with position 0 tests the prefix only; "queue:Lab" gives the printer "Lab".
    if (f.rfind("queue:", 0) == 0) info.printer = f.substr(6);
    else info.pdf_path = out_path(f);
}

// @print T F PAGES: a view PAGES printable heights tall, a band of text per
// page, the footer "Page n of N"; T is the job title.
bool print_step(std::istringstream& in) {
    std::string title, file;
    double pages = 0;
    // PAGES may be a fraction: 2.5 makes a view two and a half printable heights tall.
    if (!(in >> title >> file >> pages) || !(pages > 0)) return false;
    // A copy, so the target and the header setting chosen here do not leak into the shared
    // settings that later steps start from.
    tvkit::print_info info = tvkit::shared_print_info();
    info.header_and_footer = true;
    set_target(info, file);
    tvkit::printable_view v;
    v.width = info.printable_width();
    v.height = pages * info.printable_height();
    v.job_title = title;
    const double ph = info.printable_height();
    // Positions are offset by slice.y because the view is one tall surface and each call draws
    // only a slice of it; fixed positions would land in the first page's part.
    v.draw_rect = [ph](tvkit::painter& g, tvkit::rect slice) {
        tvkit::print_operation* op = tvkit::print_operation::current();
        g.fill_rect({slice.x, slice.y, slice.w, 2}, {0, 0, 255});
        g.text(10, slice.y + 40, "body of page " + std::to_string(op ? op->current_page() : 0) + " from " +
                                     std::to_string(op ? op->first_page() : 0),
               "Helvetica", 12, {0, 0, 0});
        (void)ph;
    };
    v.page_footer = [] {
        // Looked up when the footer is made, since the operation is constructed only after this
        // hook is set.
        tvkit::print_operation* op = tvkit::print_operation::current();
        return "Page " + std::to_string(op->current_page()) + " of " + std::to_string(op->page_count());
    };
    v.page_header = [title] { return title; };
    int borders = 0;
    // Counts its calls by reference; the total is logged after a successful run.
    v.draw_page_border = [&borders](tvkit::painter& g, double w, double h) {
        ++borders;
        g.line(0, h - 1, w, h - 1, {255, 0, 0});
    };
    tvkit::print_operation op(v, info);
    std::string why;
    const bool ok = op.run(&why);
    log_written(file, ok, why);
    if (ok) plog("borders " + std::to_string(borders));
    return true;
}

// @session F N: a direct session of N pages, "page k" on each.
bool session_step(std::istringstream& in) {
    std::string file;
    int n = -1;
    // Zero pages is accepted and gives a document that is begun and ended with no page in it.
    if (!(in >> file >> n) || n < 0) return false;
    tvkit::print_info info = tvkit::shared_print_info();
    set_target(info, file);
    tvkit::print_session s(info);
    s.set_job_name("session");
    bool ok = s.begin_document();
    // Stops at the first failure, and a page is ended only if it was begun.
    for (int k = 1; ok && k <= n; ++k) {
        ok = s.begin_page();
        if (ok) s.page_painter()->text(72, 100, "page " + std::to_string(k), "Helvetica", 14, {0, 0, 0});
        ok = ok && s.end_page();
    }
    // end_document stands first so that && cannot skip it: the session is ended even after a page
    // failed, and the earlier failure still decides the result.
    ok = s.end_document() && ok;
    log_written(file, ok, s.error());
    return true;
}

// @manycolours F W H [transparent]: a picture whose every pixel has its own
// colour, as a GIF.
bool many_colours_step(std::istringstream& in) {
    std::string file, flag;
    int w = 0, h = 0;
    if (!(in >> file >> w >> h) || w <= 0 || h <= 0) return false;
    in >> flag;
    tvkit::image img(w, h);
    img.draw([w, h](tvkit::painter& g) {
        // Red follows x and green follows y, scaled to stay below 255: with w = 4 the reds are 0,
        // 63, 127 and 191. Blue wraps at 256.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) g.fill_rect({double(x), double(y), 1, 1}, {x * 255 / w, y * 255 / h, (x + y) % 256});
    });
    std::string why;
    // log_written takes why by reference, so it sees the message write_image stores there
    // whichever argument is evaluated first.
    log_written(file, tvkit::write_image(img, out_path(file), "gif", 1, &why, flag == "transparent"), why);
    return true;
}

// @defaults FILE: the user defaults kept in a file of "key<tab>value" lines
// (as a program keeps them in its preference file), read now, written on
// every change.
bool defaults_step(std::istringstream& in) {
    std::string file;
    if (!(in >> file)) return false;
    // Shared ownership, because both callbacks below use this one map after the step has returned.
    auto store = std::make_shared<std::map<std::string, std::string>>();
    const std::string path = out_path(file);
    // A file that cannot be opened leaves the map empty. Lines without a tab are skipped, the
    // first tab splits so values may contain more, and a repeated key keeps its last value.
    std::ifstream f(path);
    for (std::string line; std::getline(f, line);)
        if (const auto tab = line.find('\t'); tab != std::string::npos) (*store)[line.substr(0, tab)] = line.substr(tab + 1);
    tvkit::shared_user_defaults() = {
        [store](const std::string& k) {
            // find rather than [], so that asking for an unknown key does not add it.
            auto it = store->find(k);
            return it == store->end() ? std::string() : it->second;
        },
        [store, path](const std::string& k, const std::string& v) {
            (*store)[k] = v;
            // The whole file is rewritten on each change. Empty values are left out, so setting a
            // key to "" removes it from the file.
            std::ofstream o(path);
            for (const auto& [key, value] : *store)
                if (!value.empty()) o << key << '\t' << value << '\n';
        }};
    return true;
}

void log_doc(tvkit::document& d) { plog("doc " + std::to_string(d.change_count()) + " " + d.display_name()); }

// The words handled before current_document() work with no document open; the rest need one. Words
// that may change the document fall through to log_doc at the end, while plain queries and
// settings return early.
bool doc_step(std::istringstream& in) {
    std::string what;
    if (!(in >> what)) return false;
    tvkit::document_controller& dc = tvkit::document_controller::shared();
    std::string why;
    if (what == "new") {
        tvkit::document& d = dc.new_document();
        d.window_for_sheet().make_key_and_order_front();
        log_doc(d);
        return true;
    }
    if (what == "open") {
        const std::string f = rest_of(in);
        tvkit::document* d = dc.open_document(out_path(f), &why);
        if (d) {
            d->window_for_sheet().make_key_and_order_front();
            log_doc(*d);
        }
        else plog("failed " + f + ": " + why);
        return true;
    }
    if (what == "recent") {
        for (const std::string& p : dc.recent_documents()) plog("recent " + p);
        return true;
    }
    if (what == "documents") {
        for (tvkit::document* d : dc.documents()) plog("document " + d->display_name());
        return true;
    }
    tvkit::document* d = dc.current_document();
    if (!d) return false;
    tvkit::code_text_view& tv = d->text();
    if (what == "type") {
        // Appends, as typing at the end would.
        tv.set_selection(std::numeric_limits<long>::max() / 2, 0);  // the end
        tv.insert(rest_of(in));
    } else if (what == "undo" || what == "redo") {
        // With nothing to undo or redo this is logged, and the document's state still follows.
        if (!(what == "undo" ? d->undo().undo() : d->undo().redo())) plog(what + ": nothing");
    } else if (what == "break") {
        tv.break_undo_coalescing();
        return true;
    } else if (what == "save" || what == "saveas" || what == "saveto" || what == "revert") {
        const std::string f = rest_of(in);
        // The outer test admits four words, so the last arm is "saveto". "save" and "revert"
        // ignore the file name.
        const bool ok = what == "save"     ? d->save(&why)
                        : what == "revert" ? d->revert(&why)
                        : what == "saveas" ? d->save_as(out_path(f), &why)
                                           : d->save_to(out_path(f), &why);
        if (!ok) {
            plog("failed " + what + ": " + why);
            return true;
        }
        plog(std::string("encoding ") + (d->encoding() == tvkit::text_encoding::utf8 ? "utf-8" : "latin-1"));
    } else if (what == "text") {
        plog("text " + tv.text());
        return true;
    } else if (what == "select") {
        long s = 0, n = 0;
        if (!(in >> s >> n)) return false;
        tv.set_selection(s, n);
        return true;
    } else if (what == "range") {  // @doc range START LENGTH word|paragraph
        long s = 0, n = 0;
        std::string g;
        if (!(in >> s >> n >> g) || (g != "word" && g != "paragraph")) return false;
        const auto r = tv.range_for(s, n, g == "word" ? tvkit::text_granularity::word : tvkit::text_granularity::paragraph);
        plog("range " + std::to_string(r.first) + " " + std::to_string(r.second));
        return true;
    } else if (what == "find") {  // @doc find TAG [STRING]
        int tag = 0;
        if (!(in >> tag)) return false;
        const std::string arg = rest_of(in);
        // Tag 4 needs both strings, split at the first bar: "foo|bar" finds "foo" and replaces
        // with "bar", and "foo|" replaces with nothing. For other tags an empty argument keeps the
        // find string of an earlier step.
        if (tag == 4) {
            const auto bar = arg.find('|');
            if (bar == std::string::npos) return false;
            tv.find_string = arg.substr(0, bar);
            tv.replace_string = arg.substr(bar + 1);
        } else if (!arg.empty()) {
            tv.find_string = arg;
        }
        const bool found = tv.perform_find_action(tag);
        // Read after the action, so the log shows the selection it left.
        const auto sel = tv.selection();
        plog("find " + std::to_string(tag) + " " + (found ? "yes " : "no ") + std::to_string(sel.first) + " " +
             std::to_string(sel.second));
        return true;
    } else if (what == "view") {
        plog("view tab " + std::to_string(tv.tab_interval()) + " wraps " + (tv.wraps() ? "yes" : "no"));
        return true;
    } else {
        return false;
    }
    log_doc(*d);
    return true;
}

}  // namespace

// Steps of this file: true when the step is one of them, *ok its outcome.
bool document_probe_step(const std::string& s, bool* ok) {
    // For an unknown or empty step the function returns false and leaves *ok untouched.
    std::istringstream in(s);
    std::string op;
    in >> op;
    if (op == "@print") *ok = print_step(in);
    else if (op == "@session") *ok = session_step(in);
    else if (op == "@manycolours") *ok = many_colours_step(in);
    else if (op == "@doc") *ok = doc_step(in);
    else if (op == "@defaults") *ok = defaults_step(in);
    else if (op == "@printers") {
        for (const std::string& n : tvkit::printer_names()) plog("printer " + n);
        *ok = true;
    } else if (op == "@pagesetup") {
        // A reference, unlike the copies in the printing steps, so what the page set-up changes
        // here applies to later @print and @session steps. The values are logged after a cancel
        // too.
        tvkit::print_info& info = tvkit::shared_print_info();
        const bool done = tvkit::run_page_setup(info);
        std::ostringstream o;
        o << "pagesetup " << (done ? "ok " : "cancel ") << info.paper_w << ' ' << info.paper_h << ' ' << info.left
          << ' ' << info.right << ' ' << info.top << ' ' << info.bottom;
        plog(o.str());
        *ok = true;
    } else {
        return false;
    }
    return true;
}
