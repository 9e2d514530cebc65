// Storage of the live game state and the tuning variables outside it.
#include "game/data/game_state.h"

GameStateBlock Game{};

float NewScoreMultX000 = 0, NewScoreMultY000 = 0;
float LevelMapTime000 = 0, LevelMapTime001 = 0;
float LevelMapFadeTime000 = 0;
int32_t GenerateLevelsH = 0;
int32_t MaxCornerBlinkTime = 0, MaxChromeTime = 0;
int32_t AutoHelpTime = 0, AutoHelpTimeInfo = 0;
