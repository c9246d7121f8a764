// SPDX-License-Identifier: GPL-3.0-or-later
// The speed and memory harness behind `make bench`.
//
//   qg_bench run FILE [--runs N] [--column C]   every core phase, each in a fresh child process
//   qg_bench phase NAME FILE [--runs N] [--column C] [--search-only 1]
//   qg_bench time --name NAME [--runs N] [--output PATH] [--timeout S] -- COMMAND...
//   qg_bench report FILE RESULTS...             the table of medians, memory, ratios, targets
//   qg_bench growth SMALL LARGE [LARGE-FILE]    how the phases grew from one scale to another
//
// run, phase and time print result lines: R <tab> name <tab> median s <tab> min s <tab> runs
// <tab> peak KiB <tab> held KiB <tab> note (-1 where a figure does not apply); S <tab> name <tab>
// reason for something skipped.
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/EditSteps.h"
#include "core/Error.h"
#include "core/FileIO.h"
#include "core/Find.h"
#include "core/Grid.h"
#include "core/Job.h"
#include "core/Sort.h"
#include "core/TextCodec.h"
#include "core/clipboard/ClipboardData.h"
#include "core/csv/CsvFile.h"
#include "core/csv/CsvWriter.h"
#include "core/reshape/CellTransform.h"
#include "core/reshape/Duplicates.h"
#include "core/reshape/FillSteps.h"
#include "core/reshape/MoveSteps.h"
#include "core/reshape/SplitMerge.h"
#include "core/search/RowConditions.h"
#include "core/search/Search.h"
#include "core/search/ShownRows.h"
#include "core/values/ColumnProfile.h"
#include "core/values/ColumnReading.h"
#include "core/values/RangeSummary.h"
#include "platform/core/CollationHints.h"
#include "platform/core/CollationSearch.h"
#include "platform/core/UserCollationKeys.h"

#if __has_include("core/export/ExportHtml.h") && __has_include("core/export/ExportXml.h")
#include "core/export/ExportHtml.h"
#include "core/export/ExportXml.h"
// Set only when both exporter headers exist. Otherwise phaseExport() prints a skip line for each
// export, so that the report can say why there is no figure.
#define QG_BENCH_HAVE_EXPORTERS 1
#endif

// Measures the core of a grid editor and outside commands, and turns the figures into tables. The
// run command starts this program anew for each entry of phases(); such a child opens the file,
// times its steps with timed() and prints lines through result() or skipped(). The time command
// prints the same kind of line for an outside command. The report and growth commands read such
// lines back from files and match them by name, so the names, the order of the tab-separated
// fields and a few note texts bind the measuring half to the reporting half.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed time on a clock that does not jump when the system time is set. runOnce() uses this
// rather than phaseNow(), whose CPU mode would count this process and not the child.
double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The core's phases are timed on the wall clock, or with QG_BENCH_CPU=1 in CPU seconds of the
// whole process (all its threads): on a loaded machine those still compare one run with another.
double phaseNow() {
    // Read once, at the first call, so that one process cannot mix the two kinds of seconds.
    static const bool cpu = qEnvironmentVariableIntValue("QG_BENCH_CPU") == 1;
    // The clock's zero point has no meaning of its own; only the difference of two calls does.
    if (!cpu) return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    timespec t{};
    // Adds up the threads, so work spread over four busy threads shows about four times its
    // elapsed seconds.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Whatever stands in the callback counts, so callers keep undoing, checking and reopening outside
// it unless that is what they measure. An exception passes through and leaves no figure.
double timed(const std::function<void()>& work) {
    const double start = phaseNow();
    work();
    return phaseNow() - start;
}

// Takes a copy because it sorts: phaseSearch() still needs its own list in the order of the runs.
// The runs 3, 1, 2 give 2, and 1, 2, 4, 9 give 3, the mean of the middle two. No runs give -1,
// which Row::present() reads as no figure.
double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Follows median() in giving -1 for an empty list, since dereferencing min_element() of an empty
// range is not allowed.
double minimum(const std::vector<double>& v) {
    return v.empty() ? -1 : *std::min_element(v.begin(), v.end());
}

// A line of /proc/self/status in KiB (VmHWM: peak resident set, VmRSS: now).
long statusKb(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    const std::size_t n = std::strlen(key);
    // Lines look like "VmRSS:    1234 kB". The colon test makes the key match as a whole word, and
    // atol() skips the blanks and stops before the unit. A missing key leaves -1.
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
            kb = std::atol(line + n + 1);
            break;
        }
    }
    std::fclose(f);
    return kb;
}

// Memory the process still holds, once the allocator has handed free pages back.
long heldKb() {
    // Without this, memory that was freed but is kept by malloc for reuse would count as held. It
    // does not lower VmHWM, so the peak may be read before or after.
    malloc_trim(0);
    return statusKb("VmRSS");
}

// Prints one R line in the field order that commandReport() and readResults() split it by. The
// note comes last and must hold no tab or line break, or the fields would shift.
void result(const std::string& name, const std::vector<double>& times, long peakKb = -1,
            long heldKb = -1, const std::string& note = std::string()) {
    std::printf("R\t%s\t%.9f\t%.9f\t%zu\t%ld\t%ld\t%s\n", name.c_str(), median(times),
                minimum(times), times.size(), peakKb, heldKb, note.c_str());
    // Flushed at once because run's children share its stdout: lines stay in the order in which
    // they were measured, and those printed so far survive a phase that breaks off.
    std::fflush(stdout);
}

// The S line that takes the place of a figure; the report shows its reason in brackets beside the
// goal or in the list of steps.
void skipped(const std::string& name, const std::string& reason) {
    std::printf("S\t%s\t%s\n", name.c_str(), reason.c_str());
    std::fflush(stdout);
}

struct Options {
    // parseOptions() keeps this at 1 or more. Phases rely on it: phaseOpen() uses the grid after
    // its loop and phaseSearch() takes the first of its times.
    int runs = 5;
    int column = 2;
    bool searchOnly = false;  // the search phase without the filtered view's steps
};

// The editor's way of opening a file: read the bytes, check their encoding, detect the separator,
// parse them into the grid's storage.
struct OpenTimes {
    // Seconds per stage. The separator and encoding found are kept beside them so that
    // saveDocument() can write the file back in its own format.
    double read = 0, prepare = 0, detect = 0, parse = 0;
    QChar separator;
    qg::TextEncoding encoding = qg::TextEncoding::Utf8;
};

// Opens the file into grid and splits the time by stage. The callback charges the time since the
// previous stage ended to the stage just reported, so the four figures add up to the whole opening
// without overlap.
OpenTimes openDocument(qg::Grid& grid, const QString& path) {
    OpenTimes t;
    double start = phaseNow();
    qg::OpenCsvOptions options;
    options.firstColumnWidth = grid.colWidth(0);
    options.stageDone = [&](qg::OpenStage stage) {
        const double seconds = phaseNow() - start;
        switch (stage) {
            case qg::OpenStage::Read:
                t.read = seconds;
                break;
            case qg::OpenStage::Prepare:
                t.prepare = seconds;
                break;
            case qg::OpenStage::Detect:
                t.detect = seconds;
                break;
            case qg::OpenStage::Parse:
                t.parse = seconds;
                break;
        }
        // Restarted last, so that storing the figure is not charged to the next stage.
        start = phaseNow();
    };
    qg::OpenedCsv opened = qg::openCsvFile(path, options);
    // The cells and widths are moved, so the document is not held twice. With nothing parsed the
    // grid stays as it was.
    if (opened.parsed)
        grid.replaceContent(std::move(opened.parsed->cells), std::move(opened.parsed->widths));
    // The last callback restarted the clock, so this covers what came after it.
    t.parse += phaseNow() - start;  // and the grid taking the cells over
    t.separator = opened.separator;
    t.encoding = opened.encoding;
    return t;
}

// The editor's Save: streamed through a temporary file renamed over the target.
void saveDocument(const qg::Grid& grid, const QString& path, QChar separator,
                  qg::TextEncoding encoding) {
    // The chunks go to the file as they are produced, so the CSV text need not be in memory as a
    // whole. An exception from writeCsv() leaves before commit() is reached.
    qg::AtomicFile file(path);
    qg::writeCsv(grid, separator, encoding,
                 [&file](const char* data, qsizetype size) { file.write(data, size); });
    file.commit();
}

void phaseOpen(const QString& path, const Options& o) {
    // Taken before the first grid exists: the memory of the bare process.
    const long base = statusKb("VmRSS");
    std::vector<double> total, read, prepare, detect, parse;
    long peak = -1, held = -1;
    std::unique_ptr<qg::Grid> grid;
    for (int i = 0; i < o.runs; ++i) {
        // Assigning the new grid directly would build it while the old one is still alive, and the
        // peak would then show two.
        grid.reset();  // never two documents at once
        grid = std::make_unique<qg::Grid>();
        const OpenTimes t = openDocument(*grid, path);
        total.push_back(t.read + t.prepare + t.detect + t.parse);
        read.push_back(t.read);
        prepare.push_back(t.prepare);
        detect.push_back(t.detect);
        parse.push_back(t.parse);
        // Memory is read after the first run, as a user opens a file once; later runs could raise
        // the peak through leftovers of the earlier ones.
        if (i == 0) {
            peak = statusKb("VmHWM");
            held = heldKb();
        }
    }
    // The row count must stay the first thing in this note: commandReport() and commandGrowth()
    // read it from there as a number to scale their goals.
    const std::string shape = std::to_string(grid->rowCount()) + " rows x " +
                              std::to_string(grid->colCount()) + " columns, process alone " +
                              std::to_string(base / 1024) + " MiB";
    result("core.open", total, peak, held, shape);
    // Gives a time of 0 so that the line counts as present. The report subtracts its memory from
    // the other figures to show the document's own share.
    result("core.baseline", {0.0}, base, base, "the harness before opening anything");
    result("core.open.read", read);
    result("core.open.prepare", prepare);
    result("core.open.detect", detect);
    result("core.open.parse", parse);
}

// Row order to undo a sort: after it, new row i came from old row order[i].
std::vector<int> inverse(const std::vector<int>& order) {
    // Example: order {2, 0, 1} gives {1, 2, 0}. Old row 0 went to place 1, so the first entry is
    // 1, and permuting by the result puts old row 0 first again.
    std::vector<int> inv(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        inv[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    return inv;
}

// Sorts by column col: the first time on the freshly opened document, so that the peak is the one
// a user sees; later runs start from the file's order again (reopened once, then undone).
void measureSort(const QString& path, const Options& o, int col, const std::string& name,
                 const std::string& note) {
    std::vector<double> times;
    auto grid = std::make_unique<qg::Grid>();
    openDocument(*grid, path);
    // The chosen column may not exist in this file; that is a skipped step, not a failed phase.
    if (col >= grid->colCount()) {
        skipped(name, "the file has no column " + std::to_string(col));
        return;
    }
    // Fetching the collation keys belongs to the timed work here, while measureTypedSort() fetches
    // them once outside it.
    const auto sortOnce = [&] {
        qg::sortGrid(*grid, qg::SortSpec::byColumn(col), qg::userCollationKeys().get());
    };
    times.push_back(timed(sortOnce));
    // Both figures are read before the reopening below, which would otherwise add to them.
    const long peak = statusKb("VmHWM");
    const long held = heldKb();
    grid.reset();
    grid = std::make_unique<qg::Grid>();
    openDocument(*grid, path);
    // Has to be worked out while the grid is in file order. sortOrder() returns the order and
    // leaves the grid alone, so its inverse undoes what sortOnce does to this same grid.
    const std::vector<int> undo =
        inverse(qg::sortOrder(*grid, qg::SortSpec::byColumn(col), qg::userCollationKeys().get()));
    // A spot check for the loop: the first data cell of the sorted column in file order.
    const QString firstCell = grid->cell(col, grid->fixedRows());
    // Starts at 1 since the first run is in the list already; with a single run only that figure
    // remains.
    for (int i = 1; i < o.runs; ++i) {
        times.push_back(timed(sortOnce));
        grid->permuteRows(grid->fixedRows(), undo);
        // If this failed, the next run would sort rows that are partly in order and look too fast.
        // The exit code makes commandRun() report the phase as failed.
        if (grid->cell(col, grid->fixedRows()) != firstCell) {
            std::fprintf(stderr, "sort: the file order could not be restored\n");
            std::exit(1);
        }
    }
    result(name, times, peak, held, note);
}

void phaseSort(const QString& path, const Options& o) {
    // The one plain sort that follows --column; the two below have fixed columns.
    measureSort(path, o, o.column, "core.sort", "column " + std::to_string(o.column));
}

// The generator's column 1 holds distinct codes, column 7 free text: the costly kinds to sort.
void phaseSortDistinct(const QString& path, const Options& o) {
    measureSort(path, o, 1, "core.sort.distinct", "column 1, distinct codes");
}
void phaseSortText(const QString& path, const Options& o) {
    measureSort(path, o, 7, "core.sort.text", "column 7, free text");
}

// Typed data on the generator's columns: 3 city (text), 4 amount (decimal numbers).
constexpr int kCityColumn = 3;
constexpr int kAmountColumn = 4;

// Recognising the kind of every column over all its rows.
void phaseKinds(const QString& path, const Options& o) {
    qg::Grid grid;
    openDocument(grid, path);
    // Keeps the heading out of the data, so that the word "amount" has no say in whether the
    // column holds numbers.
    grid.setFixedRows(1);
    const qg::ValueConventions prefer;
    std::vector<double> times;
    std::string kinds;
    for (int i = 0; i < o.runs; ++i) {
        // Emptied outside the timed part, so that the note lists the kinds of one run.
        kinds.clear();
        times.push_back(timed([&] {
            // Builds a list such as "number,text" over the columns; the few short strings are
            // timed along with the recognising.
            for (int c = 0; c < grid.colCount(); ++c)
                kinds += std::string(c ? "," : "") +
                         qg::kindName(qg::recogniseColumn(grid, c, prefer).kind);
        }));
    }
    result("core.kinds", times, statusKb("VmHWM"), heldKb(),
           std::to_string(grid.colCount()) + " columns: " + kinds);
}

// Sorts by typed keys, each run from the file's order.
void measureTypedSort(const QString& path, const Options& o, const qg::SortSpec& request,
                      const std::string& name, const std::string& note) {
    qg::Grid grid;
    openDocument(grid, path);
    grid.setFixedRows(1);
    const auto keys = qg::userCollationKeys();
    std::vector<double> times;
    for (int i = 0; i < o.runs; ++i) {
        std::vector<int> order;
        // Works out the order without moving rows, so that no undo is needed between runs. The
        // cost of rearranging the grid is therefore not in this figure.
        times.push_back(timed([&] { order = qg::sortOrder(grid, request, keys.get()); }));
        // One row less than the grid has, for the heading that is fixed above. An order of another
        // length would mean that the time is not that of a full sort.
        if (order.size() != static_cast<std::size_t>(grid.rowCount() - 1)) {
            std::fprintf(stderr, "%s: the order misses rows\n", name.c_str());
            std::exit(1);
        }
    }
    result(name, times, statusKb("VmHWM"), heldKb(), note);
}

void phaseSortNumber(const QString& path, const Options& o) {
    // Sorts by value and not by text, where "1000.00" would come before "9.00".
    measureTypedSort(path, o,
                     qg::SortSpec({qg::SortKey(kAmountColumn, qg::SortDirection::Ascending,
                                               qg::SortKind::Number)}),
                     "core.sort.number", "amount as numbers");
}

void phaseSortTwoKeys(const QString& path, const Options& o) {
    // The second key matters where the cities are equal. The generator has few cities, so there
    // are long runs of ties for it to settle.
    measureTypedSort(
        path, o,
        qg::SortSpec(
            {qg::SortKey(kCityColumn, qg::SortDirection::Ascending, qg::SortKind::Text, true),
             qg::SortKey(kAmountColumn, qg::SortDirection::Ascending, qg::SortKind::Number)}),
        "core.sort.two_keys", "city as text, then amount as numbers");
}

// The selection's figures over the whole amount column, as the status bar sums them.
void phaseSummary(const QString& path, const Options& o) {
    qg::Grid grid;
    openDocument(grid, path);
    grid.setFixedRows(1);
    std::vector<int> rows;
    // Row 0 is the heading, so the data starts at 1.
    for (int r = 1; r < grid.rowCount(); ++r) rows.push_back(r);
    std::vector<double> times;
    qg::RangeSummary s;
    for (int i = 0; i < o.runs; ++i) {
        times.push_back(timed([&] {
            // Finding the number format from a sample is part of what the figure costs, so it is
            // timed with the sum.
            const std::vector<qg::NumberFormat> formats = {
                qg::sampledNumberFormat(grid.store(), kAmountColumn, 1, {})};
            // The first and last column are the same one, which is why there is a single format in
            // the list.
            s = qg::summariseCells(grid.store(), rows, kAmountColumn, kAmountColumn, formats);
        }));
    }
    result("core.summary", times, statusKb("VmHWM"), heldKb(),
           "amount: " + std::to_string(s.numbers) + " numbers, sum " + std::to_string(s.sum));
}

// The profile of the city column (text): counts, distinct values, the top 20.
void phaseProfile(const QString& path, const Options& o) {
    qg::Grid grid;
    openDocument(grid, path);
    grid.setFixedRows(1);
    std::vector<int> rows;
    // The rows are listed once before the timing, so that the figure holds the profiling alone.
    for (int r = 1; r < grid.rowCount(); ++r) rows.push_back(r);
    std::vector<double> times;
    qg::ColumnProfile p;
    for (int i = 0; i < o.runs; ++i)
        times.push_back(timed([&] { p = qg::profileColumn(grid.store(), kCityColumn, rows, {}); }));
    result("core.profile.text", times, statusKb("VmHWM"), heldKb(),
           "city: " + std::to_string(p.distinct) + " distinct values");
}

// The rows whose amount is above 1000, as a condition of the filter bar finds them.
void phaseFilterNumber(const QString& path, const Options& o) {
    qg::Grid grid;
    openDocument(grid, path);
    grid.setFixedRows(1);
    std::vector<int> rows;
    for (int r = 1; r < grid.rowCount(); ++r) rows.push_back(r);
    qg::RowCondition above;
    above.column = kAmountColumn;
    above.op = qg::ConditionOp::Greater;
    // The limit is given as text, the way a user types it.
    above.value = QStringLiteral("1000");
    std::vector<double> times;
    std::size_t shown = 0;
    for (int i = 0; i < o.runs; ++i) {
        times.push_back(timed([&] {
            // Built anew in each run, so that preparing the condition is timed together with
            // testing the rows.
            const qg::RowConditions test(grid, {above}, qg::ConditionJoin::All, {});
            shown = test.rowsMeeting(rows).size();
        }));
    }
    result("core.filter.number", times, statusKb("VmHWM"), heldKb(),
           "amount > 1000: " + std::to_string(shown) + " rows");
}

// How long a Cancel waits during a sort: sorts cancelled from another thread at points spread
// over a whole sort's time, each timed from the request to the sort's stop; the longest wait,
// over the costly columns and the chosen one.
void phaseSortCancelWait(const QString& path, const Options& o) {
    using Clock = std::chrono::steady_clock;
    qg::Grid grid;
    openDocument(grid, path);
    const auto keys = qg::userCollationKeys();
    for (const int col : {o.column, 1, 7}) {
        if (col >= grid.colCount()) continue;
        // Uses the steady clock even when QG_BENCH_CPU is set, because a wait is elapsed time and
        // CPU seconds would not show it.
        const auto start = Clock::now();
        qg::sortOrder(grid, qg::SortSpec::byColumn(col), keys.get());
        const double whole = std::chrono::duration<double>(Clock::now() - start).count();
        std::vector<double> waits;
        // Three per run but at least three: the usual 5 runs give 15 cancels.
        const int points = std::max(3, o.runs * 3);
        for (int i = 1; i <= points; ++i) {
            qg::JobControl job;
            // The sorter thread writes one and this thread the other. Reading both is sound only
            // after join(), which orders the writes before the reads.
            Clock::time_point asked, stopped;
            std::thread sorter([&] {
                // The cancelled sort leaves by this exception, which must not escape the thread,
                // as that would end the program. A sort that finishes before the request simply
                // returns.
                try {
                    qg::sortOrder(grid, qg::SortSpec::byColumn(col, qg::SortDirection::Ascending),
                                  keys.get(), &job);
                } catch (const qg::JobCancelled&) {
                }
                // Set on both ways out, after the sort has unwound, so that its cleaning up counts
                // as part of the wait.
                stopped = Clock::now();
            });
            // Dividing by points + 1 keeps the requests inside the sort. With a whole of 0.8 s and
            // 15 points they come at 0.05, 0.10 and so on up to 0.75 s.
            std::this_thread::sleep_for(std::chrono::duration<double>(whole * i / (points + 1)));
            asked = Clock::now();
            job.requestCancel();
            sorter.join();
            // A sort that ended before the request has a stop time earlier than the asking; that
            // counts as no wait.
            waits.push_back(std::max(0.0, std::chrono::duration<double>(stopped - asked).count()));
        }
        // The worst case is what a user would notice, so the list holds one figure and its median
        // is that maximum.
        const double longest = *std::max_element(waits.begin(), waits.end());
        result("core.sort.cancel_wait." + std::to_string(col), {longest}, -1, -1,
               "longest of " + std::to_string(points) + " cancels, the sort alone " +
                   std::to_string(whole) + " s");
    }
}

// Compared in small blocks, so that the check adds nothing to the peak of the later steps.
bool sameBytes(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    // Equal sizes let the loop below test the end of one file only. A file that cannot be opened
    // counts as different.
    if (fa.size() != fb.size()) return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 20) != fb.read(1 << 20)) return false;
    }
    return true;
}

void phaseSave(const QString& path, const Options& o) {
    // The folder and the saved file vanish with this object, at the end of the phase or when an
    // exception leaves it.
    QTemporaryDir dir;
    if (!dir.isValid()) throw qg::Error("no temporary folder");
    const QString target = dir.filePath(QStringLiteral("saved.csv"));
    qg::Grid grid;
    const OpenTimes t = openDocument(grid, path);
    std::vector<double> times;
    for (int i = 0; i < o.runs; ++i)
        times.push_back(timed([&] { saveDocument(grid, target, t.separator, t.encoding); }));
    // Read before the sort and the second round of saves, so that they describe the plain save.
    const long peak = statusKb("VmHWM");
    const long held = heldKb();
    // A difference is told in the note and does not fail the phase: a file quoted in another way
    // than the writer does it differs without being wrong.
    result("core.save", times, peak, held,
           sameBytes(target, path) ? "bytes identical to the file" : "bytes differ from the file");
    // After this, neighbouring rows of the grid come from distant places of the opened file, which
    // is the case the second figure is for.
    qg::sortGrid(grid, qg::SortSpec::byColumn(o.column), qg::userCollationKeys().get());
    times.clear();
    for (int i = 0; i < o.runs; ++i)
        times.push_back(timed([&] { saveDocument(grid, target, t.separator, t.encoding); }));
    result("core.save_sorted", times, statusKb("VmHWM"), heldKb(), "after a sort");
}

void phaseFind(const QString& path, const Options& o) {
    qg::Grid grid;
    openDocument(grid, path);
    const QString absent = QStringLiteral("no such cell text \u00e9");
    std::vector<double> times;
    QPoint found;
    for (int i = 0; i < o.runs; ++i)
        times.push_back(
            timed([&] { found = qg::findCell(grid, absent, qg::collationFindHints(absent)); }));
    // Finding it would mean that the search stopped early and that its time is not one for the
    // whole document.
    if (found != QPoint(-1, -1)) {
        std::fprintf(stderr, "find: an absent text was found\n");
        std::exit(1);
    }
    // A text in the last column's last row: the whole document is searched too.
    const QString last = grid.cell(grid.colCount() - 1, grid.rowCount() - 1);
    std::vector<double> lastTimes;
    for (int i = 0; i < o.runs; ++i)
        lastTimes.push_back(
            timed([&] { found = qg::findCell(grid, last, qg::collationFindHints(last)); }));
    result("core.find_absent", times, statusKb("VmHWM"), heldKb());
    // The place is put in the note to show how far the search had to go.
    result("core.find_last", lastTimes, -1, -1,
           "found at " + std::to_string(found.x()) + "," + std::to_string(found.y()));
}

// The texts the search phases look for; the peers of run.sh look for the same.
const char* const kAbsentAscii = "no such text";
const char* const kAbsentAccented = "\u00d6deg\u00e4rd caf\u00e9";
const char* const kCommonWord = "order";

// Replace all of a common word in its parts, as the editor does it: finding the new texts beside
// the window, then applying them to a document that has none of its rows edited yet (a fresh
// open per run), then saving and undoing.
void phaseReplace(const QString& path, const Options& o) {
    QTemporaryDir dir;
    if (!dir.isValid()) throw qg::Error("no temporary folder");
    const QString target = dir.filePath(QStringLiteral("saved.csv"));
    qg::SearchQuery q;
    q.text = QString::fromUtf8(kCommonWord);
    q.mode = qg::SearchMode::Contains;
    std::vector<double> find, apply, save, undo;
    std::size_t cells = 0;
    for (int i = 0; i < o.runs; ++i) {
        // Opened inside the loop on purpose: undoing would bring the texts back, but the rows
        // would have been made editable by then.
        qg::Grid grid;
        const OpenTimes t = openDocument(grid, path);
        std::vector<qg::CellEdit> edits;
        find.push_back(timed([&] {
            // Yields a list of edits and leaves the grid as it is; the change happens in the
            // redo() below.
            edits = qg::Search(grid, q, qg::collationSearchAids(q)).replaceAll("request");
        }));
        // Counted now, because the list is moved into the step next.
        cells = edits.size();
        std::unique_ptr<qg::GridStep> step;
        apply.push_back(timed([&] {
            // The step can be null when there is nothing to change, hence the tests before redo
            // and undo.
            step = qg::setCellsStep(grid, std::move(edits));
            if (step) step->redo(grid);
        }));
        save.push_back(timed([&] { saveDocument(grid, target, t.separator, t.encoding); }));
        // Timed here, unlike in phaseSearch(), since undoing is one of the four figures of this
        // phase.
        undo.push_back(timed([&] {
            if (step) step->undo(grid);
        }));
    }
    const std::string note = std::to_string(cells) + " cells changed";
    result("core.replace_find", find, statusKb("VmHWM"), heldKb(), note);
    result("core.replace_apply", apply, -1, -1, "on rows not yet edited");
    result("core.replace_save", save, -1, -1, "the document with the replaced cells");
    result("core.replace_undo", undo, -1, -1);
}

// Find, Replace and the row filter through the one search, parts of cells, case ignored.
void phaseSearch(const QString& path, const Options& o) {
    qg::Grid grid;
    openDocument(grid, path);
    // One way of asking for the texts of this phase, so that they differ in nothing but the text.
    const auto contains = [](const char* text) {
        qg::SearchQuery q;
        q.text = QString::fromUtf8(text);
        q.mode = qg::SearchMode::Contains;
        return q;
    };
    const auto findAbsent = [&](const char* name, const char* text) {
        const qg::SearchQuery q = contains(text);
        std::vector<double> times;
        bool found = false;
        for (int i = 0; i < o.runs; ++i)
            times.push_back(timed(
                [&] { found = qg::Search(grid, q, qg::collationSearchAids(q)).first().found(); }));
        // As in phaseFind(), a hit would end the search early and spoil the figure.
        if (found) {
            std::fprintf(stderr, "search: an absent text was found\n");
            std::exit(1);
        }
        result(name, times, statusKb("VmHWM"), heldKb(), std::string("\"") + text + "\"");
    };
    findAbsent("core.search_absent", kAbsentAscii);
    findAbsent("core.search_absent_accented", kAbsentAccented);

    const qg::SearchQuery common = contains(kCommonWord);
    std::vector<double> times;
    std::size_t rows = 0;
    for (int i = 0; i < o.runs; ++i)
        times.push_back(timed([&] {
            // Collecting the row numbers is part of the work; the count is kept for the note and
            // later shows how common the word was.
            rows = qg::Search(grid, common, qg::collationSearchAids(common)).matchingRows().size();
        }));
    result("core.filter_rows", times, statusKb("VmHWM"), heldKb(),
           std::to_string(rows) + " rows hold \"" + kCommonWord + "\"");

    // Replace all, made into one undo step and applied; undone (untimed) before the next run.
    times.clear();
    std::size_t cells = 0;
    for (int i = 0; i < o.runs; ++i) {
        std::unique_ptr<qg::GridStep> step;
        times.push_back(timed([&] {
            std::vector<qg::CellEdit> edits =
                qg::Search(grid, common, qg::collationSearchAids(common)).replaceAll("request");
            // Must precede the move into the step on the next line.
            cells = edits.size();
            step = qg::setCellsStep(grid, std::move(edits));
            if (step) step->redo(grid);
        }));
        // Puts the words back, so that the next run has the same cells to find and replace.
        if (step) step->undo(grid);
    }
    result("core.replace_all", times, statusKb("VmHWM"), heldKb(),
           std::to_string(cells) + " cells changed");
    // The first run makes the changed rows editable; later ones find them so already.
    result("core.replace_all_first", {times.front()}, -1, -1, "the first run of a fresh document");
    // The steps from here on belong to the filtered view. Stopping leaves the figures above as
    // they were printed.
    if (o.searchOnly) return;

    // The filtered view: its row map follows a row deleted in the middle, and sorting sorts the
    // shown rows among their own places (undone, untimed, before the next run).
    qg::ShownRows shown;
    shown.show(qg::Search(grid, common, qg::collationSearchAids(common)).matchingRows());
    const std::size_t shownRows = static_cast<std::size_t>(shown.count());
    times.clear();
    // The middle row can be asked for only when there is one. With no row shown the list stays
    // empty and the line carries -1, which the report treats as not measured.
    for (int i = 0; i < o.runs && shown.count() > 0; ++i) {
        const int row = shown.at(shown.count() / 2);
        // Only the row map is told of the removal; the grid keeps its row, so the figure is the
        // cost of the map alone.
        times.push_back(timed([&] { shown.rowsRemoved({row}); }));
        // Told back to the map untimed, so that the map is ready for the next removal.
        shown.rowsInserted({row});
    }
    result("core.filtered_remove_row", times, statusKb("VmHWM"), heldKb(),
           std::to_string(shownRows) + " rows shown");
    times.clear();
    for (int i = 0; i < o.runs; ++i) {
        std::unique_ptr<qg::GridStep> step;
        times.push_back(timed([&] {
            // The key is zero-based, so 1 is the second column. The list of shown rows limits the
            // sort to them, and both making and doing the step are timed.
            step = qg::sortStep(grid, qg::SortSpec{{qg::SortKey{1}}, shown.rows()},
                                qg::userCollationKeys().get());
            if (step) step->redo(grid);
        }));
        if (step) step->undo(grid);
    }
    result("core.filtered_sort", times, statusKb("VmHWM"), heldKb(),
           std::to_string(shownRows) + " rows shown, sorted by column 2");
}

void phaseEdit(const QString& path, const Options& o) {
    qg::Grid grid;
    openDocument(grid, path);
    std::vector<double> remove, insert, addCol, removeCol;
    // Copied beforehand so that the insertions have a full row of real texts to put in, rather
    // than empty cells.
    const QStringList cells = grid.row(grid.rowCount() / 2);
    for (int i = 0; i < o.runs; ++i) {
        // Each removal is followed by an insertion, so the row count is the same at the start of
        // every run.
        remove.push_back(timed([&] { grid.removeRow(grid.rowCount() / 2); }));
        insert.push_back(timed([&] { grid.insertRow(grid.rowCount() / 2, cells); }));
    }
    // Fixed before the loop: adding goes to cols + 1 and removing back to cols, so the grid does
    // not widen from run to run.
    const int cols = grid.colCount();
    for (int i = 0; i < o.runs; ++i) {
        addCol.push_back(timed([&] { grid.setColCount(cols + 1); }));
        removeCol.push_back(timed([&] { grid.setColCount(cols); }));
    }
    result("core.remove_row", remove, -1, -1, "a row in the middle");
    result("core.insert_row", insert, -1, -1, "a row in the middle");
    result("core.add_col", addCol);
    result("core.remove_col", removeCol);

    // The editor's commands where the cursor is, each an undoable step: made and done, then
    // undone (the undo's median goes in the note).
    const auto stepTimes = [&](const char* name, const char* what,
                               const std::function<std::unique_ptr<qg::GridStep>()>& make) {
        // Making the step and doing it are timed together as one command, and undoing it apart. As
        // each run undoes its step, the next starts from the same grid.
        std::vector<double> done, undone;
        for (int i = 0; i < o.runs; ++i) {
            std::unique_ptr<qg::GridStep> step;
            done.push_back(timed([&] {
                step = make();
                if (step) step->redo(grid);
            }));
            undone.push_back(timed([&] {
                if (step) step->undo(grid);
            }));
        }
        char note[96];
        std::snprintf(note, sizeof note, "%s; undo %.6f s", what, median(undone));
        result(name, done, -1, -1, note);
    };
    // Taken once for the four commands below; these places stay right because each command has
    // been undone before the next one starts.
    const int mid = grid.rowCount() / 2, midCol = grid.colCount() / 2;
    stepTimes("core.insert_row_step", "a row above the middle one",
              [&] { return qg::insertRowsStep(grid, mid); });
    stepTimes("core.delete_rows_step", "ten selected rows in the middle", [&] {
        // The range runs from row mid to mid + 9, both included, which makes ten.
        return qg::removeRowsStep(grid, qg::rowsOf({0, mid, 0, mid + 9}));
    });
    stepTimes("core.insert_col_step", "a column left of the middle one",
              [&] { return qg::insertColumnStep(grid, midCol); });
    stepTimes("core.delete_col_step", "the middle column",
              [&] { return qg::removeColumnsStep(grid, {midCol}); });
}

// The reshaping commands on whole columns, each made, done and undone as the editor does; the
// note holds the undo's median and the step's own memory (the changed cells and row handles).
void phaseReshape(const QString& path, const Options& o) {
    qg::Grid grid;
    openDocument(grid, path);
    const auto stepTimes = [&](const char* name, const char* what,
                               const std::function<std::unique_ptr<qg::GridStep>()>& make) {
        // The same scheme as in phaseEdit(), with the step's memory added and the undo given a
        // result line of its own.
        std::vector<double> done, undone;
        std::size_t bytes = 0;
        for (int i = 0; i < o.runs; ++i) {
            std::unique_ptr<qg::GridStep> step;
            done.push_back(timed([&] {
                step = make();
                if (step) step->redo(grid);
            }));
            // Asked after redo(), when the step holds what it needs to undo the change.
            if (step) bytes = step->memoryBytes();
            undone.push_back(timed([&] {
                if (step) step->undo(grid);
            }));
        }
        char note[128];
        std::snprintf(note, sizeof note, "%s; undo %.6f s; step %zu KiB", what, median(undone),
                      bytes / 1024);
        result(name, done, -1, -1, note);
        // The report looks for this name, the step's own with ".undo" behind it, to judge the undo
        // against a goal.
        result(std::string(name) + ".undo", undone, -1, -1, what);
    };
    // Takes a zero-based column and spans its rows; used as a range by some steps and just for its
    // rows by others.
    const auto column = [&](int c) { return qg::wholeColumns(grid, c, c); };
    stepTimes("core.move_column", "column 3 to the front",
              [&] { return qg::moveColumnsStep(grid, 3, 3, 0); });
    stepTimes("core.fill_down", "column 2, every row",
              [&] { return qg::fillDownStep(grid, column(2)); });
    stepTimes("core.trim_column", "column 8, every row", [&] {
        return qg::transformStep(grid, column(7), {qg::CellTransform::Kind::Trim, {}});
    });
    // The second half of a name goes to a column of its own, as most of the generator's names are
    // two words with a blank between.
    qg::SplitRule bySpace;
    bySpace.text = QStringLiteral(" ");
    bySpace.kind = qg::SplitRule::Kind::Separator;
    stepTimes("core.split_column", "column 3 at its first blank, every row",
              [&] { return qg::splitColumnStep(grid, 2, column(2).rows, bySpace); });
    stepTimes("core.remove_duplicates", "by column 3 (names)", [&] {
        // Finding the duplicates and removing them are one command to the user, so both are inside
        // the timed part.
        return qg::removeDuplicatesStep(
            grid, qg::findDuplicates(grid, column(2).rows, {{2}, false, false}));
    });
}

// Copy of every cell (all four clipboard formats) and Paste of them back, one column to the right
// so that every cell changes; the paste is undone between runs.
void phaseClipboard(const QString& path, const Options& o) {
    qg::Grid grid;
    openDocument(grid, path);
    // Corner to corner and inclusive, hence the - 1; the heading row is part of it.
    const qg::CellRange all{0, 0, grid.colCount() - 1, grid.rowCount() - 1};
    std::vector<double> copy, paste, pasteText;
    qg::ClipboardData data;
    // Each run replaces the data of the run before; that of the last one is pasted below.
    for (int i = 0; i < o.runs; ++i)
        copy.push_back(timed([&] { data = qg::copyData(grid, all, QLatin1Char(',')); }));
    result("core.copy_range", copy, statusKb("VmHWM"), heldKb(),
           "every cell as tab text, CSV, HTML and exact cells");
    // Times a paste from the given forms; a null pointer stands for a form that is not on offer.
    // Reading the form back into cells is timed together with the change to the grid.
    const auto pasteTimes = [&](std::vector<double>& times, const QByteArray* cells,
                                const QString* text) {
        for (int i = 0; i < o.runs; ++i) {
            std::unique_ptr<qg::GridStep> step;
            times.push_back(timed([&] {
                const qg::PasteData pasted = qg::pasteData(cells, text);
                step = qg::pasteBlockStep(grid, 1, 0, pasted.block);
                if (step) step->redo(grid);
            }));
            // A paste without a step did no work on the grid, so its time would be misleading; the
            // phase fails instead.
            if (!step) throw qg::Error("the paste changed nothing");
            step->undo(grid);
        }
    };
    pasteTimes(paste, &data.cells, &data.text);
    result("core.paste_range", paste, statusKb("VmHWM"), heldKb(),
           "the copied cells one column to the right");
    // Without the exact cells the tab text has to be parsed, so the two figures show what that
    // form saves.
    pasteTimes(pasteText, nullptr, &data.text);
    result("core.paste_range_text", pasteText, -1, -1, "the same from tab text");
}

// Copy of every cell as Copy takes a selection beyond the limit of the other formats: the tab
// text alone, in UTF-8. Its own process, so that the peak is the grid and this copy only.
void phaseCopyText(const QString& path, const Options& o) {
    qg::Grid grid;
    openDocument(grid, path);
    // The grid's own memory before any copy, given in the note so that the peak can be compared
    // with it.
    const long gridKb = heldKb();
    const qg::CellRange all{0, 0, grid.colCount() - 1, grid.rowCount() - 1};
    std::vector<double> copy;
    qsizetype bytes = 0;
    for (int i = 0; i < o.runs; ++i) {
        copy.push_back(timed([&] {
            const qg::ClipboardData data =
                qg::copyForClipboard(grid, all, nullptr, QLatin1Char(','), nullptr, 0);
            // Only the size leaves the callback. The copied data is released at its end, so
            // freeing it is timed and two copies are not alive together.
            bytes = data.plainText.size();
        }));
    }
    char note[128];
    std::snprintf(note, sizeof note, "every cell as tab text alone: %lld KiB of text over %ld KiB",
                  static_cast<long long>(bytes / 1024), gridKb);
    result("core.copy_text", copy, statusKb("VmHWM"), heldKb(), note);
}

void phaseExport(const QString& path, const Options& o) {
#ifdef QG_BENCH_HAVE_EXPORTERS
    QTemporaryDir dir;
    if (!dir.isValid()) throw qg::Error("no temporary folder");
    qg::Grid grid;
    openDocument(grid, path);
    // One entry per format, so that both go through the same loop. The wrappers give the
    // exporters, which take different arguments, a common form.
    const struct {
        const char* name;
        const char* file;
        std::function<void(const qg::Grid&, const QString&)> write;
    } formats[] = {
        {"core.export.html", "out.html",
         [](const qg::Grid& g, const QString& p) {
             qg::HtmlPageValues values;
             values.documentName = QStringLiteral("bench.csv");
             qg::ExportHtml(g, p, values);
         }},
        {"core.export.xml", "out.xml",
         [](const qg::Grid& g, const QString& p) { qg::ExportXml(g, p); }},
    };
    for (const auto& f : formats) {
        std::vector<double> times;
        // Each run writes to the same name, so the disk holds one file per format at most.
        for (int i = 0; i < o.runs; ++i)
            times.push_back(
                timed([&] { f.write(grid, dir.filePath(QString::fromLatin1(f.file))); }));
        result(f.name, times, statusKb("VmHWM"), heldKb());
    }
#else
    (void)path;
    (void)o;
    skipped("core.export.html", "no exporters in this build");
    skipped("core.export.xml", "no exporters in this build");
#endif
}

// The names the command line accepts. The map is sorted by name, which is the order in which
// commandRun() goes through it. They are not the names of the result lines: "sort.cancel", for
// one, prints core.sort.cancel_wait lines. A new phase needs an entry here, and a line in
// commandReport() if it has a goal.
const std::map<std::string, void (*)(const QString&, const Options&)>& phases() {
    static const std::map<std::string, void (*)(const QString&, const Options&)> all = {
        {"open", phaseOpen},
        {"sort", phaseSort},
        {"sort.distinct", phaseSortDistinct},
        {"sort.text", phaseSortText},
        {"kinds", phaseKinds},
        {"sort.number", phaseSortNumber},
        {"sort.two_keys", phaseSortTwoKeys},
        {"summary", phaseSummary},
        {"profile", phaseProfile},
        {"filter.number", phaseFilterNumber},
        {"save", phaseSave},
        {"find", phaseFind},
        {"search", phaseSearch},
        {"replace", phaseReplace},
        {"edit", phaseEdit},
        {"reshape", phaseReshape},
        {"export", phaseExport},
        {"clipboard", phaseClipboard},
        {"copy.text", phaseCopyText},
        {"sort.cancel", phaseSortCancelWait}};
    return all;
}

// Spawns argv with stdout and stderr sent where given; returns the pid or -1.
pid_t spawn(const std::vector<std::string>& args, const char* out, const char* err) {
    // The pointers lead into args, which must stay alive until the spawn has returned. The list
    // has to end in a null pointer.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Opened in the child and emptied first, so an error log holds the last run alone. A null path
    // leaves the child with this process's own stream.
    if (out) posix_spawn_file_actions_addopen(&fa, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err) posix_spawn_file_actions_addopen(&fa, 2, err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    // The child would otherwise inherit the blocked SIGCHLD of runOnce() and might wait for its
    // own children in vain.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child the leader of a new group numbered like its pid, so that runOnce()
    // can kill it together with its helpers.
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = -1;
    // Looks the name up in PATH. It returns an error number and not -1, so any value but 0 is
    // turned into the -1 the callers test for.
    if (posix_spawnp(&pid, argv[0], &fa, &attr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    return pid;
}

int commandRun(const QString& path, const Options& o, const char* self) {
    int failures = 0;
    for (const auto& [name, fn] : phases()) {
        (void)fn;
        // A fresh process per phase, so that each peak belongs to that phase alone.
        const pid_t pid = spawn({self, "phase", name, path.toStdString(), "--runs",
                                 std::to_string(o.runs), "--column", std::to_string(o.column)},
                                nullptr, nullptr);
        int status = 0;
        // The order of the tests matters: there is nothing to wait for without a pid, and status
        // has a meaning only after waitpid() succeeded. A phase ended by a signal counts as failed
        // too.
        if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            // Lines the phase printed before it failed stay in the output. The remaining phases
            // still run, and the exit code tells of the failure at the end.
            skipped("core." + name, "the phase failed");
            ++failures;
        }
    }
    return failures ? 1 : 0;
}

// The defaults describe a command that could not be started; its exit code of -1 makes
// commandTime() report it as failed.
struct Run {
    double seconds = -1;
    long maxRssKb = -1;
    int exitCode = -1;
    bool timedOut = false;
};

// Runs a command once, its output thrown away, and measures wall time and the peak resident set
// of the command and the processes it waited for.
Run runOnce(const std::vector<std::string>& args, double timeout, const char* errLog) {
    Run r;
    sigset_t chld, old;
    sigemptyset(&chld);
    sigaddset(&chld, SIGCHLD);
    // Blocked before the spawn, so that the signal of a child that ends at once stays pending for
    // sigtimedwait(). Unblocked, it would be dropped by default and the wait would last until the
    // timeout.
    sigprocmask(SIG_BLOCK, &chld, &old);
    const auto start = Clock::now();
    const pid_t pid = spawn(args, "/dev/null", errLog);
    if (pid < 0) {
        sigprocmask(SIG_SETMASK, &old, nullptr);
        return r;
    }
    int status = 0;
    rusage usage{};
    for (;;) {
        // Asks without blocking and collects the resource usage of the ended child in the same
        // call.
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        const double left = timeout - since(start);
        if (left <= 0) {
            kill(-pid, SIGKILL);  // the whole process group: soffice starts helpers
            // A killed child still has to be waited for: that removes it from the process table
            // and fills in usage.
            wait4(pid, &status, 0, &usage);
            r.timedOut = true;
            break;
        }
        // Splits the remaining seconds as timespec wants them: 2.25 becomes 2 s and 250000000 ns.
        timespec ts{static_cast<time_t>(left), static_cast<long>((left - std::floor(left)) * 1e9)};
        // Sleeps until a child ends or the time is up, without polling. The result is not needed,
        // since the loop looks at the child and the clock again.
        sigtimedwait(&chld, nullptr, &ts);
    }
    r.seconds = since(start);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    // Linux gives this in KiB, the unit of the result lines.
    r.maxRssKb = usage.ru_maxrss;
    // A signal is reported as a shell does it, 128 plus its number: a killed command gives 137.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// Leaves simple words alone and puts others in single quotes. A single quote inside closes the
// quoting, adds an escaped one and opens it again, so it's becomes 'it'\''s'. An empty argument
// becomes '' and so is not lost.
std::string shellQuote(const std::string& s) {
    if (s.find_first_of(" '\"\\$`*?;&|<>()") == std::string::npos && !s.empty()) return s;
    std::string q = "'";
    for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The run times hyperfine measured, or nothing when it is missing or fails.
std::vector<double> hyperfineTimes(const std::vector<std::string>& args, int runs,
                                   const QString& json) {
    const QString hyperfine = QStandardPaths::findExecutable(QStringLiteral("hyperfine"));
    // An empty list tells commandTime() to do the runs itself, here and at each failure below. Any
    // number but 0 in the variable switches hyperfine off.
    if (hyperfine.isEmpty() || qEnvironmentVariableIntValue("QG_BENCH_NO_HYPERFINE")) return {};
    std::string command;
    for (const auto& a : args) command += (command.empty() ? "" : " ") + shellQuote(a);
    // With -N hyperfine starts the command without a shell, so a shell's start-up is not in short
    // times. The command is passed as a single argument, which is why its words were quoted above.
    const Run r = runOnce({hyperfine.toStdString(), "-N", "--style", "none", "--runs",
                           std::to_string(runs), "--export-json", json.toStdString(), command},
                          3600, "/dev/null");
    if (r.exitCode != 0) return {};
    QFile f(json);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The seconds of the runs are under results[0].times. Output that is not such JSON ends up as
    // an empty array here, not as an error.
    const auto results = QJsonDocument::fromJson(f.readAll()).object().value("results").toArray();
    std::vector<double> times;
    if (!results.isEmpty())
        for (const auto& t : results.at(0).toObject().value("times").toArray())
            times.push_back(t.toDouble());
    return times;
}

int commandTime(int argc, char** argv) {
    std::string name = "command", output;
    int runs = 5;
    // Seconds: the longest a run may take, and the length from which a command is not repeated.
    double timeout = 900, heavy = 10;
    int i = 2;
    // Starts after the word "time". The options end at "--", and what follows belongs to the
    // command, even if it looks like an option.
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (i + 1 >= argc) break;
        if (a == "--name")
            name = argv[++i];
        else if (a == "--runs")
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--output")
            output = argv[++i];
        else if (a == "--timeout")
            timeout = std::atof(argv[++i]);
        else if (a == "--heavy")
            heavy = std::atof(argv[++i]);
    }
    // Whatever follows the place where the loop stopped is the command with its arguments.
    std::vector<std::string> args(argv + i, argv + argc);
    if (args.empty()) {
        std::fprintf(stderr, "time: no command\n");
        return 2;
    }
    QTemporaryDir tmp;
    const std::string errLog = tmp.filePath(QStringLiteral("stderr.txt")).toStdString();
    // The first run also gives the memory figure; a slow command is run once only.
    const Run first = runOnce(args, timeout, errLog.c_str());
    if (first.timedOut) {
        // Still a figure: the command takes at least this long.
        result(name, {first.seconds}, first.maxRssKb, -1, "timed out");
        // A command that is too slow or fails is a finding, not an error of the harness, so the
        // exit code is 0 and a calling script can go on.
        return 0;
    }
    if (first.exitCode != 0) {
        std::string why = "failed (exit " + std::to_string(first.exitCode) + ")";
        QFile log(QString::fromStdString(errLog));
        if (log.open(QIODevice::ReadOnly)) {
            // Line breaks and tabs become single blanks, as the S line must stay one line with
            // three fields; 120 bytes are enough to recognise the error.
            const QByteArray text = log.readAll().simplified().left(120);
            if (!text.isEmpty()) why += ": " + text.toStdString();
        }
        skipped(name, why);
        return 0;
    }
    std::vector<double> times{first.seconds};
    long rss = first.maxRssKb;
    std::string note;
    // The first run counts as one of the runs, so a single requested run is done already.
    if (runs > 1 && first.seconds < heavy) {
        const std::vector<double> hf =
            hyperfineTimes(args, runs, tmp.filePath(QStringLiteral("h.json")));
        if (!hf.empty()) {
            // hyperfine's times replace the first one, while the memory figure still comes from
            // the first run, as hyperfine's own runs are not measured for it.
            times = hf;
            note = "hyperfine";
        } else {
            // From 1, to make up the requested number together with the first run.
            for (int k = 1; k < runs; ++k) {
                const Run r = runOnce(args, timeout, errLog.c_str());
                // A run that fails or is killed at the timeout ends the repeating; the good ones
                // before it still give a median.
                if (r.exitCode != 0) break;
                times.push_back(r.seconds);
                rss = std::max(rss, r.maxRssKb);
            }
        }
    }
    if (!output.empty()) {
        struct stat st {};
        // Gives the size the last run left behind, in units of 1,000,000 bytes. A missing output
        // file adds nothing.
        if (stat(output.c_str(), &st) == 0) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s%.1f MB out", note.empty() ? "" : ", ",
                          st.st_size / 1e6);
            note += buf;
        }
    }
    result(name, times, rss, -1, note);
    return 0;
}

// ---- the report ----

struct Row {
    // Takes -1 for a figure that is missing or does not apply. An R and an S line of the same name
    // fill the same row, so a median and a skip reason can stand side by side; the median then
    // wins.
    double median = -1, min = -1;
    int runs = 0;
    long peakKb = -1, heldKb = -1;
    std::string note;
    std::string skipReason;
    // A median of 0 counts as present, as the baseline line has it.
    bool present() const { return median >= 0; }
};

// Picks the unit by size: 0.00005 gives "50.0 us", 0.25 gives "250.0 ms" and 2.5 gives "2.50 s". A
// missing figure is a dash.
std::string fmtSeconds(double s) {
    if (s < 0) return "-";
    char buf[32];
    if (s < 0.001)
        std::snprintf(buf, sizeof buf, "%.1f us", s * 1e6);
    else if (s < 1)
        std::snprintf(buf, sizeof buf, "%.1f ms", s * 1e3);
    else
        std::snprintf(buf, sizeof buf, "%.2f s", s);
    return buf;
}

std::string fmtMb(long kb) {
    if (kb < 0) return "-";
    char buf[32];
    // From KiB to decimal megabytes, the unit of the file sizes in the report: 100000 KiB are 102
    // MB.
    std::snprintf(buf, sizeof buf, "%.0f MB", kb * 1024.0 / 1e6);
    return buf;
}

std::string fmtRatio(double r) {
    // Written as !(r > 0) so that NaN is caught too; the second test catches a division by zero.
    // From 10 on the decimals are dropped: 3.456 gives "3.46x", 12.3 gives "12x".
    if (!(r > 0) || !std::isfinite(r)) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, r < 10 ? "%.2fx" : "%.0fx", r);
    return buf;
}

// Merges the result files into one map by name, judges the figures against the goals, lists our
// own steps and sets them beside the peers. Goals that are missed do not change the exit code.
int commandReport(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: qg_bench report FILE RESULTS...\n");
        return 2;
    }
    const std::string file = argv[2];
    struct stat st {};
    // Without the file's size the ratios to it cannot be formed; those lines then say not
    // measured.
    const double fileBytes = stat(file.c_str(), &st) == 0 ? double(st.st_size) : -1;
    std::map<std::string, Row> rows;
    for (int i = 3; i < argc; ++i) {
        QFile f(QString::fromLocal8Bit(argv[i]));
        // A results file that is absent is passed over, so a partial set of results still gives a
        // report.
        if (!f.open(QIODevice::ReadOnly)) continue;
        while (!f.atEnd()) {
            // trimmed() takes the line break and, when the note is empty, the tab before it as
            // well. Such an R line has 7 fields and not 8, hence the size test where the note is
            // read.
            const QList<QByteArray> p = f.readLine().trimmed().split('\t');
            if (p.size() >= 3 && p[0] == "S") {
                rows[p[1].toStdString()].skipReason = p[2].toStdString();
            } else if (p.size() >= 7 && p[0] == "R") {
                // A name met again overwrites its figures, so the file given last wins.
                Row& r = rows[p[1].toStdString()];
                r.median = p[2].toDouble();
                r.min = p[3].toDouble();
                r.runs = p[4].toInt();
                r.peakKb = p[5].toLong();
                r.heldKb = p[6].toLong();
                r.note = p.size() > 7 ? p[7].toStdString() : std::string();
            }
        }
    }
    // Tests before it looks up, because rows[n] alone would add an empty row for each unknown name
    // and the list of steps below would show it as skipped.
    auto get = [&](const std::string& n) { return rows.count(n) ? rows[n] : Row(); };
    const long fileKb = fileBytes > 0 ? long(fileBytes / 1024) : -1;
    const long baseKb = get("core.baseline").heldKb;

    std::printf("\nQuillgrid benchmark: %s, %.1f MB, %s\n", file.c_str(), fileBytes / 1e6,
                get("core.open").note.c_str());
    std::printf("Medians of the runs shown; memory is the peak resident set of the process.\n\n");

    // The time goals hold for 1,000,000 rows; larger files may take linearly longer.
    const long fileRows = std::atol(get("core.open").note.c_str());
    // Never below 1, so a small file gets no stricter goals: 200,000 rows give 1 and 10,000,000
    // give 10.
    const double scale = std::max(1.0, fileRows / 1e6);
    if (scale > 1)
        std::printf("Time goals scaled linearly from 1,000,000 rows to %ld rows.\n\n", fileRows);

    // Targets.
    std::printf("%-44s %-13s %-12s %s\n", "Target", "Goal", "Result", "Measured");
    std::printf("%s\n", std::string(96, '-').c_str());
    int met = 0, missed = 0, unmeasured = 0;
    // Prints one line of the target table and counts it. The caller gives the verdict, as the
    // memory goals compare otherwise than the times.
    auto line = [&](const std::string& what, const std::string& measured, const std::string& goal,
                    int verdict) {  // 1 met, 0 not met, -1 not measured
        const char* v = verdict > 0 ? "met" : verdict == 0 ? "NOT MET" : "not measured";
        (verdict > 0 ? met : verdict == 0 ? missed : unmeasured)++;
        std::printf("%-44s %-13s %-12s %s\n", what.c_str(), goal.c_str(), v, measured.c_str());
    };
    auto timeTarget = [&](const std::string& what, const std::string& name, double goal) {
        // Callers pass the goal for 1,000,000 rows and must not scale it themselves.
        goal *= scale;
        const std::string goalText = "< " + fmtSeconds(goal);
        const Row r = get(name);
        if (!r.present()) {
            line(what, r.skipReason.empty() ? "-" : "(" + r.skipReason + ")", goalText, -1);
            return;
        }
        std::string m = fmtSeconds(r.median) + " (" + std::to_string(r.runs) + " runs)";
        // The goal itself is not enough: the median has to be below it.
        line(what, m, goalText, r.median < goal ? 1 : 0);
    };
    {
        // Written out rather than left to timeTarget(), to add the throughput: 100 MB in 0.4 s are
        // 250 MB/s.
        const Row open = get("core.open");
        std::string m = fmtSeconds(open.median);
        if (open.present() && fileBytes > 0) {
            char buf[32];
            std::snprintf(buf, sizeof buf, ", %.0f MB/s", fileBytes / 1e6 / open.median);
            m += buf;
        }
        line("open: read, detect, parse into the grid", open.present() ? m : "-",
             "< " + fmtSeconds(0.5 * scale),
             open.present() ? (open.median < 0.5 * scale ? 1 : 0) : -1);
    }
    // The process's own start-up memory, apart: it weighs on small files only.
    auto overBase = [&](long kb) {
        // Without a baseline or a file size the addition is left out and the plain ratio stands
        // alone.
        if (baseKb <= 0 || fileKb <= 0) return std::string();
        char buf[48];
        // Example: 250000 KiB with a baseline of 50000 and a file of 100000 give 2.00x, where the
        // plain ratio is 2.50x.
        std::snprintf(buf, sizeof buf, " (%.2fx without the %s process)",
                      double(kb - baseKb) / fileKb, fmtMb(baseKb).c_str());
        return std::string(buf);
    };
    // The phases above print no "editor." or "convert." names; those lines have to come from the
    // time command in one of the results files.
    timeTarget("editor start with the file until shown", "editor.start", 1.5);
    {
        const Row open = get("core.open");
        // The highest of four processes, each of which opened the file itself. A missing sort has
        // -1 and does not count.
        long peak = open.peakKb;
        for (const char* sort : {"core.sort", "core.sort.distinct", "core.sort.text"})
            peak = std::max(peak, get(sort).peakKb);
        if (peak > 0 && fileKb > 0) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s = %.2fx file%s", fmtMb(peak).c_str(),
                          double(peak) / fileKb, overBase(peak).c_str());
            line("peak memory while opening and sorting", buf, "<= 2.5x file",
                 peak <= 2.5 * fileKb ? 1 : 0);
        } else {
            line("peak memory while opening and sorting", "-", "<= 2.5x file", -1);
        }
        // Needs a held figure, which the time command does not provide, so this can come from the
        // open phase alone.
        if (open.heldKb > 0 && fileKb > 0) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s = %.2fx file%s", fmtMb(open.heldKb).c_str(),
                          double(open.heldKb) / fileKb, overBase(open.heldKb).c_str());
            line("memory once open", buf, "<= 2x file", open.heldKb <= 2 * fileKb ? 1 : 0);
        } else {
            line("memory once open", "-", "<= 2x file", -1);
        }
    }
    timeTarget("sort by a column: names", "core.sort", 1.0);
    timeTarget("sort by a column: distinct codes", "core.sort.distinct", 1.0);
    timeTarget("sort by a column: free text", "core.sort.text", 1.0);
    timeTarget("recognise every column's kind", "core.kinds", 0.3);
    timeTarget("sort by a number column", "core.sort.number", 0.3);
    timeTarget("sort by two keys: text, then number", "core.sort.two_keys", 1.0);
    timeTarget("profile of a text column", "core.profile.text", 0.5);
    timeTarget("numeric condition filter (> x)", "core.filter.number", 0.3);
    timeTarget("selection summary of a whole column", "core.summary", 0.2);
    timeTarget("save as CSV, file order", "core.save", 0.5);
    timeTarget("save as CSV, sorted order", "core.save_sorted", 0.5);
    timeTarget("export to HTML", "core.export.html", 1.5);
    timeTarget("export to XML", "core.export.xml", 1.5);
    timeTarget("convert to xlsx (read + write)", "convert.xlsx", 3.0);
    timeTarget("convert to JSON (read + write)", "convert.json", 1.0);
    timeTarget("convert from xlsx to CSV (read + write)", "convert.from_xlsx", 5.0);
    {
        const Row xlsx = get("convert.xlsx");
        // The converter is a process of its own, so its peak holds both reading and writing and no
        // baseline is taken off.
        if (xlsx.present() && xlsx.peakKb > 0 && fileKb > 0) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s = %.2fx file", fmtMb(xlsx.peakKb).c_str(),
                          double(xlsx.peakKb) / fileKb);
            line("peak memory while converting to xlsx", buf, "< 1.5x file",
                 xlsx.peakKb < 1.5 * fileKb ? 1 : 0);
        } else {
            line("peak memory while converting to xlsx", "-", "< 1.5x file", -1);
        }
    }
    timeTarget("find a whole cell text that is absent", "core.find_absent", 0.1);
    timeTarget("find a part of a cell, absent ASCII text", "core.search_absent", 0.1);
    timeTarget("find a part of a cell, absent accented", "core.search_absent_accented", 0.2);
    timeTarget("filter rows holding a common word", "core.filter_rows", 0.5);
    timeTarget("replace all of a common word", "core.replace_all", 0.5);
    timeTarget("replace all, first run on a fresh document", "core.replace_all_first", 0.5);
    timeTarget("filtered view: delete a shown row", "core.filtered_remove_row", 0.05);
    timeTarget("filtered view: sort the shown rows", "core.filtered_sort", 1.0);
    timeTarget("delete a row in the middle", "core.remove_row", 0.05);
    timeTarget("add a column", "core.add_col", 0.05);
    timeTarget("remove a column", "core.remove_col", 0.05);
    timeTarget("insert a row where the cursor is", "core.insert_row_step", 0.05);
    timeTarget("delete selected rows", "core.delete_rows_step", 0.05);
    timeTarget("insert a column where the cursor is", "core.insert_col_step", 0.05);
    timeTarget("delete a column where the cursor is", "core.delete_col_step", 0.05);
    // The reshaping steps are judged twice, for doing and for undoing, so they run through a loop;
    // the undo has one goal for the five.
    for (const auto& [what, name, goal] : std::vector<std::tuple<std::string, std::string, double>>{
             {"move a column", "core.move_column", 0.1},
             {"fill down a whole column", "core.fill_down", 0.3},
             {"trim a whole column", "core.trim_column", 0.5},
             {"split a column in two", "core.split_column", 1.0},
             {"remove duplicates by one column", "core.remove_duplicates", 1.0}}) {
        timeTarget(what, name, goal);
        timeTarget("  undo it", name + ".undo", 0.2);
    }
    // Stands as a reminder of a goal that has no figure, so the number of unmeasured targets is at
    // least 1.
    line("scrolling, painting, moving the current cell", "(not timed here)", "O(screen)", -1);
    std::printf("%d met, %d not met, %d not measured\n\n", met, missed, unmeasured);

    // Details of our own phases.
    std::printf("%-28s %12s %12s %6s %10s %s\n", "Quillgrid step", "median", "min", "runs", "peak",
                "note");
    std::printf("%s\n", std::string(96, '-').c_str());
    for (const auto& [name, r] : rows) {
        // rfind() with position 0 tests for a prefix. The peers are left out here, as they have a
        // table of their own below.
        if (name.rfind("core.", 0) != 0 && name.rfind("convert.", 0) != 0 &&
            name.rfind("editor.", 0) != 0)
            continue;
        if (!r.present()) {
            std::printf("%-28s skipped: %s\n", name.c_str(), r.skipReason.c_str());
            continue;
        }
        std::printf("%-28s %12s %12s %6d %10s %s\n", name.c_str(), fmtSeconds(r.median).c_str(),
                    fmtSeconds(r.min).c_str(), r.runs, fmtMb(r.peakKb).c_str(), r.note.c_str());
    }

    // Peers: each against the figure of ours that does the same work.
    const Row open = get("core.open"), sort = get("core.sort"), save = get("core.save_sorted");
    Row openSortSave;
    if (open.present() && sort.present() && save.present()) {
        // The times add up, but the memory does not: sort and save ran in processes that each held
        // the document, so the larger peak is the one to compare.
        openSortSave.median = open.median + sort.median + save.median;
        openSortSave.peakKb = std::max(sort.peakKb, save.peakKb);
    }
    Row openSave;
    // Both parts are needed. Otherwise the row stays absent and the ratio becomes a dash instead
    // of a flattering number.
    if (open.present() && get("core.save").present()) {
        openSave.median = open.median + get("core.save").median;
        openSave.peakKb = get("core.save").peakKb;
    }
    Row openHtml;
    if (open.present() && get("core.export.html").present()) {
        openHtml.median = open.median + get("core.export.html").median;
        openHtml.peakKb = get("core.export.html").peakKb;
    }
    // Our figure for the same work: the converter when it is built, else the core's steps.
    auto convertOr = [&](const std::string& name, const std::string& label, const Row& fallback,
                         const std::string& fallbackLabel) {
        // The label goes with the row it describes, so the table says which of the two figures was
        // used.
        const Row r = get(name);
        return r.present() ? std::make_pair(label, r) : std::make_pair(fallbackLabel, fallback);
    };
    struct Peer {
        const char* name;
        const char* what;
        std::pair<std::string, Row> ours;
    };
    const auto csvOurs = convertOr("convert.csv", "convert csv->csv", openSave, "core open+save");
    const auto htmlOurs =
        convertOr("convert.html", "convert csv->html", openHtml, "core open+export");
    const std::pair<std::string, Row> xlsxOurs{"convert csv->xlsx", get("convert.xlsx")};
    const std::pair<std::string, Row> jsonOurs{"convert csv->json", get("convert.json")};
    const std::pair<std::string, Row> fromXlsxOurs{"convert xlsx->csv", get("convert.from_xlsx")};
    // Each entry names the peer's result line, the text to show and our figure to compare with.
    // Our figures are looked up while the table is built, so the rows must be complete by now.
    const Peer peers[] = {
        {"peer.cat", "cat FILE (I/O floor)", {"core open", open}},
        {"peer.mlr_cat", "mlr --csv cat", csvOurs},
        {"peer.mlr_sort", "mlr --csv sort -c name", {"core open+sort+save", openSortSave}},
        {"peer.gnu_sort", "sort -t, -k3,3", {"core open+sort+save", openSortSave}},
        {"peer.mlr_sort_number",
         "mlr --csv sort -nf amount",
         {"core sort by number", get("core.sort.number")}},
        {"peer.gnu_sort_number",
         "sort -t, -k5,5 -n",
         {"core sort by number", get("core.sort.number")}},
        {"peer.mlr_stats1",
         "mlr --csv stats1 -a count,sum,mean,min,max -f amount",
         {"core selection summary", get("core.summary")}},
        {"peer.mlr_count_distinct_city",
         "mlr --csv count-distinct -f city",
         {"core profile of a text column", get("core.profile.text")}},
        {"peer.mlr_filter_number",
         "mlr --csv filter '$amount > 1000'",
         {"core numeric condition filter", get("core.filter.number")}},
        {"peer.soffice_csv", "LibreOffice csv->csv", csvOurs},
        {"peer.soffice_html", "LibreOffice csv->html", htmlOurs},
        {"peer.ssconvert_csv", "Gnumeric csv->csv", csvOurs},
        {"peer.ssconvert_html", "Gnumeric csv->html", htmlOurs},
        {"peer.soffice_xlsx", "LibreOffice csv->xlsx", xlsxOurs},
        {"peer.ssconvert_xlsx", "Gnumeric csv->xlsx", xlsxOurs},
        {"peer.soffice_from_xlsx", "LibreOffice xlsx->csv", fromXlsxOurs},
        {"peer.ssconvert_from_xlsx", "Gnumeric xlsx->csv", fromXlsxOurs},
        {"peer.mlr_json", "mlr --icsv --ojson cat", jsonOurs},
        {"peer.grep_absent",
         "grep -c -i, absent ASCII",
         {"core search", get("core.search_absent")}},
        {"peer.grep_absent_accented",
         "grep -c -i, absent accented",
         {"core search", get("core.search_absent_accented")}},
        {"peer.grep_common", "grep -c -i, common word", {"core filter", get("core.filter_rows")}},
        {"peer.mlr_filter", "mlr filter, common word", {"core filter", get("core.filter_rows")}},
        {"peer.python_csv", "Python csv read+write", csvOurs},
        {"peer.mlr_reorder", "mlr reorder -f city", {"core move column", get("core.move_column")}},
        {"peer.mlr_fill_down", "mlr fill-down -a", {"core fill down", get("core.fill_down")}},
        {"peer.mlr_nest", "mlr nest explode name", {"core split", get("core.split_column")}},
        {"peer.mlr_head_g",
         "mlr head -n 1 -g name",
         {"core remove duplicates", get("core.remove_duplicates")}},
        {"peer.mlr_count_distinct",
         "mlr count-distinct -f name",
         {"core remove duplicates", get("core.remove_duplicates")}},
        {"peer.sort_u",
         "sort -u -t, -k3,3",
         {"core remove duplicates", get("core.remove_duplicates")}},
        {"peer.python_sort", "Python csv sort by column 2", {"core open+sort+save", openSortSave}},
    };
    std::printf("\n%-24s %10s %9s   %-20s %9s %9s %10s %9s  %s\n", "Peer (same file)", "median",
                "peak", "against our", "median", "peak", "time ratio", "mem ratio", "note");
    std::printf("%s\n", std::string(124, '-').c_str());
    for (const Peer& p : peers) {
        const Row r = get(p.name);
        if (!r.present()) {
            std::printf("%-24s skipped: %s\n", p.what,
                        r.skipReason.empty() ? "not run" : r.skipReason.c_str());
            continue;
        }
        const Row& ours = p.ours.second;
        // Peer divided by ours: 3.0 s against 1.5 s gives 2.00x. A missing figure gives -1, which
        // fmtRatio() shows as a dash.
        const double timeRatio = ours.present() ? r.median / ours.median : -1;
        const double memRatio =
            ours.peakKb > 0 && r.peakKb > 0 ? double(r.peakKb) / ours.peakKb : -1;
        // A peer that timed out took at least that long.
        const std::string atLeast = r.note == "timed out" ? ">" : "";
        std::printf("%-24s %10s %9s   %-20s %9s %9s %10s %9s  runs: %d%s%s\n", p.what,
                    (atLeast + fmtSeconds(r.median)).c_str(), fmtMb(r.peakKb).c_str(),
                    p.ours.first.c_str(), fmtSeconds(ours.median).c_str(),
                    fmtMb(ours.peakKb).c_str(),
                    (timeRatio > 0 ? atLeast + fmtRatio(timeRatio) : fmtRatio(-1)).c_str(),
                    fmtRatio(memRatio).c_str(), r.runs, r.note.empty() ? "" : ", ", r.note.c_str());
    }
    std::printf("Ratios are peer / ours: above 1 means Quillgrid is faster or leaner.\n");
    return 0;
}

// Reads R lines of a results file: name -> median, peak KiB and note.
struct Measured {
    double median = -1;
    long peakKb = -1;
    std::string note;
};
// Reads the same R lines as commandReport() but drops S lines and the figures growth has no use
// for. A file that cannot be opened gives an empty map.
std::map<std::string, Measured> readResults(const char* path) {
    std::map<std::string, Measured> out;
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly)) return out;
    while (!f.atEnd()) {
        const QList<QByteArray> p = f.readLine().trimmed().split('\t');
        if (p.size() >= 7 && p[0] == "R")
            out[p[1].toStdString()] = {p[2].toDouble(), p[5].toLong(),
                                       p.size() > 7 ? p[7].toStdString() : std::string()};
    }
    return out;
}

// How the core's phases grew from one scale to a larger one: linear work may take 1.2x its
// share, a sort n log n (at most 13x for ten times the rows).
int commandGrowth(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: qg_bench growth SMALL-RESULTS LARGE-RESULTS [LARGE-FILE]\n");
        return 2;
    }
    auto small = readResults(argv[2]), large = readResults(argv[3]);
    // The note starts with the row count, as phaseOpen() writes it. Looking it up with [] adds an
    // empty entry when it is missing, which reads as 0 and is caught below.
    const double rowsSmall = std::atof(small["core.open"].note.c_str());
    const double rowsLarge = std::atof(large["core.open"].note.c_str());
    if (!(rowsSmall > 0) || !(rowsLarge > 0)) {
        std::fprintf(stderr, "growth: core.open is missing from a results file\n");
        return 1;
    }
    const double n = rowsLarge / rowsSmall;
    // From 100,000 to 1,000,000 rows this is 10 * 6 / 5 = 12. The base of the logarithm cancels
    // out.
    const double nlogn = n * std::log(rowsLarge) / std::log(rowsSmall);
    std::printf("\nGrowth from %.0f to %.0f rows (%.1fx)\n", rowsSmall, rowsLarge, n);
    std::printf("%-22s %10s %10s %8s %8s  %s\n", "step", "small", "large", "growth", "limit",
                "result");
    std::printf("%s\n", std::string(72, '-').c_str());
    for (const auto& [name, l] : large) {
        // Only steps found in both files can be compared. A median of 0 or less is left out
        // because it would be divided by or means no figure; the parts of opening are covered by
        // core.open.
        const auto it = small.find(name);
        if (it == small.end() || name.rfind("core.", 0) != 0 || it->second.median <= 0 ||
            l.median <= 0 || name.find("open.") != std::string::npos || name == "core.baseline" ||
            name.find("cancel_wait") != std::string::npos)  // a wait, not work that grows
            continue;
        const bool sort = name.rfind("core.sort", 0) == 0;
        // Takes the larger of the two for a sort: at ten times the rows, 13 against the 12 above.
        // Other steps get 12, among them core.filtered_sort and core.save_sorted, whose names do
        // not begin with core.sort.
        const double limit = sort ? std::max(nlogn, 1.3 * n) : 1.2 * n;
        const double growth = l.median / it->second.median;
        std::printf("%-22s %10s %10s %8s %8s  %s\n", name.c_str(),
                    fmtSeconds(it->second.median).c_str(), fmtSeconds(l.median).c_str(),
                    fmtRatio(growth).c_str(), fmtRatio(limit).c_str(),
                    growth <= limit ? "met" : "NOT MET");
    }
    struct stat st {};
    if (argc >= 5 && stat(argv[4], &st) == 0 && st.st_size > 0) {
        long peak = -1;
        // The highest peak of any line in the larger results, whatever step it came from.
        for (const auto& [name, l] : large) peak = std::max(peak, l.peakKb);
        // The peak is in KiB and the file size in bytes, hence the 1024.
        const double ratio = peak * 1024.0 / double(st.st_size);
        std::printf("peak memory at %.0f rows: %s = %.2fx the file (goal < 1.5x): %s\n", rowsLarge,
                    fmtMb(peak).c_str(), ratio, ratio < 1.5 ? "met" : "NOT MET");
    }
    // Steps over their limit are told in the table; the exit code does not change for them.
    return 0;
}

// Reads pairs of a name and a value from the given place on. A value that is not a number reads as
// 0 and is raised to the lowest one allowed, so --runs gives at least 1. Whether the column exists
// is left to the phase, which knows the file.
Options parseOptions(int argc, char** argv, int from) {
    Options o;
    for (int i = from; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            o.runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--column") == 0)
            o.column = std::max(0, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--search-only") == 0)
            o.searchOnly = std::strcmp(argv[i + 1], "1") == 0;
    }
    return o;
}

// Returns the exit code for a wrong call, so that callers can print and leave in one statement.
int usage() {
    std::fprintf(
        stderr,
        "usage: qg_bench run FILE [--runs N] [--column C]\n"
        "       qg_bench phase "
        "open|sort|sort.distinct|sort.text|sort.cancel|save|find|search|edit|export|"
        "clipboard FILE\n"
        "                [--runs N] [--column C] [--search-only 1]\n"
        "       qg_bench time --name NAME [--runs N] [--output PATH] [--timeout S] -- CMD...\n"
        "       qg_bench report FILE RESULTS...\n"
        "       qg_bench growth SMALL-RESULTS LARGE-RESULTS [LARGE-FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Made before any command runs and alive until main() returns, as Qt expects of its
    // application object.
    QCoreApplication app(argc, argv);
    if (argc < 2) return usage();
    const std::string command = argv[1];
    try {
        if (command == "time") return commandTime(argc, argv);
        if (command == "report") return commandReport(argc, argv);
        if (command == "growth") return commandGrowth(argc, argv);
        // With the file name missing, the test fails and control reaches usage() at the end, as it
        // does for an unknown command. The child is started through /proc/self/exe, so it is this
        // same program however it was called.
        if (command == "run" && argc >= 3)
            return commandRun(QString::fromLocal8Bit(argv[2]), parseOptions(argc, argv, 3),
                              "/proc/self/exe");
        if (command == "phase" && argc >= 4) {
            const auto it = phases().find(argv[2]);
            if (it == phases().end()) return usage();
            // The options start after the phase's name and the file, at argument 4; for run they
            // start at 3.
            it->second(QString::fromLocal8Bit(argv[3]), parseOptions(argc, argv, 4));
            return 0;
        }
    } catch (const std::exception& e) {
        // Errors a phase throws end here with exit code 1, which commandRun() in the parent turns
        // into a skip line.
        std::fprintf(stderr, "qg_bench: %s\n", e.what());
        return 1;
    }
    return usage();
}
