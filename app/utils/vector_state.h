#pragma once
// On processors with AVX, once the upper halves of the vector registers are
// left in use, every SSE instruction after them pays for merging them: plain
// floating-point code runs several times slower until the next VZEROUPPER.
// Starting a child process (QProcess) was seen to leave them so, and the
// glibc routines that processors with AVX-512 run do not clear them. Long
// numeric work clears them first.

namespace zm {

// Marks the upper halves unused (VZEROUPPER) where the processor has AVX;
// otherwise nothing.
void clearUpperVectorState();

}  // namespace zm
