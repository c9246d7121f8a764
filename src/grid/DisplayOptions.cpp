// View and Settings switches and the grid colours.
#include <QAction>
#include <QStatusBar>
#include <QToolBar>

#include "app/TForm1.h"
#include "grid/GridView.h"
#include "platform/Prompts.h"

// The switches' check marks turn over when they are triggered; each handler applies the new mark.
void TForm1::oolbar1Click() {
    ToolBar1->setVisible(oolbar1->isChecked());
}

void TForm1::Statusbar2Click() {
    StatusBar1->setVisible(Statusbar2->isChecked());
}

void TForm1::aotopClick() {
    applyAlwaysOnTop(aotop->isChecked());
}

void TForm1::applyAlwaysOnTop(bool on) {
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing a window flag hides the window; show it again where it was, without activating it.
    if (visible) {
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

void TForm1::Autoresize1Click() {
    if (Autoresize1->isChecked()) Resized();
}

void TForm1::Label1Click() {
    if (grid_.rowCount() == 1) {
        // A grid cannot consist of its heading row alone: the mark stays as it was.
        Label1->setChecked(!Label1->isChecked());
        return;
    }
    applyLabelMark();
}

void TForm1::applyLabelMark() {
    const int wanted = Label1->isChecked() ? 1 : 0;
    if (grid_.fixedRows() != wanted) grid_.setFixedRows(wanted);
}

void TForm1::Line11Click() {
    if (const auto color = prompts_->chooseColor(this)) {
        Line1Color = *color;
        StringGrid1->setColors(Line1Color, Line2Color, FontColor);
    }
}

void TForm1::Line21Click() {
    if (const auto color = prompts_->chooseColor(this)) {
        Line2Color = *color;
        StringGrid1->setColors(Line1Color, Line2Color, FontColor);
    }
}

void TForm1::Font1Click() {
    if (const auto color = prompts_->chooseColor(this)) {
        FontColor = *color;
        StringGrid1->setColors(Line1Color, Line2Color, FontColor);
    }
}

void TForm1::Deafult1Click() {
    Line1Color = qg::DefaultLine1Color;
    Line2Color = qg::DefaultLine2Color;
    FontColor = qg::DefaultFontColor;
    StringGrid1->setColors(Line1Color, Line2Color, FontColor);
}
