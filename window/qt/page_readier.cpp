#include "page_readier.h"

#include <algorithm>

#ifdef __linux__
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace vexmora {

namespace {

// How far ahead of the writes: a room up to WholeRoom (the hex text of a 100 MiB file) is
// readied whole, since its text comes all at once after the listing, faster than pages can be
// readied then; a larger one (the listing's) by ReadyAhead. What is readied past the end is
// given back when the text stops growing.
constexpr size_t WholeRoom = 512u << 20;
constexpr size_t ReadyAhead = 256u << 20;
// A shorter room's pages come as cheaply when written.
constexpr size_t Worthwhile = 16u << 20;
constexpr size_t Step = 2u << 20;
constexpr uintptr_t HugePage = 2u << 20;

} // namespace

void PageReadier::Follow(const void* base, size_t bytes) {
    Stop();
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<uintptr_t>(base);
    const uintptr_t begin = (first + page - 1) & ~(page - 1);
    const uintptr_t end = (first + bytes) & ~(page - 1);
    if (end <= begin + Worthwhile)
        return;
    // Large pages where the system gives them on request: a fraction of the faults, and the
    // room is freed at once when the text goes.
    const uintptr_t hugeBegin = (begin + HugePage - 1) & ~(HugePage - 1);
    const uintptr_t hugeEnd = end & ~(HugePage - 1);
    if (hugeEnd > hugeBegin)
        madvise(reinterpret_cast<void*>(hugeBegin), hugeEnd - hugeBegin, MADV_HUGEPAGE);
    m_base = begin;
    m_first = first;
    m_size = end - begin;
    m_ahead = m_size <= WholeRoom ? m_size : ReadyAhead;
    m_written = 0;
    m_ready = 0;
    m_stop = false;
    m_thread = std::thread([this] { Work(); });
#else
    (void)base;
    (void)bytes;
#endif
}

void PageReadier::Written(size_t end) {
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_written = m_first + end > m_base ? m_first + end - m_base : 0;
        // Woken when half the pages ahead are used: not at every piece.
        if (m_ready >= std::min(m_size, m_written + m_ahead / 2))
            return;
    }
    m_wake.notify_one();
}

void PageReadier::Stop() {
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void PageReadier::Release() {
    if (!m_thread.joinable())
        return;
    Stop();
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // Past the page of the written end, which holds the text's terminating zero.
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t from = (m_base + m_written + 1 + page - 1) & ~(page - 1);
    const uintptr_t to = m_base + m_ready;
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#endif
}

void PageReadier::Work() {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // Behind the interface thread, as the run's work whose pages it readies.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_wake.wait(lock,
                    [this] { return m_stop || m_ready < std::min(m_size, m_written + m_ahead); });
        if (m_stop)
            return;
        const size_t from = std::max(m_ready, m_written);
        if (from >= m_size) {
            m_ready = m_size;
            continue;
        }
        const size_t n = std::min(Step, m_size - from);
        lock.unlock();
        // Only takes pages in; the bytes in them, written or not, stay as they are.
        const bool done =
            madvise(reinterpret_cast<void*>(m_base + from), n, MADV_POPULATE_WRITE) == 0;
        lock.lock();
        if (!done)
            return; // not given by this system: the writes take their pages in themselves
        m_ready = from + n;
    }
#endif
}

} // namespace vexmora
