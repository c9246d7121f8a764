// Commands whose features are not built yet: their menu items and buttons stay disabled, and
// their handlers do nothing if reached another way.
#include <QAction>

#include "app/TForm1.h"

void TForm1::disablePendingCommands() {
    for (QAction* action : {Checkversion1}) action->setEnabled(false);
}

void TForm1::Checkversion1Click() {}
