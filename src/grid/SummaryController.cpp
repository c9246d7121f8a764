// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/SummaryController.h"

#include <QTimer>

#include "core/UiTexts.h"
#include "core/values/SummaryWorker.h"
#include "csv/Document.h"

namespace qg {

namespace {

// Columns judged on the window's thread at most; a wider range goes to the worker.
constexpr int kColumnsHere = 64;

}  // namespace

SummaryController::SummaryController(Document& doc, const UiTexts& texts, QObject* parent)
    : QObject(parent), doc_(doc), texts_(texts), timer_(new QTimer(this)) {
    // Many changes in a row (a paste, a drag over the grid) are summed once.
    timer_->setSingleShot(true);
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, &SummaryController::refresh);
    const Grid& grid = doc_.grid();
    connect(&grid, &Grid::selectionChanged, this, &SummaryController::schedule);
    connect(&grid, &Grid::currentChanged, this, &SummaryController::schedule);
    // The cached formats were sampled from the cells, so they go before the new sum is scheduled.
    connect(&doc_, &Document::cellsChanged, this, [this] {
        formats_.clear();
        schedule();
    });
    // The separator decides the conventions the formats are sampled with, so a new one makes the
    // cache stale.
    connect(&doc_, &Document::separatorChanged, this, [this] {
        formats_.clear();
        schedule();
    });
    // A filter changes which rows are summed but not how a column writes its numbers, so the
    // formats stay.
    connect(&doc_.rowFilter(), &RowFilter::changed, this, &SummaryController::schedule);
}

// Defined here, where SummaryWorker is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
SummaryController::~SummaryController() = default;

void SummaryController::schedule() {
    // Starting a running timer restarts it, so repeated calls before it fires lead to one
    // refresh().
    timer_->start();
}

NumberFormat SummaryController::numberFormat(int col) {
    const auto found = formats_.find(col);
    if (found != formats_.end()) return found->second;
    const Grid& grid = doc_.grid();
    // Sampling starts below the fixed rows, and the result is kept until the cells or the
    // separator change.
    const NumberFormat format = sampledNumberFormat(
        grid.store(), col, grid.fixedRows(),
        ValueConventions::forFile(static_cast<char>(doc_.separator().toLatin1())));
    formats_.emplace(col, format);
    return format;
}

void SummaryController::refresh() {
    const Grid& grid = doc_.grid();
    // Raised even when nothing will be summed, so a worker result still on its way no longer
    // matches.
    ++request_;
    // Remembers whether figures or the busy text were up, so that an empty text is sent once and
    // not at each move of a single cell.
    const bool wasShown = summary_.has_value() || pending_;
    summary_.reset();
    pending_ = false;
    if (worker_) worker_->cancel();
    if (!grid.hasRange() || grid.rowCount() <= grid.fixedRows()) {
        if (wasShown) emit summaryChanged(QString());
        return;
    }
    const CellRange range = grid.selection();
    // 64 bits keep the product from overflowing: 100,000 rows by 50,000 columns are 5,000,000,000
    // cells.
    const qint64 cols = range.right - range.left + 1;
    const qint64 cells = cols * (range.bottom - range.top + 1);
    SummaryWorker::Request request;
    request.id = request_;
    request.rows = doc_.rowFilter().shownRowsIn(range);
    request.left = range.left;
    request.right = range.right;
    request.firstDataRow = grid.fixedRows();
    request.prefer = ValueConventions::forFile(static_cast<char>(doc_.separator().toLatin1()));
    // Both limits count. With the default of 20,000, a range of 2,000 rows by 10 columns is summed
    // here and 2,001 rows go to the worker, as do 65 columns of 10 rows, since each column may
    // need its format sampled.
    if (cells <= workerCells && cols <= kColumnsHere) {
        std::vector<NumberFormat> formats;
        for (int c = range.left; c <= range.right; ++c) formats.push_back(numberFormat(c));
        summary_ = summariseCells(grid.store(), request.rows, range.left, range.right, formats);
        emit summaryChanged(text());
        return;
    }
    if (!worker_) {
        // The queued call brings the result to this object's thread, with the summary captured by
        // value because the reference may be gone by then.
        worker_ = std::make_unique<SummaryWorker>([this](quint64 id, const RangeSummary& s) {
            QMetaObject::invokeMethod(
                this, [this, id, s] { received(id, s); }, Qt::QueuedConnection);
        });
    }
    // The worker reads a copy-constructed store rather than a reference to the grid's own.
    request.store = std::make_shared<const CellStore>(grid.store());
    pending_ = true;
    worker_->submit(std::move(request));
    emit summaryChanged(text());
}

void SummaryController::received(quint64 id, const RangeSummary& summary) {
    // If request 7 is overtaken by request 8, a late result for 7 is dropped here and the figures
    // of 8 are still awaited.
    if (id != request_ || !pending_) return;
    pending_ = false;
    summary_ = summary;
    emit summaryChanged(text());
}

QString SummaryController::figures(bool plain) const {
    if (pending_) return texts_.text("sumbusy");
    if (!summary_) return QString();
    const RangeSummary& s = *summary_;
    QLocale locale;
    if (plain) locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    const QString separator = plain ? QStringLiteral("\n") : QStringLiteral("   ");
    QStringList parts;
    parts << texts_.text("sumcount").arg(locale.toString(s.count));
    // Without numbers there is nothing to average or compare, so only the count is shown.
    if (s.numbers > 0) {
        parts << texts_.text("sumnumbers").arg(locale.toString(s.numbers))
              << texts_.text("sumsum").arg(formatFigure(s.sum, locale, plain))
              << texts_.text("sumaverage").arg(formatFigure(s.average(), locale, plain))
              << texts_.text("summin").arg(formatFigure(s.min, locale, plain))
              << texts_.text("summax").arg(formatFigure(s.max, locale, plain));
    }
    return parts.join(separator);
}

QString SummaryController::text() const {
    return figures(false);
}

QString SummaryController::copyText() const {
    // The busy text is no figure, so nothing is offered for copying while the worker runs.
    return pending_ ? QString() : figures(true);
}

}  // namespace qg
