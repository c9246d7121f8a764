#include "support/FormFixture.h"

#include <QDir>
#include <QFile>

namespace qgtest {

void FormFixture::SetUp() {
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("config");
    QDir(dir.path()).mkpath("lang");
    QDir(dir.path()).mkpath("downloads");
}

void FormFixture::TearDown() {
    form.reset();
    EXPECT_TRUE(prompts.unexpected.isEmpty()) << prompts.unexpected.join("; ").toStdString();
}

void FormFixture::start(const QStringList& arguments) {
    TForm1Services services;
    services.prompts = &prompts;
    services.shell = &shell;
    services.folders =
        qg::AppFolders(dir.filePath("config"), {dir.filePath("lang")}, dir.filePath("downloads"));
    services.arguments = arguments;
    form = std::make_unique<TForm1>(services);
    form->FormCreate();
    form->FormShow();
    form->FormActivate();
}

QString FormFixture::writeFile(const QString& name, const QByteArray& bytes) const {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
}

QByteArray FormFixture::readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace qgtest
