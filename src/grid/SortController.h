// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include "core/SortSpec.h"

class QWidget;

namespace qg {

class Document;
class HeadingController;
class Prompts;
class SortDialog;
class UiTexts;

// Sorting with kinds and several keys: the Sort dialog, and Sort ascending and descending by
// the current column's recognised kind. The order is found beside the window; the rows move as
// one step.
class SortController : public QObject {
    Q_OBJECT
  public:
    SortController(Document& doc, Prompts& prompts, const UiTexts& texts, QWidget* owner);
    // Who says whether a first row that looks like headings keeps its place.
    void setHeadingController(HeadingController* heading) { heading_ = heading; }

    // Sorts the shown rows by the current column as its kind reads (numbers, dates or text),
    // empty cells last.
    void sortAutomatic(SortDirection direction);
    // Asks for the keys and the rows in the Sort dialog and sorts; false when cancelled.
    bool showSortDialog();
    // Sorts as request asks, as a job; false when it was cancelled.
    bool sort(SortSpec request);
    // How numbers and dates of this document are most likely written.
    ValueConventions conventions() const;

  private:
    Document& doc_;
    Prompts& prompts_;
    const UiTexts& texts_;
    QWidget* owner_;
    HeadingController* heading_ = nullptr;
};

}  // namespace qg
