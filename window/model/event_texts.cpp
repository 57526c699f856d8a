#include "event_texts.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "window_host.h"

namespace vexmora {

namespace {

constexpr const char* LineErrorFormat = "Line %d, column %d: %.*s";

// Reads `text` back as `format` made it: each "%d" a decimal number, which goes to `numbers`;
// the first string conversion matches whatever follows. False when the text differs.
bool ScanPrinted(std::string_view text, std::string_view format, std::vector<long>& numbers) {
    size_t at = 0;
    for (size_t f = 0; f < format.size(); ++f) {
        if (format[f] == '%') {
            const std::string_view conversion = format.substr(f);
            if (conversion.starts_with("%s") || conversion.starts_with("%.*s"))
                return true;
            if (!conversion.starts_with("%d"))
                return false;
            ++f;
            const size_t first = at;
            long value = 0;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - first < 9)
                value = value * 10 + (text[at++] - '0');
            if (at == first || (at < text.size() && text[at] >= '0' && text[at] <= '9'))
                return false;
            numbers.push_back(value);
            continue;
        }
        if (at >= text.size() || text[at] != format[f])
            return false;
        ++at;
    }
    return at == text.size();
}

} // namespace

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
    return Printed(LineErrorFormat, line, column, static_cast<int>(message.size()), message.data());
}

std::optional<EventPlace> PlaceOfEvent(std::string_view text) {
    std::vector<long> numbers;
    EventPlace place{};
    if (ScanPrinted(text, LineErrorFormat, numbers))
        place = {IdcDisassemble, static_cast<int>(numbers[0]), static_cast<int>(numbers[1])};
    else if (numbers.clear(); ScanPrinted(text, SkippedHexFormat, numbers))
        place = {IdcOpcode, static_cast<int>(numbers[1]), static_cast<int>(numbers[2])};
    else
        return std::nullopt;
    if (place.line < 1 || place.column < 1)
        return std::nullopt;
    return place;
}

} // namespace vexmora
