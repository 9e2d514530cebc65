// The manager's file search and its readers: each decodes without the lock and publishes the
// finished buffer under it.
#include <cstdio>

#include "framework/audio/dsound_manager.h"
#include "framework/audio/sound_readers.h"

namespace Frost {

bool DSoundManager::LoadSoundFile(int id, const std::string& basePath) {
  if (id < 0 || id >= kSoundCount) return false;
  UnloadSound(id);
  if (device_ == nullptr) return true;
  const size_t separator = basePath.find_last_of("/\\");
  const std::string folder = separator == std::string::npos ? "" : basePath.substr(0, separator + 1);
  const std::string name = separator == std::string::npos ? basePath : basePath.substr(separator + 1);
  if (ReadWaveFile(id, folder + "cached_" + name + ".wav")) return true;
  if (ReadWaveFile(id, basePath + ".wav")) return true;
  // The song-library mode's MP3 step has no decoder here: such files are never found.
  return ReadOggFile(id, basePath + ".ogg") || ReadAuFile(id, basePath + ".au");
}

bool DSoundManager::ReadWith(int id, const std::string& file, StreamReader read, bool readerCloses) {
  if (id < 0 || id >= kSoundCount || device_ == nullptr) return false;
  std::FILE* stream = std::fopen(file.c_str(), "rb");
  if (stream == nullptr) return false;
  DecodedSound sound;
  const bool ok = read(device_, stream, &sound);
  if (!readerCloses) std::fclose(stream);
  if (ok) PublishSound(id, sound.buffer, sound.dataSize);
  return ok;
}

bool DSoundManager::ReadWaveFile(int id, const std::string& file) { return ReadWith(id, file, ReadWaveStream, false); }

bool DSoundManager::ReadOggFile(int id, const std::string& file) { return ReadWith(id, file, ReadOggStream, true); }

bool DSoundManager::ReadAuFile(int id, const std::string& file) { return ReadWith(id, file, ReadAuStream, false); }

}  // namespace Frost
