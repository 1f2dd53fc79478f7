// The XML dataset format: header, descriptors, variable labels,
// characteristics, observations and value labels as an XML document with
// root "dta"; the writer, the reader's element callbacks, and the messages
// the XML readers share.
#include "engine/files/xml/xml_dta.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/chars.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/expr/expr_eval.h"
#include "engine/files/dta_header.h"
#include "engine/files/xml/xml_parser.h"
#include "engine/lang/lexical.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/talvo_write.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

// Writes the dataset in memory as a tagged text document and builds a dataset back from one.
// Writing is a single pass: the variables and the observation count are gathered first, then lines
// go through a buffer that remembers a write failure until the end. Reading is driven by the
// parser, which calls a callback per registered element name; the callbacks share a small counter
// record and fill the global dataset directly. They depend on document order: the header sets the
// number of observations, the variable list then creates the variables, and the later lists,
// labels and rows refer to variables that already exist. Numbered messages turn failures and notes
// into text plus a return code, and the settings object is shared with the worksheet reader and
// writer.
xmlsettingsdf xmlsettings;

void xml_errline(const std::string& text) {
    const outlev_keeper keep;
    outlevs.c_outlev = 3;
    spoutnotml(text.c_str());
    spout21("\n");
}

void xml_noteline(const std::string& text) {
    const outlev_keeper keep;
    outlevs.c_outlev = 1;
    spoutnotml(text.c_str());
    spout21("\n");
}

namespace {

void errline(const std::string& text) { xml_errline(text); }
void noteline(const std::string& text) { xml_noteline(text); }

// Callers print their detail lines first; this adds an empty line and lets fierr finish the
// message, and its result becomes the result of the calling entry.
int file610() {
    spout21("\n");
    return fierr(610, nullptr);
}

}  // namespace

// The flags t and n tell which optional words to put in. Codes 100 to 108 and 110 end in file610,
// 109 returns itself, and 111, 114 and 115 return 198. Codes 112, 113 and 116 are notes that
// return 0, so a caller may return the result directly without turning a note into a failure.
int xml_error_msg(int code, const std::string& text, const std::string& name) {
    const bool t = !text.empty(), n = !name.empty();
    switch (code) {
    case 100:
        errline("data type of Excel column not consistent");
        noteline("specifying the missing option will import inconsistent values as missing data");
        noteline("while the allstring option will import all as strings");
        return file610();
    case 101:
        errline("malformed XML document");
        if (t) errline(text);
        return file610();
    case 102:
        // With text "varname" and name "sort" this prints "could not find varname attribute in tag
        // sort"; without either it is just "could not find attribute".
        errline("could not find " + (t ? text + " attribute" : std::string("attribute")) + (n ? " in tag " + name : ""));
        return file610();
    case 103: errline("variable " + (t ? text + " has no type" : std::string("has no type"))); return file610();
    case 104: errline(text + " is an invalid string type"); return file610();
    case 105: errline(text + " is an unknown type"); return file610();
    case 106: errline("could not set value label" + (t ? " for " + text : "")); return file610();
    case 107: errline("could not set display format" + (t ? " for " + text : "")); return file610();
    case 108: errline("could not set variable label" + (t ? " for " + text : "")); return file610();
    case 109:
        errline("could not convert plain text to XML-compatible text");
        if (t) errline(text);
        return 109;
    case 110: errline("display format is too long"); return file610();
    case 111: errline("invalid DTD specification" + (t ? " " + text : "")); return 198;
    case 112: noteline("(excel sheet " + (t ? text + " " : "") + "not found; no data loaded)"); return 0;
    case 113:
        noteline("(" + (t ? text + " " : "") + "option ignored when using " + (n ? name + " " : "") + "doctype)");
        return 0;
    case 114: errline("invalid cell range"); return 198;
    case 115: errline((t ? text : std::string("unrecognizable")) + " XML doctype"); return 198;
    case 116: noteline("(more " + text + " in requested cell range than in data)"); return 0;
    default: return error(code);
    }
}

std::string xml_value_text(unsigned char type, double z) {
    // Missing values are the codes from misval_code(0) upward, so they must be caught before the
    // number formats or they would be printed as huge numbers. Code 1 gives ".a" and code 3 gives
    // ".c"; a value in that region that matches none of the 26 codes becomes a plain ".".
    if (z >= misval_code(0)) {
        for (unsigned k = 1; k <= 26; ++k)
            if (z == misval_code(k)) return std::string(".") + static_cast<char>('a' + k - 1);
        return ".";
    }
    // The longest text is a double of about 1.8e308 in the default branch: a sign, 309 digits, a
    // point and 25 decimals make 336 characters, which fits.
    char buf[400];
    switch (modernvartype(type)) {
    case kTypeByte: case kTypeInt: case kTypeLong:
        std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(z));
        return buf;
    case kTypeFloat: {
        // The fixed form while it reads back to the same float; tiny
        // magnitudes would come back 0 in it.
        std::snprintf(buf, sizeof buf, "%15.15f", z);
        if (static_cast<float>(std::strtod(buf, nullptr)) != static_cast<float>(z))
            std::snprintf(buf, sizeof buf, "%.9g", z);
        break;
    }
    default:
        // 0.5 survives the fixed form, but 1e-30 would come out as all zeros. The read-back test
        // catches that and switches to 17 significant digits, which are enough to identify any
        // double.
        std::snprintf(buf, sizeof buf, "%25.25f", z);
        if (std::strtod(buf, nullptr) != z) std::snprintf(buf, sizeof buf, "%.17g", z);
        break;
    }
    std::string s = buf;
    const std::size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a);
}

// The limit keeps the later cast to 32 bits exact. A negative count is not tested here, so callers
// must exclude it: cb_header refuses one and gen_vars raises it to 0.
int xml_set_nobs(long long v) {
    if (v > 2147483646LL) {
        errline("obs must be between 0 and 2,147,483,646");
        errline("As a possible solution, try increasing memory using -set memory-");
        return 198;
    }
    // One slot of maxobs is held back, so only the shortfall is requested: with maxobs 1000 and v
    // 1500 the call asks for 501 more. The count is set after this succeeds, so a failure leaves
    // nobs as it was.
    if (v > dataset.maxobs - 1)
        if (const int rc = repartobs(v - (dataset.maxobs - 1)); rc != 0) return error(rc);
    dataset.nobs = static_cast<std::int32_t>(v);
    return 0;
}

// --- writing -------------------------------------------------------------------

void xmlout::line(int level, const std::string& text) {
    // Level 0 is never indented, and the text must bring its own newline because none is added
    // here.
    if (xmlsettings.legible && level >= 1) buf_.append(static_cast<std::size_t>(level), '\t');
    buf_ += text;
    // Text collects until the buffer reaches 1,048,576 bytes, which keeps the number of write
    // calls small even though callers pass short lines.
    if (buf_.size() >= (1u << 20)) flush();
}

void xmlout::flush() {
    // After a failed write, later text is thrown away instead of kept, so a caller that goes on
    // producing lines does not grow the buffer without limit.
    if (failed_ || buf_.empty()) {
        buf_.clear();
        return;
    }
    // A short write counts as a failure too; the remainder is not retried. Only the flag is set
    // here, and the message waits for finish.
    if (talvo_write(fd_, buf_.data(), static_cast<long>(buf_.size())) != static_cast<long>(buf_.size()))
        failed_ = true;
    buf_.clear();
}

int xmlout::finish() {
    // The last block is usually below the flush size and still in memory, so a writer that ends
    // without calling finish loses it, and also loses the error report.
    flush();
    if (!failed_) return 0;
    errline("I/O error on write");
    return 693;
}

std::vector<std::int32_t> xml_saved_vars(std::int64_t* nsave) {
    std::vector<std::int32_t> vars;
    // Entries of zero or below in the parsed list name no variable and are skipped; the numbers
    // kept count from 1.
    for (std::int32_t k = 0; k < vlist.lnvar; ++k)
        if (const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(k)]; v > 0) vars.push_back(v);
    *nsave = 0;
    // The condition is evaluated over the whole range in advance because both file formats state
    // the number of rows before the rows themselves. The writers repeat the same loop and the same
    // test, so the stated count and the rows written agree.
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j)
        if (selobs(j)) ++*nsave;
    return vars;
}

namespace {

constexpr const char* kDtd[] = {
    "<!DOCTYPE dta [", "<!ELEMENT dta (header, descriptors,", "variable_labels, expansion,",
    "data, value_labels)>", "<!ELEMENT header (ds_format, byteorder,", "filetype, nvar, nobs, data_label,",
    "time_stamp)>", "<!ELEMENT ds_format (#PCDATA)>", "<!ELEMENT byteorder (#PCDATA)>",
    "<!ELEMENT filetype (#PCDATA)>", "<!ELEMENT nvar (#PCDATA)>", "<!ELEMENT nobs (#PCDATA)>",
    "<!ELEMENT data_label (#PCDATA)>", "<!ELEMENT time_stamp (#PCDATA)>",
    "<!ELEMENT descriptors (typelist, varlist,", "srtlist, fmtlist, lbllist)>", "<!ELEMENT typelist (type)+>",
    "<!ELEMENT type (#PCDATA)>", "<!ATTLIST type varname IDREF #REQUIRED>", "<!ELEMENT varlist (variable)+>",
    "<!ELEMENT variable EMPTY>", "<!ATTLIST variable varname ID #REQUIRED>", "<!ELEMENT srtlist (sort)*>",
    "<!ELEMENT sort EMPTY>", "<!ATTLIST sort varname IDREF #REQUIRED>", "<!ELEMENT fmtlist (fmt)+>",
    "<!ELEMENT fmt (#PCDATA)>", "<!ATTLIST fmt varname IDREF #REQUIRED>", "<!ELEMENT lbllist (lblname)*>",
    "<!ELEMENT lblname (#PCDATA)>", "<!ATTLIST lblname varname IDREF #REQUIRED>",
    "<!ELEMENT variable_labels (vlabel)*>", "<!ELEMENT vlabel (#PCDATA)>",
    "<!ATTLIST vlabel varname IDREF #REQUIRED>", "<!ELEMENT expansion (char)*>", "<!ELEMENT char (#PCDATA)>",
    "<!ATTLIST char name  NMTOKEN #REQUIRED>", "<!ATTLIST char vname NMTOKEN #REQUIRED>",
    "<!ELEMENT data (o)*>", "<!ELEMENT o (v)*>", "<!ATTLIST o num NMTOKEN #IMPLIED>",
    "<!ELEMENT v (#PCDATA)*>", "<!ATTLIST v varname IDREF #IMPLIED>", "<!ELEMENT value_labels (vallab)*>",
    "<!ELEMENT vallab (label)+>", "<!ATTLIST vallab name  NMTOKEN #REQUIRED>", "<!ELEMENT label (#PCDATA)>",
    "<!ATTLIST label value NMTOKEN #REQUIRED>", "]>",
};

int dtd_level(std::size_t i, std::size_t n) {
    // The first and last entries frame the list and stay at the margin. Between them an entry
    // starting with "<!" opens a declaration at level 1, and a continuation such as "data,
    // value_labels)>" goes to level 2.
    if (i == 0 || i + 1 == n) return 0;
    const std::string s = kDtd[i];
    return s.rfind("<!", 0) == 0 ? 1 : 2;
}

std::string attr(const char* name, const std::string& value) {
    // attr("varname", "mpg") gives varname='mpg'; the value is escaped here, so callers pass it
    // raw.
    return std::string(name) + "='" + xml_escape(value) + "'";
}

// One list of the descriptors: per saved variable "<tag varname='name'>",
// its text and the end tag, between the list's tags.
template <class Text>
void perlist(xmlout& w, int level, const std::string& list, const std::string& tag,
             const std::vector<std::int32_t>& vars, Text text) {
    w.line(level, "<" + list + ">\n");
    // The result of text(v) goes into the file as it is, so a callback whose text can contain
    // markup characters has to escape it itself, as the format and label callbacks do. Variable
    // numbers count from 1, hence the v - 1.
    for (const auto v : vars)
        w.line(level + 1, "<" + tag + " " + attr("varname", dataset.varlist[v - 1]) + ">" + text(v) + "</" + tag + ">\n");
    w.line(level, "</" + list + ">\n");
}

}  // namespace

// Writes the sections in the order the reader needs them. A break returns 1 at once and drops
// whatever is still buffered, so the file is then incomplete; the descriptor stays open in either
// case and belongs to the caller.
int xml_save_dta(int fd) {
    xmlout w(fd);
    std::int64_t nsave = 0;
    const std::vector<std::int32_t> vars = xml_saved_vars(&nsave);

    w.line(0, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    if (xmlsettings.dtd) {
        const std::size_t n = std::size(kDtd);
        for (std::size_t i = 0; i < n; ++i) w.line(dtd_level(i, n), std::string(kDtd[i]) + "\n");
    }
    char stamp[18];
    getstamp(stamp);
    // The stamp is copied to a string so that the blanks at both ends can be cut off before it is
    // written.
    std::string ts = stamp;
    while (!ts.empty() && ts.back() == ' ') ts.pop_back();
    while (!ts.empty() && ts.front() == ' ') ts.erase(0, 1);
    w.line(0, "<dta>\n");
    w.line(1, "<header>\n");
    // Of the header fields, cb_header reads back nobs, data_label and time_stamp. The variable
    // count is not taken from nvar on reading; it follows from the variables that cb_varlist
    // creates.
    w.line(2, "<ds_format>113</ds_format>\n");
    w.line(2, "<byteorder>LOHI</byteorder>\n");
    w.line(2, "<filetype>1</filetype>\n");
    w.line(2, "<nvar>" + std::to_string(vars.size()) + "</nvar>\n");
    w.line(2, "<nobs>" + std::to_string(nsave) + "</nobs>\n");
    w.line(2, "<data_label>" + xml_escape(datastate.datalbl) + "</data_label>\n");
    w.line(2, "<time_stamp>" + xml_escape(ts) + "</time_stamp>\n");
    w.line(1, "</header>\n");
    w.line(1, "<descriptors>\n");
    // The type list has to precede varlist: when the reader reaches varlist it looks for typelist
    // among the nodes already parsed. The lists after varlist look variables up by name and so
    // have to follow it.
    perlist(w, 2, "typelist", "type", vars, [](std::int32_t v) { return std::string(exvtype(dataset.typlist[v - 1])); });
    w.line(2, "<varlist>\n");
    for (const auto v : vars) w.line(3, "<variable " + attr("varname", dataset.varlist[v - 1]) + "/>\n");
    w.line(2, "</varlist>\n");
    w.line(2, "<srtlist>\n");
    // The leading sort keys that are saved.
    for (int k = 0; dataset.srtlist[k] != 0; ++k) {
        bool saved = false;
        for (const auto v : vars) saved = saved || v == dataset.srtlist[k];
        // A key after an unsaved one says nothing on its own. Data sorted by a, b, c and saved
        // without b are sorted by a alone, so the list ends there although c is in the file.
        if (!saved) break;
        w.line(3, "<sort " + attr("varname", dataset.varlist[dataset.srtlist[k] - 1]) + "/>\n");
    }
    w.line(2, "</srtlist>\n");
    perlist(w, 2, "fmtlist", "fmt", vars, [](std::int32_t v) { return xml_escape(dataset.fmtlist[v - 1]); });
    perlist(w, 2, "lbllist", "lblname", vars, [](std::int32_t v) { return xml_escape(dataset.lbllist[v - 1]); });
    w.line(1, "</descriptors>\n");
    perlist(w, 1, "variable_labels", "vlabel", vars, [](std::int32_t v) {
        std::vector<char> lab(static_cast<std::size_t>(curcmd.macrolen) + 1);
        getvarlab(v, lab.data());
        return xml_escape(lab.data());
    });
    w.line(1, "<expansion>\n");
    {
        // Both buffers hold a name of 32 characters and its terminator, and charnext refills them
        // at each step of the walk.
        char owner[33], cname[33];
        for (chardf* c = charnext(nullptr, nullptr, owner, cname, nullptr); c != nullptr;
             c = charnext(c, nullptr, owner, cname, nullptr)) {
            // The length is capped at kCharTextMax, so the copy stops there even if no terminator
            // comes earlier.
            const std::string text(charcontents(c), strnlen(charcontents(c), kCharTextMax));
            w.line(2, "<char " + attr("name", cname) + " " + attr("vname", owner) + ">" + xml_escape(text) + "</char>\n");
        }
    }
    w.line(1, "</expansion>\n");
    w.line(1, "<data>\n");
    // Counts the rows written, not the observation number: if only observations 3 and 7 are
    // selected, they are numbered 1 and 2.
    std::int64_t k = 0;
    char sbuf[kStrMax + 1];
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (breakpending()) return 1;
        if (!selobs(j)) continue;
        ++k;
        // The num and varname attributes are written only in the legible form. The reader ignores
        // num and, when varname is absent, assigns the cells by position, so the compact form
        // relies on every row listing the variables in varlist order.
        w.line(2, xmlsettings.legible ? "<o num='" + std::to_string(k) + "'>\n" : std::string("<o>\n"));
        for (const auto v : vars) {
            const unsigned char t = dataset.typlist[v - 1];
            const std::string val = isstrtype(t) ? std::string(stalvo_data(v, j, sbuf)) : xml_value_text(t, talvo_data(v, j));
            w.line(3, (xmlsettings.legible ? "<v " + attr("varname", dataset.varlist[v - 1]) + ">" : std::string("<v>")) +
                          xml_escape(val) + "</v>\n");
        }
        w.line(2, "</o>\n");
        // Once a write has failed the rest of the rows would only be discarded, so the loop ends
        // early; the closing lines below are dropped as well and finish reports 693.
        if (w.failed()) break;
    }
    w.line(1, "</data>\n");
    w.line(1, "<value_labels>\n");
    {
        char name[64];
        std::vector<char> text(kVlMaxText + 1);
        // The walk covers the value labels in memory without comparing them with vars, so a label
        // is written even when no saved variable uses it.
        for (void* p = dmnext(nullptr, name, kDmValLabel, nullptr); p != nullptr; p = dmnext(p, name, kDmValLabel, nullptr)) {
            const auto* t = static_cast<const vallabdf*>(p);
            w.line(2, "<vallab " + attr("name", name) + ">\n");
            for (int i = 0; i < vlnmappings(t); ++i) {
                double value = 0;
                vlgetmapping(t, i, &value, text.data());
                // Going through the common formatter lets a label attached to a missing value
                // appear as ".a" and the like, the form that cb_value_labels converts back.
                w.line(3, "<label value='" + xml_value_text(kTypeLong, value) + "'>" + xml_escape(text.data()) +
                              "</label>\n");
            }
            w.line(2, "</vallab>\n");
        }
    }
    w.line(1, "</value_labels>\n");
    w.line(0, "</dta>\n");
    return w.finish();
}

// --- reading -------------------------------------------------------------------

namespace {

// The record every callback receives through cb->user. cb_header sets both counters and cb_o
// advances obs, comparing it with nobs to ignore surplus rows.
struct dtareader {
    std::int64_t obs = 0;     // observations read
    std::int64_t nobs = 0;    // observations the header gives
};

std::string attrval(const xmlnodedf* n, const char* name, bool* found) {
    const xmlattrdf* a = xml_find_attribute(n, name);
    *found = a != nullptr;
    // An absent attribute and an empty one both give an empty string; only *found tells them
    // apart.
    return a ? a->value : std::string();
}

// The elements of a list element: its element children.
template <class F>
int each_child(xmlnodedf* node, F f) {
    // Text and other node kinds between the elements are passed over. The first nonzero result of
    // f ends the walk and is returned. The next sibling is read after f has run, so f must leave
    // the node in place.
    for (xmlnodedf* c = node->first_child; c; c = c->next_sibling) {
        if (c->kind != kXmlElement && c->kind != kXmlEmpty) continue;
        if (const int rc = f(c); rc) return rc;
    }
    return 0;
}

// A variable named in an attribute, looked up as typed names are; 0 none.
std::int32_t named_var(const std::string& name) {
    if (name.empty() || name.size() > 32) return 0;
    const int v = talvo_findvar(name.c_str(), 11, 0);
    // A result outside 1 to nvar is turned into 0, so callers have one value to test before they
    // index the dataset arrays.
    return v >= 1 && v <= dataset.nvar ? v : 0;
}

int cb_header(xmldocdf* doc, xmlnodedf* node, xmlcbdf* cb) {
    auto* st = static_cast<dtareader*>(cb->user);
    st->obs = 0;
    // Without a count no storage can be sized, so a missing nobs element ends the read with 2000.
    xmlnodedf* n = xml_find(doc->nodes, "nobs", kXmlElement);
    if (!n) {
        errline("malformed XML document");
        errline("nobs element was not found");
        file610();
        error(2000);
        return 2000;
    }
    const std::string t = xml_tag_text(n, 64);
    char* end = nullptr;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    // No leading number, or a negative one, is refused; 0 is accepted and gives variables without
    // observations.
    if (v < 0 || end == t.c_str()) {
        errline("bad nobs data; must be positive integer");
        return 2000;
    }
    // This must happen before any variable is made, because cb_varlist fills each new variable for
    // observations 1 to dataset.nobs.
    if (const int rc = xml_set_nobs(v); rc != 0) return rc;
    st->nobs = v;
    xmlnodedf* dl = xml_find_child(node, "data_label", kXmlElement);
    if (!dl) {
        errline("no data_label element found");
        return file610();
    }
    const std::string label = xml_tag_text(dl, kDataLabelSize - 1);
    std::snprintf(datastate.datalbl, sizeof datastate.datalbl, "%s", label.c_str());
    if (!label.empty()) noteline("(" + label + ")");
    xmlnodedf* ts = xml_find_child(node, "time_stamp", kXmlElement);
    if (!ts) {
        errline("no time_stamp element found");
        return file610();
    }
    macresave("S_FNDATE", xml_tag_text(ts, 98).c_str());
    return 0;
}

// Creates the variables in varlist order and takes each type from the type list by name, so the
// two lists need not be in the same order.
int cb_varlist(xmldocdf* doc, xmlnodedf* node, xmlcbdf*) {
    xmlnodedf* tl = xml_find(doc->nodes, "typelist", kXmlElement);
    if (!tl) {
        errline("no typelist element found");
        return file610();
    }
    std::map<std::string, xmlnodedf*> types;
    each_child(tl, [&](xmlnodedf* c) {
        bool f = false;
        const std::string n = attrval(c, "varname", &f);
        // emplace keeps the first entry, so when a name occurs twice in the type list the earlier
        // type counts.
        if (f && c->name == "type") types.emplace(n, c);
        return 0;
    });
    return each_child(node, [&](xmlnodedf* c) {
        bool f = false;
        const std::string name = attrval(c, "varname", &f);
        if (!f) return xml_error_msg(102, "varname", "type");
        if (name.size() > 32 || chkname(name.c_str(), 1) != 0) return 198;
        const auto it = types.find(name);
        // A variable with no entry in the type list is passed over without a message, and no
        // variable is made for it.
        if (it == types.end()) return 0;
        const xmlnodedf* tx = it->second->first_child;
        if (!tx || tx->kind != kXmlText) return xml_error_msg(103, name);
        const std::string& t = tx->text;
        unsigned char type = 0;
        if (t == "byte") type = kTypeByte;
        else if (t == "int") type = kTypeInt;
        else if (t == "long") type = kTypeLong;
        else if (t == "float") type = kTypeFloat;
        else if (t == "double") type = kTypeDouble;
        else if (t.rfind("str", 0) == 0 && t.size() > 3 && t.size() <= 8 &&
                 t.find_first_not_of("0123456789", 3) == std::string::npos) {
            // The length test above allows at most five digits, so the conversion cannot overflow.
            // "str18" gives 18, and that width itself serves as the storage type of the string
            // variable.
            const long w = std::strtol(t.c_str() + 3, nullptr, 10);
            if (w > kStrMax) return xml_error_msg(104, name);
            if (w == 0) return xml_error_msg(105, name);
            type = static_cast<unsigned char>(w);
        } else {
            return xml_error_msg(105, name);
        }
        if (const int rc = addvar(name.c_str(), type); rc) return rc;
        // The variable just added is the last one, so nvar is its number. Filling it now means
        // that rows or cells the file leaves out read as empty strings or missing values.
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
            if (isstrtype(type)) sstore(dataset.nvar, j, "");
            else store(dataset.nvar, j, misval_code(0));
        }
        return 0;
    });
}

int cb_srtlist(xmldocdf*, xmlnodedf* node, xmlcbdf*) {
    int k = 0;
    dataset.srtlist[0] = 0;
    // The result of the walk is dropped on purpose: a nonzero return only stops it. An unknown or
    // repeated variable ends the sort list and the keys before it stay, because a later key has
    // meaning only within the earlier ones.
    each_child(node, [&](xmlnodedf* c) {
        bool f = false;
        const std::string name = attrval(c, "varname", &f);
        if (!f) return xml_error_msg(102, "varname", "sort");
        const std::int32_t v = named_var(name);
        if (v == 0 || k >= dataset.nvar) return -1;
        for (int i = 0; i < k; ++i)
            if (dataset.srtlist[i] == v) return -1;
        dataset.srtlist[k++] = static_cast<std::int16_t>(v);
        // The zero after the last key marks the end of the list, and it is rewritten after each
        // key so that the list is terminated wherever the walk stops.
        dataset.srtlist[k] = 0;
        return 0;
    });
    return 0;
}

// The descriptor lists: each child names a variable that gets its text.
template <class Set>
int each_named(xmlnodedf* node, const char* tag, int failcode, Set set) {
    return each_child(node, [&](xmlnodedf* c) {
        // An element without content changes nothing, so the variable keeps the format or label it
        // already has.
        if (!c->first_child) return 0;
        bool f = false;
        const std::string name = attrval(c, "varname", &f);
        if (!f) return xml_error_msg(102, "varname", tag);
        const std::int32_t v = named_var(name);
        if (v == 0) return xml_error_msg(failcode, name);
        return set(v, c, name);
    });
}

int cb_fmtlist(xmldocdf*, xmlnodedf* node, xmlcbdf*) {
    return each_named(node, "fmt", 107, [](std::int32_t v, xmlnodedf* c, const std::string& name) {
        // Up to 64 characters are requested so that a format longer than 48 is noticed and refused
        // instead of being cut to something different.
        const std::string t = xml_tag_text(c, 64);
        if (t.size() > 48) return xml_error_msg(110);
        // The second argument follows the type of the variable, so a string format on a numeric
        // variable, or the reverse, is rejected.
        if (chkfmt(t.c_str(), isstrtype(dataset.typlist[v - 1]) ? 2 : 1) != 0) return xml_error_msg(107, name);
        std::snprintf(dataset.fmtlist[v - 1], kFmtSize, "%s", t.c_str());
        return 0;
    });
}

int cb_lbllist(xmldocdf*, xmlnodedf* node, xmlcbdf*) {
    return each_named(node, "lblname", 106, [](std::int32_t v, xmlnodedf* c, const std::string& name) {
        const std::string t = xml_tag_text(c, 32);
        // Only the form of the name is checked. The label itself may not exist yet, because
        // value_labels is written near the end of the file.
        if (!t.empty() && chkname(t.c_str(), 0) != 0) return xml_error_msg(106, name);
        std::snprintf(dataset.lbllist[v - 1], kVarNameSize, "%s", t.c_str());
        return 0;
    });
}

int cb_varlabels(xmldocdf*, xmlnodedf* node, xmlcbdf*) {
    return each_named(node, "vlabel", 108, [](std::int32_t v, xmlnodedf* c, const std::string& name) {
        if (putvarlab(v, xml_tag_text(c, 80).c_str()) != 0) return xml_error_msg(108, name);
        return 0;
    });
}

int cb_expansion(xmldocdf*, xmlnodedf* node, xmlcbdf*) {
    return each_child(node, [](xmlnodedf* c) {
        bool f = false;
        const std::string name = attrval(c, "name", &f);
        if (!f) return xml_error_msg(102, "name", "char");
        const std::string owner = attrval(c, "vname", &f);
        if (!f) return xml_error_msg(102, "vname", "char");
        // Only characteristics of the dataset and of its variables are kept.
        if (name.empty() || name.size() > 32 || (owner != "_dta" && sysfindvar(owner.c_str()) <= 0)) return 0;
        if (is_hidden_marker(owner.c_str())) return 0;
        // The text is limited to kCharTextMax, the same limit the writer applies, so a
        // characteristic it wrote is not shortened on the way back.
        if (const int rc = charsave(owner.c_str(), name.c_str(), xml_tag_text(c, kCharTextMax).c_str()); rc)
            return rc;
        return 0;
    });
}

int cb_o(xmldocdf*, xmlnodedf* node, xmlcbdf* cb) {
    auto* st = static_cast<dtareader*>(cb->user);
    // Rows beyond the count in the header are ignored without an error. This also keeps the 32-bit
    // cast below exact, since nobs was bounded by xml_set_nobs.
    if (++st->obs > st->nobs) return 0;
    const auto j = static_cast<std::int32_t>(st->obs);
    std::int32_t v = 0;
    for (xmlnodedf* c = node->first_child; c; c = c->next_sibling) {
        if ((c->kind != kXmlElement && c->kind != kXmlEmpty) || c->name != "v") continue;
        // A named cell sets the position and an unnamed one takes the next: unnamed cells fill
        // variables 1, 2, 3, and an unnamed cell after one that names variable 5 goes to variable
        // 6.
        if (const xmlattrdf* a = xml_find_attribute(c, "varname")) v = named_var(a->value);
        else ++v;
        // The name is unknown or the row has more cells than there are variables; the cell is
        // skipped and the rest of the row still read.
        if (v < 1 || v > dataset.nvar) continue;
        const std::string t = xml_tag_text(c, kStrMax);
        if (isstrtype(dataset.typlist[v - 1])) {
            sstore(v, j, t.c_str());
        } else {
            double z = misval_code(0);
            // Text that does not convert is stored as missing and does not stop the read.
            if (cnvstoz(t.c_str(), &z, 1) != 0) z = misval_code(0);
            store(v, j, z);
        }
    }
    return breakpending() ? 1 : 0;
}

int cb_value_labels(xmldocdf*, xmlnodedf* node, xmlcbdf*) {
    return each_child(node, [](xmlnodedf* c) {
        if (c->name != "vallab") return 0;
        bool f = false;
        const std::string name = attrval(c, "name", &f);
        if (!f) return xml_error_msg(102, "name", "vallab");
        if (name.empty() || name.size() > 32 || chkname(name.c_str(), 0) != 0) return xml_error_msg(106, name);
        // A label that is already defined wins: the note is printed and the whole element from the
        // file is skipped.
        if (vlfind(name.c_str())) {
            noteline("(label " + name + " already defined)");
            return 0;
        }
        vallabdf* t = vlallocate(name.c_str(), 0, 0);
        if (!t) return vlwhy();
        return each_child(c, [&](xmlnodedf* l) {
            bool has = false;
            const std::string vt = attrval(l, "value", &has);
            if (!has) return xml_error_msg(102, "value", "label");
            double value = 0;
            // A value that does not convert, or that vlable turns down, loses only its own
            // mapping; the other labels of the set are still added.
            if (cnvstoz(vt.c_str(), &value, 1) != 0 || vlable(0, value) != 0) return 0;
            // A result of zero or more is the index of an existing mapping, whose first text then
            // stays. A negative one is the complement of the place to insert: -3 gives ~at = 2.
            const int at = vlfindval(t, nullptr, 0, value);
            if (at >= 0) return 0;
            vallabdf* grown = vladdlab(t, ~at, xml_tag_text(l, kVlMaxText).c_str(), value);
            if (!grown) return vlwhy();
            // Adding may hand back a different table, so t is replaced; it is captured by
            // reference so that the next label uses the new pointer.
            t = grown;
            return 0;
        });
    });
}

}  // namespace

int xml_read_dta(const char* path) {
    dtareader st;
    xmldocdf doc;
    // The order of this table does not matter; the callbacks run as their elements come up in the
    // document. All of them receive the same counter record.
    const struct {
        const char* name;
        xmlcallback fn;
    } kCallbacks[] = {
        {"header", cb_header},       {"varlist", cb_varlist},           {"srtlist", cb_srtlist},
        {"fmtlist", cb_fmtlist},     {"lbllist", cb_lbllist},           {"variable_labels", cb_varlabels},
        {"expansion", cb_expansion}, {"o", cb_o},                       {"value_labels", cb_value_labels},
    };
    for (const auto& c : kCallbacks)
        if (const int rc = xml_add_callback(&doc, c.name, c.fn, &st); rc) return error(rc);
    const int rc = xml_parse_doc(path, &doc);
    if (rc) return rc;
    // The file name is recorded only after the whole document has been read, so a failed read
    // leaves S_FN and the displayed name alone.
    macresave("S_FN", path);
    if (auto f = frontend().update_datafile_name) f(path);
    dataset.i_nvar = dataset.nvar;
    return 0;
}

}  // namespace talvo
