// The Python module `vexmora`: the conversions of vexmora-cli as functions, over the same
// service calls. Nothing here prints; failures raise.

#include <dlfcn.h>
#include <sys/stat.h>

#include <pybind11/eval.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "compare_methods.h"
#include "disasm_factory.h"
#include "disassembly.h"
#include "dump_formats.h"
#include "encoding_choice.h"
#include "engine_loader.h"
#include "engine_runner.h"
#include "executable.h"
#include "file_io.h"
#include "hex_text.h"
#include "instruction_walk.h"
#include "line_assembler.h"
#include "line_assembly.h"
#include "paste_formats.h"
#include "patch.h"
#include "program.h"
#include "source_lines.h"

using namespace vexmora;

namespace py = pybind11;

namespace {

// Below this many bytes of input a call keeps the interpreter lock: handing it over costs more
// than the conversion.
constexpr size_t LargeInput = 1 << 16;

// Used only to size the code reserve in AssembleEachLine, as source lines times 15, e.g. 100 lines
// reserve at most 1500 bytes (or fewer when the text is shorter).
constexpr size_t LongestInstruction = 15; // bytes an x86 instruction may take at most

// A contiguous byte buffer of a bytes-like object, held (and so kept alive and unresizable) for
// the duration of a call.
class ByteView {
public:
    // A str is refused before the buffer request, so it gets this explicit type_error rather than
    // the buffer protocol's own error. PyBUF_SIMPLE asks for one contiguous run of bytes; a
    // failure leaves the Python error set, and error_already_set carries it up.
    explicit ByteView(const py::object& object) {
        if (PyUnicode_Check(object.ptr()))
            throw py::type_error("a bytes-like object is required, not 'str'");
        if (PyObject_GetBuffer(object.ptr(), &view_, PyBUF_SIMPLE) != 0)
            throw py::error_already_set();
    }
    // Runs only when the constructor succeeded, since a throwing constructor runs no destructor.
    // So each successful GetBuffer is released exactly once, and the exporter may resize or free
    // the object again.
    ~ByteView() { PyBuffer_Release(&view_); }
    // Copies are deleted because two copies would release the same Py_buffer twice.
    ByteView(const ByteView&) = delete;
    ByteView& operator=(const ByteView&) = delete;

    // Pointer and length come straight from the held buffer and are valid only while this object
    // lives.
    const uint8_t* data() const { return static_cast<const uint8_t*>(view_.buf); }
    size_t size() const { return static_cast<size_t>(view_.len); }

private:
    // Zero-initialised so the struct holds defined values before PyObject_GetBuffer fills it.
    Py_buffer view_{};
};

// A text argument, str (its UTF-8 form, which the str caches) or bytes-like, seen in place: a
// large listing is not copied, and the view stays valid while the caller's object lives.
class TextView {
public:
    // A str yields its UTF-8 bytes, owned by the str itself. Any other object goes through
    // ByteView, so objects without the buffer protocol raise TypeError there.
    explicit TextView(const py::object& object) {
        if (PyUnicode_Check(object.ptr())) {
            Py_ssize_t size = 0;
            // Fails for a str that cannot be encoded as UTF-8, such as one with lone surrogates.
            // The Python error is left set for error_already_set to carry.
            const char* data = PyUnicode_AsUTF8AndSize(object.ptr(), &size);
            if (data == nullptr)
                throw py::error_already_set();
            text_ = {data, static_cast<size_t>(size)};
        } else {
            // The ByteView is stored in the optional member so the buffer stays held for as long
            // as text_ points into it.
            bytes_.emplace(object);
            text_ = {reinterpret_cast<const char*>(bytes_->data()), bytes_->size()};
        }
    }
    std::string_view text() const { return text_; }

private:
    // Engaged only for bytes-like arguments, where it holds the buffer that text_ views.
    std::optional<ByteView> bytes_;
    std::string_view text_;
};

// HexDigitError for hex text, DumpError for the other formats; both carry line and column.
[[noreturn]] void RaiseDumpError(const DumpReading& reading) {
    // reading.error must be set; Unhex calls this only after checking it.
    const TextError& e = *reading.error;
    // The exception classes live in the module's Python namespace, created by ExceptionsCode at
    // import, so they are fetched by name when raised.
    py::object type = py::module_::import("vexmora").attr(
        reading.format == DumpFormat::Hex ? "HexDigitError" : "DumpError");
    // Called with the four arguments DumpError.__init__ takes: line, column, message and the name
    // of the format that was read.
    py::object error = type(e.line, e.column, e.message, DumpFormatName(reading.format));
    // Setting the instance together with its class before throwing error_already_set makes
    // pybind11 hand this exact object back to Python.
    PyErr_SetObject(type.ptr(), error.ptr());
    throw py::error_already_set();
}

// One rejected source line, as an AsmError errors tuple holds it: line, column and the assembler's
// message.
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

// The class passed to PyErr_SetObject is taken from the instance itself, which is
// vexmora.AsmError.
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
    // dladdr on a function of this module names the shared object it was loaded from. A missing or
    // relative name leaves the program folder unchanged, because the folder cut below needs an
    // absolute path.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&FindProgramFolder), &info) == 0 ||
        info.dli_fname == nullptr || info.dli_fname[0] != '/')
        return;
    std::string own = info.dli_fname;
    // Cuts off the file name. The leading '/' checked above guarantees rfind finds one, e.g.
    // /a/b/vexmora.so becomes /a/b.
    own.erase(own.rfind('/'));
    // Two folders are tried in order: the module's own folder, then that folder joined with the
    // build's relative path VEXMORA_MODULE_TO_BINDIR. The first folder where FindEngineHost
    // returns a non-empty path wins.
    for (const std::string& folder : {own, own + "/" VEXMORA_MODULE_TO_BINDIR}) {
        if (!FindEngineHost(folder).empty()) {
            SetProgramFolder(folder);
            return;
        }
    }
}

// The mode's check, shared by asm(), disasm() and instructions(); `address` must fit the mode.
void CheckBits(int bits, uint64_t address) {
    // In 32-bit mode the start address may be at most 0xFFFFFFFF; in 64-bit mode any uint64_t
    // passes.
    if (!IsBits(bits))
        throw py::value_error("bits must be 32 or 64, not " + std::to_string(bits));
    if (bits == 32 && address > UINT32_MAX)
        throw py::value_error("address must fit 32 bits in 32-bit code (bits=64 takes 64)");
}

// Checks method, mode, address and timeout before taking the buffer. ListBytes then hands the
// listing over in pieces through the callback, which appends them to one string; lines always end
// in LF. Method numbers must lie between MethodEngine and MethodLibdasm.
std::string Disasm(const py::object& code, int method, uint64_t address, bool codeOnly,
                   std::optional<double> timeout, int bits) {
    if (method < MethodEngine || method > MethodLibdasm)
        throw py::value_error("method must be 1, 2 or 3, not " + std::to_string(method));
    CheckBits(bits, address);
    // A timeout of None skips this check and is passed as 0 below.
    if (timeout && !IsEngineTimeLimit(*timeout))
        throw py::value_error("timeout must be a number of seconds above 0 (up to 1000000)");
    ByteView bytes(code);
    std::string listing;
    std::string why;
    bool done;
    {
        // The lock is released only for inputs of LargeInput (64 KiB) or more; for smaller ones
        // the optional stays empty and the lock stays held. While it is released no Python object
        // may be touched, which is why the callback only appends to a std::string.
        std::optional<py::gil_scoped_release> release;
        if (bytes.size() >= LargeInput)
            release.emplace();
        // timeout.value_or(0) passes 0 when no timeout was given. AddressScope::AllMethods applies
        // `address` to every method, as the disasm docstring promises.
        done = ListBytes(
            bytes.data(), bytes.size(),
            {method, codeOnly, address, LineBreaks::Lf, timeout.value_or(0),
             AddressScope::AllMethods, bits},
            [&listing](std::string_view lines) { listing.append(lines); }, &why);
    }
    // When `why` is empty the message ends at "failed". pybind11 translates std::runtime_error
    // into Python's RuntimeError.
    if (!done)
        throw std::runtime_error("disassembly method " + std::to_string(method) + " failed" +
                                 (why.empty() ? "" : ": " + why));
    return listing;
}

// One namedtuple per place where the methods disagree; method1 is None when method 1 did not
// run, and a RuntimeWarning then says why.
py::list Compare(const py::object& code, uint32_t address, std::optional<double> timeout) {
    // Unlike the other calls, compare releases the lock for every input size, not just from
    // LargeInput up.
    if (timeout && !IsEngineTimeLimit(*timeout))
        throw py::value_error("timeout must be a number of seconds above 0 (up to 1000000)");
    ByteView bytes(code);
    MethodComparison comparison;
    {
        py::gil_scoped_release release;
        comparison = CompareMethods(bytes.data(), bytes.size(), address, timeout.value_or(0));
    }
    // Fetched only after the lock is back, because it touches Python objects.
    const py::object disagreement = py::module_::import("vexmora").attr("Disagreement");
    // The warning is issued once per call, before any result is built, with stacklevel 1.
    if (!comparison.engineRan)
        PyErr_WarnEx(PyExc_RuntimeWarning,
                     ("method 1 not compared: " + comparison.engineWhy).c_str(), 1);
    py::list out;
    for (const MethodDisagreement& d : comparison.disagreements) {
        // texts[0], texts[1] and texts[2] hold methods 1, 2 and 3 in that order. texts[0] is
        // ignored when method 1 did not run.
        const py::object method1 =
            comparison.engineRan ? py::object(py::str(d.texts[0])) : py::object(py::none());
        // The bytes field is cut from the caller's buffer: offset 3 with length 2 gives code[3:5].
        out.append(disagreement(
            d.address, py::bytes(reinterpret_cast<const char*>(bytes.data()) + d.offset, d.length),
            method1, py::str(d.texts[1]), py::str(d.texts[2])));
    }
    return out;
}

// Quoted in the error message for an unknown hex() format.
constexpr const char* FormatNames = "escaped, packed, spaced, c, python, nasm or pattern";

// The three hex styles go through AppendHexText with a style constant, and every other name is
// looked up as a paste format. style stays 0 when the name is none of the three, and that is what
// selects the paste branch below.
std::string Hex(const py::object& code, const std::string& format, int perLine, bool upper,
                const py::object& maskObject) {
    int style = 0;
    if (format == "escaped")
        style = HexStyleEscaped;
    else if (format == "packed")
        style = HexStylePacked;
    else if (format == "spaced")
        style = HexStyleSpaced;
    // Looked up even for the three hex styles, but the result is used only when style is 0.
    const std::optional<PasteFormat> paste = PasteFormatByName(format);
    // Raw bytes are the bytes themselves; the function gives text.
    if (style == 0 && (!paste || *paste == PasteFormat::Raw))
        throw py::value_error("unknown format '" + format + "': expected " + FormatNames);
    // Zero and negative values are rejected before the cast to size_t, where -1 would turn into a
    // huge count.
    if (perLine < 1)
        throw py::value_error("per_line must be 1 or more, not " + std::to_string(perLine));
    ByteView bytes(code);
    std::optional<ByteView> mask;
    // Only the paste branch passes the mask on, e.g. for "pattern". The length must still equal
    // the code's when a mask is given with a hex style.
    if (!maskObject.is_none()) {
        mask.emplace(maskObject);
        if (mask->size() != bytes.size())
            throw py::value_error("mask must be as long as code");
    }
    std::string text;
    // This release is not scoped: it lasts until the function returns. pybind11 turns the
    // std::string into a Python str after the return, when the lock is held again.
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

// The shared name check for unhex(); the message lists DumpFormatNames.
DumpFormat DumpFormatArgument(const std::string& name) {
    const std::optional<DumpFormat> format = DumpFormatByName(name);
    if (!format)
        throw py::value_error("unknown format '" + name + "': expected " + DumpFormatNames);
    return *format;
}

// The format name is checked before the text view is made. ReadDump runs without the lock from 64
// KiB of text up, and a reading error is raised only once the lock is back, because raising builds
// Python objects.
py::bytes Unhex(const py::object& textObject, const std::string& from) {
    const DumpFormat format = DumpFormatArgument(from);
    const TextView view(textObject);
    const std::string_view text = view.text();
    DumpReading reading;
    {
        std::optional<py::gil_scoped_release> release;
        if (text.size() >= LargeInput)
            release.emplace();
        reading = ReadDump(text, format);
    }
    if (reading.error)
        RaiseDumpError(reading);
    return py::bytes(reinterpret_cast<const char*>(reading.bytes.data()), reading.bytes.size());
}

// The TextView temporary lives until the end of the full expression, so its view stays valid
// through RecogniseDumpFormat. The name is copied into a std::string before returning.
std::string DumpFormatOf(const py::object& textObject) {
    return std::string(DumpFormatName(RecogniseDumpFormat(TextView(textObject).text())));
}

// The bytes to avoid: a bytes-like object of them, or a text such as "00,0a,0d".
EncodingChoice ChoiceArgument(bool shortest, const py::object& avoid) {
    // A str is parsed as a list of byte values. Anything else must be bytes-like, and each of its
    // bytes is marked in choice.avoid, so a repeated byte marks the same entry twice. The default
    // b"" marks nothing.
    EncodingChoice choice;
    choice.shortest = shortest;
    if (PyUnicode_Check(avoid.ptr())) {
        std::string bad;
        // On failure ParseByteList puts the offending item in `bad`, and the message quotes it.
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
    // One source line's slice: offset and length index both code and mask, which grow in step when
    // per-line results are collected.
    struct Line {
        uint64_t address;
        size_t offset;
        size_t length;
        int rejection; // index into rejections, or -1
    };
    std::vector<uint8_t> code;
    std::vector<uint8_t> mask;
    std::vector<Line> lines;
    std::vector<Rejection> rejections;
    std::vector<std::string> warnings; // the dialect's, each once
};

// `perLine` fills out.lines and out.mask, which only a result per line needs.
void AssembleEachLine(std::string_view text, uint64_t address, int bits,
                      const EncodingChoice& choice, bool perLine, Assembly& out) {
    // Lines end at "\n", with or without a "\r" before it, as vexmora-cli asm reads them.
    LineAssemblyOptions options;
    // Every line is assembled at this same address; lines are independent instructions, not placed
    // one after another.
    options.address = address;
    options.choice = choice;
    options.bits = bits;
    // The text is split the way the CLI reads it, with LF as the line break.
    const std::vector<SourceLine> source = SplitSourceLines(text, LineBreaks::Lf);
    // Sized once: growing by doubling would copy and touch twice the memory, and page faults are
    // what two threads assembling at once wait on each other for.
    out.code.reserve(std::min(text.size(), source.size() * LongestInstruction));
    // lines and mask are reserved and filled only when per-line results are wanted; otherwise they
    // stay empty.
    if (perLine) {
        out.lines.reserve(source.size());
        out.mask.reserve(out.code.capacity());
    }
    // Called once per source line, in order. A rejected line's index in out.rejections is
    // recorded, e.g. the third rejected line gets 2. `address` is captured by value, so every
    // record carries the start address.
    const auto onLine = [&out, address, perLine](const AssembledLine& line) {
        int rejection = -1;
        if (line.Rejected()) {
            rejection = static_cast<int>(out.rejections.size());
            out.rejections.push_back({line.lineNumber, line.column, std::string(line.message)});
        }
        if (perLine) {
            // The offset is read before this line's bytes are appended below, so it marks where
            // they begin: after lines of 2 and 5 bytes, the third line's offset is 7.
            out.lines.push_back({address, out.code.size(), line.bytes.size(), rejection});
            out.mask.insert(out.mask.end(), line.mask.begin(), line.mask.end());
        }
        // Appended after the per-line record so that the recorded offset points at this line's
        // start.
        out.code.insert(out.code.end(), line.bytes.begin(), line.bytes.end());
    };
    // Collects the dialect's notes while the lines are assembled; they are read out only after
    // every line is done.
    DialectNotes notes;
    AssembleSourceLines(source, options, onLine, &notes);
    out.warnings = notes.Warnings();
}

// originGiven is derived from a non-zero origin, so origin 0 is passed as "not given". On failure
// only the rejections are filled and the code stays empty. On success every line gets rejection
// -1.
void AssembleWholeProgram(std::string_view text, uint32_t origin, int bits,
                          const EncodingChoice& choice, Assembly& out) {
    ProgramResult result;
    if (!AssembleProgram(
            text,
            ProgramOptions{
                .origin = origin, .originGiven = origin != 0, .choice = choice, .bits = bits},
            result)) {
        for (const ProgramError& e : result.errors)
            out.rejections.push_back({e.line, e.column, e.message});
        return;
    }
    // Moved rather than copied, since the result is dropped when this function returns.
    out.code = std::move(result.bytes);
    out.mask = std::move(result.mask);
    out.warnings = std::move(result.warnings);
    for (const ProgramLine& line : result.lines)
        out.lines.push_back({line.address, line.codeOffset, line.codeLength, -1});
}

// Copies data[offset, offset+length) into a new Python bytes object; the callers keep that range
// inside the vector.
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

// Runs the mode checks, takes the source view, assembles by one of two paths, issues the warnings,
// and then lets the rejections decide between raising and returning.
py::object Asm(const py::object& sourceObject, uint64_t address, bool program,
               std::optional<bool> shortest, const py::object& avoid, bool each, int bits) {
    CheckBits(bits, address);
    // Needed because AssembleWholeProgram takes a 32-bit origin, so bits=64 with a larger address
    // is refused here rather than cut down by the cast below.
    if (program && address > UINT32_MAX)
        throw py::value_error("a program's origin must fit 32 bits");
    const TextView view(sourceObject);
    const std::string_view source = view.text();
    // Programs take the short forms every assembler picks, single lines table order.
    const EncodingChoice choice = ChoiceArgument(shortest.value_or(program), avoid);
    Assembly assembly;
    {
        std::optional<py::gil_scoped_release> release;
        if (source.size() >= LargeInput)
            release.emplace();
        // `each` is passed as perLine, so per-line records are gathered only when each=True.
        if (program)
            AssembleWholeProgram(source, static_cast<uint32_t>(address), bits, choice, assembly);
        else
            AssembleEachLine(source, address, bits, choice, each, assembly);
    }
    // As warnings.warn does; a filter that turns them into errors raises here.
    for (const std::string& warning : assembly.warnings)
        if (PyErr_WarnEx(PyExc_UserWarning, warning.c_str(), 1) != 0)
            throw py::error_already_set();
    // Line by line, a rejected line is one result among the others; a program is placed whole or
    // not at all.
    if (!assembly.rejections.empty() && !(each && !program))
        RaiseAsmError(assembly.rejections);
    // Without each, any rejection has already raised above. So a rejection reaches this point only
    // line by line with each=True.
    if (!each)
        return Bytes(assembly.code, 0, assembly.code.size());
    return EachLineResults(assembly);
}

// ExecutableError is a plain ValueError subclass, so PyErr_SetString builds it from the message
// alone.
[[noreturn]] void RaiseExecutableError(const std::string& message) {
    py::object type = py::module_::import("vexmora").attr("ExecutableError");
    PyErr_SetString(type.ptr(), message.c_str());
    throw py::error_already_set();
}

// An executable read whole, patched in memory and saved through the atomic write.
class Binary {
public:
    // Load returns an errno value, 0 on success. It is put in errno so
    // PyErr_SetFromErrnoWithFilename raises the matching OSError subclass, e.g. ENOENT gives
    // FileNotFoundError.
    explicit Binary(const std::string& path) : path_(path) {
        if (const int error = executable_.Load(path)) {
            errno = error;
            PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
            throw py::error_already_set();
        }
        // A file that loads but is taken as raw bytes is refused, with WhyRaw's reason in the
        // message.
        if (executable_.IsRaw())
            RaiseExecutableError(path + ": not an executable (" + executable_.WhyRaw() + ")");
        // The mode is kept for Save. When stat fails, the default 0644 stays.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0)
            mode_ = st.st_mode;
    }

    const Executable& Get() const { return executable_; }

    // Maps a virtual address to its place in the file; FindCodePlace's reason becomes the
    // ExecutableError message. Both va_to_offset and Read go through here.
    CodePlace Place(uint64_t address) const {
        CodePlace place;
        std::string why;
        if (!FindCodePlace(executable_, address, place, why))
            RaiseExecutableError(why);
        return place;
    }

    py::bytes Read(uint64_t address, uint64_t size) const {
        const CodePlace place = Place(address);
        // place.available bounds how many bytes from the address lie in the file content of its
        // section. With 16 available, n=16 is read and n=20 raises.
        if (size > place.available)
            RaiseExecutableError(std::to_string(size) + " bytes from " + HexText(address) +
                                 " run past the end of " + place.sectionName);
        return py::bytes(reinterpret_cast<const char*>(executable_.Bytes().data()) + place.offset,
                         size);
    }

    // Returns the bytes written: the code and its fill.
    py::bytes Patch(uint64_t address, const py::object& code, const std::string& fillName) {
        // The fill name is checked first, before any assembly or planning.
        const std::optional<NopFill> fill = NopFillByName(fillName);
        if (!fill)
            throw py::value_error("fill must be \"90\" or \"multi\", not '" + fillName + "'");
        PatchPlan plan;
        std::string why;
        bool planned;
        // A str is assembled as a program placed at the address. Any source rejection raises
        // AsmError before `planned` is looked at.
        if (PyUnicode_Check(code.ptr())) {
            std::vector<ProgramError> errors;
            planned = PlanSourcePatch(executable_, address, code.cast<std::string>(), *fill, plan,
                                      errors, why);
            if (!errors.empty()) {
                std::vector<Rejection> rejections;
                for (const ProgramError& e : errors)
                    rejections.push_back({e.line, e.column, e.message});
                RaiseAsmError(rejections);
            }
        } else {
            ByteView bytes(code);
            planned =
                PlanPatch(executable_, address, {bytes.data(), bytes.size()}, *fill, plan, why);
        }
        if (!planned)
            RaiseExecutableError(why);
        // Reached only when planning succeeded. The function returns the plan's `after` bytes, the
        // code followed by its fill.
        ApplyPatch(executable_, plan);
        return Bytes(plan.after, 0, plan.after.size());
    }

    void Save(const std::string& path) const {
        // Save reports failure as an errno value, which is raised as OSError naming the target
        // path, not the path that was read.
        if (const int error = executable_.Save(path, mode_)) {
            errno = error;
            PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
            throw py::error_already_set();
        }
    }

    std::string Repr() const {
        return "<vexmora.Binary '" + path_ + "' " + ExecutableFormatName(executable_.Format()) +
               " " + executable_.Machine() + ">";
    }

private:
    std::string path_;
    Executable executable_;
    // Kept when stat of the loaded file failed.
    unsigned mode_ = 0644;
};

constexpr const char* BinaryDoc = R"(Binary(path)

An ELF (32- or 64-bit) or PE (PE32, PE32+) file, read whole. Raises OSError
when the file cannot be read and ExecutableError, with the reason, when it is
no executable these libraries read.

  format, machine, bits, entry        "ELF32"/"ELF64"/"PE32"/"PE32+", "i386" or
                                      "x86-64", 32 or 64, the entry point
  sections                            list of Section (name, address, offset,
                                      size, file_size, flags, permissions)
  symbols                             list of Symbol (name, address, size, kind):
                                      ELF .symtab and .dynsym, PE exports
  va_to_offset(va) -> int             the file offset of a virtual address
  read(va, n) -> bytes                n bytes of file content from va
  patch(va, source_or_bytes, fill="90") -> bytes
                                      writes code at va in memory: a str is
                                      assembled as a program placed at va (in
                                      the file's mode: 64-bit code in a 64-bit
                                      file), bytes
                                      are written as they are; whole instructions
                                      are replaced, the rest of the last one
                                      filled with NOPs (fill="multi" for the
                                      multi-byte ones); returns what was written
  save(path)                          writes the file, atomically; a new file
                                      gets the mode of the file read

Addresses outside the sections, bytes that are not in the file (.bss) and
patches that would leave their section raise ExecutableError; rejected source
lines raise AsmError.)";

// Section and Symbol get no constructor, so Python can only receive them from a Binary. Binary's
// sections and symbols properties call the Executable accessors on each access, and pybind11
// builds a new list every time.
void DefineBinary(py::module_& m) {
    py::class_<ExecutableSection>(m, "Section")
        .def_readonly("name", &ExecutableSection::name)
        .def_readonly("address", &ExecutableSection::address)
        .def_readonly("offset", &ExecutableSection::offset)
        .def_readonly("size", &ExecutableSection::size)
        .def_readonly("file_size", &ExecutableSection::fileSize)
        .def_readonly("flags", &ExecutableSection::flags)
        .def_property_readonly("permissions", &ExecutableSection::Permissions)
        .def("__repr__", [](const ExecutableSection& s) {
            return "<Section " + s.name + " " + HexText(s.address) + " " + s.Permissions() + ">";
        });
    py::class_<ExecutableSymbol>(m, "Symbol")
        .def_readonly("name", &ExecutableSymbol::name)
        .def_readonly("address", &ExecutableSymbol::address)
        .def_readonly("size", &ExecutableSymbol::size)
        .def_property_readonly(
            "kind",
            [](const ExecutableSymbol& s) {
                // Indexed by the kind enum's value, so this order must match the enum's: function,
                // object, other.
                static constexpr const char* Kinds[] = {"function", "object", "other"};
                return Kinds[static_cast<int>(s.kind)];
            })
        .def("__repr__", [](const ExecutableSymbol& s) {
            return "<Symbol " + s.name + " " + HexText(s.address) + ">";
        });
    py::class_<Binary>(m, "Binary", BinaryDoc)
        .def(py::init<const std::string&>(), py::arg("path"))
        .def_property_readonly(
            "format", [](const Binary& b) { return ExecutableFormatName(b.Get().Format()); })
        .def_property_readonly("machine", [](const Binary& b) { return b.Get().Machine(); })
        .def_property_readonly("bits", [](const Binary& b) { return b.Get().Bits(); })
        .def_property_readonly("entry", [](const Binary& b) { return b.Get().EntryPoint(); })
        .def_property_readonly("sections", [](const Binary& b) { return b.Get().Sections(); })
        .def_property_readonly("symbols", [](const Binary& b) { return b.Get().Symbols(); })
        .def(
            "va_to_offset", [](const Binary& b, uint64_t va) { return b.Place(va).offset; },
            py::arg("va"))
        .def("read", &Binary::Read, py::arg("va"), py::arg("n"))
        .def("patch", &Binary::Patch, py::arg("va"), py::arg("source_or_bytes"),
             py::arg("fill") = "90")
        .def("save", &Binary::Save, py::arg("path"))
        .def("__repr__", &Binary::Repr);
}

constexpr const char* ModuleDoc = R"(x86 machine code to assembly and back.

The conversions of vexmora-cli as functions; nothing prints, failures raise.

  asm(source, address=0, program=False, shortest=None, avoid=b"", each=False,
      bits=32)
      assembly source to bytes: each line on its own at `address`, or with
      program=True a program with labels, $ and data from the origin `address`;
      bits=64 for 64-bit code
  disasm(code, method=2, address=0, code_only=False, bits=32)
      bytes to a listing; bits=64 for 64-bit code
  instructions(code, method=2, address=0, bits=32)
      bytes to Instruction records (address, size, bytes, mnemonic,
      operands, text), one per instruction
  compare(code, address=0, timeout=None)
      where the three methods decode the bytes differently: a list of
      Disagreement(address, bytes, method1, method2, method3)
  hex(code, format="escaped", per_line=16, upper=False, mask=None)
      bytes to hex text, or to text to paste into C, Python or NASM
  unhex(text, from_="auto")
      hex text, or a dump pasted from C, Python, NASM, objdump, xxd,
      hexdump or gdb, to bytes
  dump_format(text)
      the format unhex's "auto" takes the text for
  Binary(path)
      an ELF or PE file: sections, symbols, reading and patching by address

Methods: 1 the engine component, 2 diStorm, 3 the libdasm layer.
Formats: "escaped" "\x80\xff", "packed" 80ff, "spaced" "80 ff ",
"c", "python", "nasm", "pattern" (with "??" for bytes the mask leaves open).
Errors: AsmError (line, column, message, errors) for rejected source lines,
HexDigitError (line, column, message) for hex text with a character that is
no hex digit, separator or notation, DumpError for the other dump formats,
ExecutableError for a file that is no executable, a place outside its sections
or a refused patch.

Example:
  >>> import vexmora
  >>> code = vexmora.asm("xor eax,eax\npush eax\nint 80")
  >>> vexmora.hex(code, "spaced")
  '33 c0 50 cd 80 '
)";

constexpr const char* AsmDoc =
    R"(asm(source, address=0, program=False, shortest=None, avoid=b"", each=False,
    bits=32) -> bytes | list

Assembles `source` (str or bytes; lines end at "\n", an optional "\r" before
it is dropped) and returns the code. Numbers are hexadecimal unless marked
decimal.

program=False: every line is one x86 instruction on its own, assembled at
`address`, and the codes are joined.  bits=32 assembles 32-bit code, bits=64
64-bit code (`address` may then take 64 bits; a program's origin 32). A relative jump at address 0 keeps its
displacement open; give the address the code will run at.
program=True: the lines are a program placed from the origin `address`, with
labels ("name:", ".local:"), "$" for the address of the line, "$$" for the
origin, "NAME equ SUM" constants, "times N ITEM", db/dw/dd data and jump sizes
chosen to fit.

shortest=True takes the shortest encoding of every instruction, shortest=False
the first that fits in table order; the default (None) is shortest for a
program and table order for single lines. `avoid` (bytes, or a text such as
"00,0a,0d") takes the shortest encoding without any of those bytes.

With each=True returns one result per source line, as vexmora-cli asm --each
prints them: an (address, code, mask) tuple, code and mask as bytes (empty for
a line without code; the mask has a bit set for every determined bit of the
code), or, for a rejected line, its AsmError (line, column, message), returned
in the list, not raised. A program (program=True) is placed whole or not at
all: a rejected line raises there too.

Otherwise raises AsmError, carrying every rejected line, when any line is
rejected; no code is returned then.)";

constexpr const char* CompareDoc =
    R"(compare(code, address=0, timeout=None) -> list[Disagreement]

Decodes the bytes with the three methods, the first at `address`, and returns
a Disagreement(address, bytes, method1, method2, method3) for each place where
they differ: another length, mnemonic or operand. Where the lengths differ,
`bytes` runs to the next address all methods reach and each text holds the
method's instructions there joined by " ; ". Spellings of one thing (case,
number notation, ptr, je/jz, implied operands...) are no disagreement.
Method 1 runs in its helper with `timeout` seconds (None: its default); when it
cannot run, methods 2 and 3 are compared, method1 is None and a RuntimeWarning
says why.

  >>> vexmora.compare(bytes.fromhex("0f01ee"))[0].method3
  'rdpkru'
)";

constexpr const char* DisasmDoc =
    R"(disasm(code, method=2, address=0, code_only=False, timeout=None, bits=32) -> str

Disassembles the bytes-like `code` as 32-bit x86 (bits=64: 64-bit x86) into a
listing, one line per instruction ending in "\n": address, bytes and text, or
the text alone with code_only=True.

`address` is the address of the first byte, for every method: up to 32 bits
in 32-bit code, up to 64 in 64-bit code, where addresses are written with as
many digits as they need (at least 8).
method: 1 the engine component, 2 diStorm, 3 the libdasm layer. `timeout` is
the seconds after which method 1's run is ended (None: ten seconds and two
more per MiB).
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

constexpr const char* UnhexDoc = R"(unhex(text, from_="auto") -> bytes

Reads `text` (str or bytes) in the format `from_`:
  "hex"      the notations the window reads: bare digit pairs, backslash-x
             items or "<BH:..>" items, between blanks, commas, semicolons
             and quotes
  "c"        array initializers and string literals
  "python"   bytes literals, as print(bytes) and "buf += b..." show them
  "nasm"     db lines
  "objdump"  objdump -d lines (address, bytes, text)
  "xxd", "hexdump" (hexdump -C), "gdb" (x/xb)
  "auto"     the format recognised from the text (see dump_format)
Address and text columns are never taken as bytes. Any character the format
does not explain raises HexDigitError (hex) or DumpError (the others), with
its line and column; no bytes are returned then.)";

constexpr const char* DumpFormatDoc = R"(dump_format(text) -> str

The format unhex(text) takes with from_="auto": "hex", "c", "python", "nasm",
"objdump", "xxd", "hexdump" or "gdb".)";

// Python source executed into the module's namespace at import. The C++ raise helpers look these
// classes up there by name, so they must exist before any function is called.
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


class DumpError(ValueError):
    """Text that does not read in its dump format.

    line, column: where (1-based, the column in characters); message: what;
    format: the format it was read in.
    """

    def __init__(self, line, column, message, format):
        self.line, self.column, self.message, self.format = line, column, message, format
        super().__init__("line %d, column %d: %s" % (line, column, message))


class HexDigitError(DumpError):
    """A character in hex text that is no hex digit, separator or notation."""


class ExecutableError(ValueError):
    """A file that is no executable, a place outside its sections, or a refused patch."""
)";

} // namespace

// Order matters here: the exception classes are created before any function can raise them, and
// the program folder is found once, at import.
PYBIND11_MODULE(vexmora, m) {
    // The docstrings carry their own signature lines, as `help(vexmora)` shows them.
    py::options options;
    // Without this, pybind11 would put its generated signature in front of each docstring,
    // doubling the signature lines the docstrings already carry.
    options.disable_function_signatures();
    m.doc() = ModuleDoc;
    m.attr("__version__") = VEXMORA_VERSION;
    // Runs with the module's dict as globals, so the classes become attributes of vexmora.
    py::exec(ExceptionsCode, m.attr("__dict__"));
    FindProgramFolder();

    m.def("asm", &Asm, AsmDoc, py::arg("source"), py::arg("address") = 0,
          py::arg("program") = false, py::arg("shortest") = py::none(),
          py::arg("avoid") = py::bytes(), py::arg("each") = false, py::arg("bits") = 32);
    m.def("disasm", &Disasm, DisasmDoc, py::arg("code"), py::arg("method") = 2,
          py::arg("address") = 0, py::arg("code_only") = false, py::arg("timeout") = py::none(),
          py::arg("bits") = 32);
    // Disagreement is a plain namedtuple from Python's collections module; Compare fetches it by
    // name on each call.
    m.attr("Disagreement") =
        py::module_::import("collections")
            .attr("namedtuple")("Disagreement", "address bytes method1 method2 method3");
    m.attr("Disagreement").attr("__doc__") =
        "Where the methods disagree: the address, the bytes up to where all three meet again, "
        "and each method's instructions there joined by ' ; ' (method1 None when method 1 did "
        "not run).";
    // Set so the class reports vexmora as its module instead of the module namedtuple would
    // assign.
    m.attr("Disagreement").attr("__module__") = "vexmora";
    m.def("compare", &Compare, CompareDoc, py::arg("code"), py::arg("address") = 0,
          py::arg("timeout") = py::none());
    m.def("hex", &Hex, HexDoc, py::arg("code"), py::arg("format") = "escaped",
          py::arg("per_line") = 16, py::arg("upper") = false, py::arg("mask") = py::none());
    m.def("unhex", &Unhex, UnhexDoc, py::arg("text"), py::arg("from_") = "auto");
    m.def("dump_format", &DumpFormatOf, DumpFormatDoc, py::arg("text"));
    DefineBinary(m);
    // Registers instructions() and its Instruction type after the rest, so vexmora's other
    // attributes exist by then.
    AddInstructions(m);
}
