// SPDX-License-Identifier: GPL-3.0-or-later
// File, Open of what is not a regular file answers at once with the reason, and the document
// stays as it was: a named pipe used to block the window for ever, /dev/zero to fill the memory.
#include <sys/stat.h>

#include <QAction>
#include <QFile>

#include "support/FormFixture.h"

using qgtest::FormFixture;
using qgtest::ScriptedPrompts;

namespace {

class OpenRefusals : public FormFixture {};

}  // namespace

TEST_F(OpenRefusals, PipesDevicesAndLinkLoopsAreRefusedWithTheReason) {
    const QString pipe = tempPath("pipe.csv");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = tempPath("zero.csv");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString loop = tempPath("loop.csv");
    ASSERT_TRUE(QFile::link(loop, loop));
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {pipe, "It is a named pipe, not a regular file."},
        {zero, "It is a device, not a regular file."},
        {loop, "Too many levels of symbolic links."},
    };
    start();
    grid().setCell(0, 0, "keep");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        prompts.fileAnswers = {ScriptedPrompts::choose(c.path, 1)};
        action("Open1")->trigger();
        EXPECT_EQ(prompts.last().kind, "message");
        EXPECT_EQ(prompts.last().text,
                  QStringLiteral("Cannot open file \"%1\". %2").arg(c.path, c.reason));
        EXPECT_EQ(grid().cell(0, 0), "keep");
        EXPECT_TRUE(doc().path().isEmpty());
    }
}
