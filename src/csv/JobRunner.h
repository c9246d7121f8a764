// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <functional>

#include "core/Job.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QShortcut;
class QStatusBar;
class QTimer;
class QWidget;

namespace qg {

class UiTexts;

// Runs a document's long commands one at a time on a worker thread. The caller waits in run()
// while the window goes on serving events (it repaints, moves, scrolls the grid); a panel in the
// status bar shows the progress and a Cancel button (also Escape) once the work has taken longer
// than a moment. The work only reads the document; whatever it produces is applied by the caller
// after run() returns, on this thread, so a cancelled command changes nothing.
class JobRunner : public QObject {
    Q_OBJECT
  public:
    explicit JobRunner(QObject* parent = nullptr);
    ~JobRunner() override;

    // The panel goes into bar; Escape in window cancels.
    void attach(QStatusBar* bar, QWidget* window, const UiTexts& texts);

    // Runs work to its end and returns true, or false when it was cancelled (or another job was
    // running, in which case nothing ran). An error thrown by the work is thrown again here.
    bool run(const QString& label, const std::function<void(JobControl&)>& work);
    // For work that must stay on this thread (painting on a printer): step is called again and
    // again, with events served in between, until it returns false (done) or the user cancels.
    // Same answer as run(); the first call to step is the first checkpoint.
    bool runHere(const QString& label, const std::function<bool(JobControl&)>& step);
    bool busy() const { return control_ != nullptr; }
    // A new text for the running job's panel (how far it has come in its own words).
    void setLabel(const QString& label);
    // Asks the running work to stop at its next checkpoint.
    void cancel();

    // The panel appears when the work has run this long.
    int panelDelayMs = 300;

  signals:
    // A job started (true) or ended (false): commands that would change the document follow it.
    void busyChanged(bool busy);

  private:
    void begin(JobControl& control, const QString& label);
    void end();
    // Ends the job; rethrows its failure unless that was a cancel. True when it finished.
    bool finish(const JobControl& control, const std::exception_ptr& failure);
    void showPanel(bool on);
    void updateProgress();

    JobControl* control_ = nullptr;
    QWidget* panel_ = nullptr;
    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QShortcut* escape_ = nullptr;
    QTimer* delay_ = nullptr;
    QTimer* poll_ = nullptr;
};

}  // namespace qg
