// SPDX-License-Identifier: GPL-3.0-or-later
// View, Align numbers right: off by default; on, the number columns are drawn against their
// right edge as their cells change, and the switch is kept in the settings.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include "grid/CellDelegate.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;

namespace {

class AlignNumbers : public FormFixture {
  protected:
    void fill() {
        const QStringList rows[] = {{"name", "amount", "when"},
                                    {"Anna", "1,250.50", "2024-01-02"},
                                    {"Ben", "-3", "2024-02-03"},
                                    {"Cleo", "12 %", "2024-03-04"}};
        grid().setColCount(3);
        grid().setRowCount(4);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) grid().setCell(c, r, rows[r][c]);
        action("Label1")->trigger();
        QCoreApplication::processEvents();
    }
    std::vector<bool> aligned() const {
        std::vector<bool> out;
        for (int c = 0; c < grid().colCount(); ++c) out.push_back(view()->rightAligned(c));
        return out;
    }
};

// The leftmost and rightmost columns of dark pixels of a cell's text drawn into a white image.
std::pair<int, int> inkSpan(const QString& text, bool right) {
    QImage image(120, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        qg::drawCellText(&painter, QRect(10, 0, 100, 20), text, false, right);
    }
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0) first = x;
                last = x;
            }
    return {first, last};
}

TEST_F(AlignNumbers, OffByDefaultOnItAlignsTheNumberColumnsAsTheyChange) {
    start();
    fill();
    EXPECT_TRUE(menu("View1")->actions().contains(action("AlignNumbers1")));
    EXPECT_TRUE(action("AlignNumbers1")->isCheckable());
    EXPECT_FALSE(action("AlignNumbers1")->isChecked());
    EXPECT_EQ(aligned(), (std::vector<bool>{false, false, false}));
    action("AlignNumbers1")->trigger();
    EXPECT_EQ(aligned(), (std::vector<bool>{false, true, false}));
    // The cells decide: a column that becomes numbers is aligned, one that stops is not.
    for (int r = 1; r < 4; ++r) grid().setCell(0, r, QString::number(r * 10));
    grid().setCell(1, 2, QStringLiteral("many"));
    grid().setCell(1, 3, QStringLiteral("few"));
    QCoreApplication::processEvents();
    EXPECT_EQ(aligned(), (std::vector<bool>{true, false, false}));
    action("AlignNumbers1")->trigger();
    EXPECT_EQ(aligned(), (std::vector<bool>{false, false, false}));
}

TEST_F(AlignNumbers, ARightAlignedCellEndsAtItsRightEdge) {
    const auto [leftFirst, leftLast] = inkSpan(QStringLiteral("42"), false);
    const auto [rightFirst, rightLast] = inkSpan(QStringLiteral("42"), true);
    EXPECT_GE(leftFirst, 12);
    EXPECT_LT(leftLast, 60);
    EXPECT_GT(rightFirst, 60);
    EXPECT_LE(rightLast, 108);
    EXPECT_GE(rightLast, 100);
    // A number wider than its cell is cut inside the cell, never drawn over its left neighbour.
    EXPECT_GE(inkSpan(QStringLiteral("12345678901234567890123456789"), true).first, 10);
}

TEST_F(AlignNumbers, TheSwitchIsKeptInTheSettings) {
    start();
    action("AlignNumbers1")->trigger();
    form->close();
    EXPECT_TRUE(readFile(tempPath("config/settings.cfg")).contains("AlignNumbers=1\r\n"));
    start();
    EXPECT_TRUE(action("AlignNumbers1")->isChecked());
    fill();
    EXPECT_EQ(aligned(), (std::vector<bool>{false, true, false}));
}

}  // namespace
