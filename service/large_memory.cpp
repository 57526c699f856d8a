#include "large_memory.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace vexmora {

namespace {

// Below this, a block's faults cost less than the calls.
constexpr size_t LargeBlock = size_t{256} << 10;

} // namespace

void PrepareLargeBlock(void* data, size_t size) {
    if (data == nullptr || size < LargeBlock)
        return;
    // Advice applies to whole pages: the pages wholly inside the block.
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(page - 1);
    if (end <= begin)
        return;
    void* const first = reinterpret_cast<void*>(begin);
    // Each call fails harmlessly where the system lacks it (older kernels, no huge pages).
#ifdef MADV_HUGEPAGE
    madvise(first, end - begin, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    madvise(first, end - begin, MADV_POPULATE_WRITE);
#endif
}

} // namespace vexmora
