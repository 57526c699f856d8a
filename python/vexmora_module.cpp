// The Python module `vexmora`: the conversions of vexmora-cli as functions, over the same
// service calls. Nothing here prints; failures raise.

#include <dlfcn.h>

#include <pybind11/eval.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "disasm_factory.h"
#include "disassembly.h"
#include "encoding_choice.h"
#include "engine_loader.h"
#include "engine_runner.h"
#include "hex_text.h"
#include "instruction_walk.h"
#include "line_assembler.h"
#include "line_assembly.h"
#include "paste_formats.h"
#include "program.h"
#include "source_lines.h"

namespace py = pybind11;

namespace {

// Below this many bytes of input a call keeps the interpreter lock: handing it over costs more
// than the conversion.
constexpr size_t LargeInput = 1 << 16;

// The line assembler reads through module-level scanner state, so assemblies that run with the
// interpreter lock released must not overlap.
std::mutex assemblerLock;

// A contiguous byte buffer of a bytes-like object, held (and so kept alive and unresizable) for
// the duration of a call.
class ByteView {
public:
    explicit ByteView(const py::object& object) {
        if (PyUnicode_Check(object.ptr()))
            throw py::type_error("a bytes-like object is required, not 'str'");
        if (PyObject_GetBuffer(object.ptr(), &view_, PyBUF_SIMPLE) != 0)
            throw py::error_already_set();
    }
    ~ByteView() { PyBuffer_Release(&view_); }
    ByteView(const ByteView&) = delete;
    ByteView& operator=(const ByteView&) = delete;

    const uint8_t* data() const { return static_cast<const uint8_t*>(view_.buf); }
    size_t size() const { return static_cast<size_t>(view_.len); }

private:
    Py_buffer view_{};
};

// Text arguments: str (as UTF-8) or bytes-like.
std::string TextArgument(const py::object& object) {
    if (PyUnicode_Check(object.ptr()))
        return object.cast<std::string>();
    ByteView bytes(object);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void RaiseHexDigitError() {
    py::object type = py::module_::import("vexmora").attr("HexDigitError");
    PyErr_SetString(type.ptr(), "Bad digit in Hex value string");
    throw py::error_already_set();
}

struct Rejection {
    int line;
    long column;
    std::string message;
};

py::object MakeAsmError(const Rejection* rejections, size_t count) {
    py::list errors;
    for (const Rejection* r = rejections; r != rejections + count; ++r)
        errors.append(py::make_tuple(r->line, r->column, r->message));
    return py::module_::import("vexmora").attr("AsmError")(errors);
}

[[noreturn]] void RaiseAsmError(const std::vector<Rejection>& rejections) {
    py::object error = MakeAsmError(rejections.data(), rejections.size());
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
    throw py::error_already_set();
}

// The running executable is the interpreter, so the folder of our programs (whose engine
// component and host method 1 runs) is looked for beside this module (the build tree, a wheel's
// package folder) and as the programs' folder of the tree it is installed in (the Debian
// package, whose host is in the programs' private library folder). When neither holds the host,
// the interpreter's folder stays the program folder.
void FindProgramFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&FindProgramFolder), &info) == 0 ||
        info.dli_fname == nullptr || info.dli_fname[0] != '/')
        return;
    std::string own = info.dli_fname;
    own.erase(own.rfind('/'));
    for (const std::string& folder : {own, own + "/" VEXMORA_MODULE_TO_BINDIR}) {
        if (!FindEngineHost(folder).empty()) {
            SetProgramFolder(folder);
            return;
        }
    }
}

std::string Disasm(const py::object& code, int method, uint32_t address, bool codeOnly,
                   std::optional<double> timeout) {
    if (method < MethodEngine || method > MethodLibdasm)
        throw py::value_error("method must be 1, 2 or 3, not " + std::to_string(method));
    if (timeout && !IsEngineTimeLimit(*timeout))
        throw py::value_error("timeout must be a number of seconds above 0 (up to 1000000)");
    ByteView bytes(code);
    std::string listing;
    std::string why;
    bool done;
    {
        std::optional<py::gil_scoped_release> release;
        if (bytes.size() >= LargeInput)
            release.emplace();
        done = ListBytes(
            bytes.data(), bytes.size(),
            {method, codeOnly, address, LineBreaks::Lf, timeout.value_or(0)},
            [&listing](std::string_view lines) { listing.append(lines); }, &why);
    }
    if (!done)
        throw std::runtime_error("disassembly method " + std::to_string(method) + " failed" +
                                 (why.empty() ? "" : ": " + why));
    return listing;
}

constexpr const char* FormatNames = "escaped, packed, spaced, c, python, nasm or pattern";

std::string Hex(const py::object& code, const std::string& format, int perLine, bool upper,
                const py::object& maskObject) {
    int style = 0;
    if (format == "escaped")
        style = HexStyleEscaped;
    else if (format == "packed")
        style = HexStylePacked;
    else if (format == "spaced")
        style = HexStyleSpaced;
    const std::optional<PasteFormat> paste = PasteFormatByName(format);
    // Raw bytes are the bytes themselves; the function gives text.
    if (style == 0 && (!paste || *paste == PasteFormat::Raw))
        throw py::value_error("unknown format '" + format + "': expected " + FormatNames);
    if (perLine < 1)
        throw py::value_error("per_line must be 1 or more, not " + std::to_string(perLine));
    ByteView bytes(code);
    std::optional<ByteView> mask;
    if (!maskObject.is_none()) {
        mask.emplace(maskObject);
        if (mask->size() != bytes.size())
            throw py::value_error("mask must be as long as code");
    }
    std::string text;
    std::optional<py::gil_scoped_release> release;
    if (bytes.size() >= LargeInput)
        release.emplace();
    if (style != 0)
        AppendHexText(bytes.data(), bytes.size(), static_cast<size_t>(perLine), style, upper, "\n",
                      text);
    else
        AppendPasteText(bytes.data(), mask ? mask->data() : nullptr, bytes.size(),
                        static_cast<size_t>(perLine), *paste, upper, "\n", text);
    return text;
}

py::bytes Unhex(const py::object& textObject) {
    const std::string text = TextArgument(textObject);
    std::string bytes(text.size() / 2 + 1, '\0');
    size_t count = 0;
    bool badDigit = false;
    {
        std::optional<py::gil_scoped_release> release;
        if (text.size() >= LargeInput)
            release.emplace();
        try {
            size_t pos = 0;
            count = ReadHexItems(text, DetectHexNotation(text), pos,
                                 reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
        } catch (const HexDigitError&) {
            badDigit = true;
        }
    }
    if (badDigit)
        RaiseHexDigitError();
    return py::bytes(bytes.data(), count);
}

// The bytes to avoid: a bytes-like object of them, or a text such as "00,0a,0d".
EncodingChoice ChoiceArgument(bool shortest, const py::object& avoid) {
    EncodingChoice choice;
    choice.shortest = shortest;
    if (PyUnicode_Check(avoid.ptr())) {
        std::string bad;
        if (!ParseByteList(avoid.cast<std::string>(), choice.avoid, &bad))
            throw py::value_error("avoid takes bytes or a list such as \"00,0a,0d\", not '" + bad +
                                  "'");
    } else {
        ByteView bytes(avoid);
        for (size_t i = 0; i < bytes.size(); ++i)
            choice.avoid.set(bytes.data()[i]);
    }
    return choice;
}

// Code and mask of a whole assembly, and where each source line's part lies in them.
struct Assembly {
    struct Line {
        uint32_t address;
        size_t offset;
        size_t length;
        int rejection; // index into rejections, or -1
    };
    std::vector<uint8_t> code;
    std::vector<uint8_t> mask;
    std::vector<Line> lines;
    std::vector<Rejection> rejections;
};

void AssembleEachLine(std::string_view text, uint32_t address, const EncodingChoice& choice,
                      Assembly& out) {
    // Lines end at "\n", with or without a "\r" before it, as vexmora-cli asm reads them.
    LineAssemblyOptions options;
    options.address = address;
    options.choice = choice;
    AssembleSourceLines(
        SplitSourceLines(text, LineBreaks::Lf), options,
        [&out, address](const AssembledLine& line) {
            int rejection = -1;
            if (line.Rejected()) {
                rejection = static_cast<int>(out.rejections.size());
                out.rejections.push_back({line.lineNumber, line.column, std::string(line.message)});
            }
            out.lines.push_back({address, out.code.size(), line.bytes.size(), rejection});
            out.code.insert(out.code.end(), line.bytes.begin(), line.bytes.end());
            out.mask.insert(out.mask.end(), line.mask.begin(), line.mask.end());
        });
}

void AssembleWholeProgram(std::string_view text, uint32_t origin, const EncodingChoice& choice,
                          Assembly& out) {
    ProgramResult result;
    if (!AssembleProgram(text, ProgramOptions{origin, choice}, result)) {
        for (const ProgramError& e : result.errors)
            out.rejections.push_back({e.line, e.column, e.message});
        return;
    }
    out.code = std::move(result.bytes);
    out.mask = std::move(result.mask);
    for (const ProgramLine& line : result.lines)
        out.lines.push_back({line.address, line.codeOffset, line.codeLength, -1});
}

py::bytes Bytes(const std::vector<uint8_t>& data, size_t offset, size_t length) {
    return py::bytes(reinterpret_cast<const char*>(data.data()) + offset, length);
}

// One result per source line: (address, code, mask), or the AsmError of a rejected line.
py::list EachLineResults(const Assembly& assembly) {
    py::list results;
    for (const Assembly::Line& line : assembly.lines) {
        if (line.rejection >= 0)
            results.append(MakeAsmError(&assembly.rejections[line.rejection], 1));
        else
            results.append(py::make_tuple(line.address,
                                          Bytes(assembly.code, line.offset, line.length),
                                          Bytes(assembly.mask, line.offset, line.length)));
    }
    return results;
}

py::object Asm(const py::object& sourceObject, uint32_t address, bool program, bool shortest,
               const py::object& avoid, bool each) {
    const std::string source = TextArgument(sourceObject);
    const EncodingChoice choice = ChoiceArgument(shortest, avoid);
    Assembly assembly;
    {
        std::optional<py::gil_scoped_release> release;
        if (source.size() >= LargeInput)
            release.emplace();
        const std::lock_guard<std::mutex> lock(assemblerLock);
        if (program)
            AssembleWholeProgram(source, address, choice, assembly);
        else
            AssembleEachLine(source, address, choice, assembly);
    }
    // Line by line, a rejected line is one result among the others; a program is placed whole or
    // not at all.
    if (!assembly.rejections.empty() && !(each && !program))
        RaiseAsmError(assembly.rejections);
    if (!each)
        return Bytes(assembly.code, 0, assembly.code.size());
    return EachLineResults(assembly);
}

constexpr const char* ModuleDoc = R"(32-bit x86 machine code to assembly and back.

The conversions of vexmora-cli as functions; nothing prints, failures raise.

  asm(source, address=0, program=False, shortest=False, avoid=b"", each=False)
      assembly source to bytes: each line on its own at `address`, or with
      program=True a program with labels, $ and data from the origin `address`
  disasm(code, method=2, address=0, code_only=False)
      bytes to a listing
  instructions(code, method=2, address=0, bits=32)
      bytes to Instruction records (address, size, bytes, mnemonic,
      operands, text), one per instruction
  hex(code, format="escaped", per_line=16, upper=False, mask=None)
      bytes to hex text, or to text to paste into C, Python or NASM
  unhex(text)
      hex text to bytes

Methods: 1 the engine component, 2 diStorm, 3 the libdasm layer.
Formats: "escaped" "\x80\xff", "packed" 80ff, "spaced" "80 ff ",
"c", "python", "nasm", "pattern" (with "??" for bytes the mask leaves open).
Errors: AsmError (line, column, message, errors) for rejected source lines,
HexDigitError for a bad digit in hex text.

Example:
  >>> import vexmora
  >>> code = vexmora.asm("xor eax,eax\npush eax\nint 80")
  >>> vexmora.hex(code, "spaced")
  '33 c0 50 cd 80 '
)";

constexpr const char* AsmDoc =
    R"(asm(source, address=0, program=False, shortest=False, avoid=b"", each=False) -> bytes | list

Assembles `source` (str or bytes; lines end at "\n", an optional "\r" before
it is dropped) and returns the code. Numbers are hexadecimal unless marked
decimal.

program=False: every line is one 32-bit x86 instruction on its own, assembled
at `address`, and the codes are joined. A relative jump at address 0 keeps its
displacement open; give the address the code will run at.
program=True: the lines are a program placed from the origin `address`, with
labels ("name:"), "$" for the address of the line, db/dw/dd data and jump
sizes chosen to fit.

shortest=True takes the shortest encoding of every instruction; `avoid` (bytes,
or a text such as "00,0a,0d") the shortest one without any of those bytes.

With each=True returns one result per source line, as vexmora-cli asm --each
prints them: an (address, code, mask) tuple, code and mask as bytes (empty for
a line without code; the mask has a bit set for every determined bit of the
code), or, for a rejected line, its AsmError (line, column, message), returned
in the list, not raised. A program (program=True) is placed whole or not at
all: a rejected line raises there too.

Otherwise raises AsmError, carrying every rejected line, when any line is
rejected; no code is returned then.)";

constexpr const char* DisasmDoc =
    R"(disasm(code, method=2, address=0, code_only=False, timeout=None) -> str

Disassembles the bytes-like `code` as 32-bit x86 into a listing, one line per
instruction ending in "\n": address, bytes and text, or the text alone with
code_only=True.

method: 1 the engine component (the only one that uses `address`, the address
of the first byte, and `timeout`, the seconds after which its run is ended;
None: one second and one more per MiB), 2 diStorm, 3 the libdasm layer.
Raises RuntimeError when the method fails (method 1 without its component, or
out of time).)";

constexpr const char* HexDoc =
    R"(hex(code, format="escaped", per_line=16, upper=False, mask=None) -> str

Writes the bytes-like `code` as text, `per_line` bytes to a line:
  "escaped"  "\x31\xc0" (each line inside double quotes)
  "packed"   31c0
  "spaced"   31 c0  (every pair followed by a space)
  "c"        unsigned char code[] = { 0x31, 0xc0 };
  "python"   b"\x31\xc0"
  "nasm"     db 0x31, 0xc0
  "pattern"  31 c0, with "?" for every nibble that `mask` (as asm's each=True
             gives it, as long as code) leaves open
upper=True writes upper-case digits.)";

constexpr const char* UnhexDoc = R"(unhex(text) -> bytes

Reads hex text (str or bytes) in any notation the window reads: bare digit
pairs, backslash-x items, or "<BH:..>" items. Raises HexDigitError for a bad
digit inside an item.)";

constexpr const char* ExceptionsCode = R"(
class AsmError(ValueError):
    """Source lines the assembler rejected.

    line, column, message: the first rejected line (1-based line and column,
    the column counted in the line as given, leading blanks included);
    errors: every rejected line as a (line, column, message) tuple.
    """

    def __init__(self, errors):
        self.errors = [tuple(e) for e in errors]
        self.line, self.column, self.message = self.errors[0]
        super().__init__("\n".join("line %d, column %d: %s" % e for e in self.errors))


class HexDigitError(ValueError):
    """A character in hex text that is not a hexadecimal digit."""
)";

} // namespace

PYBIND11_MODULE(vexmora, m) {
    // The docstrings carry their own signature lines, as `help(vexmora)` shows them.
    py::options options;
    options.disable_function_signatures();
    m.doc() = ModuleDoc;
    m.attr("__version__") = VEXMORA_VERSION;
    py::exec(ExceptionsCode, m.attr("__dict__"));
    FindProgramFolder();

    m.def("asm", &Asm, AsmDoc, py::arg("source"), py::arg("address") = 0,
          py::arg("program") = false, py::arg("shortest") = false, py::arg("avoid") = py::bytes(),
          py::arg("each") = false);
    m.def("disasm", &Disasm, DisasmDoc, py::arg("code"), py::arg("method") = 2,
          py::arg("address") = 0, py::arg("code_only") = false, py::arg("timeout") = py::none());
    m.def("hex", &Hex, HexDoc, py::arg("code"), py::arg("format") = "escaped",
          py::arg("per_line") = 16, py::arg("upper") = false, py::arg("mask") = py::none());
    m.def("unhex", &Unhex, UnhexDoc, py::arg("text"));
    AddInstructions(m);
}
