// The framework's player of numbered songs. This class is the silent player the game uses: every
// operation does nothing, loading fails and queries answer false. Back ends override any subset.
#pragma once

#include <string>

namespace Frost {

// Volumes are factors 0..1; a fade step is the volume change per UpdateFades.
class MusicInterface {
 public:
  MusicInterface() = default;
  virtual ~MusicInterface() = default;

  virtual bool LoadSong(int songId, const std::string& fileName);
  virtual void PlaySong(int songId, int offset, bool noLoop);
  virtual void StopSong(int songId);
  virtual void PauseSong(int songId);
  virtual void ResumeSong(int songId);
  virtual void StopAllSongs();
  virtual void UnloadSong(int songId);
  virtual void UnloadAllSongs();
  virtual void PauseAllSongs();
  virtual void ResumeAllSongs();
  virtual void FadeInSong(int songId, int offset, double step, bool noLoop);
  virtual void FadeOutSong(int songId, bool stopWhenSilent, double step);
  virtual void FadeOutAllSongs(bool stopWhenSilent, double step);
  virtual void SetSongVolume(int songId, double volume);
  virtual void SetSongVolumeLimit(int songId, double volumeLimit);
  virtual bool IsSongPlaying(int songId);
  virtual void SetOverallVolume(double volume);
  virtual void SetSongAmplification(int songId, double amplification);
  // Called once a frame: advances the fades.
  virtual void UpdateFades();
};

}  // namespace Frost
