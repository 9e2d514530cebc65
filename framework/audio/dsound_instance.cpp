// Sound instances: play state, the auto-release rule and volume, pan and pitch of a duplicate.
#include "framework/audio/dsound_instance.h"

#include <algorithm>
#include <cmath>

#include "framework/audio/dsound_manager.h"
#include "framework/audio/volume_to_attenuation.h"

namespace Frost {

// Each instance plays its own duplicate of a shared source buffer, so the same sound can run
// several times with separate volume, pan and pitch. Setters store their value and recompute the
// whole result, so their order does not matter. Without a duplicate the settings are still stored
// but nothing sounds. Play arms the auto-release rule, and CheckDiscarded, when polled, turns a
// finished instance into a discarded one.
DSoundInstance::DSoundInstance(DSoundManager* manager, dsound::DirectSoundBuffer* source, int id)
    : manager_(manager), soundId_(id) {
  if (source != nullptr && manager_->Device() != nullptr) {
    // A duplicate that cannot be made leaves the instance silent; the game goes on.
    if (manager_->Device()->DuplicateSoundBuffer(source, &duplicate_) == dsound::DS_OK) {
      uint32_t frequency = 0;
      if (duplicate_->GetFrequency(&frequency) == dsound::DS_OK) defaultFrequency_ = frequency;
    } else {
      duplicate_ = nullptr;
    }
  }
  ApplyVolume();
}

DSoundInstance::~DSoundInstance() {
  if (duplicate_ != nullptr) duplicate_->Release();
}

// This only stops and marks the instance; nothing is deleted here, and the mark is not taken back.
void DSoundInstance::Discard() {
  Stop();
  discarded_ = true;
}

void DSoundInstance::SetDefaultVolume(double volume) {
  defaultVolume_ = volume;
  ApplyVolume();
}

void DSoundInstance::SetDefaultPan(int pan) {
  defaultPan_ = pan;
  ApplyPan();
}

void DSoundInstance::ShiftPitch(double steps) {
  if (duplicate_ == nullptr) return;
  // The factor is the twelfth root of two, so 12 steps turn 22050 Hz into 44100. Starting from the
  // default frequency keeps repeated shifts from adding up.
  double frequency = defaultFrequency_ * std::pow(1.0594630943592953, steps);
  frequency = std::clamp(frequency, 100.0, 100000.0);
  duplicate_->SetFrequency(static_cast<uint32_t>(frequency));
}

void DSoundInstance::SetVolume(double volume) {
  volume_ = volume;
  ApplyVolume();
}

void DSoundInstance::SetPan(int pan) {
  pan_ = pan;
  ApplyPan();
}

bool DSoundInstance::Play(bool looping, bool autoRelease) {
  // Stop clears autoRelease_, so it must come before the new value is set. Both flags are set even
  // without a duplicate, so that a silent auto-release instance is still discarded.
  Stop();
  hasPlayed_ = true;
  autoRelease_ = autoRelease;
  if (duplicate_ == nullptr) return false;
  return duplicate_->Play(0, 0, looping ? dsound::DSBPLAY_LOOPING : 0) == dsound::DS_OK;
}

// Halt rewinds but leaves autoRelease_ set, so a halted instance may be discarded at the next
// check; Stop clears it and so keeps the instance.
void DSoundInstance::Halt() {
  if (duplicate_ == nullptr) return;
  duplicate_->Stop();
  duplicate_->SetCurrentPosition(0);
}

void DSoundInstance::Stop() {
  if (duplicate_ == nullptr) return;
  Halt();
  autoRelease_ = false;
}

bool DSoundInstance::IsPlaying() {
  if (!hasPlayed_ || duplicate_ == nullptr) return false;
  uint32_t status = 0;
  return duplicate_->GetStatus(&status) == dsound::DS_OK && (status & dsound::DSBSTATUS_PLAYING) != 0;
}

bool DSoundInstance::CheckDiscarded() {
  // An instance that was never played is not taken for a finished one.
  if (!discarded_ && autoRelease_ && hasPlayed_ && !IsPlaying()) discarded_ = true;
  return discarded_;
}

double DSoundInstance::GetVolume() { return volume_; }

void DSoundInstance::ApplyVolume() {
  if (duplicate_ == nullptr) return;
  duplicate_->SetVolume(VolumeToAttenuation(volume_ * defaultVolume_ * manager_->ScaleFor(soundId_)));
}

void DSoundInstance::ApplyPan() {
  if (duplicate_ == nullptr) return;
  // The two pans add up before the limit applies: 8000 and 5000 give 10000, fully right.
  const int32_t pan = std::clamp(defaultPan_ + pan_, dsound::DSBPAN_LEFT, dsound::DSBPAN_RIGHT);
  duplicate_->SetPan(pan);
}

}  // namespace Frost
