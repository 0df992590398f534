#pragma once

// The rule the grid's sort is checked against, written plainly: cells compare
// by their texts alone, rows by their cells from the sort column on.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// A sign and decimal digits that fit 64 bits: such a cell sorts by its value.
inline std::optional<std::int64_t> numberOf(const QString& text) {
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
inline int compareCells(const QString& a, const QString& b) {
    const auto na = numberOf(a);
    const auto nb = numberOf(b);
    if (na && nb)
        return *na < *nb ? -1 : (*nb < *na ? 1 : 0);
    if (na || nb)
        return na ? -1 : 1;
    const int order = QStringView(a).compare(QStringView(b));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Rows from `sortCol` on, ties broken by the next column, up to the last.
inline int compareRows(const QStringList& a, const QStringList& b, int sortCol) {
    for (qsizetype c = sortCol; c < a.size(); ++c) {
        const int order = compareCells(a[c], b[c]);
        if (order != 0)
            return order;
    }
    return 0;
}
