// Readers of the committed estimation fixture and reference tables
// (tests/data/estimation/, written by tests/oracles/estimation.R).
#pragma once
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace talvo::estref {

// The columns of a fixture CSV by name (default estimation/fixture.csv).
inline std::map<std::string, std::vector<double>> fixture(const char* path = "estimation/fixture.csv") {
    std::ifstream in(std::string(TALVO_TEST_DATA_DIR) + "/" + path);
    std::map<std::string, std::vector<double>> cols;
    std::string line;
    std::getline(in, line);
    std::vector<std::string> names;
    for (std::stringstream ss(line); std::getline(ss, line, ',');) names.push_back(line.substr(1, line.size() - 2));
    while (std::getline(in, line)) {
        std::stringstream ss(line);
        std::string cell;
        for (std::size_t i = 0; std::getline(ss, cell, ','); ++i) cols[names[i]].push_back(std::stod(cell));
    }
    return cols;
}

// A name,value table (in estimation/ unless dir is given); NA reads as NaN.
inline std::map<std::string, double> table(const char* file, const char* dir = "estimation") {
    std::ifstream in(std::string(TALVO_TEST_DATA_DIR) + "/" + dir + "/" + file);
    std::map<std::string, double> t;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const auto c = line.find(',');
        const std::string v = line.substr(c + 1);
        t[line.substr(0, c)] = v.find("NA") != std::string::npos ? std::nan("") : std::stod(v);
    }
    return t;
}

}  // namespace talvo::estref
