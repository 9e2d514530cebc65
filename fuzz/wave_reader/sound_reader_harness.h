// What the three sound reader harnesses share: one device on the manual output, and the bytes
// handed to a reader as a file in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "framework/audio/sound_readers.h"
#include "platform/dsound/dsound.h"
#include "tests/support/manual_audio_device.h"

inline dsound::DirectSound* HarnessDevice() {
  static dsound::DirectSound* device = [] {
    dsound::DirectSound* made = nullptr;
    dsound::DirectSoundCreateOn(std::make_unique<dsound::ManualAudioDevice>(), &made);
    made->SetCooperativeLevel(reinterpret_cast<win::HWND>(static_cast<uintptr_t>(0x1000)), dsound::DSSCL_PRIORITY);
    return made;
  }();
  return device;
}

inline int RunSoundReader(bool (*read)(dsound::DirectSound*, std::FILE*, Frost::DecodedSound*), const uint8_t* data,
                          size_t size, bool readerCloses) {
  if (size == 0) return 0;
  std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (file == nullptr) return 0;
  Frost::DecodedSound sound;
  if (read(HarnessDevice(), file, &sound)) sound.buffer->Release();
  if (!readerCloses) std::fclose(file);
  return 0;
}
