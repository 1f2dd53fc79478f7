// The certified datasets of the accuracy tests: the linear-regression ones
// (Norris, Pontius, NoInt1, NoInt2, Filip, Longley, Wampler1-5) from the
// Debian package gretl-data and the one-way analysis-of-variance ones
// (SmLs01-09, AtmWtAg, SiRstv) from python3-scipy, fetched once into the
// build tree's test-data folder with `apt-get download` and `dpkg -x`
// (nothing is installed; a lock makes tests that start together share one
// fetch), read, and compared by log relative error.
#pragma once

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace talvo::testsup {

// The folder DIR (a path inside the Debian package PKG) holding PROBE,
// fetched when absent: `apt-get download` and `dpkg -x` into the build
// tree's test-data folder (nothing is installed; a lock makes tests that
// start together share one fetch); "" when the package cannot be had.
inline std::string deb_data_dir(const std::string& pkg, const std::string& dir_in_pkg, const std::string& probe_file) {
    const char* sys = std::getenv("SYSDIR_TALVO");
    const std::string base = sys && *sys ? std::string(sys) + "/../test-data/" + pkg
                                         : (std::filesystem::temp_directory_path() / ("talvo-test-data/" + pkg)).string();
    const std::string dir = base + "/x" + dir_in_pkg;
    const std::string probe = dir + "/" + probe_file;
    if (std::ifstream(probe).good()) return dir;
    const std::string cmd = "mkdir -p '" + base + "' && cd '" + base + "' && flock .fetch.lock sh -c 'test -f \"" +
                            probe + "\" || (apt-get download " + pkg + " >/dev/null 2>&1 && dpkg -x " + pkg +
                            "_*.deb x)'";
    if (std::system(cmd.c_str()) != 0) return "";
    return std::ifstream(probe).good() ? dir : "";
}

// The certified linear-regression files (package gretl-data).
inline std::string nist_dir() { return deb_data_dir("gretl-data", "/usr/share/gretl/data/nist", "Wampler5.dat"); }

// The one-way analysis-of-variance files (package python3-scipy).
inline std::string nist_anova_dir() {
    return deb_data_dir("python3-scipy", "/usr/lib/python3/dist-packages/scipy/stats/tests/data/nist_anova",
                        "SmLs09.dat");
}

// A certified file: the data block (after the last line starting "Data:"),
// the parameters with their standard deviations, the residual standard
// deviation and R-squared.
struct nist_file {
    std::vector<std::vector<double>> rows;
    std::vector<double> b, se;
    double rsd = 0, r2 = 0;
    // Analysis-of-variance files: the between and within degrees of
    // freedom and sums of squares, and F.
    double df_b = 0, ss_b = 0, df_w = 0, ss_w = 0, F = 0;
};

inline nist_file read_nist(const std::string& path) {
    auto num = [](const std::string& w) { return std::strtod(w.c_str(), nullptr); };
    nist_file f;
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::size_t start = 0;
    bool inparams = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::istringstream s(lines[i]);
        std::vector<std::string> w;
        for (std::string t; s >> t;) w.push_back(t);
        if (lines[i].rfind("Data:", 0) == 0) start = i + 1;
        if (!w.empty() && w[0] == "Parameter") inparams = true;
        if (inparams && w.size() == 3 && w[0].size() >= 2 && w[0][0] == 'B') {
            f.b.push_back(num(w[1]));
            f.se.push_back(num(w[2]));
        }
        if (!w.empty() && w[0] == "Residual") inparams = false;
        if (w.size() == 3 && w[0] == "Standard" && w[1] == "Deviation") f.rsd = num(w[2]);
        if (w.size() == 2 && w[0] == "R-Squared") f.r2 = num(w[1]);
        if (w.size() == 3 && w[0] == "Certified" && w[1] == "R-Squared") f.r2 = num(w[2]);
        if (w.size() == 6 && w[0] == "Between") {
            f.df_b = num(w[2]);
            f.ss_b = num(w[3]);
            f.F = num(w[5]);
        }
        if (w.size() == 5 && w[0] == "Within") {
            f.df_w = num(w[2]);
            f.ss_w = num(w[3]);
        }
    }
    for (std::size_t i = start; i < lines.size(); ++i) {
        std::istringstream s(lines[i]);
        std::vector<double> row;
        for (std::string w; s >> w;) row.push_back(num(w));
        if (!row.empty()) f.rows.push_back(row);
    }
    return f;
}

// Digits of agreement: -log10 of the relative error (of the absolute error
// when the exact value is 0); 99 when equal.
inline double log_rel_error(double got, double exact) {
    if (got == exact) return 99;
    const double err = exact != 0 ? std::fabs(got - exact) / std::fabs(exact) : std::fabs(got);
    return -std::log10(err);
}

}  // namespace talvo::testsup
