// The date and clock readers and the %td rendering called directly on 10^6
// texts like "15mar2009 12:30:05": nanoseconds per call, and the number of
// heap allocations made while they run (operator new is counted), which
// must be 0.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/expr/expr_tables.h"
#include "engine/output/datefmt.h"

namespace {
// Only ever goes up, since the delete operators leave it alone. Each job's count is therefore a
// difference of two readings.
long allocations = 0;
}

// Replaces the global operator for the whole program, including the standard containers. Zero
// bytes become one because malloc(0) may return null, which would wrongly end in bad_alloc.
void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Memory comes from malloc above, so both forms of delete must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main() {
    constexpr int n = 1000000;
    std::vector<std::string> texts;
    texts.reserve(n);
    char buf[32];
    for (int i = 0; i < n; ++i) {
        // Shifts the date by -10000 to 9999 days. Only the day and year are taken from it; the
        // month is always written as "mar", which has 31 days, so every day number is valid.
        const double d = talvo::stedate(3, 15, 2009) + i % 20000 - 10000;
        std::snprintf(buf, sizeof buf, "%02d%s%04d %02d:%02d:%02d", static_cast<int>(talvo::stmdy(2, d)),
                      "mar", static_cast<int>(talvo::stmdy(3, d)), i % 24, i % 60, (i / 7) % 60);
        texts.emplace_back(buf);
    }
    std::vector<double> out(n);
    talvo::datefmtdf rec;
    // Compiled once, outside the timing, so the formatdate job measures rendering alone, while the
    // pctfmtdate job passes the format text on each call.
    talvo::compile_date_fmt(&rec, "%td");
    char text[talvo::datetext_size];
    // The jobs are lambdas without captures, which convert to this plain function pointer.
    // Everything they use arrives as an argument.
    struct job {
        const char* name;
        void (*run)(const std::vector<std::string>&, std::vector<double>&, char*, const talvo::datefmtdf&);
    };
    const job jobs[] = {
        {"date(s, \"DMY#\")", [](auto& t, auto& o, char*, auto&) {
             for (std::size_t i = 0; i < t.size(); ++i) o[i] = talvo::stclock(t[i].c_str(), "DMY#", 'd', talvo::stmissing);
         }},
        {"clock(s, \"DMYhms\")", [](auto& t, auto& o, char*, auto&) {
             for (std::size_t i = 0; i < t.size(); ++i) o[i] = talvo::stclock(t[i].c_str(), "DMYhms", 'c', talvo::stmissing);
         }},
        {"date(s, \"dmy\") before version 10", [](auto& t, auto& o, char*, auto&) {
             // Keeps the first nine characters, "15mar2009", and drops the time of day.
             for (std::size_t i = 0; i < t.size(); ++i) o[i] = talvo::stdate(t[i].substr(0, 9).c_str(), "dmy", talvo::stmissing);
         }},
        {"%td text (formatdate)", [](auto&, auto& o, char* x, auto& r) {
             for (std::size_t i = 0; i < o.size(); ++i) talvo::formatdate(x, &r, 17970.0 + static_cast<double>(i % 20000));
         }},
        {"%td text (pctfmtdate, compiled per value)", [](auto&, auto& o, char* x, auto&) {
             for (std::size_t i = 0; i < o.size(); ++i) talvo::pctfmtdate(x, "%td", 17970.0 + static_cast<double>(i % 20000));
         }},
    };
    for (const job& j : jobs) {
        // Read before the job and again before printf, so allocations made by printing are not
        // charged to the job.
        const long before = allocations;
        const auto t0 = std::chrono::steady_clock::now();
        j.run(texts, out, text, rec);
        const auto t1 = std::chrono::steady_clock::now();
        // (the nine-character copies of the pre-10 job stay in the string's
        // own buffer)
        const long made = allocations - before;
        std::printf("%-45s %7.1f ns per call, %ld allocations\n", j.name,
                    std::chrono::duration<double, std::nano>(t1 - t0).count() / n, made);
    }
    return 0;
}
