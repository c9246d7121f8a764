// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>

#include "app/TForm1.h"
#include "core/Grid.h"
#include "csv/Document.h"
#include "csv/DocumentController.h"
#include "export/ExportController.h"
#include "export/PrintController.h"
#include "grid/EditController.h"
#include "grid/GridView.h"
#include "lang/LanguageController.h"
#include "online/AboutController.h"
#include "online/SearchController.h"
#include "online/UpdateController.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompts.h"

namespace qgtest {

// A main window over scripted prompts and temporary folders, started as the program starts it.
class FormFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Builds and starts the window (FormCreate, FormShow); call after preparing the folders.
    void start(const QStringList& arguments = {});
    QString tempPath(const QString& name) const { return dir.filePath(name); }
    QString writeFile(const QString& name, const QByteArray& bytes) const;
    static QByteArray readFile(const QString& path);

    // The window's parts, found as a user (or an accessibility tool) finds them.
    QAction* action(const char* objectName) const;
    QMenu* menu(const char* objectName) const;
    QToolButton* toolButton(const char* objectName) const;
    QLabel* statusPanel(int index) const;
    // The answer to the next Find dialog: the text typed and OK, or Cancel for an empty text.
    void answerFind(const QString& text);
    qg::GridView* view() const { return &form->gridView(); }
    qg::Document& doc() const { return form->document(); }
    qg::Grid& grid() const { return form->document().grid(); }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    RecordingShell shell;
    std::unique_ptr<TForm1> form;
};

}  // namespace qgtest
