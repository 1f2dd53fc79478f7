// The serset store: up to 2000 frozen copies of dataset variables made for
// graphs, each kept in a private temporary file. One serset at a time is
// current; its header is in memory and its observations are reached through
// a 400000-byte window over its file. Also the bridge that copies serset
// variables into the dataset and back (sort and summarize of the serset
// command).
//
// Variable indices v and observation numbers i are 0-based here.
#pragma once
#include <cstdint>
#include <string>

namespace talvo {

inline constexpr int kMaxSersets = 2000;
inline constexpr int kSerMaxVars = 100;
inline constexpr int kSerNameSize = 54;   // 53 characters and a NUL
inline constexpr int kSerFmtSize = 49;    // 48 characters and a NUL
inline constexpr int kSerMaxLrecl = 1600;
inline constexpr int kSerWindow = 400000;
inline constexpr int kSerHdrBytes = 12016;

// The header of the current serset; its bytes are the first 12016 bytes of
// the serset's file.
struct sersetdf {
    std::int32_t nv;
    std::int32_t no;
    unsigned char type[kSerMaxVars];
    char name[kSerMaxVars][kSerNameSize];
    char format[kSerMaxVars][kSerFmtSize];
    double min[kSerMaxVars];
    double max[kSerMaxVars];
    unsigned char dirty;
    unsigned char pad[7];
};
static_assert(sizeof(sersetdf) == kSerHdrBytes);

// One entry of the table of sersets.
struct sertocdf {
    std::int32_t fileno = 0;     // 0: free; else the number naming the temporary file
    unsigned char created = 0;   // 1 once the temporary file exists
};

// The store: table, header and state of the current serset, the window.
struct sersetstoredf {
    sertocdf sertoc[kMaxSersets];
    std::int32_t toc_curseqno = 0;
    sersetdf serhdr{};
    unsigned char ser_inuse = 0;
    std::int32_t serstat = -1;
    std::int32_t fobs = 0;
    std::int32_t lrecl = 0;
    std::int32_t offsets[kSerMaxVars] = {};
    unsigned char dirty = 0;   // window holds bytes not yet written
    int fd = 0;                // 0: not open
    std::string fn;
    // The first error met reading or writing the file (692 or 699) since the
    // command began; 0 when none.
    int ioerr = 0;
    unsigned char sermem[kSerWindow];
};
extern sersetstoredf serstore;

// --- building ----------------------------------------------------------------
void serinit_begin();
int serinit_addvar(const char* name, const char* format, unsigned char type);
int serinit_finish_addvar();
unsigned char* addobs();
void ser_store(unsigned char* rec, int v, double x);
void ser_sstore(unsigned char* rec, int v, const char* text);
// Fills every variable of the record rec from the dataset record row, whose
// cell for variable v is at row + from[v] and of the variable's storage type:
// numbers as ser_store, texts as ser_sstore.
void ser_storecells(unsigned char* rec, const unsigned char* row, const std::int32_t* from);
void serinit_finish();
void serinit_set_retvals();

// --- switching and dropping ------------------------------------------------------
int serset_set(int id);   // 0 current, 1 not available
void closecur();
void clearcur();
void abortcur();
int serset_drop(int id);
void serset_discard();
void serset_init();
void serset_borrow(int* id);
void serset_return(int id);
int chk_inuse();
// Writes out the window and, with hdr, the header.
void flushcur(int hdr);
// Moves the current serset's table entry to the free id newid.
void serset_move(int newid);

// --- reading ---------------------------------------------------------------------
int serset_nv();
int serset_no();
const char* serset_varname(int v);
unsigned char serset_vartype(int v);
double serset_min(int v);
double serset_max(int v);
double serset_data(int v, std::int32_t i);
char* serset_sdata(int v, std::int32_t i, char* buf);
unsigned char* findobs(std::int32_t i);
// The index of a serset variable named by number or name, or -rc.
int serset_varnum(const char* text, int report);

// 0, or the read or write error met since the last call (the serset
// concerned has then been dropped); clears it.
int serset_ioerr();

// --- the file form (serset_file.cpp) -------------------------------------------------
struct stfiledf;
// Writes the current serset at the handle's position: 0, 1 when no serset
// is current (nothing written), or the store's read error.
int serset_stwrite(stfiledf* h);
// Reads a serset at the handle's position into a new current serset and
// sets r(N), r(k), r(id): 0 or a return code (reported).
int serset_stread(stfiledf* h);

// --- bridge to the dataset -----------------------------------------------------------
struct sidedf {
    std::int32_t nobs;
    std::int32_t nvar;
};
void side_store(sidedf* s);
void side_restore(const sidedf* s);
int side_load(sidedf* s);
int side_load_var(sidedf* s, int v);
int side_load_vars(sidedf* s, int count, const int* list);
// Copies the loaded rows back (serset observation k from dataset row
// order[k+1] when order > 0, else row k+1), then side_restore.
void side_unload(const sidedf* s, std::int32_t order);

}  // namespace talvo
