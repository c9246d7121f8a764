// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <memory>

class QPrinter;
class QWidget;

namespace qg {

class Document;
class Grid;
class Prompts;
class UiTexts;

// Printing: the printer set-up dialog and the pages of the whole grid.
class PrintController : public QObject {
    Q_OBJECT
  public:
    // window gives the dialogs their owner and the print its font, colours and screen scale.
    PrintController(Document& doc, Prompts& prompts, QWidget* window, const UiTexts& texts);
    // Points the controller at another open document.
    void setDocument(Document& doc) { doc_ = &doc; }

    // The set-up dialog, then the grid on the chosen printer.
    void print();
    // Prints the whole grid on the program's printer.
    void printGrid(const Grid& grid);
    // The program's printer: the set-up dialog's choice stays in force for the rest of the run.
    QPrinter& printer();

  private:
    Document* doc_;
    Prompts& prompts_;
    QWidget* window_;
    const UiTexts& texts_;
    std::shared_ptr<QPrinter> printer_;
};

}  // namespace qg
