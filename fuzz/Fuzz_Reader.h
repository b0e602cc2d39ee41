// The fuzz targets that play calls read their input through this: a byte for each choice, and for
// each number a byte choosing a special value (NaN, infinities, huge, negative, halves, tiny) or,
// after 255, eight bytes of a double taken as they are. Every other byte is a small whole number, a
// few of them negative, so that ids, indices and counts of things just made come up often.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

struct FuzzReader {
    const uint8_t* p;
    size_t n;
    bool Byte(uint8_t& b) {
        if (n == 0) return false;
        b = *p++, --n;
        return true;
    }
    double Number() {
        uint8_t k = 0;
        if (!Byte(k)) return 0;
        static const double special[] = {std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         1e300,
                                         -1e300,
                                         2147483648.0,
                                         -2147483649.0,
                                         1e9,
                                         -1e9,
                                         0.5,
                                         -0.5,
                                         1e-300};
        constexpr int kSpecial = int(sizeof special / sizeof special[0]);
        if (k < kSpecial) return special[k];
        if (k == 255 && n >= 8) {
            double d = 0;
            std::memcpy(&d, p, 8);
            p += 8, n -= 8;
            return d;
        }
        return double(int(k) - kSpecial - 8);
    }
};
