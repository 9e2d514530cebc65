// A memory image that can also hold its pixels in a surface of the display's format: the screen
// image, the cursor patches and every image the game loads. Drawing chooses among Direct3D (the
// 3D screen image), the memory blitters, and the software blitters on the locked surface.
#pragma once

#include <cstdint>

#include "framework/graphics/memory_image.h"
#include "platform/ddraw/dd_defs.h"
#include "platform/ddraw/surface.h"

namespace Frost {

class DDInterface;

class DDImage : public MemoryImage {
 public:
  explicit DDImage(DDInterface* display);
  // Releases the surface without reading it back and leaves the display's image set, both under
  // the display lock.
  ~DDImage() override;

  bool FillPolygon(const Point* points, int32_t count, const Rect& clip, const Color& color,
                   int32_t drawMode, int32_t offsetX, int32_t offsetY) override;
  void FillRect(const Rect& rect, const Color& color, int32_t drawMode) override;
  void DrawLine(double x1, double y1, double x2, double y2, const Color& color,
                int32_t drawMode) override;
  void Blt(Image* source, int32_t x, int32_t y, const Rect& sourceRect, const Color& color,
           int32_t drawMode) override;
  void BltAtFloat(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                  const Color& color, int32_t drawMode) override;
  void BltRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                  const Color& color, int32_t drawMode, double angle, int32_t centerX,
                  int32_t centerY) override;
  void StretchBlt(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                  const Color& color, int32_t drawMode, bool fast) override;
  void BltMirrored(Image* source, int32_t x, int32_t y, const Rect& sourceRect, const Color& color,
                   int32_t drawMode) override;
  void StretchBltMirrored(Image* source, const Rect& destRect, const Rect& sourceRect,
                          const Rect& clip, const Color& color, int32_t drawMode,
                          bool fast) override;

  // The memory image's, then the surface is dropped without reading it back (it is stale).
  void OnBitsChanged() override;
  // Nothing while a surface exists (the surface holds no translucency).
  void UpdateTransparencyFlags() override;
  // On the surface an opaque source is copied, unless it is volatile (blended pixel by pixel);
  // the memory path follows the memory image's rule; the 3D screen image copies the opaque
  // texture of a memory image.
  bool BltCopiesOpaque(Image* source) override;
  // From the pixel array when there is one, else from the surface while it is locked (its words,
  // as they stand); never from the 3D screen image.
  bool ReadPixels(const Rect& area, std::vector<uint32_t>* out) override;
  // Unlike the memory image's, keeps the transparency flags.
  void Create(int32_t width, int32_t height) override;
  // Reads the pixels back from the surface when only the surface holds them (every pixel opaque).
  uint32_t* GetBits() override;
  bool ConvertToPalette() override;

  virtual void SetVideoMemory(bool videoMemory);
  virtual bool ApplyTopLeftColorKey();
  virtual bool FillRectOnSurface(const Rect& rect, const Color& color);
  virtual bool FillRectOnSurfaceAdditive(const Rect& rect, const Color& color);
  virtual void BltOnSurface(Image* source, int32_t x, int32_t y, const Rect& sourceRect,
                            const Color& color);
  virtual void BltOnSurfaceAdditive(Image* source, int32_t x, int32_t y, const Rect& sourceRect,
                                    const Color& color);
  virtual void DrawLineOnSurface(double x1, double y1, double x2, double y2, const Color& color);
  virtual void DrawLineOnSurfaceAdditive(double x1, double y1, double x2, double y2,
                                         const Color& color);
  virtual void BltMirroredOnSurface(Image* source, int32_t x, int32_t y, const Rect& sourceRect,
                                    const Color& color);
  virtual void BltMirroredOnSurfaceAdditive(Image* source, int32_t x, int32_t y,
                                            const Rect& sourceRect, const Color& color);
  // Counted: only the outermost lock locks the surface. Both refuse on the 3D screen image.
  virtual bool LockSurface();
  virtual bool UnlockSurface();
  // Adopts a surface made by the display (a reference is added); the size becomes its size.
  virtual void SetSurface(dd::IDirectDrawSurface* surface);

  // The display is in 3D mode and this image wraps its draw surface.
  bool IsD3DTarget() const;
  // The surface, made from the pixels when there is none (null when that fails).
  dd::IDirectDrawSurface* GetSurface();
  dd::IDirectDrawSurface* PeekSurface() const { return surface_; }
  bool CreateSurfaceFromBits();
  void CreateSurfaceAndFreeBits();
  // Reads the pixels back when only the surface holds them, then drops the surface.
  void ReleaseSurface();
  // Frees the pixels, caches, palette and indices: the surface holds the only current pixels.
  void FreeMemoryCopies();
  DDInterface* GetDisplay() const { return display_; }
  // The display is being destroyed: the image keeps its pixels in memory from now on.
  void DetachDisplay();
  const dd::DDSURFACEDESC& GetLockDesc() const { return lockDesc_; }

  bool noSoftwareAccess = false;  // the software paths may not lock the surface
  bool wantsVideoMemory = false;  // make the surface in video memory
  bool keyFromTopLeft = false;    // the colour key is the top-left pixel's colour
  bool surfaceGenerated = false;  // a surface was made from the pixels at least once
  bool bitsFreed = false;         // the surface was made by CreateSurfaceAndFreeBits
  bool palettized = false;        // the last ConvertToPalette succeeded
  bool drawInMemory = false;      // always use the memory path

 private:
  // Whether drawing takes the memory path: draw in memory, translucent pixels, transparent pixels
  // without key from top-left, or the display in 3D mode.
  bool UsesMemoryPath() const;
  void ReleaseSurfaceUnlocked();
  bool HardwareCopy(DDImage* source, const dd::RECT& from, const dd::RECT& to);
  // The rotated walk, or with `shifted` (angle 0, centre 0: a blit at a float position) the
  // bilinear rows of one fraction each.
  void BltBilinearOnSurface(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                            const Color& color, int32_t drawMode, double angle, int32_t centerX,
                            int32_t centerY, bool shifted);

  DDInterface* display_;
  dd::IDirectDrawSurface* surface_ = nullptr;
  int32_t lockCount_ = 0;
  dd::DDSURFACEDESC lockDesc_{};

};

}  // namespace Frost
