// The reference row kernels and the SSE2 kernels of 16- and 32-bit surfaces.
#include "framework/display/surface_blit_rows.h"

#include "framework/display/surface_row_groups.h"

#include <atomic>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Frost {

// The byte-channel 32-bit row kernels (surface_rows_bytes.inc), for SSE2 and for AVX2.
#define KIVRA_BYTES_DECLARATIONS                                                                                      \
  void OverRow(uint32_t* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s);                            \
  void ColorizedRow(uint32_t* dst, const uint32_t* colors, int32_t n, const SurfaceColor& k, const SurfaceAccess& s); \
  void AddRow(uint32_t* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s);                             \
  void ColorizedAddRow(uint32_t* dst, const uint32_t* colors, int32_t n, const SurfaceColor& k, const SurfaceAccess& s); \
  void OverRows(const SurfaceRows<uint32_t>& rows, const SurfaceAccess& s);                                         \
  void ColorizedRows(const SurfaceRows<uint32_t>& rows, const SurfaceColor& k, const SurfaceAccess& s);              \
  void AddRows(const SurfaceRows<uint32_t>& rows, const SurfaceAccess& s);                                          \
  void ColorizedAddRows(const SurfaceRows<uint32_t>& rows, const SurfaceColor& k, const SurfaceAccess& s);
namespace bytes_sse2 {
// Both namespaces take the same declarations, so OverRow and its siblings below can pick
// bytes_avx2 or bytes_sse2 with one conditional expression: its two sides have to be function
// pointers of the same type.
KIVRA_BYTES_DECLARATIONS
}
namespace bytes_avx2 {
KIVRA_BYTES_DECLARATIONS
}
#undef KIVRA_BYTES_DECLARATIONS
// The 16-bit row kernels for AVX2 (surface_rows_words_avx2.cpp), for the layouts VectorChannels takes.
namespace words_avx2 {
// Copy takes no SurfaceAccess because it moves the low half of each colour whatever the channels
// are. Callers here test VectorChannels before they reach the forms below that do take one.
void Copy(uint16_t* dst, const uint32_t* colors, int32_t n);
void Blend(uint16_t* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s);
void OverRow(uint16_t* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s);
void ColorizedRow(uint16_t* dst, const uint32_t* colors, int32_t n, const SurfaceColor& k, const SurfaceAccess& s);
void ColorizedAddRow(uint16_t* dst, const uint32_t* colors, int32_t n, const SurfaceColor& k, const SurfaceAccess& s);
void AddRow(uint16_t* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s);
void OverRows(const SurfaceRows<uint16_t>& rows, const SurfaceAccess& s);
void ColorizedRows(const SurfaceRows<uint16_t>& rows, const SurfaceColor& k, const SurfaceAccess& s);
void AddRows(const SurfaceRows<uint16_t>& rows, const SurfaceAccess& s);
void ColorizedAddRows(const SurfaceRows<uint16_t>& rows, const SurfaceColor& k, const SurfaceAccess& s);
}  // namespace words_avx2
namespace palette_avx2 {
// Writes n colours even when n is no multiple of eight, since the tail goes through a masked
// store. The tail's unused lanes still gather entry 0, so the table's first entry must be
// readable.
void PaletteRow(uint32_t* out, const uint32_t* table, const uint8_t* indices, int32_t n);
}  // namespace palette_avx2

namespace {

// Read with relaxed loads when a kernel table is asked for. It carries no other data with it, and
// a table already handed out is not changed by a later switch.
std::atomic<bool> useReference{false};

// The form for processors without AVX2. A byte index reaches up to 255, so the table must cover
// every index the row contains; no range check is made.
void PaletteRowScalar(uint32_t* out, const uint32_t* table, const uint8_t* indices, int32_t n) {
  for (int32_t i = 0; i < n; ++i) out[i] = table[indices[i]];
}

// For 16-bit surfaces the cast drops the upper half of the colour, so the caller must already have
// put the finished pixel in the low 16 bits. An n of zero or less writes nothing.
template <typename Pixel>
void CopyRef(Pixel* dst, const uint32_t* colors, int32_t n) {
  for (int32_t i = 0; i < n; ++i) dst[i] = static_cast<Pixel>(colors[i]);
}

template <typename Pixel>
void CopyKeyedRef(Pixel* dst, const uint32_t* colors, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    // The top byte acts as a key here and not as a weight: an alpha of 1 replaces the pixel just
    // as 255 does, and 0 leaves the surface as it was.
    if ((colors[i] >> 24) != 0) dst[i] = static_cast<Pixel>(colors[i]);
  }
}

// Blends every pixel, those of alpha 0 included. OverRowRef is the form that leaves those alone.
template <typename Pixel>
void BlendRef(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s) {
  for (int32_t i = 0; i < n; ++i) dst[i] = static_cast<Pixel>(BlendPixel(dst[i], colors[i], s));
}

template <typename Pixel>
void AddRef(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s) {
  for (int32_t i = 0; i < n; ++i) dst[i] = static_cast<Pixel>(AddPixel(dst[i], colors[i], s));
}

// The caller vouches with opaqueRun for the whole run; ColorizedRowRef works the same flag out for
// each pixel from its alpha.
template <typename Pixel>
void ColorizedRef(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceColor& k, bool opaqueRun,
                  const SurfaceAccess& s) {
  for (int32_t i = 0; i < n; ++i) dst[i] = static_cast<Pixel>(ColorizedPixel(dst[i], colors[i], k, opaqueRun, s));
}

template <typename Pixel>
void ColorizedAddRef(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceColor& k,
                     const SurfaceAccess& s) {
  for (int32_t i = 0; i < n; ++i) dst[i] = static_cast<Pixel>(ColorizedAddPixel(dst[i], colors[i], k, s));
}

// The two skip tests differ on purpose of use: blending rows skip by alpha, adding rows by colour.
// A pixel 0xFF000000 is therefore drawn by OverRow but skipped by AddRow.
inline bool Transparent(uint32_t p) { return (p >> 24) == 0; }
inline bool Black(uint32_t p) { return (p & 0xFFFFFFu) == 0; }

template <typename Pixel>
void OverRowRef(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s) {
  for (int32_t i = 0; i < n; ++i) {
    if (!Transparent(colors[i])) dst[i] = static_cast<Pixel>(BlendPixel(dst[i], colors[i], s));
  }
}

// Unlike ColorizedRef it accepts rows of mixed alpha: pixels of alpha 0 are left alone, and those
// of 255 are passed on as opaque one by one.
template <typename Pixel>
void ColorizedRowRef(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceColor& k, const SurfaceAccess& s) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t p = colors[i];
    if (!Transparent(p)) dst[i] = static_cast<Pixel>(ColorizedPixel(dst[i], p, k, (p >> 24) == 255, s));
  }
}

// Skips by colour and ignores alpha, so a pixel of alpha 0 whose colour is not black is still
// added.
template <typename Pixel>
void AddRowRef(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s) {
  for (int32_t i = 0; i < n; ++i) {
    if (!Black(colors[i])) dst[i] = static_cast<Pixel>(AddPixel(dst[i], colors[i], s));
  }
}

template <typename Pixel>
void ColorizedAddRowRef(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceColor& k,
                        const SurfaceAccess& s) {
  for (int32_t i = 0; i < n; ++i) {
    if (!Black(colors[i])) dst[i] = static_cast<Pixel>(ColorizedAddPixel(dst[i], colors[i], k, s));
  }
}

// Each pixel mixes a 2 by 2 square of source pixels, so top and bottom must each hold n + 1
// readable colours: the last pixel reads index n.
template <typename Pixel>
void BilinearRef(Pixel* dst, const uint32_t* top, const uint32_t* bottom, int32_t n, const SurfaceBilinear& k,
                 const SurfaceAccess& s) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t t[4] = {top[i], top[i + 1], bottom[i], bottom[i + 1]};
    dst[i] = static_cast<Pixel>(BilinearPixel(dst[i], t, k, s));
  }
}

// The rows of an area through a row kernel, row by row.
template <typename Pixel, void (*row)(Pixel*, const uint32_t*, int32_t, const SurfaceAccess&)>
void RowsOf(const SurfaceRows<Pixel>& rows, const SurfaceAccess& s) {
  // The row kernel is a template argument, so each pairing becomes a plain function whose address
  // fits the kernel table, and the lambda can call it without carrying a pointer.
  EachSurfaceRow(rows, [&](Pixel* d, const uint32_t* c, int32_t n) { row(d, c, n, s); });
}

template <typename Pixel, void (*row)(Pixel*, const uint32_t*, int32_t, const SurfaceColor&, const SurfaceAccess&)>
void ColorRowsOf(const SurfaceRows<Pixel>& rows, const SurfaceColor& k, const SurfaceAccess& s) {
  EachSurfaceRow(rows, [&](Pixel* d, const uint32_t* c, int32_t n) { row(d, c, n, k, s); });
}

// The initialiser goes by position, so its order must follow the fields of SurfaceRowKernels.
// Several entries share a signature, and swapping two of those would still compile.
template <typename Pixel>
constexpr SurfaceRowKernels<Pixel> ReferenceKernels() {
  return {CopyRef<Pixel>, CopyKeyedRef<Pixel>, BlendRef<Pixel>, AddRef<Pixel>, ColorizedRef<Pixel>,
          ColorizedAddRef<Pixel>, OverRowRef<Pixel>, ColorizedRowRef<Pixel>, AddRowRef<Pixel>,
          ColorizedAddRowRef<Pixel>, RowsOf<Pixel, OverRowRef<Pixel>>, ColorRowsOf<Pixel, ColorizedRowRef<Pixel>>,
          RowsOf<Pixel, AddRowRef<Pixel>>, ColorRowsOf<Pixel, ColorizedAddRowRef<Pixel>>, BilinearRef<Pixel>};
}

const SurfaceRowKernels<uint16_t> kReference16 = ReferenceKernels<uint16_t>();
const SurfaceRowKernels<uint32_t> kReference32 = ReferenceKernels<uint32_t>();

#if defined(__SSE2__)

// The vector kernels hold each channel value (d >> S) & (2^N - 1) of eight pixels in 16-bit lanes.
// They need channels of at most 8 bits whose masks are (2^N - 1) << S, with S + N <= 16 at 16 bits
// and <= 24 at 32 bits; other layouts take the reference. With such channels every product below
// (a channel value times a factor of at most 256) fits a lane, and where a sum of two products
// wraps, only its bits 8..15 are kept, which the wrap leaves as they are: (((x << S) >> 8) & M)
// equals ((x >> 8) & (2^N - 1)) << S as long as bit S + N + 7 of x << S exists in 32 bits.
bool VectorChannels(const SurfaceAccess& s, int32_t pixelBits) {
  // Example: a 5-bit channel at shift 11 needs the mask 31 << 11 = 0xF800, and 11 + 5 = 16 just
  // fits a 16-bit pixel. One channel that fails sends the whole surface to the reference.
  for (const Channel& c : s.channel) {
    if (c.bits < 1 || c.bits > 8 || c.shift < 0 || c.mask != ((1u << c.bits) - 1) << c.shift) return false;
    if (c.shift + c.bits > (pixelBits == 16 ? 16 : 24)) return false;
  }
  return true;
}

// Unaligned forms, since rows and groups may begin at any pixel.
inline __m128i Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void Store(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
// The largest value of a channel, which serves both as the mask after a shift and as the limit of
// a saturating sum: 5 bits give 31.
inline __m128i Max(const Channel& c) { return _mm_set1_epi16(static_cast<int16_t>((1 << c.bits) - 1)); }
inline __m128i Shift(const Channel& c) { return _mm_cvtsi32_si128(c.shift); }

// The low 16 bits of eight 32-bit colours, in order.
inline __m128i LowHalves(const uint32_t* colors) {
  // SSE2 packs 32-bit lanes with signed saturation only. Sign-extending the low half first keeps
  // its bits: 0xF800 becomes -2048 and packs back to 0xF800, while a plain 63488 would be clamped
  // to 0x7FFF.
  __m128i a = Load(colors);
  __m128i b = Load(colors + 4);
  a = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
  b = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
  return _mm_packs_epi32(a, b);
}

// The alpha bytes of eight colours as 16-bit lanes.
inline __m128i Alphas(const uint32_t* colors) {
  // After the shift the values are at most 255, so the signed pack cannot clamp them.
  return _mm_packs_epi32(_mm_srli_epi32(Load(colors), 24), _mm_srli_epi32(Load(colors + 4), 24));
}

// Floor of x / 255 in 16-bit lanes, 0 <= x <= 255 x 255.
inline __m128i Div255(__m128i x) {
  // Example: 254 gives (254 + 1 + 0) >> 8 = 0 and 255 gives 256 >> 8 = 1. The largest input,
  // 65025, gives (65025 + 1 + 254) >> 8 = 255, and its sum of 65280 still fits an unsigned lane.
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Eight pixels of one row: their channel values in and out of 16-bit lanes, for both depths.
struct Pixels16 {
  // VectorChannels is called with this depth, which sets how high a channel may reach.
  static constexpr int kBits = 16;
  explicit Pixels16(const uint16_t* p) : v(Load(p)) {}
  // Takes a source colour by its low 16 bits, already laid out as a surface pixel; the alpha has
  // to be fetched separately with Alphas.
  explicit Pixels16(const uint32_t* colors) : v(LowHalves(colors)) {}
  Pixels16() : v(_mm_setzero_si128()) {}
  // The shift is logical, so a channel that touches bit 15 comes down without sign bits.
  __m128i Get(const Channel& c) const { return _mm_and_si128(_mm_srl_epi16(v, Shift(c)), Max(c)); }
  // ORs (or adds: the channels are disjoint) a channel's values into place.
  void Put(__m128i value, const Channel& c) { v = _mm_or_si128(v, _mm_sll_epi16(value, Shift(c))); }
  // Unlike Put, this carries into the neighbouring channel if the sum exceeds the channel's
  // maximum, as adding whole pixel words does. The kernels use it where the colour is already in
  // v.
  void Add(__m128i value, const Channel& c) { v = _mm_add_epi16(v, _mm_sll_epi16(value, Shift(c))); }
  void StoreTo(uint16_t* p) const { Store(p, v); }
  // Where the 16-bit lanes of `mask` are set, a's pixels; elsewhere b's.
  static Pixels16 Select(__m128i mask, const Pixels16& a, const Pixels16& b) {
    Pixels16 out;
    out.v = _mm_or_si128(_mm_and_si128(mask, a.v), _mm_andnot_si128(mask, b.v));
    return out;
  }
  __m128i v;
};

// Offers the same members as Pixels16, so the kernels are written once. Eight pixels need two
// registers here, but Get and Put still exchange one vector of eight 16-bit values.
struct Pixels32 {
  static constexpr int kBits = 32;
  explicit Pixels32(const uint32_t* p) : lo(Load(p)), hi(Load(p + 4)) {}
  Pixels32() : lo(_mm_setzero_si128()), hi(_mm_setzero_si128()) {}
  __m128i Get(const Channel& c) const {
    const __m128i max = _mm_set1_epi32((1 << c.bits) - 1);
    const __m128i shift = Shift(c);
    // VectorChannels limits a channel to 8 bits, so the signed pack leaves the values unchanged.
    // Lanes 0 to 3 come from lo and 4 to 7 from hi, the order in which Put unpacks them.
    return _mm_packs_epi32(_mm_and_si128(_mm_srl_epi32(lo, shift), max), _mm_and_si128(_mm_srl_epi32(hi, shift), max));
  }
  // Bits outside the three channels are not touched: starting from an empty Pixels32, the top byte
  // of each stored pixel is 0.
  void Put(__m128i value, const Channel& c) {
    const __m128i zero = _mm_setzero_si128();
    lo = _mm_or_si128(lo, _mm_sll_epi32(_mm_unpacklo_epi16(value, zero), Shift(c)));
    hi = _mm_or_si128(hi, _mm_sll_epi32(_mm_unpackhi_epi16(value, zero), Shift(c)));
  }
  void Add(__m128i value, const Channel& c) {
    const __m128i zero = _mm_setzero_si128();
    lo = _mm_add_epi32(lo, _mm_sll_epi32(_mm_unpacklo_epi16(value, zero), Shift(c)));
    hi = _mm_add_epi32(hi, _mm_sll_epi32(_mm_unpackhi_epi16(value, zero), Shift(c)));
  }
  void StoreTo(uint32_t* p) const {
    Store(p, lo);
    Store(p + 4, hi);
  }
  static Pixels32 Select(__m128i mask, const Pixels32& a, const Pixels32& b) {
    // Pairing the mask with itself widens each 16-bit lane of ones or zeros to a 32-bit lane of
    // the same, one for each pixel.
    const __m128i low = _mm_unpacklo_epi16(mask, mask);
    const __m128i high = _mm_unpackhi_epi16(mask, mask);
    Pixels32 out;
    out.lo = _mm_or_si128(_mm_and_si128(low, a.lo), _mm_andnot_si128(low, b.lo));
    out.hi = _mm_or_si128(_mm_and_si128(high, a.hi), _mm_andnot_si128(high, b.hi));
    return out;
  }
  __m128i lo, hi;
};

// Lets the SSE2 kernels be chosen on a processor that has AVX2.
std::atomic<bool> blitSse2Only{false};

bool HasAvx2() {
  // The processor is asked once and the answer kept; the switch is read on every call, so it can
  // be turned either way while the program runs.
  static const bool has = __builtin_cpu_supports("avx2");
  return has && !blitSse2Only.load(std::memory_order_relaxed);
}

template <typename Pixel>
using PixelsOf = std::conditional_t<sizeof(Pixel) == 2, Pixels16, Pixels32>;

// The run kernels below take runs of any length: whole groups of eight and a last, shorter group
// through EachGroup's buffers, so that the short runs of a sprite's soft edges stay in vectors.
template <typename Pixel>
void Blend(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s) {
  using Lanes = PixelsOf<Pixel>;
  // The layout test comes before the AVX2 branch because words_avx2 takes the same layouts as the
  // lanes below.
  if (!VectorChannels(s, Lanes::kBits)) return BlendRef(dst, colors, n, s);
  if constexpr (sizeof(Pixel) == 2) {
    if (HasAvx2()) return words_avx2::Blend(dst, colors, n, s);
  }
  const __m128i full = _mm_set1_epi16(256);
  EachGroup<8>(dst, colors, n, [&](Pixel* d8, const uint32_t* c8) {
    // The weight left to the surface runs from 256 at alpha 0, which keeps d whole, to 1 at alpha
    // 255, where (d * 1) >> 8 is 0 for any 8-bit value.
    const __m128i keep = _mm_sub_epi16(full, Alphas(c8));
    const Lanes d(d8);
    // The colour goes in at full strength, so it must already be multiplied by its alpha. With
    // alpha 128 and d = 200 the surface adds (200 * 128) >> 8 = 100 to it.
    Lanes out(c8);
    for (const Channel& c : s.channel) out.Add(_mm_srli_epi16(_mm_mullo_epi16(d.Get(c), keep), 8), c);
    out.StoreTo(d8);
  });
}

// Saturating addition: T[dc + pc] is min(dc + pc, max), the display's saturation tables.
template <typename Pixel>
void Add(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s) {
  using Lanes = PixelsOf<Pixel>;
  if (!VectorChannels(s, Lanes::kBits)) return AddRef(dst, colors, n, s);
  EachGroup<8>(dst, colors, n, [&](Pixel* d8, const uint32_t* c8) {
    const Lanes d(d8);
    const Lanes p(c8);
    Lanes out;
    // The sum of two 8-bit values is at most 510, so the signed minimum gives the right answer.
    // With 5 bits, 20 + 15 = 35 is held at 31.
    for (const Channel& c : s.channel) out.Put(_mm_min_epi16(_mm_add_epi16(d.Get(c), p.Get(c)), Max(c)), c);
    out.StoreTo(d8);
  });
}

template <typename Pixel>
void Colorized(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceColor& k, bool opaqueRun,
               const SurfaceAccess& s) {
  using Lanes = PixelsOf<Pixel>;
  if (!VectorChannels(s, Lanes::kBits)) return ColorizedRef(dst, colors, n, k, opaqueRun, s);
  __m128i f[3];
  for (int c = 0; c < 3; ++c) f[c] = _mm_set1_epi16(static_cast<int16_t>(k.f[c]));
  // With pixels and colour both opaque the surface has no part in the result. The mix further down
  // would still give it a weight of 1, which can raise a channel by one.
  if (opaqueRun && k.alpha == 255) {
    EachGroup<8>(dst, colors, n, [&](Pixel* d8, const uint32_t* c8) {
      const Lanes p(c8);
      Lanes out;
      for (int c = 0; c < 3; ++c) {
        const Channel& ch = s.channel[c];
        // A factor of 256 leaves the channel unchanged and 128 halves it: (200 * 128) >> 8 = 100.
        out.Put(_mm_and_si128(_mm_srli_epi16(_mm_mullo_epi16(p.Get(ch), f[c]), 8), Max(ch)), ch);
      }
      out.StoreTo(d8);
    });
    return;
  }
  const __m128i full = _mm_set1_epi16(256);
  const __m128i colorAlpha = _mm_set1_epi16(static_cast<int16_t>(k.alpha));
  EachGroup<8>(dst, colors, n, [&](Pixel* d8, const uint32_t* c8) {
    // The pixel's alpha is scaled by the colour's before it is taken from 256: 128 and 128 give
    // 16384 / 255 = 64, so the surface keeps 192.
    const __m128i keep = _mm_sub_epi16(full, Div255(_mm_mullo_epi16(Alphas(c8), colorAlpha)));
    const Lanes p(c8);
    const Lanes d(d8);
    Lanes out;
    for (int c = 0; c < 3; ++c) {
      const Channel& ch = s.channel[c];
      // Both products are added before the shift, so their fractions count together. The sum may
      // wrap: 65280 + 65280 = 130560 is held as 65024, and either shifted by 8 and masked to 8
      // bits gives 254. An overflowing channel thus wraps and is not clamped.
      const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(p.Get(ch), f[c]), _mm_mullo_epi16(d.Get(ch), keep));
      out.Put(_mm_and_si128(_mm_srli_epi16(sum, 8), Max(ch)), ch);
    }
    out.StoreTo(d8);
  });
}

// Each channel min(d + (p * f) >> 8, max): the colourised saturating addition.
template <typename Lanes>
Lanes ColorizedAddLanes(const Lanes& d, const Lanes& p, const __m128i f[3], const SurfaceAccess& s) {
  Lanes out;
  for (int c = 0; c < 3; ++c) {
    const Channel& ch = s.channel[c];
    // The colour is scaled and rounded down before the addition, so the limit applies to the final
    // sum alone. Alpha has no part in it.
    const __m128i part = _mm_srli_epi16(_mm_mullo_epi16(p.Get(ch), f[c]), 8);
    out.Put(_mm_min_epi16(_mm_add_epi16(d.Get(ch), part), Max(ch)), ch);
  }
  return out;
}

// A run form without a skip test: black pixels are processed like the others, while
// ColorizedAddRow leaves them out.
template <typename Pixel>
void ColorizedAdd(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceColor& k, const SurfaceAccess& s) {
  using Lanes = PixelsOf<Pixel>;
  if (!VectorChannels(s, Lanes::kBits)) return ColorizedAddRef(dst, colors, n, k, s);
  __m128i f[3];
  for (int c = 0; c < 3; ++c) f[c] = _mm_set1_epi16(static_cast<int16_t>(k.f[c]));
  EachGroup<8>(dst, colors, n, [&](Pixel* d8, const uint32_t* c8) {
    ColorizedAddLanes(Lanes(d8), Lanes(c8), f, s).StoreTo(d8);
  });
}

// Takes a mask of full lanes; the 16 bits are one for each byte of the register.
inline bool All(__m128i mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }

// Set in the 16-bit lanes of pixels whose colour (alpha aside) is black.
inline __m128i BlackLanes(const uint32_t* colors) {
  // The test is made on 32-bit lanes before packing. Comparison results are 0 or -1, which the
  // signed pack carries over unchanged.
  const __m128i rgb = _mm_set1_epi32(0xFFFFFF);
  const __m128i zero = _mm_setzero_si128();
  const __m128i a = _mm_cmpeq_epi32(_mm_and_si128(Load(colors), rgb), zero);
  const __m128i b = _mm_cmpeq_epi32(_mm_and_si128(Load(colors + 4), rgb), zero);
  return _mm_packs_epi32(a, b);
}

// 32-bit layouts whose channels are the bytes at bits 0, 8 and 16 (in any order) are worked four
// pixels to a vector: bytes 0 and 2 in the "even" 16-bit lanes, byte 1 alone in the "odd" ones,
// each per-pixel factor repeated in both lanes of its pixel. The arithmetic is the same as above.
bool ByteChannels(const SurfaceAccess& s) {
  int seen = 0;
  for (const Channel& c : s.channel) {
    if (c.bits != 8 || (c.shift != 0 && c.shift != 8 && c.shift != 16) || c.mask != 0xFFu << c.shift) return false;
    // Shifts 0, 8 and 16 set bits 1, 2 and 4, so only three different bytes reach 7; two channels
    // on the same byte are turned down.
    seen |= 1 << (c.shift / 8);
  }
  return seen == 7;
}

// Tries the narrowest and fastest layout first, then the general vector form, then the reference.
// These tests run on every call, which the tables from SurfaceKernelsFor16 and SurfaceKernelsFor32
// avoid for the layouts they recognise.
template <typename Pixel>
void OverRow(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s) {
  using Lanes = PixelsOf<Pixel>;
  if constexpr (sizeof(Pixel) == 4) {
    if (ByteChannels(s)) return (HasAvx2() ? bytes_avx2::OverRow : bytes_sse2::OverRow)(dst, colors, n, s);
  }
  if (!VectorChannels(s, Lanes::kBits)) return OverRowRef(dst, colors, n, s);
  if constexpr (sizeof(Pixel) == 2) {
    if (HasAvx2()) return words_avx2::OverRow(dst, colors, n, s);
  }
  const __m128i full = _mm_set1_epi16(256);
  EachGroup<8>(dst, colors, n, [&](Pixel* d8, const uint32_t* c8) {
    const __m128i alpha = Alphas(c8);
    const __m128i clear = _mm_cmpeq_epi16(alpha, _mm_setzero_si128());
    // A fully transparent group returns before the surface pixels are loaded or stored.
    if (All(clear)) return;
    const Lanes p(c8);
    // The copy is exact and no approximation: at alpha 255 the surface's weight is 1, and an 8-bit
    // channel times 1 shifts down to 0.
    if (All(_mm_cmpeq_epi16(alpha, _mm_set1_epi16(255)))) {
      p.StoreTo(d8);  // every pixel opaque: the copy
      return;
    }
    const __m128i keep = _mm_sub_epi16(full, alpha);
    const Lanes d(d8);
    Lanes out = p;
    for (const Channel& c : s.channel) out.Add(_mm_srli_epi16(_mm_mullo_epi16(d.Get(c), keep), 8), c);
    // The selection is needed for pixels of alpha 0 with a colour left in them: their weight is
    // 256, so without it the colour would be added to the surface.
    Lanes::Select(clear, d, out).StoreTo(d8);
  });
}

template <typename Pixel>
void ColorizedRow(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceColor& k, const SurfaceAccess& s) {
  using Lanes = PixelsOf<Pixel>;
  if constexpr (sizeof(Pixel) == 4) {
    if (ByteChannels(s)) return (HasAvx2() ? bytes_avx2::ColorizedRow : bytes_sse2::ColorizedRow)(dst, colors, n, k, s);
  }
  if (!VectorChannels(s, Lanes::kBits)) return ColorizedRowRef(dst, colors, n, k, s);
  if constexpr (sizeof(Pixel) == 2) {
    if (HasAvx2()) return words_avx2::ColorizedRow(dst, colors, n, k, s);
  }
  __m128i f[3];
  for (int c = 0; c < 3; ++c) f[c] = _mm_set1_epi16(static_cast<int16_t>(k.f[c]));
  const __m128i full = _mm_set1_epi16(256);
  const __m128i colorAlpha = _mm_set1_epi16(static_cast<int16_t>(k.alpha));
  // Decided once for the row, since the exact scaling of opaque pixels applies only under an
  // opaque colour.
  const bool opaqueColor = k.alpha == 255;
  EachGroup<8>(dst, colors, n, [&](Pixel* d8, const uint32_t* c8) {
    const __m128i alpha = Alphas(c8);
    const __m128i clear = _mm_cmpeq_epi16(alpha, _mm_setzero_si128());
    if (All(clear)) return;
    const __m128i keep = _mm_sub_epi16(full, Div255(_mm_mullo_epi16(alpha, colorAlpha)));
    const Lanes p(c8);
    const Lanes d(d8);
    // One group can hold both opaque and soft pixels, so both results are built and the choice is
    // made by lane afterwards.
    Lanes mixed;
    Lanes scaled;
    for (int c = 0; c < 3; ++c) {
      const Channel& ch = s.channel[c];
      const __m128i part = _mm_mullo_epi16(p.Get(ch), f[c]);
      mixed.Put(_mm_and_si128(_mm_srli_epi16(_mm_add_epi16(part, _mm_mullo_epi16(d.Get(ch), keep)), 8), Max(ch)), ch);
      // The pure product can differ from the mix even at alpha 255. With p = 200, f = 129 and d =
      // 100, the product 25800 gives 100, but adding d * 1 makes 25900, which gives 101.
      if (opaqueColor) scaled.Put(_mm_and_si128(_mm_srli_epi16(part, 8), Max(ch)), ch);
    }
    Lanes out = mixed;
    if (opaqueColor) out = Lanes::Select(_mm_cmpeq_epi16(alpha, _mm_set1_epi16(255)), scaled, mixed);
    // Applied last so that alpha 0 wins over either result and gives back the surface pixel whole,
    // bits outside the channels included.
    Lanes::Select(clear, d, out).StoreTo(d8);
  });
}

template <typename Pixel>
void AddRow(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s) {
  using Lanes = PixelsOf<Pixel>;
  if constexpr (sizeof(Pixel) == 4) {
    if (ByteChannels(s)) return (HasAvx2() ? bytes_avx2::AddRow : bytes_sse2::AddRow)(dst, colors, n, s);
  }
  if (!VectorChannels(s, Lanes::kBits)) return AddRowRef(dst, colors, n, s);
  if constexpr (sizeof(Pixel) == 2) {
    if (HasAvx2()) return words_avx2::AddRow(dst, colors, n, s);
  }
  EachGroup<8>(dst, colors, n, [&](Pixel* d8, const uint32_t* c8) {
    const __m128i black = BlackLanes(c8);
    if (All(black)) return;
    const Lanes d(d8);
    const Lanes p(c8);
    Lanes out;
    for (const Channel& c : s.channel) out.Put(_mm_min_epi16(_mm_add_epi16(d.Get(c), p.Get(c)), Max(c)), c);
    // Adding black would not alter the channels, but `out` has nothing outside them. Taking d for
    // these pixels keeps such bits, as skipping the pixel does.
    Lanes::Select(black, d, out).StoreTo(d8);
  });
}

template <typename Pixel>
void ColorizedAddRow(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceColor& k, const SurfaceAccess& s) {
  using Lanes = PixelsOf<Pixel>;
  if constexpr (sizeof(Pixel) == 4) {
    if (ByteChannels(s)) {
      return (HasAvx2() ? bytes_avx2::ColorizedAddRow : bytes_sse2::ColorizedAddRow)(dst, colors, n, k, s);
    }
  }
  if (!VectorChannels(s, Lanes::kBits)) return ColorizedAddRowRef(dst, colors, n, k, s);
  if constexpr (sizeof(Pixel) == 2) {
    if (HasAvx2()) return words_avx2::ColorizedAddRow(dst, colors, n, k, s);
  }
  __m128i f[3];
  for (int c = 0; c < 3; ++c) f[c] = _mm_set1_epi16(static_cast<int16_t>(k.f[c]));
  EachGroup<8>(dst, colors, n, [&](Pixel* d8, const uint32_t* c8) {
    const __m128i black = BlackLanes(c8);
    if (All(black)) return;
    const Lanes d(d8);
    // The surface is loaded once and used both as the addend and as the pixel kept under black.
    Lanes::Select(black, d, ColorizedAddLanes(d, Lanes(c8), f, s)).StoreTo(d8);
  });
}

// One source byte (at bit `place`) of eight ARGB pixels as 16-bit lanes.
inline __m128i SourceBytes(const uint32_t* p, int place) {
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m128i shift = _mm_cvtsi32_si128(place);
  return _mm_packs_epi32(_mm_and_si128(_mm_srl_epi32(Load(p), shift), byte),
                         _mm_and_si128(_mm_srl_epi32(Load(p + 4), shift), byte));
}

// The bilinear row in 16-bit lanes: weights (g * a) >> 16 by the high half of the product (and
// with a colour, (g * a * ca) >> 24 from its two halves, whose low one adds less than one to the
// quotient), channel sums of at most 255 x 255, and the colour's (S * plus) >> k as the high half
// of the product shifted on.
template <typename Pixel>
void Bilinear(Pixel* dst, const uint32_t* top, const uint32_t* bottom, int32_t n, const SurfaceBilinear& k,
              const SurfaceAccess& s) {
  using Lanes = PixelsOf<Pixel>;
  if (!VectorChannels(s, Lanes::kBits)) return BilinearRef(dst, top, bottom, n, k, s);
  __m128i g[4];
  // The cast keeps the low 16 bits, and the unsigned multiplications below read them as 0 to
  // 65535, so weights of 32768 and more are not taken as negative.
  for (int i = 0; i < 4; ++i) g[i] = _mm_set1_epi16(static_cast<int16_t>(k.g[i]));
  const __m128i ca = _mm_set1_epi16(static_cast<int16_t>(k.ca));
  const __m128i full = _mm_set1_epi16(256);
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    // The four neighbours as shifted pointers: left and right above, left and right below. The
    // right ones load up to index i + 8, which may be n, hence the extra colour each source row
    // must have.
    const uint32_t* taps[4] = {top + i, top + i + 1, bottom + i, bottom + i + 1};
    __m128i w[4];
    __m128i total = _mm_setzero_si128();
    for (int t = 0; t < 4; ++t) {
      const __m128i alpha = Alphas(taps[t]);
      if (k.white) {
        // Example: a quarter weight of 16384 with alpha 255 gives 4177920 >> 16 = 63. Four such
        // taps total 252 and leave the surface a weight of 4.
        w[t] = _mm_mulhi_epu16(g[t], alpha);
      } else {
        // Example with g = 16384, alpha 255 and ca = 128: the product is 63 * 65536 + 49152, so
        // high is 63 * 128 = 8064 and low is 96. Their sum 8160 >> 8 = 31, the same as the full
        // product shifted by 24.
        const __m128i high = _mm_mullo_epi16(_mm_mulhi_epu16(g[t], alpha), ca);
        const __m128i low = _mm_mulhi_epu16(_mm_mullo_epi16(g[t], alpha), ca);
        w[t] = _mm_srli_epi16(_mm_add_epi16(high, low), 8);
      }
      total = _mm_add_epi16(total, w[t]);
    }
    // Rounding each weight down lowers the total a little, and the difference goes to the surface.
    // It must be taken after all four taps are added up.
    const __m128i keep = _mm_sub_epi16(full, total);
    const Lanes d(dst + i);
    Lanes out;
    for (int ch = 0; ch < 3; ++ch) {
      const Channel& c = s.channel[ch];
      __m128i sum = _mm_setzero_si128();
      // The places 16, 8 and 0 pick red, green and blue, in step with s.channel. Source bytes are
      // weighted by alpha here, so they must not be multiplied by it beforehand.
      for (int t = 0; t < 4; ++t) sum = _mm_add_epi16(sum, _mm_mullo_epi16(SourceBytes(taps[t], 16 - 8 * ch), w[t]));
      __m128i part;
      const __m128i plus = _mm_set1_epi16(static_cast<int16_t>(k.plus[ch]));
      if (k.white) {
        // One shift removes the weight's 8 bits and narrows to the channel: for 5 bits, 65025 >>
        // 11 = 31.
        part = _mm_srl_epi16(sum, _mm_cvtsi32_si128(16 - c.bits));
      } else if (ch < 2) {
        part = _mm_srl_epi16(_mm_mulhi_epu16(sum, plus), _mm_cvtsi32_si128(8 - c.bits));
      } else {
        // The third channel drops its low byte before the multiplication and the other two after
        // it, which can differ by one. At 8 bits, a sum of 511 with plus = 255 gives 1 for red or
        // green but 0 here. Merging the branches would change the output.
        part = _mm_srl_epi16(_mm_mullo_epi16(_mm_srli_epi16(sum, 8), plus), _mm_cvtsi32_si128(16 - c.bits));
      }
      out.Put(_mm_add_epi16(part, _mm_srli_epi16(_mm_mullo_epi16(d.Get(c), keep), 8)), c);
    }
    out.StoreTo(dst + i);
  }
  // The remaining pixels, at most seven, go through the reference, so both forms must agree
  // exactly or a seam would show at the end of rows.
  BilinearRef(dst + i, top + i, bottom + i, n - i, k, s);
}

void Copy16(uint16_t* dst, const uint32_t* colors, int32_t n) {
  // No layout test is needed, as the pixels are moved without being split into channels.
  if (HasAvx2()) return words_avx2::Copy(dst, colors, n);
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) Store(dst + i, LowHalves(colors + i));
  CopyRef(dst + i, colors + i, n - i);
}

void CopyKeyed16(uint16_t* dst, const uint32_t* colors, int32_t n) {
  int32_t i = 0;
  const __m128i zero = _mm_setzero_si128();
  for (; i + 8 <= n; i += 8) {
    const __m128i clear = _mm_cmpeq_epi16(Alphas(colors + i), zero);
    const __m128i old = Load(dst + i);
    const __m128i value = LowHalves(colors + i);
    // The surface is read and rewritten as a whole group, so keyed-out pixels are stored again
    // with their old value rather than skipped.
    Store(dst + i, _mm_or_si128(_mm_and_si128(clear, old), _mm_andnot_si128(clear, value)));
  }
  CopyKeyedRef(dst + i, colors + i, n - i);
}

void Copy32(uint32_t* dst, const uint32_t* colors, int32_t n) {
  // The test keeps a negative n from turning into a huge size_t. The two rows must not overlap, as
  // memcpy requires.
  if (n > 0) std::memcpy(dst, colors, static_cast<size_t>(n) * sizeof(uint32_t));
}

// Four pixels to a step, since here colour and surface pixel have the same width and nothing is
// packed. Drawn pixels take the whole colour, alpha byte included.
void CopyKeyed32(uint32_t* dst, const uint32_t* colors, int32_t n) {
  int32_t i = 0;
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    const __m128i value = Load(colors + i);
    const __m128i clear = _mm_cmpeq_epi32(_mm_srli_epi32(value, 24), zero);
    Store(dst + i, _mm_or_si128(_mm_and_si128(clear, Load(dst + i)), _mm_andnot_si128(clear, value)));
  }
  CopyKeyedRef(dst + i, colors + i, n - i);
}

// Copying is passed in because its forms depend on the depth; the rest are templates. The
// positions must match those in ReferenceKernels.
template <typename Pixel>
constexpr SurfaceRowKernels<Pixel> FastKernels(void (*copy)(Pixel*, const uint32_t*, int32_t),
                                               void (*copyKeyed)(Pixel*, const uint32_t*, int32_t)) {
  return {copy, copyKeyed, Blend<Pixel>, Add<Pixel>, Colorized<Pixel>, ColorizedAdd<Pixel>, OverRow<Pixel>,
          ColorizedRow<Pixel>, AddRow<Pixel>, ColorizedAddRow<Pixel>, RowsOf<Pixel, OverRow<Pixel>>,
          ColorRowsOf<Pixel, ColorizedRow<Pixel>>, RowsOf<Pixel, AddRow<Pixel>>,
          ColorRowsOf<Pixel, ColorizedAddRow<Pixel>>, Bilinear<Pixel>};
}

const SurfaceRowKernels<uint16_t> kFast16 = FastKernels<uint16_t>(Copy16, CopyKeyed16);
const SurfaceRowKernels<uint32_t> kFast32 = FastKernels<uint32_t>(Copy32, CopyKeyed32);

// The fast kernels with the row forms of one layout and processor in place of the ones that
// choose them on every row: 16-bit layouts the vector kernels take, with AVX2.
SurfaceRowKernels<uint16_t> Fast16Avx2() {
  // Starts from the general table, so the keyed copy, the run forms of adding and colourising and
  // the bilinear row keep their SSE2 versions.
  SurfaceRowKernels<uint16_t> k = kFast16;
  k.copy = words_avx2::Copy;
  k.blend = words_avx2::Blend;
  k.overRow = words_avx2::OverRow;
  k.colorizedRow = words_avx2::ColorizedRow;
  k.addRow = words_avx2::AddRow;
  k.colorizedAddRow = words_avx2::ColorizedAddRow;
  k.overRows = words_avx2::OverRows;
  k.colorizedRows = words_avx2::ColorizedRows;
  k.addRows = words_avx2::AddRows;
  k.colorizedAddRows = words_avx2::ColorizedAddRows;
  return k;
}

// 32-bit layouts of byte channels, with the byte kernels of SSE2 or AVX2.
template <void (*over)(uint32_t*, const uint32_t*, int32_t, const SurfaceAccess&),
          void (*colorizedRow)(uint32_t*, const uint32_t*, int32_t, const SurfaceColor&, const SurfaceAccess&),
          void (*add)(uint32_t*, const uint32_t*, int32_t, const SurfaceAccess&),
          void (*colorizedAdd)(uint32_t*, const uint32_t*, int32_t, const SurfaceColor&, const SurfaceAccess&),
          void (*overRows)(const SurfaceRows<uint32_t>&, const SurfaceAccess&),
          void (*colorizedRows)(const SurfaceRows<uint32_t>&, const SurfaceColor&, const SurfaceAccess&),
          void (*addRows)(const SurfaceRows<uint32_t>&, const SurfaceAccess&),
          void (*colorizedAddRows)(const SurfaceRows<uint32_t>&, const SurfaceColor&, const SurfaceAccess&)>
SurfaceRowKernels<uint32_t> Fast32Bytes() {
  // The entries not replaced below, such as blend and bilinear, stay the general ones and test the
  // layout themselves.
  SurfaceRowKernels<uint32_t> k = kFast32;
  k.overRow = over;
  k.colorizedRow = colorizedRow;
  k.addRow = add;
  k.colorizedAddRow = colorizedAdd;
  k.overRows = overRows;
  k.colorizedRows = colorizedRows;
  k.addRows = addRows;
  k.colorizedAddRows = colorizedAddRows;
  return k;
}

// Copies kFast16 and so must stay below it. Building the table only takes addresses, which is
// harmless on a processor without AVX2.
const SurfaceRowKernels<uint16_t> kFast16Avx2 = Fast16Avx2();
const SurfaceRowKernels<uint32_t> kFast32BytesSse2 =
    Fast32Bytes<bytes_sse2::OverRow, bytes_sse2::ColorizedRow, bytes_sse2::AddRow, bytes_sse2::ColorizedAddRow,
                bytes_sse2::OverRows, bytes_sse2::ColorizedRows, bytes_sse2::AddRows, bytes_sse2::ColorizedAddRows>();
const SurfaceRowKernels<uint32_t> kFast32BytesAvx2 =
    Fast32Bytes<bytes_avx2::OverRow, bytes_avx2::ColorizedRow, bytes_avx2::AddRow, bytes_avx2::ColorizedAddRow,
                bytes_avx2::OverRows, bytes_avx2::ColorizedRows, bytes_avx2::AddRows, bytes_avx2::ColorizedAddRows>();

#else

// Without SSE2 the fast names are references to the reference tables, so the functions below need
// no second version.
const SurfaceRowKernels<uint16_t>& kFast16 = kReference16;
const SurfaceRowKernels<uint32_t>& kFast32 = kReference32;

#endif

}  // namespace

const SurfaceRowKernels<uint16_t>& ReferenceSurfaceKernels16() { return kReference16; }
const SurfaceRowKernels<uint32_t>& ReferenceSurfaceKernels32() { return kReference32; }
const SurfaceRowKernels<uint16_t>& FastSurfaceKernels16() { return kFast16; }
const SurfaceRowKernels<uint32_t>& FastSurfaceKernels32() { return kFast32; }

// Chosen without knowing the surface, so it returns the table whose kernels test layout and
// processor on each call and suit any surface.
const SurfaceRowKernels<uint16_t>& ActiveSurfaceKernels16() {
  return useReference.load(std::memory_order_relaxed) ? kReference16 : kFast16;
}

const SurfaceRowKernels<uint32_t>& ActiveSurfaceKernels32() {
  return useReference.load(std::memory_order_relaxed) ? kReference32 : kFast32;
}

// The table returned may hold kernels that are entered without a layout test, so use it only with
// surfaces of the same channel layout as s, and ask again when that changes.
const SurfaceRowKernels<uint16_t>& SurfaceKernelsFor16(const SurfaceAccess& s) {
  if (useReference.load(std::memory_order_relaxed)) return kReference16;
#if defined(__SSE2__)
  if (VectorChannels(s, 16) && HasAvx2()) return kFast16Avx2;
#else
  (void)s;
#endif
  return kFast16;
}

const SurfaceRowKernels<uint32_t>& SurfaceKernelsFor32(const SurfaceAccess& s) {
  if (useReference.load(std::memory_order_relaxed)) return kReference32;
#if defined(__SSE2__)
  // Byte channels have dedicated kernels for both processors. Other 32-bit layouts get the general
  // table, which has no AVX2 form for them.
  if (ByteChannels(s)) return HasAvx2() ? kFast32BytesAvx2 : kFast32BytesSse2;
#else
  (void)s;
#endif
  return kFast32;
}

// Follows the AVX2 switch but not the reference switch: with the reference kernels on, it may
// still return the AVX2 row.
PaletteRowKernel ActivePaletteRow() {
#if defined(__SSE2__)
  if (HasAvx2()) return palette_avx2::PaletteRow;
#endif
  return PaletteRowScalar;
}

void UseReferenceSurfaceKernels(bool reference) { useReference.store(reference); }

bool UsingReferenceSurfaceKernels() { return useReference.load(std::memory_order_relaxed); }

// Tells whether AVX2 would be chosen now, so it is also false after
// UseSse2SurfaceKernelsOnly(true). It does not look at the reference switch.
bool SurfaceKernelsUseAvx2() {
#if defined(__SSE2__)
  return HasAvx2();
#else
  return false;
#endif
}

// Also moves ActivePaletteRow to its scalar form. Tables and pointers fetched earlier keep their
// direct AVX2 entries, so fetch them again after the switch.
void UseSse2SurfaceKernelsOnly(bool sse2) {
#if defined(__SSE2__)
  blitSse2Only.store(sse2);
#else
  (void)sse2;
#endif
}

}  // namespace Frost
