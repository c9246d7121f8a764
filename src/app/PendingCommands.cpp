// Commands whose features are not built yet: their menu items and buttons stay disabled, and
// their handlers do nothing if reached another way.
#include <QAction>

#include "app/TForm1.h"

void TForm1::disablePendingCommands() {
    for (QAction* action : {Export1, Screenshot1, Print1, Searchonline1, SearchEngines1,
                            Associatedcsvfiles1, About1, Homepage1, Email1})
        action->setEnabled(false);
}

void TForm1::Export1Click() {}
void TForm1::Screenshot1Click() {}
void TForm1::Print1Click() {}
void TForm1::Searchonline1Click() {}
void TForm1::SearchEngines1Click() {}
void TForm1::Associatedcsvfiles1Click() {}
void TForm1::About1Click() {}
void TForm1::Homepage1Click() {}
void TForm1::Email1Click() {}
