// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QTabWidget>

namespace qg {
class DocumentController;
class DocumentView;
class UiTexts;
}  // namespace qg

// The open documents, one tab each: the file's name as the tab's title, marked while it has
// unsaved changes, its full path as the tab's hint, a close button, a middle click closes, and
// tabs are dragged into another order. The bar shows once a second document is open, so a
// window with one document looks as it always did.
class DocumentTabs : public QTabWidget {
    Q_OBJECT
  public:
    // One open document: its view and the controller that reads and writes its file.
    struct Tab {
        qg::DocumentView* view = nullptr;
        qg::DocumentController* documents = nullptr;
        explicit operator bool() const { return view != nullptr; }
    };

    DocumentTabs(const qg::UiTexts& texts, QWidget* parent);

    // Adds the tab after the current one; the title follows the document from now on.
    int addDocument(const Tab& tab);
    // Takes the tab away and ends its view and controller (after the current event).
    void closeDocument(int index);
    Tab tab(int index) const;
    Tab current() const { return tab(currentIndex()); }
    int indexOf(const qg::DocumentView* view) const;
    // The tab of the file at absolutePath (or of a spreadsheet read from it), or -1.
    int indexOfFile(const QString& absolutePath) const;
    // A new document nobody has touched: no file, no changes, no work running.
    bool isBlank(int index) const;
    // Titles follow the language (the name of a document without a file).
    void applyTexts();

  signals:
    // The close button or a middle click asked to close this tab.
    void closeWanted(int index);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void updateTitle(qg::DocumentView* view);

    const qg::UiTexts& texts_;
    QHash<const qg::DocumentView*, qg::DocumentController*> controllers_;
};
