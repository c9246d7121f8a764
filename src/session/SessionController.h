// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace qg {

class Document;
class DiskWatcher;
class Prompts;
class RecoveryKeeper;
class UiTexts;

// The open documents beyond one run: their unsaved changes kept in recovery files, and at the
// next start the offer to bring back what a program that did not close its documents left.
class SessionController : public QObject {
    Q_OBJECT
  public:
    SessionController(Prompts& prompts, const UiTexts& texts, const QString& recoveryFolder,
                      QWidget* owner);

    // Keeps the document's unsaved changes from now on, and watches its file.
    void keep(Document& doc);
    RecoveryKeeper* keeperOf(Document& doc) const { return keepers_.value(&doc); }
    DiskWatcher* watcherOf(Document& doc) const { return watchers_.value(&doc); }
    // The document's changes were given up (its window closed without saving).
    void discard(Document& doc);
    // Offers each set of changes left behind. open(path) reads the file into the document the
    // changes go into (an empty path: a new one) and gives it, or nothing when no document can
    // take them now (they stay for the next start). A set the user declines is removed.
    void offerRecovery(const std::function<Document*(const QString& path)>& open);

    // The time from a change to its recovery file.
    int recoveryDelayMs = 3000;

  signals:
    // The file of a kept document was changed by another program (or removed), and has settled.
    void changedOnDisk(qg::Document* doc, bool gone);

  private:
    Prompts& prompts_;
    const UiTexts& texts_;
    QString folder_;
    QWidget* owner_;
    QHash<Document*, RecoveryKeeper*> keepers_;
    QHash<Document*, DiskWatcher*> watchers_;
};

}  // namespace qg
