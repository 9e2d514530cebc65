// JPEG files through libjpeg: decoded from memory to RGB and stored as opaque ARGB words; files
// that cannot give three components (CMYK) are refused, and so are files whose data cannot fill
// the size they claim or ends inside a scan.
#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>
// After jpeglib.h, which defines the types it uses.
#include <jerror.h>

#include "framework/imagelib/file_bytes.h"
#include "framework/imagelib/image_readers.h"

namespace ImageLib {
namespace {

struct JpegErrorManager {
  jpeg_error_mgr base;
  void (*emitMessage)(j_common_ptr, int);  // the library's own
  jmp_buf jump;
};

// Huffman-coded data spends at least one bit on every block of every component (the code of its
// DC difference), so the file's bytes bound the blocks it can hold, and with them the coefficient
// buffer of a progressive file. Arithmetic coding has no such floor; it gets a fixed allowance on
// top.
constexpr uint64_t kArithmeticBlocks = uint64_t{1} << 16;

uint64_t BlockCount(const jpeg_decompress_struct& info) {
  uint64_t blocks = 0;
  for (int c = 0; c < info.num_components; ++c) {
    blocks += uint64_t{info.comp_info[c].width_in_blocks} * info.comp_info[c].height_in_blocks;
  }
  return blocks;
}

// Every scan goes over all blocks of its components, however little data it has, so many scans
// over a large image take time out of all proportion to the file. The scans read are limited to
// kBlockVisitsPerByte visits of every block for each byte of the file, plus a fixed allowance:
// at least 32 scans for the largest image a file can hold, hundreds for a usual one.
constexpr uint64_t kBlockVisitsPerByte = 256;
constexpr uint64_t kBlockVisitAllowance = uint64_t{1} << 20;

struct JpegProgress {
  jpeg_progress_mgr base;
  int maxScans;
};

// Everything the decode touches after the recovery point lives here, outside the frame that the
// error exit's longjmp unwinds, and none of it has a destructor.
struct JpegDecode {
  jpeg_decompress_struct info;
  JpegErrorManager error;
  JpegProgress progress;
  uint32_t* pixels;
};

// The library's message goes out, then the decode is abandoned.
[[noreturn]] void JpegErrorExit(j_common_ptr info) {
  (*info->err->output_message)(info);
  std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// A scan whose data ends (at a marker or the file's end) before its last block leaves the rest of
// the image blank: that warning is taken as an error. Arithmetic-coded data gives no such sign, so
// there the file's end before its end marker is one. The other warnings (a Huffman-coded file
// without its end marker, stray bytes between markers) leave the pixels whole and only go out as
// messages.
void JpegEmitMessage(j_common_ptr info, int level) {
  const int code = info->err->msg_code;
  const bool arithmetic = reinterpret_cast<j_decompress_ptr>(info)->arith_code;
  if (level < 0 && (code == JWRN_HIT_MARKER || (code == JWRN_JPEG_EOF && arithmetic))) JpegErrorExit(info);
  (*reinterpret_cast<JpegErrorManager*>(info->err)->emitMessage)(info, level);
}

// Called before each piece of input the library takes in: a scan past the limit ends the decode.
void JpegProgressMonitor(j_common_ptr info) {
  const int maxScans = reinterpret_cast<JpegProgress*>(info->progress)->maxScans;
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= maxScans) return;
  std::fprintf(stderr, "JPEG file of more than %d scans\n", maxScans);
  std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

bool RunJpegDecode(JpegDecode* d, const unsigned char* data, size_t size) {
  d->info.err = jpeg_std_error(&d->error.base);
  d->error.base.error_exit = JpegErrorExit;
  d->error.emitMessage = d->error.base.emit_message;
  d->error.base.emit_message = JpegEmitMessage;
  if (setjmp(d->error.jump) != 0) return false;
  jpeg_create_decompress(&d->info);
  jpeg_mem_src(&d->info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&d->info, TRUE) != JPEG_HEADER_OK) return false;
  if (uint64_t{d->info.image_width} * d->info.image_height > kMaxImagePixels) return false;
  // The header has been read up to the first scan, so the components' sizes in blocks are known;
  // jpeg_start_decompress would allocate (and, for a progressive file, read every scan into) them.
  const uint64_t blocks = BlockCount(d->info);
  if (blocks > uint64_t{size} * 8 + (d->info.arith_code ? kArithmeticBlocks : 0)) return false;
  d->progress.base.progress_monitor = JpegProgressMonitor;
  const uint64_t visits = kBlockVisitsPerByte * uint64_t{size} + kBlockVisitAllowance;
  d->progress.maxScans = static_cast<int>(std::min<uint64_t>(visits / std::max<uint64_t>(blocks, 1), INT32_MAX));
  d->info.progress = &d->progress.base;
  d->info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d->info);
  if (d->info.output_components != 3) return false;
  const JDIMENSION width = d->info.output_width;
  JSAMPARRAY line = (*d->info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d->info), JPOOL_IMAGE,
                                                  width * 3, 1);
  d->pixels = AllocatePixels(width, d->info.output_height);
  if (d->pixels == nullptr) return false;
  while (d->info.output_scanline < d->info.output_height) {
    uint32_t* row = d->pixels + static_cast<size_t>(d->info.output_scanline) * width;
    if (jpeg_read_scanlines(&d->info, line, 1) != 1) return false;
    const JSAMPLE* rgb = line[0];
    for (JDIMENSION x = 0; x < width; ++x, rgb += 3) {
      row[x] = 0xFF000000u | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
    }
  }
  jpeg_finish_decompress(&d->info);
  return true;
}

}  // namespace

Image* DecodeJpegImage(const unsigned char* data, size_t size) {
  if (data == nullptr || size == 0) return nullptr;
  JpegDecode d{};
  const bool ok = RunJpegDecode(&d, data, size);
  const int width = static_cast<int>(d.info.output_width);
  const int height = static_cast<int>(d.info.output_height);
  jpeg_destroy_decompress(&d.info);
  if (!ok) {
    delete[] d.pixels;
    return nullptr;
  }
  return new Image(width, height, d.pixels);
}

Image* ReadJpegImage(const std::string& name) { return DecodePackFile(name, DecodeJpegImage); }

}  // namespace ImageLib
