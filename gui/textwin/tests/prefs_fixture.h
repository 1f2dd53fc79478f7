// A preference store in a scratch folder for the text-window tests: the
// store the preference calls use while it is open, closed and removed with
// its folder at the end.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/base/prefs.h"

namespace textwin_test {

class scratch_prefs {
public:
    // The folder TAG.<pid> in the temporary folder, made, and its store
    // opened; false when the store cannot be opened.
    bool open(const std::string& tag) {
        dir_ = std::filesystem::temp_directory_path() / (tag + "." + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        talvo::preffiles.prefH = talvo::prefopen(dir_.c_str(), "prefs");
        return talvo::preffiles.prefH != nullptr;
    }
    void close() {
        talvo::prefclose(talvo::preffiles.prefH);
        talvo::preffiles.prefH = nullptr;
        std::filesystem::remove_all(dir_);
    }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

}  // namespace textwin_test
