// The serset file form: the current serset written into, and read back
// from, a handle of the file command at the handle's position. Form 2 is
// written (signature, form byte, byte order, counts, types, 54-byte names,
// 49-byte formats, extremes, records); form 1 (no signature, 12-byte format
// slots) is still read, as is either byte order.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/files/dta_header.h"
#include "engine/files/stfile.h"
#include "engine/graph/serset.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {

constexpr char serset_rw_signature[16] = "sersetreadwrite";
constexpr unsigned char kFormWritten = 2;
constexpr int kForm1FmtSize = 12;

// The byte-order byte of this machine: 2 least significant byte first.
constexpr unsigned char kOwnOrder = std::endian::native == std::endian::little ? 2 : 1;

void put(std::vector<unsigned char>& out, const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    out.insert(out.end(), b, b + n);
}

// A storage type the store can hold.
bool known_type(unsigned char t) { return isstrtype(t) || (t >= kTypeByte && t <= kTypeDouble); }

// Exact read: 0, or 691 after its message.
int stread_chk(stfiledf* h, void* buf, long n) {
    const long got = stfile_byteread(h, buf, n, 0);
    if (got < 0) return error(691);
    if (got < n) return errmsgline("file invalid or corrupted, too few bytes returned on file read", 691);
    return 0;
}

int cannot_seek(int rc) { return errmsgline("cannot seek in file (serset_read)", rc); }

template <class T>
void fix_order(T& x, bool reverse) {
    if (reverse) revbytes(&x, sizeof x);
}

// The header as it stands in the file.
struct filehdr {
    std::int32_t nv = 0;
    std::int32_t no = 0;
    unsigned char type[kSerMaxVars] = {};
    char name[kSerMaxVars][kSerNameSize] = {};
    char format[kSerMaxVars][kSerFmtSize] = {};
    double min[kSerMaxVars] = {};
    double max[kSerMaxVars] = {};
};

// Reads the header after the form byte; checks the counts and type codes
// before anything reaches the store. 0 or a return code (reported).
int read_header(stfiledf* h, int form, filehdr& f, bool* reverse) {
    unsigned char order = 0;
    if (const int rc = stread_chk(h, &order, 1); rc != 0) return rc;
    *reverse = order != kOwnOrder;
    if (const int rc = stread_chk(h, &f.nv, 4); rc != 0) return rc;
    fix_order(f.nv, *reverse);
    if (f.nv < 0 || f.nv > kSerMaxVars) return errmsgline("file invalid", 610);
    if (const int rc = stread_chk(h, &f.no, 4); rc != 0) return rc;
    fix_order(f.no, *reverse);
    if (f.no < 0) return errmsgline("file invalid", 610);
    const long nv = f.nv;
    if (const int rc = stread_chk(h, f.type, nv); rc != 0) return rc;
    for (int v = 0; v < f.nv; ++v)
        if (!known_type(f.type[v])) return errmsgline("file invalid", 610);
    if (const int rc = stread_chk(h, f.name, nv * kSerNameSize); rc != 0) return rc;
    const int fmtsize = form == 1 ? kForm1FmtSize : kSerFmtSize;
    for (int v = 0; v < f.nv; ++v)
        if (const int rc = stread_chk(h, f.format[v], fmtsize); rc != 0) return rc;
    if (const int rc = stread_chk(h, f.min, nv * 8); rc != 0) return rc;
    if (const int rc = stread_chk(h, f.max, nv * 8); rc != 0) return rc;
    for (int v = 0; v < f.nv; ++v) {
        f.name[v][kSerNameSize - 1] = '\0';
        f.format[v][fmtsize - 1] = '\0';
        fix_order(f.min[v], *reverse);
        fix_order(f.max[v], *reverse);
    }
    return 0;
}

// The bytes of every numeric cell of a record reversed.
void revbytes_obs(unsigned char* rec) {
    const sersetdf& hdr = serstore.serhdr;
    for (int v = 0; v < hdr.nv; ++v)
        if (hdr.type[v] > 245) revbytes(rec + serstore.offsets[v], static_cast<std::size_t>(bytlenc(hdr.type[v])));
}

}  // namespace

int serset_stwrite(stfiledf* h) {
    if (!serstore.ser_inuse) return 1;
    const sersetdf& hdr = serstore.serhdr;
    const int nv = hdr.nv;
    std::vector<unsigned char> head;
    put(head, serset_rw_signature, sizeof serset_rw_signature);
    head.push_back(kFormWritten);
    head.push_back(kOwnOrder);
    put(head, &hdr.nv, 4);
    put(head, &hdr.no, 4);
    put(head, hdr.type, static_cast<std::size_t>(nv));
    // Slots are written from their text alone, NUL-padded.
    for (int v = 0; v < nv; ++v) {
        char slot[kSerNameSize] = {};
        std::strncpy(slot, hdr.name[v], kSerNameSize - 1);
        put(head, slot, sizeof slot);
    }
    for (int v = 0; v < nv; ++v) {
        char slot[kSerFmtSize] = {};
        std::strncpy(slot, hdr.format[v], kSerFmtSize - 1);
        put(head, slot, sizeof slot);
    }
    put(head, hdr.min, static_cast<std::size_t>(nv) * 8);
    put(head, hdr.max, static_cast<std::size_t>(nv) * 8);
    stfile_bufwrite(h, head.data(), static_cast<long>(head.size()));
    // The records go out a window's run at a time.
    const std::int32_t lrecl = serstore.lrecl;
    for (std::int32_t i = 0; i < hdr.no;) {
        const unsigned char* rec = findobs(i);
        if (rec == nullptr) break;
        const std::int32_t inwindow = kSerWindow / lrecl - (i - serstore.fobs);
        const std::int32_t run = std::max(1, std::min(hdr.no - i, inwindow));
        stfile_bufwrite(h, rec, static_cast<long>(run) * lrecl);
        i += run;
    }
    return serset_ioerr();
}

int serset_stread(stfiledf* h) {
    const std::int64_t start = stfile_pos(h, 0, 1);
    if (start < 0) return cannot_seek(9850);
    char sig[sizeof serset_rw_signature];
    int form = 1;
    if (stfile_byteread(h, sig, sizeof sig, 0) == static_cast<long>(sizeof sig) &&
        std::memcmp(sig, serset_rw_signature, sizeof sig) == 0) {
        unsigned char b = 0;
        if (const int rc = stread_chk(h, &b, 1); rc != 0) return rc;
        if (b > 2) return errmsgline("file format more modern than your Talvo", 610);
        if (b == 0) return errmsgline("file invalid", 610);
        form = b;
    } else if (stfile_pos(h, start, 0) < 0) {
        return cannot_seek(9851);
    }
    serinit_begin();
    filehdr f;
    bool reverse = false;
    if (const int rc = read_header(h, form, f, &reverse); rc != 0) return rc;
    for (int v = 0; v < f.nv; ++v) serinit_addvar(f.name[v], f.format[v], f.type[v]);
    if (const int rc = serinit_finish_addvar(); rc != 0) return rc;
    sersetdf& hdr = serstore.serhdr;
    std::memcpy(hdr.min, f.min, sizeof(double) * static_cast<std::size_t>(f.nv));
    std::memcpy(hdr.max, f.max, sizeof(double) * static_cast<std::size_t>(f.nv));
    for (std::int32_t i = 0; i < f.no; ++i) {
        unsigned char* rec = addobs();
        // A serset cut short is dropped: its extremes would not describe it.
        if (const int rc = stread_chk(h, rec, serstore.lrecl); rc != 0) {
            abortcur();
            return rc;
        }
        if (reverse) revbytes_obs(rec);
    }
    if (const int rc = serset_ioerr(); rc != 0) {
        abortcur();
        return rc;
    }
    serinit_set_retvals();
    return 0;
}

}  // namespace talvo
