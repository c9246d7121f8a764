// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Sort.h"

#include <QCollator>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <numeric>
#include <optional>
#include <string_view>
#include <thread>

#include "core/Collation.h"
#include "core/Grid.h"
#include "core/Job.h"
#include "core/TextCodec.h"
#include "core/values/ColumnCell.h"
#include "core/values/ColumnReading.h"

namespace qg {

namespace {

constexpr int kParallelRows = 50000;
constexpr qsizetype kKnownTexts = 1 << 16;
constexpr int kSampledLookups = 4096;
// Rows (or keys) between two checkpoints: a few milliseconds of work.
constexpr std::size_t kCheckEvery = 1 << 14;

// Where a sort tells its progress and learns of a cancel. Its phases share the bar in fixed
// parts. Only the job's own thread calls step(); helper threads only ask stopped() and give up
// early, and the job's thread throws once it has joined them.
class Checkpoints {
  public:
    explicit Checkpoints(JobControl* job) : job_(job) {}

    // Starts the phase that fills the bar from from to to (thousandths).
    void phase(int from, int to) {
        from_ = from;
        to_ = to;
        step(0, 1);
    }
    // done of total within the phase (total 0: unknown); throws JobCancelled after a cancel.
    void step(std::size_t done = 0, std::size_t total = 0) {
        if (!job_) return;
        if (total == 0) {
            job_->step();
            return;
        }
        const qint64 within =
            total > 0 ? static_cast<qint64>(std::min(done, total) *
                                            static_cast<std::size_t>(to_ - from_) / total)
                      : 0;
        job_->step(from_ + within, 1000);
    }
    bool stopped() const { return job_ && job_->cancelled(); }

  private:
    JobControl* job_;
    int from_ = 0, to_ = 0;
};

// A second thread that is always joined, also when the first one leaves by an exception (a
// cancel): a thread left running would end the program.
class Helper {
  public:
    template <typename F>
    explicit Helper(F&& f) : thread_(std::forward<F>(f)) {}
    ~Helper() { join(); }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;
    void join() {
        if (thread_.joinable()) thread_.join();
    }

  private:
    std::thread thread_;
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
// check(done, total) is called between blocks of rows; false stops the work.
template <typename Keys, typename Check>
void groupRows(const Grid& grid, int col, int first, int begin, int end, Keys& keys,
               quint32* groupOfRow, Check&& check) {
    TextTable known;
    // Once the table is full, looking texts up is worth it only while they keep repeating.
    int lookups = 0, hits = 0;
    bool lookUp = true;
    ColumnCell cell(grid.store(), col);
    for (int i = begin; i < end; ++i) {
        if (static_cast<std::size_t>(i - begin) % kCheckEvery == 0 &&
            !check(static_cast<std::size_t>(i - begin), static_cast<std::size_t>(end - begin)))
            return;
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
                  MakeKeys&& makeKeys, Checkpoints& checks) {
    const auto mine = [&checks](std::size_t done, std::size_t total) {
        checks.step(done, total);
        return true;
    };
    Keys lower = makeKeys();
    lower.reserve(static_cast<std::size_t>(count));  // the upper half's keys too
    if (count < kParallelRows) {
        groupRows(grid, col, first, 0, count, lower, groupOfRow, mine);
        return lower;
    }
    const int half = count / 2;
    Keys upper = makeKeys();
    upper.reserve(static_cast<std::size_t>(count - half));
    Helper helper([&] {
        groupRows(grid, col, first, half, count, upper, groupOfRow,
                  [&checks](std::size_t, std::size_t) { return !checks.stopped(); });
    });
    groupRows(grid, col, first, 0, half, lower, groupOfRow, mine);
    helper.join();
    checks.step(1, 1);  // the helper may have stopped early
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
    Helper helper([&] { std::sort(items.begin(), middle, less); });
    std::sort(middle, items.end(), less);
    helper.join();
    std::inplace_merge(items.begin(), middle, items.end(), less);
}

// Keys from the user's collator, compared one pair at a time.
class CollatorKeys {
  public:
    // numeric: runs of digits compare as numbers ("file2" before "file10").
    explicit CollatorKeys(bool numeric = false) { collator_.setNumericMode(numeric); }
    quint32 add(QByteArrayView bytes, const ColumnCell& cell) {
        keys_.push_back(collator_.sortKey(cell.text()));
        const auto group = static_cast<quint32>(keys_.size() - 1);
        if (bytes.isEmpty()) empties.push_back(group);
        return group;
    }
    quint32 size() const { return static_cast<quint32>(keys_.size()); }
    void reserve(std::size_t n) { keys_.reserve(n); }
    void append(CollatorKeys&& other) {
        const quint32 offset = size();
        for (const quint32 g : other.empties) empties.push_back(offset + g);
        keys_.insert(keys_.end(), std::make_move_iterator(other.keys_.begin()),
                     std::make_move_iterator(other.keys_.end()));
    }
    // The groups of empty cells.
    std::vector<quint32> empties;

    // The place of each group's key among all keys into rank: equal keys share one.
    void ranks(quint32* rank, Checkpoints& checks) const {
        std::vector<quint32> byKey(keys_.size());
        std::iota(byKey.begin(), byKey.end(), 0u);
        sortInTwo(byKey, [this](quint32 a, quint32 b) { return keys_[a].compare(keys_[b]) < 0; });
        checks.phase(850, 900);
        quint32 r = 0;
        for (std::size_t i = 0; i < byKey.size(); ++i) {
            if (i % kCheckEvery == 0) checks.step(i, byKey.size());
            if (i > 0 && keys_[byKey[i - 1]].compare(keys_[byKey[i]]) != 0) ++r;
            rank[byKey[i]] = r;
        }
    }

  private:
    QCollator collator_ = userCollator();  // one per thread: collators are not shared
    std::vector<QCollatorSortKey> keys_;
};

// Keys as bytes, each ended by a zero byte (no key holds one elsewhere), in blocks that never
// move.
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
            blocks_.emplace_back(new char[size]);  // not zeroed: every byte used is written
            next_ = blocks_.back().get();
            room_ = size;
        }
        std::memcpy(next_, key_.data(), key_.size());
        keys_.push_back(next_);
        next_ += key_.size();
        room_ -= key_.size();
        const auto group = static_cast<quint32>(keys_.size() - 1);
        if (bytes.isEmpty()) empties.push_back(group);
        return group;
    }
    // The groups of empty cells.
    std::vector<quint32> empties;
    quint32 size() const { return static_cast<quint32>(keys_.size()); }
    // Room for n keys: pages of it never written take no memory, and the room saves the copies
    // of a growing array, which at millions of keys would double its size for a while.
    void reserve(std::size_t n) { keys_.reserve(n); }
    void append(ByteKeys&& other) {
        const quint32 offset = size();
        for (const quint32 g : other.empties) empties.push_back(offset + g);
        keys_.insert(keys_.end(), other.keys_.begin(), other.keys_.end());
        for (auto& block : other.blocks_) blocks_.push_back(std::move(block));
    }

    // Each group's rank: the place among all keys in order of the first key equal to its own.
    // Equal keys share one; every rank is below the number of groups.
    void ranks(quint32* rank, Checkpoints& checks) const {
        // Twelve bytes an entry, as there may be one per row: eight bytes of the key from some
        // depth on, as two numbers, and its group. Entries are put in order by these alone;
        // those that tie get the next eight bytes of their keys and are put in order among
        // themselves. Each key is thus read once per eight bytes, in a pass over the tied
        // entries, and never once per comparison, which at millions of keys would mean a miss of
        // the cache each time.
        const std::size_t count = keys_.size();
        std::unique_ptr<Entry[]> entries(new Entry[count]);  // not zeroed: all are written
        for (std::size_t g = 0; g < keys_.size(); ++g) {
            if (g % kCheckEvery == 0) checks.step(g, keys_.size());
            entries[g].group = static_cast<quint32>(g);
            load(entries[g], 0);
        }
        checks.phase(650, 700);
        const std::vector<std::size_t> start = radixPass(entries.get(), count, 0, &checks);
        // Then level by level: each piece of entries whose bytes so far tie is put in order on
        // its own, in two halves at once when there are many; what still ties gets its next
        // eight bytes, and the next level begins.
        Entry* const all = entries.get();
        std::vector<Piece> pieces;
        for (std::size_t b = 0; b < kBuckets; ++b)
            if (start[b + 1] > start[b])
                pieces.push_back(
                    {static_cast<quint32>(start[b]), static_cast<quint32>(start[b + 1])});
        checks.phase(700, 900);
        const auto mine = [&checks](std::size_t, std::size_t) {
            checks.step();
            return true;
        };
        const auto theirs = [&checks](std::size_t, std::size_t) { return !checks.stopped(); };
        for (std::size_t depth = 0; !pieces.empty(); depth += 8) {
            const int at = depth == 0 ? 2 : 0;  // the first pieces are buckets of two bytes
            std::vector<Piece> tied, tiedUpper;
            std::size_t entriesLeft = 0;
            for (const Piece& p : pieces) entriesLeft += p.end - p.begin;
            if (entriesLeft < static_cast<std::size_t>(kParallelRows)) {
                rankPieces(all, pieces, 0, pieces.size(), at, rank, tied, mine);
            } else {
                // Halves by entries, not by pieces.
                std::size_t split = 0;
                for (std::size_t lower = 0; split < pieces.size() && 2 * lower < entriesLeft;)
                    lower += pieces[split].end - pieces[split].begin, ++split;
                Helper helper([&] {
                    rankPieces(all, pieces, split, pieces.size(), at, rank, tiedUpper, theirs);
                });
                rankPieces(all, pieces, 0, split, at, rank, tied, mine);
            }
            checks.step();  // also after a helper that stopped early
            tied.insert(tied.end(), tiedUpper.begin(), tiedUpper.end());
            std::size_t pending = 0;
            for (const Piece& p : tied) pending += p.end - p.begin;
            checks.step(count - pending, count);
            refill(all, count, tied, pending, depth + 8, rank, checks);
            pieces = std::move(tied);
        }
        checks.step();
        entries.reset();  // handing back big arrays takes a while too
        checks.step(1, 1);
    }

    // Hands the keys back between checkpoints.
    void release(Checkpoints& checks) {
        std::vector<const char*>().swap(keys_);
        checks.step();
        while (!blocks_.empty()) {
            const std::size_t keep = blocks_.size() > 64 ? blocks_.size() - 64 : 0;
            blocks_.resize(keep);
            checks.step();
        }
    }

  private:
    // Entries all[begin..end): eight bytes, as a level may hold millions of pieces.
    struct Piece {
        quint32 begin, end;
    };
    struct Entry {
        quint32 hi, lo, group;
    };
    static constexpr std::size_t kBuckets = 1 << 16;
    // Runs this long are split by a radix pass rather than sorted.
    static constexpr std::size_t kRadixRun = 1 << 16;

    // Eight bytes of the entry's key from depth on; a key ended before them is padded with zero
    // bytes, which come before any byte of a key.
    void load(Entry& e, std::size_t depth) const {
        quint32 part[2] = {0, 0};
        const char* k = keys_[e.group] + depth;
        bool ended = false;
        for (int i = 0; i < 8; ++i) {
            ended = ended || k[i] == '\0';
            part[i / 4] = part[i / 4] << 8 | (ended ? 0u : static_cast<unsigned char>(k[i]));
        }
        e.hi = part[0];
        e.lo = part[1];
    }
    static std::size_t digit(const Entry& e, int at) {
        const quint64 v = static_cast<quint64>(e.hi) << 32 | e.lo;
        return static_cast<std::size_t>(v >> (48 - 8 * at)) & 0xFFFFu;
    }
    // Puts entries[0..n) in order of their two bytes from at (0, 2, 4 or 6) in place; the
    // buckets' starts, kBuckets + 1 of them.
    static std::vector<std::size_t> radixPass(Entry* entries, std::size_t n, int at,
                                              Checkpoints* checks) {
        std::vector<std::size_t> start(kBuckets + 1, 0);
        for (std::size_t i = 0; i < n; ++i) {
            if (checks && i % (4 * kCheckEvery) == 0) checks->step();
            ++start[digit(entries[i], at) + 1];
        }
        std::partial_sum(start.begin(), start.end(), start.begin());
        std::vector<std::size_t> fill(start.begin(), start.end() - 1);
        for (std::size_t b = 0; b < kBuckets; ++b) {
            if (checks && b % 1024 == 0) checks->step(start[b], n);
            while (fill[b] < start[b + 1]) {
                Entry& e = entries[fill[b]];
                const std::size_t to = digit(e, at);
                if (to == b)
                    ++fill[b];
                else
                    std::swap(e, entries[fill[to]++]);
            }
        }
        return start;
    }

    // Ranks the entries of pieces[from..to), whose keys share all bytes before the entries'
    // eight and the first at of these; pieces that still tie on all eight bytes go to tied.
    // Parts of pieces wait on a list, not on the stack.
    template <typename Check>
    void rankPieces(Entry* all, const std::vector<Piece>& pieces, std::size_t from, std::size_t to,
                    int at, quint32* rank, std::vector<Piece>& tied, Check&& check) const {
        struct Part {
            std::size_t begin, end;
            int at;
        };
        std::vector<Part> todo;
        // The ranks of entries that all hold one key.
        const auto same = [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                if (i + 16 < end) __builtin_prefetch(&rank[all[i + 16].group], 1);
                rank[all[i].group] = static_cast<quint32>(begin);
            }
        };
        // Entries begin..end tie on all eight bytes.
        const auto settle = [&](std::size_t begin, std::size_t end) {
            if (end - begin == 1 || (all[begin].lo & 0xFFu) == 0)  // one, or keys that end here
                same(begin, end);
            else
                tied.push_back({static_cast<quint32>(begin), static_cast<quint32>(end)});
        };
        std::size_t sinceCheck = 0;
        for (std::size_t next = from; next < to || !todo.empty();) {
            Part p;
            if (!todo.empty()) {
                p = todo.back();
                todo.pop_back();
            } else {
                p = Part{pieces[next].begin, pieces[next].end, at};
                ++next;
            }
            const std::size_t n = p.end - p.begin;
            Entry* const first = all + p.begin;
            if (sinceCheck >= kCheckEvery) {
                sinceCheck = 0;
                if (!check(0, 0)) return;
            }
            sinceCheck += n;
            if (n == 1) {
                rank[first->group] = static_cast<quint32>(p.begin);
            } else if (p.at == 8) {
                settle(p.begin, p.end);
            } else if (n >= kRadixRun) {
                const std::vector<std::size_t> start = radixPass(first, n, p.at, nullptr);
                for (std::size_t b = 0; b < kBuckets; ++b)
                    if (start[b + 1] > start[b])
                        todo.push_back({p.begin + start[b], p.begin + start[b + 1], p.at + 2});
            } else {
                std::sort(first, first + n, [](const Entry& a, const Entry& b) {
                    return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo;
                });
                for (std::size_t i = p.begin; i < p.end;) {
                    if (i + 16 < p.end) __builtin_prefetch(&rank[all[i + 16].group], 1);
                    std::size_t j = i + 1;
                    while (j < p.end && all[j].hi == all[i].hi && all[j].lo == all[i].lo) ++j;
                    settle(i, j);
                    i = j;
                }
            }
        }
    }

    // Gives the entries of the tied pieces (pending of them) their eight bytes from depth on.
    // Keys were made in the order of their groups, so reading them in that order reads memory
    // in a row; when many are wanted, each group first notes its entry in its rank (it has none
    // yet), marked, and one pass over the groups fills the entries.
    void refill(Entry* all, std::size_t count, const std::vector<Piece>& tied, std::size_t pending,
                std::size_t depth, quint32* rank, Checkpoints& checks) const {
        constexpr quint32 kMarked = 0x80000000u;
        if (pending * 8 >= count) {
            std::size_t marked = 0;
            for (const Piece& p : tied) {
                for (std::size_t i = p.begin; i < p.end; ++i)
                    rank[all[i].group] = kMarked | static_cast<quint32>(i);
                if ((marked += p.end - p.begin) >= kCheckEvery) {
                    checks.step();
                    marked = 0;
                }
            }
            for (std::size_t g = 0; g < count; ++g) {
                if (g % kCheckEvery == 0) checks.step();
                if (rank[g] & kMarked) load(all[rank[g] & ~kMarked], depth);
            }
            return;
        }
        // Few: straight to their keys, asked for a few entries ahead so the misses overlap.
        constexpr std::size_t kAhead = 16;
        std::vector<quint32> at;
        at.reserve(pending);
        for (const Piece& p : tied)
            for (std::size_t i = p.begin; i < p.end; ++i) at.push_back(static_cast<quint32>(i));
        for (std::size_t k = 0; k < at.size(); ++k) {
            if (k % kCheckEvery == 0) checks.step();
            if (k + 2 * kAhead < at.size())
                __builtin_prefetch(&keys_[all[at[k + 2 * kAhead]].group]);
            if (k + kAhead < at.size())
                __builtin_prefetch(keys_[all[at[k + kAhead]].group] + depth);
            load(all[at[k]], depth);
        }
    }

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
                             std::size_t groups, Checkpoints& checks) {
    Scratch start(groups + 1);
    for (std::size_t from = 0; from <= groups; from += 16 * kCheckEvery) {
        std::fill(start.data() + from, start.data() + std::min(groups + 1, from + 16 * kCheckEvery),
                  0u);
        checks.step();
    }
    for (std::size_t row = 0; row < rows; ++row) {
        if (row % (4 * kCheckEvery) == 0) checks.step(row, 2 * rows);
        ++start[rank[groupOfRow[row]] + 1];
    }
    std::partial_sum(start.data(), start.data() + groups + 1, start.data());
    // Made in pieces: the first touch of a big array's pages takes long enough to want a
    // checkpoint in between.
    std::vector<int> order;
    order.reserve(rows);
    while (order.size() < rows) {
        order.resize(std::min(rows, order.size() + 16 * kCheckEvery));
        checks.step();
    }
    for (std::size_t row = 0; row < rows; ++row) {
        if (row % (4 * kCheckEvery) == 0) checks.step(rows + row, 2 * rows);
        order[start[rank[groupOfRow[row]]]++] = static_cast<int>(row);
    }
    return order;
}

}  // namespace

namespace {

// Groups the rows below the heading by their texts in column col and gives each group its rank
// (ties share one; descending turns the ranks round); returns a bound above every rank. natural
// compares runs of digits as numbers; emptyLast puts empty cells after all others.
std::size_t rankGroups(const Grid& grid, int col, const CollationKeys* keys, const SortKey& key,
                       quint32* groupOfRow, quint32* rank, Checkpoints& checks) {
    // The bar in thousandths: grouping the rows and making keys up to 600, putting the keys in
    // order up to 900, the rows after them to the end.
    checks.phase(0, 600);
    const int first = grid.fixedRows();
    const int count = grid.rowCount() - first;
    const bool natural = key.kind == SortKind::Natural;
    std::size_t groups = 0;
    std::vector<quint32> empties;
    if (natural || (keys && !keys->writer())) keys = nullptr;  // no keys to be had: compare
    if (keys) {
        ByteKeys all = groupAllRows<ByteKeys>(
            grid, col, first, count, groupOfRow, [keys] { return ByteKeys(keys->writer()); },
            checks);
        groups = all.size();
        empties = std::move(all.empties);
        checks.phase(600, 650);
        all.ranks(rank, checks);
        all.release(checks);
    } else {
        CollatorKeys all = groupAllRows<CollatorKeys>(
            grid, col, first, count, groupOfRow, [natural] { return CollatorKeys(natural); },
            checks);
        groups = all.size();
        empties = std::move(all.empties);
        checks.phase(600, 850);
        all.ranks(rank, checks);
    }
    checks.phase(900, 1000);
    if (groups == 0) return 0;
    const quint32 top = *std::max_element(rank, rank + groups);
    if (key.direction == SortDirection::Descending) {
        // Turning the ranks round reverses the order of keys, not of rows: ties stay in order.
        for (std::size_t g = 0; g < groups; ++g) rank[g] = top - rank[g];
    }
    if (!key.emptyLast || empties.empty()) return groups;
    for (const quint32 g : empties) rank[g] = top + 1;
    return std::max<std::size_t>(groups, top + 2);
}

// A row's cell as a typed key reads it.
struct TypedCell {
    double value;
    quint32 row;
};

// The rows of one part of a column, sorted into the cells of the column's kind, the others that
// hold a text, and the empty ones.
struct TypedParts {
    std::vector<TypedCell> typed;
    std::vector<quint32> others;
    std::vector<quint32> empty;
};

void readTypedParts(const Grid& grid, int col, const ColumnReading& reading, int first, int begin,
                    int end, TypedParts& parts, const std::function<bool(int, int)>& check) {
    ColumnCell cell(grid.store(), col);
    for (int i = begin; i < end; ++i) {
        if (static_cast<std::size_t>(i - begin) % kCheckEvery == 0 &&
            !check(i - begin, end - begin))
            return;
        const std::string_view bytes = cell.view(first + i);
        const auto row = static_cast<quint32>(i);
        if (bytes.empty()) {
            parts.empty.push_back(row);
        } else if (const std::optional<double> v = reading.value(bytes)) {
            parts.typed.push_back({*v, row});
        } else {
            parts.others.push_back(row);
        }
    }
}

// Ranks the rows below the heading by column col read as reading asks (numbers or dates), each
// row a group of its own: the cells of the kind in order of their values, then the others in
// text order, then the empty ones; equal values and texts share a rank. Returns a bound above
// every rank.
std::size_t rankTyped(const Grid& grid, int col, const ColumnReading& reading,
                      const CollationKeys* keys, SortDirection direction, quint32* groupOfRow,
                      quint32* rank, Checkpoints& checks) {
    checks.phase(0, 600);
    const int first = grid.fixedRows();
    const int count = grid.rowCount() - first;
    TypedParts parts;
    const auto mine = [&checks](int done, int total) {
        checks.step(static_cast<std::size_t>(done), static_cast<std::size_t>(total));
        return true;
    };
    if (count < kParallelRows) {
        readTypedParts(grid, col, reading, first, 0, count, parts, mine);
    } else {
        const int half = count / 2;
        TypedParts upper;
        Helper helper([&] {
            readTypedParts(grid, col, reading, first, half, count, upper,
                           [&checks](int, int) { return !checks.stopped(); });
        });
        readTypedParts(grid, col, reading, first, 0, half, parts, mine);
        helper.join();
        checks.step(1, 1);  // the helper may have stopped early
        parts.typed.insert(parts.typed.end(), upper.typed.begin(), upper.typed.end());
        parts.others.insert(parts.others.end(), upper.others.begin(), upper.others.end());
        parts.empty.insert(parts.empty.end(), upper.empty.begin(), upper.empty.end());
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
        groupOfRow[i] = static_cast<quint32>(i);
    checks.phase(600, 900);
    sortInTwo(parts.typed,
              [](const TypedCell& a, const TypedCell& b) { return a.value < b.value; });
    checks.step();
    const bool down = direction == SortDirection::Descending;
    quint32 next = 0;
    const std::size_t n = parts.typed.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = down ? n - 1 - k : k;
        if (k > 0 && parts.typed[i].value != parts.typed[down ? i + 1 : i - 1].value) ++next;
        rank[parts.typed[i].row] = next;
    }
    if (n > 0) ++next;
    checks.step();
    // The others by their texts, in the key's direction too.
    if (!parts.others.empty()) {
        ColumnCell cell(grid.store(), col);
        // Ranks the others by keys[i] (the key of others[i]); equal keys share one.
        const auto rankByKeys = [&](const auto& textKeys, auto less) {
            std::vector<quint32> byText(textKeys.size());
            std::iota(byText.begin(), byText.end(), 0u);
            std::stable_sort(byText.begin(), byText.end(),
                             [&](quint32 a, quint32 b) { return less(textKeys[a], textKeys[b]); });
            if (down) std::reverse(byText.begin(), byText.end());
            for (std::size_t k = 0; k < byText.size(); ++k) {
                if (k > 0 && (less(textKeys[byText[k]], textKeys[byText[k - 1]]) ||
                              less(textKeys[byText[k - 1]], textKeys[byText[k]])))
                    ++next;
                rank[parts.others[byText[k]]] = next;
            }
            ++next;
        };
        if (const std::unique_ptr<CollationKeys::Writer> writer = keys ? keys->writer() : nullptr) {
            std::vector<std::string> textKeys(parts.others.size());
            for (std::size_t i = 0; i < parts.others.size(); ++i) {
                if (i % kCheckEvery == 0) checks.step();
                cell.bytes(static_cast<int>(first + parts.others[i]));
                writer->append(cell.text(), textKeys[i]);
            }
            rankByKeys(textKeys, std::less<std::string>());
        } else {
            QCollator collator = userCollator();
            std::vector<QCollatorSortKey> textKeys;
            textKeys.reserve(parts.others.size());
            for (std::size_t i = 0; i < parts.others.size(); ++i) {
                if (i % kCheckEvery == 0) checks.step();
                cell.bytes(static_cast<int>(first + parts.others[i]));
                textKeys.push_back(collator.sortKey(cell.text()));
            }
            rankByKeys(textKeys, [](const QCollatorSortKey& a, const QCollatorSortKey& b) {
                return a.compare(b) < 0;
            });
        }
    }
    for (const quint32 row : parts.empty) rank[row] = next;
    checks.phase(900, 1000);
    return static_cast<std::size_t>(next) + 1;
}

// The reading a key sorts its column by: recognised for Auto, or the ways of writing its cells
// take for Number and Date. Text for a column that asks for text.
ColumnReading keyReading(const Grid& grid, const SortSpec& request, const SortKey& key,
                         JobControl* job) {
    ColumnReading reading =
        key.reading ? *key.reading : recogniseColumn(grid, key.column, request.conventions, 0, job);
    if (key.kind == SortKind::Number && !reading.isNumber())
        reading.kind = ValueKind::DecimalNumber;
    if (key.kind == SortKind::Date && !reading.isDate()) reading.kind = ValueKind::DateTime;
    return reading;
}

// Ranks column key.column as key asks; returns a bound above every rank.
std::size_t rankKey(const Grid& grid, const SortSpec& request, const SortKey& key,
                    const CollationKeys* keys, quint32* groupOfRow, quint32* rank,
                    Checkpoints& checks, JobControl* job) {
    if (key.kind == SortKind::Text)
        return rankGroups(grid, key.column, keys, key, groupOfRow, rank, checks);
    if (key.kind == SortKind::Natural) {
        SortKey natural = key;
        natural.emptyLast = true;
        return rankGroups(grid, key.column, keys, natural, groupOfRow, rank, checks);
    }
    const ColumnReading reading = keyReading(grid, request, key, job);
    if (!reading.isNumber() && !reading.isDate()) {
        SortKey asText = key;
        asText.kind = SortKind::Text;
        asText.emptyLast = true;
        return rankGroups(grid, key.column, keys, asText, groupOfRow, rank, checks);
    }
    return rankTyped(grid, key.column, reading, keys, key.direction, groupOfRow, rank, checks);
}

// The rows of order by their groups' ranks, equal ranks keeping their order in order.
std::vector<int> stableByRank(const std::vector<int>& order, const quint32* groupOfRow,
                              const quint32* rank, std::size_t groups, Checkpoints& checks) {
    std::vector<std::size_t> start(groups + 1, 0);
    for (const int row : order) ++start[rank[groupOfRow[row]] + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    checks.step();
    std::vector<int> sorted(order.size());
    for (const int row : order) sorted[start[rank[groupOfRow[row]]]++] = row;
    checks.step();
    return sorted;
}

// The order of every row kept to the chosen ones: they fill the chosen places, the others stay.
std::vector<int> keptToRows(const std::vector<int>& all, int first, const std::vector<int>& rows) {
    std::vector<char> chosen(all.size(), 0);
    for (const int r : rows)
        if (r >= first && r - first < static_cast<int>(all.size()))
            chosen[static_cast<std::size_t>(r - first)] = 1;
    std::vector<int> order(all.size());
    std::iota(order.begin(), order.end(), 0);
    std::size_t place = 0;
    for (const int old : all) {
        if (!chosen[static_cast<std::size_t>(old)]) continue;
        while (!chosen[place]) ++place;
        order[place++] = old;
    }
    return order;
}

}  // namespace

std::vector<int> sortOrder(const Grid& grid, const SortSpec& request, const CollationKeys* keys,
                           JobControl* job) {
    Checkpoints checks(job);
    checks.phase(0, 600);
    const int first = grid.fixedRows();
    const int count = std::max(0, grid.rowCount() - first);
    std::vector<int> order;
    if (count < 2 || request.keys.empty()) {
        order.resize(static_cast<std::size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        return order;
    }
    // One key per distinct text, made once; the keys are put in order, and the rows follow.
    const auto rows = static_cast<std::size_t>(count);
    Scratch groupOfRow(rows);
    Scratch rank(rows);  // by group; there are never more groups than rows
    if (keys && !keys->writer()) keys = nullptr;
    if (request.keys.size() == 1) {
        const SortKey& key = request.keys.front();
        const std::size_t groups =
            rankKey(grid, request, key, keys, groupOfRow.data(), rank.data(), checks, job);
        order = orderByRank(groupOfRow.data(), rows, rank.data(), groups, checks);
    } else {
        // The last key first: each further pass keeps the order of the rows it finds equal, so
        // the first key decides and the others order its ties.
        order.resize(rows);
        std::iota(order.begin(), order.end(), 0);
        for (auto key = request.keys.rbegin(); key != request.keys.rend(); ++key) {
            const std::size_t groups =
                rankKey(grid, request, *key, keys, groupOfRow.data(), rank.data(), checks, job);
            order = stableByRank(order, groupOfRow.data(), rank.data(), groups, checks);
        }
    }
    checks.step(1, 1);
    return request.rows ? keptToRows(order, first, *request.rows) : order;
}

void sortGrid(Grid& grid, const SortSpec& request, const CollationKeys* keys) {
    const std::vector<int> order = sortOrder(grid, request, keys);
    if (std::is_sorted(order.begin(), order.end())) return;
    grid.permuteRows(grid.fixedRows(), order);
}

}  // namespace qg
