// Back end B: songs on "fmod.dll" through its holder.
#include "framework/audio/fmod_music_interface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Frost {
namespace {

// Plays songs of two kinds through the shared library: samples, which use the song id as their
// channel number, and modules, which are driven by their own handle. The loaders put a song into
// songs_, and the play, fade, pause and volume calls look it up there and branch on whether module
// is set. When the library could not be acquired, the loaders fail and songs_ gets no entry, which
// is why most calls use fmod_ without testing it. An Ogg sample is also saved as a wave file,
// which later loads try first.
constexpr uint32_t kLoopOff = 1;
constexpr uint32_t kLoopNormal = 2;

// Bytes of one sample frame of a mode: channels x bytes per channel.
uint32_t FrameBytes(uint32_t mode) {
  // A missing bit means the larger form: mode 0 is stereo at 16 bits, 2 x 2 = 4 bytes, while mono
  // with 8 bits gives 1.
  return ((mode & fmod::kModeMono) != 0 ? 1u : 2u) * ((mode & fmod::kMode8Bits) != 0 ? 1u : 2u);
}

void PutU16(std::FILE* file, uint32_t v) {
  // Wave files are little-endian, so the bytes are split by hand and do not depend on the host:
  // 0x1234 is written as 34 12.
  const unsigned char bytes[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  std::fwrite(bytes, 1, 2, file);
}
void PutU32(std::FILE* file, uint32_t v) {
  PutU16(file, v & 0xFFFF);
  PutU16(file, v >> 16);
}

}  // namespace

FModMusicInterface::FModMusicInterface(win::HWND /*window*/) { fmod_ = AcquireFmodInstance(); }

FModMusicInterface::~FModMusicInterface() {
  // Only a successful acquire was counted, so a null holder must not be released.
  if (fmod_ != nullptr) ReleaseFmodInstance();
  songs_.clear();
}

// The volume is a product of the scale for the song's kind, the overall volume and the song's own
// current volume, cut to an integer.
void FModMusicInterface::ApplyVolume(int songId, const FModSong& song) {
  if (song.module != nullptr) {
    fmod_->Music_SetMasterVolume(song.module, static_cast<int32_t>(moduleVolumeScale_ * overallVolume_ * song.volume));
  } else {
    fmod_->SetVolume(songId, static_cast<int32_t>(sampleVolumeScale_ * overallVolume_ * song.volume));
  }
}

void FModMusicInterface::StopChannel(int songId, const FModSong& song) {
  if (song.module != nullptr) {
    fmod_->Music_StopSong(song.module);
  } else {
    fmod_->StopSound(songId);
  }
}

// Failure is silent, because the caller already has its sample and the cache only serves later
// loads.
void FModMusicInterface::WriteCachedWave(fmod::Sample sample, const std::string& cachedName) {
  const uint32_t mode = fmod_->Sample_GetMode(sample);
  int32_t frequency = 0;
  fmod_->Sample_GetDefaults(sample, &frequency, nullptr, nullptr, nullptr);
  const uint32_t channels = (mode & fmod::kModeMono) != 0 ? 1 : 2;
  const uint32_t bits = (mode & fmod::kMode8Bits) != 0 ? 8 : 16;
  const uint32_t blockAlign = bits * channels / 8;
  // The length counts sample frames, so it is multiplied by the frame size, in 64 bits to keep a
  // long sample from wrapping.
  const uint64_t dataSize = static_cast<uint64_t>(fmod_->Sample_GetLength(sample)) * blockAlign;
  // The lock takes a signed 32-bit length and the RIFF size adds 36 to it; larger or empty samples
  // are simply not cached.
  if (dataSize == 0 || dataSize > 0x7FFFFFFF - 36) return;
  void* part1 = nullptr;
  void* part2 = nullptr;
  uint32_t bytes1 = 0;
  uint32_t bytes2 = 0;
  if (!fmod_->Sample_Lock(sample, 0, static_cast<int32_t>(dataSize), &part1, &part2, &bytes1, &bytes2)) return;
  // Only the bytes the lock handed out are written, and the header says how many.
  const uint32_t first = part1 != nullptr ? static_cast<uint32_t>(std::min<uint64_t>(bytes1, dataSize)) : 0;
  // The second region gets only what the first left over: with 1000 bytes wanted and regions of
  // 600 and 600, it is 600 and then 400.
  const uint32_t second =
      part2 != nullptr ? static_cast<uint32_t>(std::min<uint64_t>(bytes2, dataSize - first)) : 0;
  const uint32_t written = first + second;
  const std::string temporary = cachedName + ".tmp";
  bool ok = false;
  if (std::FILE* file = std::fopen(temporary.c_str(), "wb")) {
    std::fwrite("RIFF", 1, 4, file);
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make 36.
    PutU32(file, written + 36);
    std::fwrite("WAVEfmt ", 1, 8, file);
    PutU32(file, 16);
    // Format tag 1 is uncompressed PCM.
    PutU16(file, 1);
    PutU16(file, channels);
    PutU32(file, static_cast<uint32_t>(frequency));
    PutU32(file, static_cast<uint32_t>(frequency) * blockAlign);
    PutU16(file, blockAlign);
    PutU16(file, bits);
    std::fwrite("data", 1, 4, file);
    PutU32(file, written);
    if (first > 0) std::fwrite(part1, 1, first, file);
    if (second > 0) std::fwrite(part2, 1, second, file);
    ok = std::ferror(file) == 0;
    // Closing flushes the last bytes and can itself fail, so its result counts too. It stands
    // first in the condition so that the file is closed even after a write error.
    ok = std::fclose(file) == 0 && ok;
  }
  // Reached also when the file could not be opened, so that a successful lock is always paired
  // with an unlock.
  fmod_->Sample_Unlock(sample, part1, part2, bytes1, bytes2);
  // A cache that could not be written whole never replaces anything.
  if (!ok || std::rename(temporary.c_str(), cachedName.c_str()) != 0) std::remove(temporary.c_str());
}

// The path comes without an extension. For music/theme it tries music/cached_theme.wav and then
// music/theme.ogg, saving the latter under the cached name. The caller owns the returned sample.
fmod::Sample FModMusicInterface::LoadSampleFile(const std::string& path) {
  if (fmod_ == nullptr) return nullptr;
  const size_t separator = path.find_last_of("/\\");
  const std::string folder = separator == std::string::npos ? "" : path.substr(0, separator + 1);
  const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  const std::string cachedName = folder + "cached_" + name + ".wav";
  if (fmod::Sample cached = fmod_->Sample_Load(-1, cachedName.c_str(), 0, 0)) return cached;
  fmod::Sample sample = fmod_->Sample_Load(-1, (path + ".ogg").c_str(), 0, 0);
  if (sample != nullptr) WriteCachedWave(sample, cachedName);
  return sample;
}

// Takes ownership of the sample. emplace does not replace an entry, so an id in use keeps its
// earlier song and the new sample is freed at once. The loaders still return true then.
void FModMusicInterface::InsertSample(int songId, fmod::Sample sample, bool looping) {
  FModSong song;
  song.sample = sample;
  song.looping = looping;
  if (!songs_.emplace(songId, song).second) fmod_->Sample_Free(sample);
}

bool FModMusicInterface::LoadSongSample(int songId, const std::string& path, bool looping) {
  fmod::Sample sample = LoadSampleFile(path);
  if (sample == nullptr) return false;
  InsertSample(songId, sample, looping);
  return true;
}

// Joins two samples into one so that the intro runs into the loop without switching channels. Both
// sources are temporary and freed on every path; only the joined sample reaches songs_.
bool FModMusicInterface::LoadSongSampleWithIntro(int songId, const std::string& introPath,
                                                 const std::string& loopPath, bool looping) {
  fmod::Sample intro = LoadSampleFile(introPath);
  fmod::Sample loop = LoadSampleFile(loopPath);
  auto freeSources = [&] {
    if (intro != nullptr) fmod_->Sample_Free(intro);
    if (loop != nullptr) fmod_->Sample_Free(loop);
  };
  if (intro == nullptr || loop == nullptr) {
    freeSources();
    return false;
  }
  int32_t introFrequency = 0;
  int32_t loopFrequency = 0;
  fmod_->Sample_GetDefaults(intro, &introFrequency, nullptr, nullptr, nullptr);
  fmod_->Sample_GetDefaults(loop, &loopFrequency, nullptr, nullptr, nullptr);
  const uint32_t mode = fmod_->Sample_GetMode(intro);
  const uint64_t introLength = fmod_->Sample_GetLength(intro);
  const uint64_t loopLength = fmod_->Sample_GetLength(loop);
  const uint64_t frameBytes = FrameBytes(mode);
  const uint64_t introBytes = introLength * frameBytes;
  // An intro of 1000 frames and a loop of 3000 at 4 bytes a frame give 4000 intro bytes and 16000
  // in total.
  const uint64_t totalBytes = (introLength + loopLength) * frameBytes;
  // The bytes are copied unconverted into a sample with one frequency and one mode, so both parts
  // must agree in both. The size limit keeps the casts to int32_t below in range.
  if (introFrequency != loopFrequency || mode != fmod_->Sample_GetMode(loop) || totalBytes > 0x7FFFFFFF) {
    freeSources();
    return false;
  }
  // The allocation is given its length in sample frames, whereas the locks take bytes.
  fmod::Sample joined =
      fmod_->Sample_Alloc(-1, static_cast<int32_t>(introLength + loopLength), mode | fmod::kModeLoopNormal,
                          introFrequency, 255, 128, 0);
  void* target = nullptr;
  void* target2 = nullptr;
  uint32_t targetBytes = 0;
  uint32_t targetBytes2 = 0;
  if (joined == nullptr || !fmod_->Sample_Lock(joined, 0, static_cast<int32_t>(totalBytes), &target, &target2,
                                               &targetBytes, &targetBytes2) || target == nullptr) {
    freeSources();
    if (joined != nullptr) fmod_->Sample_Free(joined);
    return false;
  }
  // Each part's first locked region goes to its place, never past the joined region.
  auto copyInto = [&](fmod::Sample source, uint64_t bytes, uint64_t at) {
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t bytes1 = 0;
    uint32_t bytes2 = 0;
    if (!fmod_->Sample_Lock(source, 0, static_cast<int32_t>(bytes), &part1, &part2, &bytes1, &bytes2)) return;
    // The test on at also keeps the unsigned subtraction below from wrapping around.
    if (part1 != nullptr && at < targetBytes) {
      // With the loop placed at 4000 in a region of 16000, at most 12000 bytes are copied, or
      // fewer if the source region is shorter.
      const uint64_t count = std::min<uint64_t>({bytes1, bytes, targetBytes - at});
      std::memcpy(static_cast<unsigned char*>(target) + at, part1, count);
    }
    fmod_->Sample_Unlock(source, part1, part2, bytes1, bytes2);
  };
  copyInto(intro, introBytes, 0);
  // The loop's bytes start right where the intro's end, with no gap between them.
  copyInto(loop, loopLength * frameBytes, introBytes);
  fmod_->Sample_Unlock(joined, target, target2, targetBytes, targetBytes2);
  freeSources();
  fmod_->Sample_SetLoopPoints(joined, static_cast<int32_t>(introLength), static_cast<int32_t>(loopLength));
  InsertSample(songId, joined, looping);
  return true;
}

bool FModMusicInterface::LoadSong(int songId, const std::string& fileName) {
  if (fmod_ == nullptr) return false;
  fmod::Module module = fmod_->Music_LoadSong(fileName.c_str());
  if (module == nullptr) return false;
  // An id in use keeps its earlier song. The library has no call to free a module: the new one
  // stays loaded, as every module does until the library is closed.
  FModSong song;
  song.module = module;
  songs_.emplace(songId, song);
  return true;
}

// Starts at full level: the volume jumps to the song's limit and a running fade is cancelled. Here
// offset and noLoop act on modules only; a sample follows the looping flag it was loaded with.
void FModMusicInterface::PlaySong(int songId, int offset, bool noLoop) {
  FModSong* song = Find(songId);
  if (song == nullptr) return;
  song->volume = song->volumeLimit;
  song->fadeStep = 0.0;
  if (song->module != nullptr) {
    ApplyVolume(songId, *song);
    fmod_->Music_SetLooping(song->module, noLoop ? 1 : 2);
    fmod_->Music_PlaySong(song->module);
    fmod_->Music_SetOrder(song->module, offset);
    return;
  }
  fmod_->PlaySound(songId, song->sample);
  // Loop mode and volume belong to the channel, so they are set once PlaySound has started the
  // sample on it.
  fmod_->SetLoopMode(songId, song->looping ? kLoopNormal : kLoopOff);
  ApplyVolume(songId, *song);
}

// Unlike PlaySong, this leaves the current volume alone and does not restart a song that is
// already playing, so a song that was fading out can turn round and rise from where it is. An
// offset of -1 keeps a module's position.
void FModMusicInterface::FadeInSong(int songId, int offset, double step, bool noLoop) {
  FModSong* song = Find(songId);
  if (song == nullptr) return;
  song->fadeStep = step;
  if (song->module != nullptr) {
    ApplyVolume(songId, *song);
    fmod_->Music_SetLooping(song->module, noLoop ? 1 : 2);
    if (fmod_->Music_IsPlaying(song->module) == 0) fmod_->Music_PlaySong(song->module);
    if (offset != -1) fmod_->Music_SetOrder(song->module, offset);
    return;
  }
  if (fmod_->IsPlaying(songId) == 0) {
    fmod_->PlaySound(songId, song->sample);
    fmod_->SetLoopMode(songId, song->looping ? kLoopNormal : kLoopOff);
  }
  ApplyVolume(songId, *song);
}

// Only records the fade: a step of 0.02 is stored as -0.02, and nothing is sent to the library
// here.
void FModMusicInterface::FadeOutSong(int songId, bool stopWhenSilent, double step) {
  FModSong* song = Find(songId);
  if (song == nullptr) return;
  song->fadeStep = -step;
  song->stopWhenSilent = stopWhenSilent;
}

void FModMusicInterface::PauseSong(int songId) {
  FModSong* song = Find(songId);
  if (song == nullptr) return;
  if (song->module != nullptr) {
    fmod_->Music_SetPaused(song->module, 1);
  } else {
    fmod_->SetPaused(songId, 1);
  }
}

void FModMusicInterface::ResumeSong(int songId) {
  FModSong* song = Find(songId);
  if (song == nullptr) return;
  if (song->module != nullptr) {
    fmod_->Music_SetPaused(song->module, 0);
  } else {
    fmod_->SetPaused(songId, 0);
  }
}

void FModMusicInterface::SetOverallVolume(double volume) {
  // Without the library the new volume is not even stored.
  if (fmod_ == nullptr) return;
  overallVolume_ = volume;
  // Every loaded song gets the new product at once, playing or not, and fades keep their own
  // progress in song.volume.
  for (auto& [id, song] : songs_) ApplyVolume(id, song);
}

bool FModMusicInterface::IsSongPlaying(int songId) {
  FModSong* song = Find(songId);
  if (song == nullptr) return false;
  // A sample song asks about its own channel.
  if (song->module == nullptr) return fmod_->IsPlaying(songId) != 0;
  return fmod_->Music_IsPlaying(song->module) != 0;
}

}  // namespace Frost
