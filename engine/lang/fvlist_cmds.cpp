// testfv and dumpfv: the commands that try the factor-variable list reader
// and print the list it built.
#include <string>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/builtin_table.h"
#include "engine/lang/fvlist.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Holds two commands around the factor-variable reader: testfv passes its command line to parse
// with a factor-variable list required, and dumpfv prints the list last read. dumpfv calls no
// parser, so it leaves that list in place and can show what an earlier command built. It walks the
// terms in order and follows entry handles into the information tables, with dump_details printing
// a variable or factor and line writing each row.
const char* kindword(std::int32_t kind) {
    switch (kind) {
    case fvkind_variable: return "variable";
    case fvkind_factor: return "factor";
    case fvkind_interaction: return "interaction";
    default: return "unknown (BAD!!)";
    }
}

// The level is set back to 0 for each row, so one left by earlier output does not carry over.
void line(const std::string& s) {
    outlevs.c_outlev = 0;
    spout21((s + "\n").c_str());
}

// Prints nothing for an interaction; dumpfv handles that kind itself. pre is the indent: 8 blanks
// for a term, 12 for a member of an interaction.
void dump_details(fvtocdf& toc, const fvtermdf& e, const std::string& pre) {
    if (e.kind == fvkind_variable) {
        line(pre + "     name: " + e.name);
        line(pre + "   varnum: " + std::to_string(e.varnum));
    } else if (e.kind == fvkind_factor) {
        const fvfactorinfodf& f = toc.factorinfo[static_cast<std::size_t>(e.info)];
        line(pre + "     name: " + e.name);
        line(pre + "   varnum: " + std::to_string(e.varnum));
        line(pre + " basepref: " + std::to_string(f.basepref));
        line(pre + "  baseidx: " + std::to_string(f.baseidx));
    }
}

}  // namespace

int testfv() {
    if (const int rc = parse({.vable = perm_allowed, .wgtable = perm_allowed,
                              .wgtallowt = wgt_aweight | wgt_fweight | wgt_pweight | wgt_iweight,
                              .byable = perm_allowed, .opable = perm_allowed,
                              .parinfo = {.tsable = perm_allowed, .fvable = perm_required}}); rc != 0) return rc;
    // The result just selects the text printed at the end; the list is read the same way with or
    // without the option.
    const bool huh = findopt("huh", 3, 0) != 0;
    if (const int rc = chkopt(); rc != 0) return rc;
    line(huh ? "got huh" : "no huh");
    return 0;
}

int dumpfv() {
    // Both the marker object and the module's own list have to be present. fv_last is used rather
    // than fv_current because the list may come from an earlier command.
    if (dmfind0(kFvTocName, kDmFvToc) == nullptr || fv_last() == nullptr) return gnrnotfound(kFvTocName);
    fvtocdf& toc = *fv_last();
    line("state: " + std::to_string(toc.state));
    line("nterms: " + std::to_string(toc.nterms));
    line(std::string(toc.nfactors > 0 ? "has" : "does not have") + " factors");
    line(std::string(toc.ninteractions > 0 ? "has" : "does not have") + " interactions");
    line("");
    for (int t = 0; t < toc.nterms; ++t) {
        const fvtermdf e = toc.term(t);
        line("term " + std::to_string(t) + ": " + kindword(e.kind));
        if (e.kind == fvkind_interaction) {
            // info is an index into the table of the entry's own kind, so it may be used on
            // interinfo only after the kind test above; the same number in factorinfo is another
            // record.
            const fvinterinfodf& in = toc.interinfo[static_cast<std::size_t>(e.info)];
            line("    nfactors: " + std::to_string(in.factors.size()));
            for (std::size_t k = 0; k < in.factors.size(); ++k) {
                // Members are entry handles and not positions in the term list, so they go through
                // entry; toc.term would read the wrong record.
                const fvtermdf& m = toc.entry(in.factors[k]);
                line("    factor " + std::to_string(k) + ": " + kindword(m.kind) +
                     (m.kind == fvkind_factor ? "" : " (BAD!!)"));
                dump_details(toc, m, std::string(12, ' '));
            }
            line("       nvars: " + std::to_string(in.vars.size()));
            for (std::size_t k = 0; k < in.vars.size(); ++k) {
                const fvtermdf& m = toc.entry(in.vars[k]);
                line("       var " + std::to_string(k) + ": " + kindword(m.kind) +
                     (m.kind == fvkind_variable ? "" : " (BAD!!)"));
                dump_details(toc, m, std::string(12, ' '));
            }
        } else {
            dump_details(toc, e, std::string(8, ' '));
        }
        line("");
    }
    return 0;
}

void register_builtins_fvlist(builtin_binder& b) {
    b.bind("testfv", testfv);
    b.bind("dumpfv", dumpfv);
}

}  // namespace talvo
