// The renderer's vertex (screen space, pre-transformed) and a vertex list that keeps up to 100
// vertices without heap memory.
#pragma once

#include <cstdint>

#include "framework/graphics/color.h"
#include "platform/d3d/d3d_defs.h"

namespace Frost {

using D3DVertex = d3d::D3DTLVERTEX;

// alpha << 24 | red << 16 | green << 8 | blue.
inline uint32_t PackDiffuse(const Color& color) { return color.ToInt(); }

inline D3DVertex MakeVertex(float x, float y, uint32_t diffuse, float u = 0.0f, float v = 0.0f) {
  return D3DVertex{x, y, 0.0f, 1.0f, diffuse, 0, u, v};
}

class D3DVertexList {
 public:
  static constexpr int32_t kInlineCapacity = 100;
  D3DVertexList() = default;
  ~D3DVertexList();
  D3DVertexList(const D3DVertexList&) = delete;
  D3DVertexList& operator=(const D3DVertexList&) = delete;

  void PushBack(const D3DVertex& vertex);
  // Raises the capacity to exactly n when it is below n.
  void Reserve(int32_t n);
  void Clear() { count_ = 0; }
  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  bool OnHeap() const { return data_ != inline_; }
  D3DVertex* Data() { return data_; }
  const D3DVertex* Data() const { return data_; }
  D3DVertex& operator[](int32_t i) { return data_[i]; }
  const D3DVertex& operator[](int32_t i) const { return data_[i]; }

 private:
  D3DVertex inline_[kInlineCapacity];
  D3DVertex* data_ = inline_;
  int32_t count_ = 0;
  int32_t capacity_ = kInlineCapacity;
};

}  // namespace Frost
