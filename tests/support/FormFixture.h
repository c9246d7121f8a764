#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "app/TForm1.h"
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

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    RecordingShell shell;
    std::unique_ptr<TForm1> form;
};

}  // namespace qgtest
