// Sounds by id through the framework's sound manager.
#include "framework/audio/sound_manager.h"
#include "game/presentation/game_app.h"

namespace Frost {

void GameApp::PlayGameSound(int id, bool looping, bool autoRelease) {
  if (soundManager == nullptr) return;
  // The music loop is not even asked for before the loading thread has passed its row.
  if (id == kSoundMusicLoop && !musicLoopReady.load()) return;
  SoundInstance* instance = soundManager->AllocateInstance(id);
  if (instance != nullptr) instance->Play(looping, autoRelease);
}

bool GameApp::IsSoundPlaying(int id) { return soundManager != nullptr && soundManager->IsSoundIdPlaying(id); }

void GameApp::StopSound(int id) {
  if (soundManager != nullptr) soundManager->StopSoundId(id);
}

}  // namespace Frost
