// The grid stores every cell as a 32-bit code (numbers, "prefix + number"
// texts and a side table) and sorts rows by packing several columns into one
// key. Both are easy to get subtly wrong, so every cell must read back as
// written, and a sort must agree with a plain stable sort by the same rule.

#include "fuzzcheck.h"
#include "gridmodel.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace trekkomat;

namespace {

// A sign and decimal digits that fit 64 bits: such a cell sorts by its value.
std::optional<std::int64_t> numberOf(const QString& text) {
    std::string ascii;
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
        ascii.push_back(static_cast<char>(c.unicode()));
    }
    const std::size_t sign = (!ascii.empty() && (ascii[0] == '+' || ascii[0] == '-')) ? 1 : 0;
    if (sign == ascii.size() ||
        !std::all_of(ascii.begin() + static_cast<std::ptrdiff_t>(sign), ascii.end(),
                     [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    const char* first = ascii.data() + (ascii[0] == '+' ? 1 : 0);
    const char* last = ascii.data() + ascii.size();
    const auto [ptr, error] = std::from_chars(first, last, value);
    if (error != std::errc() || ptr != last)
        return std::nullopt;
    return value;
}

// Numbers before texts, numbers by value, texts (the empty one included) by
// their characters.
int compareCells(const QString& a, const QString& b) {
    const auto na = numberOf(a);
    const auto nb = numberOf(b);
    if (na && nb)
        return *na < *nb ? -1 : (*nb < *na ? 1 : 0);
    if (na || nb)
        return na ? -1 : 1;
    const int order = QStringView(a).compare(QStringView(b));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const int cols = 1 + data[0] % 6;
    const int rows = 1 + data[1] % 12;
    const int sortCol = (data[2] & 0x7F) % cols;
    const SortDirection direction =
        (data[2] & 0x80) != 0 ? SortDirection::Descending : SortDirection::Ascending;

    // The rest: UTF-8 cell texts, separated by 0x01, filled in row by row.
    const QString all = QString::fromUtf8(reinterpret_cast<const char*>(data + 3),
                                          static_cast<qsizetype>(size - 3));
    const QStringList texts = all.split(QChar(u'\x01'));

    GridModel grid;
    grid.setExtent(cols, rows);
    std::vector<QStringList> expected(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const qsizetype i = static_cast<qsizetype>(r) * cols + c;
            const QString text = i < texts.size() ? texts[i] : QString();
            grid.setCell(c, r, text);
            expected[static_cast<std::size_t>(r)] << text;
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const QString& text = expected[static_cast<std::size_t>(r)][c];
            FUZZ_CHECK(grid.cell(c, r) == text);
            FUZZ_CHECK(grid.isCellEmpty(c, r) == text.isEmpty());
        }
    }

    // Rows below the fixed heading row, stably sorted by the sort column and
    // then each column to its right.
    const int fixed = grid.fixedRows();
    std::stable_sort(
        expected.begin() + fixed, expected.end(), [&](const QStringList& a, const QStringList& b) {
            for (int c = sortCol; c < cols; ++c) {
                const int order = compareCells(a[c], b[c]);
                if (order != 0)
                    return direction == SortDirection::Descending ? order > 0 : order < 0;
            }
            return false;
        });
    grid.sortRows(sortCol, direction);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            FUZZ_CHECK(grid.cell(c, r) == expected[static_cast<std::size_t>(r)][c]);
    }
    return 0;
}
