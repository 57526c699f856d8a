// The model's texts separate lines with "\r\n"; Qt's text boxes with "\n". Both conversions run
// in one pass into a buffer of the exact size: a listing can hold hundreds of megabytes.
// Texts are single-byte; characters beyond Latin-1 read back as '?'.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace vexmora {

// "\r\n" becomes "\n"; every other byte becomes the Latin-1 character of the same value.
QString ToBoxText(std::string_view text);

// Reads the raw text of a text document (QTextDocument::toRawText): every paragraph or line
// separator and every "\n" becomes "\r\n".
std::string FromBoxText(const QString& raw);

} // namespace vexmora
