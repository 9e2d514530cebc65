// Fills the twelve dialog records with their built-in contents (all closed, nothing pressed).
#pragma once

#include "game/interface/dialogs.h"

void BuildDialogDefinitions();
