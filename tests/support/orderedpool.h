#pragma once

// The draw exactly as the rule reads, used as the reference that the fast
// drawer is checked and measured against: a pool of the decimal texts "1" to
// the highest number, the picked entry removed each time, then the sort.

#include "core/generator.h"
#include "support/sortseries.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace trekkomat::reference {

class OrderedPoolDrawer {
public:
    OrderedPoolDrawer(std::int32_t highest, std::int32_t count, std::uint32_t seed)
        : m_generator(seed), m_highest(highest), m_count(count) {}

    std::vector<std::int32_t> next() {
        QStringList pool;
        pool.reserve(m_highest);
        for (std::int32_t n = 1; n <= m_highest; ++n) {
            pool.append(QString::number(n));
        }
        std::vector<std::int32_t> series;
        series.reserve(static_cast<std::size_t>(m_count));
        for (std::int32_t k = 0; k < m_count; ++k) {
            const auto r = m_generator.nextIndexBelow(static_cast<std::uint32_t>(pool.size()));
            series.push_back(pool.at(r).toInt());
            pool.removeAt(r);
        }
        SortSeries(series, 0, m_count - 1);
        return series;
    }

private:
    Generator m_generator;
    std::int32_t m_highest;
    std::int32_t m_count;
};

// For highest numbers no pool could hold: keep the picks sorted and walk them
// to find the r-th number still available. Quadratic in the count, but
// obviously right.
class SortedPicksDrawer {
public:
    SortedPicksDrawer(std::int32_t highest, std::int32_t count, std::uint32_t seed)
        : m_generator(seed), m_highest(highest), m_count(count) {}

    std::vector<std::int32_t> next() {
        std::vector<std::int64_t> picked;
        for (std::int32_t k = 0; k < m_count; ++k) {
            const auto r = m_generator.nextIndexBelow(static_cast<std::uint32_t>(m_highest - k));
            std::int64_t value = static_cast<std::int64_t>(r) + 1;
            auto it = picked.begin();
            while (it != picked.end() && *it <= value) {
                ++value;
                ++it;
            }
            picked.insert(it, value);
        }
        return {picked.begin(), picked.end()};
    }

private:
    Generator m_generator;
    std::int32_t m_highest;
    std::int32_t m_count;
};

}  // namespace trekkomat::reference
