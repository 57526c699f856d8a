// vexmora-cli's help texts and its manual page, written from the table of commands and the
// options they take: an option or a form added there shows in both at once.
#include "help.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "command.h"

namespace vexmora {

namespace {

// Wrapped keeps lines within 88 columns, except that a single word longer than the room after the
// indent stands alone on its own, overlong line.
constexpr size_t HelpWidth = 88;

// NotesText writes "heading: text" as one paragraph; the manual page sets the heading in bold and
// moves the last note to a section of its own.
struct HelpNote {
    const char* heading; // nullptr for a note without one
    const char* text;
};

// What every usage ends with. The last note is the exit status, a section of its own in the
// manual page.
constexpr HelpNote Notes[] = {
    {"Methods", "1 the engine component, 2 diStorm, 3 the libdasm layer (default 1); each lists "
                "from the initial offset. Method 1 is ended after --timeout seconds (default 10 "
                "and 2 more per MiB of input). disasm and open list 64-bit code with --bits 64; "
                "the other commands take 32-bit code."},
    {"Styles", "1 \"\\x80\\xff\", 2 80ff, 3 \"80 ff \" (default 1); 16 bytes per line."},
    {"Formats", "escaped, packed, spaced (the styles 1 to 3), c, python, nasm, raw (the bytes "
                "themselves; to a terminal only with -o) and pattern (\"8B ?? 04\")."},
    {nullptr, "HEX values may carry 0x."},
    {nullptr, "Texts use \"\\n\" line breaks, hex text one after its last line too; --crlf "
              "writes \"\\r\\n\" instead."},
    {"Exit status", "0 success, 1 a conversion or file operation failed, a source line was "
                    "rejected, a symbol or address was not found or a patch was refused, 2 usage "
                    "error."},
};

// Fills the words of a paragraph into lines of at most HelpWidth columns, each led by `indent`
// spaces. The spaces between two words on one line stay as written ("ADDRESS  BYTES").
std::string Wrapped(std::string_view text, size_t indent) {
    std::string out;
    size_t column = 0;
    size_t at = 0;
    while (true) {
        // Blanks before the first word and after the last are dropped: the first word gets the
        // indent instead of its gap, and trailing blanks leave no word to find.
        const size_t wordStart = text.find_first_not_of(' ', at);
        if (wordStart == std::string_view::npos)
            break;
        // find gives npos for the last word, and the min turns that into the text's end.
        const size_t wordEnd = std::min(text.find(' ', wordStart), text.size());
        const std::string_view gap = text.substr(at, wordStart - at);
        const std::string_view word = text.substr(wordStart, wordEnd - wordStart);
        // With indent 6, column 80, a one-space gap and a 7-letter word, 80 + 1 + 7 = 88 fits on
        // the line; an 8-letter word would start a new line.
        if (column > 0 && column + gap.size() + word.size() <= HelpWidth) {
            out.append(gap);
            column += gap.size();
        } else {
            // The first word of a paragraph gets only the indent, with no line break in front of
            // it.
            if (column > 0)
                out += '\n';
            out.append(indent, ' ');
            column = indent;
        }
        out.append(word);
        column += word.size();
        at = wordEnd;
    }
    // Every result ends with a line break, so an empty text gives just "\n".
    return out + '\n';
}

std::string NotesText() {
    // The leading blank line separates the notes from the list above them; each note is its own
    // unindented paragraph.
    std::string text = "\n";
    for (const HelpNote& note : Notes)
        text += Wrapped(note.heading ? std::string(note.heading) + ": " + note.text : note.text, 0);
    return text;
}

// The forms of a command, each line led by `lead`.
std::string FormsOf(const Command& command, std::string_view lead) {
    // Each form takes two lines: the lead, name and usage, then the summary as written, six spaces
    // in and not wrapped. A usage may hold line breaks of its own.
    std::string text;
    for (const CommandForm& form : command.forms)
        text.append(lead)
            .append(command.name)
            .append(" ")
            .append(form.usage)
            .append("\n      ")
            .append(form.summary)
            .append("\n");
    return text;
}

// A short name of 'o', long name "output" and value "FILE" give "-o, --output FILE"; with no short
// name, only "--output FILE".
std::string OptionTag(const OptionSpec& option) {
    std::string tag;
    if (option.shortName != 0)
        tag.append("-").append(1, option.shortName).append(", ");
    tag.append("--").append(option.longName);
    if (option.value)
        tag.append(" ").append(option.value);
    return tag;
}

std::string OptionText(const OptionSpec& option) {
    std::string text = "  ";
    // The tag sits on its own line two spaces in, and the help is wrapped below it six spaces in.
    return text.append(OptionTag(option)).append("\n").append(Wrapped(option.help, 6));
}

// Every option of every command once, in the order they are first met, then --help and
// --version.
std::vector<const OptionSpec*> AllOptions() {
    std::vector<const OptionSpec*> all;
    for (const Command& command : CommandTable())
        for (const OptionSpec& option : command.options)
            if (std::none_of(all.begin(), all.end(), [&](const OptionSpec* known) {
                    // Options are compared by their long name's text, not by address, so options
                    // of different commands that share a long name are listed once, with the help
                    // of the first one met.
                    return std::string_view(known->longName) == option.longName;
                }))
                all.push_back(&option);
    all.push_back(&OptHelp);
    all.push_back(&OptVersion);
    return all;
}

// ---- roff -------------------------------------------------------------------------------------

bool StartsOption(std::string_view text, size_t at) {
    // at must be inside text. A lone "-" and a dash before a digit ("-2", "$-0x2") are not
    // options.
    return text[at] == '-' && at + 1 < text.size() &&
           (text[at + 1] == '-' || std::isalpha(static_cast<unsigned char>(text[at + 1])));
}

// An option name in bold, its dashes as minus signs, as commands are typed.
std::string Bold(std::string_view option) {
    // "\fB" and "\fR" switch to bold and back to roman; each dash becomes "\-", which roff prints
    // as a minus sign.
    std::string out = "\\fB";
    for (char c : option)
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out + "\\fR";
}

std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text)
        out += c == '\\' ? std::string("\\e") : std::string(1, c);
    return out;
}

// True only for uppercase letters, digits and underscores with at least one letter: "FILE" and
// "HEX2" qualify, while "2", "_", "File" and the empty word do not.
bool IsMetavariable(std::string_view word) {
    bool letter = false;
    for (char c : word) {
        if (std::isupper(static_cast<unsigned char>(c)))
            letter = true;
        else if (!std::isdigit(static_cast<unsigned char>(c)) && c != '_')
            return false;
    }
    return letter;
}

// A word of a usage: an option in bold, a name to be replaced (FILE, 'LINE;, +OFF) in italics.
std::string MarkedWord(std::string_view word) {
    if (StartsOption(word, 0))
        return Bold(word);
    // These marks stay roman around a name: "'LINE;" keeps "'" and ";" and sets only LINE in
    // italics.
    constexpr std::string_view Around = "'\";,+";
    const size_t first = word.find_first_not_of(Around);
    // The word consists only of marks, so there is no name to set in italics.
    if (first == std::string_view::npos)
        return Escaped(word);
    const size_t last = word.find_last_not_of(Around);
    const std::string_view core = word.substr(first, last + 1 - first);
    if (!IsMetavariable(core))
        return Escaped(word);
    return Escaped(word.substr(0, first)) + "\\fI" + std::string(core) + "\\fR" +
           Escaped(word.substr(last + 1));
}

// A usage as the manual page shows it; its continuation lines joined.
std::string RoffUsage(std::string_view usage) {
    // Delimiters are copied as they are and split words, so "[-o FILE]" marks -o and FILE
    // separately.
    constexpr std::string_view Delimiters = " []()|\n";
    std::string out;
    size_t at = 0;
    while (at < usage.size()) {
        if (usage[at] == '\n') {
            out += ' ';
            // A line break and the indentation of the next line become one space; the min covers a
            // usage that ends in blanks.
            at = std::min(usage.find_first_not_of(' ', at + 1), usage.size());
        } else if (Delimiters.find(usage[at]) != std::string_view::npos) {
            out += usage[at++];
        } else {
            const size_t end = std::min(usage.find_first_of(Delimiters, at), usage.size());
            out += MarkedWord(usage.substr(at, end - at));
            at = end;
        }
    }
    return out;
}

// A paragraph of the help as the manual page shows it: options in bold, the help's line breaks
// left to the formatter, ending with a full stop.
std::string RoffParagraph(std::string_view text) {
    std::string out;
    for (size_t at = 0; at < text.size(); ++at) {
        // An option only starts at the start of the text or after a space, "(", "[" or "/", so
        // "32-bit" does not put "-bit" in bold.
        const bool wordStart =
            at == 0 || std::string_view(" ([/").find(text[at - 1]) != std::string_view::npos;
        if (wordStart && StartsOption(text, at)) {
            // The option runs over letters, digits and dashes, so "--from-listing" is one bold
            // word and a following comma or full stop stays roman.
            size_t end = at;
            while (end < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-'))
                ++end;
            out += Bold(text.substr(at, end - at));
            // The loop's ++at then continues right after the option.
            at = end - 1;
        } else if (text[at] == '\n') {
            // A line break and the indentation after it collapse into one space, so the formatter
            // refills the paragraph.
            out += ' ';
            while (at + 1 < text.size() && text[at + 1] == ' ')
                ++at;
        } else {
            out += Escaped(text.substr(at, 1));
        }
    }
    // An empty text stays empty and gets no full stop.
    if (!out.empty() && out.back() != '.')
        out += '.';
    return out;
}

std::string RoffOptionTag(const OptionSpec& option) {
    std::string tag;
    if (option.shortName != 0)
        tag.append(Bold(std::string("-") + option.shortName)).append(", ");
    tag.append(Bold(std::string("--") + option.longName));
    if (option.value)
        tag.append(" ").append(RoffUsage(option.value));
    return tag;
}

// Builds the page in order: Macro writes a request line as given, Text writes a guarded line of
// text, and Raw adds ready-made roff. Take moves the text out.
class RoffPage {
public:
    void Macro(std::string_view request) { text_.append(request).append("\n"); }
    // A line of text; one that starts like a request is kept text.
    void Text(std::string_view line) {
        if (!line.empty() && (line[0] == '.' || line[0] == '\''))
            text_ += "\\&";
        text_.append(line).append("\n");
    }
    void Raw(std::string_view lines) { text_.append(lines); }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// Ready-made roff added through Raw, so its requests stay requests and "\-" prints a minus sign.
constexpr const char* Description = R"(.B vexmora-cli
gives the conversions of the
.BR vexmora (1)
window to scripts and headless machines.
Its texts are exactly those of the window, except that lines end with a line feed
unless
.B \-\-crlf
is given, and that hex text ends with a line break also after a last line shorter than the
others.
A
.I FILE
that is absent or
.B \-
means standard input.
.PP
Disassembly method 1 runs the engine component
.I DisasmEngineDLL.so
in the helper process
.BR vexmora\-engine\-host ,
both looked for beside the program, then in its private library folder
.RI ( /usr/lib/vexmora
for
.IR /usr/bin );
the component also in the absolute folders of
.B LD_LIBRARY_PATH
and the system's library folders, never in the working folder.
)";

// .nf and .fi keep the example lines unfilled; "\en" prints as "\n" for printf. The page ends with
// this block and the SEE ALSO section.
constexpr const char* Examples = R"(.SH EXAMPLES
.nf
echo 31c0 | vexmora\-cli disasm \-m 2
vexmora\-cli open \-m 2 \-s 400 program.bin
echo 'xor eax,eax' | vexmora\-cli asm \-\-style 3
printf 'l: dec ecx\enjnz l\en' | vexmora\-cli asm \-\-program \-\-shortest \-\-format c
vexmora\-cli asm \-\-from\-listing \-\-keep\-size listing.txt
vexmora\-cli patch libc.so.6 \-\-at isatty \-e 'mov eax, 1; ret' \-o libc.patched
.fi
.SH SEE ALSO
.BR vexmora (1)
)";

} // namespace

std::string Usage() {
    std::string text = "usage: vexmora-cli COMMAND [OPTIONS] [FILE]\n"
                       "\n"
                       "Commands (FILE absent or '-' means standard input where a FILE is "
                       "optional):\n";
    for (const Command& command : CommandTable())
        text += FormsOf(command, "  ");
    // --help and --version come after the commands because no command's table lists them.
    text += "\n  [COMMAND] --help\n" + Wrapped(OptHelp.help, 6) + "  --version\n" +
            Wrapped(OptVersion.help, 6);
    return text + NotesText();
}

std::string CommandUsage(const Command& command) {
    std::string text = "usage:\n" + FormsOf(command, "  vexmora-cli ");
    // Details are optional; a null pointer means none. Only --help is added below the command's
    // options, not --version.
    if (command.details)
        text.append("\n").append(Wrapped(command.details, 0));
    text += "\nOptions:\n";
    for (const OptionSpec& option : command.options)
        text += OptionText(option);
    text += OptionText(OptHelp);
    return text + NotesText();
}

std::string VersionText() {
    return "vexmora-cli " VEXMORA_VERSION "\n";
}

std::string ManualPage() {
    RoffPage page;
    page.Macro(".TH VEXMORA-CLI 1 \"2026\" \"vexmora " VEXMORA_VERSION "\" \"User Commands\"");
    page.Macro(".SH NAME");
    page.Text("vexmora-cli \\- convert 32-bit x86 machine code to assembly and back, from "
              "scripts");

    page.Macro(".SH SYNOPSIS");
    // Option names are not split over lines.
    page.Macro(".nh");
    for (const Command& command : CommandTable())
        for (const CommandForm& form : command.forms) {
            page.Macro(std::string(".B vexmora-cli ") + command.name);
            page.Text(RoffUsage(form.usage));
            page.Macro(".br");
        }
    page.Macro(".B vexmora-cli");
    page.Text(RoffUsage("[COMMAND] --help"));
    page.Macro(".br");
    page.Macro(".B vexmora-cli \\-\\-version");
    page.Macro(".hy");

    page.Macro(".SH DESCRIPTION");
    page.Raw(Description);
    // The last note, the exit status, is skipped by address here and printed under EXIT STATUS
    // instead.
    const HelpNote& exitStatus = std::end(Notes)[-1];
    for (const HelpNote& note : Notes) {
        if (&note == &exitStatus)
            continue;
        page.Macro(".PP");
        page.Text((note.heading ? "\\fB" + std::string(note.heading) + ":\\fR " : "") +
                  RoffParagraph(note.text));
    }

    page.Macro(".SH COMMANDS");
    for (const Command& command : CommandTable()) {
        page.Macro(".TP");
        page.Macro(std::string(".B ") + command.name);
        // The .TP tag shows only the command's name, so a command with several forms gives each
        // form's usage before its summary; a single form shows only its summary.
        const bool several = command.forms.size() > 1;
        for (const CommandForm& form : command.forms) {
            // .IP starts a new indented paragraph under the same tag for each later form.
            if (&form != command.forms.begin())
                page.Macro(".IP");
            if (several) {
                page.Text(Bold(command.name) + " " + RoffUsage(form.usage));
                page.Macro(".br");
            }
            page.Text(RoffParagraph(form.summary));
        }
        if (command.details) {
            page.Macro(".IP");
            page.Text(RoffParagraph(command.details));
        }
    }

    page.Macro(".SH OPTIONS");
    // The options are listed once each, in the order AllOptions gives.
    for (const OptionSpec* option : AllOptions()) {
        page.Macro(".TP");
        page.Text(RoffOptionTag(*option));
        page.Text(RoffParagraph(option->help));
    }

    page.Macro(".SH EXIT STATUS");
    page.Text(RoffParagraph(exitStatus.text));
    page.Raw(Examples);
    return page.Take();
}

} // namespace vexmora
