// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

namespace qg {

class Document;
class Prompts;
class UiTexts;

// Keeps a first row of headings from being taken for data: after a file is read it offers the
// heading row when the first row looks like headings, and before a sort with the heading row
// off it asks once per document whether that row stays on top.
class HeadingController : public QObject {
    Q_OBJECT
  public:
    HeadingController(Document& doc, Prompts& prompts, const UiTexts& texts, QWidget* owner);

    // A file's cells replaced the grid.
    void fileRead();
    bool offered() const { return offered_; }
    // Before a sort: true when the first row keeps its place. With the heading row on, or a
    // first row that does not look like headings, it does not (the heading row stays anyway).
    bool keepFirstRowOnTop();

  signals:
    // The offer to use the first row as the heading row shows or goes.
    void offerChanged(bool shown);

  private:
    void setOffered(bool on);

    Document& doc_;
    Prompts& prompts_;
    const UiTexts& texts_;
    QWidget* owner_;
    bool offered_ = false;
    // The answer to the sort's question, for this document: 0 not asked, 1 yes, -1 no.
    int keepFirstRow_ = 0;
};

}  // namespace qg
