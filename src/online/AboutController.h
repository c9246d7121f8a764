// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace qg {

class Prompts;
class Shell;
class UiTexts;
struct MakerAddresses;

// The About box, the links to the maker and the .csv file association.
class AboutController : public QObject {
    Q_OBJECT
  public:
    AboutController(Prompts& prompts, const UiTexts& texts, Shell& shell,
                    const MakerAddresses& maker, QWidget* owner);

    // caption is the About menu item's, which titles the box.
    void showAbout(const QString& caption);
    void openHomepage();
    void writeEmail();
    void associateCsvFiles();

  private:
    Prompts& prompts_;
    const UiTexts& texts_;
    Shell& shell_;
    const MakerAddresses& maker_;
    QWidget* owner_;
};

}  // namespace qg
