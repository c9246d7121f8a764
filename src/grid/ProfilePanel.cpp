// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/ProfilePanel.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/UiTexts.h"
#include "core/values/RangeSummary.h"
#include "grid/ProfileController.h"

namespace qg {

namespace {

// Shows what a ProfileController has found and turns clicks on the value list into filters. follow
// attaches a controller, and its profileChanged signal then runs display, which rebuilds the
// title, the figures and the list from scratch. While a profile is pending, a timer polls the
// controller for its progress. The list items carry two extra roles: one feeds the bar painter,
// the other lets valueClicked tell a click on the check box from a click on the text.
constexpr int kShareRole = Qt::UserRole + 1;  // the share of the most frequent value, 0..1
constexpr int kCheckRole = Qt::UserRole + 2;  // the check state as last seen

// Paints a value's share as a bar behind its percentage.
class ShareBar : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The bar is filled first and the default painting puts the text over it. In a cell 102 pixels
    // wide the bar has room for 100, so a share of 0.25 fills 25 of them.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const double share = index.data(kShareRole).toDouble();
        QRect bar = option.rect.adjusted(1, 3, -1, -3);
        bar.setWidth(static_cast<int>(bar.width() * share));
        painter->fillRect(bar, option.palette.color(QPalette::Highlight).lighter(160));
        QStyledItemDelegate::paint(painter, option, index);
    }
};

const char* kindKey(ValueKind kind) {
    switch (kind) {
        case ValueKind::Empty:
            return "profkindempty";
        case ValueKind::WholeNumber:
            return "profkindwhole";
        case ValueKind::DecimalNumber:
            return "profkinddecimal";
        case ValueKind::Date:
            return "profkinddate";
        case ValueKind::DateTime:
            return "profkinddatetime";
        // Text leaves the switch and shares the final return, which also covers a value outside
        // the enumeration.
        case ValueKind::Text:
            break;
    }
    return "profkindtext";
}

}  // namespace

ProfilePanel::ProfilePanel(const UiTexts& texts, QWidget* parent) : QWidget(parent), texts_(texts) {
    setObjectName(QStringLiteral("ProfilePanel"));
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("ProfileTitle"));
    title_->setWordWrap(true);
    figures_ = new QLabel(this);
    figures_->setObjectName(QStringLiteral("ProfileFigures"));
    figures_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProfileProgress"));
    // The same scale as permille(), so the poll can pass its value on directly.
    progress_->setRange(0, 1000);
    progress_->hide();
    values_ = new QTreeWidget(this);
    values_->setObjectName(QStringLiteral("ProfileValues"));
    values_->setRootIsDecorated(false);
    values_->setColumnCount(3);
    values_->setItemDelegateForColumn(2, new ShareBar(values_));
    values_->header()->setStretchLastSection(true);
    showChecked_ = new QPushButton(this);
    showChecked_->setObjectName(QStringLiteral("ProfileShowChecked"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(title_);
    column->addWidget(figures_);
    column->addWidget(progress_);
    column->addWidget(values_, 1);
    column->addWidget(showChecked_);
    poll_ = new QTimer(this);
    poll_->setInterval(100);
    connect(poll_, &QTimer::timeout, this, [this] {
        // An unknown progress of -1 is shown as 0, since QProgressBar ignores values outside its
        // range.
        if (profiles_) progress_->setValue(std::max(0, profiles_->permille()));
    });
    connect(values_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { valueClicked(item); });
    connect(showChecked_, &QPushButton::clicked, this, &ProfilePanel::showChecked);
    // This runs display, so all the widgets and the timer must exist by now.
    applyTexts();
}

// The old connection goes first, so that following the same controller twice does not run display
// twice for a change. A different controller left behind is made inactive, which stops its work;
// the same one is not, so its running job goes on.
void ProfilePanel::follow(ProfileController& profiles) {
    disconnect(connection_);
    if (profiles_ && profiles_ != &profiles) profiles_->setActive(false);
    profiles_ = &profiles;
    connection_ =
        connect(&profiles, &ProfileController::profileChanged, this, &ProfilePanel::display);
    profiles.setActive(shown_);
    // The controller may already hold a profile from earlier; it is shown without waiting for the
    // next signal.
    display();
}

void ProfilePanel::setShown(bool on) {
    shown_ = on;
    if (profiles_) profiles_->setActive(on);
}

void ProfilePanel::applyTexts() {
    values_->setHeaderLabels(
        {texts_.text("profvalue"), texts_.text("profcount"), texts_.text("profshare")});
    values_->setAccessibleName(texts_.text("profvalues"));
    showChecked_->setText(texts_.text("profshowchecked"));
    progress_->setAccessibleName(texts_.text("jobprogress"));
    // The title and the figures have translated words built into them, so they are made again in
    // the new language.
    display();
}

// Rebuilding clears the list, and the check marks go with it.
void ProfilePanel::display() {
    const ColumnProfile* p = profiles_ && profiles_->profile() ? &*profiles_->profile() : nullptr;
    const bool pending = profiles_ && profiles_->pending();
    progress_->setVisible(pending);
    if (pending) {
        progress_->setValue(0);
        poll_->start();
    } else {
        poll_->stop();
    }
    if (!profiles_ || !p) {
        title_->clear();
        figures_->clear();
        values_->clear();
        return;
    }
    const QLocale locale;
    const QString heading = profiles_->heading();
    // A column without a heading is named by its number counted from 1: column 2 becomes number 3.
    const QString name =
        heading.isEmpty() ? texts_.text("columnn").arg(profiles_->column() + 1) : heading;
    QString kind = texts_.text(kindKey(p->reading.kind));
    // The day or month order is mentioned only where the dates could be read both ways, so the
    // reader knows which reading the figures rest on.
    if (p->reading.isDate() && p->reading.datesAmbiguous)
        kind += QStringLiteral(" (") +
                texts_.text(p->reading.dates == DateOrder::DayFirst ? "profdayfirst"
                                                                    : "profmonthfirst") +
                QLatin1Char(')');
    title_->setText(texts_.text("proftitle").arg(name, kind));
    QStringList lines;
    const auto line = [&](const char* key, const QString& value) {
        lines << texts_.text(key).arg(value);
    };
    line("profrows", locale.toString(p->rows));
    line("profempty", locale.toString(p->empty));
    line("profdistinct", locale.toString(p->distinct));
    // One group of figures at most: numbers win over dates, and dates over text lengths. A column
    // with nothing but empty cells gets none of them.
    if (p->numbers > 0) {
        line("profmin", formatFigure(p->min, locale));
        line("profmax", formatFigure(p->max, locale));
        line("profsum", formatFigure(p->sum, locale));
        line("profmean", formatFigure(p->mean, locale));
        line("profmedian", formatFigure(p->median, locale));
    } else if (p->dates > 0) {
        line("proffirst", p->firstDate);
        line("proflast", p->lastDate);
    } else if (p->rows > p->empty) {
        line("profshortest", locale.toString(p->shortest));
        line("proflongest", locale.toString(p->longest));
    }
    figures_->setText(lines.join(QLatin1Char('\n')));

    values_->clear();
    // The bars are measured against the first value of the list, the percentages against all rows,
    // empty ones included. With 200 rows and counts of 50 and 25, the texts say 25.0% and 12.5%
    // while the bars are full and half. The fallbacks to 1 keep both divisions away from zero.
    const qint64 most = p->top.empty() ? 1 : p->top.front().count;
    const qint64 filled = std::max<qint64>(1, p->rows);
    for (const ValueCount& v : p->top) {
        auto* item = new QTreeWidgetItem(values_);
        item->setText(0, v.value);
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, kCheckRole, static_cast<int>(Qt::Unchecked));
        item->setText(1, locale.toString(v.count));
        item->setText(
            2, locale.toString(100.0 * static_cast<double>(v.count) / static_cast<double>(filled),
                               'f', 1) +
                   QLatin1Char('%'));
        item->setData(2, kShareRole, static_cast<double>(v.count) / static_cast<double>(most));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void ProfilePanel::valueClicked(QTreeWidgetItem* item) {
    // A click on the check box picks the value; a click elsewhere filters to it.
    const int state = static_cast<int>(item->checkState(0));
    // A click on the box has already changed the check state when this runs, so a difference from
    // the remembered state means the box was hit. Storing the new state makes the next click on
    // the text count as one again.
    if (state != item->data(0, kCheckRole).toInt()) {
        item->setData(0, kCheckRole, state);
        return;
    }
    if (profiles_) profiles_->filterTo({item->text(0)});
}

void ProfilePanel::chooseValue(int index) {
    // topLevelItem gives null for an index outside the list, and then nothing happens.
    if (QTreeWidgetItem* item = values_->topLevelItem(index)) valueClicked(item);
}

void ProfilePanel::showChecked() {
    QStringList picked;
    for (int i = 0; i < values_->topLevelItemCount(); ++i)
        if (values_->topLevelItem(i)->checkState(0) == Qt::Checked)
            picked << values_->topLevelItem(i)->text(0);
    // With nothing checked the grid keeps the filter it has.
    if (profiles_ && !picked.isEmpty()) profiles_->filterTo(picked);
}

}  // namespace qg
