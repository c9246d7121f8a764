// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/Exporter.h"

#include <utility>

#include "core/Error.h"
#include "core/FileIO.h"
#include "core/Grid.h"
#include "core/Job.h"

namespace qg {

// Carries an exporter's bytes to a file through a buffer of fixed size. exportToFile sets the
// order: check, write, flush, commit, and an exception on the way skips the commit.
ByteSink::ByteSink(Output output, qsizetype chunk)
    : output_(std::move(output)), chunk_(chunk), buffer_(new char[static_cast<size_t>(chunk)]) {}

// Reached when the piece does not fit in the room left. Flushing first keeps the bytes in order,
// and a piece below chunk_ then fits the empty buffer. With a chunk of 100 and 95 used, 10 more
// bytes send out 95 and leave 10.
void ByteSink::appendLong(const char* data, qsizetype size) {
    flush();
    if (size >= chunk_) {
        output_(data, size);
        return;
    }
    std::memcpy(buffer_.get(), data, static_cast<size_t>(size));
    used_ = size;
}

void ByteSink::flush() {
    if (used_ == 0) return;
    output_(buffer_.get(), used_);
    used_ = 0;
}

void Exporter::check(const Grid&) const {}

void refuseBeyondSheet(const Grid& grid, int maxRows, int maxCols, const QString& format) {
    const auto refuse = [&](int count, const char* what, int max) {
        throw Error(QStringLiteral("Cannot export to %1 format: the grid has %2 %3, the format "
                                   "holds at most %4")
                        .arg(format)
                        .arg(count)
                        .arg(QLatin1String(what))
                        .arg(max));
    };
    if (grid.rowCount() > maxRows) refuse(grid.rowCount(), "rows", maxRows);
    if (grid.colCount() > maxCols) refuse(grid.colCount(), "columns", maxCols);
}

void exportToFile(const Exporter& exporter, const Grid& grid, const QString& path,
                  JobControl* job) {
    exporter.check(grid);
    AtomicFile file(path);
    // The output needs the sink's progress before the sink exists, so it captures this pointer by
    // reference; it is set before the first byte is written.
    const ByteSink* progress = nullptr;
    ByteSink sink([&file, job, &progress](const char* data, qsizetype size) {
        if (job) job->step(progress->progressDone(), progress->progressTotal());
        file.write(data, size);
    });
    progress = &sink;
    exporter.write(grid, sink);
    // The last partial chunk is still in the buffer and would be missing from the committed file.
    sink.flush();
    if (job) job->pastReturn();
    file.commit();
}

}  // namespace qg
