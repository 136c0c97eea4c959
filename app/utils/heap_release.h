#pragma once
// Handing freed memory back to the system. The program's heap keeps up to
// 32 MB of free space at its top and every freed block below it (see
// runner/heap_tuning.h), so that the pictures of the screens being shown are
// made again without faulting pages in. Once a screen or a dialog has closed
// its pictures are not coming back: what they held goes back to the system.

namespace zm {

// Returns the heap's free pages to the system (glibc's malloc_trim); does
// nothing with another allocator.
void releaseFreedMemory();

}  // namespace zm
