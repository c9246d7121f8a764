// Settings, Associate with (*.csv) files.
#include <QCoreApplication>

#include "app/TForm1.h"
#include "platform/FileAssociation.h"
#include "platform/Prompts.h"

void TForm1::Associatedcsvfiles1Click() {
    qg::FileAssociation association(
        qg::FileAssociation::userPlaces(), QCoreApplication::applicationFilePath(),
        QStringLiteral(":/icons/document.svg"), QStringLiteral(":/icons/app.svg"));
    association.associate();
    prompts_->message(this, texts.text("assoc"), texts.text("assoc_txt"),
                      qg::Prompts::Icon::Information);
}
