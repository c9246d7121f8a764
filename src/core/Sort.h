// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/SortSpec.h"

namespace qg {

class Grid;
class JobControl;

// Byte strings whose plain byte order is the order of the user's comparison (ascending,
// case-insensitive, locale-aware): equal texts give equal keys. Sorting many texts by such keys
// is much cheaper than comparing the texts.
class CollationKeys {
  public:
    // Makes keys on one thread.
    class Writer {
      public:
        virtual ~Writer() = default;
        // Appends the key of text to out.
        virtual void append(QStringView text, std::string& out) = 0;
        // Appends the key of a text of printable ASCII (0x20-0x7E) straight from its bytes,
        // giving the very bytes append would; false (out unchanged) when this writer cannot.
        virtual bool appendAscii(std::string_view text, std::string& out) {
            (void)text;
            (void)out;
            return false;
        }
    };
    virtual ~CollationKeys() = default;
    // One writer per thread; this itself may be called from any thread.
    virtual std::unique_ptr<Writer> writer() const = 0;
};

// The order that sorting the rows below the heading as request asks gives, rows whose keys are all
// equal keeping their order. order[i] is the old position (counted from the first row below the
// heading) of the row that comes i-th; rows outside request.rows keep their places. Without keys,
// the user's collator compares the texts. With a job, the work reports its progress there and
// stops at the next checkpoint after a cancel (JobCancelled), leaving the grid as it was; every
// thread of the sort checks for the cancel.
std::vector<int> sortOrder(const Grid& grid, const SortSpec& request,
                           const CollationKeys* keys = nullptr, JobControl* job = nullptr);

// Sorts the rows of the grid below its heading row as request asks.
void sortGrid(Grid& grid, const SortSpec& request, const CollationKeys* keys = nullptr);

}  // namespace qg
