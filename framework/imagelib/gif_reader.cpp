// GIF87a and GIF89a files, first image only: colour tables, the graphic control extension's
// transparent index, interlacing and the LZW decoder with codes up to 12 bits. A frame must be
// filled: data that ends or breaks off before its last pixel makes the file damaged.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "framework/imagelib/file_bytes.h"
#include "framework/imagelib/image_readers.h"

namespace ImageLib {
namespace {

constexpr int kMaxCodes = 4096;
constexpr int kMaxCodeBits = 12;
// The standard allows 2..8; larger sizes leave no room for the codes of the table.
constexpr int kMaxMinimumCodeSize = 11;

// Reads bytes in order; every read is bounded by the size.
struct GifCursor {
  const unsigned char* data;
  size_t size;
  size_t position;

  bool Byte(unsigned char* out) {
    if (position >= size) return false;
    *out = data[position++];
    return true;
  }
  bool Bytes(unsigned char* out, size_t n) {
    if (n > size - position) return false;
    std::memcpy(out, data + position, n);
    position += n;
    return true;
  }
  bool Skip(size_t n) {
    if (n > size - position) return false;
    position += n;
    return true;
  }
};

// One sub-block: a length byte and that many data bytes. Returns the length (0 ends a chain) or -1
// at the end of the data.
int ReadGifSubBlock(GifCursor& in, unsigned char* out) {
  unsigned char length;
  if (!in.Byte(&length)) return -1;
  if (!in.Bytes(out, length)) return -1;
  return length;
}

// Skips sub-blocks up to and including the one of length 0; false at the end of the data.
bool SkipSubBlocks(GifCursor& in) {
  unsigned char block[255];
  int length;
  while ((length = ReadGifSubBlock(in, block)) > 0) {
  }
  return length == 0;
}

// A colour table of 2^(bits + 1) RGB entries into the 256 opaque ARGB words of `table`; the rest
// stays 0, so an index past the file's table gives transparent black.
bool ReadColorTable(GifCursor& in, int bits, uint32_t* table) {
  const int entries = 1 << (bits + 1);
  unsigned char rgb[256 * 3];
  if (!in.Bytes(rgb, static_cast<size_t>(entries) * 3)) return false;
  std::memset(table, 0, 256 * sizeof(uint32_t));
  for (int i = 0; i < entries; ++i) {
    table[i] = 0xFF000000u | (uint32_t{rgb[i * 3]} << 16) | (uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
  }
  return true;
}

// The image data's bytes, as one bit stream across its sub-blocks, least significant bit first.
class CodeReader {
 public:
  explicit CodeReader(GifCursor& in) : in_(in) {}

  // The next code of `bits` bits; false when the sub-blocks or the data end first.
  bool Next(int bits, int* code) {
    while (count_ < bits) {
      if (blockLeft_ == 0) {
        if (ended_) return false;
        unsigned char length;
        if (!in_.Byte(&length) || length == 0) {
          ended_ = true;
          return false;
        }
        blockLeft_ = length;
      }
      unsigned char byte;
      if (!in_.Byte(&byte)) {
        ended_ = true;
        return false;
      }
      --blockLeft_;
      accumulator_ |= uint32_t{byte} << count_;
      count_ += 8;
    }
    *code = static_cast<int>(accumulator_ & ((1u << bits) - 1));
    accumulator_ >>= bits;
    count_ -= bits;
    return true;
  }

 private:
  GifCursor& in_;
  uint32_t accumulator_ = 0;
  int count_ = 0;
  int blockLeft_ = 0;
  bool ended_ = false;
};

// Collects the decoded pixels as they come, in a buffer that grows with them: memory follows what
// the data holds, never the size that the descriptor claims. Nothing is kept past `count`.
class PixelWriter {
 public:
  PixelWriter(size_t count, const uint32_t* colors, int transparent)
      : count_(count), colors_(colors), transparent_(transparent) {}
  ~PixelWriter() { delete[] pixels_; }
  PixelWriter(const PixelWriter&) = delete;
  PixelWriter& operator=(const PixelWriter&) = delete;

  // Every pixel is in, or the buffer could not grow.
  bool Done() const { return written_ == count_ || failed_; }
  bool Complete() const { return written_ == count_; }

  void Put(int index) {
    if (Done()) return;
    if (written_ == capacity_ && !Grow()) {
      failed_ = true;
      return;
    }
    pixels_[written_++] = index == transparent_ || index > 255 ? 0 : colors_[index];
  }

  // The pixels in the order they came (new[] memory, which the caller takes), with one spare word
  // past the last, as AllocatePixels leaves it.
  uint32_t* Release() {
    uint32_t* pixels = pixels_;
    pixels_ = nullptr;
    return pixels;
  }

 private:
  // Every buffer carries the spare word, so the last one (of count_ pixels) is ready to hand over.
  bool Grow() {
    const size_t capacity = std::min(count_, std::max<size_t>(capacity_ * 2, 4096));
    uint32_t* grown = new (std::nothrow) uint32_t[capacity + 1];
    if (grown == nullptr) return false;
    grown[capacity] = 0;
    if (written_ > 0) std::memcpy(grown, pixels_, written_ * sizeof(uint32_t));
    delete[] pixels_;
    pixels_ = grown;
    capacity_ = capacity;
    return true;
  }

  size_t count_;
  const uint32_t* colors_;
  int transparent_;
  uint32_t* pixels_ = nullptr;
  size_t capacity_ = 0;
  size_t written_ = 0;
  bool failed_ = false;
};

// The rows of an interlaced image put in place: they came in four passes, every 8th row from row
// 0, every 8th from row 4, every 4th from row 2 and every 2nd from row 1.
uint32_t* Deinterlace(const uint32_t* decoded, int width, int height) {
  uint32_t* pixels = AllocatePixels(width, height);
  if (pixels == nullptr) return nullptr;
  static constexpr int kStart[4] = {0, 4, 2, 1};
  static constexpr int kStep[4] = {8, 8, 4, 2};
  const size_t rowWords = static_cast<size_t>(width);
  const uint32_t* from = decoded;
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStart[pass]; y < height; y += kStep[pass], from += rowWords) {
      std::memcpy(pixels + static_cast<size_t>(y) * rowWords, from, rowWords * sizeof(uint32_t));
    }
  }
  return pixels;
}

struct LzwTables {
  uint16_t prefix[kMaxCodes];
  uint16_t suffix[kMaxCodes];
  uint16_t stack[kMaxCodes + 1];
};

// The most pixels that `bytes` bytes of LZW data can give. Every code takes at least the first code
// width; the k-th code after a clear gives at most k + 1 pixels (one more than the longest string
// in the table), and no string is longer than the table's last entry allows. A clear only restarts
// that count, so the bound is that of one run without clears.
uint64_t MaxLzwPixels(size_t bytes, int minimumCodeSize) {
  const uint64_t codes = uint64_t{bytes} * 8 / static_cast<uint64_t>(minimumCodeSize + 1);
  const uint64_t longest = static_cast<uint64_t>(kMaxCodes - 1 - (1 << minimumCodeSize));
  if (codes <= longest) return codes * (codes + 1) / 2;
  return longest * (longest + 1) / 2 + (codes - longest) * longest;
}

// Decodes the LZW stream into `out` until its last pixel. A full table takes no more entries, and
// the codes go on with those it holds. False when an end code, a code past the next free one or
// the end of the data comes first, or memory runs out.
bool DecodeLzw(GifCursor& in, int minimumCodeSize, PixelWriter& out) {
  auto tables = std::unique_ptr<LzwTables>(new (std::nothrow) LzwTables);
  if (tables == nullptr) return false;
  const int clearCode = 1 << minimumCodeSize;
  const int endCode = clearCode + 1;
  int nextFree = clearCode + 2;
  int bits = minimumCodeSize + 1;
  int previous = -1;
  uint16_t first = 0;
  CodeReader reader(in);
  int code;
  while (!out.Done() && reader.Next(bits, &code)) {
    if (code == clearCode) {
      nextFree = clearCode + 2;
      bits = minimumCodeSize + 1;
      previous = -1;
      continue;
    }
    if (code == endCode) break;
    if (previous < 0) {
      // The first code after a clear is a literal; it adds nothing to the table.
      if (code >= clearCode) break;
      first = static_cast<uint16_t>(code);
      out.Put(code);
      previous = code;
      continue;
    }
    // With a full table nextFree is past every code, so none is the one being defined.
    if (code > nextFree) break;
    int depth = 0;
    int walk = code;
    if (code == nextFree) {
      // The code being defined: the previous string and its own first byte.
      tables->stack[depth++] = first;
      walk = previous;
    }
    while (walk >= clearCode && depth < kMaxCodes) {
      tables->stack[depth++] = tables->suffix[walk];
      walk = tables->prefix[walk];
    }
    // A literal: an index, which the writer maps through the 256-entry table (up to 2047 with a
    // minimum code size above 8).
    first = static_cast<uint16_t>(walk);
    tables->stack[depth++] = first;
    if (nextFree < kMaxCodes) {
      tables->prefix[nextFree] = static_cast<uint16_t>(previous);
      tables->suffix[nextFree] = first;
      ++nextFree;
      if (nextFree == (1 << bits) && bits < kMaxCodeBits) ++bits;
    }
    while (depth > 0 && !out.Done()) out.Put(tables->stack[--depth]);
    previous = code;
  }
  return out.Complete();
}

}  // namespace

Image* DecodeGifImage(const unsigned char* data, size_t size) {
  if (data == nullptr) return nullptr;
  GifCursor in{data, size, 0};
  unsigned char header[13];
  if (!in.Bytes(header, sizeof header)) return nullptr;
  if (std::memcmp(header, "GIF87", 5) != 0 && std::memcmp(header, "GIF89", 5) != 0) return nullptr;
  uint32_t colors[256] = {};
  const int screenWidth = Little16(header + 6);
  const int screenHeight = Little16(header + 8);
  const unsigned char screenFlags = header[10];
  if ((screenFlags & 0x80) != 0 && !ReadColorTable(in, screenFlags & 7, colors)) return nullptr;

  int transparent = -1;
  for (;;) {
    unsigned char introducer;
    if (!in.Byte(&introducer)) return nullptr;
    if (introducer == ',') break;
    if (introducer == ';') return nullptr;
    if (introducer != '!') continue;
    unsigned char label;
    if (!in.Byte(&label)) return nullptr;
    if (label == 0xF9) {
      unsigned char block[255];
      const int length = ReadGifSubBlock(in, block);
      if (length < 0) return nullptr;
      if (length >= 4 && (block[0] & 1) != 0) transparent = block[3];
      if (length > 0 && !SkipSubBlocks(in)) return nullptr;
    } else if (!SkipSubBlocks(in)) {
      return nullptr;
    }
  }

  unsigned char descriptor[9];
  if (!in.Bytes(descriptor, sizeof descriptor)) return nullptr;
  const int width = Little16(descriptor + 4);
  const int height = Little16(descriptor + 6);
  const unsigned char flags = descriptor[8];
  if (width == 0 || height == 0) return nullptr;
  // The image lies on the logical screen; a screen of size 0 is one the writer left unset.
  if (screenWidth != 0 && screenHeight != 0 && (width > screenWidth || height > screenHeight)) return nullptr;
  if ((flags & 0x80) != 0 && !ReadColorTable(in, flags & 7, colors)) return nullptr;
  unsigned char minimumCodeSize;
  if (!in.Byte(&minimumCodeSize) || minimumCodeSize > kMaxMinimumCodeSize) return nullptr;
  // A size that the rest of the file cannot fill is refused before anything is decoded.
  if (uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height) >
      MaxLzwPixels(in.size - in.position, minimumCodeSize)) {
    return nullptr;
  }

  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (count > static_cast<size_t>(kMaxImagePixels)) return nullptr;
  PixelWriter writer(count, colors, transparent);
  if (!DecodeLzw(in, minimumCodeSize, writer)) return nullptr;
  uint32_t* pixels = writer.Release();
  if ((flags & 0x40) != 0) {
    uint32_t* rows = Deinterlace(pixels, width, height);
    delete[] pixels;
    if (rows == nullptr) return nullptr;
    pixels = rows;
  }
  return new Image(width, height, pixels);
}

Image* ReadGifImage(const std::string& name) { return DecodeLooseFile(name, DecodeGifImage); }

}  // namespace ImageLib
