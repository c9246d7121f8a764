// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QToolButton>
#include <map>

#include "core/print/PrintLayout.h"
#include "export/PrintPainter.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;

namespace {

// Returns the program's standard output, or an empty string if it does not start, runs longer than
// a minute or exits with an error. Callers see such a failure as missing text in their own checks,
// so pdfinfo and pdftotext must be installed for these tests.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

class Printing : public FormFixture {
  protected:
    // Sends the program's printer to a PDF file at a known resolution.
    QString toPdf(const QString& name, int dpi = 600) {
        // This is the form's own printer, held by reference, so what is set here is still in force
        // when the Print command runs.
        QPrinter& printer = form->printing().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(dpi);
        // Paper size and resolution are fixed because the page breaks depend on them; the
        // machine's default printer must not decide the page counts.
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFileName(tempPath(name));
        return tempPath(name);
    }
    // Each cell's text names its place, row first, so text taken back out of a PDF tells which
    // cell it was. setCell() takes the column first: column 1, row 2 holds "r2c1".
    void fill(int cols, int rows) {
        grid().setColCount(cols);
        grid().setRowCount(rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) grid().setCell(c, r, QString("r%1c%2").arg(r).arg(c));
    }
};

TEST_F(Printing, APdfShowsEveryPageOfTheLayoutWithItsCellsInOrder) {
    start();
    fill(3, 300);
    doc().setPath(tempPath("people.csv"));
    const QString pdf = toPdf("out.pdf");
    prompts.printerAnswers = {true};
    action("Print1")->trigger();
    ASSERT_EQ(prompts.last().kind, "printer");
    ASSERT_TRUE(QFile::exists(pdf));

    // The expected layout is worked out again from the same printer and the same grid, so its page
    // breaks can be compared with those in the PDF.
    qg::PrintMetrics metrics;
    metrics.screenDpi = form->logicalDpiY();
    metrics.printerDpiX = form->printing().printer().logicalDpiX();
    metrics.printerDpiY = form->printing().printer().logicalDpiY();
    metrics.pageHeight = form->printing().printer().height();
    ASSERT_EQ(metrics.printerDpiY, 600);
    const qg::PrintLayout layout = qg::layoutPrint(grid(), metrics);
    // Several pages are needed, or the comparison of order and breaks below would prove little.
    ASSERT_GT(layout.pages.size(), 3u);

    const QString info = run("pdfinfo", {pdf});
    // The line break in the pattern ends the number, so 4 pages cannot pass for 40.
    EXPECT_TRUE(
        info.contains(QRegularExpression(QString("Pages:\\s+%1\\n").arg(layout.pages.size()))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+people.csv\\n"))) << info.toStdString();

    // pdftotext puts a form feed after each page, so the split leaves an extra piece at the end.
    // That is why the count is checked with "at least".
    const QStringList pages = run("pdftotext", {"-layout", pdf, "-"}).split('\f');
    ASSERT_GE(pages.size(), static_cast<qsizetype>(layout.pages.size()));
    static const QRegularExpression token("r\\d+c\\d+");
    for (int p = 0; p < static_cast<int>(layout.pages.size()); ++p) {
        SCOPED_TRACE(p);
        QStringList expected, found;
        for (const qg::PrintCell& cell : layout.cells(grid(), p)) expected << cell.text;
        // The page heading holds no text of this form, so only cell texts are collected, in the
        // order they stand on the page.
        for (const auto& m : token.globalMatch(pages[p])) found << m.captured();
        EXPECT_EQ(found, expected);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Printing, ANewDocumentPrintsWithAnEmptyName) {
    start();
    fill(2, 3);
    const QString pdf = toPdf("new.pdf");
    prompts.printerAnswers = {true};
    action("Print1")->trigger();
    const QString info = run("pdfinfo", {pdf});
    ASSERT_TRUE(info.contains("Pages:")) << info.toStdString();
    // Only blanks and tabs may stand before the line break. A plain \s would also match the break
    // and run on into the next line.
    EXPECT_TRUE(info.contains(QRegularExpression("Title:[ \\t]*\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n")));
}

TEST_F(Printing, CancelPrintsNothing) {
    start();
    fill(2, 3);
    const QString pdf = toPdf("cancel.pdf");
    prompts.printerAnswers = {false};
    // The tool button is used here and the menu action elsewhere, so both ways to the printer
    // dialog are covered.
    toolButton("ToolButton4")->click();
    EXPECT_EQ(prompts.last().kind, "printer");
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(Printing, APrinterThatRefusesShowsTheErrorAndRestoresThePointer) {
    start();
    fill(2, 3);
    // The folder does not exist, so the output cannot be created. The dialog is still accepted,
    // which puts the failure in the print job itself.
    toPdf("no/such/folder/out.pdf");
    prompts.printerAnswers = {true};
    action("Print1")->trigger();
    EXPECT_EQ(prompts.last().kind, "message");
    EXPECT_EQ(prompts.last().title, "Quillgrid");
    EXPECT_EQ(prompts.last().icon, qg::Prompts::Icon::Error);
    // No override cursor may be left after a failed job either.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Printing, CommandsAreEnabled) {
    start();
    EXPECT_TRUE(action("Print1")->isEnabled());
    EXPECT_TRUE(toolButton("ToolButton4")->isEnabled());
    EXPECT_EQ(action("Print1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
}

// A page drawn into a 600-dpi picture, to look at the ink.
class PrintedPage : public ::testing::Test {
  protected:
    void paint(const qg::Grid& grid) {
        // At 600 dpi this is a strip of 5 by 2 inches.
        image = QImage(3000, 1200, QImage::Format_RGB32);
        image.setDotsPerMeterX(23622);  // 600 dpi
        image.setDotsPerMeterY(23622);
        image.fill(Qt::white);
        // The layout is kept for the test, which takes the cells' boxes from it to know where to
        // look in the picture.
        layout = qg::layoutPrint(grid, {96, 600, 600, image.height()});
        QPainter painter(&image);
        QFont font("Tahoma");
        font.setPointSize(8);
        qg::paintPrintPage(painter, layout, grid, 0, font, Qt::black);
    }
    // Dark pixels inside the rectangle (right and bottom edges excluded).
    int ink(int left, int top, int right, int bottom) const {
        // Pixels darker than middle grey count, so the faint rim of smoothed letters is left out.
        // The rectangle is cut to the picture, and one that is empty or lies outside gives 0.
        int n = 0;
        for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
            for (int x = std::max(0, left); x < std::min(right, image.width()); ++x)
                if (qGray(image.pixel(x, y)) < 128) ++n;
        return n;
    }
    QImage image;
    qg::PrintLayout layout;
};

TEST_F(PrintedPage, CellsAreOutlinedAndTheirTextIsClippedToThem) {
    qg::Grid grid;
    grid.setColCount(2);
    grid.setRowCount(2);
    grid.setColWidth(0, 100);
    grid.setColWidth(1, 30);
    grid.setCell(0, 0, "Name");
    // Twenty wide letters overrun the box to the right and five lines overrun it at the bottom, so
    // both edges are put to the test.
    grid.setCell(1, 1, "WWWWWWWWWWWWWWWWWWWW\nsecond\nthird\nfourth\nfifth");
    paint(grid);
    // Cells are listed row by row: with two columns, column 1 of row 1 is number 3.
    const qg::PrintBox box = layout.cells(grid, 0)[3].box;  // column 1, row 1
    // The numbers are multiples of six dots to a grid unit: the left edge is (100 + 1) * 6 = 606,
    // and the width is (30 - 3) * 6 = 162, which ends at 768.
    ASSERT_EQ(box, (qg::PrintBox{606, 216, 768, 306}));
    // The outline: one dot wide, on the cell's edges.
    EXPECT_EQ(ink(box.left, box.top, box.right, box.top + 1), box.right - box.left);
    // One row further down only the left and right edges are cut, one dot each. A thicker top line
    // would give more.
    EXPECT_EQ(ink(box.left, box.top + 1, box.right, box.top + 2), 2);
    EXPECT_EQ(ink(box.right - 1, box.top, box.right, box.bottom), box.bottom - box.top);
    // The text is there, and nothing passes the right or bottom edge.
    EXPECT_GT(ink(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1), 200);
    // This is the last column and the last row, so any ink beyond the box would be text that
    // escaped the clipping.
    EXPECT_EQ(ink(box.right, 0, image.width(), image.height()), 0);
    EXPECT_EQ(ink(0, box.bottom, image.width(), image.height()), 0);
}

TEST_F(PrintedPage, AWordThatPassesTheEdgeGoesToTheNextLine) {
    qg::Grid grid;
    grid.setColCount(1);
    grid.setRowCount(2);
    QFont probe("Tahoma");
    probe.setPointSize(8);
    probe.setBold(true);
    // A font's widths in dots depend on the device it is measured for. This one-pixel picture only
    // lends its 600 dpi, to match the picture that paint() draws on.
    QImage dpi600(1, 1, QImage::Format_RGB32);
    dpi600.setDotsPerMeterX(23622);
    dpi600.setDotsPerMeterY(23622);
    const QFontMetrics fm(QFont(probe, &dpi600));
    const int first = fm.horizontalAdvance("mmm");
    const int both = fm.horizontalAdvance("mmm mmm");
    // A cell wider than the first word but narrower than both words.
    const int cellDots = (first + both) / 2;
    // The box is (width - 3) * 6 dots wide, so this turns the wanted dots back into a column
    // width. The division drops up to five dots, hence the two checks on the real box below.
    grid.setColWidth(0, cellDots / 6 + 3);
    grid.setCell(0, 1, "mmm mmm");
    paint(grid);
    const qg::PrintBox box = layout.cells(grid, 0)[1].box;
    ASSERT_GT(box.right - box.left, first);
    ASSERT_LT(box.right - box.left, both);
    // The strip down to here is the first line of text; a second word that wrapped lies below it.
    const int lineBottom = box.top + fm.height();
    EXPECT_GT(ink(box.left + 1, box.top + 1, box.left + first, lineBottom), 100);
    // Nothing to the right of the first word on the first line.
    EXPECT_EQ(ink(box.left + first + fm.horizontalAdvance(' '), box.top + 1, box.right - 1,
                  std::min(lineBottom, box.bottom - 1)),
              0);
    // Unwrapped the same text runs on along the line: the check above can see a missing wrap.
    grid.setColWidth(0, both / 6 + 10);
    paint(grid);
    // paint() has replaced the layout, so the box must be fetched again.
    const qg::PrintBox wide = layout.cells(grid, 0)[1].box;
    EXPECT_GT(ink(wide.left + first + fm.horizontalAdvance(' '), wide.top + 1, wide.right - 1,
                  std::min(wide.top + fm.height(), wide.bottom - 1)),
              100);
}

}  // namespace

namespace {

TEST_F(Printing, TheSetUpStaysInForceForLaterJobs) {
    start();
    fill(2, 3);
    const QString pdf = toPdf("first.pdf");
    prompts.printerAnswers = {true};
    action("Print1")->trigger();
    // With the first job's file gone, whatever pdfinfo reads later was written by the second job.
    // toPdf() is not called again, so the settings must have lasted.
    ASSERT_TRUE(QFile::remove(pdf));
    fill(2, 100);
    prompts.printerAnswers = {true};
    action("Print1")->trigger();
    // The second job goes to the same file: the new grid needs two pages.
    const QString info = run("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
}

}  // namespace

namespace {

TEST_F(Printing, AWideGridPrintsEveryColumnOnFurtherPagesUnderNumberedHeadings) {
    start();
    fill(12, 3);
    // Twelve columns of 161 units, the dividing line included, make 1932, far more than one page
    // takes.
    for (int c = 0; c < 12; ++c) grid().setColWidth(c, 160);
    doc().setPath(tempPath("wide.csv"));
    const QString pdf = toPdf("wide.pdf");
    prompts.printerAnswers = {true};
    action("Print1")->trigger();

    const QString info = run("pdfinfo", {pdf});
    // A4 at 600 dpi is about 720 grid units wide within its margins: four columns of 161 a page.
    const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)\\n").match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    const int count = pages.captured(1).toInt();
    // At four columns a page the grid needs three pages. The range leaves room for other margins
    // but still demands a split.
    ASSERT_GE(count, 2);
    ASSERT_LE(count, 6);

    // In reading order the heading is one line: the name, then the number.
    const QStringList texts = run("pdftotext", {"-raw", pdf, "-"}).split('\f');
    ASSERT_GE(texts.size(), count);
    static const QRegularExpression token("r(\\d+)c(\\d+)");
    // Counts how often each cell, keyed by row and column, was found on all the pages together.
    std::map<std::pair<int, int>, int> printed;
    for (int p = 0; p < count; ++p) {
        SCOPED_TRACE(p);
        const QString& page = texts[p];
        const QStringList lines = page.split('\n', Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 2);
        // The heading is the first line: the document's name and the page's number.
        EXPECT_EQ(lines[0], QString("wide.csv %1 / %2").arg(p + 1).arg(count));
        // The heading row opens every page.
        EXPECT_TRUE(lines[1].startsWith("r0c")) << lines[1].toStdString();
        for (const auto& m : token.globalMatch(page))
            ++printed[{m.captured(1).toInt(), m.captured(2).toInt()}];
    }
    // Every cell is on paper once: three rows make one page for each run of columns.
    ASSERT_EQ(printed.size(), 12u * 3u);
    for (const auto& [cell, times] : printed)
        EXPECT_EQ(times, 1) << cell.first << "," << cell.second;
}

// Dark colours keep their hue, as the navy here does, while pale ones turn black. The grey 0x77 is
// 119 of 255, a little under half, and already counts as too pale for paper.
TEST(PaperText, PaleWindowTextPrintsBlack) {
    EXPECT_EQ(qg::paperTextColor(Qt::black), QColor(Qt::black));
    EXPECT_EQ(qg::paperTextColor(QColor(0, 0, 128)), QColor(0, 0, 128));
    EXPECT_EQ(qg::paperTextColor(QColor(240, 240, 240)), QColor(Qt::black));
    EXPECT_EQ(qg::paperTextColor(QColor(0x77, 0x77, 0x77)), QColor(Qt::black));
}

}  // namespace
