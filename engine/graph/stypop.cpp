// Style lists: the style names of one class found as style files along the
// ado path, in the order the files ask for, stored with their labels as
// string arrays of global class objects; the removal of such lists; and the
// location of one style's file for saving.
#include "engine/graph/stypop.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/workdir.h"
#include "engine/data/file_open.h"
#include "engine/lang/class/cls_access.h"
#include "engine/lang/class/cls_run.h"
#include "engine/lang/class/cls_store.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/pathjoin.h"
#include "engine/net/pathlist.h"
#include "engine/net/path_suffix.h"
#include "engine/net/stsio.h"
#include "engine/net/sysdir.h"
#include "engine/net/tv_dir.h"
#include "engine/output/output.h"

namespace talvo {

// Collects the style files of one class along the ado path and stores their names and labels as
// two arrays, each a member of its own global object. stypop_u runs the build: it stops early if
// the array already exists, scans the path directories into a stylelistdf, sorts that list and
// hands two of its columns to register_subnames. stypop_clear has to run before an existing list
// can be built afresh. The extension in stypop_state is shared by the build and by
// stypopstylefile, so it must be set before either runs; the latter ignores the ado path and
// searches the system directories.
stypopdf stypop_state;

namespace {

constexpr int kMaxStyles = 500;
constexpr std::size_t kStyleNameMax = 32;
constexpr std::size_t kKeywordLineMax = 80;
// The largest 32-bit integer, so a style without a usable sequence line sorts behind the numbered
// ones.
constexpr std::int32_t kNoOrder = 2147483647;
constexpr int kMetaCount = 15;

// One populate run's collection.
struct stylelistdf {
    // Parallel columns: index i is the same style in all three, so whatever adds or moves an entry
    // must do it in each.
    std::vector<std::string> name, label;
    std::vector<std::int32_t> order;
    bool has(const std::string& n) const {
        for (const std::string& x : name)
            if (x == n) return true;
        return false;
    }
    void add(const std::string& n, const std::string& l, std::int32_t o) {
        // Entries past 500 are dropped without an error. Sorting comes after the scan, so the
        // order of discovery, not the sequence, decides which ones stay.
        if (static_cast<int>(name.size()) >= kMaxStyles) return;
        name.push_back(n);
        label.push_back(l);
        order.push_back(o);
    }
};

std::string capitalised(const std::string& name) {
    std::string l = name;
    if (!l.empty() && l[0] >= 'a' && l[0] <= 'z') l[0] = static_cast<char>(l[0] - 'a' + 'A');
    return l;
}

// The next word of a keyword line: a double-quoted text without its
// quotes, or a run of non-blanks.
std::string word(const std::string& line, std::size_t* at) {
    // *at is a cursor: it ends just behind the word, or at the end of the line when only blanks
    // remain.
    std::size_t p = line.find_first_not_of(" \t", *at);
    if (p == std::string::npos) {
        *at = line.size();
        return "";
    }
    std::size_t end;
    std::string w;
    if (line[p] == '"') {
        end = line.find('"', p + 1);
        // For the line label "My style", p is 6 and the closing quote is at 15, so substr(7, 8)
        // gives My style and the cursor moves to 16. Without a closing quote the rest of the line
        // is taken.
        w = line.substr(p + 1, end == std::string::npos ? std::string::npos : end - p - 1);
        end = end == std::string::npos ? line.size() : end + 1;
    } else {
        end = line.find_first_of(" \t", p);
        if (end == std::string::npos) end = line.size();
        w = line.substr(p, end - p);
    }
    *at = end;
    return w;
}

// Reads the "sequence" and "label" lines of a style file; false when the
// file cannot be opened.
bool read_keywords(const std::string& path, std::int32_t* order, std::string* label) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bool seq = false, lab = false;
    std::string line;
    // Stops once both keywords were seen; until then a repeated keyword can replace the earlier
    // value. A keyword counts as seen even when its value is rejected.
    while (!(seq && lab) && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kKeywordLineMax) continue;
        std::size_t at = 0;
        const std::string key = word(line, &at);
        if (key == "sequence") {
            seq = true;
            const std::string v = word(line, &at);
            int n = 0;
            // An unusable value leaves *order as the caller set it, and the same holds for *label
            // below, so callers preset their defaults.
            if (chkifint(v.c_str()) == 0 && cnvstoi(v.c_str(), &n) == 0) *order = n;
        } else if (key == "label") {
            lab = true;
            const std::string v = word(line, &at);
            if (!v.empty() && v.size() <= kStyleNameMax) *label = v;
        }
    }
    return true;
}

// The style name of file f for class c and extension ext, or "" when the
// file is not such a style file.
std::string match(const std::string& f, const std::string& c, const std::string& ext) {
    if (f.size() <= c.size() + 1 || f.compare(0, c.size(), c) != 0 || f[c.size()] != '-') return "";
    const std::size_t start = c.size() + 1;
    // The first dot behind the dash must start the extension. With class areastyle and .style,
    // areastyle-foo.style gives foo, while areastyle-a.b.style fails because .b.style is compared.
    const std::size_t dot = f.find('.', start);
    if (dot == std::string::npos || f.compare(dot, std::string::npos, ext) != 0) return "";
    const std::string name = f.substr(start, dot - start);
    return name.size() <= kStyleNameMax ? name : "";
}

void scan_dir(const std::string& dir, const std::string& c, const std::string& ext, stylelistdf& list) {
    tvdirdf d;
    if (tv_dir_open(&d, dir.c_str()) != 0) return;
    const tv_dir_guard guard(d);
    tvdirent e;
    while (tv_dir_next(&d, kDirEntFile, &e) == 0) {
        const std::string name = match(e.name, c, ext);
        if (name.empty()) continue;
        const std::string path = pathjoined(dir.c_str(), e.name);
        // A p# file is a template for numbered styles: p#line with sequence 100 yields p1line with
        // order 100, p2line with 101, up to p15line with 114. Its label line is ignored, as labels
        // are made from the generated names.
        if (name.size() >= 2 && name[0] == 'p' && name[1] == '#') {
            std::int32_t s = kNoOrder;
            std::string unused;
            if (!read_keywords(path, &s, &unused)) continue;
            const std::string rest = name.substr(2);
            for (int k = 1; k <= kMetaCount; ++k) {
                const std::string gen = "p" + std::to_string(k) + rest;
                // The number can lengthen the name: a 32-character template fits for p1 to p9 but
                // not from p10 on.
                if (gen.size() > kStyleNameMax) continue;
                // Added in 64 bits because s may already be kNoOrder; the sum is then capped back
                // to it.
                const std::int64_t o = static_cast<std::int64_t>(s) + (k - 1);
                list.add(gen, capitalised(gen), o > kNoOrder ? kNoOrder : static_cast<std::int32_t>(o));
            }
            continue;
        }
        // A file for one particular number, such as p3line, is skipped; numbered names enter the
        // list through templates.
        if (name[0] == 'p' && name.size() >= 2 && name[1] >= '0' && name[1] <= '9') continue;
        // The directory scanned first wins for a name, so a later file of the same name changes
        // neither label nor order.
        if (list.has(name)) continue;
        std::int32_t order = kNoOrder;
        std::string label = capitalised(name);
        // An unreadable file does not claim its name, so a readable one in a later directory can
        // still supply it.
        if (!read_keywords(path, &order, &label)) continue;
        list.add(name, label, order);
    }
}

// By order, then by name compared as unsigned bytes.
void sort_list(stylelistdf& l) {
    const std::size_t n = l.name.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            // Names are compared as text, so on equal order p10line comes before p1line, and
            // p1line before p2line.
            const bool swap =
                l.order[j] < l.order[i] || (l.order[j] == l.order[i] && std::strcmp(l.name[j].c_str(), l.name[i].c_str()) < 0);
            if (!swap) continue;
            std::swap(l.name[i], l.name[j]);
            std::swap(l.label[i], l.label[j]);
            std::swap(l.order[i], l.order[j]);
        }
}

// The instance a global name reaches, nullkey when there is none; *other
// is set when the name exists but is no instance.
clskey global_instance(const std::string& name, bool* other) {
    *other = false;
    clskey k = cls_find_top(name.c_str());
    if (k == nullkey) return nullkey;
    const clsnode* n = cls_drill(&k);
    if (n == nullptr || n->type != cls_class) {
        *other = true;
        // Callers need this case apart from a missing name: a missing object may be created, but
        // one of another kind must be left alone.
        return nullkey;
    }
    return k;
}

// Output held back while class objects are made: populate reports nothing.
class silence {
public:
    // The destructor puts the old level back on every return path of the caller; copying is
    // disabled so that no second object restores it again.
    silence() : saved_(outlevs.s_outlev) { outlevs.s_outlev = 5; }
    ~silence() { outlevs.s_outlev = saved_; }
    silence(const silence&) = delete;
    silence& operator=(const silence&) = delete;

private:
    unsigned char saved_;
};

// Stores texts as the array member c of the global object name (made as a
// "null" instance when absent). false on any failure.
bool register_subnames(const std::string& name, const std::string& c, const std::vector<std::string>& texts) {
    bool other = false;
    clskey inst = global_instance(name, &other);
    if (other) return false;
    if (inst == nullkey) {
        if (cls_new_instance(nullptr, name.c_str(), "null", false) != 0) return false;
        inst = global_instance(name, &other);
        if (inst == nullkey) return false;
    }
    clskey arr = nullkey, slot = nullkey;
    std::int64_t dex = -1;
    if (cls_find_member(inst, c, &slot, &dex, &arr)) {
        clsnode* n = cls_drill(&arr);
        if (n == nullptr || n->type != cls_array) return false;
        // The keys are copied and the node emptied first, so the array no longer lists its
        // elements while cls_unlink works on them.
        const auto old = n->elems;
        n->elems.clear();
        n->maxdex = -1;
        for (const auto& [i, k] : old) cls_unlink(k);
    } else {
        arr = cls_newarray(nullptr);
        std::string ref;
        if (cls_add_dynamic_attrib(inst, arr, c, &ref) != 0) return false;
    }
    clsnode* an = cls_node(arr);
    if (an == nullptr) return false;
    // Indexes start at 0 in both the name and the label array, so element i of one belongs to
    // element i of the other.
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (cls_add_to_array(an, static_cast<std::int64_t>(i), cls_newstring(nullptr, texts[i])) != 0) return false;
    return true;
}

// 1 when dir holds the file as a regular file.
bool holds(const std::string& dir, const std::string& file) {
    struct stat st {};
    const std::string path = pathjoined(dir.c_str(), file.c_str());
    // stat follows symbolic links, so a link to a regular file counts, while a directory with the
    // file's name does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string stypop_labelname(const std::string& obj) {
    // The 26 characters kept plus the 6 of _LABEL make at most 32.
    return (obj.size() > 26 ? obj.substr(0, 26) : obj) + "_LABEL";
}

void stypop_clear(const std::string& obj) {
    for (const std::string& name : {obj, stypop_labelname(obj)}) {
        bool other = false;
        if (global_instance(name, &other) != nullkey) cls_unlink_name(name.c_str());
    }
}

int stypop_u(const std::string& obj, const std::string& c) {
    bool other = false;
    const clskey inst = global_instance(obj, &other);
    clskey slot = nullkey, value = nullkey;
    std::int64_t dex = -1;
    // Returns 0 without scanning when the list is already there, and also when obj names something
    // other than an instance. A scan that finds no files still stores empty arrays, so it too
    // counts as built.
    if (other || (inst != nullkey && cls_find_member(inst, c, &slot, &dex, &value))) return 0;
    const char* ado = macptr("S_ADO");
    if (ado == nullptr) return 1;
    const std::string ext = stypop_state.extension;
    char sub[16];
    pathgetadosubdir((c + ext).c_str(), sub);
    stylelistdf list;
    char dir[kPathElemSize];
    for (const char* p = extrpath(dir, ado, nullptr); p; p = extrpath(dir, ado, p)) {
        // Nothing has been stored yet, so a break leaves no partial list behind.
        if (breakpending()) return 1;
        scan_dir(dir, c, ext, list);
        // The directory itself is scanned before its subdirectory and therefore takes precedence
        // for equal names.
        scan_dir(pathjoined(dir, sub), c, ext, list);
    }
    sort_list(list);
    const silence quiet;
    if (!register_subnames(obj, c, list.name)) return 1;
    // Names must not remain without their labels, so a failure here takes back the names stored
    // just before.
    if (!register_subnames(stypop_labelname(obj), c, list.label)) {
        stypop_clear(obj);
        return 1;
    }
    return 0;
}

int stypop(const char* obj, const char* c) {
    stccpy(stypop_state.extension, ".style", sizeof stypop_state.extension);
    return stypop_u(obj, c);
}

int stypopext(const char* obj, const char* c, const char* ext) {
    // The limit leaves room for the terminating zero in the extension buffer; a longer text is
    // refused before the current extension is touched.
    if (std::strlen(ext) > kStypopExtMax) return 1;
    stccpy(stypop_state.extension, ext, sizeof stypop_state.extension);
    return stypop_u(obj, c);
}

stylefiledf stypopstylefile(const std::string& c, const std::string& n) {
    const std::string file = c + "-" + n + stypop_state.extension;
    char sub[16];
    pathgetadosubdir(file.c_str(), sub);
    struct place {
        const char* dir;
        bool official;
    };
    // The order is the search order, and the first directory holding the file ends the search. A
    // hit in an official directory is reported with updateable 0, even if the personal directory
    // could be written.
    const place places[] = {{sysdirs.sysdir_updates, true},   {sysdirs.sysdir_base, true},
                            {sysdirs.sysdir_site, false},     {".", false},
                            {sysdirs.sysdir_personal, false}, {sysdirs.sysdir_plus, false},
                            {sysdirs.sysdir_oldplace, false}};
    stylefiledf r;
    for (const place& pl : places) {
        char dir[kPathElemSize];
        stccpy(dir, pl.dir, sizeof dir);
        // prochome works on the local copy, which keeps the shared sysdirs entry unchanged.
        prochome(dir, sizeof dir, 1);
        for (const std::string& d : {std::string(dir), pathjoined(dir, sub)}) {
            if (!holds(d, file)) continue;
            r.exists = 1;
            r.updateable = !pl.official && dirwriteable(d.c_str(), 0) == 0;
            r.filename = pathjoined(d.c_str(), file.c_str());
            return r;
        }
    }
    char personal[kPathElemSize];
    stccpy(personal, sysdirs.sysdir_personal, sizeof personal);
    prochome(personal, sizeof personal, 1);
    // No file was found, so the personal directory is proposed. If it is not writable it is
    // created and tested again; that second test decides, and on failure the result stays empty
    // with both flags 0.
    if (dirwriteable(personal, 0) != 0) {
        tv_r_mkdir(personal, 0);
        if (dirwriteable(personal, 0) != 0) return r;
    }
    r.updateable = 1;
    // exists stays 0 here: the name is only where a new file would go, directly in the personal
    // directory rather than in sub.
    r.filename = pathjoined(personal, file.c_str());
    return r;
}

}  // namespace talvo
