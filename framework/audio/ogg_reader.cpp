// Ogg Vorbis reader through Tremor: 16-bit samples, sized from the stream's total sample count.
#include <tremor/ivorbisfile.h>

#include <cstring>
#include <vector>

#include "framework/audio/sound_buffer_fill.h"
#include "framework/audio/sound_readers.h"

namespace Frost {
namespace {

// Bytes asked of the decoder at a time.
constexpr size_t kReadPiece = 65536;

// Decodes up to `bytes` bytes of samples; fewer when the stream ends or fails first.
std::vector<uint8_t> DecodeUpTo(OggVorbis_File* stream, uint64_t bytes) {
  std::vector<uint8_t> samples;
  int section = 0;
  while (samples.size() < bytes) {
    const size_t done = samples.size();
    const size_t want = static_cast<size_t>(bytes - done < kReadPiece ? bytes - done : kReadPiece);
    samples.resize(done + want);
    const long got = ov_read(stream, reinterpret_cast<char*>(samples.data() + done), static_cast<int>(want), &section);
    samples.resize(done + (got > 0 ? static_cast<size_t>(got) : 0));
    if (got <= 0) break;
  }
  return samples;
}

}  // namespace

bool ReadOggStream(dsound::DirectSound* device, std::FILE* file, DecodedSound* out) {
  *out = DecodedSound{};
  OggVorbis_File stream;
  if (ov_open(file, &stream, nullptr, 0) < 0) {
    std::fclose(file);
    return false;
  }
  bool filled = false;
  const vorbis_info* info = ov_info(&stream, -1);
  const ogg_int64_t total = ov_pcm_total(&stream, -1);
  if (info != nullptr && (info->channels == 1 || info->channels == 2) && total > 0 && info->rate > 0 &&
      info->rate <= static_cast<long>(dsound::DSBFREQUENCY_MAX)) {
    const uint64_t bytes = static_cast<uint64_t>(total) * static_cast<uint64_t>(info->channels) * 2;
    // The total is only what the last page's position claims: the samples are decoded first, into
    // storage that grows with what the stream holds, and the buffer is made once all of them came.
    if (bytes <= dsound::DSBSIZE_MAX) {
      const std::vector<uint8_t> samples = DecodeUpTo(&stream, bytes);
      BufferFill fill;
      filled = samples.size() == bytes &&
               fill.Begin(device, static_cast<uint32_t>(info->channels), static_cast<uint32_t>(info->rate), 16, bytes);
      if (filled) {
        std::memcpy(fill.Data(), samples.data(), samples.size());
        filled = fill.Finish(out);
      }
    }
  }
  ov_clear(&stream);  // closes the file
  return filled;
}

}  // namespace Frost
