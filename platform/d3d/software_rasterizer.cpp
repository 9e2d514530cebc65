// SDL's software renderer drawing into the render target's own memory.
#include "platform/d3d/software_rasterizer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace d3d {

namespace {

Uint32 SdlFormatOf(const dd::DDPIXELFORMAT& format) {
  return SDL_MasksToPixelFormatEnum(static_cast<int>(format.dwRGBBitCount), format.dwRBitMask,
                                    format.dwGBitMask, format.dwBBitMask,
                                    (format.dwFlags & dd::DDPF_ALPHAPIXELS) != 0
                                        ? format.dwRGBAlphaBitMask
                                        : 0);
}

// SRCALPHA over INVSRCALPHA is SDL's blend; a destination factor of ONE adds (SRCALPHA, ONE is
// SDL's add; ONE, ONE equals it for opaque sources, the only ones drawn with it).
SDL_BlendMode BlendOf(const DrawState& state) {
  if (!state.alphaBlend) return SDL_BLENDMODE_NONE;
  if (state.destBlend == D3DBLEND_ONE) return SDL_BLENDMODE_ADD;
  if (state.sourceBlend == D3DBLEND_ONE && state.destBlend == D3DBLEND_ZERO) {
    return SDL_BLENDMODE_NONE;
  }
  return SDL_BLENDMODE_BLEND;
}

SDL_Color ColorOf(D3DCOLOR argb, bool modulateAlpha) {
  return SDL_Color{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                   static_cast<Uint8>(argb), modulateAlpha ? static_cast<Uint8>(argb >> 24) : Uint8{255}};
}

// The first pixel whose centre lies at or right of a (shifted) edge.
int PixelEdge(float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); }

// An axis-aligned strip of four with one colour: drawn as a rectangle copy, which covers exactly
// the pixels whose centres it holds and samples each texel whole (the triangle path of the
// software renderer samples at texel edges).
struct AxisQuad {
  SDL_Rect dest;
  float u0, v0, u1, v1;  // texture coordinates at the left and top edges, right and bottom
  SDL_RendererFlip flip;
};

bool AsAxisQuad(const D3DTLVERTEX* v, AxisQuad* quad) {
  if (v[0].x != v[1].x || v[2].x != v[3].x || v[0].y != v[2].y || v[1].y != v[3].y) return false;
  if (v[0].u != v[1].u || v[2].u != v[3].u || v[0].v != v[2].v || v[1].v != v[3].v) return false;
  for (int i = 1; i < 4; ++i) {
    if (v[i].diffuse != v[0].diffuse) return false;
  }
  const float left = std::min(v[0].x, v[2].x) + 0.5f;
  const float right = std::max(v[0].x, v[2].x) + 0.5f;
  const float top = std::min(v[0].y, v[1].y) + 0.5f;
  const float bottom = std::max(v[0].y, v[1].y) + 0.5f;
  const int x0 = PixelEdge(left), x1 = PixelEdge(right);
  const int y0 = PixelEdge(top), y1 = PixelEdge(bottom);
  quad->dest = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
  const bool mirrorX = (v[0].x > v[2].x) != (v[0].u > v[2].u);
  const bool mirrorY = (v[0].y > v[1].y) != (v[0].v > v[1].v);
  quad->u0 = std::min(v[0].u, v[2].u);
  quad->u1 = std::max(v[0].u, v[2].u);
  quad->v0 = std::min(v[0].v, v[1].v);
  quad->v1 = std::max(v[0].v, v[1].v);
  quad->flip = static_cast<SDL_RendererFlip>((mirrorX ? SDL_FLIP_HORIZONTAL : 0) |
                                             (mirrorY ? SDL_FLIP_VERTICAL : 0));
  return true;
}

}  // namespace

struct Rasterizer::Impl {
  struct CachedTexture {
    SDL_Texture* texture = nullptr;
    uint32_t version = 0;
  };

  ~Impl() { Reset(); }

  // Points the renderer at the target's memory, anew when the target, its memory or its format
  // changed (a flip swaps the memory of a flipping pair).
  bool Bind(dd::Surface* target) {
    const DDFormatKey key{target->Bits(), target->Width(), target->Height(), target->Pitch(),
                          target->Format().dwRGBBitCount};
    if (renderer != nullptr && target == boundTarget && key == boundKey) return true;
    Reset();
    const Uint32 format = SdlFormatOf(target->Format());
    if (format == SDL_PIXELFORMAT_UNKNOWN) return false;
    surface = SDL_CreateRGBSurfaceWithFormatFrom(target->Bits(), target->Width(), target->Height(),
                                                 static_cast<int>(target->Format().dwRGBBitCount),
                                                 target->Pitch(), format);
    if (surface == nullptr) return false;
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
      SDL_FreeSurface(surface);
      surface = nullptr;
      return false;
    }
    boundTarget = target;
    boundKey = key;
    return true;
  }

  void Reset() {
    for (auto& [texture, cached] : textures) {
      if (cached.texture != nullptr) SDL_DestroyTexture(cached.texture);
      texture->Release();
    }
    textures.clear();
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    if (surface != nullptr) SDL_FreeSurface(surface);
    surface = nullptr;
    boundTarget = nullptr;
  }

  // The renderer's copy of a texture surface, refreshed when its pixels changed.
  SDL_Texture* TextureOf(dd::Surface* source) {
    auto found = textures.find(source);
    if (found == textures.end()) {
      const Uint32 format = SdlFormatOf(source->Format());
      if (format == SDL_PIXELFORMAT_UNKNOWN) return nullptr;
      SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC,
                                               source->Width(), source->Height());
      if (texture == nullptr) return nullptr;
      source->AddRef();
      found = textures.emplace(source, CachedTexture{texture, source->ContentVersion() - 1}).first;
    }
    CachedTexture& cached = found->second;
    if (cached.version != source->ContentVersion()) {
      cached.version = source->ContentVersion();
      SDL_UpdateTexture(cached.texture, nullptr, source->Bits(), source->Pitch());
    }
    return cached.texture;
  }

  struct DDFormatKey {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    DWORD depth = 0;
    bool operator==(const DDFormatKey&) const = default;
  };

  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  dd::Surface* boundTarget = nullptr;
  DDFormatKey boundKey;
  std::map<dd::Surface*, CachedTexture> textures;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  std::vector<SDL_FPoint> points;
};

Rasterizer::Rasterizer() : impl_(std::make_unique<Impl>()) {}
Rasterizer::~Rasterizer() = default;

void Rasterizer::Clear(dd::Surface* target, const D3DVIEWPORT7& viewport, DWORD flags, D3DCOLOR color) {
  if ((flags & D3DCLEAR_TARGET) == 0 || !impl_->Bind(target)) return;
  SDL_Renderer* renderer = impl_->renderer;
  const SDL_Rect area{static_cast<int>(viewport.dwX), static_cast<int>(viewport.dwY),
                      static_cast<int>(viewport.dwWidth), static_cast<int>(viewport.dwHeight)};
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(color >> 16), static_cast<Uint8>(color >> 8),
                         static_cast<Uint8>(color), static_cast<Uint8>(color >> 24));
  SDL_RenderFillRect(renderer, &area);
  SDL_RenderFlush(renderer);
}

void Rasterizer::Draw(dd::Surface* target, const DrawState& state, DWORD type,
                      const D3DTLVERTEX* vertices, DWORD count) {
  if (count < 2 || !impl_->Bind(target)) return;
  SDL_Renderer* renderer = impl_->renderer;
  const SDL_Rect clip{static_cast<int>(state.viewport.dwX), static_cast<int>(state.viewport.dwY),
                      static_cast<int>(state.viewport.dwWidth),
                      static_cast<int>(state.viewport.dwHeight)};
  SDL_RenderSetClipRect(renderer, &clip);
  const SDL_BlendMode blend = BlendOf(state);
  if (type == D3DPT_LINESTRIP) {
    std::vector<SDL_FPoint>& points = impl_->points;
    points.clear();
    for (DWORD i = 0; i < count; ++i) points.push_back({vertices[i].x + 0.5f, vertices[i].y + 0.5f});
    const SDL_Color color = ColorOf(vertices[0].diffuse, true);
    SDL_SetRenderDrawBlendMode(renderer, blend);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_RenderDrawLinesF(renderer, points.data(), static_cast<int>(count));
    return;
  }
  if (count < 3) return;
  SDL_Texture* texture = state.texture != nullptr ? impl_->TextureOf(state.texture) : nullptr;
  if (texture != nullptr) {
    // A texture without alpha blended normally is a copy (its alpha is 1 everywhere); telling SDL
    // so takes its fast copy instead of a per-pixel blend.
    const bool opaque = (state.texture->Format().dwFlags & dd::DDPF_ALPHAPIXELS) == 0;
    bool white = true;
    for (DWORD i = 0; i < count && state.modulateAlpha; ++i) white = white && (vertices[i].diffuse >> 24) == 0xFF;
    SDL_SetTextureBlendMode(texture, opaque && white && blend == SDL_BLENDMODE_BLEND ? SDL_BLENDMODE_NONE : blend);
    SDL_SetTextureScaleMode(texture, state.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  SDL_SetRenderDrawBlendMode(renderer, blend);
  AxisQuad quad;
  if (type == D3DPT_TRIANGLESTRIP && count == 4 && AsAxisQuad(vertices, &quad)) {
    const SDL_Color color = ColorOf(vertices[0].diffuse, state.modulateAlpha || texture == nullptr);
    if (quad.dest.w > 0 && quad.dest.h > 0) {
      if (texture == nullptr) {
        SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(renderer, &quad.dest);
      } else {
        const float tw = static_cast<float>(state.texture->Width());
        const float th = static_cast<float>(state.texture->Height());
        const int sx0 = static_cast<int>(std::lround(quad.u0 * tw));
        const int sy0 = static_cast<int>(std::lround(quad.v0 * th));
        const SDL_Rect source{sx0, sy0, static_cast<int>(std::lround(quad.u1 * tw)) - sx0,
                              static_cast<int>(std::lround(quad.v1 * th)) - sy0};
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        if (source.w > 0 && source.h > 0) {
          // The software renderer's flipping copy goes through a scratch surface: only mirrored
          // quads take it.
          if (quad.flip == SDL_FLIP_NONE) {
            SDL_RenderCopy(renderer, texture, &source, &quad.dest);
          } else {
            SDL_RenderCopyEx(renderer, texture, &source, &quad.dest, 0.0, nullptr, quad.flip);
          }
        }
      }
    }
    return;
  }
  // The copies leave their colour on the texture (a run of glyphs in one colour then keeps SDL's
  // blit set-up); geometry takes its colours from the vertices alone.
  if (texture != nullptr) {
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  }
  std::vector<SDL_Vertex>& list = impl_->vertices;
  list.clear();
  for (DWORD i = 0; i < count; ++i) {
    const D3DTLVERTEX& v = vertices[i];
    list.push_back({{v.x + 0.5f, v.y + 0.5f}, ColorOf(v.diffuse, state.modulateAlpha), {v.u, v.v}});
  }
  std::vector<int>& indices = impl_->indices;
  indices.clear();
  for (int i = 0; i + 2 < static_cast<int>(count); ++i) {
    if (type == D3DPT_TRIANGLEFAN) {
      indices.insert(indices.end(), {0, i + 1, i + 2});
    } else {
      indices.insert(indices.end(), {i, i + 1, i + 2});
    }
  }
  SDL_RenderGeometry(renderer, texture, list.data(), static_cast<int>(list.size()), indices.data(),
                     static_cast<int>(indices.size()));
}

void Rasterizer::EndScene() {
  if (impl_->renderer != nullptr) SDL_RenderFlush(impl_->renderer);
  for (auto it = impl_->textures.begin(); it != impl_->textures.end();) {
    if (it->first->RefCount() == 1) {
      SDL_DestroyTexture(it->second.texture);
      it->first->Release();
      it = impl_->textures.erase(it);
    } else {
      ++it;
    }
  }
}

size_t Rasterizer::CachedTextureCount() const { return impl_->textures.size(); }

bool Rasterizer::Holds(dd::Surface* texture) const { return impl_->textures.count(texture) != 0; }

void Rasterizer::Flush() {
  if (impl_->renderer != nullptr) SDL_RenderFlush(impl_->renderer);
}

}  // namespace d3d
