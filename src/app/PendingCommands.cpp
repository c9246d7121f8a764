// Commands whose features are not built yet: their menu items and buttons stay disabled, and
// their handlers do nothing if reached another way.
#include <QAction>

#include "app/TForm1.h"

void TForm1::disablePendingCommands() {
    // Every command is built: nothing to disable.
}
