// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ExportXlsx.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <algorithm>
#include <memory>
#include <string>

#include "core/Error.h"
#include "core/Grid.h"
#include "core/export/PlainNumber.h"
#include "core/export/RowText.h"

namespace qg {

namespace {

// Builds an .xlsx workbook in a temporary file through libxlsxwriter, then copies that file's
// bytes to the sink. check() goes through the cells first and refuses what the format cannot hold,
// and write() relies on that. Refusals, library errors and file errors leave as exceptions, with
// the workbook and the temporary file cleaned up by their owning objects.
[[noreturn]] void refuse(const QString& what) {
    throw Error(QStringLiteral("Cannot export to xlsx format: %1").arg(what));
}

[[noreturn]] void failed(lxw_error error) {
    throw Error(QStringLiteral("Cannot export to xlsx format: %1")
                    .arg(QString::fromUtf8(lxw_strerror(error))));
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), one per character: "é" is C3
// A9 and counts once.
qsizetype utf8Characters(QByteArrayView bytes) {
    return std::count_if(bytes.begin(), bytes.end(),
                         [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; });
}

// A width in pixels as a spreadsheet's width in characters of its default font.
double columnCharacters(int pixels) {
    // Takes 5 pixels of padding and 7 pixels per character: 75 pixels give 10. Very narrow columns
    // are held at 1, since 5 pixels or fewer would give zero or less.
    return std::max(1.0, (pixels - 5) / 7.0);
}

// A workbook given up part-way (a refusal, a cancel) is freed without being written.
struct WorkbookFree {
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};

}  // namespace

void XlsxExporter::check(const Grid& grid) const {
    refuseBeyondSheet(grid, MaxRows, MaxCols, QStringLiteral("xlsx"));
    QByteArray scratch;
    for (int r = 0; r < grid.rowCount(); ++r) {
        forEachRowCell(grid.store(), r, grid.colCount(), scratch, [&](int c, QByteArrayView text) {
            // write() passes the text on as a C string, which would end at the NUL: "ab\0cd" would
            // arrive as "ab".
            if (text.contains('\0'))
                refuse(QStringLiteral("the cell in row %1, column %2 holds a NUL character, which "
                                      "the format cannot hold")
                           .arg(r + 1)
                           .arg(c + 1));
            // A text never has more characters than bytes, so counting is left to the long ones:
            // 20000 "é" take 40000 bytes but pass as 20000 characters.
            if (text.size() <= MaxCellCharacters) return;
            const qsizetype characters = utf8Characters(text);
            if (characters > MaxCellCharacters)
                refuse(QStringLiteral("the cell in row %1, column %2 holds %3 characters, the "
                                      "format holds at most %4 in a cell")
                           .arg(r + 1)
                           .arg(c + 1)
                           .arg(characters)
                           .arg(MaxCellCharacters));
        });
    }
}

void XlsxExporter::write(const Grid& grid, ByteSink& sink) const {
    // The library writes to a named file; its bytes then go to the sink, so that the export
    // reaches its target (or standard output) the way every format does.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/quillgrid-XXXXXX.xlsx"));
    if (!file.open())
        throw Error(QStringLiteral("Cannot create a temporary file: %1").arg(file.errorString()));
    // The name is final once open() has filled in the X's. The file is removed when the
    // QTemporaryFile goes out of scope, so that object has to live until the bytes are read back.
    const QByteArray path = QFile::encodeName(file.fileName());
    lxw_workbook_options options{};
    // In this mode a row is flushed once a later one begins, so cells must be written in ascending
    // row order, as the loop below does.
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    std::unique_ptr<lxw_workbook, WorkbookFree> workbook(
        workbook_new_opt(path.constData(), &options));
    if (!workbook) throw Error(QStringLiteral("Cannot export to xlsx format: out of memory"));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), nullptr);
    if (!sheet) throw Error(QStringLiteral("Cannot export to xlsx format: out of memory"));
    // A grid of a single row gets no heading treatment: it is neither bold nor frozen, and its
    // numbers may be written as numbers.
    const bool heading = grid.fixedRows() > 0 && grid.rowCount() > 1;
    lxw_format* bold = workbook_add_format(workbook.get());
    format_set_bold(bold);
    const int cols = grid.colCount();
    const int rows = grid.rowCount();
    for (int c = 0; c < cols; ++c)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             columnCharacters(grid.colWidth(c)), nullptr);
    if (heading) worksheet_freeze_panes(sheet, 1, 0);
    QByteArray scratch;
    std::string text;
    for (int r = 0; r < rows; ++r) {
        // Every 16384 rows. No bytes reach the sink while the workbook is being built, so without
        // the pulse a job would see no progress and could not cancel until the copy at the end.
        if ((r & 0x3FFF) == 0) {
            sink.setProgress(r, rows);
            sink.pulse();
        }
        lxw_format* format = heading && r == 0 ? bold : nullptr;
        forEachRowCell(grid.store(), r, cols, scratch, [&](int c, QByteArrayView cell) {
            if (cell.isEmpty()) return;
            const auto row = static_cast<lxw_row_t>(r);
            const auto col = static_cast<lxw_col_t>(c);
            lxw_error error = LXW_NO_ERROR;
            // Heading cells stay text even when they look like numbers, such as a column named
            // "2024".
            const std::optional<double> number =
                numbers_ && !(heading && r == 0) ? plainNumber(cell) : std::nullopt;
            if (number) {
                error = worksheet_write_number(sheet, row, col, *number, format);
            } else {
                // The view need not end in a NUL, which the library's string call requires. The
                // string is declared outside the loop so that its memory is reused.
                text.assign(cell.data(), static_cast<std::size_t>(cell.size()));
                error = worksheet_write_string(sheet, row, col, text.c_str(), format);
            }
            if (error != LXW_NO_ERROR) failed(error);
        });
    }
    // workbook_close frees the workbook even when it fails, so ownership is released first;
    // otherwise it would be freed twice.
    const lxw_error closed = workbook_close(workbook.release());
    if (closed != LXW_NO_ERROR) failed(closed);
    sink.setProgress(rows, rows);
    QFile written(file.fileName());
    if (!written.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Cannot read the temporary file: %1").arg(written.errorString()));
    for (;;) {
        // An empty chunk means the end or a read error, and the check after the loop tells them
        // apart. A full 1 MiB piece exceeds the sink's default chunk and then goes to the output
        // without being buffered.
        const QByteArray chunk = written.read(1 << 20);
        if (chunk.isEmpty()) break;
        sink.append(chunk);
    }
    if (written.error() != QFileDevice::NoError)
        throw Error(
            QStringLiteral("Cannot read the temporary file: %1").arg(written.errorString()));
}

}  // namespace qg
