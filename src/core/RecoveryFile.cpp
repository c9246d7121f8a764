// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RecoveryFile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <utility>

namespace qg {

namespace {

// Packs a document's changes into one byte array and builds its cells again from it. The layout is
// magic, version, info, body and checksum, without tags for the fields, so the writing and the
// reading side have to agree on order and integer widths. Encoding makes the body first, because
// the info ahead of it holds a count found on the way. Decoding checks the frame and notes where
// the body starts; rebuildRecovered then replays the body's records over the lines of the file as
// read again.
constexpr char kMagic[] = "QGRECOVR";
// The characters alone, without the zero that ends the literal.
constexpr qsizetype kMagicSize = 8;
constexpr quint32 kVersion = 1;
constexpr qsizetype kChecksumSize = 16;
constexpr auto kChecksum = QCryptographicHash::Md5;
// Pinned for writing and reading, so that a newer Qt does not change how strings and byte arrays
// are laid out.
constexpr auto kStreamVersion = QDataStream::Qt_6_0;

// Records of the rows, in row order.
enum RowRecord : quint8 { kEnd = 0, kLines = 1, kChanged = 2 };

void writeInfo(QDataStream& out, const RecoveryInfo& info) {
    out << info.path << info.fileSize << info.fileModifiedMs << info.textHash
        << info.separator.unicode() << static_cast<qint32>(info.encoding) << info.lastChangeMs
        << info.changedCells << static_cast<qint32>(info.rows) << static_cast<qint32>(info.cols);
}

bool readInfo(QDataStream& in, RecoveryInfo& info) {
    quint16 separator = 0;
    qint32 encoding = 0, rows = 0, cols = 0;
    in >> info.path >> info.fileSize >> info.fileModifiedMs >> info.textHash >> separator >>
        encoding >> info.lastChangeMs >> info.changedCells >> rows >> cols;
    if (in.status() != QDataStream::Ok) return false;
    // Checked as a number before the cast. An encoding placed after Utf16Be in the enum would be
    // refused here until this bound moves.
    if (encoding < 0 || encoding > static_cast<qint32>(TextEncoding::Utf16Be)) return false;
    info.separator = QChar(separator);
    info.encoding = static_cast<TextEncoding>(encoding);
    info.rows = rows;
    info.cols = cols;
    return rows >= 0 && cols >= 0;
}

}  // namespace

QByteArray recoveryTextHash(const CsvText* text) {
    if (!text) return {};
    return QCryptographicHash::hash(text->bytes, QCryptographicHash::Sha1);
}

QByteArray encodeRecovery(RecoveryInfo info, const CellStore& cells, const std::vector<int>& widths,
                          bool standalone) {
    // Built apart from the header, since changed is known only after the last row but is stored in
    // the info before the body.
    QByteArray body;
    qint64 changed = 0;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << static_cast<quint32>(widths.size());
        for (int width : widths) out << static_cast<qint32>(width);
        // Without a file to point into, every row goes with its texts.
        const CsvText* text = standalone ? nullptr : cells.fileText();
        // Zero lines tell rebuildRecovered that the records need no file.
        out << static_cast<quint32>(text ? cells.fileCols() : 0)
            << static_cast<quint32>(text ? text->lines.size() : 0);
        out << static_cast<quint32>(cells.cols());
        for (int c = 0; c < cells.cols(); ++c)
            out << static_cast<qint32>(text ? cells.columnField(c) : -1);
        out << static_cast<quint32>(cells.rows());
        // Unchanged rows that follow each other in the file go as one run.
        qint64 runStart = -1;
        quint32 runCount = 0;
        // Does nothing without an open run, so it can be called before every changed row and once
        // more at the end.
        const auto endRun = [&] {
            if (runCount > 0)
                out << static_cast<quint8>(kLines) << static_cast<quint32>(runStart) << runCount;
            runCount = 0;
        };
        std::vector<std::pair<int, QString>> set;
        for (int r = 0; r < cells.rows(); ++r) {
            qint64 line = -1;
            set.clear();
            bool isChanged = true;
            if (text) {
                isChanged = cells.visitSetTexts(
                    r, line, [&](int c, const QString& t) { set.emplace_back(c, t); });
            } else {
                // line stays -1, as the row stands for no line of a file. Empty cells are left
                // out: a row of "a", "", "c" is recorded as two texts, for columns 0 and 2.
                const QStringList row = cells.row(r);
                for (int c = 0; c < row.size(); ++c)
                    if (!row.at(c).isEmpty()) set.emplace_back(c, row.at(c));
            }
            if (!isChanged) {
                if (runCount > 0 && runStart + runCount == line) {
                    ++runCount;
                } else {
                    endRun();
                    runStart = line;
                    runCount = 1;
                }
                continue;
            }
            // The open run comes before this row, so it has to be written first to keep the
            // records in row order.
            endRun();
            out << static_cast<quint8>(kChanged) << line << static_cast<quint32>(set.size());
            for (const auto& [c, t] : set) out << static_cast<quint32>(c) << t.toUtf8();
            changed += static_cast<qint64>(set.size());
        }
        endRun();
        out << static_cast<quint8>(kEnd);
    }
    info.changedCells = changed;
    info.rows = cells.rows();
    info.cols = cells.cols();
    QByteArray bytes(kMagic, kMagicSize);
    {
        // Append makes the stream write behind the magic instead of over it.
        QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
        out.setVersion(kStreamVersion);
        out << kVersion;
        writeInfo(out, info);
    }
    bytes.reserve(bytes.size() + body.size() + kChecksumSize);
    bytes += body;
    // Covers everything before it, the magic and the version included.
    bytes += QCryptographicHash::hash(bytes, kChecksum);
    return bytes;
}

RecoveryRead decodeRecovery(QByteArray bytes) {
    RecoveryRead read;
    if (bytes.size() < kMagicSize || QByteArrayView(bytes).first(kMagicSize) != kMagic) {
        read.fault = RecoveryFault::NotRecovery;
        return read;
    }
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    in.skipRawData(static_cast<int>(kMagicSize));
    quint32 version = 0;
    in >> version;
    // Looked at before the checksum, so that a file with a higher version is reported as
    // NewerVersion even if its end does not match the checksum used here.
    if (in.status() == QDataStream::Ok && version > kVersion) {
        read.fault = RecoveryFault::NewerVersion;
        return read;
    }
    // Can be small or negative for a short file. With 20 bytes it is 4, less than the 12 of magic
    // and version, and the test below stops before first() is asked for an impossible length.
    const qsizetype content = bytes.size() - kChecksumSize;
    if (in.status() != QDataStream::Ok || version == 0 || content < kMagicSize + 4 ||
        QCryptographicHash::hash(QByteArrayView(bytes).first(content), kChecksum) !=
            QByteArrayView(bytes).sliced(content)) {
        read.fault = RecoveryFault::Damaged;
        return read;
    }
    if (!readInfo(in, read.info)) {
        read.fault = RecoveryFault::Damaged;
        return read;
    }
    // The stream now stands just behind the info, at the count of widths.
    read.body = static_cast<qsizetype>(in.device()->pos());
    read.bytes = std::move(bytes);
    // Without the checksum at the end, a body that lacks its end record runs out of data instead
    // of reading the checksum as records.
    read.bytes.truncate(content);
    return read;
}

RecoveryRead readRecoveryFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        RecoveryRead read;
        read.fault = RecoveryFault::Unreadable;
        return read;
    }
    return decodeRecovery(file.readAll());
}

RecoveredCells rebuildRecovered(const RecoveryRead& read, const CellStore& fileCells) {
    RecoveredCells out;
    // Drops whatever was built so far, so a caller gets a fault with empty cells and widths, not
    // half a document.
    const auto fail = [&](RecoveryFault fault) {
        out = RecoveredCells();
        out.fault = fault;
        return out;
    };
    if (read.fault != RecoveryFault::None) return fail(read.fault);
    QDataStream in(read.bytes);
    in.setVersion(kStreamVersion);
    in.skipRawData(static_cast<int>(read.body));
    quint32 count = 0;
    in >> count;
    // The status ends the loop at the first failed read, so a count far beyond the data does not
    // keep it turning. The check after the next reads reports it.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        qint32 width = 0;
        in >> width;
        out.widths.push_back(width);
    }
    quint32 fileCols = 0, fileLines = 0, cols = 0;
    in >> fileCols >> fileLines >> cols;
    if (in.status() != QDataStream::Ok) return fail(RecoveryFault::Damaged);
    // The rows point into the file by line numbers: only the file as it was read fits them.
    // Changes kept without the file need none.
    const std::shared_ptr<const CsvText> text =
        fileLines > 0 ? fileCells.sharedFileText() : std::shared_ptr<const CsvText>();
    // Stays 0 when the records need a file but fileCells has no text, which the comparison below
    // turns into FileChanged.
    const quint32 lines = text ? static_cast<quint32>(text->lines.size()) : 0;
    if (lines != fileLines || (fileLines > 0 && static_cast<int>(fileCols) != fileCells.fileCols()))
        return fail(RecoveryFault::FileChanged);
    std::vector<int> fields;
    for (quint32 c = 0; c < cols && in.status() == QDataStream::Ok; ++c) {
        qint32 field = 0;
        in >> field;
        // -1 marks a column that shows no field of the file. With no file fileCols is 0, and -1 is
        // the one value let through.
        if (field < -1 || field >= static_cast<qint32>(fileCols))
            return fail(RecoveryFault::Damaged);
        fields.push_back(field);
    }
    quint32 rows = 0;
    in >> rows;
    if (in.status() != QDataStream::Ok || cols == 0) return fail(RecoveryFault::Damaged);
    out.cells = CellStore(text, static_cast<int>(fileCols), fields);
    std::vector<std::pair<int, QString>> texts;
    QByteArray utf8;
    for (;;) {
        quint8 record = kEnd;
        in >> record;
        // Has to come before the test for kEnd: a failed read leaves 0, which is kEnd, and a body
        // cut short would pass for a finished one.
        if (in.status() != QDataStream::Ok) return fail(RecoveryFault::Damaged);
        if (record == kEnd) break;
        if (record == kLines) {
            quint32 first = 0, n = 0;
            in >> first >> n;
            // Added in 64 bits, because in 32 bits a first of 4294967295 and an n of 2 would wrap
            // round to 1 and pass.
            if (in.status() != QDataStream::Ok || n == 0 || quint64(first) + n > lines)
                return fail(RecoveryFault::Damaged);
            out.cells.appendLines(first, n);
        } else if (record == kChanged) {
            qint64 line = -1;
            quint32 n = 0;
            in >> line >> n;
            // -1 is allowed, for a row that stands for no line of the file.
            if (line < -1 || line >= static_cast<qint64>(lines))
                return fail(RecoveryFault::Damaged);
            texts.clear();
            for (quint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
                quint32 c = 0;
                in >> c >> utf8;
                if (c >= cols) return fail(RecoveryFault::Damaged);
                texts.emplace_back(static_cast<int>(c), QString::fromUtf8(utf8));
            }
            // The loop above also ends on a failed read, so this keeps a row with only part of its
            // texts from being appended.
            if (in.status() != QDataStream::Ok) return fail(RecoveryFault::Damaged);
            out.cells.appendChangedRow(line, texts);
        } else {
            return fail(RecoveryFault::Damaged);
        }
        // Tested after each record, so that repeated runs cannot pile up rows far past the
        // recorded number before the end is reached.
        if (static_cast<quint32>(out.cells.rows()) > rows) return fail(RecoveryFault::Damaged);
    }
    // The row count stands in the body and in the info; both have to match the rows really built.
    if (static_cast<quint32>(out.cells.rows()) != rows ||
        static_cast<int>(rows) != read.info.rows || static_cast<int>(cols) != read.info.cols)
        return fail(RecoveryFault::Damaged);
    return out;
}

}  // namespace qg
