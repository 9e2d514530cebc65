// Sound files built byte by byte for the tests, and a manager on the manual device with a tick
// clock the test steps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/audio/dsound_manager.h"
#include "platform/dsound/audio_device.h"
#include "platform/win/win_defs.h"
#include "support/manual_audio_device.h"

inline void PutU16(std::string* s, uint32_t v) {
  s->push_back(static_cast<char>(v & 0xFF));
  s->push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void PutU32(std::string* s, uint32_t v) {
  PutU16(s, v & 0xFFFF);
  PutU16(s, v >> 16);
}
inline void PutBigU32(std::string* s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s->push_back(static_cast<char>((v >> shift) & 0xFF));
}

// One RIFF chunk: id, size, body.
inline std::string Chunk(const std::string& id, const std::string& body) {
  std::string s = id;
  PutU32(&s, static_cast<uint32_t>(body.size()));
  return s + body;
}

// A "fmt " body; the byte rate and block alignment are given separately so tests can lie.
inline std::string FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t byteRate,
                              uint16_t blockAlign) {
  std::string s;
  PutU16(&s, tag);
  PutU16(&s, channels);
  PutU32(&s, rate);
  PutU32(&s, byteRate);
  PutU16(&s, blockAlign);
  PutU16(&s, bits);
  return s;
}
inline std::string PcmFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  return Chunk("fmt ", FormatBody(1, channels, rate, bits, rate * align, align));
}

inline std::string Samples16(const std::vector<int16_t>& samples) {
  std::string s;
  for (int16_t v : samples) PutU16(&s, static_cast<uint16_t>(v));
  return s;
}

// "RIFF" size "WAVE" and the chunks.
inline std::string Riff(const std::string& chunks) {
  std::string s = "RIFF";
  PutU32(&s, static_cast<uint32_t>(chunks.size() + 4));
  return s + "WAVE" + chunks;
}

// A 16-bit mono WAV file of the samples.
inline std::string MonoWave(const std::vector<int16_t>& samples, uint32_t rate = 44100) {
  return Riff(PcmFormat(1, rate, 16) + Chunk("data", Samples16(samples)));
}

// ".snd" with its five words, then the data at the given offset.
inline std::string AuFile(uint32_t encoding, uint32_t rate, uint32_t channels, const std::string& data,
                          uint32_t sizeField) {
  std::string s = ".snd";
  PutBigU32(&s, 24);
  PutBigU32(&s, sizeField);
  PutBigU32(&s, encoding);
  PutBigU32(&s, rate);
  PutBigU32(&s, channels);
  return s + data;
}

// A window handle for the sound services, which only check it is there.
inline win::HWND TestWindow() { return reinterpret_cast<win::HWND>(static_cast<uintptr_t>(0x1000)); }

// A manager on the manual device whose tick clock is `tick`.
struct ManualSound {
  ManualSound() {
    Frost::DSoundManager::Seams seams;
    seams.createDevice = [this](dsound::DirectSound** out, std::string*) {
      auto device = std::make_unique<dsound::ManualAudioDevice>();
      output = device.get();
      return dsound::DirectSoundCreateOn(std::move(device), out);
    };
    seams.tickCount = [this] { return tick; };
    manager = std::make_unique<Frost::DSoundManager>(TestWindow(), false, std::move(seams));
  }

  // Left channel values of the next `frames` frames.
  std::vector<int16_t> Left(size_t frames) {
    std::vector<int16_t> out = output->Pull(frames);
    std::vector<int16_t> left(frames);
    for (size_t i = 0; i < frames; ++i) left[i] = out[2 * i];
    return left;
  }

  uint32_t tick = 5000;
  dsound::ManualAudioDevice* output = nullptr;
  std::unique_ptr<Frost::DSoundManager> manager;
};
