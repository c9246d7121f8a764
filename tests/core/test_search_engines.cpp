// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QUrl>

#include "core/SearchEngines.h"

namespace {

using qg::EngineEntry;

// Writes the entries as name:tag joined by spaces, so a whole list compares as one string; a
// separator shows as "-" whatever its name holds.
QString entriesText(const std::vector<EngineEntry>& entries) {
    QStringList parts;
    for (const EngineEntry& e : entries)
        parts << (e.separator ? QString("-") : e.name) + ":" + QString::number(e.tag);
    return parts.join(' ');
}

TEST(SearchEngineList, LinesEndAtCrLfOrEitherAlone) {
    struct Case {
        QString text;
        QStringList lines;
    };
    // CR LF is taken as one break, so "\n\r\n" is two breaks with one empty line between them. A
    // break at the end opens no further line: "\n\n" gives two empty lines, not three.
    const std::vector<Case> cases{
        {"", {}},
        {"A|x", {"A|x"}},
        {"A|x\r\n", {"A|x"}},
        {"A|x\r\n\r\nB|y", {"A|x", "", "B|y"}},
        {"A|x\r\rB|y\n", {"A|x", "", "B|y"}},
        {"A|x\n\r\nB|y", {"A|x", "", "B|y"}},
        {"\r\n", {""}},
        {"\n\n", {"", ""}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qg::splitEngineLines(c.text), c.lines) << c.text.toStdString();
}

TEST(SearchEngineList, EntriesFollowTheKindOfEachLine) {
    struct Case {
        QStringList lines;
        QString entries;
    };
    // A tag is the line's place counted from 1, and lines that give no entry still use up a
    // number: after "-" and "   ", "A|x" gets tag 3. An empty line is a separator, other text
    // without a bar gives nothing, and the name is what stands before the first bar, blanks kept.
    const std::vector<Case> cases{
        {{"A|x", "", "B|y"}, "A:1 -:2 B:3"},
        {{"-", "   ", "A|x"}, "A:3"},
        {{"|x"}, ":1"},
        {{"A|B|C"}, "A:1"},
        {{"no bar", "", "", "Z|"}, "-:2 -:3 Z:4"},
        {{" | "}, " :1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entriesText(qg::engineEntries(c.lines)), c.entries)
            << c.lines.join('/').toStdString();
}

TEST(SearchEngineList, TheLastLineHoldingTheNameDecides) {
    struct Case {
        QStringList lines;
        QString name;
        std::optional<QString> address;
    };
    const std::vector<Case> cases{
        {{"A|x", "", "B|y"}, "B", QString("http://y")},
        {{"A|B|C"}, "A", QString("http://B|C")},
        {{"Web|x?q=", "Web Images|y?q="}, "Web", QString("http://y?q=")},
        {{"Web Images|y?q=", "Web|x?q="}, "Web", QString("http://x?q=")},
        // A line without a bar still takes part, with the whole line as its address.
        {{"A|x", "note about A"}, "A", QString("http://note about A")},
        {{"A|x"}, "", std::nullopt},
        {{"A|x"}, "a", std::nullopt},  // letter case counts
        {{"A&B|x"}, "AB", std::nullopt},
        {{"Yahoo|search.yahoo.com/search?p="},
         "Yahoo",
         QString("http://search.yahoo.com/search?p=")},
        {{"G|www.x.org/r?u=http://y&q="}, "G", QString("www.x.org/r?u=http://y&q=")},
        {{"S|https://secure.example/s?q="}, "S", QString("https://secure.example/s?q=")},
        {{"S|HTTPS://secure.example/s?q="}, "S", QString("HTTPS://secure.example/s?q=")},
        {{"F|ftp://files.example/"}, "F", QString("ftp://files.example/")},
        {{"E|"}, "E", QString("http://")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qg::engineAddressFor(c.lines, c.name), c.address)
            << c.lines.join('/').toStdString();
}

TEST(SearchEngineList, SearchTextIsEncodedAsOneQueryValue) {
    struct Case {
        QString engine;
        QString text;
        QString address;
    };
    const std::vector<Case> cases{
        {"http://www.google.com/search?q=", "two words",
         "http://www.google.com/search?q=two%20words"},
        {"http://s/?q=", "a&b=c", "http://s/?q=a%26b%3Dc"},
        {"http://s/?q=", "#top", "http://s/?q=%23top"},
        {"http://s/?q=", "why?", "http://s/?q=why%3F"},
        {"http://s/?q=", " lead", "http://s/?q=%20lead"},
        {"http://s/?q=", "100%+1", "http://s/?q=100%25%2B1"},
        {"http://s/?q=", "Straße", "http://s/?q=Stra%C3%9Fe"},
        {"https://s/?q=", "x", "https://s/?q=x"},
        {"http://s/?q=", "", ""},
        {"", "x", ""},
        {"ftp://s/", "x", ""},
        {"javascript:alert(1)//", "x", ""},
        {"www.x.org/r?u=http://y&q=", "x", ""},
    };
    for (const Case& c : cases) {
        const QString built = qg::searchAddress(c.engine, c.text);
        EXPECT_EQ(built, c.address) << c.engine.toStdString() << " + " << c.text.toStdString();
        if (built.isEmpty()) continue;
        // The text comes back whole as the last query value and adds no parameter of its own.
        const QUrl url(built, QUrl::StrictMode);
        ASSERT_TRUE(url.isValid());
        // A "#" left as it is would start the fragment and cut the text off there.
        EXPECT_TRUE(url.fragment().isEmpty());
        // The query is taken still encoded, so that a "=" from the text stands as %3D and the cut
        // falls at the one after the parameter's name; decoding comes after the cut.
        EXPECT_EQ(QUrl::fromPercentEncoding(url.query(QUrl::FullyEncoded).section('=', 1).toUtf8()),
                  c.text);
    }
}

TEST(SearchEngineList, DefaultListGivesGoogleSeparatorBingYahooOverHttps) {
    const QString text = qg::defaultEngineList();
    const QStringList lines = qg::splitEngineLines(text);
    EXPECT_EQ(lines, QStringList({"Google|https://www.google.com/search?q=", "",
                                  "Bing|https://www.bing.com/search?q=",
                                  "Yahoo|https://search.yahoo.com/search?p="}));
    // The separator takes tag 2, so Bing is 3 although it is the second engine.
    EXPECT_EQ(entriesText(qg::engineEntries(lines)), "Google:1 -:2 Bing:3 Yahoo:4");
    EXPECT_FALSE(text.endsWith('\n'));
}

TEST(SearchEngineList, SavedBytesJoinLinesWithCrLfAndAddNoFinalBreak) {
    struct Case {
        QString text;
        QByteArray bytes;
    };
    // A CR LF already in the text stays one break and does not become CR CR LF.
    const std::vector<Case> cases{
        {"A|x\nB|y", "A|x\r\nB|y"},
        {"A|x\n\nB|y\n", "A|x\r\n\r\nB|y\r\n"},
        {"A|x\r\nB|y", "A|x\r\nB|y"},
        {"", ""},
        {"\n", "\r\n"},
    };
    for (const Case& c : cases) {
        qg::TextEncoding encoding = qg::TextEncoding::Utf8;
        EXPECT_EQ(qg::engineFileBytes(c.text, encoding), c.bytes) << c.text.toStdString();
    }
    // A file read as Windows-1252 is written back in it, byte for byte.
    const QByteArray latin("Caf\xe9|x?q=\r\n", 11);
    // The byte E9 followed by "|" is not valid UTF-8, which is what makes this file Windows-1252.
    const qg::DecodedText decoded = qg::decodeEngineFile(latin);
    qg::TextEncoding encoding = decoded.encoding;
    EXPECT_EQ(qg::engineFileBytes(decoded.text, encoding), latin);
}

TEST(SearchEngineList, HostileFilesStayBounded) {
    // A NUL byte ends the text.
    const QByteArray withNul("A|x\r\nB|y\0C|z\r\n", 15);
    // The size given with the literal keeps the NUL and "C|z" in the array; without it QByteArray
    // itself would stop at the NUL and the decoder would have nothing to cut.
    EXPECT_EQ(qg::splitEngineLines(qg::decodeEngineFile(withNul).text),
              QStringList({"A|x", "B|y"}));

    // A line of several megabytes keeps its whole name and address.
    const QString longName(3'000'000, 'n');
    const QStringList longLines = qg::splitEngineLines(longName + "|" + QString(2'000'000, 'a'));
    ASSERT_EQ(longLines.size(), 1);
    const auto entries = qg::engineEntries(longLines);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name.size(), 3'000'000);
    EXPECT_EQ(qg::engineAddressFor(longLines, longName)->size(), 2'000'000 + 7);

    // Thousands of engines: every one an entry, the last of the shared names wins.
    QString many;
    for (int i = 0; i < 20000; ++i) many += QString("E%1|host%1/?q=\r\n").arg(i);
    const QStringList lines = qg::splitEngineLines(many);
    EXPECT_EQ(lines.size(), 20000);
    EXPECT_EQ(qg::engineEntries(lines).size(), 20000u);
    // "E1999" occurs in its own line and in E19990 to E19999, so the last of these, host19999, is
    // the answer.
    EXPECT_EQ(qg::engineAddressFor(lines, "E1999"), QString("http://host19999/?q="));
}

}  // namespace
