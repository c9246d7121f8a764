// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <functional>

#include "core/Colors.h"

namespace qg {

class Document;
class EditController;
class FilterBar;
class FindController;
class GridLook;
class GridView;
class HeadingController;
class Prompts;
class ProfileController;
class SortController;
class SummaryController;
class ReshapeController;
class UiTexts;

// One open document with everything that shows it and works on it alone: the grid view with the
// filter bar above it, the grid's look, and the controllers of editing, sorting, finding and the
// heading row. The window shows one of these; each open document has its own.
class DocumentView : public QWidget {
    Q_OBJECT
  public:
    // colors is the window's, shared by every view and the HTML export.
    DocumentView(Prompts& prompts, const UiTexts& texts, GridColors& colors,
                 QWidget* parent = nullptr);

    Document& document() const { return *document_; }
    GridView& gridView() const { return *grid_; }
    FilterBar& filterBar() const { return *filterBar_; }
    GridLook& look() const { return *look_; }
    EditController& edits() const { return *edits_; }
    FindController& finds() const { return *finds_; }
    HeadingController& headings() const { return *headings_; }
    SortController& sorts() const { return *sorts_; }
    ReshapeController& reshapes() const { return *reshapes_; }
    // Runs work (the file read again) and puts the scroll position back where it was.
    void keepingScroll(const std::function<void()>& work);
    SummaryController& summaries() const { return *summaries_; }
    ProfileController& profiles() const { return *profiles_; }

  private:
    Document* document_;
    GridView* grid_;
    FilterBar* filterBar_;
    GridLook* look_;
    HeadingController* headings_;
    EditController* edits_;
    FindController* finds_;
    SortController* sorts_;
    ReshapeController* reshapes_;
    SummaryController* summaries_;
    ProfileController* profiles_;
};

}  // namespace qg
