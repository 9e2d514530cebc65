// Back end B of the music interface: numbered songs (tracker modules and samples) on the song
// library "fmod.dll", each with its own volume, volume limit and linear fade, scaled by an overall
// volume; samples may join an intro and a loop. The game does not switch it on: it makes no such
// back end (its music is a looping sound; its music interface is the silent one). Without the
// library every operation does nothing.
#pragma once

#include <string>

#include "framework/audio/fmod_instance.h"
#include "framework/audio/song_table.h"
#include "platform/win/win_defs.h"

namespace Frost {

// A sample song plays on the library's channel numbered by its song id.
struct FModSong : SongLevels {
  fmod::Sample sample = nullptr;  // null for a module
  fmod::Module module = nullptr;  // null for a sample
  bool looping = false;  // samples only
};

class FModMusicInterface : public SongTableMusicInterface<FModSong> {
 public:
  explicit FModMusicInterface(win::HWND window);
  ~FModMusicInterface() override;
  FModMusicInterface(const FModMusicInterface&) = delete;
  FModMusicInterface& operator=(const FModMusicInterface&) = delete;

  bool LoadSong(int songId, const std::string& fileName) override;
  void PlaySong(int songId, int offset, bool noLoop) override;
  void PauseSong(int songId) override;
  void ResumeSong(int songId) override;
  void FadeInSong(int songId, int offset, double step, bool noLoop) override;
  void FadeOutSong(int songId, bool stopWhenSilent, double step) override;
  bool IsSongPlaying(int songId) override;
  void SetOverallVolume(double volume) override;

  // One looping sample of the intro followed by the loop (both loaded as by LoadSampleFile); the
  // two must have the same frequency and mode.
  virtual bool LoadSongSampleWithIntro(int songId, const std::string& introPath, const std::string& loopPath,
                                       bool looping);
  virtual bool LoadSongSample(int songId, const std::string& path, bool looping);

  // The sample of `path` (without extension): folder + "cached_" + name + ".wav" when present,
  // else path + ".ogg", from which that cached WAV file is then written.
  fmod::Sample LoadSampleFile(const std::string& path);

 private:
  bool HasLibrary() const override { return fmod_ != nullptr; }
  void ApplyVolume(int songId, const FModSong& song) override;
  void StopChannel(int songId, const FModSong& song) override;
  // Writes the sample's PCM as a WAV file, through a temporary file renamed into place.
  void WriteCachedWave(fmod::Sample sample, const std::string& cachedName);
  // Inserts a sample song; an id in use keeps its earlier song and the new sample is freed.
  void InsertSample(int songId, fmod::Sample sample, bool looping);

  FMOD_INSTANCE* fmod_ = nullptr;
  double overallVolume_ = 1.0;
  int moduleVolumeScale_ = 100;
  int sampleVolumeScale_ = 100;
};

}  // namespace Frost
