// Large working buffers: a fresh block of megabytes costs one page fault per 4 KiB page when it
// is first written, and on some machines (virtual ones above all) those faults take longer than
// the work done in the block. These calls ask the system to map such a block at once instead.
#pragma once

#include <cstddef>

namespace vexmora {

// Asks for `size` bytes from `data` on, not yet written or only just, to be backed by huge pages
// where the system offers them and to be mapped in one go. Only advice: without it the block
// works the same. Small blocks are left alone.
void PrepareLargeBlock(void* data, size_t size);

// Reserves room for `count` elements in a vector or string and prepares it as a large block.
template <class Container>
void ReserveLarge(Container& container, size_t count) {
    container.reserve(count);
    PrepareLargeBlock(container.data(), container.capacity() * sizeof(*container.data()));
}

} // namespace vexmora
