// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Sort.h"

#include <QCollator>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <numeric>
#include <string_view>
#include <thread>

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

// Row-sized scratch kept from one sort to the next: the first touch of a fresh buffer of a big
// document's size costs more than the sort's own work on it. Values are not cleared.
class Scratch {
  public:
    explicit Scratch(std::size_t n) {
        std::lock_guard<std::mutex> lock(poolMutex());
        auto& pool = spare();
        // The smallest spare buffer that is big enough.
        auto best = pool.end();
        for (auto it = pool.begin(); it != pool.end(); ++it)
            if (it->second >= n && (best == pool.end() || it->second < best->second)) best = it;
        if (best != pool.end()) {
            data_ = std::move(best->first);
            capacity_ = best->second;
            pool.erase(best);
        }
        if (!data_) {
            data_.reset(new quint32[std::max<std::size_t>(n, 1)]);
            capacity_ = std::max<std::size_t>(n, 1);
        }
    }
    ~Scratch() {
        std::lock_guard<std::mutex> lock(poolMutex());
        auto& pool = spare();
        pool.emplace_back(std::move(data_), capacity_);
        if (pool.size() > kSpare) {  // keep the biggest ones
            auto smallest = std::min_element(pool.begin(), pool.end(),
                                             [](auto& a, auto& b) { return a.second < b.second; });
            pool.erase(smallest);
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    quint32* data() { return data_.get(); }
    const quint32* data() const { return data_.get(); }
    quint32& operator[](std::size_t i) { return data_[i]; }
    quint32 operator[](std::size_t i) const { return data_[i]; }

  private:
    static constexpr std::size_t kSpare = 3;  // a sort uses three at once
    using Spare = std::vector<std::pair<std::unique_ptr<quint32[]>, std::size_t>>;
    static std::mutex& poolMutex() {
        static std::mutex m;
        return m;
    }
    static Spare& spare() {
        static Spare pool;
        return pool;
    }
    std::unique_ptr<quint32[]> data_;
    std::size_t capacity_ = 0;
};

bool isPrintableAscii(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    unsigned bad = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) bad |= (p[i] - 0x20u) >= 0x5Fu;
    return bad == 0;
}

quint64 hashBytes(const char* p, std::size_t n) {
    quint64 h = 0x9E3779B97F4A7C15ull ^ n;
    quint64 w;
    for (; n >= 8; p += 8, n -= 8) {
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    w = 0;
    if (n > 0) std::memcpy(&w, p, n);  // an empty text may come with no bytes at all
    h = (h ^ w) * 0x94D049BB133111EBull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

// Texts seen so far and their groups, in one flat open-addressed table: a look-up is a hash, a
// probe or two in a small array and one comparison of bytes.
class TextTable {
  public:
    static constexpr quint32 kNone = 0xFFFFFFFFu;
    TextTable() : slots_(kSlots, 0) { entries_.reserve(1024); }

    std::size_t size() const { return entries_.size(); }
    quint32 find(std::string_view text, quint64 hash) const {
        const auto tag = static_cast<quint32>(hash >> 32);
        for (std::size_t i = hash & kMask;; i = (i + 1) & kMask) {
            const quint32 slot = slots_[i];
            if (slot == 0) return kNone;
            const Entry& e = entries_[slot - 1];
            if (e.tag == tag && e.size == text.size() &&
                (text.empty() ||
                 std::memcmp(texts_.data() + e.offset, text.data(), text.size()) == 0))
                return e.group;
        }
    }
    // text must not be in the table yet, and the table not full.
    void insert(std::string_view text, quint64 hash, quint32 group) {
        std::size_t i = hash & kMask;
        while (slots_[i] != 0) i = (i + 1) & kMask;
        entries_.push_back(Entry{static_cast<std::size_t>(texts_.size()),
                                 static_cast<quint32>(text.size()), group,
                                 static_cast<quint32>(hash >> 32)});
        texts_.append(text);
        slots_[i] = static_cast<quint32>(entries_.size());
    }

  private:
    static constexpr std::size_t kSlots = 2 * static_cast<std::size_t>(kKnownTexts);
    static constexpr std::size_t kMask = kSlots - 1;
    struct Entry {
        std::size_t offset;
        quint32 size, group, tag;
    };
    std::vector<quint32> slots_;  // entry + 1, 0 for a free slot
    std::vector<Entry> entries_;
    std::string texts_;
};

// Gives rows first+begin .. first+end-1 their groups in groupOfRow[begin..end): rows with the same
// text share one, whose key keys.add makes once. The table of texts is bounded so that a column
// of distinct texts costs no extra memory: past it, rows get groups of their own.
template <typename Keys>
void groupRows(const Grid& grid, int col, int first, int begin, int end, Keys& keys,
               quint32* groupOfRow) {
    TextTable known;
    // Once the table is full, looking texts up is worth it only while they keep repeating.
    int lookups = 0, hits = 0;
    bool lookUp = true;
    ColumnCell cell(grid.store(), col);
    for (int i = begin; i < end; ++i) {
        const QByteArrayView bytes = cell.bytes(first + i);
        const std::string_view text(bytes.data(), static_cast<std::size_t>(bytes.size()));
        quint32& group = groupOfRow[static_cast<std::size_t>(i)];
        const bool full = known.size() >= static_cast<std::size_t>(kKnownTexts);
        quint64 hash = 0;
        if (lookUp) {
            hash = hashBytes(text.data(), text.size());
            const quint32 hit = known.find(text, hash);
            if (full && ++lookups == kSampledLookups) {
                lookUp = hits * 4 >= lookups;
                lookups = hits = 0;
            }
            if (hit != TextTable::kNone) {
                hits += full;
                group = hit;
                continue;
            }
        }
        group = keys.add(bytes, cell);
        if (!full) known.insert(text, hash, group);
    }
}

// Groups the rows in two halves at once for big documents; the upper half's groups are numbered
// after the lower half's, and its keys appended to the lower half's.
template <typename Keys, typename MakeKeys>
Keys groupAllRows(const Grid& grid, int col, int first, int count, quint32* groupOfRow,
                  MakeKeys&& makeKeys) {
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
    for (std::size_t i = static_cast<std::size_t>(half); i < static_cast<std::size_t>(count); ++i)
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
    quint32 add(QByteArrayView, const ColumnCell& cell) {
        keys_.push_back(collator_.sortKey(cell.text()));
        return static_cast<quint32>(keys_.size() - 1);
    }
    quint32 size() const { return static_cast<quint32>(keys_.size()); }
    void append(CollatorKeys&& other) {
        keys_.insert(keys_.end(), std::make_move_iterator(other.keys_.begin()),
                     std::make_move_iterator(other.keys_.end()));
    }

    // The place of each group's key among all keys into rank: equal keys share one.
    void ranks(quint32* rank) const {
        std::vector<quint32> byKey(keys_.size());
        std::iota(byKey.begin(), byKey.end(), 0u);
        sortInTwo(byKey, [this](quint32 a, quint32 b) { return keys_[a].compare(keys_[b]) < 0; });
        quint32 r = 0;
        for (std::size_t i = 0; i < byKey.size(); ++i) {
            if (i > 0 && keys_[byKey[i - 1]].compare(keys_[byKey[i]]) != 0) ++r;
            rank[byKey[i]] = r;
        }
    }

  private:
    QCollator collator_ = userCollator();  // one per thread: collators are not shared
    std::vector<QCollatorSortKey> keys_;
};

// Keys as bytes, each ended by a zero byte (no key holds one elsewhere), in blocks that never
// move; most comparisons are settled by their first eight bytes.
class ByteKeys {
  public:
    explicit ByteKeys(std::unique_ptr<CollationKeys::Writer> writer) : writer_(std::move(writer)) {}

    quint32 add(QByteArrayView bytes, const ColumnCell& cell) {
        key_.clear();
        if (!isPrintableAscii(bytes) ||
            !writer_->appendAscii(
                std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())), key_)) {
            key_.clear();
            writer_->append(cell.text(), key_);
        }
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

    void ranks(quint32* rank) const {
        // Twelve bytes an entry, as there may be one per row: the first eight bytes of the key
        // as two numbers, and its group.
        struct Entry {
            quint32 hi, lo, group;
        };
        std::vector<Entry> entries(keys_.size());
        for (std::size_t g = 0; g < keys_.size(); ++g) {
            quint32 part[2] = {0, 0};
            const char* k = keys_[g];
            bool ended = false;  // the zero byte pads a short key, so it still comes first
            for (int i = 0; i < 8; ++i) {
                ended = ended || k[i] == '\0';
                part[i / 4] = part[i / 4] << 8 | (ended ? 0u : static_cast<unsigned char>(k[i]));
            }
            entries[g] = Entry{part[0], part[1], static_cast<quint32>(g)};
        }
        const auto order = [this](const Entry& a, const Entry& b) {
            if (a.hi != b.hi) return a.hi < b.hi ? -1 : 1;
            if (a.lo != b.lo) return a.lo < b.lo ? -1 : 1;
            if ((a.lo & 0xFFu) == 0) return 0;  // both ended within the eight bytes
            return std::strcmp(keys_[a.group] + 8, keys_[b.group] + 8);
        };
        const auto less = [&order](const Entry& a, const Entry& b) { return order(a, b) < 0; };
        // One radix pass on the first two bytes, in place; then each bucket alone, most of them
        // small, in two halves at once when there are many.
        constexpr std::size_t kBuckets = 1 << 16;
        const auto bucketOf = [](const Entry& e) { return static_cast<std::size_t>(e.hi >> 16); };
        std::vector<std::size_t> start(kBuckets + 1, 0);
        for (const Entry& e : entries) ++start[bucketOf(e) + 1];
        std::partial_sum(start.begin(), start.end(), start.begin());
        std::vector<std::size_t> fill(start.begin(), start.end() - 1);
        for (std::size_t b = 0; b < kBuckets; ++b) {
            while (fill[b] < start[b + 1]) {
                Entry& e = entries[fill[b]];
                const std::size_t to = bucketOf(e);
                if (to == b)
                    ++fill[b];
                else
                    std::swap(e, entries[fill[to]++]);
            }
        }
        const auto sortBuckets = [&](std::size_t from, std::size_t to) {
            for (std::size_t b = from; b < to; ++b)
                if (start[b + 1] - start[b] > 1)
                    std::sort(entries.begin() + static_cast<std::ptrdiff_t>(start[b]),
                              entries.begin() + static_cast<std::ptrdiff_t>(start[b + 1]), less);
        };
        if (entries.size() < static_cast<std::size_t>(kParallelRows)) {
            sortBuckets(0, kBuckets);
        } else {
            const auto middle =
                std::lower_bound(start.begin(), start.end(), entries.size() / 2) - start.begin();
            const auto split = static_cast<std::size_t>(std::min<std::ptrdiff_t>(middle, kBuckets));
            std::thread helper([&] { sortBuckets(split, kBuckets); });
            sortBuckets(0, split);
            helper.join();
        }
        quint32 r = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i > 0 && order(entries[i - 1], entries[i]) != 0) ++r;
            rank[entries[i].group] = r;
        }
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
std::vector<int> orderByRank(const quint32* groupOfRow, std::size_t rows, const quint32* rank,
                             std::size_t groups) {
    Scratch start(groups + 1);
    std::fill(start.data(), start.data() + groups + 1, 0u);
    for (std::size_t row = 0; row < rows; ++row) ++start[rank[groupOfRow[row]] + 1];
    std::partial_sum(start.data(), start.data() + groups + 1, start.data());
    std::vector<int> order(rows);
    for (std::size_t row = 0; row < rows; ++row)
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
    const auto rows = static_cast<std::size_t>(count);
    Scratch groupOfRow(rows);
    Scratch rank(rows);  // by group; there are never more groups than rows
    std::size_t groups = 0;
    if (keys && !keys->writer()) keys = nullptr;  // no keys to be had: compare instead
    if (keys) {
        const ByteKeys all = groupAllRows<ByteKeys>(grid, col, first, count, groupOfRow.data(),
                                                    [keys] { return ByteKeys(keys->writer()); });
        groups = all.size();
        all.ranks(rank.data());
    } else {
        const CollatorKeys all = groupAllRows<CollatorKeys>(
            grid, col, first, count, groupOfRow.data(), [] { return CollatorKeys(); });
        groups = all.size();
        all.ranks(rank.data());
    }
    if (direction == SortDirection::Descending && groups > 0) {
        // Turning the ranks round reverses the order of keys, not of rows: ties stay in order.
        const quint32 top = *std::max_element(rank.data(), rank.data() + groups);
        for (std::size_t g = 0; g < groups; ++g) rank[g] = top - rank[g];
    }
    return orderByRank(groupOfRow.data(), rows, rank.data(), groups);
}

void SortGridByColumn(Grid& grid, int col, const CollationKeys* keys, SortDirection direction) {
    const std::vector<int> order = sortOrderByColumn(grid, col, keys, direction);
    if (std::is_sorted(order.begin(), order.end())) return;
    grid.permuteRows(grid.fixedRows(), order);
}

}  // namespace qg
