// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/TForm2.h"

#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include "core/Error.h"
#include "core/FileIO.h"
#include "core/SearchEngines.h"
#include "core/UiTexts.h"
#include "platform/Prompts.h"

// Edits the search engine list as plain text and saves it to the engines file. The constructor
// fills the box with the default list and built-in captions; FormCreate then replaces the list
// with the file's, if there is one, and applyTexts the captions. The encoding found on loading is
// kept in encoding_ and used again on saving. Save closes the dialog only after a successful
// write, and Cancel writes nothing.
TForm2::TForm2(qg::Prompts& prompts, QString enginesFile, QWidget* owner)
    : QDialog(owner), prompts_(prompts), enginesFile_(std::move(enginesFile)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    setFixedSize(304, 227);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = font;
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->move(8, 8);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(0, 32, 304, 153);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A mnemonic in the label's text moves the focus to the edit box.
    Label1->setBuddy(Memo1);

    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(48, 192, 89, 25);
    Button2 = new QPushButton(this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(160, 192, 97, 25);
    // Push buttons in a QDialog are auto-default, so Enter could press one of them; this turns
    // that off.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);

    // Both calls use the widgets, so they come after all of these are created.
    setMemoText(qg::defaultEngineList());
    applyTexts(qg::UiTexts(), QStringLiteral("Search Engines"));
}

void TForm2::setMemoText(const QString& text) {
    // The edit box keeps lines apart with LF; CR LF is put back when saving.
    QStringList lines = qg::splitEngineLines(text);
    // The empty last item keeps a final line break: lines a and b join to "a\nb", with it to
    // "a\nb\n".
    if (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n'))) lines << QString();
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

void TForm2::FormCreate() {
    // Without a file the default list from the constructor stays.
    if (!QFileInfo::exists(enginesFile_)) return;
    try {
        const qg::DecodedText decoded = qg::decodeEngineFile(qg::readWholeFile(enginesFile_));
        // Set only once reading and decoding have succeeded; an error leaves the default list and
        // encoding_ untouched.
        encoding_ = decoded.encoding;
        setMemoText(decoded.text);
    } catch (const qg::Error& e) {
        // Uses the parent window, as the callers run this before the dialog is shown.
        prompts_.errorBox(parentWidget(), e.text());
    }
}

void TForm2::Button1Click() {
    try {
        // A working copy: encoding_ takes its value only after the write, so a failed save leaves
        // it unchanged.
        qg::TextEncoding encoding = encoding_;
        // The raw text keeps no-break spaces that the plain-text form would turn into blanks.
        QString text = Memo1->document()->toRawText();
        // Raw text separates paragraphs with U+2029, which has to become LF before the bytes are
        // made.
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        qg::writeFileAtomic(enginesFile_, qg::engineFileBytes(text, encoding));
        encoding_ = encoding;
    } catch (const qg::Error& e) {
        prompts_.errorBox(this, e.text());
        // Leaves the dialog open with the text in it, so the user can try again.
        return;
    }
    accept();
}

void TForm2::Button2Click() {
    reject();
}

void TForm2::applyTexts(const qg::UiTexts& texts, const QString& searchEnginesCaption) {
    QString caption = searchEnginesCaption;
    caption.remove(QLatin1Char('&'));
    setWindowTitle(QStringLiteral("Quillgrid - ") + caption);
    Label1->setText(texts.text("format"));
    // No layout manages the label, so it must be resized to each new text.
    Label1->adjustSize();
    Memo1->setAccessibleName(texts.text("format"));
    Button1->setText(texts.text("save"));
    Button2->setText(texts.text("cancel"));
}
