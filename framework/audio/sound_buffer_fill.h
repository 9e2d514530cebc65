// What the readers share: the static buffer of a decoded format, locked whole for filling, and the
// size of what remains in a file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "framework/audio/sound_readers.h"

namespace Frost {

// A locked static buffer; Finish unlocks it and hands it over, the destructor frees it otherwise.
class BufferFill {
 public:
  BufferFill() = default;
  ~BufferFill();
  BufferFill(const BufferFill&) = delete;
  BufferFill& operator=(const BufferFill&) = delete;

  // Creates the buffer (PCM, volume, pan and frequency control) and locks it whole; false when the
  // device refuses the format or the size, which arrives in 64 bits so nothing is cut off.
  bool Begin(dsound::DirectSound* device, uint32_t channels, uint32_t rate, uint32_t bits, uint64_t bytes);
  uint8_t* Data() const { return data_; }
  // Unlocks; true (and `out` filled) when the unlock succeeds.
  bool Finish(DecodedSound* out);

 private:
  dsound::DirectSoundBuffer* buffer_ = nullptr;
  uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
};

// Bytes from the current position to the end of the file; -1 when the file cannot seek.
int64_t RemainingBytes(std::FILE* file);

}  // namespace Frost
