// Ogg Vorbis reader through Tremor: 16-bit samples, sized from the stream's total sample count.
#include <tremor/ivorbisfile.h>

#include "framework/audio/sound_buffer_fill.h"
#include "framework/audio/sound_readers.h"

namespace Frost {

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
    BufferFill fill;
    if (fill.Begin(device, static_cast<uint32_t>(info->channels), static_cast<uint32_t>(info->rate), 16, bytes)) {
      uint32_t done = 0;
      int section = 0;
      while (done < fill.Size()) {
        const uint32_t want = fill.Size() - done < 65536 ? fill.Size() - done : 65536;
        const long got = ov_read(&stream, reinterpret_cast<char*>(fill.Data()) + done, static_cast<int>(want), &section);
        if (got <= 0) break;
        done += static_cast<uint32_t>(got);
      }
      filled = done == fill.Size() && fill.Finish(out);
    }
  }
  ov_clear(&stream);  // closes the file
  return filled;
}

}  // namespace Frost
