// What the song-library back ends do alike: their songs by id, each song's volume, volume limit and
// linear fade, and the operations built on those alone. A back end says how a song's volume
// reaches the library and how a song stops.
#pragma once

#include <map>

#include "framework/audio/music_interface.h"

namespace Frost {

// The volume state every back end keeps per song.
struct SongLevels {
  double volume = 0.0;
  double fadeStep = 0.0;  // volume change per UpdateFades
  double volumeLimit = 1.0;
  bool stopWhenSilent = false;
};

template <typename SongType>
class SongTableMusicInterface : public MusicInterface {
 public:
  void StopSong(int songId) override {
    SongType* song = Find(songId);
    if (song == nullptr) return;
    song->volume = 0.0;
    StopChannel(songId, *song);
  }

  void StopAllSongs() override {
    if (!HasLibrary()) return;
    for (auto& [id, song] : songs_) StopSong(id);
  }

  void FadeOutAllSongs(bool stopWhenSilent, double step) override {
    if (!HasLibrary()) return;
    for (auto& [id, song] : songs_) {
      song.fadeStep = -step;
      song.stopWhenSilent = stopWhenSilent;
    }
  }

  void SetSongVolume(int songId, double volume) override {
    SongType* song = Find(songId);
    if (song == nullptr) return;
    song->volume = volume;
    ApplyVolume(songId, *song);
  }

  // Moves every fading song by its step: a fade in ends at the song's limit, a fade out at silence,
  // where the song stops when it was asked to.
  void UpdateFades() override {
    if (!HasLibrary()) return;
    for (auto& [id, song] : songs_) {
      if (song.fadeStep == 0.0) continue;
      song.volume += song.fadeStep;
      if (song.volume > song.volumeLimit) {
        song.volume = song.volumeLimit;
        song.fadeStep = 0.0;
      }
      if (song.volume < 0.0) {
        song.volume = 0.0;
        song.fadeStep = 0.0;
        if (song.stopWhenSilent) StopChannel(id, song);
      }
      ApplyVolume(id, song);
    }
  }

  // The song under an id, null when none (for inspection).
  const SongType* Song(int songId) const {
    auto it = songs_.find(songId);
    return it == songs_.end() ? nullptr : &it->second;
  }

 protected:
  // Whether the back end's library is loaded; without it every operation does nothing.
  virtual bool HasLibrary() const = 0;
  // Hands the song's volume to the library.
  virtual void ApplyVolume(int songId, const SongType& song) = 0;
  // Stops the song's playback in the library (its volume state stays as it is).
  virtual void StopChannel(int songId, const SongType& song) = 0;

  // The song under an id; null when none, or when the library is not loaded.
  SongType* Find(int songId) {
    if (!HasLibrary()) return nullptr;
    auto it = songs_.find(songId);
    return it == songs_.end() ? nullptr : &it->second;
  }

  std::map<int, SongType> songs_;
};

}  // namespace Frost
