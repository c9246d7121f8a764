// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/SessionController.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QWidget>

#include "core/UiTexts.h"
#include "csv/Document.h"
#include "platform/Prompts.h"
#include "session/DiskWatcher.h"
#include "session/RecoveryKeeper.h"
#include "session/RecoveryRestore.h"

namespace qg {

// Gives documents a recovery keeper and a disk watcher, and at start leads the user through the
// changes left by earlier runs. Both helpers are children of their document; two hashes keyed by
// its address find them until its destroyed signal drops the entries. In offerRecovery a file
// passes the fault check, the offer and the changed-file question before its document is opened
// and restored.
SessionController::SessionController(Prompts& prompts, const UiTexts& texts,
                                     const QString& recoveryFolder, QWidget* owner)
    : QObject(owner), prompts_(prompts), texts_(texts), folder_(recoveryFolder), owner_(owner) {}

// A second call for the same document does nothing, so offerRecovery can call this even if open
// already did.
void SessionController::keep(Document& doc) {
    if (keepers_.contains(&doc)) return;
    auto* keeper = new RecoveryKeeper(doc, folder_, &doc);
    // Copied once: a later change of recoveryDelayMs reaches only documents kept after it.
    keeper->delayMs = recoveryDelayMs;
    keepers_.insert(&doc, keeper);
    auto* watcher = new DiskWatcher(doc, &doc);
    watchers_.insert(&doc, watcher);
    connect(watcher, &DiskWatcher::changedOnDisk, this, [this, d = &doc](DiskWatcher::State s) {
        emit changedOnDisk(d, s == DiskWatcher::State::Gone);
    });
    // By the time destroyed is emitted the Document part is gone, so the pointer serves only as a
    // key. If the entry stayed, a new document at the same address would be taken for one already
    // kept.
    connect(&doc, &QObject::destroyed, this, [this, d = &doc] {
        keepers_.remove(d);
        watchers_.remove(d);
    });
}

void SessionController::discard(Document& doc) {
    if (RecoveryKeeper* keeper = keeperOf(doc)) keeper->discard();
}

void SessionController::offerRecovery(const std::function<Document*(const QString& path)>& open) {
    const QString title = QStringLiteral("Quillgrid");
    for (const RecoveryKeeper::LeftBehind& left : RecoveryKeeper::leftBehind(folder_)) {
        const RecoveryInfo& info = left.read.info;
        const QString name =
            info.path.isEmpty() ? texts_.text("untitled") : QFileInfo(info.path).fileName();
        if (left.read.fault != RecoveryFault::None) {
            // Nothing in it can be brought back: it is said once and goes.
            prompts_.message(owner_, title,
                             recoveryFaultText(left.read.fault, texts_) + QLatin1Char('\n') +
                                 QFileInfo(left.file).fileName(),
                             Prompts::Icon::Warning);
            RecoveryKeeper::remove(left.file);
            continue;
        }
        const QString when = QLocale().toString(QDateTime::fromMSecsSinceEpoch(info.lastChangeMs),
                                                QLocale::ShortFormat);
        const QString offer =
            texts_.text("recoveryoffer")
                .replace(QStringLiteral("%s"), name)
                .replace(QStringLiteral("%t"), when)
                .replace(QStringLiteral("%n"), QString::number(info.changedCells));
        if (prompts_.question(owner_, title, offer, Prompts::Icon::Question) !=
            Prompts::Answer::Yes) {
            RecoveryKeeper::remove(left.file);
            continue;
        }
        // No document is open yet, so only the check by size and time is possible; asking now
        // spares opening a file whose changes are then declined.
        if (fileChangedSince(info)) {
            const QString ask =
                texts_.text("recoverychangedask").replace(QStringLiteral("%s"), name);
            if (prompts_.question(owner_, title, ask, Prompts::Icon::Warning) !=
                Prompts::Answer::Yes) {
                RecoveryKeeper::remove(left.file);
                continue;
            }
        }
        Document* doc = open(info.path);
        if (!doc) return;  // no room now: the rest stays for the next start
        const RecoveryFault fault = restoreRecovered(left.read, *doc);
        if (fault != RecoveryFault::None) {
            // Kept: the changes are not lost by a file that no longer fits them.
            prompts_.message(owner_, title,
                             recoveryFaultText(fault, texts_).replace(QStringLiteral("%s"), name),
                             Prompts::Icon::Warning);
            continue;
        }
        keep(*doc);
        // Must follow keep, which makes sure that a keeper exists. The old file stays on disk
        // until the keeper's next write replaces it, so the changes are covered in between.
        keeperOf(*doc)->adopt(left.file);
    }
}

}  // namespace qg
