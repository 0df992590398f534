#include "support/sortseries.h"

#include <utility>

namespace trekkomat {

void SortSeries(std::span<std::int32_t> series, int low, int high) {
    // An empty or inverted range has no middle element to take as pivot.
    if (low >= high || low < 0 || static_cast<std::size_t>(high) >= series.size()) {
        return;
    }
    // Recurse into the smaller part and loop on the larger one, so that an
    // unlucky series cannot exhaust the stack.
    while (low < high) {
        int i = low;
        int j = high;
        const int middle = low + (high - low) / 2;
        const std::int32_t pivot = series[static_cast<std::size_t>(middle)];
        do {
            while (series[static_cast<std::size_t>(i)] < pivot) {
                ++i;
            }
            while (series[static_cast<std::size_t>(j)] > pivot) {
                --j;
            }
            if (i <= j) {
                std::swap(series[static_cast<std::size_t>(i)], series[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - low < high - i) {
            if (j > low) {
                SortSeries(series, low, j);
            }
            low = i;
        } else {
            if (i < high) {
                SortSeries(series, i, high);
            }
            high = j;
        }
    }
}

}  // namespace trekkomat
