#include "event_texts.h"

#include <cstdarg>
#include <cstdio>

namespace vexmora {

std::string Printed(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

std::string LineErrorText(int line, int column, std::string_view message) {
    return Printed("Line %d, column %d: %.*s", line, column, static_cast<int>(message.size()),
                   message.data());
}

} // namespace vexmora
