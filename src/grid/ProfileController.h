// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/values/ColumnProfile.h"

class QTimer;

namespace qg {

class Document;
class FindController;
class LatestWork;
class UiTexts;

// The profile of the current column over the rows a filter shows, found on a worker while the
// profile panel is shown; it follows the current column, the cells and the filter. A value of it
// filters the grid.
class ProfileController : public QObject {
    Q_OBJECT
  public:
    ProfileController(Document& doc, FindController& finds, QObject* parent = nullptr);
    ~ProfileController() override;

    // Profiles are found only while someone looks at them.
    void setActive(bool on);
    bool active() const { return active_; }
    // The column profiled, and its profile once found.
    int column() const { return column_; }
    const std::optional<ColumnProfile>& profile() const { return profile_; }
    bool pending() const { return pending_; }
    // How far the profile being found has come, in thousandths (-1: unknown).
    int permille() const;
    // The name of the column profiled: its heading, or empty.
    QString heading() const;

    // Shows only the rows holding one of the values in the column profiled.
    void filterTo(const QStringList& values);

  signals:
    void profileChanged();

  private:
    void schedule();
    void refresh();

    Document& doc_;
    FindController& finds_;
    QTimer* timer_;
    std::unique_ptr<LatestWork> worker_;
    bool active_ = false;
    bool pending_ = false;
    int column_ = -1;
    quint64 request_ = 0;
    std::optional<ColumnProfile> profile_;
};

}  // namespace qg
