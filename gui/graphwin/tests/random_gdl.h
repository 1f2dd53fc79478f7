// Display lists of well-formed opcodes with random operands (any bytes:
// huge and negative positions, NaN sizes and angles, long texts, keys that
// name nothing), for the renderer's tests: a list of `count` opcodes after
// the header and the init, without the close, into the record's stream.
#pragma once
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>

#include "engine/graph/gio.h"

namespace talvo::testgdl {

// Fills the record with one random display list: the stream is initialised and cleared, a fixed
// five-byte start and a random page set-up are written, then count records follow. A record is an
// opcode byte plus the operands that the switch gives for it, so the stream stays in step for a
// reader while the values are arbitrary. The caller owns both the record and the generator, and
// each call moves the generator on.
inline void random_list(giodf& g, std::mt19937& gen, int count) {
    const auto byte = [&] { return static_cast<unsigned char>(gen()); };
    const auto sh = [&] { putgiosi(&g, static_cast<std::int16_t>(gen())); };
    const auto li = [&] { putgioli(&g, static_cast<std::int32_t>(gen())); };
    // Half of the doubles are raw 64-bit patterns, which reach NaN, infinities and denormals; the
    // rest are whole numbers from -5000 to 34999, so that ordinary positions turn up too.
    const auto db = [&] {
        double v;
        const std::uint64_t bits = (std::uint64_t{gen()} << 32) | gen();
        std::memcpy(&v, &bits, sizeof v);
        putgiodb(&g, gen() % 2 ? v : static_cast<int>(gen() % 40000) - 5000);
    };
    // The count written includes the closing NUL. With cap 49, n runs from 1 to 48: n - 1 random
    // bytes, then the zero. A random byte may itself be zero, so the text can end before its
    // stated length.
    const auto str = [&](int cap) {  // length with the NUL below the reader's field
        const int n = static_cast<int>(gen() % (cap - 1)) + 1;
        putgiosi(&g, static_cast<std::int16_t>(n));
        for (int k = 0; k < n - 1; ++k) putgiob(&g, byte());
        putgiob(&g, 0);
    };
    const unsigned char ops[] = {48, 49, 50, 51, 52, 54, 55, 56, 57, 58, 59, 60, 61, 144, 145,
                                 146, 147, 148, 149, 150, 151, 152, 153, 154};
    init_gio(&g, 0);
    clear_gio(&g);
    for (unsigned char b : {129, 132, 33, 2, 0}) putgiob(&g, b);
    sh(), sh(), db(), db(), putgiob(&g, byte()), putgiob(&g, byte()), putgiob(&g, byte());
    for (int k = 0; k < count; ++k) {
        const unsigned char op = ops[gen() % std::size(ops)];
        putgiob(&g, op);
        switch (op) {
        case 48: case 51: sh(), sh(), sh(), sh(); break;
        case 49: case 50: case 52: case 57: case 58: sh(), sh(); break;
        case 56: str(504); break;
        case 61: sh(), sh(), sh(); break;
        case 146: sh(), sh(), sh(), li(), li(), li(), li(); break;
        case 147: case 149: sh(), sh(), sh(); break;
        case 150: sh(), sh(), str(504); break;
        case 151: sh(), sh(), sh(), db(), db(); break;
        case 152: sh(), sh(), sh(), sh(), str(49); break;
        case 153: sh(), sh(), sh(), sh(), putgioptr(&g, (std::uint64_t{gen()} << 32) | gen()); break;
        case 154: sh(), sh(), sh(), sh(), db(); break;
        case 148: {
            // The sub-code is written before its operand because the operand's shape depends on
            // it. Sub-codes 5, 9 and 15 carry nothing.
            const int sub = static_cast<int>(gen() % 34);
            putgiob(&g, static_cast<unsigned char>(sub));
            if (sub == 2 || sub == 12) sh();
            else if (sub == 4 || sub == 6 || sub == 10) putgiob(&g, byte()), putgiob(&g, byte()), putgiob(&g, byte());
            else if (sub == 7 || sub == 11 || (sub >= 16 && sub <= 19) || (sub >= 23 && sub <= 26)) db();
            else if (sub == 27 || sub == 28) db(), db();
            else if (sub == 20) {
                // The stored number is one less than the number of values that follow: n = 0 is
                // followed by one long, n = 19 by twenty.
                const int n = static_cast<int>(gen() % 20);
                putgiosi(&g, static_cast<std::int16_t>(n));
                for (int j = 0; j <= n; ++j) li();
            } else if (sub == 31) str(128);
            else if (sub != 5 && sub != 9 && sub != 15) putgiob(&g, byte());
            break;
        }
        // Opcodes 54, 55, 59, 60, 144 and 145 land here and have no operands.
        default: break;
        }
    }
}

}  // namespace talvo::testgdl
