#include "core/seenseries.h"

#include <algorithm>
#include <bit>

namespace trekkomat {

namespace {

std::uint64_t hashOf(std::span<const std::int32_t> main, std::span<const std::int32_t> extra) {
    std::uint64_t h = 0x243F6A8885A308D3ull;
    for (const auto part : {main, extra}) {
        for (const std::int32_t n : part) {
            h = (h ^ static_cast<std::uint32_t>(n)) * 0x9E3779B97F4A7C15ull;
        }
        h = (h ^ 0xFFu) * 0x9E3779B97F4A7C15ull;
    }
    return h ^ (h >> 29);
}

}  // namespace

SeenSeries::SeenSeries(std::size_t width, std::size_t capacity)
    : m_width(width),
      // At most half full, so that a probe seldom goes past its first slot.
      m_table(std::bit_ceil(std::max<std::size_t>(16, 2 * capacity)), 0),
      m_mask(m_table.size() - 1) {
    m_pool.reserve(width * capacity);
}

bool SeenSeries::insert(std::span<const std::int32_t> main, std::span<const std::int32_t> extra) {
    const std::uint64_t hash = hashOf(main, extra);
    const std::uint64_t tag = hash & 0xFFFFFFFF00000000ull;
    for (std::size_t slot = hash & m_mask;; slot = (slot + 1) & m_mask) {
        const std::uint64_t entry = m_table[slot];
        if (entry == 0) {
            const auto index =
                static_cast<std::uint32_t>(m_pool.size() / std::max<std::size_t>(1, m_width));
            m_pool.insert(m_pool.end(), main.begin(), main.end());
            m_pool.insert(m_pool.end(), extra.begin(), extra.end());
            m_table[slot] = tag | (std::uint64_t{index} + 1);
            return true;
        }
        if ((entry & 0xFFFFFFFF00000000ull) == tag &&
            sameAs(static_cast<std::uint32_t>(entry) - 1, main, extra)) {
            return false;
        }
    }
}

bool SeenSeries::sameAs(std::uint32_t index, std::span<const std::int32_t> main,
                        std::span<const std::int32_t> extra) const {
    const std::int32_t* kept = m_pool.data() + std::size_t{index} * m_width;
    return std::equal(main.begin(), main.end(), kept) &&
           std::equal(extra.begin(), extra.end(), kept + main.size());
}

}  // namespace trekkomat
