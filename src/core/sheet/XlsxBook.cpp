// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sheet/XlsxBook.h"

#include <QHash>
#include <QLocale>
#include <QStringEncoder>
#include <memory>

#include "core/Error.h"
#include "core/sheet/ZipArchive.h"

namespace qg {

namespace {

// The small parts (workbook, relationships, styles) never come near this.
constexpr qint64 kSmallPartBytes = 64 << 20;

// A part's folder ("xl/" for "xl/workbook.xml").
QString folderOf(const QString& part) {
    // The slash stays, so a name can be appended directly. A part at the root has the empty
    // folder.
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship's target as a part name: relative to the folder of the part it belongs to,
// or from the root when it starts with "/".
QString resolvePart(const QString& folder, QStringView target) {
    QString path =
        target.startsWith(QLatin1Char('/')) ? target.mid(1).toString() : folder + target.toString();
    QStringList parts;
    // With the folder "xl/worksheets/", the target "../media/a.xml" becomes "xl/media/a.xml". A
    // ".." at the root is dropped, so the result never climbs out of the archive.
    for (const QString& piece : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece == QLatin1String(".")) continue;
        if (piece == QLatin1String("..")) {
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts << piece;
    }
    return parts.join(QLatin1Char('/'));
}

// The address in front of the last word differs between the two variants of the format, so
// comparing just that word accepts both.
struct Relationship {
    QString type;  // the last word of the type ("worksheet", "sharedStrings")
    QString target;
};

// The relationships of one part by their id, with targets already resolved to part names. Those of
// "xl/workbook.xml" are looked for in "xl/_rels/workbook.xml.rels". A part without such a file has
// none, which is no error; if an id comes twice, the later entry replaces the earlier.
QHash<QString, Relationship> readRelationships(const ZipArchive& zip, const QString& part) {
    QHash<QString, Relationship> out;
    const QString relsPart = folderOf(part) + QStringLiteral("_rels/") +
                             part.mid(folderOf(part).size()) + QStringLiteral(".rels");
    if (!zip.contains(relsPart)) return out;
    const std::unique_ptr<ZipEntryReader> entry = zip.open(relsPart, kSmallPartBytes);
    XmlPart xml(*entry);
    while (xml.next() != QXmlStreamReader::EndDocument) {
        if (!xml.xml().isStartElement() || xml.name() != QLatin1String("Relationship")) continue;
        const QString type = xml.attribute(QLatin1String("Type")).toString();
        // An external target is no part of the archive, so it must not be resolved as one.
        if (xml.attribute(QLatin1String("TargetMode")) == QLatin1String("External")) continue;
        out.insert(xml.attribute(QLatin1String("Id")).toString(),
                   {type.mid(type.lastIndexOf(QLatin1Char('/')) + 1),
                    resolvePart(folderOf(part), xml.attribute(QLatin1String("Target")))});
    }
    return out;
}

// "BC12" as column 54 and row 11 (0-based); false for anything else.
bool parseCellReference(QStringView ref, qint64& col, qint64& row) {
    // The letters are digits in base 26 that run from 1 to 26, without a zero: BC is 2 * 26 + 3 =
    // 55, so column 54 once counted from 0. On failure col and row may already be changed, so
    // callers must not use them then.
    qsizetype i = 0;
    col = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 0x80) {
        col = col * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        // Stopping here, far above any real column, keeps a long run of letters from overflowing
        // col; the row below has the same bound.
        if (col > (qint64(1) << 40)) return false;
        ++i;
    }
    // Letters alone or digits alone are no reference.
    if (i == 0 || i == ref.size()) return false;
    row = 0;
    for (; i < ref.size(); ++i) {
        if (!ref[i].isDigit() || ref[i].unicode() >= 0x80) return false;
        row = row * 10 + (ref[i].unicode() - u'0');
        if (row > (qint64(1) << 40)) return false;
    }
    // Rows are counted from 1 in the file, so "A0" names none.
    if (row == 0) return false;
    --col;
    --row;
    return true;
}

// Zero passes here; a caller that counts from 1 has to refuse it itself.
bool parseCount(QStringView text, qint64& value) {
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok && value >= 0;
}

// Appends the text of a string item (<si> or <is>) to text: its own <t> and those of its runs,
// without the phonetic guides (<rPh>) that only help to read it. Excel's escapes are left in.
void appendStringItem(XmlPart& xml, QString& text) {
    // Entering every other element is what reaches the <t> inside each run <r>, so a string with
    // mixed formatting comes out as one text in document order.
    xml.walk("a string", [&] {
        if (xml.name() == QLatin1String("t")) {
            xml.readElementText(&text);
        } else if (xml.name() == QLatin1String("rPh") ||
                   xml.name() == QLatin1String("phoneticPr")) {
            xml.skipElement();
        } else {
            return Visit::Enter;
        }
        return Visit::Done;
    });
}

// The escapes are resolved only once all runs are joined, so one that is split between two runs is
// still recognised.
QString readStringItem(XmlPart& xml) {
    QString text;
    appendStringItem(xml, text);
    return unescapeExcelText(std::move(text));
}

}  // namespace

// A cell without t holds a number. Error values such as #DIV/0! are kept as text. An unknown type
// is not refused: cellText treats it like a number and keeps what does not parse as it was
// written.
XlsxBook::CellType XlsxBook::cellTypeOf(QStringView t) {
    if (t.isEmpty() || t == QLatin1String("n")) return CellType::Number;
    if (t == QLatin1String("s")) return CellType::Shared;
    if (t == QLatin1String("str") || t == QLatin1String("inlineStr") || t == QLatin1String("e"))
        return CellType::Text;
    if (t == QLatin1String("b")) return CellType::Boolean;
    if (t == QLatin1String("d")) return CellType::Date;
    return CellType::Other;
}

namespace {

// Appends text as UTF-8 to out, which keeps its storage from cell to cell.
void appendUtf8(QStringView text, QByteArray& out) {
    const qsizetype at = out.size();
    QStringEncoder encoder(QStringConverter::Utf8);
    // requiredSpace gives the most the text can take, so the buffer is first made large enough and
    // then cut back to the bytes really written.
    out.resize(at + encoder.requiredSpace(text.size()));
    char* end = encoder.appendToBuffer(out.data() + at, text);
    out.truncate(end - out.constData());
}

int hexValue(QChar ch) {
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

}  // namespace

// Excel writes characters that XML cannot carry as _xHHHH_, with four hex digits for one UTF-16
// unit: _x000D_ is a carriage return. Anything that does not fit the pattern stays as it is.
QString unescapeExcelText(QString text) {
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('_') && i + 6 < text.size() && text[i + 1] == QLatin1Char('x') &&
            text[i + 6] == QLatin1Char('_')) {
            int code = 0;
            bool hex = true;
            // The loop ends at the first character that is no hex digit; code is then meaningless
            // and the underscore is copied as plain text.
            for (int k = 2; k < 6 && hex; ++k) {
                const int v = hexValue(text[i + k]);
                hex = v >= 0;
                code = code * 16 + v;
            }
            if (hex) {
                out += QChar(static_cast<char16_t>(code));
                // With the loop's own step this passes all seven characters, and the decoded one
                // is not looked at again. So _x005F_x000D_ gives the literal text _x000D_, since
                // _x005F_ stands for the underscore itself.
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The workbook is read at once, so a book that exists knows its sheets; the shared strings and
// styles wait for the first readSheet.
XlsxBook::XlsxBook(const ZipArchive& zip, const SheetLimits& limits) : zip_(zip), limits_(limits) {
    readWorkbook();
}

void XlsxBook::readWorkbook() {
    QString workbook = QStringLiteral("xl/workbook.xml");
    for (const Relationship& r : readRelationships(zip_, QStringLiteral("_rels/.rels")))
        if (r.type == QLatin1String("officeDocument")) workbook = r.target;
    if (!zip_.contains(workbook))
        throw Error(
            QStringLiteral("it is a zip file, but no Excel workbook (it has no %1)").arg(workbook));
    const QHash<QString, Relationship> rels = readRelationships(zip_, workbook);
    // The parts are found by the type of their relationship, not by a fixed name. A workbook
    // without one leaves the member as it was, and the readers take an empty name to mean there is
    // no such part.
    for (const Relationship& r : rels) {
        if (r.type == QLatin1String("sharedStrings")) sharedStringsPart_ = r.target;
        if (r.type == QLatin1String("styles")) stylesPart_ = r.target;
    }
    const std::unique_ptr<ZipEntryReader> entry = zip_.open(workbook, kSmallPartBytes);
    XmlPart xml(*entry);
    while (xml.next() != QXmlStreamReader::EndDocument) {
        if (!xml.xml().isStartElement()) continue;
        if (xml.name() == QLatin1String("workbookPr")) {
            const QStringView v = xml.attribute(QLatin1String("date1904"));
            if (v == QLatin1String("1") || v == QLatin1String("true"))
                dateSystem_ = DateSystem::Excel1904;
        } else if (xml.name() == QLatin1String("sheet")) {
            // The relationship id is the "id" attribute of the relationships namespace.
            QString id;
            // The namespace is tested rather than the prefix, because a file may bind any prefix
            // to it.
            for (const QXmlStreamAttribute& a : xml.xml().attributes())
                if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                    id = a.value().toString();
            const auto rel = rels.find(id);
            // Chart sheets and dialog sheets hold no cells.
            if (rel == rels.end() || rel->type != QLatin1String("worksheet")) continue;
            sheets_.push_back({xml.attribute(QLatin1String("name")).toString(), rel->target});
        }
    }
}

QStringList XlsxBook::sheetNames() {
    QStringList names;
    for (const Sheet& sheet : sheets_) names << sheet.name;
    return names;
}

// Puts all shared strings end to end in strings_, with stringAt_ holding where each begins and one
// last entry for the end. "ab", "" and "c" give the offsets 0, 2, 2, 3. This spares a separate
// allocation for each string.
void XlsxBook::readSharedStrings(const PartProgress& progress) {
    stringsRead_ = true;
    stringAt_.push_back(0);
    if (sharedStringsPart_.isEmpty() || !zip_.contains(sharedStringsPart_)) return;
    const std::unique_ptr<ZipEntryReader> entry =
        zip_.open(sharedStringsPart_, limits_.maxPartBytes);
    XmlPart xml(*entry, progress);
    while (xml.next() != QXmlStreamReader::EndDocument) {
        // Each <si> must add an entry, even an empty one, since cells refer to the strings by
        // position.
        if (!xml.xml().isStartElement() || xml.name() != QLatin1String("si")) continue;
        appendUtf8(readStringItem(xml), strings_);
        stringAt_.push_back(strings_.size());
    }
}

// Fills styleShapes_ with one DateShape for each xf of cellXfs, in file order, because a cell's s
// attribute is a position in that list. Leaving one out would give every later style the shape of
// its neighbour.
void XlsxBook::readStyles() {
    if (stylesPart_.isEmpty() || !zip_.contains(stylesPart_)) return;
    const std::unique_ptr<ZipEntryReader> entry = zip_.open(stylesPart_, kSmallPartBytes);
    XmlPart xml(*entry);
    QHash<int, QString> codes;
    // The cellStyleXfs list also consists of xf elements, but cells do not point into it, so only
    // those inside cellXfs may count.
    bool inCellFormats = false;
    while (xml.next() != QXmlStreamReader::EndDocument) {
        if (xml.xml().isEndElement() && xml.name() == QLatin1String("cellXfs"))
            inCellFormats = false;
        if (!xml.xml().isStartElement()) continue;
        if (xml.name() == QLatin1String("numFmt")) {
            codes.insert(xml.attribute(QLatin1String("numFmtId")).toInt(),
                         xml.attribute(QLatin1String("formatCode")).toString());
        } else if (xml.name() == QLatin1String("cellXfs")) {
            inCellFormats = true;
        } else if (inCellFormats && xml.name() == QLatin1String("xf")) {
            const int id = xml.attribute(QLatin1String("numFmtId")).toInt();
            // The file's own number formats stand ahead of cellXfs, so codes is filled by now. An
            // id it does not define is one of the built-in formats.
            const auto code = codes.constFind(id);
            styleShapes_.push_back(code != codes.constEnd() ? excelDateShape(*code)
                                                            : builtinDateShape(id));
            xml.skipElement();
        }
    }
}

// The result points into strings_, so it holds only while strings_ is unchanged.
QByteArrayView XlsxBook::sharedString(QStringView index) const {
    bool ok = false;
    const qint64 i = index.trimmed().toLongLong(&ok);
    // stringAt_ has one entry more than there are strings: with 3 strings it has 4, and the
    // highest valid index is 2.
    if (!ok || i < 0 || i + 1 >= static_cast<qint64>(stringAt_.size()))
        throw Error(QStringLiteral("a cell refers to the shared string \"%1\", which is not there")
                        .arg(index));
    const auto at = static_cast<std::size_t>(i);
    return QByteArrayView(strings_).sliced(stringAt_[at], stringAt_[at + 1] - stringAt_[at]);
}

// The text of a cell from its raw value, its type and its style, where the style decides whether a
// number is shown as a date. A value that cannot be read as its type is returned as written, not
// dropped; only a missing shared string throws.
QByteArray XlsxBook::cellText(CellType type, QStringView value, int style) const {
    if (type == CellType::Shared) return sharedString(value).toByteArray();
    if (type == CellType::Text) return unescapeExcelText(value.toString()).toUtf8();
    const QStringView v = value.trimmed();
    if (v.isEmpty()) return {};
    if (type == CellType::Boolean) {
        if (v == QLatin1String("1") || v == QLatin1String("true")) return QByteArrayLiteral("TRUE");
        if (v == QLatin1String("0") || v == QLatin1String("false"))
            return QByteArrayLiteral("FALSE");
        return v.toUtf8();
    }
    // A style outside the list counts as one without date parts, so the number stays a number.
    const DateShape shape = style >= 0 && style < static_cast<int>(styleShapes_.size())
                                ? styleShapes_[static_cast<std::size_t>(style)]
                                : DateShape{};
    if (type == CellType::Date) {
        // A date written as ISO 8601 text: shown with the parts its format shows.
        const std::optional<double> serial = isoDateSerial(v);
        if (!serial) return v.toUtf8();
        DateShape shown = shape;
        // Without a date format the value itself decides: "2024-03-05" is shown as a date alone,
        // "2024-03-05T10:30:00" with its time and seconds.
        if (!shown.any()) {
            shown.date = true;
            shown.time = shown.seconds = v.contains(QLatin1Char('T'));
        }
        // The day count is fixed here and does not follow dateSystem_, which applies to the serial
        // numbers stored in the workbook.
        return serialDateText(*serial, shown, DateSystem::Days1899).value_or(v.toUtf8());
    }
    if (shape.any()) {
        double serial = 0;
        if (const std::optional<QByteArray> number = numberText(v)) {
            serial = number->toDouble();
            // A number that has no date in this shape is shown as the plain number instead.
            if (std::optional<QByteArray> date = serialDateText(serial, shape, dateSystem_))
                return *date;
            return *number;
        }
        return v.toUtf8();
    }
    // What is no number is kept as it was written rather than lost.
    return numberText(v).value_or(v.toUtf8());
}

// Streams the sheet's XML into a SheetTable, one row at a time, and lets finish turn it into the
// parsed CSV. The first call also loads the shared strings and styles, which later calls reuse.
// index must be a position in sheetNames().
std::optional<ParsedCsv> XlsxBook::readSheet(int index, int firstColumnWidth,
                                             const PartProgress& progress) {
    const Sheet& sheet = sheets_.at(static_cast<std::size_t>(index));
    const std::unique_ptr<ZipEntryReader> entry = zip_.open(sheet.part, limits_.maxPartBytes);
    // The shared strings and the sheet are read one after the other: the progress goes through
    // both.
    qint64 stringsSize = 0;
    if (!stringsRead_) {
        if (!sharedStringsPart_.isEmpty() && zip_.contains(sharedStringsPart_))
            stringsSize = zip_.open(sharedStringsPart_, limits_.maxPartBytes)->size();
        const qint64 total = stringsSize + entry->size();
        // The reader's own total covers only its part, so it is ignored and the sum of both parts
        // is passed on. For a later sheet stringsSize stays 0 and the progress covers that sheet
        // alone.
        readSharedStrings([&](qint64 done, qint64) { return !progress || progress(done, total); });
        readStyles();
    }
    const qint64 total = stringsSize + entry->size();
    XmlPart xml(*entry, [&](qint64 done, qint64) {
        return !progress || progress(stringsSize + done, total);
    });
    SheetTable table(sheet.name, limits_);
    qint64 row = -1, col = 0;
    bool inRow = false;
    // Kept from cell to cell, so that their storage is reused.
    QString value, inlineText;
    QByteArray utf8;
    while (xml.next() != QXmlStreamReader::EndDocument) {
        if (xml.xml().isEndElement() && xml.name() == QLatin1String("row") && inRow) {
            table.endRow();
            inRow = false;
            continue;
        }
        if (!xml.xml().isStartElement()) continue;
        if (xml.name() == QLatin1String("row")) {
            // The row number may be left out; the row then follows the one before. row counts from
            // 0 and number from 1, hence the 2: at the start row is -1 and number becomes 1.
            const QStringView r = xml.attribute(QLatin1String("r"));
            qint64 number = 0;
            if (r.isEmpty())
                number = row + 2;
            else if (!parseCount(r, number) || number == 0)
                xml.fail(QStringLiteral("a row has the number \"%1\"").arg(r));
            row = number - 1;
            table.beginRow(row);
            inRow = true;
            col = 0;
        } else if (xml.name() == QLatin1String("c")) {
            if (!inRow) xml.fail(QStringLiteral("a cell stands outside a row"));
            CellType type = CellType::Number;
            int style = 0;
            {
                // One look at the attributes, in place; nothing of them is kept past here.
                const QXmlStreamAttributes attributes = xml.xml().attributes();
                for (const QXmlStreamAttribute& a : attributes) {
                    const QStringView name = a.name();
                    if (name == QLatin1String("t")) {
                        type = cellTypeOf(a.value());
                    } else if (name == QLatin1String("s")) {
                        // A cell without s, or with one that is no number, has style 0, the first
                        // of the list.
                        style = a.value().toInt();
                    } else if (name == QLatin1String("r") && !a.value().isEmpty()) {
                        // The reference sets col directly. A cell without one keeps the col
                        // reached so far, so after C1 it lands in column D.
                        qint64 refRow = row;
                        if (!parseCellReference(a.value(), col, refRow))
                            xml.fail(
                                QStringLiteral("a cell has the reference \"%1\"").arg(a.value()));
                        if (refRow != row)
                            xml.fail(QStringLiteral("the cell %1 stands in row %2")
                                         .arg(a.value())
                                         .arg(row + 1));
                    }
                }
            }
            // Both are emptied before each cell; a cell without a value must not show the text of
            // the one before.
            value.truncate(0);
            inlineText.truncate(0);
            bool isInline = false;
            xml.walk("a cell", [&] {
                if (xml.name() == QLatin1String("v")) {
                    xml.readElementText(&value);
                } else if (xml.name() == QLatin1String("is")) {
                    appendStringItem(xml, inlineText);
                    isInline = true;
                } else {
                    xml.skipElement();  // the formula, and what else a cell may carry
                }
                return Visit::Done;
            });
            // Text goes into the table without a copy of its own per cell.
            if (isInline || type == CellType::Text) {
                // Inline text goes before the value whatever type the cell states. It still has
                // its escapes, as appendStringItem leaves them in.
                QString& text = isInline ? inlineText : value;
                if (text.contains(QLatin1String("_x"))) text = unescapeExcelText(std::move(text));
                utf8.truncate(0);
                appendUtf8(text, utf8);
                table.addCell(col, utf8);
            } else if (type == CellType::Shared) {
                // The view into strings_ can be passed on because addCell copies the bytes.
                table.addCell(col, sharedString(value));
            } else {
                table.addCell(col, cellText(type, value, style));
            }
            // Empty cells move on too, or the next cell without a reference would take their
            // column.
            ++col;
        }
    }
    // Does nothing when the last row was already ended.
    table.endRow();
    return table.finish(firstColumnWidth);
}

}  // namespace qg
