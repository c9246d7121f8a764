// SPDX-License-Identifier: GPL-3.0-or-later
// The profile (INI) file: reading and writing rules, byte-exact preservation, failed writes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/Error.h"
#include "platform/core/ProfileFile.h"

namespace {

using qg::ProfileFile;

// Gives ProfileFile small INI files and checks what it reads, how it edits them and what reaches
// the disk. The table tests stay in memory: fromBytes() parses a file, a read or write call
// follows, and toBytes() shows the edited result byte for byte. The disk tests load a path, write
// values and then call save() in a temporary folder. There load() is expected to accept even a
// path it cannot read, and the error to come from save().
struct ReadCase {
    const char* name;
    QByteArray file;
    const char* section;
    const char* key;
    QString expected;  // "<default>" when the default must come back
};

TEST(ProfileFile, ReadsByTheProfileRules) {
    // A visible default tells a missing key from an empty value: "Top=" must return an empty text,
    // while a file without the key must return this one.
    const QString def = QStringLiteral("<default>");
    // Longer than the 2047 characters a read may return, so the cut shows.
    const QByteArray longValue(3000, 'x');
    // Only one matching outer pair of quotes comes off, so ""x"" still reads as "x" with its inner
    // pair. The literals with \xA7 and \xE7 are split before "ais" because a hex escape takes in
    // every hex digit that follows, and the "a" would become part of it. A lone \xE7 before "a" is
    // not valid UTF-8, and such a file is read as Windows-1252.
    const std::vector<ReadCase> cases{
        {"plain", "[Main]\r\nTop=12\r\n", "Main", "Top", "12"},
        {"section any case", "[mAIN]\r\nTop=12\r\n", "Main", "Top", "12"},
        {"key any case", "[Main]\r\nTOP=12\r\n", "Main", "top", "12"},
        {"blanks trimmed", "[Main]\r\n  Top \t=  a b  \r\n", "Main", "Top", "a b"},
        {"double quotes", "[Main]\r\nTop=\" a b \"\r\n", "Main", "Top", " a b "},
        {"single quotes", "[Main]\r\nTop='x'\r\n", "Main", "Top", "x"},
        {"one pair only", "[Main]\r\nTop=\"\"x\"\"\r\n", "Main", "Top", "\"x\""},
        {"unpaired quotes kept", "[Main]\r\nTop=\"x'\r\n", "Main", "Top", "\"x'"},
        {"lone quote kept", "[Main]\r\nTop=\"\r\n", "Main", "Top", "\""},
        {"rest after first =", "[Main]\r\nTop=a=b\r\n", "Main", "Top", "a=b"},
        {"empty value", "[Main]\r\nTop=\r\n", "Main", "Top", ""},
        {"missing key", "[Main]\r\nLeft=1\r\n", "Main", "Top", def},
        {"key of another section", "[View]\r\nTop=1\r\n[Main]\r\n", "Main", "Top", def},
        {"missing section", "[View]\r\nTop=1\r\n", "Main", "Top", def},
        {"empty file", "", "Main", "Top", def},
        {"first key wins", "[Main]\r\nTop=1\r\ntop=2\r\n", "Main", "Top", "1"},
        {"LF and lone CR lines", "[Main]\nLeft=1\rTop=2", "Main", "Top", "2"},
        {"blank around section name", "  [ Main ]  \r\nTop=3\r\n", "Main", "Top", "3"},
        {"comment is no key", "[Main]\r\n;Top=1\r\n", "Main", "Top", def},
        {"line without =", "[Main]\r\nTop\r\n", "Main", "Top", def},
        {"cut at 2047", "[Main]\r\nTop=" + longValue + "\r\n", "Main", "Top",
         QString(2047, QLatin1Char('x'))},
        {"UTF-8 text",
         "[Language]\r\nCurrent=Fran\xC3\xA7"
         "ais\r\n",
         "Language", "current", QStringLiteral("Fran\u00E7ais")},
        {"Windows-1252 text",
         "[Language]\r\nCurrent=Fran\xE7"
         "ais\r\n",
         "Language", "current", QStringLiteral("Fran\u00E7ais")},
        {"byte-order mark skipped", "\xEF\xBB\xBF[Main]\r\nTop=4\r\n", "Main", "Top", "4"},
    };
    for (const ReadCase& c : cases) {
        const ProfileFile f = ProfileFile::fromBytes(c.file);
        EXPECT_EQ(f.readString(QString::fromLatin1(c.section), QString::fromLatin1(c.key), def),
                  c.expected)
            << c.name;
    }
}

struct IntCase {
    const char* value;
    int expected;
};

TEST(ProfileFile, ReadsIntegersAndFallsBackToTheDefault) {
    // The whole value must be a number: "12a" and "1.5" give the default 99 and not 12 or 1.
    // Hexadecimal takes 0x in either case or $, but needs a digit after it. 99999999999 does not
    // fit in 32 bits and falls back as well. Quotes and blanks are already gone when the number is
    // read, so '5' gives 5.
    const std::vector<IntCase> cases{
        {"12", 12},  {"-7", -7},          {"0x2", 2}, {"0XfF", 255}, {"$10", 16},
        {"'5'", 5},  {"abc", 99},         {"", 99},   {"0x", 99},    {"12a", 99},
        {"1.5", 99}, {"99999999999", 99}, {" 3 ", 3},
    };
    for (const IntCase& c : cases) {
        // Starting with a QByteArray is what makes + join the parts; two plain character pointers
        // cannot be added.
        const ProfileFile f = ProfileFile::fromBytes(QByteArray("[S]\r\nK=") + c.value + "\r\n");
        EXPECT_EQ(f.readInteger("S", "K", 99), c.expected) << "value '" << c.value << "'";
    }
    const ProfileFile f = ProfileFile::fromBytes("[S]\r\nOn=5\r\nOff=0\r\nBad=x\r\n");
    EXPECT_TRUE(f.readBool("S", "On", false));
    EXPECT_FALSE(f.readBool("S", "Off", true));
    // The unreadable value is tried with both defaults, since a fixed answer would pass one of the
    // two.
    EXPECT_TRUE(f.readBool("S", "Bad", true));
    EXPECT_FALSE(f.readBool("S", "Bad", false));
}

struct WriteCase {
    const char* name;
    QByteArray before;
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
};

TEST(ProfileFile, WritesInPlaceOrAtTheEndOfTheSection) {
    // A changed line keeps the spelling of its key but loses the blanks around the equals sign:
    // "CURRENT = old" becomes "CURRENT=new". A new key goes before the blank line that ends its
    // section. In the last case the euro sign and the dash exist in Windows-1252 but the omega
    // does not, so the whole file turns to UTF-8 and the old \xE9 becomes \xC3\xA9.
    const std::vector<WriteCase> cases{
        {"new file", "", "Main", "Top", "5", "[Main]\r\nTop=5\r\n"},
        {"in place, other lines kept", "; note\r\n[Main]\r\nLeft=1\r\nTop=2\r\nx y z\r\n", "Main",
         "Top", "5", "; note\r\n[Main]\r\nLeft=1\r\nTop=5\r\nx y z\r\n"},
        {"in place in any case, spelling kept", "[MAIN]\r\nCURRENT = old\r\n", "main", "Current",
         "new", "[MAIN]\r\nCURRENT=new\r\n"},
        {"appended at end of its section", "[Main]\r\nLeft=1\r\n\r\n[View]\r\nA=1\r\n", "Main",
         "Top", "5", "[Main]\r\nLeft=1\r\nTop=5\r\n\r\n[View]\r\nA=1\r\n"},
        {"missing section at end of file", "[View]\r\nA=1\r\n", "Main", "Top", "5",
         "[View]\r\nA=1\r\n[Main]\r\nTop=5\r\n"},
        {"last line without line end", "[View]\r\nA=1", "Main", "Top", "5",
         "[View]\r\nA=1\r\n[Main]\r\nTop=5\r\n"},
        {"LF lines of other keys kept", "[Main]\nLeft=1\nTop=2\n", "Main", "Top", "5",
         "[Main]\nLeft=1\nTop=5\n"},
        {"line break in a value stays one line", "", "Language", "Current", "a\r\nb",
         "[Language]\r\nCurrent=a  b\r\n"},
        {"byte-order mark kept", "\xEF\xBB\xBF[Main]\r\nTop=1\r\n", "Main", "Top", "2",
         "\xEF\xBB\xBF[Main]\r\nTop=2\r\n"},
        {"Windows-1252 kept", "[L]\r\nA=\xE9\r\n", "L", "B", "\xC3\xA7",
         "[L]\r\nA=\xE9\r\nB=\xE7\r\n"},
        {"Windows-1252 becomes UTF-8 for a text it cannot hold", "[L]\r\nA=\xE9\r\n", "L", "B",
         "\xE2\x82\xAC\xE2\x80\x94\xCE\xA9",
         "[L]\r\nA=\xC3\xA9\r\nB=\xE2\x82\xAC\xE2\x80\x94\xCE\xA9\r\n"},
    };
    for (const WriteCase& c : cases) {
        ProfileFile f = ProfileFile::fromBytes(c.before);
        // The value is given in UTF-8 whatever the encoding of the file, so \xC3\xA7 is written as
        // the single byte \xE7 into a Windows-1252 file.
        f.writeString(QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                      QString::fromUtf8(c.value));
        EXPECT_EQ(f.toBytes(), c.after) << c.name;
    }
}

TEST(ProfileFile, SavesAtomicallyAndReadsBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("settings.cfg");
    {
        // The block closes the file, and so flushes it, before load() reads the path.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("[Main]\r\nTop=1\r\n[Other]\r\nKeep=me\r\n");
    }
    ProfileFile f = ProfileFile::load(path);
    f.writeInteger("Main", "Top", -3);
    f.writeBool("Main", "SettingsSave", false);
    f.save();
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // SettingsSave is new, so it lands at the end of [Main] and not of the file, and false is
    // stored as 0.
    EXPECT_EQ(in.readAll(),
              QByteArray("[Main]\r\nTop=-3\r\nSettingsSave=0\r\n[Other]\r\nKeep=me\r\n"));
    EXPECT_EQ(ProfileFile::load(path).readInteger("Main", "Top", 0), -3);
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"settings.cfg"});
}

TEST(ProfileFile, FailedWriteReportsThePathAndKeepsTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder that cannot exist: its parent is a file (unwritable even for root).
    QFile blocker(dir.filePath("plain"));
    // Opening for writing creates the empty file that stands where a folder would be needed.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString inside = dir.filePath("plain/settings.cfg");
    ProfileFile f = ProfileFile::load(inside);
    f.writeInteger("Main", "Top", 1);
    try {
        f.save();
        // Reached only if save() returns without throwing, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const qg::Error& e) {
        EXPECT_EQ(e.text(), "Unable to write to " + inside);
    }

    // The settings path is a folder: not readable as a file, so it must not be replaced.
    QDir(dir.path()).mkdir("folder.cfg");
    ProfileFile g = ProfileFile::load(dir.filePath("folder.cfg"));
    g.writeInteger("Main", "Top", 1);
    EXPECT_THROW(g.save(), qg::Error);
    EXPECT_TRUE(QFileInfo(dir.filePath("folder.cfg")).isDir());
}

TEST(ProfileFile, ReadOnlyFolderIsAWriteError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("settings.cfg");
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("[Main]\r\nTop=1\r\n");
    }
    // Write permission is taken from both, as replacing a file needs it on the folder and
    // overwriting one needs it on the file.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    QFile probe(dir.filePath("probe"));
    // Root may write in spite of the permissions, and then save() would succeed. Trying to create
    // a file shows this directly.
    const bool canStillWrite = probe.open(QIODevice::WriteOnly);
    if (canStillWrite) {
        probe.remove();
        // The permissions must come back before the skip leaves the test, or QTemporaryDir might
        // not be able to delete its content.
        QFile::setPermissions(
            dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "permissions are not enforced for this user (root)";
    }
    ProfileFile f = ProfileFile::load(path);
    f.writeInteger("Main", "Top", 2);
    // EXPECT and not ASSERT, so that a failure still reaches the lines that restore the folder.
    EXPECT_THROW(f.save(), qg::Error);
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The old value, 1, must still be there: a failed save may neither empty the file nor write
    // part of it.
    EXPECT_EQ(ProfileFile::load(path).readInteger("Main", "Top", 0), 1);
}

}  // namespace
