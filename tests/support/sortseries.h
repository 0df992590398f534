#pragma once

#include <cstdint>
#include <span>

namespace trekkomat {

// Sorts series[low..high] (both inclusive) ascending in place: a recursive
// partition-exchange sort around the middle element's value.
void SortSeries(std::span<std::int32_t> series, int low, int high);

}  // namespace trekkomat
