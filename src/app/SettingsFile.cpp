// Reading settings.cfg at start-up and writing it when the window closes.
#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include "app/TForm1.h"
#include "grid/GridView.h"
#include "platform/core/ProfileFile.h"
#include "platform/core/Settings.h"

qg::Settings TForm1::currentSettings() const {
    qg::Settings s;
    s.settingsSave = saveexit->isChecked();
    s.top = y();
    s.left = x();
    s.width = width();
    s.height = height();
    s.lid = LID;
    s.sid = SID;
    s.eid = EID;
    s.autoResize = Autoresize1->isChecked();
    s.label = Label1->isChecked();
    s.toolBar = oolbar1->isChecked();
    s.statusBar = Statusbar2->isChecked();
    s.alwaysOnTop = aotop->isChecked();
    s.line1 = Line1Color;
    s.line2 = Line2Color;
    s.font = FontColor;
    s.engineIndex = EngineIndex;
    s.languageIndex = LanguageIndex;
    s.language = CurrentLanguage;
    return s;
}

void TForm1::applySettings(const qg::Settings& s) {
    saveexit->setChecked(s.settingsSave);
    move(s.left, s.top);
    resize(std::max(qg::MinWindowWidth, s.width), std::max(qg::MinWindowHeight, s.height));
    keepOnDesktop();
    LID = s.lid;
    SID = s.sid;
    EID = s.eid;
    Autoresize1->setChecked(s.autoResize);
    Label1->setChecked(s.label);
    applyLabelMark();
    oolbar1->setChecked(s.toolBar);
    ToolBar1->setVisible(s.toolBar);
    Statusbar2->setChecked(s.statusBar);
    StatusBar1->setVisible(s.statusBar);
    aotop->setChecked(s.alwaysOnTop);
    if (s.alwaysOnTop != windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        applyAlwaysOnTop(s.alwaysOnTop);
    Line1Color = s.line1;
    Line2Color = s.line2;
    FontColor = s.font;
    StringGrid1->setColors(Line1Color, Line2Color, FontColor);
    EngineIndex = s.engineIndex;
    LanguageIndex = s.languageIndex;
    CurrentLanguage = s.language;
}

// A hand-edited or stale place (a monitor that is gone) must not leave the window unreachable, and
// a huge size would ask the window system for a giant buffer: such values are brought back onto the
// desktop. Places and sizes that fit are kept as stored.
void TForm1::keepOnDesktop() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect desktop = screen->availableVirtualGeometry();
    if (desktop.isEmpty()) return;
    const int w = std::min(width(), std::max(qg::MinWindowWidth, desktop.width()));
    const int h = std::min(height(), std::max(qg::MinWindowHeight, desktop.height()));
    if (w != width() || h != height()) resize(w, h);
    if (QRect(pos(), size()).intersects(desktop)) return;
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
    qg::writeSettings(file, currentSettings());
    file.save();
}
