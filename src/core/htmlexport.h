#pragma once

#include "cellalignment.h"
#include "gridmodel.h"
#include "result.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QSaveFile;

namespace trekkomat {

// A font as the HTML file names it; the window converts its QFonts, so the
// engine never needs a GUI type.
struct HtmlFont {
    QString family;
    int pointSize = 10;  // whole points
    bool bold = false;
    bool italic = false;
};

// Everything about the grid's look that goes into the file. Colours are
// 0xRRGGBB, resolved by the caller at the moment of writing.
struct HtmlGridStyle {
    std::uint32_t cellColor = 0xFFFFFF;   // background of every cell outside the fixed row
    std::uint32_t fixedColor = 0xF0F0F0;  // background of the fixed row
    std::uint32_t textColor = 0x000000;
    HtmlFont cellFont;
    HtmlFont fixedFont;
    // Asked exactly once per cell, with Left and Top as the starting values.
    // Without it every cell stays Left and Top.
    std::function<void(int row, int col, HAlign& h, VAlign& v)> alignment;
};

// The look on a desktop without system colours, as the command line writes
// it: white cells, black text, light grey headings, Tahoma 10 pt with bold
// headings, every cell centred at the top.
HtmlGridStyle standardHtmlStyle();

// The declarations of one cell style, e.g.
// "background-color: #FFFFFF;color: #000000;font-size:10pt;...".
QByteArray htmlStyleDeclarations(std::uint32_t background, std::uint32_t text, const HtmlFont& font,
                                 HAlign h, VAlign v);

// Where the file's bytes go.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Takes all `size` bytes or returns false; nothing is written after a
    // false.
    virtual bool write(const char* data, std::size_t size) = 0;
};

// Collects everything in memory.
class ByteArraySink final : public ByteSink {
public:
    bool write(const char* data, std::size_t size) override;
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Streams one grid as an HTML table. The grid's shape is known up front,
// because the style element, which lists the styles in order of first use,
// precedes the table; the cells themselves arrive one by one, row after row,
// so a caller can produce them on the fly without ever holding the grid.
class HtmlTableWriter {
public:
    // `fixedRows` is 0 or 1 and `rows` counts it.
    HtmlTableWriter(ByteSink& sink, const HtmlGridStyle& style, int cols, int rows, int fixedRows);
    ~HtmlTableWriter();
    HtmlTableWriter(const HtmlTableWriter&) = delete;
    HtmlTableWriter& operator=(const HtmlTableWriter&) = delete;

    // Asks for every cell's alignment and writes everything up to the first
    // row. False when the sink failed.
    bool start();

    // The next cell, in row order.
    void textCell(QStringView text);
    // The next cells, holding these numbers; they may run on into the next
    // rows.
    void numberCells(std::span<const std::int32_t> numbers);

    // Closes the table and hands the last bytes to the sink. False when the
    // sink failed at any point or cells are missing.
    bool finish();

    bool failed() const { return m_failed; }
    std::int64_t cellsWritten() const { return m_cellsWritten; }
    std::int64_t cellCount() const;

private:
    // A run of cells in row order that share a class. Packed into one word,
    // so even a grid whose alignment changes from cell to cell costs no more
    // than its own model.
    static constexpr int kClassBits = 5;
    static constexpr std::uint32_t kClassMask = (std::uint32_t{1} << kClassBits) - 1;
    static constexpr std::uint32_t kMaxRunLength = (std::uint32_t{1} << (32 - kClassBits)) - 1;

    // The ready-made lines of one class. Drawn numbers are below 100, so a
    // whole cell line for each of them is kept and a cell costs one copy of
    // a fixed size; the slot's last byte holds the line's length. The copy
    // covers the longest such line, with a two-digit class and number (41).
    static constexpr std::size_t kSlotSize = 64;
    static constexpr std::size_t kSlotCopy = 48;
    using Slot = std::array<char, kSlotSize>;
    struct ClassLines {
        std::string opening;  // <td class="cN" nowrap="nowrap">
        std::array<Slot, 100> numbers;
    };

    void planStyles();
    int classFor(int key);
    void nextRun();
    void beginCell() {
        if (m_col == 0) {
            put(kRowStart);
        }
        if (m_runLeft == 0) {
            nextRun();
        }
        --m_runLeft;
    }
    void endCell() {
        ++m_cellsWritten;
        if (++m_col == m_cols) {
            m_col = 0;
            ++m_row;
            put(kRowEnd);
        }
    }
    void put(const char* data, std::size_t size);
    void put(std::string_view text) { put(text.data(), text.size()); }
    char* reserve(std::size_t size) {
        if (m_buffer.size() - m_used < size) {
            flush();
        }
        return m_buffer.data() + m_used;
    }
    void flush();

    static constexpr std::string_view kRowStart = "<tr>\r\n";
    static constexpr std::string_view kRowEnd = "</tr>\r\n";

    ByteSink& m_sink;
    const HtmlGridStyle& m_style;
    const int m_cols;
    const int m_rows;
    const int m_fixedRows;

    std::array<int, 18> m_classOfKey{};                // (fixed row, h, v) -> class, -1 unseen
    std::vector<QByteArray> m_declarations;            // by class
    std::vector<std::unique_ptr<ClassLines>> m_lines;  // by class
    std::vector<std::uint32_t> m_runs;                 // length << kClassBits | class

    std::size_t m_run = 0;
    std::uint32_t m_runLeft = 0;
    const ClassLines* m_current = nullptr;
    int m_row = 0;
    int m_col = 0;
    std::int64_t m_cellsWritten = 0;

    std::vector<char> m_buffer;
    std::size_t m_used = 0;
    bool m_failed = false;
};

enum class ExportOutcome { Written, Cancelled, SinkFailed };

// Called every few ten thousand cells with the cells written so far and the
// grid's total; returning false cancels the export.
using ExportProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// Writes the whole grid, fixed row first.
ExportOutcome exportGridHtml(const GridModel& grid, const HtmlGridStyle& style, ByteSink& sink,
                             const ExportProgress& progress = {});
QByteArray gridHtml(const GridModel& grid, const HtmlGridStyle& style);

// A file written beside its target and put in its place only once every byte
// has arrived, so a failed or cancelled save leaves the old file as it was
// and never a truncated one. Errors name the full path and give the system's
// own description of the failure.
class SafeFile final : public ByteSink {
public:
    explicit SafeFile(const QString& fileName);
    ~SafeFile() override;  // without commit() the target stays untouched
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // "Cannot create file "<path>". <reason>"
    std::optional<Error> open();
    bool write(const char* data, std::size_t size) override;
    // Replaces the target. After a failed write, returns that failure.
    std::optional<Error> commit();
    void discard();

    const QString& path() const { return m_path; }
    // The first failed write, if any.
    const std::optional<Error>& failure() const { return m_error; }

private:
    Error writeError(const QString& reason) const;

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    std::optional<Error> m_error;
};

enum class SaveStatus { Saved, Cancelled };

// Exports the grid into the named file through a SafeFile.
Result<SaveStatus> saveGridHtml(const QString& fileName, const GridModel& grid,
                                const HtmlGridStyle& style, const ExportProgress& progress = {});

}  // namespace trekkomat
