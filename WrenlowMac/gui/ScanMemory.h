#pragma once

namespace wrenlow {

// When the memory a scan used goes back to the operating system. A scan of a large
// database sorts its rows in memory on the scan's thread; the last of that memory is
// freed on the GUI thread with the summary, and the C library would hand the whole
// region back to the system right there, holding up the window for milliseconds. With
// holdFreedMemory() in force the library keeps freed memory, and the app hands it back
// on a background thread once a scan is over. Both are safe to call from any thread.
namespace ScanMemory {

// Keeps freed memory in the process until releaseFreedMemory() is called. Call once,
// early in main(); does nothing where the C library offers no such setting.
void holdFreedMemory();

// Hands the memory freed so far back to the system, on a background thread.
void releaseFreedMemory();

}  // namespace ScanMemory
}  // namespace wrenlow
