// Device and buffers over the mixer: every buffer is a voice; a duplicate is a voice on the same
// samples. Voice fields change only under the output's lock.
#include "platform/dsound/dsound.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/dsound/mixer.h"

namespace dsound {

// What the device and its buffers share; it lives until the device and every buffer are gone.
struct DeviceCore {
  // Members are destroyed in reverse order, so the mixer goes before the output that pulls from
  // it. That is why ~DirectSound closes the output before it lets go of the core.
  std::unique_ptr<AudioDevice> output;
  Mixer mixer;
  FaultPlan faults;
};

// Replaces any plan already pending for that operation; an `nth` of 0 or less cancels it.
void FaultPlan::Fail(FaultOperation operation, int nth, HRESULT code) {
  std::lock_guard<std::mutex> hold(lock_);
  entries_[static_cast<int>(operation)] = Entry{nth, code};
}

HRESULT FaultPlan::Next(FaultOperation operation) {
  std::lock_guard<std::mutex> hold(lock_);
  Entry& entry = entries_[static_cast<int>(operation)];
  if (entry.remaining <= 0) return DS_OK;
  // Counts down to the planned call. With nth = 3 the first two calls leave 2 and 1 and pass; the
  // third leaves 0 and returns the code. The count then stays at 0, so a plan fires once.
  if (--entry.remaining > 0) return DS_OK;
  return entry.code;
}

namespace {

bool ValidSecondaryFormat(const WAVEFORMATEX& f) {
  // The derived fields must agree with the others: 16-bit stereo at 22050 Hz needs a block align
  // of 4 and 88200 bytes a second. Accepted formats have a block align of at least 1, which the
  // later divisions by BlockAlign() rely on.
  return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
         (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec >= DSBFREQUENCY_MIN &&
         f.nSamplesPerSec <= DSBFREQUENCY_MAX && f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8 &&
         f.nAvgBytesPerSec == f.nBlockAlign * f.nSamplesPerSec;
}

}  // namespace

DirectSoundBuffer::DirectSoundBuffer(std::shared_ptr<DeviceCore> core, uint32_t flags)
    : core_(std::move(core)), flags_(flags) {}

DirectSoundBuffer::~DirectSoundBuffer() {
  if (voice_ != nullptr) {
    // The mixer holds a plain pointer to the voice, so it must leave the list under the lock
    // before `voice_` is freed. The lock is let go at the end of this scope, while `core_` still
    // keeps the output alive.
    DeviceLock hold(core_->output.get());
    core_->mixer.Remove(voice_.get());
  }
}

void DirectSoundBuffer::Release() { delete this; }

HRESULT DirectSoundBuffer::GetFormat(WAVEFORMATEX* format) const {
  if (format == nullptr) return DSERR_INVALIDPARAM;
  // The primary buffer has no voice and gives back what SetFormat stored, all zeros until then. A
  // secondary buffer rebuilds the format from its samples, whose format fields are fixed at
  // creation and need no lock.
  if (voice_ == nullptr) {
    *format = primaryFormat_;
    return DS_OK;
  }
  const SampleData& data = *voice_->samples;
  WAVEFORMATEX f;
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = data.channels;
  f.nSamplesPerSec = data.samplesPerSec;
  f.wBitsPerSample = data.bitsPerSample;
  f.nBlockAlign = static_cast<uint16_t>(data.BlockAlign());
  f.nAvgBytesPerSec = data.BlockAlign() * data.samplesPerSec;
  *format = f;
  return DS_OK;
}

HRESULT DirectSoundBuffer::SetFormat(const WAVEFORMATEX* format) {
  if (voice_ != nullptr) return DSERR_INVALIDCALL;
  if (format == nullptr || format->wFormatTag != WAVE_FORMAT_PCM) return DSERR_BADFORMAT;
  // Only remembered for GetFormat; the mixer goes on rendering at its own fixed rate.
  primaryFormat_ = *format;
  return DS_OK;
}

HRESULT DirectSoundBuffer::GetFrequency(uint32_t* frequency) const {
  if (voice_ == nullptr || frequency == nullptr) return DSERR_INVALIDCALL;
  if ((flags_ & DSBCAPS_CTRLFREQUENCY) == 0) return DSERR_CONTROLUNAVAIL;
  DeviceLock hold(core_->output.get());
  *frequency = voice_->frequency;
  return DS_OK;
}

HRESULT DirectSoundBuffer::SetFrequency(uint32_t frequency) {
  if (voice_ == nullptr) return DSERR_INVALIDCALL;
  if ((flags_ & DSBCAPS_CTRLFREQUENCY) == 0) return DSERR_CONTROLUNAVAIL;
  // Must come before the range check, since DSBFREQUENCY_ORIGINAL is 0 and would fail the minimum
  // of 100.
  if (frequency == DSBFREQUENCY_ORIGINAL) frequency = voice_->samples->samplesPerSec;
  if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
  DeviceLock hold(core_->output.get());
  voice_->frequency = frequency;
  return DS_OK;
}

HRESULT DirectSoundBuffer::SetVolume(int32_t volume) {
  if (voice_ == nullptr) return DSERR_INVALIDCALL;
  if ((flags_ & DSBCAPS_CTRLVOLUME) == 0) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  levels_.volume = volume;
  // Each gain depends on volume and pan together, so both are worked out again from the stored
  // levels whichever one changed.
  ApplyLevels();
  return DS_OK;
}

HRESULT DirectSoundBuffer::SetPan(int32_t pan) {
  if (voice_ == nullptr) return DSERR_INVALIDCALL;
  if ((flags_ & DSBCAPS_CTRLPAN) == 0) return DSERR_CONTROLUNAVAIL;
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  levels_.pan = pan;
  ApplyLevels();
  return DS_OK;
}

void DirectSoundBuffer::ApplyLevels() {
  float left = 1.0f;
  float right = 1.0f;
  VolumePanToGains(levels_.volume, levels_.pan, &left, &right);
  // The gains are computed before the lock is taken, so rendering waits only for two stores and
  // never sees one side changed without the other.
  DeviceLock hold(core_->output.get());
  voice_->gainLeft = left;
  voice_->gainRight = right;
}

HRESULT DirectSoundBuffer::Play(uint32_t reserved, uint32_t priority, uint32_t flags) {
  if (voice_ == nullptr || reserved != 0 || priority != 0) return DSERR_INVALIDCALL;
  if (locked_) return DSERR_INVALIDCALL;
  // Asked only after the call's own checks, so a call refused for its arguments or state does not
  // use up a planned fault's count.
  if (HRESULT fault = core_->faults.Next(FaultOperation::Play); FAILED(fault)) return fault;
  DeviceLock hold(core_->output.get());
  // The position is left alone: a stopped voice resumes where it was, and one already playing
  // carries on with the new looping flag.
  voice_->looping = (flags & DSBPLAY_LOOPING) != 0;
  voice_->playing.store(true);
  return DS_OK;
}

HRESULT DirectSoundBuffer::Stop() {
  if (voice_ == nullptr) return DSERR_INVALIDCALL;
  DeviceLock hold(core_->output.get());
  voice_->playing.store(false);
  return DS_OK;
}

HRESULT DirectSoundBuffer::SetCurrentPosition(uint32_t bytes) {
  if (voice_ == nullptr) return DSERR_INVALIDCALL;
  const SampleData& data = *voice_->samples;
  if (bytes >= data.bytes.size()) return DSERR_INVALIDPARAM;
  DeviceLock hold(core_->output.get());
  // Rounds down to a whole frame and puts it in the upper 32 bits, clearing the fraction. With
  // 4-byte frames, byte 10 becomes frame 2, which GetCurrentPosition reports as byte 8.
  voice_->position = static_cast<uint64_t>(bytes / data.BlockAlign()) << 32;
  return DS_OK;
}

HRESULT DirectSoundBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) const {
  if (voice_ == nullptr) return DSERR_INVALIDCALL;
  DeviceLock hold(core_->output.get());
  const uint32_t bytes = static_cast<uint32_t>(voice_->position >> 32) * voice_->samples->BlockAlign();
  if (play != nullptr) *play = bytes;
  // There is no separate write cursor, so both results are the same frame start.
  if (write != nullptr) *write = bytes;
  return DS_OK;
}

HRESULT DirectSoundBuffer::GetStatus(uint32_t* status) const {
  if (status == nullptr) return DSERR_INVALIDPARAM;
  *status = 0;
  if (voice_ == nullptr) return DS_OK;
  if (voice_->playing.load()) {
    *status = DSBSTATUS_PLAYING;
    DeviceLock hold(core_->output.get());
    // `looping` keeps its value after a voice stops, so it is reported only together with playing.
    if (voice_->looping) *status |= DSBSTATUS_LOOPING;
  }
  return DS_OK;
}

HRESULT DirectSoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1,
                                void** part2, uint32_t* bytes2, uint32_t /*flags*/) {
  if (voice_ == nullptr || part1 == nullptr || bytes1 == nullptr) return DSERR_INVALIDPARAM;
  SampleData& data = *voice_->samples;
  if (offset >= data.bytes.size() || bytes == 0 || bytes > data.bytes.size()) return DSERR_INVALIDPARAM;
  // More than one owner of the samples means a duplicate exists, whose voice could be reading them
  // while the caller writes.
  if (locked_ || voice_->samples.use_count() > 1 || voice_->playing.load()) return DSERR_INVALIDCALL;
  if (HRESULT fault = core_->faults.Next(FaultOperation::Lock); FAILED(fault)) return fault;
  // With 1000 bytes, offset 900 and a request for 300, the first part is the 100 bytes up to the
  // end and the second is 200 bytes from the start.
  const uint32_t first = std::min<uint32_t>(bytes, static_cast<uint32_t>(data.bytes.size()) - offset);
  *part1 = data.bytes.data() + offset;
  *bytes1 = first;
  // A region that runs past the end wraps to the start, as in a circular buffer.
  if (part2 != nullptr) *part2 = first < bytes ? data.bytes.data() : nullptr;
  // 0 when nothing wraps. A caller that passes no second part can still tell from `bytes1` that it
  // got less than it asked for.
  if (bytes2 != nullptr) *bytes2 = bytes - first;
  // Set last, so a refused or failed Lock leaves the buffer unlocked. Until Unlock it bars Play,
  // another Lock and duplication.
  locked_ = true;
  return DS_OK;
}

// The caller wrote straight into the samples, so there is nothing to copy back and the sizes are
// not used.
HRESULT DirectSoundBuffer::Unlock(void* part1, uint32_t /*bytes1*/, void* /*part2*/, uint32_t /*bytes2*/) {
  if (voice_ == nullptr || !locked_ || part1 == nullptr) return DSERR_INVALIDCALL;
  // Cleared before the fault is asked for: even an Unlock that returns a planned failure ends the
  // lock, and a second call gets DSERR_INVALIDCALL.
  locked_ = false;
  if (HRESULT fault = core_->faults.Next(FaultOperation::Unlock); FAILED(fault)) return fault;
  return DS_OK;
}

DirectSound::DirectSound(std::shared_ptr<DeviceCore> core) : core_(std::move(core)) {}

DirectSound::~DirectSound() {
  // Buffers still held keep the core alive after this, so the output is closed here and not left
  // to the core's destructor.
  if (core_ != nullptr && core_->output != nullptr) core_->output->Close();
}

void DirectSound::Release() { delete this; }

FaultPlan& DirectSound::Faults() { return core_->faults; }

HRESULT DirectSound::SetCooperativeLevel(win::HWND window, uint32_t level) {
  if (window == nullptr || (level != DSSCL_NORMAL && level != DSSCL_PRIORITY)) return DSERR_INVALIDPARAM;
  // Any accepted level is nonzero; CreateSoundBuffer takes 0 to mean that no level was set yet.
  level_ = level;
  return DS_OK;
}

HRESULT DirectSound::CreateSoundBuffer(const DSBUFFERDESC* description, DirectSoundBuffer** buffer) {
  if (description == nullptr || buffer == nullptr) return DSERR_INVALIDPARAM;
  *buffer = nullptr;
  if (level_ == 0) return DSERR_UNINITIALIZED;
  if ((description->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0) {
    if (level_ < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
    if (description->dwBufferBytes != 0 || description->lpwfxFormat != nullptr) return DSERR_INVALIDPARAM;
    *buffer = new DirectSoundBuffer(core_, description->dwFlags);
    return DS_OK;
  }
  const WAVEFORMATEX* format = description->lpwfxFormat;
  if (format == nullptr || description->dwBufferBytes < DSBSIZE_MIN || description->dwBufferBytes > DSBSIZE_MAX) {
    return DSERR_INVALIDPARAM;
  }
  if (!ValidSecondaryFormat(*format)) return DSERR_BADFORMAT;
  if (HRESULT fault = core_->faults.Next(FaultOperation::CreateBuffer); FAILED(fault)) return fault;

  auto samples = std::make_shared<SampleData>();
  samples->channels = format->nChannels;
  samples->bitsPerSample = format->wBitsPerSample;
  samples->samplesPerSec = format->nSamplesPerSec;
  try {
    // 8-bit silence is 128; 16-bit silence is 0.
    samples->bytes.assign(description->dwBufferBytes, format->wBitsPerSample == 8 ? 128 : 0);
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  auto* made = new DirectSoundBuffer(core_, description->dwFlags);
  made->voice_ = std::make_unique<Voice>();
  made->voice_->samples = std::move(samples);
  made->voice_->frequency = format->nSamplesPerSec;
  {
    // The voice is complete before it is added, because the output may render it as soon as this
    // lock is released.
    DeviceLock hold(core_->output.get());
    core_->mixer.Add(made->voice_.get());
  }
  *buffer = made;
  return DS_OK;
}

HRESULT DirectSound::DuplicateSoundBuffer(DirectSoundBuffer* original, DirectSoundBuffer** duplicate) {
  if (original == nullptr || duplicate == nullptr) return DSERR_INVALIDPARAM;
  *duplicate = nullptr;
  // A duplicate made during a lock would share samples that the caller is still writing.
  if (original->voice_ == nullptr || original->locked_) return DSERR_INVALIDCALL;
  if (HRESULT fault = core_->faults.Next(FaultOperation::Duplicate); FAILED(fault)) return fault;
  auto* made = new DirectSoundBuffer(core_, original->flags_);
  made->voice_ = std::make_unique<Voice>();
  made->voice_->samples = original->voice_->samples;
  // Starts at the samples' own rate, even if SetFrequency changed the original; position and play
  // state start fresh too.
  made->voice_->frequency = original->voice_->samples->samplesPerSec;
  // The levels are copied along with the gains, so a later SetPan on the duplicate still combines
  // with the inherited volume.
  made->levels_ = original->levels_;
  made->voice_->gainLeft = original->voice_->gainLeft;
  made->voice_->gainRight = original->voice_->gainRight;
  {
    DeviceLock hold(core_->output.get());
    core_->mixer.Add(made->voice_.get());
  }
  *duplicate = made;
  return DS_OK;
}

bool DirectSound::OutputLost() { return core_->output->Lost(); }

bool DirectSound::ReopenOutput() {
  // The lock is not held here: closing may wait for a callback that is itself waiting for it.
  core_->output->Close();
  return core_->output->Start(&core_->mixer);
}

std::string DirectSound::OutputFailure() { return core_->output->Failure(); }

void DirectSound::AdvanceSilently(uint32_t ms) {
  constexpr size_t kChunkFrames = 1024;
  int16_t scratch[kChunkFrames * 2];
  // Rounds down to whole frames: 10 ms gives 441, 1 ms gives 44.
  size_t frames = static_cast<size_t>(ms) * Mixer::kOutputRate / 1000;
  // A chunk at a time, as an output pulls, so a thread that changes a voice waits no longer.
  while (frames > 0) {
    const size_t chunk = std::min(frames, kChunkFrames);
    DeviceLock hold(core_->output.get());
    // Rendering is what moves positions and ends voices; the samples in `scratch` are thrown away.
    core_->mixer.Render(scratch, chunk);
    frames -= chunk;
  }
}

HRESULT DirectSoundCreateOn(std::unique_ptr<AudioDevice> device, DirectSound** out, std::string* failure) {
  if (out == nullptr) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (device == nullptr) return DSERR_NODRIVER;
  auto core = std::make_shared<DeviceCore>();
  core->output = std::move(device);
  // The mixer's address stays valid because the core is on the heap and is shared, not moved, from
  // here on. On failure the core goes out of scope and takes the device with it.
  if (!core->output->Start(&core->mixer)) {
    if (failure != nullptr) *failure = core->output->Failure();
    return DSERR_NODRIVER;
  }
  *out = new DirectSound(std::move(core));
  return DS_OK;
}

HRESULT DirectSoundCreate(const void* /*guid*/, DirectSound** out, void* /*outer*/) {
  return DirectSoundCreateOn(NewSdlAudioDevice(), out);
}

}  // namespace dsound
