// Web search for the current cell's text with an engine from the user's list.
#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "app/TForm1.h"
#include "core/FileIO.h"
#include "core/SearchEngines.h"
#include "online/TForm2.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"

namespace {

// Longer names are cut in the menu only; the whole name still picks the engine.
constexpr qsizetype kMaxShownName = 120;
// Key of the dynamic property that netsearch writes and SearchItemsclick reads; the visible text
// can be shortened and is no reliable key.
const char* const kEngineName = "engineName";

}  // namespace

// Creates the dialog as a child of the form, loads the user's list, then replaces its built-in
// captions.
void TForm1::createForm2() {
    Form2 = new TForm2(*prompts_, folders_.searchEnginesFile(), this);
    Form2->FormCreate();
    Form2->applyTexts(texts, SearchEngines1->text());
    // Rereads the menu caption at each language change. Form2 is the context object, so the
    // connection ends with the dialog.
    connect(this, &TForm1::textsApplied, Form2,
            [this] { Form2->applyTexts(texts, SearchEngines1->text()); });
}

void TForm1::startSearchEngines() {
    guarded([&] {
        // netsearch leaves EngineList alone when there is no file, so it is emptied beforehand.
        EngineList.clear();
        netsearch();
        applyStoredEngine();
    });
}

void TForm1::netsearch() {
    const QString path = folders_.searchEnginesFile();
    if (!QFileInfo::exists(path)) return;
    EngineList = qg::splitEngineLines(qg::decodeEngineFile(qg::readWholeFile(path)).text);
    // Holds back repainting until all entries are in; switched on again after the loop.
    PopupMenu1->setUpdatesEnabled(false);
    for (const qg::EngineEntry& entry : qg::engineEntries(EngineList)) {
        auto* action = new QAction(PopupMenu1);
        action->setCheckable(true);
        action->setData(entry.tag);
        if (entry.separator) {
            // A separator gets neither a name property nor a click handler, but it does take up a
            // menu position.
            action->setSeparator(true);
            action->setText(QStringLiteral("-"));
        } else {
            QString shown = entry.name;
            if (shown.size() > kMaxShownName) shown = shown.left(kMaxShownName) + QChar(0x2026);
            action->setText(shown);
            action->setProperty(kEngineName, entry.name);
            connect(action, &QAction::triggered, this,
                    [this, action] { guarded([&] { SearchItemsclick(action); }); });
        }
        PopupMenu1->addAction(action);
    }
    PopupMenu1->setUpdatesEnabled(true);
}

void TForm1::SearchItemsclick(QAction* entry) {
    QString key = entry->property(kEngineName).toString();
    key.remove(QLatin1Char('&'));
    // EngineAddress changes only on a match; otherwise the previous engine's address remains.
    if (const auto address = qg::engineAddressFor(EngineList, key)) EngineAddress = *address;
    const int tag = entry->data().toInt();
    const QList<QAction*> entries = PopupMenu1->actions();
    for (int k = 0; k < entries.size(); ++k) {
        const bool chosen = entries.at(k)->data().toInt() == tag;
        entries.at(k)->setChecked(chosen);
        // Stores the menu position, which applyStoredEngine later uses to find the entry again. If
        // the tag of the third entry matches, EngineIndex becomes 2.
        if (chosen) EngineIndex = k;
    }
}

void TForm1::applyStoredEngine() {
    const QList<QAction*> entries = PopupMenu1->actions();
    // The list may have become shorter than the stored index: index 4 in a menu of four entries is
    // ignored.
    if (EngineIndex < 0 || EngineIndex >= entries.size()) return;
    QAction* entry = entries.at(EngineIndex);
    entry->setChecked(true);
    // Checking an entry from code does not trigger it, so the address is set by a direct call.
    if (!entry->isSeparator()) SearchItemsclick(entry);
}

void TForm1::Searchonline1Click() {
    // Column comes before row in cell(); the pair is the grid's current cell.
    const QString address = qg::searchAddress(EngineAddress, grid_.cell(grid_.col(), grid_.row()));
    if (!address.isEmpty()) shell_->open(address);
}

void TForm1::SearchEngines1Click() {
    if (!Form2) createForm2();
    prompts_->execDialog(Form2);
    // The entries must go before netsearch appends the new ones, or the menu would show both sets.
    // EngineIndex is a position, so after an edit it can name another engine.
    PopupMenu1->clear();
    netsearch();
    applyStoredEngine();
}
