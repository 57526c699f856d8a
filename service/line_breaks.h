// Where lines of text end: the window's boxes hold "\r\n" between lines, files and scripts "\n".
#pragma once

#include <string_view>

namespace vexmora {

enum class LineBreaks {
    CrLf, // the window's boxes
    Lf,   // files, standard streams, Python
};

constexpr std::string_view LineBreakText(LineBreaks breaks) {
    return breaks == LineBreaks::CrLf ? "\r\n" : "\n";
}

// Ends a line being written at `out`; returns the end.
inline char* PutLineBreak(char* out, LineBreaks breaks) {
    if (breaks == LineBreaks::CrLf)
        *out++ = '\r';
    *out++ = '\n';
    return out;
}

} // namespace vexmora
