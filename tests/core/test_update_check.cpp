// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/Error.h"
#include "core/UpdateCheck.h"

namespace {

// Turns a throw into a text that can be compared. The marker returned when nothing is thrown makes
// a missing error show up as a mismatch. Only qg::Error is caught; any other exception goes on to
// googletest and fails the test.
QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const qg::Error& e) {
        return e.text();
    }
    return QStringLiteral("<no error>");
}

}  // namespace

TEST(UpdateAnswer, SplitsLinesAndReplacesLongAnswers) {
    // Bodies that contain a NUL are built with an explicit length, since a plain literal would end
    // at that byte.
    struct Case {
        const char* name;
        QByteArray body;
        QStringList lines;
    };
    // At most four lines are taken as an answer. Anything longer becomes "1" and a blank, so an
    // error page reads as version 1, which is not newer than the program's own. One break at the
    // end adds no line, but a second one does. The cut at a NUL comes before the count: that body
    // has six lines in all and still gives just "2,4".
    const Case cases[] = {
        {"four lines with CR LF",
         "2,4\r\nv2.4\r\nq.tgz\r\nhttp://h/q.tgz",
         {"2,4", "v2.4", "q.tgz", "http://h/q.tgz"}},
        {"break after the last line adds no line",
         "2,4\n2.4\nq\nhttp://h/q\n",
         {"2,4", "2.4", "q", "http://h/q"}},
        {"lone CR, lone LF and CR LF each end a line", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"CR CR gives an empty line", "a\r\rb", {"a", "", "b"}},
        {"five lines become 1 and a blank", "9\n9\nx\nhttp://h/x\nmore", {"1", " "}},
        {"an empty fifth line counts", "9\n9\nx\nhttp://h/x\n\n", {"1", " "}},
        {"an error page counts as version 1",
         "<html>\n<head><title>404</title></head>\n<body>\nNot found\n</body>\n</html>\n",
         {"1", " "}},
        {"the text ends at a NUL byte", QByteArray("2,4\0\nx\ny\nz\nw\nv", 15), {"2,4"}},
        {"NUL first leaves no line", QByteArray("\0abc", 4), {}},
        {"single line", "2,4", {"2,4"}},
        {"8-bit text that is not UTF-8",
         "2,4\nVersion 2.4 \xe9t\xe9",
         {"2,4", "Version 2.4 \u00e9t\u00e9"}},
        {"UTF-8 text", "2,4\nVersion 2.4 \xc3\xa9t\xc3\xa9", {"2,4", "Version 2.4 \u00e9t\u00e9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qg::UpdateAnswer(c.body).lines(), c.lines);
    }
}

TEST(UpdateAnswer, MissingLineIsAListError) {
    const qg::UpdateAnswer one(QByteArray("2,4"));
    EXPECT_EQ(one.line(0), "2,4");
    EXPECT_EQ(errorOf([&] { one.line(1); }), "List index out of bounds (1)");
    const qg::UpdateAnswer three(QByteArray("2,4\n2.4\nq.tgz"));
    EXPECT_EQ(three.line(2), "q.tgz");
    EXPECT_EQ(errorOf([&] { three.line(3); }), "List index out of bounds (3)");
    const qg::UpdateAnswer none(QByteArray("\0", 1));
    EXPECT_EQ(errorOf([&] { none.line(0); }), "List index out of bounds (0)");
}

TEST(VersionNumber, ReadsCommaDecimalsAndRejectsOtherForms) {
    struct Valid {
        QString text;
        double value;
    };
    // Blanks around the number are accepted, and so are a sign, an exponent and leading zeros:
    // "1,5e-1" is 0.15. "2,10" is the decimal 2.1, not a tenth minor version.
    const Valid valid[] = {{"2,3", 2.3},     {" 2,3 ", 2.3}, {"+3", 3},       {"-1", -1},
                           {"3", 3},         {"2,31", 2.31}, {"2,10", 2.1},   {"1E2", 100},
                           {"1,5e-1", 0.15}, {"12E+1", 120}, {"007,50", 7.5}, {"  10  ", 10}};
    for (const Valid& v : valid) {
        SCOPED_TRACE(v.text.toStdString());
        EXPECT_DOUBLE_EQ(qg::parseVersionNumber(v.text), v.value);
    }
    // A point, a tab, a no-break space or a blank inside the number is refused, and "1e999" is an
    // error instead of infinity. The message quotes the text as given, blanks included.
    const QString invalid[] = {"",     " ",   "2.4", "v2",    "2,",     ",5",  "2,3a",
                               "1e",   "1e+", "+",   "1e999", "2 ,3",   "\t2", "2,3,4",
                               "0x10", "NaN", "inf", "- 2",   "2\u00a0"};
    for (const QString& text : invalid) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(errorOf([&] { qg::parseVersionNumber(text); }),
                  QStringLiteral("'%1' is not a valid floating point value").arg(text));
    }
}

TEST(VersionNumber, ComparesAsDecimalsAgainstOwnVersion) {
    // These cases hold only while the program's own version is at least 2.3 and below 2.31, so
    // raising it means changing them. "2,30" and "23E-1" equal 2.3 and are not newer; "2,10" is
    // smaller.
    const std::pair<QString, bool> cases[] = {
        {"2,3", false}, {"2,30", false}, {"2,31", true},  {"3", true},   {"2,10", false},
        {"1", false},   {"2,4", true},   {" 2,4 ", true}, {"-5", false}, {"23E-1", false},
    };
    for (const auto& [text, newer] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(qg::isNewerThanOwn(text), newer);
    }
    EXPECT_EQ(errorOf([] { qg::isNewerThanOwn("2.4"); }),
              "'2.4' is not a valid floating point value");
}

TEST(DownloadFileName, KeepsOnlyTheLastPathPartWithFallbacks) {
    struct Case {
        QString line3, address, name;
    };
    const QString tooLong(300, QLatin1Char('a'));
    // The third line is tried first, then the address, and an empty name means that neither will
    // do. Slash, backslash and colon each end a part: "a/b\\c:d" gives "d". A leading dot, control
    // or invisible characters, blanks alone and the 300 letters rule a name out; accents and emoji
    // don't. In the address the query is dropped and "%2F" is decoded before the last part is
    // taken, which leaves "evil".
    const Case cases[] = {
        {"quillgrid-2.4.tar.gz", "http://h/x", "quillgrid-2.4.tar.gz"},
        {"C:\\Program Files\\Quillgrid\\quillgrid.exe", "http://h/x", "quillgrid.exe"},
        {"../../.bashrc", "http://h/x", "x"},
        {".hidden", "http://h/.profile", ""},
        {"   ", "http://h/q.tgz", "q.tgz"},
        {"\u00A0\u3000", "http://h/", ""},
        {"gpj\u202Eexe.tgz", "http://h/q.tgz", "q.tgz"},
        {"a\u0085b.tgz", "http://h/q.tgz", "q.tgz"},
        {"a\u200Bb.tgz", "http://h/q.tgz", "q.tgz"},
        {"a\u2028b.tgz", "http://h/q%E2%80%AEx.tgz", ""},
        {"caf\u00E9 \U0001F600.tgz", "http://h/", "caf\u00E9 \U0001F600.tgz"},
        {"/usr/bin/quillgrid", "http://h/x", "quillgrid"},
        {"d:setup.exe", "http://h/x", "setup.exe"},
        {"a/b\\c:d", "http://h/x", "d"},
        {"", "http://h/files/q-2.4.tgz", "q-2.4.tgz"},
        {".", "http://h:8080/q.tgz?x=1", "q.tgz"},
        {"..", "http://h/q%20x.tgz", "q x.tgz"},
        {"dir/", "http://h/pub/", ""},
        {"", "http://h", ""},
        {"..", "http://h/..", ""},
        {"", "http://h/a%2F..%2F..%2Fevil", "evil"},
        {"x\u0001y", "http://h/a.tgz", "a.tgz"},
        {"x\ty", "http://h/", ""},
        {tooLong, "http://h/short.tgz", "short.tgz"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.line3 + " | " + c.address).toStdString());
        EXPECT_EQ(qg::downloadFileName(c.line3, c.address), c.name);
    }
}

TEST(DownloadTexts, CaptionAndLocation) {
    struct Case {
        QString label;
        qint64 total, received;
        QString caption;
    };
    // Sizes are whole KB of 1024 bytes, rounded down: 1025 gives 1 and 1023 gives 0. The five
    // billion bytes need the 64-bit type. A "%1" within the label has to come through as it
    // stands.
    const Case cases[] = {
        {"2.4", 1536000, 20480, "Quillgrid - v2.4 download: 1500 KB / 20 KB"},
        {"2.4", 1048576, 1025, "Quillgrid - v2.4 download: 1024 KB / 1 KB"},
        {"2.4", 1023, 1023, "Quillgrid - v2.4 download: 0 KB / 0 KB"},
        {"3 %1 beta", 5000000000LL, 2048, "Quillgrid - v3 %1 beta download: 4882812 KB / 2 KB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        EXPECT_EQ(qg::downloadCaption(c.label, "download", c.total, c.received), c.caption);
    }
    // A slash is added after the directory if it has none; the next check shows that an existing
    // one isn't doubled.
    EXPECT_EQ(qg::downloadLocationText("New %s version download to:", "2.4", "/home/u/Downloads",
                                       "Open directory?"),
              "New 2.4 version download to:\n/home/u/Downloads/\nOpen directory?");
    // The version put in for "%s" is itself "%s" and must not be replaced again.
    EXPECT_EQ(qg::downloadLocationText("%s!", "%s", "/d/", "?"), "%s!\n/d/\n?");
}

TEST(VersionCheckAddress, AddsPathAndDefaultScheme) {
    // Outer blanks and all closing slashes go before the path is added. A scheme is put in front
    // only where there is none, so https and a port are kept.
    const std::pair<QString, QString> cases[] = {
        {"http://updates.example.org", "http://updates.example.org/version.php"},
        {"updates.example.org", "http://updates.example.org/version.php"},
        {"https://h:8443/", "https://h:8443/version.php"},
        {" http://127.0.0.1:8080// ", "http://127.0.0.1:8080/version.php"},
    };
    for (const auto& [server, address] : cases) EXPECT_EQ(qg::versionCheckAddress(server), address);
}
