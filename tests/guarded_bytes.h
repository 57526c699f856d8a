// Bytes that end right before an unreadable page, so a read past them crashes the test instead
// of passing unnoticed.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class GuardedBytes {
public:
    explicit GuardedBytes(const std::vector<uint8_t>& bytes) {
        page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void* mapping =
            mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED) {
            return;
        }
        base = static_cast<uint8_t*>(mapping);
        mprotect(base + page, page, PROT_NONE);
        start = base + page - bytes.size();
        std::memcpy(start, bytes.data(), bytes.size());
    }
    ~GuardedBytes() {
        if (base != nullptr) {
            munmap(base, 2 * page);
        }
    }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    // The first byte, or nullptr when the pages could not be set up.
    const uint8_t* data() const { return start; }

private:
    size_t page = 0;
    uint8_t* base = nullptr;
    uint8_t* start = nullptr;
};
