// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <unordered_map>

#include "core/values/RangeSummary.h"

class QTimer;

namespace qg {

class Document;
class SummaryWorker;
class UiTexts;

// The figures of the selected range for the status bar: count, numbers, sum, average, minimum
// and maximum, each column's numbers read the way the column writes them. A large range is
// summed on a worker, so selecting never waits; a result for a selection that has changed since
// is dropped.
class SummaryController : public QObject {
    Q_OBJECT
  public:
    SummaryController(Document& doc, const UiTexts& texts, QObject* parent = nullptr);
    ~SummaryController() override;

    // The figures as the status bar shows them; empty while one cell is selected.
    QString text() const;
    // The same, one figure a line and the numbers without grouping, for the clipboard.
    QString copyText() const;
    // The figures of the selection, once summed.
    const std::optional<RangeSummary>& summary() const { return summary_; }
    // A large selection is being summed.
    bool pending() const { return pending_; }

    // Selections of more cells than this are summed on the worker.
    qint64 workerCells = 20000;

  signals:
    void summaryChanged(const QString& text);

  private:
    void schedule();
    void refresh();
    void received(quint64 id, const RangeSummary& summary);
    QString figures(bool plain) const;
    NumberFormat numberFormat(int col);

    Document& doc_;
    const UiTexts& texts_;
    QTimer* timer_;
    std::unique_ptr<SummaryWorker> worker_;
    quint64 request_ = 0;
    bool pending_ = false;
    std::optional<RangeSummary> summary_;
    // How each column writes its numbers, while its cells stay as they are.
    std::unordered_map<int, NumberFormat> formats_;
};

}  // namespace qg
