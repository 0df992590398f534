#pragma once

#include "core/result.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace trekkomat {

// The numbers a draw gave, against which series are checked.
struct WinningNumbers {
    std::vector<std::int32_t> numbers;  // ascending
    std::vector<std::int32_t> extra;    // ascending, from the second drum
};

// Lotteries draw a handful; more than this many is a typing error.
inline constexpr std::size_t kMaxWinningNumbers = 100;

// "3,12,19,27,40+2,9": the main numbers, then "+" and the extra numbers.
Result<WinningNumbers> parseWinningNumbers(std::string_view text);

// The numbers of `series` that are among `winning` (both ascending), into
// `hits`; returns their count.
std::size_t findHits(std::span<const std::int32_t> series, std::span<const std::int32_t> winning,
                     std::vector<std::int32_t>& hits);

// How many series hit how many numbers, main and extra.
class HitTally {
public:
    HitTally(std::size_t maxMain, std::size_t maxExtra)
        : m_maxMain(maxMain), m_maxExtra(maxExtra), m_counts((maxMain + 1) * (maxExtra + 1)) {}

    void add(std::size_t main, std::size_t extra) { ++m_counts[main * (m_maxExtra + 1) + extra]; }
    std::int64_t count(std::size_t main, std::size_t extra) const {
        return m_counts[main * (m_maxExtra + 1) + extra];
    }
    std::size_t maxMain() const { return m_maxMain; }
    std::size_t maxExtra() const { return m_maxExtra; }

private:
    std::size_t m_maxMain;
    std::size_t m_maxExtra;
    std::vector<std::int64_t> m_counts;
};

}  // namespace trekkomat
