// xmluse: an XML file read into an empty dataset, its document type
// recognised from the content when none is given.
//
//   xmluse filename [, clear doctype(dta|excel) sheet() cells() firstrow
//                      missing allstring datestring nocompress]
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/macros.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/drop_keep.h"
#include "engine/data/file_open.h"
#include "engine/files/dta_io.h"
#include "engine/files/preserve.h"
#include "engine/files/text_cmds.h"
#include "engine/files/using_form.h"
#include "engine/files/xml/xml_dta.h"
#include "engine/files/xml/xml_excel.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// The document type from the file's content: "excel", "dta", or empty
// (after the message) when neither is recognised; code in *rc.
std::string discover_doctype(const std::string& name, int* rc) {
    *rc = 0;
    // The file is scanned for a marker in its content; its name and extension play no part in the
    // decision.
    const int fd = tv_open(name.c_str(), kOpenQuiet | kOpenSearch);
    if (fd < 0) {
        *rc = open_refused(603, name.c_str());
        return {};
    }
    // A sliding window rather than the whole file: each pass adds one chunk to the at most 64
    // bytes kept from before. A marker split between two reads, such as the 11 characters of
    // "<byteorder>", is therefore still seen in one piece.
    std::string held;
    std::string found;
    char chunk[65536];
    for (;;) {
        // A file without end (a device) ends at a break.
        if (breakpending()) {
            ::close(fd);
            *rc = breakcode();
            return {};
        }
        const std::int32_t n = talvo_read(fd, chunk, sizeof chunk);
        if (n <= 0) break;
        held.append(chunk, static_cast<std::size_t>(n));
        // The workbook namespace's URI in quotes: bound to whatever prefix
        // (a dataset file escapes the quotes of its texts).
        const std::string quoted = kSpreadsheetNs;
        // The workbook markers are tested first, so a window that holds markers of both kinds
        // counts as "excel". Across windows the earlier one decides, because the scan stops at its
        // first hit.
        if (held.find("progid=\"Excel.Sheet\"") != std::string::npos ||
            held.find('"' + quoted + '"') != std::string::npos || held.find('\'' + quoted + '\'') != std::string::npos) {
            found = "excel";
            break;
        }
        if (held.find("<byteorder>") != std::string::npos || held.find("<ds_format>") != std::string::npos) {
            found = "dta";
            break;
        }
        // Enough of the end is kept for a marker split between reads.
        if (held.size() > 64) held.erase(0, held.size() - 64);
    }
    ::close(fd);
    // Reached with nothing found when the reads ran out before a marker turned up; the caller must
    // look at *rc before it uses the empty string.
    if (found.empty()) *rc = xml_error_msg(115);
    return found;
}

// Runs in stages: parse the line, collect the options into xmlsettings, find the file, recognise
// its type, then hand the name to the matching reader. The readers are passed only the file name
// here, so xmlsettings has to be complete before either is called.
int xmluse_u() {
    std::string line;
    const bool using_form = line_has_using();
    if (!using_form) put_using(line);
    if (const int rc = parse({.vable = using_form ? perm_required : perm_notallowed, .vexists = 1,
                              .ifable = perm_notallowed, .oable = perm_notallowed, .uable = perm_required,
                              .byable = perm_notallowed, .opable = perm_allowed});
        rc != 0)
        return rc;
    // xmlsettings outlives the command, so it is reset first; otherwise a setting from an earlier
    // xmluse or xmlsave would carry over.
    xmlsettings = xmlsettingsdf{};
    // clear acts here, ahead of the doctype check and the file look-up, so an error return further
    // down comes after the drop.
    if (findopt("clear", 5, 0) == 1 && (dataset.nvar > 0 || dataset.nobs > 0)) drop_all(1);
    // Without clear, a single variable or observation is enough to refuse the command with code
    // 18.
    if (dataset.nvar > 0 || dataset.nobs > 0) return error(18);
    char buf[40] = {};
    findargn("doctype", 3, buf, 33, 1);
    // An empty argument counts as no doctype given, which later makes the recognised type decide
    // by itself.
    xmlsettings.nodoctype = buf[0] == '\0';
    xmlsettings.doctype = buf;
    findargn("sheet", 5, buf, 33, 1);
    xmlsettings.sheet = buf;
    findargn("cells", 4, buf, 33, 1);
    xmlsettings.cells = buf;
    xmlsettings.firstrow = findopt("firstrow", 5, 0) == 1;
    xmlsettings.missing = findopt("missing", 4, 0) == 1;
    xmlsettings.allstring = findopt("allstring", 3, 0) == 1;
    xmlsettings.datestring = findopt("datestring", 4, 0) == 1;
    xmlsettings.nocompress = findopt("nocompress", 6, 0) == 1;
    if (!xmlsettings.nodoctype && xmlsettings.doctype != "dta" && xmlsettings.doctype != "excel")
        return xml_error_msg(111, xmlsettings.doctype);
    // Stops on a bad option list before the file system is touched.
    if (const int rc = chkopt(); rc != 0) return rc;
    dflttype("xml");
    const std::string fname = usingfile.filesp;
    std::string clean;
    // Two chances to find the file: srchfile first, then the cleaned name as it stands. Only when
    // both fail is the code 601.
    if (srchfile(fname.c_str(), clean, 0) == false) {
        cleanfn(fname.c_str(), clean);
        if (access(clean.c_str(), F_OK) != 0) return fierr(601, fname.c_str());
    }
    int rc = 0;
    // The content is examined even when doctype() was given, since the given type is compared with
    // it below.
    const std::string found = discover_doctype(fname, &rc);
    if (rc != 0) return rc;
    // With no doctype given, the choice is announced, as in "(using doctype(excel)) for" and the
    // file name. With one given, a mismatch ends the command: doctype(dta) on a workbook returns
    // code 115 before any reader runs.
    if (xmlsettings.nodoctype) {
        const outlev_keeper keep;
        outlevs.c_outlev = 1;
        spout21("(using doctype(");
        spout21(found.c_str());
        spout21(") for ");
        spoutnotml(fname.c_str());
        spout21(")\n");
    } else if (found != xmlsettings.doctype) {
        return xml_error_msg(115, "incompatible");
    }
    // found can only be "excel" or "dta" here, since an unrecognised file has already returned a
    // nonzero code.
    rc = found == "excel" ? xml_read_excel_worksheet(fname.c_str()) : xml_read_dta(fname.c_str());
    if (rc == 0 && found == "excel") return 0;
    if (rc == 0) {
        // The options that have no effect on a dataset file. Each one given is reported with
        // message 113 but its code is dropped, so xmluse with sheet() on a dta file still loads
        // the data and returns 0.
        const struct {
            bool given;
            const char* name;
        } kIgnored[] = {{xmlsettings.firstrow, "firstrow"},     {xmlsettings.missing, "missing"},
                        {xmlsettings.datestring, "datestring"}, {xmlsettings.nocompress, "nocompress"},
                        {xmlsettings.allstring, "allstring"},   {!xmlsettings.sheet.empty(), "sheet"},
                        {!xmlsettings.cells.empty(), "cells"}};
        for (const auto& o : kIgnored)
            if (o.given) xml_error_msg(113, o.name, "dta");
        return 0;
    }
    // A reader that fails may have filled part of the dataset, so everything is dropped before its
    // code is returned.
    drop_all(1);
    return rc;
}

}  // namespace

int xmluse() {
    const int rc = read_replacing(false, xmluse_u);
    // Set after read_replacing has returned, and on failure too, so i_nvar matches the number of
    // variables the dataset ends up with.
    dataset.i_nvar = dataset.nvar;
    return rc;
}

void register_builtins_xmluse(builtin_binder& b) { b.bind("xmluse", xmluse); }

}  // namespace talvo
