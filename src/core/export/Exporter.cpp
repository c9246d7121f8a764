#include "core/export/Exporter.h"

#include <utility>

#include "core/FileIO.h"

namespace qg {

ByteSink::ByteSink(Output output, qsizetype chunk) : output_(std::move(output)), chunk_(chunk) {
    buffer_.reserve(chunk_);
}

void ByteSink::append(const char* data, qsizetype size) {
    buffer_.append(data, size);
    if (buffer_.size() >= chunk_) flush();
}

void ByteSink::flush() {
    if (buffer_.isEmpty()) return;
    output_(buffer_.constData(), buffer_.size());
    buffer_.clear();
}

void Exporter::check(const Grid&) const {}

void exportToFile(const Exporter& exporter, const Grid& grid, const QString& path) {
    exporter.check(grid);
    AtomicFile file(path);
    ByteSink sink([&file](const char* data, qsizetype size) { file.write(data, size); });
    exporter.write(grid, sink);
    sink.flush();
    file.commit();
}

}  // namespace qg
