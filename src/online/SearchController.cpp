// SPDX-License-Identifier: GPL-3.0-or-later
// Web search for the current cell's text with an engine from the user's list.
#include "online/SearchController.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

#include "core/FileIO.h"
#include "core/SearchEngines.h"
#include "csv/Document.h"
#include "online/TForm2.h"
#include "platform/ErrorGuard.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"
#include "platform/core/AppFolders.h"

namespace qg {

namespace {

// Longer names are cut in the menu only; the whole name still picks the engine.
constexpr qsizetype kMaxShownName = 120;
// Dynamic property that carries an engine's whole name from netsearch to SearchItemsclick, since
// the menu text may be cut.
const char* const kEngineName = "engineName";

}  // namespace

SearchController::SearchController(Document& doc, Prompts& prompts, const UiTexts& texts,
                                   Shell& shell, const AppFolders& folders, QMenu& engineMenu,
                                   QWidget* owner)
    : QObject(owner),
      doc_(&doc),
      prompts_(prompts),
      texts_(texts),
      shell_(shell),
      folders_(folders),
      menu_(engineMenu),
      owner_(owner) {}

// The dialog starts with built-in texts, so the current ones are applied right after FormCreate.
// owner_ becomes its parent and deletes it.
void SearchController::createForm2() {
    Form2 = new TForm2(prompts_, folders_.searchEnginesFile(), owner_);
    Form2->FormCreate();
    Form2->applyTexts(texts_, enginesCaption_);
}

void SearchController::setEnginesCaption(const QString& caption) {
    // Kept even while there is no dialog, so that createForm2 can use it later.
    enginesCaption_ = caption;
    if (Form2) Form2->applyTexts(texts_, enginesCaption_);
}

QString SearchController::searchEnginesTitle() const {
    QString caption = enginesCaption_;
    // Edits the local copy; enginesCaption_ keeps its "&". "Search &Engines" gives "Quillgrid -
    // Search Engines".
    return QStringLiteral("Quillgrid - ") + caption.remove(QLatin1Char('&'));
}

// The order matters: applyStoredEngine looks up EngineIndex among the entries that netsearch has
// just added.
void SearchController::startSearchEngines() {
    runGuarded(prompts_, owner_, [&] {
        EngineList.clear();
        netsearch();
        applyStoredEngine();
    });
}

void SearchController::netsearch() {
    // Without a list of the user's own, the default list makes Search Online work at once.
    const QString path = folders_.searchEnginesFile();
    // Replaces the whole list, while the menu entries below are only appended. A caller that
    // rebuilds must clear the menu first, as editEngines does.
    EngineList = splitEngineLines(
        QFileInfo::exists(path) ? decodeEngineFile(readWholeFile(path)).text : defaultEngineList());
    menu_.setUpdatesEnabled(false);
    for (const EngineEntry& entry : engineEntries(EngineList)) {
        auto* action = new QAction(&menu_);
        action->setCheckable(true);
        // Separators get a tag too, because SearchItemsclick compares the tags of all entries.
        action->setData(entry.tag);
        if (entry.separator) {
            action->setSeparator(true);
            action->setText(QStringLiteral("-"));
        } else {
            QString shown = entry.name;
            // A name of 130 characters shows as its first 120 and an ellipsis.
            if (shown.size() > kMaxShownName) shown = shown.left(kMaxShownName) + QChar(0x2026);
            action->setText(shown);
            action->setProperty(kEngineName, entry.name);
            connect(action, &QAction::triggered, this, [this, action] {
                runGuarded(prompts_, owner_, [&] { SearchItemsclick(action); });
            });
        }
        menu_.addAction(action);
    }
    menu_.setUpdatesEnabled(true);
}

void SearchController::SearchItemsclick(QAction* entry) {
    QString key = entry->property(kEngineName).toString();
    key.remove(QLatin1Char('&'));
    // If no engine matches the key, the address chosen before stays in use.
    if (const auto address = engineAddressFor(EngineList, key)) EngineAddress = *address;
    const int tag = entry->data().toInt();
    const QList<QAction*> entries = menu_.actions();
    for (int k = 0; k < entries.size(); ++k) {
        // Entries are matched by tag, but EngineIndex is the position in the menu, separators
        // included. With tags 5, 6 and 7, a click on tag 6 checks the middle entry alone and sets
        // EngineIndex to 1.
        const bool chosen = entries.at(k)->data().toInt() == tag;
        entries.at(k)->setChecked(chosen);
        if (chosen) EngineIndex = k;
    }
}

void SearchController::applyStoredEngine() {
    const QList<QAction*> entries = menu_.actions();
    // With three entries, index 3 or -1 selects nothing and leaves EngineAddress as it was.
    if (EngineIndex < 0 || EngineIndex >= entries.size()) return;
    QAction* entry = entries.at(EngineIndex);
    entry->setChecked(true);
    // setChecked does not emit triggered, so the click handler is called directly to set the
    // address. A separator has no engine name and is passed over.
    if (!entry->isSeparator()) SearchItemsclick(entry);
}

void SearchController::searchOnline() {
    const Grid& grid = doc_->grid();
    const QString address = searchAddress(EngineAddress, grid.cell(grid.col(), grid.row()));
    // An empty address means there is nothing to open.
    if (!address.isEmpty()) shell_.open(address);
}

void SearchController::editEngines() {
    // The dialog is created at first use and then kept.
    if (!Form2) createForm2();
    prompts_.execDialog(Form2);
    // Runs after Save and Cancel alike. Clearing deletes the old entries, which the menu owns;
    // EngineIndex survives, so the same position is chosen again.
    menu_.clear();
    netsearch();
    applyStoredEngine();
}

}  // namespace qg
