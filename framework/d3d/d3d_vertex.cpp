// The growable vertex list.
#include "framework/d3d/d3d_vertex.h"

#include <algorithm>

namespace Frost {

// Vertices stay in the inline array until a push finds it full; the capacity then doubles on the
// heap, and Clear keeps that block for reuse.
D3DVertexList::~D3DVertexList() {
  if (OnHeap()) delete[] data_;
}

void D3DVertexList::Reserve(int32_t n) {
  if (n <= capacity_) return;
  auto* grown = new D3DVertex[n];
  std::copy(data_, data_ + count_, grown);
  if (OnHeap()) delete[] data_;
  data_ = grown;
  capacity_ = n;
}

void D3DVertexList::PushBack(const D3DVertex& vertex) {
  if (count_ == capacity_) Reserve(capacity_ * 2);
  data_[count_++] = vertex;
}

}  // namespace Frost
