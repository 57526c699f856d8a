// Readies the pages of a buffer's reserved room on a thread apart, ahead of the writes that
// fill it. On this kind of machine the first touch of fresh memory costs more than the writing:
// a streamed listing of a gigabyte and more would otherwise keep the interface thread busy for
// seconds just taking its pages in.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

namespace vexmora {

class PageReadier {
public:
    PageReadier() = default;
    PageReadier(const PageReadier&) = delete;
    PageReadier& operator=(const PageReadier&) = delete;
    ~PageReadier() { Stop(); }

    // Follows the room of `bytes` from `base`: the pages up to some megabytes past the written
    // end are made ready. Stops following the room before.
    void Follow(const void* base, size_t bytes);
    // The writes have reached `end` bytes from the base.
    void Written(size_t end);
    // Returns once the thread touches the room no more: before it is freed or moved.
    void Stop();
    // The writes are over: stops, and gives back the pages readied past the written end.
    void Release();

private:
    void Work();

    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    uintptr_t m_base = 0;  // the room's first whole page
    uintptr_t m_first = 0; // as given, to measure the written end from
    size_t m_size = 0;     // whole pages of the room, in bytes
    size_t m_ahead = 0;    // how far past the written end pages are readied
    size_t m_written = 0;
    size_t m_ready = 0;
    bool m_stop = false;
};

} // namespace vexmora
