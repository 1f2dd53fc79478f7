// Preserve and restore, the services the commands of preserve_cmds.cpp and
// the readers run: a copy of the dataset in a native dataset file in the
// process's private temporary folder, with a preserve record in the
// named-object store for what the file does not hold (memory size, the
// changed flag, S_FN and S_FNDATE). Each program or do-file level has its
// own pending preserve (psvfctr), restored when the level ends.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace talvo {

int preserve();
// how: 0 the command (options parsed); 1 the end of a level (restore and
// drop). Bit 1 (value 2) means not, bit 2 (value 4) means preserve.
int restore(int how);
// Makes restore the end-of-level restore of the level code.
void install_level_restore();
int syspreserve(int writedata);

// A copy of the dataset kept while a reader replaces it: keep() writes it
// (quietly) to the private folder with what preserve keeps besides (S_FN,
// S_FNDATE, the changed flag, the memory size); putback() drops what is
// in memory and loads the copy. The copy's file goes with the record.
class datacopy {
public:
    datacopy() = default;
    datacopy(const datacopy&) = delete;
    datacopy& operator=(const datacopy&) = delete;
    ~datacopy();
    // 0 or the code of the failed write (reported).
    int keep();
    // 0 or the code of the failed load (reported; the dataset is empty).
    // Nothing happens when no copy was kept.
    int putback();
    // Whether a reader's copy is kept at present (a reader run inside
    // another then keeps none of its own).
    static bool any_kept() { return live_ > 0; }

private:
    // Puts back S_FN, S_FNDATE and the changed flag of the data copied.
    void putmarks() const;

    std::string path_, fn_, fndate_;
    std::int64_t memory_ = 0;
    std::int32_t updata_ = 0;
    static inline int live_ = 0;  // copies kept
};

// Runs a reader that replaces the data in memory, so that a failed read
// leaves the data as they were: when data are in memory and the reader
// may drop them (its option clear; with replaces_unchanged, for a reader
// that also replaces data not changed since they were saved, always), a
// copy is kept first and put back when the reader returns a code other
// than 0.
int read_replacing(bool replaces_unchanged, const std::function<int()>& reader);

// The private folder of the preserve copies (made on first use, mode
// 0700); empty when it cannot be made.
const std::string& privtmpdir();
// Removes the private folder with what it holds (at the program's end; a
// later use makes a new one).
void remove_private_folder();

}  // namespace talvo
