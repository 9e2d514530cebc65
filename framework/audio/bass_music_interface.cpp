// Back end A: songs on "bass.dll" through its holder.
#include "framework/audio/bass_music_interface.h"

#include <algorithm>

#include "framework/util/string_utils.h"
#include "platform/dsound/wave_out_volume.h"

namespace Frost {
namespace {

// Songs live in songs_ by id, each holding either a module or a stream handle; the public calls
// look one up, change its levels and pass its handle to the library. LoadSong must succeed before
// the other calls on an id have an effect. Without the library it refuses, and the calls that walk
// the whole table return early. The fade calls only set the step and the stop rule, and do not
// step the volume themselves.
int32_t Percent(double volume) { return static_cast<int32_t>(volume * 100); }

// Values outside the valid ranges, which tell the library to leave that attribute alone, so
// ApplyVolume changes only the volume.
constexpr int32_t kKeepFrequency = -1;
constexpr int32_t kKeepPan = -101;
constexpr uint32_t kLoop = 4;
constexpr uint32_t kNewerMusicFlag = 0x200;

}  // namespace

BassMusicInterface::BassMusicInterface(win::HWND window) {
  bass_ = AcquireBassInstance();
  // Starting the library may change the system's wave volume: put back what was there.
  uint32_t waveVolume = 0;
  // If reading fails, nothing is written back; otherwise the initial 0 would mute the output.
  const bool waveVolumeRead = dsound::GetWaveOutVolume(&waveVolume);
  if (bass_ != nullptr) {
    // The holder fills only the pointer of the matching call form, so the other one is null here.
    if (bass_->newerInterface) {
      bass_->Init(1, 44100, 0, window, nullptr);
      bass_->SetConfig(0, 2000);
    } else {
      bass_->InitOld(-1, 44100, 0, window);
    }
  }
  if (waveVolumeRead) dsound::SetWaveOutVolume(waveVolume);
  if (bass_ != nullptr) bass_->Start();
  globalVolumeScale_ = 40;
}

BassMusicInterface::~BassMusicInterface() {
  if (bass_ != nullptr) {
    // Stop and Free must run before the release, which may unload the library and its functions
    // with it. The songs need no freeing one by one, as BASS_Free drops their channels.
    bass_->Stop();
    bass_->Free();
    ReleaseBassInstance();
  }
  songs_.clear();
}

// Percent cuts instead of rounding: a volume of 0.999 is sent as 99.
void BassMusicInterface::ApplyVolume(int /*songId*/, const BassSong& song) {
  bass_->ChannelSetAttributes(song.Handle(), kKeepFrequency, Percent(song.volume), kKeepPan);
}

void BassMusicInterface::StopChannel(int /*songId*/, const BassSong& song) { bass_->ChannelStop(song.Handle()); }

void BassMusicInterface::Free(const BassSong& song) {
  if (song.module != 0) {
    bass_->MusicFree(song.module);
  } else {
    bass_->StreamFree(song.stream);
  }
}

bool BassMusicInterface::LoadSong(int songId, const std::string& fileName) {
  if (bass_ == nullptr) return false;
  // Only the part after the last dot counts: "Theme.OGG" is a stream, while a name without a dot
  // is loaded as a module.
  const size_t dot = fileName.rfind('.');
  const std::string extension = dot == std::string::npos ? "" : ToLowerCopy(fileName.substr(dot + 1));
  BassSong song;
  if (extension == "wav" || extension == "ogg" || extension == "mp3") {
    song.stream = bass_->StreamCreateFile(0, fileName.c_str(), 0, 0, 0);
  } else if (bass_->newerInterface) {
    song.module = bass_->MusicLoad(0, fileName.c_str(), 0, 0, 0x204, 0);
  } else {
    song.module = bass_->MusicLoadOld(0, fileName.c_str(), 0, 0, 4);
  }
  if (song.Handle() == 0) return false;
  // An id in use keeps its earlier song; the new handle is not kept, so it is freed.
  if (!songs_.emplace(songId, song).second) Free(song);
  return true;
}

// For a stream, offset -1 plays on without a flush, 0 starts over, and a positive offset starts
// over and then moves. For a module the offset goes straight to the library; a looping one on the
// newer interface gets the flags 4 | 0x200 = 0x204.
void BassMusicInterface::Start(const BassSong& song, int offset, bool noLoop) {
  const uint32_t loop = noLoop ? 0 : kLoop;
  if (song.module != 0) {
    const uint32_t flags = loop | (bass_->newerInterface ? kNewerMusicFlag : 0);
    bass_->MusicPlayEx(song.module, static_cast<uint32_t>(offset), static_cast<int32_t>(flags), 1);
    return;
  }
  bass_->StreamPlay(song.stream, offset != -1 ? 1 : 0, loop);
  // The entry point is optional; without it the stream plays from its beginning.
  if (offset > 0 && bass_->ChannelSetPosition != nullptr) {
    bass_->ChannelSetPosition(song.stream, static_cast<uint64_t>(offset));
  }
}

void BassMusicInterface::PlaySong(int songId, int offset, bool noLoop) {
  BassSong* song = Find(songId);
  if (song == nullptr) return;
  // Playing cancels a running fade and jumps to the limit, set before the start so that the first
  // sound already has the right level.
  song->volume = song->volumeLimit;
  song->fadeStep = 0.0;
  song->stopWhenSilent = noLoop;
  ApplyVolume(songId, *song);
  bass_->ChannelStop(song->Handle());
  Start(*song, offset, noLoop);
}

// Unlike PlaySong this keeps the current volume: a song caught at 0.4 while fading out rises from
// 0.4.
void BassMusicInterface::FadeInSong(int songId, int offset, double step, bool noLoop) {
  BassSong* song = Find(songId);
  if (song == nullptr) return;
  song->fadeStep = step;
  song->stopWhenSilent = noLoop;
  bass_->ChannelStop(song->Handle());
  ApplyVolume(songId, *song);
  if (song->module != 0 && offset == -1) {
    // This call takes neither a position nor flags.
    bass_->MusicPlay(song->module);
  } else {
    Start(*song, offset, noLoop);
  }
}

void BassMusicInterface::FadeOutSong(int songId, bool stopWhenSilent, double step) {
  BassSong* song = Find(songId);
  if (song == nullptr) return;
  // The caller passes a positive step, negated here. A song already silent gets no downward step.
  if (song->volume != 0.0) song->fadeStep = -step;
  song->stopWhenSilent = stopWhenSilent;
}

void BassMusicInterface::PauseSong(int songId) {
  if (BassSong* song = Find(songId)) bass_->ChannelPause(song->Handle());
}

void BassMusicInterface::ResumeSong(int songId) {
  if (BassSong* song = Find(songId)) bass_->ChannelResume(song->Handle());
}

void BassMusicInterface::PauseAllSongs() {
  if (bass_ == nullptr) return;
  for (auto& [id, song] : songs_) bass_->ChannelPause(song.Handle());
}

void BassMusicInterface::ResumeAllSongs() {
  if (bass_ == nullptr) return;
  for (auto& [id, song] : songs_) bass_->ChannelResume(song.Handle());
}

void BassMusicInterface::UnloadSong(int songId) {
  BassSong* song = Find(songId);
  if (song == nullptr) return;
  // The order matters: the handle is stopped, then freed, and the entry goes last because `song`
  // points into the table.
  StopSong(songId);
  Free(*song);
  songs_.erase(songId);
}

void BassMusicInterface::UnloadAllSongs() {
  if (bass_ == nullptr) return;
  StopAllSongs();
  for (auto& [id, song] : songs_) Free(song);
  songs_.clear();
}

// Lowering the limit pulls the volume down at once, but raising it does not lift it: 0.8 under a
// limit of 0.5 becomes 0.5 and stays there when the limit returns to 1.
void BassMusicInterface::SetSongVolumeLimit(int songId, double volumeLimit) {
  BassSong* song = Find(songId);
  if (song == nullptr) return;
  song->volumeLimit = volumeLimit;
  song->volume = std::min(volumeLimit, song->volume);
  ApplyVolume(songId, *song);
}

bool BassMusicInterface::IsSongPlaying(int songId) {
  BassSong* song = Find(songId);
  // 1 is the library's code for playing; a paused or stalled channel reports another and counts as
  // not playing.
  return song != nullptr && bass_->ChannelIsActive(song->Handle()) == 1;
}

void BassMusicInterface::SetOverallVolume(double volume) {
  if (bass_ == nullptr) return;
  if (bass_->newerInterface) {
    bass_->SetConfig(6, static_cast<uint32_t>(Percent(volume)));
    bass_->SetConfig(5, static_cast<uint32_t>(Percent(volume)));
  } else if (bass_->SetGlobalVolumes != nullptr) {
    // A volume of 0.5 gives 20 for all three kinds. If this function is absent, SetVolume is
    // present, since the holder rejects a library that lacks both.
    const auto scaled = static_cast<int32_t>(globalVolumeScale_ * volume);
    bass_->SetGlobalVolumes(scaled, scaled, scaled);
  } else {
    // An older library with only the output volume: that one, in percent.
    bass_->SetVolume(static_cast<uint32_t>(Percent(volume)));
  }
}

void BassMusicInterface::SetSongAmplification(int songId, double amplification) {
  if (BassSong* song = Find(songId)) bass_->MusicSetAmplify(song->Handle(), static_cast<uint32_t>(Percent(amplification)));
}

}  // namespace Frost
