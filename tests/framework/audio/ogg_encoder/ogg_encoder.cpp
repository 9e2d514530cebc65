// Writes a small Ogg Vorbis test file: a sine tone of the given channels, rate and frame count.
// Usage: ogg_encoder <out.ogg> <channels> <rate> <frames>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Makes the tone and encodes it in one pass: the three Vorbis header packets go out first, then up
// to 1024 frames at a time pass through analysis, packets and pages to the file. The loop runs
// until a page marked as the end of the stream comes out. The exit code is 2 for a wrong argument
// count and 1 for a failure found on the way.
bool WritePage(std::FILE* out, const ogg_page& page) {
  return std::fwrite(page.header, 1, page.header_len, out) == static_cast<size_t>(page.header_len) &&
         std::fwrite(page.body, 1, page.body_len, out) == static_cast<size_t>(page.body_len);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const int channels = std::atoi(argv[2]);
  const long rate = std::atol(argv[3]);
  const long frames = std::atol(argv[4]);
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 1;

  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) return 1;
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  ogg_page page;
  // Flushing closes the header pages, since Vorbis audio must begin on a fresh page. After one
  // failed write, ok skips the later ones.
  bool ok = true;
  while (ogg_stream_flush(&stream, &page) != 0) ok = ok && WritePage(out, page);

  long written = 0;
  bool ended = false;
  while (!ended) {
    const long chunk = frames - written < 1024 ? frames - written : 1024;
    if (chunk > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
      for (long i = 0; i < chunk; ++i) {
        const double t = static_cast<double>(written + i) / static_cast<double>(rate);
        // Channel c plays 440 * (c + 1) Hz, so stereo holds 440 and 880.
        for (int c = 0; c < channels; ++c) buffer[c][i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 440.0 * (c + 1) * t));
      }
      vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
      written += chunk;
    } else {
      // Zero frames mark the end of input; without this no end page would come and the loop would
      // not stop.
      vorbis_analysis_wrote(&dsp, 0);
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          ok = ok && WritePage(out, page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
  }
  // The info goes last because the encoder state refers to it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return std::fclose(out) == 0 && ok ? 0 : 1;
}
