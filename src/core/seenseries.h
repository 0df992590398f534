#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace trekkomat {

// The series of a batch drawn so far, to tell whether a new one is among
// them. Each series is kept once in a flat pool; an open-addressing table
// holds a part of its hash beside its place in the pool, so a new series
// costs one probe of the table in the usual case and no comparison at all.
class SeenSeries {
public:
    // `width` numbers per series, at most `capacity` series.
    SeenSeries(std::size_t width, std::size_t capacity);

    // Adds the series (its main numbers, then its extra ones) unless it is
    // there already; true when it was new.
    bool insert(std::span<const std::int32_t> main, std::span<const std::int32_t> extra);

private:
    bool sameAs(std::uint32_t index, std::span<const std::int32_t> main,
                std::span<const std::int32_t> extra) const;

    std::size_t m_width;
    std::vector<std::int32_t> m_pool;
    std::vector<std::uint64_t> m_table;  // hash's top half << 32 | pool index + 1; 0 free
    std::size_t m_mask;
};

}  // namespace trekkomat
