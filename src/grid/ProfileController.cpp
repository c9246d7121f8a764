// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/ProfileController.h"

#include <QTimer>

#include "core/Job.h"
#include "core/LatestWork.h"
#include "csv/Document.h"
#include "grid/FindController.h"

namespace qg {

// Keeps the profile of the current column up to date while it is active. Each relevant change
// starts a zero-delay timer, and its timeout runs refresh once for the whole burst. refresh
// gathers what the job needs on this thread and submits it to the worker; the result returns as a
// queued call, where the request number decides whether it still counts.
ProfileController::ProfileController(Document& doc, FindController& finds, QObject* parent)
    : QObject(parent), doc_(doc), finds_(finds), timer_(new QTimer(this)) {
    // Many changes in a row (typing a filter, a paste) are profiled once.
    timer_->setSingleShot(true);
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, &ProfileController::refresh);
    connect(&doc_.grid(), &Grid::currentChanged, this, [this](int c, int) {
        // column_ is the column of the last refresh, so a move within that column starts no new
        // work.
        if (c != column_) schedule();
    });
    connect(&doc_, &Document::cellsChanged, this, &ProfileController::schedule);
    connect(&doc_, &Document::separatorChanged, this, &ProfileController::schedule);
    connect(&doc_.rowFilter(), &RowFilter::changed, this, &ProfileController::schedule);
}

// Defined here because the header only declares LatestWork, and unique_ptr needs the complete type
// to delete it.
ProfileController::~ProfileController() = default;

void ProfileController::setActive(bool on) {
    if (on == active_) return;
    active_ = on;
    if (on) {
        schedule();
    } else {
        timer_->stop();
        // A result already queued at this point is dropped by the active_ check when it arrives.
        if (worker_) worker_->cancel();
        pending_ = false;
    }
}

void ProfileController::schedule() {
    if (active_) timer_->start();
}

int ProfileController::permille() const {
    return worker_ && pending_ ? worker_->permille() : -1;
}

QString ProfileController::heading() const {
    const Grid& grid = doc_.grid();
    if (grid.fixedRows() == 0 || column_ < 0 || column_ >= grid.colCount()) return QString();
    return grid.cell(column_, 0);
}

void ProfileController::refresh() {
    if (!active_) return;
    const Grid& grid = doc_.grid();
    ++request_;
    column_ = grid.col();
    if (!worker_) worker_ = std::make_unique<LatestWork>();
    auto store = std::make_shared<const CellStore>(grid.store());
    std::vector<int> rows = doc_.rowsInScope(RowScope::Shown);
    const ValueConventions prefer =
        ValueConventions::forFile(static_cast<char>(doc_.separator().toLatin1()));
    const int col = column_;
    const quint64 id = request_;
    pending_ = true;
    emit profileChanged();
    worker_->submit([this, store, rows = std::move(rows), prefer, col, id](JobControl& job) {
        ColumnProfile p = profileColumn(*store, col, rows, prefer, 20, &job);
        QMetaObject::invokeMethod(
            this,
            [this, id, p = std::move(p)] {
                // If request 6 was made while 5 was still running, the result of 5 finds request_
                // at 6 and is thrown away.
                if (id != request_ || !active_) return;
                pending_ = false;
                profile_ = p;
                emit profileChanged();
            },
            Qt::QueuedConnection);
    });
}

void ProfileController::filterTo(const QStringList& values) {
    finds_.filterToValues(column_, values);
}

}  // namespace qg
