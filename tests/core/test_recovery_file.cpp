// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "core/EditSteps.h"
#include "core/Grid.h"
#include "core/RecoveryFile.h"
#include "core/csv/CsvReader.h"

namespace {

// Six rows of three columns, the heading being row 0. One cell needs its quotes for the comma, and
// "Lima" has quotes it does not need, so a row written anew could differ from its own line.
const QString kFile = QStringLiteral(
    "id,name,city\n1,Ann,Oslo\n2,\"Bo, Jr\",Rome\n3,Cy,\"Lima\"\n4,Di,Kyiv\n5,Ed,Bern\n");

// The document as the file reads.
void load(qg::Grid& g, const QString& text = kFile) {
    auto parsed = qg::parseCsv(text, QLatin1Char(','), 100);
    ASSERT_TRUE(parsed);
    g.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
}

// A step does its work in redo, also the first time. A null step means there was nothing to do,
// which in these tests is a mistake. The step is dropped afterwards, so these edits cannot be
// undone.
void apply(qg::Grid& g, std::unique_ptr<qg::GridStep> step) {
    ASSERT_TRUE(step);
    step->redo(g);
}

std::vector<QStringList> rowsOf(const qg::Grid& g) {
    std::vector<QStringList> rows;
    for (int r = 0; r < g.rowCount(); ++r) rows.push_back(g.row(r));
    return rows;
}

// Encodes the edited grid, reads the file again and puts the changes back over it.
qg::RecoveredCells roundTrip(const qg::Grid& edited, const QString& fileText = kFile,
                             bool withFile = true) {
    // The info is left at its defaults because the cells and widths are what this helper is about.
    const QByteArray bytes =
        qg::encodeRecovery(qg::RecoveryInfo(), edited.store(), edited.colWidths());
    const qg::RecoveryRead read = qg::decodeRecovery(bytes);
    EXPECT_EQ(read.fault, qg::RecoveryFault::None);
    qg::Grid reread;
    // The second grid stands for the file opened afresh: it knows nothing of the edits, so
    // whatever differs from the file must come out of the encoded bytes.
    if (withFile) load(reread, fileText);
    // A fault of the rebuilding is returned and not tested here, since some callers expect one.
    // The grid reread is gone once this returns, while callers go on using the cells.
    return qg::rebuildRecovered(read, withFile ? reread.store() : qg::CellStore());
}

// One edit made on a freshly loaded grid. The name becomes part of the test's name, so it may hold
// letters, digits and underscores but no blanks.
struct EditCase {
    const char* name;
    std::function<void(qg::Grid&)> edit;
};

class RecoveryRoundTrip : public ::testing::TestWithParam<EditCase> {};

// Edits a loaded grid, sends it through the recovery bytes and lays the result over a second,
// unedited load of the same file. Texts, column count and widths must then agree with the edited
// grid.
TEST_P(RecoveryRoundTrip, PutsTheSameCellsBackOverTheFile) {
    qg::Grid g;
    load(g);
    GetParam().edit(g);
    const qg::RecoveredCells back = roundTrip(g);
    ASSERT_EQ(back.fault, qg::RecoveryFault::None);
    qg::Grid restored;
    load(restored);
    apply(restored, qg::replaceContentStep(restored, back.cells, back.widths));
    EXPECT_EQ(restored.colCount(), g.colCount());
    EXPECT_EQ(rowsOf(restored), rowsOf(g));
    EXPECT_EQ(restored.colWidths(), g.colWidths());
    // Rows that were not changed still stand as their lines, so saving writes their own bytes.
    for (int r = 0; r < g.rowCount(); ++r) {
        quint32 a = 0, b = 0;
        const bool kept = g.store().keptLine(r, a);
        // Both directions matter. A kept row that came back as plain text would lose its own bytes
        // on saving, and a changed row that came back as kept would lose the edit.
        EXPECT_EQ(kept, restored.store().keptLine(r, b)) << "row " << r;
        if (kept) {
            // The line numbers are compared only for kept rows, where keptLine has something to
            // report.
            EXPECT_EQ(a, b) << "row " << r;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, RecoveryRoundTrip,
    ::testing::Values(
        EditCase{"OneCell",
                 [](qg::Grid& g) { apply(g, qg::setCellStep(g, 1, 2, QStringLiteral("Bea"))); }},
        EditCase{"CellEmptied", [](qg::Grid& g) { apply(g, qg::setCellStep(g, 2, 3, QString())); }},
        EditCase{"RowsRemovedAndMoved",
                 [](qg::Grid& g) {
                     apply(g, qg::removeRowsStep(g, {1, 4}));
                     apply(g, qg::permuteRowsStep(g, {0, 3, 2, 1}));
                 }},
        EditCase{"ColumnsInsertedAndRemoved",
                 [](qg::Grid& g) {
                     // The columns become id, an empty one, name and city; index 3 below is
                     // therefore city, and id, new and name remain.
                     apply(g, qg::insertColumnStep(g, 1));
                     apply(g, qg::setCellStep(g, 1, 0, QStringLiteral("new")));
                     apply(g, qg::removeColumnsStep(g, {3}));
                     // Set directly and not through a step, to check that a changed width comes
                     // back with the cells.
                     g.setColWidth(0, 42);
                 }},
        EditCase{"RowsAddedAndFilled",
                 [](qg::Grid& g) {
                     // Puts two empty rows before row 2. Row 3 below is the second of them, and
                     // its text holds a line break, a comma and quotes, which must not be taken
                     // for structure.
                     apply(g, qg::insertRowsStep(g, 2, 2));
                     apply(g, qg::setCellStep(g, 0, 3, QStringLiteral("x\ny, \"z\"")));
                     apply(g, qg::addRowStep(g));
                     apply(g, qg::addColumnStep(g));
                     apply(g, qg::setCellStep(g, 3, 6, QStringLiteral("é€😀")));
                 }},
        EditCase{"EditedBackToTheLine",
                 [](qg::Grid& g) {
                     // The cell ends with the text it began with, so the restored grid must agree
                     // with the edited one on whether this row is its line.
                     apply(g, qg::setCellStep(g, 1, 1, QStringLiteral("X")));
                     apply(g, qg::setCellStep(g, 1, 1, QStringLiteral("Ann")));
                 }}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(RecoveryFile, DocumentWithoutFileKeepsEveryText) {
    qg::Grid g;  // a new document: 6 by 24 empty cells
    apply(g, qg::setCellStep(g, 0, 0, QStringLiteral("a")));
    // The second edit is in the corner opposite the first, so a table cut short in either
    // direction would lose it.
    apply(g, qg::setCellStep(g, 5, 23, QStringLiteral("z")));
    // Without a file the rebuilding gets an empty store and has no lines to lean on.
    const qg::RecoveredCells back = roundTrip(g, QString(), false);
    ASSERT_EQ(back.fault, qg::RecoveryFault::None);
    qg::Grid restored;
    apply(restored, qg::replaceContentStep(restored, back.cells, back.widths));
    EXPECT_EQ(rowsOf(restored), rowsOf(g));
}

// Once the file was saved over, its lines are no longer the rows' lines: the changes are kept
// whole and need no file.
TEST(RecoveryFile, StandaloneNeedsNoFile) {
    qg::Grid g;
    load(g);
    apply(g, qg::removeRowsStep(g, {0}));
    apply(g, qg::setCellStep(g, 1, 1, QStringLiteral("Bea")));
    // The last argument asks for a form that holds the texts themselves instead of pointing to
    // lines of the file.
    const QByteArray bytes = qg::encodeRecovery(qg::RecoveryInfo(), g.store(), g.colWidths(), true);
    const qg::RecoveryRead read = qg::decodeRecovery(bytes);
    qg::Grid saved;
    // Holds two rows where the edited grid has five, so rows taken from its lines would be missing
    // or wrong.
    load(saved, QStringLiteral("1,Ann,Oslo\n2,\"Bo, Jr\",Rome\n"));
    const qg::RecoveredCells back = qg::rebuildRecovered(read, saved.store());
    ASSERT_EQ(back.fault, qg::RecoveryFault::None);
    qg::Grid restored;
    apply(restored, qg::replaceContentStep(restored, back.cells, back.widths));
    EXPECT_EQ(rowsOf(restored), rowsOf(g));
    // Five rows of three columns remain after the heading is removed. They count as changed in
    // full although a single cell was typed.
    EXPECT_EQ(read.info.changedCells, 15);
}

TEST(RecoveryFile, KeepsTheInfoAndCountsTheChangedCells) {
    qg::Grid g;
    load(g);
    // Two of the three edits are in the same row, so the expected 3 below tells a count of cells
    // from a count of rows, which would be 2.
    apply(g, qg::setCellStep(g, 1, 2, QStringLiteral("Bea")));
    apply(g, qg::setCellStep(g, 2, 2, QStringLiteral("Pisa")));
    apply(g, qg::setCellStep(g, 0, 5, QStringLiteral("6")));
    qg::RecoveryInfo info;
    info.path = QStringLiteral("/data/people é.csv");
    info.fileSize = 12345;
    // Times in milliseconds need more than 32 bits, so a narrower field would not bring this value
    // back.
    info.fileModifiedMs = 1700000000123;
    info.textHash = QByteArray("0123456789abcdef0123");
    // Differs from the comma the grid was read with: the info is handed through as given and not
    // derived from the cells.
    info.separator = QLatin1Char(';');
    info.encoding = qg::TextEncoding::Utf16Le;
    info.lastChangeMs = 1700000009999;
    const qg::RecoveryRead read =
        qg::decodeRecovery(qg::encodeRecovery(info, g.store(), g.colWidths()));
    ASSERT_EQ(read.fault, qg::RecoveryFault::None);
    EXPECT_EQ(read.info.path, info.path);
    EXPECT_EQ(read.info.fileSize, info.fileSize);
    EXPECT_EQ(read.info.fileModifiedMs, info.fileModifiedMs);
    EXPECT_EQ(read.info.textHash, info.textHash);
    EXPECT_EQ(read.info.separator, info.separator);
    EXPECT_EQ(read.info.encoding, info.encoding);
    EXPECT_EQ(read.info.lastChangeMs, info.lastChangeMs);
    // This figure and the table's size were not set in info above; the encoding takes them from
    // the store.
    EXPECT_EQ(read.info.changedCells, 3);
    EXPECT_EQ(read.info.rows, 6);
    EXPECT_EQ(read.info.cols, 3);
}

// A big file with a few edits keeps the edits, not the file.
TEST(RecoveryFile, ABigFileWithFewEditsGivesASmallFile) {
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("%1,some longer text of row %1,more text here\n").arg(i);
    qg::Grid g;
    load(g, text);
    apply(g, qg::setCellStep(g, 1, 10, QStringLiteral("one")));
    apply(g, qg::setCellStep(g, 2, 15000, QStringLiteral("two")));
    apply(g, qg::removeRowsStep(g, {500}));
    const QByteArray bytes = qg::encodeRecovery(qg::RecoveryInfo(), g.store(), g.colWidths());
    // Even one byte for each of the 19999 remaining rows would break this bound, so stretches of
    // unchanged lines must be kept in a shorter form.
    EXPECT_LT(bytes.size(), 512) << "the file is " << text.size() << " characters";
    const qg::RecoveredCells back = roundTrip(g, text);
    ASSERT_EQ(back.fault, qg::RecoveryFault::None);
    EXPECT_EQ(back.cells.rows(), 19999);
    EXPECT_EQ(back.cells.cell(1, 10), QStringLiteral("one"));
    // Row 500 was removed, so the following line moved up into its place; row 10 lies before it
    // and stays where it was.
    EXPECT_EQ(back.cells.cell(0, 500), QStringLiteral("501"));
}

TEST(RecoveryFile, ChangedFileDoesNotTakeTheRows) {
    qg::Grid g;
    load(g);
    apply(g, qg::setCellStep(g, 1, 2, QStringLiteral("Bea")));
    // Two lines are left, while the edited grid still refers to lines up to 5.
    const qg::RecoveredCells fewerLines =
        roundTrip(g, QStringLiteral("id,name,city\n1,Ann,Oslo\n"));
    EXPECT_EQ(fewerLines.fault, qg::RecoveryFault::FileChanged);
    // The number of lines stays 6, but without commas each line is a single column instead of
    // three. The copy is needed because replace changes the string it is called on.
    const qg::RecoveredCells otherColumns = roundTrip(g, QString(kFile).replace(',', ';'));
    EXPECT_EQ(otherColumns.fault, qg::RecoveryFault::FileChanged);
}

// The function gets its own copy of the whole recovery bytes and returns what should be read in
// their place.
struct DamageCase {
    const char* name;
    std::function<QByteArray(QByteArray)> damage;
    qg::RecoveryFault fault;
};

class RecoveryDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(RecoveryDamage, IsToldApartFromAWholeFile) {
    qg::Grid g;
    load(g);
    apply(g, qg::setCellStep(g, 1, 2, QStringLiteral("Bea")));
    qg::RecoveryInfo info;
    info.path = QStringLiteral("/data/a.csv");
    const QByteArray whole = qg::encodeRecovery(info, g.store(), g.colWidths());
    const qg::RecoveryRead read = qg::decodeRecovery(GetParam().damage(whole));
    EXPECT_EQ(read.fault, GetParam().fault);
    qg::Grid reread;
    load(reread);
    // The file given here is the right one, so the fault can only come from the read. The
    // rebuilding must pass it on unchanged and not report a changed file.
    EXPECT_EQ(qg::rebuildRecovered(read, reread.store()).fault, GetParam().fault);
}

// The first eight bytes decide between the two refusals: bytes without the magic are NotRecovery,
// while those that start with it but are cut off or altered are Damaged.
INSTANTIATE_TEST_SUITE_P(
    Faults, RecoveryDamage,
    ::testing::Values(
        DamageCase{"Empty", [](QByteArray) { return QByteArray(); },
                   qg::RecoveryFault::NotRecovery},
        DamageCase{"Text", [](QByteArray) { return QByteArray("id,name\n1,Ann\n"); },
                   qg::RecoveryFault::NotRecovery},
        DamageCase{"MagicOnly", [](QByteArray b) { return b.left(8); }, qg::RecoveryFault::Damaged},
        DamageCase{"TornInTheMiddle", [](QByteArray b) { return b.left(b.size() / 2); },
                   qg::RecoveryFault::Damaged},
        DamageCase{"TornBeforeTheChecksum", [](QByteArray b) { return b.left(b.size() - 3); },
                   qg::RecoveryFault::Damaged},
        DamageCase{"ByteFlipped",
                   [](QByteArray b) {
                       // One bit changes and the size stays the same, so a test of the length
                       // alone would not notice it.
                       b[b.size() - 30] = static_cast<char>(b[b.size() - 30] ^ 0x40);
                       return b;
                   },
                   qg::RecoveryFault::Damaged},
        DamageCase{"NewerVersion",
                   [](QByteArray b) {
                       // The checksum is not renewed here. The version must therefore be judged
                       // before the checksum, or a newer file would be reported as damaged.
                       b[11] = 9;  // the version's low byte, after the magic
                       return b;
                   },
                   qg::RecoveryFault::NewerVersion}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(RecoveryFile, MissingFileIsUnreadable) {
    QTemporaryDir dir;
    // The folder is new and empty. The missing file is reported as a fault in the result and not
    // by an exception.
    EXPECT_EQ(qg::readRecoveryFile(dir.filePath(QStringLiteral("none.qgr"))).fault,
              qg::RecoveryFault::Unreadable);
}

}  // namespace
