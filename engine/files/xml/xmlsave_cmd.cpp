// xmlsave: the dataset, or chosen variables and observations of it, written
// as an XML dataset file (doctype dta) or a one-sheet XML workbook (doctype
// excel), through a temporary file renamed over the target.
//
//   xmlsave filename [if] [in] [, replace legible dtd doctype(dta|excel)]
//   xmlsave varlist using filename [if] [in] [, options]
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/file_open.h"
#include "engine/files/dta_header.h"
#include "engine/files/replace_file.h"
#include "engine/files/text_cmds.h"
#include "engine/files/using_form.h"
#include "engine/files/xml/xml_dta.h"
#include "engine/files/xml/xml_excel.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {

int xmlsave_u() {
    std::string line;
    if (const int rc = parse_saving_line(line); rc != 0) return rc;
    if (dataset.nvar == 0 || vlist.lnvar == 0) return error(111);
    if (dataset.nobs == 0) {
        error(2000);
        return 2000;
    }
    xmlsettings = xmlsettingsdf{};
    xmlsettings.replace = findopt("replace", 7, 0) == 1;
    xmlsettings.legible = findopt("legible", 3, 0) == 1;
    xmlsettings.dtd = findopt("dtd", 3, 0) == 1;
    char doctype[40] = {};
    findargn("doctype", 3, doctype, 33, 1);
    xmlsettings.nodoctype = doctype[0] == '\0';
    xmlsettings.doctype = xmlsettings.nodoctype ? "dta" : doctype;
    if (xmlsettings.doctype != "dta" && xmlsettings.doctype != "excel")
        return xml_error_msg(111, xmlsettings.doctype);
    if (const int rc = chkopt(); rc != 0) return rc;

    dflttype("xml");
    const std::string fname = usingfile.filesp;
    std::string clean;
    cleanfn(fname.c_str(), clean);
    if (!xmlsettings.replace && access(clean.c_str(), F_OK) == 0) return fierr(602, fname.c_str());
    replacefile out;
    if (const int fd = out.open(fname, 0u); fd < 0) return -fd;
    if (const int rc = xmlsettings.doctype == "excel" ? xml_save_excel(out.fd()) : xml_save_dta(out.fd()); rc != 0) {
        out.abandon();
        return rc;
    }
    if (const int rc = out.commit(); rc != 0) return rc;
    char stamp[18];
    getstamp(stamp);
    macresave("S_FN", fname.c_str());
    if (auto f = frontend().update_datafile_name) f(fname.c_str());
    macresave("S_FNDATE", stamp);
    fierr(697, fname.c_str());
    return 0;
}

}  // namespace

int xmlsave() { return xmlsave_u(); }

void register_builtins_xmlsave(builtin_binder& b) { b.bind("xmlsave", xmlsave); }

}  // namespace talvo
