// Counts the frames a program hands to its windows through SDL, for scripts/present_bench.sh.
// Loaded with LD_PRELOAD, it counts the program's calls of SDL_RenderPresent,
// SDL_UpdateWindowSurface, SDL_UpdateWindowSurfaceRects and SDL_GL_SwapWindow in the file named
// by KIVRA_PRESENT_COUNTER: one 64-bit count, shared with the benchmark, which reads it while the
// program runs. Calls that SDL makes inside itself are not seen, so a renderer's present counts
// once. Any build of the program can be measured this way, whatever it presents with.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

static uint64_t* counter;

__attribute__((constructor)) static void OpenCounter(void) {
  const char* path = getenv("KIVRA_PRESENT_COUNTER");
  if (path == NULL || *path == 0) return;
  int fd = open(path, O_RDWR | O_CREAT, 0600);
  if (fd < 0) return;
  if (ftruncate(fd, sizeof(uint64_t)) == 0) {
    void* map = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) counter = (uint64_t*)map;
  }
  close(fd);
}

static void Count(void) {
  if (counter != NULL) __atomic_fetch_add(counter, 1, __ATOMIC_RELAXED);
}

static void* Real(const char* name) { return dlsym(RTLD_NEXT, name); }

void SDL_RenderPresent(void* renderer) {
  static void (*real)(void*);
  if (real == NULL) real = (void (*)(void*))Real("SDL_RenderPresent");
  Count();
  real(renderer);
}

int SDL_UpdateWindowSurface(void* window) {
  static int (*real)(void*);
  if (real == NULL) real = (int (*)(void*))Real("SDL_UpdateWindowSurface");
  Count();
  return real(window);
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
  static int (*real)(void*, const void*, int);
  if (real == NULL) real = (int (*)(void*, const void*, int))Real("SDL_UpdateWindowSurfaceRects");
  Count();
  return real(window, rects, count);
}

void SDL_GL_SwapWindow(void* window) {
  static void (*real)(void*);
  if (real == NULL) real = (void (*)(void*))Real("SDL_GL_SwapWindow");
  Count();
  real(window);
}
