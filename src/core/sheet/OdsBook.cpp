// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sheet/OdsBook.h"

#include <algorithm>
#include <memory>

#include "core/Error.h"
#include "core/sheet/ZipArchive.h"

namespace qg {

namespace {

// Reads the sheets of an OpenDocument spreadsheet as tables of text. Styles come first: they tell
// which parts of a date or time a cell shows, and they must be in the two style maps before the
// cells that name them are read. content.xml is then streamed from its start until the wanted
// table, whose rows and cells go to a SheetTable. A cell's text comes from its typed value where
// that can be read, and otherwise from its paragraphs. Each helper that reads an element leaves
// the reader at that element's end, which the walks around it rely on.
constexpr qint64 kStylesBytes = 64 << 20;

QString contentPart() {
    return QStringLiteral("content.xml");
}

// Names are compared without their prefix, so "p" stands for text:p.
bool is(const XmlPart& xml, const char* name) {
    return xml.name() == QLatin1String(name);
}

// A missing attribute means one. Zero, a negative number or text that is no number fails the
// import.
qint64 repeatCount(const XmlPart& xml, const char* attribute) {
    const QStringView text = xml.attribute(QLatin1String(attribute));
    if (text.isEmpty()) return 1;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok || n < 1) xml.fail(QStringLiteral("a repeat count is \"%1\"").arg(text));
    return n;
}

qint64 saturatingAdd(qint64 a, qint64 b) {
    constexpr qint64 kFar = qint64(1) << 50;
    return a + b > kFar ? kFar : a + b;
}

// The text of a paragraph and what is inside it: spaces (<text:s text:c="3"/>), tabs, line
// breaks, spans and links; notes and annotations are no part of what the cell shows.
void readParagraph(XmlPart& xml, QString& text) {
    xml.walk(
        "a cell",
        [&] {
            if (is(xml, "s")) {
                const QStringView c = xml.attribute(QLatin1String("c"));
                // No count means one space. The upper bound keeps a huge count from filling the
                // memory, and a count that is no number reads as 0.
                const int n = c.isEmpty() ? 1 : std::clamp(c.toInt(), 0, 1 << 16);
                text.append(QString(n, QLatin1Char(' ')));
            } else if (is(xml, "tab")) {
                text.append(QLatin1Char('\t'));
            } else if (is(xml, "line-break")) {
                text.append(QLatin1Char('\n'));
            } else if (!is(xml, "note") && !is(xml, "annotation") && !is(xml, "frame")) {
                // Spans and links are entered with the same callbacks, so their text lands in its
                // place within the paragraph.
                return Visit::Enter;
            }
            // Reached by the elements handled above and by notes, annotations and frames, whose
            // content is dropped here.
            xml.skipElement();
            return Visit::Done;
        },
        [&](QStringView run) { text.append(run); });
}

// A number:date-style or number:time-style: which parts it shows.
DateShape readDataStyle(XmlPart& xml, bool timeStyle) {
    DateShape shape;
    // Without truncation the hours run on past 24, which makes it a duration.
    if (timeStyle && xml.attribute(QLatin1String("truncate-on-overflow")) == QLatin1String("false"))
        shape.elapsed = true;
    QString literal;
    xml.walk("a style", [&] {
        if (is(xml, "year") || is(xml, "month") || is(xml, "day") || is(xml, "day-of-week") ||
            is(xml, "era") || is(xml, "quarter") || is(xml, "week-of-year")) {
            shape.date = true;
            // As in excelDateShape, only text between the last date part and the first time part
            // can set the joiner.
            literal.clear();
            xml.skipElement();
        } else if (is(xml, "hours") || is(xml, "minutes") || is(xml, "seconds")) {
            if (shape.date && !shape.time && literal.contains(QLatin1Char('T'))) shape.joiner = 'T';
            shape.time = true;
            if (is(xml, "seconds")) {
                shape.seconds = true;
                // A missing or unreadable count gives 0 decimals.
                shape.decimals =
                    std::clamp(xml.attribute(QLatin1String("decimal-places")).toInt(), 0, 9);
            }
            xml.skipElement();
        } else if (is(xml, "text")) {
            xml.readElementText(&literal);
        } else {
            xml.skipElement();
        }
        return Visit::Done;
    });
    if (shape.elapsed) shape.date = false;
    return shape;
}

}  // namespace

OdsBook::OdsBook(const ZipArchive& zip, const SheetLimits& limits) : zip_(zip), limits_(limits) {
    // Checked once here, so that sheetNames() and readSheet() can open the part without asking.
    if (!zip_.contains(contentPart()))
        throw Error(
            QStringLiteral("it is a zip file, but no OpenDocument spreadsheet (it has no "
                           "content.xml)"));
}

void OdsBook::readStyles(XmlPart& xml) {
    // Called at the start of a styles element; reads it to its end.
    xml.walk("its styles", [&] {
        // Taken first, because the calls below move the reader past the start tag that holds the
        // attributes.
        const QString name = xml.attribute(QLatin1String("name")).toString();
        if (is(xml, "style")) {
            // A later style of the same name replaces an earlier one. Since styles.xml is read
            // before content.xml, the styles of the content win.
            cellStyles_.insert(name,
                               {xml.attribute(QLatin1String("data-style-name")).toString(),
                                xml.attribute(QLatin1String("parent-style-name")).toString()});
            xml.skipElement();
        } else if (is(xml, "date-style") || is(xml, "time-style")) {
            dataStyles_.insert(name, readDataStyle(xml, is(xml, "time-style")));
        } else {
            xml.skipElement();
        }
        return Visit::Done;
    });
}

// Climbs from the style through its parents to the first one that names a data style. If that is
// no date or time style, it is not in dataStyles_ and the result is the empty shape; the parents
// above are not asked.
DateShape OdsBook::shapeOfCellStyle(const QString& name) const {
    QString at = name;
    // The limit ends the climb when styles name each other as parents in a circle.
    for (int hops = 0; hops < 16 && !at.isEmpty(); ++hops) {
        const auto style = cellStyles_.constFind(at);
        if (style == cellStyles_.constEnd()) break;
        if (!style->dataStyle.isEmpty()) return dataStyles_.value(style->dataStyle);
        at = style->parent;
    }
    return {};
}

QStringList OdsBook::sheetNames() {
    QStringList names;
    const std::unique_ptr<ZipEntryReader> entry = zip_.open(contentPart(), limits_.maxPartBytes);
    XmlPart xml(*entry);
    while (xml.next() != QXmlStreamReader::EndDocument) {
        if (!xml.xml().isStartElement() || !is(xml, "table")) continue;
        names << xml.attribute(QLatin1String("name")).toString();
        // Skipping the content also passes over tables nested in cells. readSheet() skips in the
        // same way, so a position in this list is the index it expects.
        xml.skipElement();
    }
    return names;
}

QByteArray OdsBook::cellText(XmlPart& xml, const QString& style) {
    // All attributes are copied before the walk, which moves the reader on to the cell's content.
    const QString type = xml.attribute(QLatin1String("value-type")).toString();
    const QString value = xml.attribute(QLatin1String("value")).toString();
    const QString dateValue = xml.attribute(QLatin1String("date-value")).toString();
    const QString timeValue = xml.attribute(QLatin1String("time-value")).toString();
    const QString booleanValue = xml.attribute(QLatin1String("boolean-value")).toString();
    const QString stringValue = xml.attribute(QLatin1String("string-value")).toString();
    QString shown;
    // Tells a cell with an empty paragraph from one with none; only the latter falls back to
    // string-value.
    bool paragraphs = false;
    // The content is read even when the typed value will be used, because the caller goes on from
    // the end of the cell.
    xml.walk("a cell", [&] {
        if (is(xml, "p")) {
            if (paragraphs) shown.append(QLatin1Char('\n'));
            paragraphs = true;
            readParagraph(xml, shown);
        } else {
            xml.skipElement();  // annotations, pictures, tables inside a cell
        }
        return Visit::Done;
    });
    if (type == QLatin1String("float") || type == QLatin1String("percentage") ||
        type == QLatin1String("currency")) {
        // The plain value is used, so a percentage of 0.5 gives "0.5". A value that cannot be read
        // falls through to the shown text, as in the other branches.
        if (const std::optional<QByteArray> number = numberText(value)) return *number;
    } else if (type == QLatin1String("boolean")) {
        if (booleanValue == QLatin1String("true")) return QByteArrayLiteral("TRUE");
        if (booleanValue == QLatin1String("false")) return QByteArrayLiteral("FALSE");
    } else if (type == QLatin1String("date")) {
        if (const std::optional<double> serial = isoDateSerial(dateValue)) {
            DateShape shape = shapeOfCellStyle(style);
            // Without a usable style the value itself decides: one with a "T" shows date, hours,
            // minutes and seconds, any other only the date.
            if (!shape.any()) {
                shape.date = true;
                shape.time = shape.seconds = dateValue.contains(QLatin1Char('T'));
            }
            // serialDateText() writes no date for an elapsed shape, and would count the hours from
            // day 0.
            shape.elapsed = false;
            if (std::optional<QByteArray> text =
                    serialDateText(*serial, shape, DateSystem::Days1899))
                return *text;
        }
    } else if (type == QLatin1String("time")) {
        if (const std::optional<double> days = isoDurationDays(timeValue)) {
            DateShape shape = shapeOfCellStyle(style);
            // A duration has no calendar day. The elapsed flag stays, so "PT36H" gives 36 hours
            // where the style counts past 24.
            shape.date = false;
            if (!shape.time) shape.time = shape.seconds = true;
            if (std::optional<QByteArray> text = serialDateText(*days, shape, DateSystem::Days1899))
                return *text;
        }
    }
    if (!paragraphs) shown = stringValue;
    return shown.toUtf8();
}

void OdsBook::readTable(XmlPart& xml, SheetTable& table) {
    // Called at the start of the table element; reads it to its end.
    std::vector<QString> columnStyles;
    QString rowStyle;
    qint64 row = 0, col = 0, rowRepeat = 1;
    bool inRow = false;
    const auto onStart = [&] {
        if (is(xml, "table-column")) {
            const qint64 n = repeatCount(xml, "number-columns-repeated");
            const QString style =
                xml.attribute(QLatin1String("default-cell-style-name")).toString();
            // Files often repeat the last column style over a very wide range. The list stops at
            // maxCols, so room never falls below 0.
            const qint64 room = limits_.maxCols - static_cast<qint64>(columnStyles.size());
            columnStyles.insert(columnStyles.end(), static_cast<std::size_t>(std::min(n, room)),
                                style);
            xml.skipElement();
        } else if (is(xml, "table-row")) {
            // Kept until the end tag, where onEnd passes it to endRow().
            rowRepeat = repeatCount(xml, "number-rows-repeated");
            rowStyle = xml.attribute(QLatin1String("default-cell-style-name")).toString();
            table.beginRow(row);
            inRow = true;
            col = 0;
            return Visit::Enter;
        } else if (is(xml, "table-cell") || is(xml, "covered-table-cell")) {
            if (!inRow) xml.fail(QStringLiteral("a cell stands outside a row"));
            const qint64 n = repeatCount(xml, "number-columns-repeated");
            QString style = xml.attribute(QLatin1String("style-name")).toString();
            // The nearest style wins: the cell's own, then the row's default, then the default of
            // the column where the cell starts.
            if (style.isEmpty()) style = rowStyle;
            if (style.isEmpty() && col < static_cast<qint64>(columnStyles.size()))
                style = columnStyles[static_cast<std::size_t>(col)];
            const QByteArray text = cellText(xml, style);
            // A repeated cell is read once and handed over with its count.
            table.addCell(col, text, n);
            // Moves past all the repeats, so that the next cell finds the style of its own column.
            col = saturatingAdd(col, n);
        } else if (is(xml, "table-header-rows") || is(xml, "table-rows") ||
                   is(xml, "table-row-group") || is(xml, "table-header-columns") ||
                   is(xml, "table-columns") || is(xml, "table-column-group")) {
            return Visit::Enter;  // rows and columns in groups count like any others
        } else {
            xml.skipElement();
        }
        return Visit::Done;
    };
    const auto onEnd = [&] {
        // Groups that were entered end here too, but only a row's end closes the row.
        if (inRow && is(xml, "table-row")) {
            table.endRow(rowRepeat);
            row = saturatingAdd(row, rowRepeat);
            inRow = false;
        }
    };
    xml.walk("a table", onStart, nullptr, onEnd);
}

std::optional<ParsedCsv> OdsBook::readSheet(int index, int firstColumnWidth,
                                            const PartProgress& progress) {
    // The styles of this part are shared by all sheets and read once per book. A book without the
    // part goes on with those in content.xml.
    if (!stylesRead_ && zip_.contains(QStringLiteral("styles.xml"))) {
        const std::unique_ptr<ZipEntryReader> styles =
            zip_.open(QStringLiteral("styles.xml"), kStylesBytes);
        XmlPart xml(*styles);
        while (xml.next() != QXmlStreamReader::EndDocument)
            if (xml.xml().isStartElement() && (is(xml, "styles") || is(xml, "automatic-styles")))
                readStyles(xml);
    }
    // Set only after the reading, so a call that threw leaves it false and the next one tries
    // again.
    stylesRead_ = true;
    const std::unique_ptr<ZipEntryReader> entry = zip_.open(contentPart(), limits_.maxPartBytes);
    XmlPart xml(*entry, progress);
    int at = 0;
    while (xml.next() != QXmlStreamReader::EndDocument) {
        if (!xml.xml().isStartElement()) continue;
        if (is(xml, "automatic-styles")) {
            // Comes before the tables in content.xml. Each call streams the part anew and stores
            // the same styles again.
            readStyles(xml);
        } else if (is(xml, "table")) {
            // The index counts from 0, and each table met is counted, wanted or not.
            if (at++ != index) {
                xml.skipElement();
                continue;
            }
            SheetTable table(xml.attribute(QLatin1String("name")).toString(), limits_);
            readTable(xml, table);
            // Returns at once, so the sheets after this one are not read.
            return table.finish(firstColumnWidth);
        }
    }
    throw Error(QStringLiteral("it has no sheet %1").arg(index + 1));
}

}  // namespace qg
