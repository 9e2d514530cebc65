// Which draws the quads take, the texel copies they read, and the hand-over of the rest.
#include "framework/d3d/quad_backend.h"

#include <cstring>


namespace Frost {

namespace {

// Tries to draw each primitive with the quad kernels and hands the whole draw to the software
// rasterizer when a state, format or shape is refused. A draw binds the target first, since the
// target's format decides how texels are converted, then fetches the texture's cached copies and
// calls DrawQuad. The copies are reread when the texture's content version or the target format
// changes. Both paths write the same surface, so the rasterizer is flushed after each use.
// EndScene drops textures that nothing else holds.
enum class TexelFormat : uint8_t { kNone, kArgb8888, kArgb4444, kRgb565 };

TexelFormat TexelFormatOf(const dd::DDPIXELFORMAT& f) {
  const bool alpha = (f.dwFlags & dd::DDPF_ALPHAPIXELS) != 0;
  if ((f.dwFlags & dd::DDPF_PALETTEINDEXED8) != 0) return TexelFormat::kNone;
  if (f.dwRGBBitCount == 32 && alpha && f.dwRGBAlphaBitMask == 0xFF000000 && f.dwRBitMask == 0xFF0000 &&
      f.dwGBitMask == 0xFF00 && f.dwBBitMask == 0xFF) {
    return TexelFormat::kArgb8888;
  }
  if (f.dwRGBBitCount == 16 && alpha && f.dwRGBAlphaBitMask == 0xF000 && f.dwRBitMask == 0x0F00 &&
      f.dwGBitMask == 0x00F0 && f.dwBBitMask == 0x000F) {
    return TexelFormat::kArgb4444;
  }
  if (f.dwRGBBitCount == 16 && !alpha && f.dwRBitMask == 0xF800 && f.dwGBitMask == 0x07E0 && f.dwBBitMask == 0x001F) {
    return TexelFormat::kRgb565;
  }
  return TexelFormat::kNone;
}

// The target formats the kernels write: 5-6-5 (16) and X8R8G8B8 (32); 0 for any other.
uint32_t TargetKeyOf(const dd::DDPIXELFORMAT& f) {
  if ((f.dwFlags & dd::DDPF_PALETTEINDEXED8) != 0) return 0;
  if (f.dwRGBBitCount == 16 && f.dwRBitMask == 0xF800 && f.dwGBitMask == 0x07E0 && f.dwBBitMask == 0x001F) return 16;
  if (f.dwRGBBitCount == 32 && f.dwRBitMask == 0xFF0000 && f.dwGBitMask == 0xFF00 && f.dwBBitMask == 0xFF) return 32;
  return 0;
}

// A texel as ARGB, its channels widened by repeating their top bits.
uint32_t ArgbOf(const uint8_t* texel, TexelFormat format) {
  if (format == TexelFormat::kArgb8888) {
    uint32_t v;
    std::memcpy(&v, texel, 4);
    return v;
  }
  uint16_t v;
  std::memcpy(&v, texel, 2);
  if (format == TexelFormat::kArgb4444) {
    // Multiplying a nibble by 0x11 repeats it: 0xA000 becomes 0xAA000, and the shift by 12 puts
    // 0xAA in the alpha byte.
    return ((v & 0xF000u) * 0x11u) << 12 | ((v & 0x0F00u) * 0x11u) << 8 | ((v & 0x00F0u) * 0x11u) << 4 |
           (v & 0x000Fu) * 0x11u;
  }
  const uint32_t r = v >> 11, g = (v >> 5) & 0x3F, b = v & 0x1F;
  // The top bits refill the low ones so that full intensity stays full: a five-bit 31 gives 255
  // and 16 gives 132. Alpha is set to 0xFF, so these textures count as opaque.
  return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// The blend the kernels give for the device's states; false for one they do not know.
bool BlendOf(const d3d::DrawState& state, QuadBlend* blend) {
  // Source times one plus target times zero is a plain overwrite, the same as blending switched
  // off.
  if (!state.alphaBlend || (state.sourceBlend == d3d::D3DBLEND_ONE && state.destBlend == d3d::D3DBLEND_ZERO)) {
    *blend = QuadBlend::kCopy;
    return true;
  }
  if (state.sourceBlend != d3d::D3DBLEND_SRCALPHA) return false;
  if (state.destBlend == d3d::D3DBLEND_INVSRCALPHA) {
    *blend = QuadBlend::kOver;
    return true;
  }
  if (state.destBlend == d3d::D3DBLEND_ONE) {
    *blend = QuadBlend::kAdd;
    return true;
  }
  return false;
}

}  // namespace

QuadBackend::~QuadBackend() {
  // Gives back the one reference ReadTexture took for each entry.
  for (auto& [texture, cached] : textures_) texture->Release();
}

void QuadBackend::Clear(dd::Surface* target, const d3d::D3DVIEWPORT7& viewport, d3d::DWORD flags,
                        d3d::D3DCOLOR color) {
  rasterizer_.Clear(target, viewport, flags, color);
  // Quads write straight to the target's bits, so rasterizer work left pending could land on top
  // of a later quad.
  rasterizer_.Flush();
}

void QuadBackend::EndScene() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // Held by nothing but this back end and perhaps the rasterizer, which lets go after it.
    if (it->first->RefCount() <= (rasterizer_.Holds(it->first) ? 2u : 1u)) {
      // Released while the entry still exists; erase then yields the next iterator, as the old one
      // is no longer valid.
      it->first->Release();
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  // Runs last because the loop's count relies on what the rasterizer holds at that moment.
  rasterizer_.EndScene();
}

size_t QuadBackend::CachedTextureCount() const {
  // A texture cached on both sides counts twice.
  return textures_.size() + rasterizer_.CachedTextureCount();
}

void QuadBackend::Fallback(dd::Surface* target, const d3d::DrawState& state, d3d::DWORD type,
                           const d3d::D3DTLVERTEX* vertices, d3d::DWORD count) {
  ++fallbackDraws_;
  rasterizer_.Draw(target, state, type, vertices, count);
  rasterizer_.Flush();
}

void QuadBackend::Draw(dd::Surface* target, const d3d::DrawState& state, d3d::DWORD type,
                       const d3d::D3DTLVERTEX* vertices, d3d::DWORD count) {
  if (!DrawOwn(target, state, type, vertices, count)) Fallback(target, state, type, vertices, count);
}

bool QuadBackend::BindTarget(dd::Surface* target) {
  const uint32_t key = TargetKeyOf(target->Format());
  if (key == 0) return false;
  if (key != targetKey_) SetTargetFormat(target->Format(), key);
  // The format setup is kept between draws, but address, pitch and size are taken anew each time,
  // since another surface may share the same format.
  target_.access.first = target->Bits();
  target_.access.pitch = target->Pitch();
  target_.access.bitCount = static_cast<int32_t>(key);
  target_.access.width = target->Width();
  target_.access.height = target->Height();
  target_.scratch = &scratch_;
  return true;
}

void QuadBackend::SetTargetFormat(const dd::DDPIXELFORMAT& f, uint32_t key) {
  target_.display = DisplayOfMasks(key, f.dwRBitMask, f.dwGBitMask, f.dwBBitMask);
  const int32_t bits[3] = {target_.display.redBits, target_.display.greenBits, target_.display.blueBits};
  const int32_t shifts[3] = {target_.display.redShift, target_.display.greenShift, target_.display.blueShift};
  const uint32_t masks[3] = {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
  for (int c = 0; c < 3; ++c) {
    // The table is indexed by the sum of two channel values, at most twice the maximum. With 5
    // bits there are 63 entries, and 31 + 31 = 62 reads 31.
    const int32_t max = (1 << bits[c]) - 1;
    saturation_[c].resize(static_cast<size_t>(2 * max + 1));
    for (int32_t i = 0; i <= 2 * max; ++i) saturation_[c][static_cast<size_t>(i)] = std::min(i, max);
    target_.access.channel[c] = Channel{masks[c], shifts[c], bits[c], saturation_[c].data()};
  }
  targetKey_ = key;
  // The texel copies are in the old target's format.
  for (auto& [texture, cached] : textures_) cached.formatKey = 0;
}

const QuadTexture* QuadBackend::TextureOf(dd::Surface* texture, bool linear) {
  const auto found = textures_.find(texture);
  if (found == textures_.end()) return ReadTexture(texture, linear, nullptr);
  Cached& c = found->second;
  // Unchanged since it was read for this target's format: the copies stand as they are.
  if (c.version == texture->ContentVersion() && c.formatKey == targetKey_ && (c.hasArgb || !linear)) {
    return &c.texture;
  }
  return ReadTexture(texture, linear, &c);
}

const QuadTexture* QuadBackend::ReadTexture(dd::Surface* texture, bool linear, Cached* cached) {
  const TexelFormat format = TexelFormatOf(texture->Format());
  if (format == TexelFormat::kNone) return nullptr;
  if (cached == nullptr) {
    // The reference keeps the surface alive while its address serves as the map key.
    texture->AddRef();
    cached = &textures_.emplace(texture, Cached{}).first->second;
    // One off the current version, so the new entry counts as stale and is filled below.
    cached->version = texture->ContentVersion() - 1;
  }
  Cached& c = *cached;
  const bool stale = c.version != texture->ContentVersion();
  const int32_t w = texture->Width(), h = texture->Height();
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  const int32_t bytes = format == TexelFormat::kArgb8888 ? 4 : 2;
  if (stale) c.hasArgb = false;
  if (stale || c.formatKey != targetKey_) {
    c.colors.resize(count);
    bool opaque = true;
    for (int32_t y = 0; y < h; ++y) {
      // Rows are stepped by the pitch, which may exceed the width in bytes; the copies are packed
      // without gaps.
      const uint8_t* row = texture->Bits() + static_cast<size_t>(y) * static_cast<size_t>(texture->Pitch());
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t argb = ArgbOf(row + x * bytes, format);
        opaque = opaque && (argb >> 24) == 0xFF;
        c.colors[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
            QuadDisplayColor(argb, targetKey_ == 16);
      }
    }
    c.texture.opaque = opaque;
    FindTexelRuns(c.colors.data(), w, h, &c.rowRuns, &c.runs, &c.ink);
    // Spans are derived from the runs, so they must follow the run search.
    SingleRunSpans(c.rowRuns, c.runs, &c.spans);
    c.pixels16.clear();
    // For opaque texels on a 16-bit target the converted colours are also kept as 16-bit values;
    // otherwise the list stays empty and its pointer becomes null.
    if (opaque && targetKey_ == 16) {
      c.pixels16.resize(count);
      for (size_t i = 0; i < count; ++i) c.pixels16[i] = static_cast<uint16_t>(c.colors[i]);
    }
    c.formatKey = targetKey_;
  }
  // Filled at the first linear draw, so textures drawn without filtering never pay for this copy.
  if (linear && !c.hasArgb) {
    c.argb.resize(count);
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* row = texture->Bits() + static_cast<size_t>(y) * static_cast<size_t>(texture->Pitch());
      for (int32_t x = 0; x < w; ++x) {
        c.argb[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = ArgbOf(row + x * bytes, format);
      }
    }
    c.hasArgb = true;
  }
  c.version = texture->ContentVersion();
  // The resizes above may have moved the vectors' storage, so every pointer is taken again.
  c.texture.colors = c.colors.data();
  c.texture.rowRuns = c.runs.empty() ? nullptr : c.rowRuns.data();
  c.texture.runs = c.runs.empty() ? nullptr : c.runs.data();
  c.texture.spans = c.spans.empty() ? nullptr : c.spans.data();
  c.texture.pixels16 = c.pixels16.empty() ? nullptr : c.pixels16.data();
  c.texture.ink = &c.ink;
  c.texture.argb = c.hasArgb ? c.argb.data() : nullptr;
  c.texture.width = w;
  c.texture.height = h;
  // The map doesn't move its elements when it grows, so this pointer holds until the entry is
  // erased.
  return &c.texture;
}

bool QuadBackend::DrawOwn(dd::Surface* target, const d3d::DrawState& state, d3d::DWORD type,
                          const d3d::D3DTLVERTEX* vertices, d3d::DWORD count) {
  if (type == d3d::D3DPT_LINESTRIP || count < 3) return false;
  if (type == d3d::D3DPT_TRIANGLESTRIP && count > 4) return false;
  QuadBlend blend;
  // The target must be bound before TextureOf runs, which compares and converts by targetKey_.
  if (!BlendOf(state, &blend) || !BindTarget(target)) return false;
  for (d3d::DWORD i = 1; i < count; ++i) {
    // A quad carries a single tint, taken from its first vertex, so differing vertex colours go to
    // the rasterizer.
    if (vertices[i].diffuse != vertices[0].diffuse) return false;
  }
  const QuadTexture* texture = nullptr;
  if (state.texture != nullptr) {
    texture = TextureOf(state.texture, state.linear);
    if (texture == nullptr) return false;
    // A copy of translucent texels would need them unpremultiplied.
    if (blend == QuadBlend::kCopy && !texture->opaque) return false;
  }
  // A strip of four runs 0, 1, 3, 2 around its quad; a fan (and a strip of three) runs around
  // its polygon as it is.
  d3d::D3DTLVERTEX quad[4];
  const d3d::D3DTLVERTEX* polygon = vertices;
  if (type == d3d::D3DPT_TRIANGLESTRIP && count == 4) {
    // Corners sent as top left, top right, bottom left, bottom right become a loop here; in strip
    // order the outline would cross itself. The caller's array stays untouched for a possible
    // fallback.
    quad[0] = vertices[0];
    quad[1] = vertices[1];
    quad[2] = vertices[3];
    quad[3] = vertices[2];
    polygon = quad;
  }
  QuadDraw draw;
  draw.vertices = polygon;
  draw.count = static_cast<int32_t>(count);
  draw.texture = texture;
  draw.diffuse = vertices[0].diffuse;
  draw.modulateAlpha = state.modulateAlpha;
  draw.blend = blend;
  draw.linear = state.linear;
  draw.clip = Rect(static_cast<int32_t>(state.viewport.dwX), static_cast<int32_t>(state.viewport.dwY),
                   static_cast<int32_t>(state.viewport.dwWidth), static_cast<int32_t>(state.viewport.dwHeight));
  return DrawQuad(target_, draw);
}

std::unique_ptr<d3d::DeviceBackend> MakeQuadBackend() { return std::make_unique<QuadBackend>(); }

}  // namespace Frost
