#include "source_lines.h"

std::string_view TrimSource(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsSourceBlank(text[begin]))
        ++begin;
    while (end > begin && IsSourceBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::vector<std::string> SplitLines(std::string_view text) {
    const std::string_view rest = TrimSource(text);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t pair; (pair = rest.find("\r\n", start)) != std::string_view::npos; start = pair + 2)
        lines.emplace_back(rest.substr(start, pair - start));
    if (start < rest.size())
        lines.emplace_back(rest.substr(start));
    return lines;
}

std::string StripColumns(std::string_view text, int count) {
    const std::vector<std::string> lines = SplitLines(text);
    std::string result;
    size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 2;
    result.reserve(size);
    const size_t cut = count < 0 ? 0 : static_cast<size_t>(count);
    for (const std::string& line : lines) {
        if (cut < line.size())
            result.append(line, cut);
        result.append("\r\n");
    }
    return result;
}

size_t PrepareSourceLine(std::string_view line, std::string& work) {
    const std::string_view trimmed = TrimSource(line);
    work.assign(trimmed);
    // ASCII only: the texts are single-byte, and other bytes are no part of the language.
    for (char& c : work)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return static_cast<size_t>(trimmed.data() - line.data());
}
