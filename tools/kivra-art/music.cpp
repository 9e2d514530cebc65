// The music loop's Ogg Vorbis encoder (libvorbisenc).
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

#include "tools/kivra-art/png_io.h"
#include "tools/kivra-art/sounds.h"

namespace art {

namespace {

// Encodes mono float samples as Vorbis audio in an Ogg file. Samples pass through the analysis
// state into blocks, the bitrate stage turns blocks into packets, and the Ogg stream gathers
// packets into pages that WritePages puts in the file. The three header packets must go first, and
// the end of input must be signalled so that the last packets come out.
constexpr int kStreamSerial = 0x4B495652;  // fixed, so the file is reproducible

// With flush set, even a partly filled page is forced out; otherwise only pages the library
// considers ready are written. A short write returns false.
bool WritePages(std::FILE* file, ogg_stream_state& stream, bool flush) {
  ogg_page page;
  while (flush ? ogg_stream_flush(&stream, &page) != 0 : ogg_stream_pageout(&stream, &page) != 0) {
    if (std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), file) != static_cast<size_t>(page.header_len)) return false;
    if (std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), file) != static_cast<size_t>(page.body_len)) return false;
  }
  return true;
}

}  // namespace

bool WriteOggVorbis(const std::string& path, const std::vector<float>& samples, float quality) {
  if (!MakeParentFolders(path)) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  vorbis_info info;
  vorbis_info_init(&info);
  bool ok = vorbis_encode_init_vbr(&info, 1, kSoundRate, quality) == 0;
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "TITLE", "Radoverur");
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  if (ok) {
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_init(&stream, kStreamSerial);
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    // Flushing here closes the header pages, so that audio data begins on a fresh page as the
    // Vorbis format requires.
    ok = WritePages(file, stream, true);
    const size_t chunk = 4096;
    size_t position = 0;
    bool done = false;
    while (ok && !done) {
      // 10000 samples go in as 4096, 4096 and 1808, followed by a count of 0. An empty input
      // starts at 0 straight away.
      const size_t count = std::min(chunk, samples.size() - position);
      if (count == 0) {
        // A count of zero tells the encoder that the input has ended, which lets it mark the final
        // packet.
        vorbis_analysis_wrote(&dsp, 0);
      } else {
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        std::copy_n(samples.data() + position, count, buffer[0]);
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        position += count;
      }
      while (ok && vorbis_analysis_blockout(&dsp, &block) == 1) {
        // No packet is taken here because the bitrate stage below hands them out.
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (ok && vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
          ogg_stream_packetin(&stream, &packet);
          ok = WritePages(file, stream, false);
          if (packet.e_o_s != 0) done = true;
        }
      }
      if (count == 0) done = true;
    }
    ok = ok && WritePages(file, stream, true);
    // Teardown runs in reverse order of set-up, as the block and analysis state depend on info,
    // which is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
  }
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  ok = ok && std::ferror(file) == 0;
  // The file is closed first whatever ok says, and a failed close counts as an error because
  // buffered data may be written only then.
  return std::fclose(file) == 0 && ok;
}

}  // namespace art
