// Writing a file that may replace another: the data go to a new temporary
// file in the target's folder, which is renamed over the target only when
// everything was written, so a failed write or a break never loses the old
// file.
#pragma once
#include <string>

namespace talvo {

class replacefile {
public:
    replacefile() = default;
    replacefile(const replacefile&) = delete;
    replacefile& operator=(const replacefile&) = delete;
    ~replacefile() { abandon(); }

    // Creates the temporary file beside target (exclusively, never through
    // a link). pub: readable by everybody. The descriptor, or -603 after
    // "file <target> could not be opened" (none when quiet).
    int open(const std::string& target, bool pub, bool quiet = false);
    int fd() const { return fd_; }
    // Closes and renames the temporary file over the target: 0, or 603
    // (the temporary file is removed; message unless quiet).
    int commit(bool quiet = false);
    // Closes and removes the temporary file, when there is one.
    void abandon();

private:
    std::string target_, tmp_;
    int fd_ = -1;
};

}  // namespace talvo
