// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/HeadingController.h"

#include <QWidget>

#include "core/Grid.h"
#include "core/HeadingGuess.h"
#include "core/UiTexts.h"
#include "csv/Document.h"
#include "platform/Prompts.h"

namespace qg {

// Guards a first row of headings in two independent ways. After a read, fileRead raises an offer,
// which goes when the heading mark is set or the grid's rows are replaced. Before a sort,
// keepFirstRowOnTop asks its question and remembers the answer until the rows are replaced.
HeadingController::HeadingController(Document& doc, Prompts& prompts, const UiTexts& texts,
                                     QWidget* owner)
    : QObject(owner), doc_(doc), prompts_(prompts), texts_(texts), owner_(owner) {
    // Another content is another document: the offer goes and the question may come again.
    connect(&doc_.grid(), &Grid::rowsReplaced, this, [this] {
        setOffered(false);
        keepFirstRow_ = 0;
    });
    connect(&doc_, &Document::headingMarkChanged, this, [this](bool on) {
        if (on) setOffered(false);
    });
}

// Call this after the grid has announced its new rows: rowsReplaced withdraws the offer.
void HeadingController::fileRead() {
    setOffered(!doc_.headingMark() && doc_.grid().fixedRows() == 0 &&
               firstRowLooksLikeHeading(doc_.grid()));
}

bool HeadingController::keepFirstRowOnTop() {
    const Grid& grid = doc_.grid();
    if (grid.fixedRows() > 0 || !firstRowLooksLikeHeading(grid)) return false;
    if (keepFirstRow_ == 0) {
        const Prompts::Answer answer =
            prompts_.question(owner_, QStringLiteral("Quillgrid"), texts_.text("keepfirstrow"),
                              Prompts::Icon::Question);
        // Any answer but Yes is stored as -1, so a dismissed question is not asked again for the
        // same content.
        keepFirstRow_ = answer == Prompts::Answer::Yes ? 1 : -1;
    }
    return keepFirstRow_ > 0;
}

void HeadingController::setOffered(bool on) {
    if (offered_ == on) return;
    offered_ = on;
    emit offerChanged(on);
}

}  // namespace qg
