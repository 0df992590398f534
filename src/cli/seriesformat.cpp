#include "cli/seriesformat.h"

namespace trekkomat::cli {

std::optional<SeriesFormat> seriesFormatNamed(std::string_view name) {
    if (name == "text") {
        return SeriesFormat::Text;
    }
    if (name == "csv") {
        return SeriesFormat::Csv;
    }
    if (name == "tsv") {
        return SeriesFormat::Tsv;
    }
    if (name == "json") {
        return SeriesFormat::Json;
    }
    return std::nullopt;
}

SeriesWriter::SeriesWriter(LineWriter& out, SeriesFormat format, std::int32_t count,
                           std::int32_t extraCount)
    : m_out(out),
      m_format(format),
      m_separator(format == SeriesFormat::Csv   ? ','
                  : format == SeriesFormat::Tsv ? '\t'
                                                : ' '),
      m_count(count),
      m_extraCount(extraCount) {}

void SeriesWriter::begin() {
    if (m_format == SeriesFormat::Json) {
        m_out.put('[');
        m_out.endLine();
        return;
    }
    for (std::int32_t c = 1; c <= m_count + m_extraCount; ++c) {
        if (c > 1) {
            m_out.put(m_separator);
        }
        m_out.put(c > m_count ? 'S' : 'B');
        m_out.put(std::int64_t{c > m_count ? c - m_count : c});
    }
    m_out.endLine();
}

void SeriesWriter::series(std::span<const std::int32_t> main, std::span<const std::int32_t> extra) {
    if (m_format != SeriesFormat::Json) {
        m_out.putNumbers(main, m_separator);
        if (!extra.empty()) {
            m_out.put(m_separator);
            m_out.putNumbers(extra, m_separator);
        }
        m_out.endLine();
        return;
    }
    // One piece of text from the last object to this one's first number.
    const std::string_view opening(R"({"numbers":[)");
    if (m_first) {
        m_out.put(opening);
        m_between = ',' + std::string(m_out.lineEnd()) + std::string(opening);
        m_first = false;
    } else {
        m_out.put(std::string_view(m_between));
    }
    m_out.putNumbers(main, ',');
    m_out.put(std::string_view(R"(],"extra":[)"));
    m_out.putNumbers(extra, ',');
    m_out.put(std::string_view("]}"));
}

void SeriesWriter::end() {
    if (m_format == SeriesFormat::Json) {
        if (!m_first) {
            m_out.endLine();
        }
        m_out.put(']');
        m_out.endLine();
    }
}

}  // namespace trekkomat::cli
