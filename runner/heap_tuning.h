#pragma once
// The allocator's settings for the program: start-up allocates in bursts on
// several threads at once, and with glibc's defaults each heap grows by what
// one allocation needs, a system call at a time, every one of which stops the
// other threads' page faults. A pad of 8 MB lets the heap grow in a few large
// steps. Setting the pad turns glibc's sliding thresholds off, so they are set
// where glibc would slide them for the screens' pictures: blocks up to 16 MB
// (a picture of a large window) come from the heap and are used again, and
// the heap keeps up to 32 MB of free space at its top instead of handing it
// back and faulting it in again.

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zm::runner {

inline void tuneHeap() {
#if defined(__GLIBC__)
    mallopt(M_TOP_PAD, 8 << 20);
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
}

}  // namespace zm::runner
