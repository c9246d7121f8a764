// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes show their text as it stands: a version label from the update server or a file
// name holding markup must not become a link or an image.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "platform/QtPrompts.h"

namespace {

// Runs show() while a timer looks at the message box it opens, then closes that box.
Qt::TextFormat formatOfBoxShownBy(const std::function<void()>& show, QString* labelText) {
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        format = box->textFormat();
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->objectName() == QLatin1String("qt_msgbox_label")) {
                *labelText = label->text();
                format = label->textFormat();
            }
        box->done(QMessageBox::No);
    });
    show();
    return format;
}

}  // namespace

TEST(PromptsPlainText, MessageAndQuestionShowMarkupAsText) {
    const QString text = QStringLiteral(
        "New <a href=\"http://evil/\">2.4</a><img src=\"http://evil/x.png\"> version available");
    qg::QtPrompts prompts;
    QString shown;
    EXPECT_EQ(
        formatOfBoxShownBy(
            [&] { prompts.message(nullptr, "Updates", text, qg::Prompts::Icon::Information); },
            &shown),
        Qt::PlainText);
    EXPECT_EQ(shown, text);
    shown.clear();
    EXPECT_EQ(
        formatOfBoxShownBy(
            [&] { prompts.question(nullptr, "Updates", text, qg::Prompts::Icon::Question, false); },
            &shown),
        Qt::PlainText);
    EXPECT_EQ(shown, text);
}
