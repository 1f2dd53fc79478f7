// The debug command and its groups of listings.
#include "engine/core/debug_cmd.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/base/safemalloc.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/est/est_state.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr int kVersion = 1010;

int brk() { return breakcode(); }

void pr_nint(const char* name, long value) {
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%20s = %ld\n", name, value);
    spout21o();
}

void pr_nint2(const char* name, long value) {
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%20s = %ld %ld\n", name, value, value);
    spout21o();
}

unsigned long addr(const void* p) { return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p)); }

void list_basics() {
    group_header("Basics");
    pr_nint("version", kVersion);
    pr_nint("lastest", estres.lastest);
    pr_nint("sysclock", cmdloop.sysclock);
    pr_nint("break", breakpending() ? 1 : 0);
}

void list_sizes() {
    group_header("Sizes");
    pr_nint("BYTEORDER", 2);
    newline();
    pr_nint("sizeof(char)", sizeof(char));
    pr_nint2("sizeof(short int)", sizeof(short));
    pr_nint2("sizeof(int)", sizeof(int));
    pr_nint2("sizeof(long)", sizeof(long));
    pr_nint2("sizeof(float)", sizeof(float));
    pr_nint2("sizeof(double)", sizeof(double));
    pr_nint2("sizeof(char *)", sizeof(char*));
    newline();
    pr_nint("sizeof(boolean)", sizeof(unsigned char));
    pr_nint("sizeof(UByte)", sizeof(std::uint8_t));
    pr_nint("sizeof(SByte)", sizeof(std::int8_t));
    pr_nint("sizeof(Int2)", sizeof(std::int16_t));
    pr_nint("sizeof(UInt2)", sizeof(std::uint16_t));
    pr_nint("sizeof(Int4)", sizeof(std::int32_t));
    pr_nint("sizeof(UInt4)", sizeof(std::uint32_t));
    pr_nint("sizeof(Int)", sizeof(std::int32_t));
    pr_nint("sizeof(Pint)", sizeof(std::intptr_t));
    pr_nint("sizeof(UPint)", sizeof(std::uintptr_t));
    pr_nint("sizeof(Float)", sizeof(float));
    pr_nint("sizeof(Double)", sizeof(double));
    pr_nint("sizeof(Filepos)", sizeof(std::int64_t));
}

int list_term() {
    group_header("Term");
    return debughooks().term ? debughooks().term() : 0;
}

void list_memory() {
    group_header("Memory");
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "maxmaxvar=%d maxlrecl=%d\n", memlimits.maxmaxvar, static_cast<int>(dataset.maxlrecl));
    spout21o();
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "conslen=%d macrolen=%d\n", curcmd.conslen, curcmd.macrolen);
    spout21o();
    report_allocfixed(dataset.mapj);
    newline();
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "nvar %d nobs %d\n", dataset.nvar, dataset.nobs);
    spout21o();
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "mvar %d mobs %d tobs %d\n", memlimits.maxvar, dataset.maxobs, dataset.tmaxobs);
    spout21o();
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "lrecl %d\n", dataset.syslrecl);
    spout21o();
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%8x memsize\n", static_cast<unsigned>(dataarea.memorysize));
    spout21o();
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%8lx xtraptr\n", addr(dataset.xtraptr));
    spout21o();
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%8lx vlblptr\n", addr(dataarea.vlblptr));
    spout21o();
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%8lx cddaptr\n", addr(dataarea.cddaptr));
    spout21o();
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%8lx begin_of_memory\n", addr(dataset.mapj));
    spout21o();
    const unsigned char* top = dataset.mapj ? reinterpret_cast<const unsigned char*>(dataset.mapj) + memlimits.totalmemory : nullptr;
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%8lx cur_tm\n", addr(top));
    spout21o();
    // Where a fresh block lands relative to the data area.
    void* probe = safemalloc(12800);
    const unsigned long at = addr(probe);
    safefree(probe);
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "matsize=%d\n", memlimits.matsize);
    spout21o();
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "unfree %lx - %lx = %lx\n", at, addr(dataset.mapj), at - addr(dataset.mapj));
    spout21o();
}

int list_map() {
    group_header("Map");
    dmdebug(matrix_dims);
    return brk();
}

int list_obstest() {
    group_header("Obstest");
    return chk_obsptrs();
}

void list_os() {
    group_header("OS");
    int local = 0;
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "Stack pointer = %p\n", static_cast<void*>(&local));
    spout21o();
}

void retval_debug() {
    group_header("Retvals");
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "retval_flag = %d  local_retval_n = %d\n", retarrays.retval_flag, retarrays.local_retval_n);
    spout21o();
    for (int i = 0; i < retarrays.local_retval_n && i < kRetvalSlots; ++i) {
        const std::string head = std::to_string(i) + ".  |" + retarrays.local_retval_name[i] + "| ";
        spout21(head.c_str());
        reforms("%18.0g", retarrays.local_retval[i]);
        newline();
    }
}

void list_kova() {
    group_header("Kova");
    if (debughooks().kova) debughooks().kova();
}

int list_class() {
    if (const int rc = parse({.vable = perm_allowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .opable = perm_allowed}); rc != 0) return rc;
    const int top = findopt("top", 3, 0);
    const int summary = findopt("summary", 3, 0);
    char type[245];
    findargasis("type", 4, type, sizeof type);
    if (const int rc = chkopt(); rc != 0) return rc;
    if (!debughooks().cls) return not_available("debug class");
    group_header("Class");
    return debughooks().cls(top, summary, type);
}

void usage() {
    spouttmlat(1, "{p}\n",
                  "all basics sizes term memory map\n",
                  "kova\n",
                  "obstest os retvals{break}\n",
                  "only shown if specified:  class\n",
                  "{p_end}\n");
}

}  // namespace

int group_header(const char* title) {
    newline();
    outlevs.c_outlev = 0;
    const std::size_t len = std::strlen(title);
    dupch('-', len > 78 ? 8 : static_cast<int>(78 - len));
    blnk();
    spout21(title);
    const int rc = newline();
    outlevs.c_outlev = 1;
    return rc;
}

int chk_obsptrs() {
    for (std::int32_t k = 0; k < dataset.maxobs; ++k)
        if (dataset.mapj[k] < 0 || dataset.mapj[k] >= dataset.maxobs) return error(9998);
    for (std::int32_t k = dataset.maxobs; k < dataset.tmaxobs; ++k)
        if (dataset.mapj[k] < dataset.maxobs || dataset.mapj[k] >= dataset.tmaxobs) return error(9997);
    spout21("(obsptrs checked)\n");
    return 0;
}

int debugcmd() {
    outlev_keeper keep;
    const std::string word = gettok(prsestd);
    if (word.empty()) {
        usage();
        return 0;
    }
    if (word == "class") return list_class();
    const bool all = word == "all";
    if (all || word == "basics") list_basics();
    if (all || word == "sizes") list_sizes();
    if (all || word == "term")
        if (const int rc = list_term(); rc != 0) return rc;
    if (all || word == "memory") list_memory();
    if (all || word == "map")
        if (const int rc = list_map(); rc != 0) return rc;
    if (all || word == "obstest")
        if (const int rc = list_obstest(); rc != 0) return rc;
    if (all || word == "os") list_os();
    if (all || word == "retvals") retval_debug();
    if (all || word == "kova") list_kova();
    return 0;
}

void register_builtins_debug(builtin_binder& b) { b.bind("debug", debugcmd); }

}  // namespace talvo
