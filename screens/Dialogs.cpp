#include "screens/Dialogs.h"

// The level-completed dialog is laid out from configuration by the screens; until that builder
// exists a solve is recorded but opens no dialog.
void Dialogs::buildLevelCompleted(NLayer* /*layer*/) {}
