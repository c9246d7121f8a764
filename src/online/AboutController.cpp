// SPDX-License-Identifier: GPL-3.0-or-later
// The About box, the links to the maker and the .csv file association.
#include "online/AboutController.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QUrl>
#include <QWidget>

#include "core/Maker.h"
#include "core/UiTexts.h"
#include "platform/FileAssociation.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"

namespace qg {

namespace {

// Shows the About box, opens the maker's homepage or a new mail, and registers the program for
// .csv files. The caller passes the About caption in, so the box needs no access to the menu.
// Table rows of this type become the labels, and an OK button is placed below them by hand.
// Dialogs and messages go through prompts_, links through shell_.
struct AboutLabel {
    int top;
    int pointSize;
    bool underline;
    QColor color;
    bool wordWrap;
    const char* text;
};

}  // namespace

// Apart from owner, the arguments are kept as references, so they must outlive the controller. The
// owner is both the QObject parent, which deletes the controller, and the parent window of its
// dialogs.
AboutController::AboutController(Prompts& prompts, const UiTexts& texts, Shell& shell,
                                 const MakerAddresses& maker, QWidget* owner)
    : QObject(owner),
      prompts_(prompts),
      texts_(texts),
      shell_(shell),
      maker_(maker),
      owner_(owner) {}

void AboutController::showAbout(const QString& aboutCaption) {
    QDialog about(owner_, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint);
    about.setObjectName(QStringLiteral("AboutBox"));
    QString caption = aboutCaption;
    // Works on a copy, as the parameter is const; "&About" gives the title "Quillgrid About".
    caption.remove(QLatin1Char('&'));
    about.setWindowTitle(QStringLiteral("Quillgrid ") + caption);
    about.setFixedSize(300, 150);
    QPalette palette = about.palette();
    palette.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
    about.setPalette(palette);
    // Makes Qt paint the background with the palette's Window colour set above.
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
    // The new labels belong to the local dialog, which deletes them when showAbout returns.
    for (const AboutLabel& item : labels) {
        auto* label = new QLabel(&about);
        label->setObjectName(QStringLiteral("Label%1").arg(index++));
        QFont font = label->font();
        font.setPointSize(item.pointSize);
        font.setBold(true);
        font.setUnderline(item.underline);
        label->setFont(font);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(item.wordWrap);
        QPalette lp = label->palette();
        lp.setColor(QPalette::WindowText, item.color);
        label->setPalette(lp);
        label->setText(QString::fromUtf8(item.text));
        label->setGeometry(0, item.top, 290, QFontMetrics(font).height());
    }
    // A box that only closes from its title bar is a trap for keyboard users.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
    buttons->setObjectName(QStringLiteral("AboutButtons"));
    buttons->setCenterButtons(true);
    // The button height depends on style and font, so it is asked for, not fixed. With a height of
    // 24 the row starts at 150 - 24 - 4 = 122 and ends 4 pixels above the bottom edge.
    const int buttonsHeight = buttons->sizeHint().height();
    buttons->setGeometry(0, about.height() - buttonsHeight - 4, 300, buttonsHeight);
    // The button box only emits accepted; without this connection OK would not close the dialog.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
    prompts_.execDialog(&about);
}

void AboutController::openHomepage() {
    // maker_ is a reference, so the homepage is read at the moment of the click.
    shell_.open(maker_.homepage);
}

void AboutController::writeEmail() {
    // The address comes from the settings: encoded, it cannot add fields of its own to the mail.
    const QByteArray address = QUrl::toPercentEncoding(maker_.email, "@");
    // The encoded address is pure ASCII, so fromLatin1 loses nothing. It is joined with +, since
    // arg() would read the %20 as a place marker.
    shell_.open(QStringLiteral("mailto:") + QString::fromLatin1(address) +
                QStringLiteral("?subject=Quillgrid%20v2.0"));
}

void AboutController::associateCsvFiles() {
    // Needs a living QCoreApplication, which supplies the program path. Both icons are Qt resource
    // paths.
    FileAssociation association(
        FileAssociation::userPlaces(), QCoreApplication::applicationFilePath(),
        QStringLiteral(":/icons/document.svg"), QStringLiteral(":/icons/app.svg"));
    association.associate();
    prompts_.message(owner_, texts_.text("assoc"), texts_.text("assoc_txt"),
                     Prompts::Icon::Information);
}

}  // namespace qg
