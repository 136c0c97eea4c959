/*
 * Asks the processor once whether it has AVX and runs VZEROUPPER only then; other targets get an
 * empty function.
 */
#include "app/utils/vector_state.h"

namespace zm {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

namespace {
__attribute__((target("avx"))) void zeroUpper() {
    __builtin_ia32_vzeroupper();
}
}  // namespace

void clearUpperVectorState() {
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) zeroUpper();
}

#else

void clearUpperVectorState() {}

#endif

}  // namespace zm
