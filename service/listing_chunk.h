// Collects listing lines into pieces of about 64 KiB for a ListingSink, so that a sink is
// called once per many lines and a streamed listing never sits in memory whole.
#pragma once

#include <string>

#include "disassembly.h"

namespace vexmora {

class ListingChunk {
public:
    ListingChunk(const ListingSink& sink, size_t longestLine) : sink_(sink) {
        text_.reserve(Size + longestLine);
    }
    void Append(const char* line, size_t length) {
        text_.append(line, length);
        if (text_.size() >= Size) {
            Flush();
        }
    }
    void Flush() {
        if (!text_.empty()) {
            sink_(text_);
            text_.clear();
        }
    }

private:
    static constexpr size_t Size = 1 << 16;
    const ListingSink& sink_;
    std::string text_;
};

} // namespace vexmora
