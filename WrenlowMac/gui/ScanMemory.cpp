#include "WrenlowMac/gui/ScanMemory.h"

#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace wrenlow::ScanMemory {

void holdFreedMemory() {
#if defined(__GLIBC__)
  // Setting the trim threshold turns off the library's own tuning of both thresholds,
  // so the mmap threshold is set to where that tuning ends up after a large scan (its
  // 64-bit maximum), keeping large allocations in the heap as before.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
}

void releaseFreedMemory() {
#if defined(__GLIBC__)
  QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
}

}  // namespace wrenlow::ScanMemory
