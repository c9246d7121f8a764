// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/values/ColumnProfile.h"

#include <QByteArray>
#include <QHash>
#include <algorithm>
#include <cmath>

#include "core/CellStore.h"
#include "core/Job.h"
#include "core/TextCodec.h"
#include "core/values/ColumnCell.h"

namespace qg {

namespace {

// Profiles one column in up to two passes over the chosen rows. The first counts cells, lengths
// and distinct values while a KindTally gathers evidence of the column's kind; the second runs
// only when that kind is a number or a date, and reads each cell as such for the range, sum, mean
// and median or the first and last date. The most frequent values come last, from the hash filled
// in the first pass.
constexpr std::size_t kCheckEvery = 1 << 13;

struct Seen {
    qint64 count = 0;
    std::size_t first = 0;  // the index of the first row holding the value
};

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx): "é" is C3 A9 and counts as
// one.
qint64 characters(QByteArrayView utf8) {
    qint64 n = 0;
    for (const char ch : utf8) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return n;
}

}  // namespace

ColumnProfile profileColumn(const CellStore& store, int col, const std::vector<int>& rows,
                            const ValueConventions& prefer, std::size_t topCount, JobControl* job) {
    ColumnProfile p;
    // A column outside the store gives an empty profile; rows outside it are passed over below,
    // and a row listed twice counts twice.
    if (col < 0 || col >= store.cols()) return p;
    ColumnCell cell(store, col);
    KindTally tally(prefer);
    QHash<QByteArray, Seen> seen;
    // Two passes share one scale: with 10000 rows the total is 20000, and steps are reported at 0,
    // 8192, 10000 and 18192.
    const auto total = static_cast<qint64>(rows.size()) * 2;
    const auto step = [&](std::size_t i, qint64 offset) {
        if (job && i % kCheckEvery == 0) job->step(offset + static_cast<qint64>(i), total);
    };
    // First the counts and the kind, then the values read as that kind.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        step(i, 0);
        if (rows[i] < 0 || rows[i] >= store.rows()) continue;
        const QByteArrayView bytes = cell.bytes(rows[i]);
        ++p.rows;
        tally.add(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
        if (bytes.isEmpty()) {
            ++p.empty;
            continue;
        }
        const qint64 length = characters(bytes);
        // The first filled cell sets shortest outright, as its initial 0 would win every later
        // min.
        p.shortest = p.rows - p.empty == 1 ? length : std::min(p.shortest, length);
        p.longest = std::max(p.longest, length);
        // Looked up without a copy; a copy is kept only for a value seen the first time.
        const auto found = seen.find(QByteArray::fromRawData(bytes.data(), bytes.size()));
        if (found != seen.end())
            ++found->count;
        else
            seen.insert(bytes.toByteArray(), Seen{1, i});
    }
    p.reading = tally.reading();
    // Distinct by exact bytes, so "1" and "1.0" are two values; empty cells are not among them.
    p.distinct = seen.size();

    if (p.reading.isNumber() || p.reading.isDate()) {
        std::vector<double> values;
        values.reserve(rows.size());
        double firstDay = 0, lastDay = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            step(i, static_cast<qint64>(rows.size()));
            if (rows[i] < 0 || rows[i] >= store.rows()) continue;
            const std::optional<double> v = p.reading.value(cell.view(rows[i]));
            // A column gets its kind when four fifths of its filled cells fit, so some may not
            // read.
            if (!v) continue;
            if (p.reading.isDate()) {
                // values is still empty at the first date that reads, which therefore sets both
                // ends; the push must stay below these tests. Of equal dates the one met first is
                // kept.
                if (values.empty() || *v < firstDay) {
                    firstDay = *v;
                    p.firstDate = cell.text();
                }
                if (values.empty() || *v > lastDay) {
                    lastDay = *v;
                    p.lastDate = cell.text();
                }
            }
            values.push_back(*v);
        }
        if (p.reading.isNumber() && !values.empty()) {
            p.numbers = static_cast<qint64>(values.size());
            double sum = 0, compensation = 0;
            p.min = p.max = values.front();
            for (const double v : values) {
                p.min = std::min(p.min, v);
                p.max = std::max(p.max, v);
                const double t = sum + v;
                // Collects the low-order part lost in each addition, so it must run before sum is
                // replaced. For 1e16, 1, -1e16 the plain sum ends at 0, the compensation at 1, and
                // the result is 1.
                compensation += std::abs(sum) >= std::abs(v) ? (sum - t) + v : (v - t) + sum;
                sum = t;
            }
            p.sum = sum + compensation;
            p.mean = p.sum / static_cast<double>(values.size());
            const std::size_t mid = values.size() / 2;
            // Puts the middle value in place with nothing greater before it, without a full sort;
            // the row order of values is lost. For 4, 1, 3, 2 the value at index 2 is 3, the
            // largest below it is 2, and the median is 2.5.
            std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid),
                             values.end());
            p.median = values[mid];
            if (values.size() % 2 == 0) {
                const double below = *std::max_element(
                    values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid));
                p.median = (p.median + below) / 2;
            }
        } else if (p.reading.isDate()) {
            p.dates = static_cast<qint64>(values.size());
        }
    }

    std::vector<std::pair<QByteArray, Seen>> counted;
    counted.reserve(static_cast<std::size_t>(seen.size()));
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        counted.emplace_back(it.key(), it.value());
    // No two values share a first row, so ties are always settled and the hash's order never
    // shows.
    const auto before = [](const auto& a, const auto& b) {
        return a.second.count != b.second.count ? a.second.count > b.second.count
                                                : a.second.first < b.second.first;
    };
    const std::size_t n = std::min(topCount, counted.size());
    std::partial_sort(counted.begin(), counted.begin() + static_cast<std::ptrdiff_t>(n),
                      counted.end(), before);
    for (std::size_t i = 0; i < n; ++i)
        p.top.push_back({decodeUtf8(counted[i].first), counted[i].second.count});
    return p;
}

}  // namespace qg
