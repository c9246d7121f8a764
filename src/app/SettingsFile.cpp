// SPDX-License-Identifier: GPL-3.0-or-later
// Reading settings.cfg at start-up and writing it when the window closes.
#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include "app/TForm1.h"
#include "csv/Document.h"
#include "csv/DocumentController.h"
#include "csv/FileHistory.h"
#include "export/ExportController.h"
#include "grid/DocumentView.h"
#include "grid/EditController.h"
#include "grid/GridLook.h"
#include "lang/LanguageController.h"
#include "online/SearchController.h"
#include "platform/core/ProfileFile.h"
#include "platform/core/Settings.h"

qg::Settings TForm1::currentSettings() const {
    qg::Settings s;
    s.settingsSave = command("saveexit")->isChecked();
    s.top = y();
    s.left = x();
    s.width = width();
    s.height = height();
    s.openFilter = history_->lastOpenFilter;
    s.saveFilter = history_->lastSaveFilter;
    s.exportFormat = exports_->lastFormatId;
    s.autoResize = look_->autoResize();
    s.label = document_->headingMark();
    s.toolBar = command("oolbar1")->isChecked();
    s.statusBar = command("Statusbar2")->isChecked();
    s.alwaysOnTop = command("aotop")->isChecked();
    s.line1 = colors_.line1;
    s.line2 = colors_.line2;
    s.font = colors_.font;
    s.engineIndex = searches_->EngineIndex;
    s.languageIndex = languages_->LanguageIndex;
    s.language = languages_->CurrentLanguage;
    s.rowNumbers = command("RowNumbers1")->isChecked();
    s.alignNumbers = command("AlignNumbers1")->isChecked();
    s.recentFiles = history_->recentFiles();
    s.restoreSession = command("RestoreSession1")->isChecked();
    return s;
}

void TForm1::applySettings(const qg::Settings& s) {
    command("saveexit")->setChecked(s.settingsSave);
    move(s.left, s.top);
    resize(std::max(qg::MinWindowWidth, s.width), std::max(qg::MinWindowHeight, s.height));
    keepOnDesktop();
    history_->lastOpenFilter = s.openFilter;
    history_->lastSaveFilter = s.saveFilter;
    exports_->lastFormatId = s.exportFormat;
    command("Autoresize1")->setChecked(s.autoResize);
    headingDefault_ = s.label;
    gridFont_ = s.gridFont;
    command("oolbar1")->setChecked(s.toolBar);
    ToolBar1->setVisible(s.toolBar);
    command("Statusbar2")->setChecked(s.statusBar);
    StatusBar1->setVisible(s.statusBar);
    command("aotop")->setChecked(s.alwaysOnTop);
    if (s.alwaysOnTop != windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        applyAlwaysOnTop(s.alwaysOnTop);
    look_->setColors({s.line1, s.line2, s.font});
    searches_->EngineIndex = s.engineIndex;
    languages_->LanguageIndex = s.languageIndex;
    languages_->CurrentLanguage = s.language;
    command("RowNumbers1")->setChecked(s.rowNumbers);
    command("AlignNumbers1")->setChecked(s.alignNumbers);
    for (qg::DocumentView* view : views()) lookLikeTheOthers(*view);
    history_->setRecentFiles(s.recentFiles);
    command("RestoreSession1")->setChecked(s.restoreSession);
}

// A hand-edited or stale place (a monitor that is gone) must not leave the window unreachable, and
// a huge size would ask the window system for a giant buffer: such values are brought back onto the
// desktop. A window larger than its screen is fitted to it, wholly on it. Places and sizes that fit
// are kept as stored.
void TForm1::keepOnDesktop() {
    const QScreen* screen = QGuiApplication::screenAt(QRect(pos(), size()).center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect desktop = screen->availableGeometry();
    if (desktop.isEmpty()) return;
    const int w = std::min(width(), std::max(qg::MinWindowWidth, desktop.width()));
    const int h = std::min(height(), std::max(qg::MinWindowHeight, desktop.height()));
    const bool fitted = w != width() || h != height();
    if (fitted) resize(w, h);
    if (!fitted && QRect(pos(), size()).intersects(desktop)) return;
    const int left =
        std::clamp(x(), desktop.left(), std::max(desktop.left(), desktop.right() + 1 - w));
    const int top =
        std::clamp(y(), desktop.top(), std::max(desktop.top(), desktop.bottom() + 1 - h));
    move(left, top);
}

void TForm1::readSettingsFile() {
    const qg::ProfileFile file = qg::ProfileFile::load(folders_.settingsFile());
    qg::readMakerAddresses(file, Maker);
    qg::Settings s = currentSettings();
    try {
        qg::readSettings(file, s);
    } catch (...) {
        // What was read before the bad value is applied, as if each value were applied at once.
        applySettings(s);
        throw;
    }
    applySettings(s);
}

void TForm1::writeSettingsFile() {
    qg::ProfileFile file = qg::ProfileFile::load(folders_.settingsFile());
    const qg::Settings s = currentSettings();
    qg::writeSettings(file, s);
    qg::writeLaterSettings(file, s);
    file.save();
}
