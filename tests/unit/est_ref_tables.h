// Readers of the committed estimation fixture and reference tables
// (tests/data/estimation/, written by tests/oracles/estimation.R).
#pragma once
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace talvo::estref {

// The columns of fixture.csv by name.
inline std::map<std::string, std::vector<double>> fixture() {
    std::ifstream in(std::string(TALVO_TEST_DATA_DIR) + "/estimation/fixture.csv");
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

// A name,value table.
inline std::map<std::string, double> table(const char* file) {
    std::ifstream in(std::string(TALVO_TEST_DATA_DIR) + "/estimation/" + file);
    std::map<std::string, double> t;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const auto c = line.find(',');
        t[line.substr(0, c)] = std::stod(line.substr(c + 1));
    }
    return t;
}

}  // namespace talvo::estref
