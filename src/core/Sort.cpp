// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Sort.h"

#include <QCollator>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <deque>
#include <numeric>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "core/Collation.h"
#include "core/Grid.h"
#include "core/TextCodec.h"

namespace qg {

namespace {

constexpr int kParallelRows = 50000;
constexpr qsizetype kKnownTexts = 1 << 16;
constexpr int kSampledLookups = 4096;

// The cell of column col in row r, as UTF-8 bytes (in scratch when they must be made) and, when
// wanted, as text.
class ColumnCell {
  public:
    ColumnCell(const CellStore& store, int col) : store_(store), col_(col) {}

    QByteArrayView bytes(int row) {
        found_ = false;
        store_.visitRow(row, [&](int c, const CellRef& cell) {
            if (c < col_) return true;
            found_ = true;
            if (!cell.utf8(bytes_, scratch_)) {
                scratch_ = cell.text().toUtf8();
                bytes_ = scratch_;
            }
            return false;
        });
        if (!found_) bytes_ = QByteArrayView();
        return bytes_;
    }
    QString text() const { return decodeUtf8(bytes_); }

  private:
    const CellStore& store_;
    int col_;
    bool found_ = false;
    QByteArrayView bytes_;
    QByteArray scratch_;
};

// Gives rows first+begin .. first+end-1 their groups in groupOfRow[begin..end): rows with the same
// text share one, whose key keys.add(text) makes once. The table of texts is bounded so that a
// column of distinct texts costs no extra memory: past it, rows get groups of their own.
template <typename Keys>
void groupRows(const Grid& grid, int col, int first, int begin, int end, Keys& keys,
               std::vector<quint32>& groupOfRow) {
    std::unordered_map<std::string_view, quint32> known;
    std::deque<std::string> owned;  // the table's texts
    // Once the table is full, looking texts up is worth it only while they keep repeating.
    int lookups = 0, hits = 0;
    bool lookUp = true;
    ColumnCell cell(grid.store(), col);
    for (int i = begin; i < end; ++i) {
        const QByteArrayView bytes = cell.bytes(first + i);
        const std::string_view text(bytes.data(), static_cast<std::size_t>(bytes.size()));
        quint32& group = groupOfRow[static_cast<std::size_t>(i)];
        const bool full = known.size() >= static_cast<std::size_t>(kKnownTexts);
        if (lookUp) {
            const auto hit = known.find(text);
            if (full && ++lookups == kSampledLookups) {
                lookUp = hits * 4 >= lookups;
                lookups = hits = 0;
            }
            if (hit != known.end()) {
                hits += full;
                group = hit->second;
                continue;
            }
        }
        group = keys.add(cell.text());
        if (!full) {
            owned.emplace_back(text);
            known.emplace(owned.back(), group);
        }
    }
}

// Groups the rows in two halves at once for big documents; the upper half's groups are numbered
// after the lower half's, and its keys appended to the lower half's.
template <typename Keys, typename MakeKeys>
Keys groupAllRows(const Grid& grid, int col, int first, int count, std::vector<quint32>& groupOfRow,
                  MakeKeys&& makeKeys) {
    groupOfRow.resize(static_cast<std::size_t>(count));
    Keys lower = makeKeys();
    if (count < kParallelRows) {
        groupRows(grid, col, first, 0, count, lower, groupOfRow);
        return lower;
    }
    const int half = count / 2;
    Keys upper = makeKeys();
    std::thread helper([&] { groupRows(grid, col, first, half, count, upper, groupOfRow); });
    groupRows(grid, col, first, 0, half, lower, groupOfRow);
    helper.join();
    const quint32 offset = lower.size();
    for (std::size_t i = static_cast<std::size_t>(half); i < groupOfRow.size(); ++i)
        groupOfRow[i] += offset;
    lower.append(std::move(upper));
    return lower;
}

// Sorts in two halves at once when there are many, then merges them.
template <typename T, typename Less>
void sortInTwo(std::vector<T>& items, Less less) {
    if (items.size() < static_cast<std::size_t>(kParallelRows)) {
        std::sort(items.begin(), items.end(), less);
        return;
    }
    const auto middle = items.begin() + static_cast<std::ptrdiff_t>(items.size() / 2);
    std::thread helper([&] { std::sort(items.begin(), middle, less); });
    std::sort(middle, items.end(), less);
    helper.join();
    std::inplace_merge(items.begin(), middle, items.end(), less);
}

// Keys from the user's collator, compared one pair at a time.
class CollatorKeys {
  public:
    quint32 add(const QString& text) {
        keys_.push_back(collator_.sortKey(text));
        return static_cast<quint32>(keys_.size() - 1);
    }
    quint32 size() const { return static_cast<quint32>(keys_.size()); }
    void append(CollatorKeys&& other) {
        keys_.insert(keys_.end(), std::make_move_iterator(other.keys_.begin()),
                     std::make_move_iterator(other.keys_.end()));
    }

    // The place of each group's key among all keys: equal keys share a rank.
    std::vector<quint32> ranks() const {
        std::vector<quint32> byKey(keys_.size());
        std::iota(byKey.begin(), byKey.end(), 0u);
        sortInTwo(byKey, [this](quint32 a, quint32 b) { return keys_[a].compare(keys_[b]) < 0; });
        std::vector<quint32> rank(keys_.size());
        quint32 r = 0;
        for (std::size_t i = 0; i < byKey.size(); ++i) {
            if (i > 0 && keys_[byKey[i - 1]].compare(keys_[byKey[i]]) != 0) ++r;
            rank[byKey[i]] = r;
        }
        return rank;
    }

  private:
    QCollator collator_ = userCollator();  // one per thread: collators are not shared
    std::vector<QCollatorSortKey> keys_;
};

// Keys as bytes, each ended by a zero byte (no key holds one elsewhere), in blocks that never
// move; most comparisons are settled by their first sixteen bytes.
class ByteKeys {
  public:
    explicit ByteKeys(std::unique_ptr<CollationKeys::Writer> writer) : writer_(std::move(writer)) {}

    quint32 add(const QString& text) {
        key_.clear();
        writer_->append(text, key_);
        key_.push_back('\0');
        if (key_.size() > room_) {
            const std::size_t size = std::max(kBlock, key_.size());
            blocks_.push_back(std::make_unique<char[]>(size));
            next_ = blocks_.back().get();
            room_ = size;
        }
        std::memcpy(next_, key_.data(), key_.size());
        keys_.push_back(next_);
        next_ += key_.size();
        room_ -= key_.size();
        return static_cast<quint32>(keys_.size() - 1);
    }
    quint32 size() const { return static_cast<quint32>(keys_.size()); }
    void append(ByteKeys&& other) {
        keys_.insert(keys_.end(), other.keys_.begin(), other.keys_.end());
        for (auto& block : other.blocks_) blocks_.push_back(std::move(block));
    }

    std::vector<quint32> ranks() const {
        struct Entry {
            quint64 head, next;  // the first sixteen bytes, in order as numbers
            quint32 group;
        };
        std::vector<Entry> entries(keys_.size());
        for (std::size_t g = 0; g < keys_.size(); ++g) {
            quint64 part[2] = {0, 0};
            const char* k = keys_[g];
            bool ended = false;  // the zero byte pads a short key, so it still comes first
            for (int i = 0; i < 16; ++i) {
                ended = ended || k[i] == '\0';
                part[i / 8] = part[i / 8] << 8 | (ended ? 0u : static_cast<unsigned char>(k[i]));
            }
            entries[g] = Entry{part[0], part[1], static_cast<quint32>(g)};
        }
        const auto order = [this](const Entry& a, const Entry& b) {
            if (a.head != b.head) return a.head < b.head ? -1 : 1;
            if (a.next != b.next) return a.next < b.next ? -1 : 1;
            return std::strcmp(keys_[a.group], keys_[b.group]);
        };
        sortInTwo(entries, [&order](const Entry& a, const Entry& b) { return order(a, b) < 0; });
        std::vector<quint32> rank(keys_.size());
        quint32 r = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i > 0 && order(entries[i - 1], entries[i]) != 0) ++r;
            rank[entries[i].group] = r;
        }
        return rank;
    }

  private:
    static constexpr std::size_t kBlock = 1 << 20;
    std::unique_ptr<CollationKeys::Writer> writer_;
    std::string key_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    std::size_t room_ = 0;
    std::vector<const char*> keys_;  // by group
};

// Rows in the order of their groups' ranks, equal ranks keeping the rows' order.
std::vector<int> orderByRank(const std::vector<quint32>& groupOfRow,
                             const std::vector<quint32>& rank) {
    std::vector<std::size_t> start(rank.size() + 1, 0);
    for (const quint32 g : groupOfRow) ++start[rank[g] + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<int> order(groupOfRow.size());
    for (std::size_t row = 0; row < groupOfRow.size(); ++row)
        order[start[rank[groupOfRow[row]]]++] = static_cast<int>(row);
    return order;
}

}  // namespace

std::vector<int> sortOrderByColumn(const Grid& grid, int col, const CollationKeys* keys,
                                   SortDirection direction) {
    const int first = grid.fixedRows();
    const int count = std::max(0, grid.rowCount() - first);
    if (count < 2) {
        std::vector<int> order(static_cast<std::size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        return order;
    }
    // One key per distinct text, made once; the keys are put in order, and the rows follow.
    std::vector<quint32> groupOfRow;
    std::vector<quint32> rank;
    if (keys && !keys->writer()) keys = nullptr;  // no keys to be had: compare instead
    if (keys) {
        rank = groupAllRows<ByteKeys>(grid, col, first, count, groupOfRow, [keys] {
                   return ByteKeys(keys->writer());
               }).ranks();
    } else {
        rank = groupAllRows<CollatorKeys>(grid, col, first, count, groupOfRow, [] {
                   return CollatorKeys();
               }).ranks();
    }
    if (direction == SortDirection::Descending) {
        // Turning the ranks round reverses the order of keys, not of rows: ties stay in order.
        const quint32 top = rank.empty() ? 0 : *std::max_element(rank.begin(), rank.end());
        for (quint32& r : rank) r = top - r;
    }
    return orderByRank(groupOfRow, rank);
}

void SortGridByColumn(Grid& grid, int col, const CollationKeys* keys, SortDirection direction) {
    const std::vector<int> order = sortOrderByColumn(grid, col, keys, direction);
    if (std::is_sorted(order.begin(), order.end())) return;
    grid.permuteRows(grid.fixedRows(), order);
}

}  // namespace qg
