// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of a selected range: count, numbers, sum, average, minimum and maximum.
#include <gtest/gtest.h>

#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "core/Grid.h"
#include "core/Job.h"
#include "core/csv/CsvReader.h"
#include "core/values/RangeSummary.h"
#include "core/values/SummaryWorker.h"

namespace {

// The two formats read the same text differently: "1.234,5" is the number 1234.5 under kComma and
// plain text under kPoint.
const qg::NumberFormat kPoint = qg::NumberFormat::decimalPoint();
const qg::NumberFormat kComma = qg::NumberFormat::decimalComma();

// Passes the texts straight to one tally without building a grid, so these cases test how a cell
// is read as a number apart from how cells are stored.
qg::RangeSummary tallied(const QStringList& cells, const qg::NumberFormat& format) {
    qg::SummaryTally tally;
    for (const QString& cell : cells) tally.add(QStringView(cell), format);
    return tally.result();
}

// A grid read from a file's bytes, so that its cells are read in place as the file holds them.
void readFile(qg::Grid& g, const QByteArray& file, char separator = ',') {
    auto parsed = qg::parseCsv(qg::prepareCsvBytes(file), QLatin1Char(separator), 100);
    // ASSERT_TRUE leaves by a plain return, so this helper has to return void, and a failure here
    // ends the helper but not the test that called it.
    ASSERT_TRUE(parsed);
    g.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
}

std::vector<int> allRows(const qg::Grid& g) {
    std::vector<int> rows;
    for (int r = 0; r < g.rowCount(); ++r) rows.push_back(r);
    return rows;
}

// An empty cell adds to no figure, while a text adds to count but not to numbers. So "10", "abc",
// "" and "2.5" give count 3, numbers 2 and sum 12.5. Without any number the sum, minimum and
// maximum are 0. A percentage is read as its fraction: 12 + 0.5 + 1000 gives 1012.5.
TEST(RangeSummary, CountsNumbersAsTheColumnWritesThem) {
    const struct {
        const char* name;
        QStringList cells;
        qg::NumberFormat format;
        qg::RangeSummary expected;  // count, numbers, sum, min, max
    } cases[] = {
        {"whole numbers", {"1", "2", "3"}, kPoint, {3, 3, 6, 1, 3}},
        {"text and empty cells count apart",
         {"10", "abc", "", "2.5"},
         kPoint,
         {3, 2, 12.5, 2.5, 10}},
        {"negative numbers give the minimum", {"-4", "7", "-0.5"}, kPoint, {3, 3, 2.5, -4, 7}},
        {"decimal comma and thousands", {"1.234,5", "-0,5"}, kComma, {2, 2, 1234, -0.5, 1234.5}},
        {"the same cells with a decimal point", {"1.234,5", "-0,5"}, kPoint, {2, 0, 0, 0, 0}},
        {"currency, percent and exponent",
         {"$12", "50 %", "1e3"},
         kPoint,
         {3, 3, 1012.5, 0.5, 1000}},
        {"no numbers", {"a", "b"}, kPoint, {2, 0, 0, 0, 0}},
        {"nothing at all", {"", ""}, kPoint, {0, 0, 0, 0, 0}},
        {"a date is no number", {"2024-01-02", "01.02.2024", "5"}, kPoint, {3, 1, 5, 5, 5}},
    };
    for (const auto& c : cases) {
        const qg::RangeSummary s = tallied(c.cells, c.format);
        EXPECT_EQ(s.count, c.expected.count) << c.name;
        EXPECT_EQ(s.numbers, c.expected.numbers) << c.name;
        EXPECT_DOUBLE_EQ(s.sum, c.expected.sum) << c.name;
        EXPECT_DOUBLE_EQ(s.min, c.expected.min) << c.name;
        EXPECT_DOUBLE_EQ(s.max, c.expected.max) << c.name;
    }
    // The average divides by the numbers, not by the filled cells: 3 / 2 is 1.5, where dividing by
    // the count would give 1.
    EXPECT_DOUBLE_EQ(tallied({"1", "2", "x"}, kPoint).average(), 1.5);
    // Without numbers the average is 0 and not the result of a division by zero.
    EXPECT_EQ(tallied({"x"}, kPoint).average(), 0);
}

// 0.01 has no exact double, so a million additions can pile up rounding errors. The bound of 1e-9
// on a sum of 10000 demands that the tally keeps them from showing.
TEST(RangeSummary, AMillionCentsAddUpToTheCent) {
    qg::SummaryTally tally;
    for (int i = 0; i < 1000000; ++i) tally.add(std::string_view("0.01"), kPoint);
    EXPECT_EQ(qg::formatFigure(tally.result().sum, QLocale::c(), true), QStringLiteral("10000"));
    EXPECT_NEAR(tally.result().sum, 10000.0, 1e-9);
}

TEST(RangeSummary, SumsTheRowsAndColumnsGivenAsTheFileAndTheEditsHoldThem) {
    // Quoted, plain and edited cells are all read; columns outside the range are left alone.
    qg::Grid g;
    readFile(g, "a,1,\"1,000\",x\nb,2,\"3\",y\nc,3,oops,z\nd,4,,w\n");
    ASSERT_EQ(g.rowCount(), 4);
    // setCell takes the column first, then the row: this fills the empty third cell of the last
    // line, so the column's numbers become 1000, 3 and 5, which sum to 1008.
    g.setCell(2, 3, QStringLiteral("5"));
    // One format per column, at the column's own index. The last case asks for columns up to 9
    // although there are four formats, so columns beyond the table must not be looked up here.
    const std::vector<qg::NumberFormat> formats(4, kPoint);
    const struct {
        const char* name;
        std::vector<int> rows;
        int left, right;
        qg::RangeSummary expected;
    } cases[] = {
        {"one column", {0, 1, 2, 3}, 1, 1, {4, 4, 10, 1, 4}},
        {"quoted and edited cells", {0, 1, 2, 3}, 2, 2, {4, 3, 1008, 3, 1000}},
        {"two columns, some rows", {1, 3}, 1, 2, {4, 4, 14, 2, 5}},
        {"text columns count cells only", {0, 1, 2, 3}, 0, 0, {4, 0, 0, 0, 0}},
        {"the whole table", {0, 1, 2, 3}, 0, 3, {16, 7, 1018, 1, 1000}},
        {"beyond the table", {0, 9}, 3, 9, {1, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Rows and columns outside the table are skipped: rows 0 and 9 with columns 3 to 9 leave
        // the single cell "x", hence count 1.
        const qg::RangeSummary s = qg::summariseCells(g.store(), c.rows, c.left, c.right, formats);
        // Comparing the whole struct exactly is fine because the expected figures are whole
        // numbers small enough for a double to hold exactly.
        EXPECT_EQ(s, c.expected) << c.name << ": " << s.count << " " << s.numbers << " " << s.sum;
    }
}

TEST(RangeSummary, ReadsEachColumnInItsOwnWay) {
    // Column 0 writes decimal commas, column 1 decimal points; a file of Windows-1252 bytes.
    qg::Grid g;
    readFile(g, "\"1.000,5\";2.5\n\"2,5\";3.5\n\xE9;x\n", ';');
    const qg::ValueConventions prefer;  // decimal point
    // The preference is a decimal point, yet "1.000,5" in column 0 must win over it and give the
    // decimal comma.
    const std::vector<qg::NumberFormat> formats = {
        qg::sampledNumberFormat(g.store(), 0, 0, prefer),
        qg::sampledNumberFormat(g.store(), 1, 0, prefer)};
    EXPECT_EQ(formats[0], kComma);
    EXPECT_EQ(formats[1], kPoint);
    const qg::RangeSummary s = qg::summariseCells(g.store(), allRows(g), 0, 1, formats);
    // The last line's two texts count as filled cells but not as numbers: 6 cells, 4 numbers.
    EXPECT_EQ(s.count, 6);
    EXPECT_EQ(s.numbers, 4);
    EXPECT_DOUBLE_EQ(s.sum, 1000.5 + 2.5 + 2.5 + 3.5);
}

TEST(RangeSummary, StopsAtACheckpointWhenCancelled) {
    qg::Grid g;
    g.setColCount(1);
    g.setRowCount(3);
    qg::JobControl job;
    // The cancel comes before the call, so even a table of three rows must reach a checkpoint, and
    // the call must throw instead of returning part of the figures.
    job.requestCancel();
    EXPECT_THROW(qg::summariseCells(g.store(), allRows(g), 0, 0, {kPoint}, &job), qg::JobCancelled);
}

TEST(RangeSummary, FiguresAreShownShortAndPastedAsNumbers) {
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const struct {
        double value;
        QLocale locale;
        // True leaves out the group separators, so 1234.5 is not written as 1,234.5.
        bool plain;
        const char* expected;
    } cases[] = {
        {1234.5, en, false, "1,234.5"},
        {1234.5, en, true, "1234.5"},
        {1234.5, de, false, "1.234,5"},
        {2.0 / 3.0, en, false, "0.666667"},
        {-3, en, false, "-3"},
        {0, en, false, "0"},
        {-1e-9 + 1e-9, en, false, "0"},
        {1e20, en, true, "1E+20"},
        {-0.0000004, en, true, "-4E-07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qg::formatFigure(c.value, c.locale, c.plain), QString::fromUtf8(c.expected))
            << c.expected;
}

}  // namespace

namespace {

// A latch the worker waits at while a test changes its mind.
class Gate {
  public:
    void wait() {
        std::unique_lock<std::mutex> lock(m_);
        // Testing the flag covers both a spurious wake-up and a gate that was opened before the
        // worker got here; in the second case wait returns at once.
        cv_.wait(lock, [this] { return open_; });
    }
    void open() {
        {
            // The flag changes under the mutex, so a waiter that has just seen it false cannot
            // miss the notification before it sleeps.
            std::lock_guard<std::mutex> lock(m_);
            open_ = true;
        }
        cv_.notify_all();
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    // Nothing sets this back to false, so an open gate lets later waiters through too.
    bool open_ = false;
};

TEST(SummaryWorker, ALaterRequestStopsTheRunningOneAndOnlyItsFiguresArrive) {
    qg::Grid g;
    readFile(g, "1\n2\n3\n");
    const auto store = std::make_shared<const qg::CellStore>(g.store());
    // Guards results, which the worker's callback fills while the test waits for them.
    std::mutex m;
    std::condition_variable arrived;
    std::vector<std::pair<quint64, qg::RangeSummary>> results;
    Gate gate;
    // Atomic because the worker's thread sets it while the test polls it.
    std::atomic<bool> firstTaken{false};
    {
        // The callbacks capture the mutex, results and gate by reference. Those are declared
        // before the worker, so they outlive it.
        qg::SummaryWorker worker([&](quint64 id, const qg::RangeSummary& s) {
            std::lock_guard<std::mutex> lock(m);
            results.emplace_back(id, s);
            arrived.notify_all();
        });
        // Set before the first submit, so that request 1 cannot be taken up without being held.
        worker.onTakeUp = [&](quint64 id) {
            if (id == 1) {
                firstTaken = true;
                gate.wait();
            }
        };
        qg::SummaryWorker::Request first{1, store, {0, 1, 2}, 0, 0, 0, {}};
        qg::SummaryWorker::Request second{2, store, {1, 2}, 0, 0, 0, {}};
        worker.submit(first);
        while (!firstTaken) std::this_thread::yield();
        // The first is taken up and held; the second arrives and stops it.
        worker.submit(second);
        // Opened after the second submit, so the first request is already outdated when it goes
        // on.
        gate.open();
        // Declared after the worker and therefore released before the worker is destroyed; a
        // callback still waiting for the mutex can then finish.
        std::unique_lock<std::mutex> lock(m);
        // The time limit turns a result that does not come into a failed test instead of a hang.
        ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(10), [&] {
            return !results.empty() && results.back().first == 2;
        }));
    }
    // Two entries here would mean that the stopped request still delivered its figures.
    ASSERT_EQ(results.size(), 1u);
    // Rows 1 and 2 hold 2 and 3; the first request would have given 6.
    EXPECT_EQ(results[0].second.sum, 5);
    EXPECT_EQ(results[0].second.count, 2);
}

TEST(SummaryWorker, TheCopyOfTheCellsStaysAsItWasWhenTheDocumentChanges) {
    qg::Grid g;
    readFile(g, "1\n2\n");
    // Edited before the copy is made, so the copy has to carry an edited text as well as a cell
    // still read from the file.
    g.setCell(0, 1, QStringLiteral("20"));
    const auto store = std::make_shared<const qg::CellStore>(g.store());
    g.setCell(0, 0, QStringLiteral("100"));
    g.setCell(0, 1, QStringLiteral("x"));
    const qg::RangeSummary s = qg::SummaryWorker::summarise({1, store, {0, 1}, 0, 0, 0, {}});
    // The copy still holds 1 and 20. The changed document would give 100 and one number.
    EXPECT_EQ(s.sum, 21);
    EXPECT_EQ(s.numbers, 2);
}

}  // namespace
