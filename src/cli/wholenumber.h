#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace trekkomat::cli {

// A whole number of type T written in full, with an optional '+'.
template <class T>
std::optional<T> parseWhole(std::string_view text) {
    // from_chars takes no '+', which a user may well type.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace trekkomat::cli
