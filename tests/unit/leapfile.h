// A leap-second file of given lines, found along the ado path for the life
// of the object: a temporary directory holds it, S_ADO names that directory,
// and the leap-second tables are read again from it on next use.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/base/macros.h"
#include "engine/core/leapsec_reader.h"
#include "engine/statfn/calendar.h"

namespace talvo::testsup {

class leapfile {
public:
    explicit leapfile(const std::vector<std::string>& lines, bool present = true) {
        char tmpl[] = "/tmp/talvo-leapXXXXXX";
        dir_ = ::mkdtemp(tmpl);
        if (present) {
            std::ofstream f(dir_ + "/leapseconds.maint");
            for (const auto& l : lines) f << l << "\n";
        }
        char old[5400];
        macuseshort("S_ADO", old, sizeof old);
        saved_ = old;
        macresave("S_ADO", (dir_ + "/").c_str());
        install_leapsec_reader();
        reset_leapsectabs();
    }
    ~leapfile() {
        macresave("S_ADO", saved_.c_str());
        reset_leapsectabs();
        std::filesystem::remove_all(dir_);
    }
    leapfile(const leapfile&) = delete;
    leapfile& operator=(const leapfile&) = delete;

private:
    std::string dir_, saved_;
};

}  // namespace talvo::testsup
