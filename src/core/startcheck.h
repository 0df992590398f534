#pragma once

#include "gridmodel.h"
#include "textcatalogue.h"

#include <cstdint>
#include <optional>

namespace trekkomat {

// The three numbers that steer a draw, as read from their fields.
struct DrawParameters {
    std::int32_t highestNumber = 45;
    std::int32_t numbersPerSeries = 6;
    std::int32_t draws = 10;
};

// The largest grid a draw may produce, heading row included.
inline constexpr std::int64_t kMaxDrawCells = GridModel::kMaxCells;

// Rows of the grid a draw produces: the headings plus one per draw, at least one.
std::int64_t drawRowCount(const DrawParameters& parameters);

// Start's check, shared by the window and the command line. Returns the text
// to show when the draw must not run.
std::optional<LocalText> checkStart(const DrawParameters& parameters);

}  // namespace trekkomat
