// The readers' buffer creation and file-size helper.
#include "framework/audio/sound_buffer_fill.h"

namespace Frost {

// Creates a sound buffer for decoded PCM and keeps it locked while a reader copies samples in. The
// order is Begin, writing through Data, then Finish, which needs a successful Begin. Non-null
// buffer_ and data_ mean "still owned" and "still locked", so the destructor undoes just what is
// left after an early return.
BufferFill::~BufferFill() {
  if (buffer_ == nullptr) return;
  if (data_ != nullptr) buffer_->Unlock(data_, size_, nullptr, 0);
  buffer_->Release();
}

bool BufferFill::Begin(dsound::DirectSound* device, uint32_t channels, uint32_t rate, uint32_t bits,
                       uint64_t bytes) {
  if (device == nullptr || channels > 0xFFFF || bits > 0xFFFF || bytes > dsound::DSBSIZE_MAX) return false;
  dsound::WAVEFORMATEX format;
  format.wFormatTag = dsound::WAVE_FORMAT_PCM;
  format.nChannels = static_cast<uint16_t>(channels);
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = static_cast<uint16_t>(bits);
  // Bytes per sample frame: 16-bit stereo gives 16 * 2 / 8 = 4, and at 22050 Hz 88200 bytes a
  // second.
  format.nBlockAlign = static_cast<uint16_t>(bits * channels / 8);
  format.nAvgBytesPerSec = format.nBlockAlign * rate;
  dsound::DSBUFFERDESC description;
  description.dwSize = 20;
  description.dwFlags = 0x80EA;  // static, software, frequency, pan and volume control, global focus
  description.dwBufferBytes = static_cast<uint32_t>(bytes);
  description.lpwfxFormat = &format;
  if (device->CreateSoundBuffer(&description, &buffer_) != dsound::DS_OK) {
    buffer_ = nullptr;
    return false;
  }
  void* data = nullptr;
  uint32_t size = 0;
  if (buffer_->Lock(0, description.dwBufferBytes, &data, &size, nullptr, nullptr, 0) != dsound::DS_OK ||
      size != description.dwBufferBytes) {
    // data_ is not set yet, so the destructor would not undo this lock; it still releases the
    // buffer.
    if (data != nullptr) buffer_->Unlock(data, size, nullptr, 0);
    return false;
  }
  data_ = static_cast<uint8_t*>(data);
  size_ = size;
  return true;
}

bool BufferFill::Finish(DecodedSound* out) {
  void* data = data_;
  // Cleared first, so that after a failed Unlock the destructor releases the buffer without
  // unlocking it again.
  data_ = nullptr;
  if (buffer_->Unlock(data, size_, nullptr, 0) != dsound::DS_OK) return false;
  out->buffer = buffer_;
  out->dataSize = size_;
  // Ownership has passed to `out`; the destructor must not release it.
  buffer_ = nullptr;
  return true;
}

int64_t RemainingBytes(std::FILE* file) {
  const long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(file);
  // Returns to the starting position so the caller can read on: at 44 in a 1044-byte file the
  // result is 1000.
  if (end < 0 || std::fseek(file, here, SEEK_SET) != 0) return -1;
  return end - here;
}

}  // namespace Frost
