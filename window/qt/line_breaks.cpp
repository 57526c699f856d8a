/*
 * Converts texts between the model's "\r\n" lines and Qt's text boxes. Each direction first counts
 * what changes the length, then fills a buffer of exactly that size in a second pass.
 */
#include "line_breaks.h"

#include <cstring>

namespace vexmora {

namespace {

bool IsLineBreak(char16_t c) {
    // Paragraph and line separators, and the frame marks a plain document may hold.
    return c == u'\n' || c == 0x2029 || c == 0x2028 || c == 0xfdd0 || c == 0xfdd1;
}

} // namespace

QString ToBoxText(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    size_t pairs = 0;
    // Only CR LF pairs shrink the text, by one each; a lone '\r' stays one character.
    for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, '\r', end - q)));) {
        if (q + 1 < end && q[1] == '\n')
            ++pairs;
        ++q;
    }
    // For example, "a\r\nb\rc" (6 bytes, 1 pair) gives 5 characters: 'a', '\n', 'b', '\r', 'c'.
    QString box(static_cast<qsizetype>(text.size() - pairs), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(box.data());
    for (;;) {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', end - p));
        const char* const stop = cr ? cr : end;
        const size_t run = static_cast<size_t>(stop - p);
        for (size_t i = 0; i < run; ++i)
            out[i] = static_cast<unsigned char>(p[i]);
        out += run;
        if (!cr)
            break;
        if (cr + 1 < end && cr[1] == '\n') {
            *out++ = u'\n';
            p = cr + 2;
        } else {
            *out++ = u'\r';
            p = cr + 1;
        }
    }
    return box;
}

std::string FromBoxText(const QString& raw) {
    const char16_t* const begin = reinterpret_cast<const char16_t*>(raw.constData());
    const char16_t* const end = begin + raw.size();
    size_t breaks = 0;
    for (const char16_t* c = begin; c != end; ++c)
        breaks += IsLineBreak(*c);
    // Each break grows from one character to two; every other character stays one byte.
    std::string text(static_cast<size_t>(raw.size()) + breaks, '\0');
    char* out = text.data();
    for (const char16_t* c = begin; c != end; ++c) {
        // '\n' is below 0x100 but must become "\r\n", so it is left to the break branch.
        if (*c < 0x100 && *c != u'\n') {
            *out++ = static_cast<char>(*c);
        } else if (IsLineBreak(*c)) {
            *out++ = '\r';
            *out++ = '\n';
        } else {
            *out++ = '?';
        }
    }
    return text;
}

} // namespace vexmora
