// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstring>
#include <functional>
#include <memory>

namespace qg {

class Grid;
class JobControl;

// The name and version that the exported files carry.
inline constexpr const char* kExportCreator = "Quillgrid v2.3";

// Collects an exporter's bytes in chunks and hands each full chunk to the output, so that a large
// grid streams to its file without being held in memory twice.
class ByteSink {
  public:
    using Output = std::function<void(const char* data, qsizetype size)>;
    explicit ByteSink(Output output, qsizetype chunk = 1 << 18);
    // Exporters append a few bytes at a time, millions of times: the common case is one copy.
    void append(const char* data, qsizetype size) {
        if (used_ + size <= chunk_) {
            if (size > 0) std::memcpy(buffer_.get() + used_, data, static_cast<size_t>(size));
            used_ += size;
            return;
        }
        appendLong(data, size);
    }
    void append(const QByteArray& bytes) { append(bytes.constData(), bytes.size()); }
    void append(const char* text) { append(text, static_cast<qsizetype>(qstrlen(text))); }
    void flush();
    // Hands the output an empty piece: a chance to see the progress (and a job to be cancelled)
    // for writers that build their bytes elsewhere before they append them.
    void pulse() { output_(buffer_.get(), 0); }
    // How far the writer has come (rows or columns out of total), for a progress display.
    void setProgress(qint64 done, qint64 total) {
        progressDone_ = done;
        progressTotal_ = total;
    }
    qint64 progressDone() const { return progressDone_; }
    qint64 progressTotal() const { return progressTotal_; }

  private:
    void appendLong(const char* data, qsizetype size);

    Output output_;
    qsizetype chunk_;
    std::unique_ptr<char[]> buffer_;
    qsizetype used_ = 0;
    qint64 progressDone_ = 0;
    qint64 progressTotal_ = 0;
};

// One export format. check() runs before any byte is written and throws qg::Error when the grid
// cannot be written in the format; write() then streams the whole grid.
class Exporter {
  public:
    virtual ~Exporter() = default;
    virtual void check(const Grid& grid) const;
    virtual void write(const Grid& grid, ByteSink& sink) const = 0;
};

// For the check() of a spreadsheet format: throws qg::Error ("Cannot export to <format> format:
// the grid has N rows, the format holds at most M") when the grid has more rows or columns than
// a sheet of the format holds.
void refuseBeyondSheet(const Grid& grid, int maxRows, int maxCols, const QString& format);

// Writes through a temporary file renamed over the target at the end: a refused or failed export
// leaves no partial file and never damages an existing one. Errors are thrown as qg::Error.
// With a job, every chunk is a checkpoint: a cancel ends the export before the rename, leaving the
// target as it was.
void exportToFile(const Exporter& exporter, const Grid& grid, const QString& path,
                  JobControl* job = nullptr);

}  // namespace qg
