// vexmora-cli strip: a listing to source lines, cut at a column.
#include <climits>

#include "command.h"
#include "source_lines.h"

namespace vexmora {

int Cli::Strip(const Invocation& inv) {
    int status = ExitOk;
    int count = 32;
    if (!ReadIntOption(inv, "count", 0, INT_MAX, count, status))
        return status;
    std::string input;
    if (!ReadInput(inv.File(), input, status))
        return status;
    // The window's box holds its lines with "\r\n" between them; a file here may use "\n".
    // Turned into the box's form, the text is cut exactly as the window would cut it.
    const std::string_view data = input;
    std::string text;
    text.reserve(data.size() + data.size() / 16);
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '\n' && (i == 0 || data[i - 1] != '\r'))
            text.push_back('\r');
        text.push_back(data[i]);
    }
    Write(StripColumns(text, count, breaks_));
    return Finish();
}

} // namespace vexmora
