#pragma once

#include <charconv>
#include <cstdint>

namespace trekkomat {

// The longest plain decimal text of a 64-bit number, sign included.
inline constexpr int kMaxDecimalChars = 20;

// Writes the plain decimal text of `number` at `dest`, which has room for
// kMaxDecimalChars, and returns the end.
// Drawn numbers are nearly all below 100: those take one table look-up
// instead of a division per digit, which is what makes millions of cells in a
// file or on standard output cheap.
inline char* formatDecimal(char* dest, std::int64_t number) {
    static constexpr char kDigitPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    if (number >= 0 && number < 100) {
        // Both bytes go out and the end moves by one or two: whether a drawn
        // number has one digit is a coin toss the processor cannot predict,
        // and the branch on it cost a third of the copy's time (bench_copy).
        const char* pair = kDigitPairs + 2 * number;
        const int oneDigit = number < 10 ? 1 : 0;
        dest[0] = pair[oneDigit];
        dest[1] = pair[1];
        return dest + 2 - oneDigit;
    }
    return std::to_chars(dest, dest + kMaxDecimalChars, number).ptr;
}

}  // namespace trekkomat
