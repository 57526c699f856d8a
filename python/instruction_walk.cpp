// vexmora.instructions(): an iterator over Instruction records, made a batch at a time from the
// service's instruction records, so that a walk over a large file never holds more than a batch
// of Python objects. Instruction is a C struct sequence (a named tuple made in C): its six items
// are made at once and cost a few allocations each; the mnemonics, a few hundred distinct texts,
// are made once per walk.

#include "instruction_walk.h"

#include <pybind11/pybind11.h>
#include <structseq.h>

#include <string>
#include <unordered_map>

#include "disasm_factory.h"
#include "instructions.h"

using namespace vexmora;

namespace py = pybind11;

namespace {

// The six fields in the order Make fills slots 0 to 5; the entry of two nulls ends the list, as
// PyStructSequence_InitType2 requires.
PyStructSequence_Field InstructionFields[] = {
    {"address", "address of the first byte"},
    {"size", "length in bytes"},
    {"bytes", "the instruction's bytes"},
    {"mnemonic", "the mnemonic, with any rep or lock prefix before it"},
    {"operands", "the operands as the listing writes them ('' when none)"},
    {"text", "mnemonic and operands as the listing writes them"},
    {nullptr, nullptr},
};

// The 6 is the number of fields that are visible as tuple items, so it must match
// InstructionFields without its terminator and the indexes Make writes.
PyStructSequence_Desc InstructionDesc = {
    "vexmora.Instruction",
    "Instruction(address, size, bytes, mnemonic, operands, text): one decoded instruction,\n"
    "a named tuple. A byte that starts no instruction is an instruction of its own with the\n"
    "mnemonic DB (method 2) or db (method 3), as the listing shows it.",
    InstructionFields,
    6,
};

// AddInstructions sets this before any InstructionBatches can exist, so Make can always create
// objects of this type.
PyTypeObject* InstructionType = nullptr;

// Takes ownership of a new reference from the C API and turns a null result into a C++ throw of
// the pending Python exception.
py::object Steal(PyObject* object) {
    if (object == nullptr)
        throw py::error_already_set();
    return py::reinterpret_steal<py::object>(object);
}

// Makes batches of Instruction objects from the bytes of a bytes-like object, which it holds
// (and so keeps alive and unresizable) while it lives.
class InstructionBatches {
public:
    // The checks run in this order: bits, then address width, then method, then the object. For
    // example, bits=32 with address 0x100000000 raises ValueError before any buffer is requested.
    InstructionBatches(const py::object& code, int method, uint64_t address, int bits)
        : method_(method), address_(address), bits_(bits) {
        if (bits != 32 && bits != 64)
            throw py::value_error("bits must be 32 or 64, not " + std::to_string(bits));
        if (bits == 32 && address > UINT32_MAX)
            throw py::value_error("address must fit 32 bits in 32-bit code (bits=64 takes 64)");
        if (method == MethodEngine)
            throw py::value_error("method 1 gives text only, no instructions: take method 2 or 3 "
                                  "(disasm() lists with method 1)");
        if (method != MethodDistorm && method != MethodLibdasm)
            throw py::value_error("method must be 2 or 3, not " + std::to_string(method));
        if (PyUnicode_Check(code.ptr()))
            throw py::type_error("a bytes-like object is required, not 'str'");
        // If this throws, the constructor never completes and the destructor does not run, so a
        // view that was never filled is never released.
        if (PyObject_GetBuffer(code.ptr(), &view_, PyBUF_SIMPLE) != 0)
            throw py::error_already_set();
    }
    // Releases the buffer the constructor took. Copying is deleted so this release happens exactly
    // once.
    ~InstructionBatches() { PyBuffer_Release(&view_); }
    InstructionBatches(const InstructionBatches&) = delete;
    InstructionBatches& operator=(const InstructionBatches&) = delete;

    // The next batch, as a list; StopIteration when the bytes are walked.
    py::list Next() {
        const auto* bytes = static_cast<const uint8_t*>(view_.buf);
        const auto count = static_cast<size_t>(view_.len);
        // A finished walk is reported on the call after the last batch. An empty input stops on
        // the first call.
        if (position_ >= count)
            throw py::stop_iteration();
        py::list batch;
        size_t walked = 0;
        std::string why;
        // Decodes from position_ onward and moves the start address by the same amount, so each
        // record's address is absolute while its offset is relative to bytes + position_.
        const bool done = DecodeInstructions(
            method_, bytes + position_, count - position_, address_ + position_,
            [&](const InstructionRecord* records, size_t n) {
                for (size_t i = 0; i < n; ++i)
                    batch.append(Make(records[i], bytes + position_));
                // walked is where the last record ends, relative to position_. For example, a last
                // record at offset 10 with length 3 gives 13.
                if (n > 0)
                    walked = records[n - 1].offset + records[n - 1].length;
                return false; // one batch of the service's per call
            },
            &why, bits_);
        // The error carries the method number and, when the service gave one, its reason.
        if (!done)
            throw std::runtime_error("disassembly method " + std::to_string(method_) + " failed" +
                                     (why.empty() ? "" : ": " + why));
        // If the callback got no records, walked stays 0 and the walk jumps to the end. Without
        // this, an empty batch would repeat forever at the same position.
        position_ = walked == 0 ? count : position_ + walked;
        return batch;
    }

private:
    // r.offset counts from base, so the instruction's bytes are copied straight out of the held
    // buffer. Each SetItem steals its reference, which is why every value is released into it.
    py::object Make(const InstructionRecord& r, const uint8_t* base) {
        py::object item = Steal(PyStructSequence_New(InstructionType));
        PyObject* o = item.ptr();
        PyStructSequence_SetItem(o, 0,
                                 Steal(PyLong_FromUnsignedLongLong(r.address)).release().ptr());
        PyStructSequence_SetItem(o, 1, Steal(PyLong_FromUnsignedLong(r.length)).release().ptr());
        PyStructSequence_SetItem(
            o, 2,
            Steal(PyBytes_FromStringAndSize(reinterpret_cast<const char*>(base + r.offset),
                                            static_cast<Py_ssize_t>(r.length)))
                .release()
                .ptr());
        // The cached object is returned as a copy holding its own reference, so giving that copy
        // to the tuple leaves the cache's reference in place.
        PyStructSequence_SetItem(o, 3, Mnemonic(r.mnemonic).release().ptr());
        PyStructSequence_SetItem(o, 4, Text(r.operands).release().ptr());
        PyStructSequence_SetItem(o, 5, Text(InstructionText(r)).release().ptr());
        return item;
    }

    // Latin-1 maps every byte to one code point, so no byte of a listing text can make the decode
    // fail.
    static py::object Text(std::string_view text) {
        return Steal(
            PyUnicode_DecodeLatin1(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr));
    }

    // Keeps one Python string per distinct mnemonic for the whole walk, so repeated mnemonics
    // share a single object.
    py::object Mnemonic(std::string_view text) {
        auto found = mnemonics_.find(std::string(text));
        if (found == mnemonics_.end())
            found = mnemonics_.emplace(std::string(text), Text(text)).first;
        return found->second;
    }

    int method_;
    uint64_t address_;
    int bits_;
    Py_buffer view_{};
    size_t position_ = 0;
    std::unordered_map<std::string, py::object> mnemonics_;
};

constexpr const char* InstructionsDoc =
    R"(instructions(code, method=2, address=0, bits=32) -> Iterator[Instruction]

Walks the bytes-like `code` as 32-bit x86 (bits=64: 64-bit x86) and yields one
Instruction per instruction: a named tuple (address, size, bytes, mnemonic, operands, text).
The texts are the ones disasm() lists with the same method (upper-case for
method 2, lower-case for method 3); `address` is the address of the first
byte. A byte that starts no whole instruction is yielded on its own as DB/db.

method: 2 diStorm, 3 the libdasm layer. Method 1's component gives text only:
ValueError. `address` takes up to 32 bits in 32-bit code, up to 64 in 64-bit
code.
The instructions are made a batch at a time while the iterator is walked, so
a file of any size takes little memory; `code` is held (a bytearray cannot be
resized) until the iterator is done or dropped.

Example:
  >>> [i.text for i in vexmora.instructions(b"\x31\xc0\xc3", method=3)]
  ['xor eax, eax', 'ret'])";

} // namespace

void AddInstructions(py::module_& m) {
    // The type object is static so it outlives this call. The extra reference keeps the count from
    // ever reaching zero and freeing static storage.
    static PyTypeObject type;
    if (PyStructSequence_InitType2(&type, &InstructionDesc) != 0)
        throw py::error_already_set();
    InstructionType = &type;
    Py_INCREF(&type);
    m.attr("Instruction") = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&type));

    // Each step of this iterator yields a list. itertools.chain.from_iterable flattens those lists
    // into single Instructions and asks for the next batch only when the current one is used up.
    py::class_<InstructionBatches>(m, "_InstructionBatches")
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", &InstructionBatches::Next);
    py::object chain = py::module_::import("itertools").attr("chain").attr("from_iterable");
    m.def(
        "instructions",
        [chain](const py::object& code, int method, uint64_t address, int bits) {
            // Arguments are checked here, at the call, not at the first step of the walk.
            return chain(py::cast(new InstructionBatches(code, method, address, bits),
                                  py::return_value_policy::take_ownership));
        },
        InstructionsDoc, py::arg("code"), py::arg("method") = 2, py::arg("address") = 0,
        py::arg("bits") = 32);
}
