// The About box and the links to the maker.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QUrl>

#include "app/TForm1.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"

namespace {

// Builds the About box from a table of label rows and hands the homepage and mail links to the
// shell. Each row holds a label's top edge, font and colour, and About1Click turns the rows into
// child labels in table order. The three click handlers share no state of their own; they use the
// form's prompts_, shell_ and Maker.
struct AboutLabel {
    int top;
    int pointSize;
    bool underline;
    QColor color;
    bool wordWrap;
    const char* text;
};

}  // namespace

void TForm1::About1Click() {
    QDialog about(this, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint);
    about.setObjectName(QStringLiteral("AboutBox"));
    QString caption = About1->text();
    // The menu text can carry a mnemonic mark: "&About" becomes the title "Quillgrid About".
    caption.remove(QLatin1Char('&'));
    about.setWindowTitle(QStringLiteral("Quillgrid ") + caption);
    about.setFixedSize(300, 150);
    QPalette palette = about.palette();
    palette.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
    about.setPalette(palette);
    about.setAutoFillBackground(true);

    const QColor grey(0x66, 0x66, 0x66);
    const AboutLabel labels[] = {
        {10, 14, false, QColor(1, 96, 199), false, "Quillgrid v2.3"},
        {35, 8, false, grey, false, ""},  // no text of its own
        {60, 10, true, Qt::black, false, "Thanks to:"},
        {80, 8, false, grey, true, "the Qt Project, libjpeg-turbo and curl"},
        {95, 8, false, grey, true, "and everyone who sent a translation."},
    };
    int index = 1;
    for (const AboutLabel& spec : labels) {
        auto* label = new QLabel(&about);
        // Names run from Label1 in table order, so a row put in between renames those after it.
        label->setObjectName(QStringLiteral("Label%1").arg(index++));
        QFont font = label->font();
        font.setPointSize(spec.pointSize);
        font.setBold(true);
        font.setUnderline(spec.underline);
        label->setFont(font);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(spec.wordWrap);
        QPalette lp = label->palette();
        lp.setColor(QPalette::WindowText, spec.color);
        label->setPalette(lp);
        label->setText(QString::fromUtf8(spec.text));
        label->setGeometry(0, spec.top, 290, QFontMetrics(font).height());
    }
    // The box is a local object that owns its labels, so it must be closed before this function
    // returns.
    prompts_->execDialog(&about);
}

void TForm1::Homepage1Click() {
    shell_->open(Maker.homepage);
}

void TForm1::Email1Click() {
    // The address comes from the settings: encoded, it cannot add fields of its own to the mail.
    const QByteArray address = QUrl::toPercentEncoding(Maker.email, "@");
    // Joined with + because arg() would take the %20 for a place marker.
    shell_->open(QStringLiteral("mailto:") + QString::fromLatin1(address) +
                 QStringLiteral("?subject=Quillgrid%20v2.0"));
}
