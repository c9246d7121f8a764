// The screenshot command: a picture of the window as the screen shows it, saved as JPEG or BMP.
#include "app/SaveTarget.h"
#include "app/TForm1.h"
#include "platform/ImageWriters.h"
#include "platform/Prompts.h"
#include "platform/ScreenCapture.h"

void TForm1::Screenshot1Click() {
    // Taken first, so that the dialog is not in the picture.
    const qg::WindowPicture picture = qg::captureWindow(this);
    const QString title = texts.text("screenshot");
    const QString filters = texts.text("filter6") + QStringLiteral(" (*.jpg)|*.jpg|") +
                            texts.text("filter7") + QStringLiteral(" (*.bmp)|*.bmp");
    const qg::Prompts::FileChoice choice = prompts().saveFile(this, title, filters, 1);
    if (!choice.accepted) return;
    const bool jpeg = choice.filterIndex == 1;
    const std::optional<QString> target =
        qg::resolveSaveTarget(prompts(), this, texts, choice.path,
                              jpeg ? QStringLiteral(".jpg") : QStringLiteral(".bmp"), title);
    if (!target) return;
    if (jpeg)
        qg::writeJpeg(picture.image, *target);
    else
        qg::writeBmp(picture.image, *target);
}
