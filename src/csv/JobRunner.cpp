// SPDX-License-Identifier: GPL-3.0-or-later
// Long commands on a worker thread, with progress and Cancel in the status bar.
#include "csv/JobRunner.h"

#include "csv/Probe.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <exception>
#include <thread>

#include "core/UiTexts.h"

namespace qg {

// Runs one job at a time while a nested event loop keeps the calling thread serving events. run
// puts the work on its own thread and runHere calls a step again and again from a zero timer; both
// go through begin and finish. In between, control_ points at a JobControl on the caller's stack
// and doubles as the busy flag, while one timer delays the panel and another refreshes its bar.
JobRunner::JobRunner(QObject* parent)
    : QObject(parent), delay_(new QTimer(this)), poll_(new QTimer(this)) {
    delay_->setSingleShot(true);
    connect(delay_, &QTimer::timeout, this, [this] { showPanel(true); });
    poll_->setInterval(50);
    connect(poll_, &QTimer::timeout, this, &JobRunner::updateProgress);
}

JobRunner::~JobRunner() = default;

// The handler connected below keeps a reference to texts, so texts must outlive the panel. Without
// this call jobs still run, just with no panel and no Escape.
void JobRunner::attach(QStatusBar* bar, QWidget* window, const UiTexts& texts) {
    panel_ = new QWidget(bar);
    panel_->setObjectName(QStringLiteral("JobPanel"));
    auto* layout = new QHBoxLayout(panel_);
    layout->setContentsMargins(0, 0, 0, 0);
    label_ = new QLabel(panel_);
    label_->setObjectName(QStringLiteral("JobText"));
    bar_ = new QProgressBar(panel_);
    bar_->setObjectName(QStringLiteral("JobProgress"));
    bar_->setRange(0, 1000);
    bar_->setMaximumWidth(160);
    bar_->setTextVisible(false);
    cancelButton_ = new QPushButton(panel_);
    cancelButton_->setObjectName(QStringLiteral("JobCancel"));
    cancelButton_->setFocusPolicy(Qt::NoFocus);  // the keyboard stays in the grid
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addWidget(cancelButton_);
    bar->addPermanentWidget(panel_);
    panel_->hide();
    connect(cancelButton_, &QPushButton::clicked, this, &JobRunner::cancel);
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape_->setContext(Qt::ApplicationShortcut);  // also under a modal dialog (Replace all)
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, &JobRunner::cancel);
    // Texts follow the language in use each time a job starts.
    connect(this, &JobRunner::busyChanged, panel_, [this, &texts](bool on) {
        if (!on) return;
        cancelButton_->setText(texts.text("cancel"));
        bar_->setAccessibleName(texts.text("jobprogress"));
    });
}

void JobRunner::cancel() {
    if (control_) control_->requestCancel();
}

void JobRunner::setLabel(const QString& label) {
    if (control_ && label_) label_->setText(label);
}

void JobRunner::showPanel(bool on) {
    if (!panel_) return;
    // Brings the bar up to date first, so the panel does not open with the previous job's value.
    if (on) updateProgress();
    panel_->setVisible(on);
}

void JobRunner::updateProgress() {
    if (!bar_ || !control_) return;
    const int permille = control_->permille();
    // Work that cannot tell how far it is shows a busy bar.
    if (permille < 0) {
        bar_->setRange(0, 0);
    } else {
        // The busy bar is a range of 0 to 0, so the real range has to be put back before a value
        // can show.
        bar_->setRange(0, 1000);
        bar_->setValue(permille);
    }
}

void JobRunner::begin(JobControl& control, const QString& label) {
    // Set before busyChanged goes out, so that its receivers already find busy() true.
    control_ = &control;
    if (label_) label_->setText(label);
    if (escape_) escape_->setEnabled(true);
    emit busyChanged(true);
    delay_->start(panelDelayMs);
    poll_->start();
}

void JobRunner::end() {
    delay_->stop();
    poll_->stop();
    showPanel(false);
    if (escape_) escape_->setEnabled(false);
    // Cleared before the signal, so a receiver finds busy() false. The JobControl is a local of
    // run or runHere and must not be pointed at after they return.
    control_ = nullptr;
    emit busyChanged(false);
}

bool JobRunner::runHere(const QString& label, const std::function<bool(JobControl&)>& step) {
    // The nested loop serves user events, so a second command can arrive while a job runs; it is
    // refused here.
    if (control_) return false;
    JobControl control;
    const probe::JobHold hold = probe::findJobHold(*this);
    control.firstCheckpoint = hold.run;
    control.hookAt = hold.at;
    begin(control, label);
    std::exception_ptr failure;
    QEventLoop loop;
    QTimer next;
    next.setSingleShot(true);
    // One step per turn of the loop: paint events, moves and Cancel get their turn in between.
    connect(&next, &QTimer::timeout, &loop, [&] {
        try {
            control.step();
            if (step(control)) {
                next.start(0);
                return;
            }
        } catch (...) {
            // Kept for finish, since an exception must not travel through Qt's event loop.
            failure = std::current_exception();
        }
        loop.quit();
    });
    next.start(0);
    loop.exec();
    return finish(control, failure);
}

bool JobRunner::run(const QString& label, const std::function<void(JobControl&)>& work) {
    if (control_) return false;
    JobControl control;
    QEventLoop loop;
    QSemaphore held;
    const probe::JobHold hold = probe::findJobHold(*this);
    control.hookAt = hold.at;
    if (hold.run) {
        control.firstCheckpoint = [&] {
            // The hook runs on the runner's thread while the worker waits on the semaphore; the
            // loop below delivers the queued call.
            QMetaObject::invokeMethod(
                this,
                [&] {
                    hold.run();
                    held.release();
                },
                Qt::QueuedConnection);
            held.acquire();
        };
    }
    begin(control, label);
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work(control);
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued, so work that ends before exec() starts still stops the loop: the quit waits in
        // the event queue until the loop runs.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The worker uses this frame's locals by reference, so it has to be over before they are read
    // or go away.
    worker.join();
    return finish(control, failure);
}

bool JobRunner::finish(const JobControl& control, const std::exception_ptr& failure) {
    // Comes before the rethrow, so the panel, the timers and the busy state are reset when the
    // work failed too.
    end();
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const JobCancelled&) {
            return false;
        }
    }
    // A cancel that came after the last checkpoint still counts, unless the work was already past
    // its point of no return.
    return !control.cancelled();
}

}  // namespace qg
