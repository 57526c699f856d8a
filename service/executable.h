// Executables: an ELF or PE file's sections and symbols, read by the libraries made for them
// (libelf for ELF, LIEF for PE), with the file's bytes kept beside them so that code can be
// found, listed and patched by virtual address. A file that is neither is kept as raw bytes,
// with the reason it was not read as an executable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Declared by libelf.
struct Elf;

namespace vexmora {

enum class ExecutableFormat { Raw, Elf32, Elf64, Pe32, Pe32Plus };

// "ELF32", "ELF64", "PE32", "PE32+" or "raw".
const char* ExecutableFormatName(ExecutableFormat format);

struct ExecutableSection {
    std::string name;
    uint64_t address = 0;  // virtual address
    uint64_t offset = 0;   // in the file
    uint64_t size = 0;     // in memory
    uint64_t fileSize = 0; // of file content from `offset`; 0 for .bss and the like
    uint64_t flags = 0;    // as the format writes them: ELF sh_flags, PE characteristics
    bool mapped = false;   // loaded into memory (ELF SHF_ALLOC; every PE section)
    bool readable = false;
    bool writable = false;
    bool executable = false;

    // "rwx" with "-" for what the section lacks.
    std::string Permissions() const;
};

enum class SymbolKind { Function, Object, Other };

struct ExecutableSymbol {
    std::string name;
    uint64_t address = 0;
    uint64_t size = 0; // 0 when the file does not say (PE exports)
    SymbolKind kind = SymbolKind::Other;
};

// What Executable::Load reads of the file.
enum class LoadPart {
    Whole,   // the headers and all bytes, for patching
    Headers, // the headers and symbols; Bytes() stays empty for an ELF file, ReadContent reads
};

class Executable {
public:
    // Reads the file `path` names. Returns 0, or the errno value when the file cannot be read.
    // A file that is read but is no ELF or PE file the libraries can read becomes Raw, and
    // WhyRaw() says why.
    int Load(const std::string& path, LoadPart part = LoadPart::Whole);
    // The same for bytes in memory.
    void Parse(std::vector<uint8_t> bytes);

    ExecutableFormat Format() const { return format_; }
    bool IsRaw() const { return format_ == ExecutableFormat::Raw; }
    const std::string& WhyRaw() const { return whyRaw_; }
    // "i386", "x86-64", or "machine N" with the format's number for others.
    const std::string& Machine() const { return machine_; }
    bool IsX86() const { return x86_; }
    int Bits() const; // 32 or 64; 0 for raw bytes
    uint64_t EntryPoint() const { return entryPoint_; }
    const std::vector<ExecutableSection>& Sections() const { return sections_; }
    const std::vector<ExecutableSymbol>& Symbols() const { return symbols_; }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    uint64_t FileSize() const { return fileSize_; }
    // Reads `size` bytes from `offset` of the file, from Bytes() or the file itself.
    bool ReadContent(uint64_t offset, uint64_t size, std::vector<uint8_t>& out) const;

    const ExecutableSection* FindSection(std::string_view name) const;
    // A defined symbol of that name; of several, the default version.
    const ExecutableSymbol* FindSymbol(std::string_view name) const;
    // The mapped section whose memory holds `address`, file content or not.
    const ExecutableSection* SectionAt(uint64_t address) const;
    // The mapped section whose file content holds `offset`.
    const ExecutableSection* SectionAtOffset(uint64_t offset) const;
    // The file offset of the byte at `address`, when that byte is file content.
    std::optional<uint64_t> VaToOffset(uint64_t address) const;
    // Whether `size` bytes from `address` are file content of one mapped section.
    bool IsMappedFileRange(uint64_t address, uint64_t size) const;

    // Overwrites file bytes in memory; the caller has checked the range.
    void WriteBytes(uint64_t offset, const uint8_t* data, size_t size);

    // Writes the bytes to `path` through the atomic write of file_io. A file it creates gets
    // the permission bits of `modeForNewFile` (those of the file read, for a patched copy);
    // an existing one keeps its own. Returns 0 or the errno value.
    int Save(const std::string& path, unsigned modeForNewFile) const;

private:
    void Reset();
    void ParseElf(Elf* elf);
    void ParsePe();
    void ClearHeaders();
    void IndexSymbols(const std::vector<bool>& hidden);

    std::vector<uint8_t> bytes_;
    std::string path_; // of the file loaded, for ReadContent
    uint64_t fileSize_ = 0;
    ExecutableFormat format_ = ExecutableFormat::Raw;
    std::string whyRaw_;
    std::string machine_;
    bool x86_ = false;
    uint64_t entryPoint_ = 0;
    std::vector<ExecutableSection> sections_;
    std::vector<ExecutableSymbol> symbols_;
    std::unordered_map<std::string, size_t> symbolByName_;
};

// "0x" and the value's lower-case hexadecimal digits, for messages.
std::string HexText(uint64_t value);

// Reads 1 to 16 hexadecimal digits, with an optional 0x before them.
bool ParseHexNumber(std::string_view text, uint64_t& value);

// How a place in an executable is named.
enum class PlaceKind {
    Section, // a section's name: the place is its start
    Symbol,  // NAME or NAME+OFF, OFF hexadecimal
    Address, // a virtual address in hexadecimal
    Offset,  // a file offset in hexadecimal
};

// A place in an executable's file content, where a listing or a patch starts.
struct CodePlace {
    uint64_t address = 0;   // virtual address
    uint64_t offset = 0;    // in the file
    uint64_t available = 0; // bytes of the section's file content from here on
    uint64_t length = 0;    // what a listing shows unless told: the symbol's or the section's rest
    std::string sectionName;
};

// Finds the place `text` names. Returns false with a message for a raw file, an unknown section
// or symbol, a bad number, or a place outside the file content of the mapped sections.
bool FindCodePlace(const Executable& executable, PlaceKind kind, std::string_view text,
                   CodePlace& place, std::string& why);
// The same for a virtual address.
bool FindCodePlace(const Executable& executable, uint64_t address, CodePlace& place,
                   std::string& why);

} // namespace vexmora
