// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ExitAfterShow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/TForm1.h"
#include "csv/Document.h"
#include "grid/GridView.h"

namespace qg {

namespace {

class FirstPaint : public QObject {
  public:
    FirstPaint(TForm1& form, bool waitForDocument)
        : QObject(&form), form_(form), waitForDocument_(waitForDocument) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A document still loading has no path yet: its empty grid does not count.
        if (event->type() == QEvent::Paint &&
            (!waitForDocument_ || !form_.document().path().isEmpty())) {
            // Ends right after this paint reached the screen; tearing down a large document
            // is not part of the start.
            const qg::Grid& grid = form_.document().grid();
            const int rows = grid.rowCount(), cols = grid.colCount();
            QTimer::singleShot(0, [rows, cols] {
                std::printf("shown: %d rows x %d columns\n", rows, cols);
                std::fflush(stdout);
                std::_Exit(0);
            });
            watched->removeEventFilter(this);
        }
        return false;
    }

  private:
    TForm1& form_;
    bool waitForDocument_;
};

}  // namespace

void exitAfterShowWhenAsked(TForm1& form) {
    if (qEnvironmentVariable("QUILLGRID_EXIT_AFTER_SHOW") != QLatin1String("1")) return;
    const bool withDocument =
        form.document().path().isEmpty() && QCoreApplication::arguments().size() > 1;
    form.gridView().viewport()->installEventFilter(new FirstPaint(form, withDocument));
}

}  // namespace qg
