// Back end A of the music interface: numbered songs (tracker modules and streamed files) on the
// song library "bass.dll", each with its own volume, volume limit and linear fade. The game does not
// switch it on: it makes no such back end (its music is a looping sound; its music interface is the
// silent one). Without the library every operation does nothing.
#pragma once

#include <string>

#include "framework/audio/bass_instance.h"
#include "framework/audio/song_table.h"
#include "platform/win/win_defs.h"

namespace Frost {

struct BassSong : SongLevels {
  bass::Handle module = 0;  // 0 for a stream
  bass::Handle stream = 0;  // 0 for a module

  bass::Handle Handle() const { return module != 0 ? module : stream; }
};

class BassMusicInterface : public SongTableMusicInterface<BassSong> {
 public:
  explicit BassMusicInterface(win::HWND window);
  ~BassMusicInterface() override;
  BassMusicInterface(const BassMusicInterface&) = delete;
  BassMusicInterface& operator=(const BassMusicInterface&) = delete;

  // "wav", "ogg" and "mp3" files (extension without case) are streams, anything else a module.
  bool LoadSong(int songId, const std::string& fileName) override;
  void PlaySong(int songId, int offset, bool noLoop) override;
  void PauseSong(int songId) override;
  void ResumeSong(int songId) override;
  void UnloadSong(int songId) override;
  void UnloadAllSongs() override;
  void PauseAllSongs() override;
  void ResumeAllSongs() override;
  void FadeInSong(int songId, int offset, double step, bool noLoop) override;
  void FadeOutSong(int songId, bool stopWhenSilent, double step) override;
  void SetSongVolumeLimit(int songId, double volumeLimit) override;
  bool IsSongPlaying(int songId) override;
  void SetOverallVolume(double volume) override;
  void SetSongAmplification(int songId, double amplification) override;

 private:
  bool HasLibrary() const override { return bass_ != nullptr; }
  void ApplyVolume(int songId, const BassSong& song) override;
  void StopChannel(int songId, const BassSong& song) override;
  // Starts a module at `offset` or a stream (flushed unless offset is -1) with the looping rule.
  void Start(const BassSong& song, int offset, bool noLoop);
  void Free(const BassSong& song);

  BASS_INSTANCE* bass_ = nullptr;
  int globalVolumeScale_ = 40;  // the older interface's global volumes at full volume
};

}  // namespace Frost
