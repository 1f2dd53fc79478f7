// Shared set-up for the unit tests: a recorder stream made the current output
// stream, a fresh dataset with room for 5000 variables, variables made by
// name and type, a console line buffer of the usual size, and readers of
// the links and runs of a packaged line.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <cstdio>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/dm_store.h"
#include "engine/core/interp.h"
#include "engine/core/memory.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"
#include "engine/output/tpl.h"
#include "tests/unit/output_recorder.h"

namespace talvo::testsup {

// A recorder fixture whose stream is the current output stream, at result
// level, for the length of each test.
class RoutedStreamTest : public outtest::StreamTest {
protected:
    void SetUp() override {
        StreamTest::SetUp();
        saved_cur_ = tml_cur;
        tml_cur = s;
        s_outlev = 0;
    }
    void TearDown() override {
        tml_cur = saved_cur_;
        StreamTest::TearDown();
    }
    // What was printed since the last call, complete lines joined by new lines.
    std::string printed() {
        tmlflush(s);
        std::string out;
        for (const auto& l : r.lines()) out += l + "\n";
        r.calls.clear();
        return out;
    }

    tmldf* saved_cur_ = nullptr;
};

// A routed stream whose markup log is kept in a temporary file, so tests can
// read back messages with their paragraph markup (lines(), markup()).
class MarkupLogTest : public RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        log_ = std::tmpfile();
        ASSERT_NE(log_, nullptr);
        ASSERT_EQ(tmlset_log_input(s, fileno(log_), 1), 0);
        tmltmclset(s);
        c_outlev = 0;
    }
    void TearDown() override {
        tmlset_log_input(s, fileno(log_), 3);
        std::fclose(log_);
        RoutedStreamTest::TearDown();
    }
    // The text written since the last call, read from the stream's markup
    // log: colour and mode directives and paragraph brackets left out, lines
    // joined with blanks; one entry per message (split at paragraph ends).
    std::vector<std::string> lines() {
        const std::string all = markup();
        std::vector<std::string> out;
        std::string cur;
        std::size_t i = 0;
        auto flush = [&] {
            while (!cur.empty() && cur.back() == ' ') cur.pop_back();
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        };
        while (i < all.size()) {
            bool skipped = false;
            for (const char* d : {"{p 0 4 4}\n", "{p 0 4}\n"}) {
                if (all.compare(i, std::strlen(d), d) == 0) {
                    flush();
                    i += std::strlen(d);
                    skipped = true;
                }
            }
            if (all.compare(i, 8, "{p_end}\n") == 0) {
                flush();
                i += 8;
                continue;
            }
            if (skipped) continue;
            if (all[i] == '\n') {
                if (paragraph_open(all, i)) cur += ' ';
                else flush();
            } else {
                cur += all[i];
            }
            ++i;
        }
        flush();
        return out;
    }
    // Whether position i lies inside a "{p ...}" ... "{p_end}" paragraph.
    static bool paragraph_open(const std::string& all, std::size_t i) {
        const std::size_t open = all.rfind("{p 0 4", i);
        const std::size_t close = all.rfind("{p_end}", i);
        return open != std::string::npos && (close == std::string::npos || close < open);
    }
    // The markup received since the last call, without colour and mode directives.
    std::string markup() {
        tmlflush(s);
        r.calls.clear();
        std::string all;
        char buf[4096];
        for (ssize_t n; (n = ::pread(fileno(log_), buf, sizeof buf, static_cast<off_t>(logpos_ + all.size()))) > 0;)
            all.append(buf, static_cast<std::size_t>(n));
        logpos_ += all.size();
        for (const char* d : {"{tmcl}\n", "{sf}", "{ul off}", "{res}", "{txt}", "{err}", "{com}"})
            for (std::size_t at; (at = all.find(d)) != std::string::npos;) all.erase(at, std::strlen(d));
        return all;
    }
    std::FILE* log_ = nullptr;
    std::size_t logpos_ = 0;
};

// A fresh named-object store and dataset: 5000 variables at most, a data area
// of `bytes`, no system variables being made. Call through
// ASSERT_NO_FATAL_FAILURE so a failed allocation stops the set-up.
inline void open_dataset(std::int64_t bytes = 10485760) {
    dminit();
    maxmaxvar = 5000;
    matsize = 400;
    ASSERT_EQ(alloc_vararrays(5000), 0);
    ASSERT_EQ(alloc_data_area(bytes), 0);
    sysflag = 0;
}

// Undoes open_dataset.
// Runs a command handler on `args`, the text after its command word, with a
// fresh parse state; `line` keeps the text alive while the handler reads it.
inline int run_handler(std::string& line, int (*handler)(), const char* args) {
    line = args;
    cmdinit();
    c_outlev = 0;
    settok(line.data());
    return handler();
}

inline void close_dataset() {
    free_data_area();
    dmshutdown();
}

// Makes each variable in turn (name, storage type); stops at the first that fails.
inline void add_vars(std::initializer_list<std::pair<const char*, unsigned char>> vars) {
    for (auto [n, t] : vars) ASSERT_EQ(addvar(n, t), 0) << n;
}

// A console line of the usual size (room for 5000 names) with macrolen to
// match; restore() puts back the buffer and lengths that were there before.
class console_line {
public:
    void install() {
        saved_console_ = console;
        saved_conslen_ = conslen;
        saved_macrolen_ = macrolen;
        conslen = 33 * 5000 + 216;
        macrolen = 33 * 5000 + 200;
        line_.assign(static_cast<std::size_t>(conslen), '\0');
        console = line_.data();
    }
    void restore() {
        console = saved_console_;
        conslen = saved_conslen_;
        macrolen = saved_macrolen_;
    }

private:
    std::string line_;
    char* saved_console_ = nullptr;
    int saved_conslen_ = 0;
    int saved_macrolen_ = 0;
};

// One link of a packaged line: start and end columns, kind, action.
struct link_info {
    int start, end, kind;
    std::string action;
    bool operator==(const link_info& o) const {
        return start == o.start && end == o.end && kind == o.kind && action == o.action;
    }
};

// The links of a packaged line, in order.
inline std::vector<link_info> links_of(const std::vector<unsigned char>& tpl) {
    std::vector<link_info> out;
    const unsigned char* p = tpl.data() + tpl_off_links;
    const int n = *p++;
    for (int i = 0; i < n; ++i) {
        out.push_back({p[0], p[1], p[2], std::string(reinterpret_cast<const char*>(p + 4))});
        p += 4 + p[3];
    }
    return out;
}

// The attribute of each run of a packaged line, with its end column.
using Runs = std::vector<std::pair<int, int>>;
inline Runs runs_of(const std::vector<unsigned char>& tpl) {
    const unsigned char* runs = tpl_runs(tpl.data());
    Runs out;
    for (int i = 0; i < tpl_nruns(runs); ++i) out.emplace_back(runs[2 + 2 * i], runs[3 + 2 * i]);
    return out;
}

}  // namespace talvo::testsup
