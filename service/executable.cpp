// ELF files are read with libelf, PE files with LIEF. LIEF reads ELF too, but its ELF reader
// took seconds on large shared libraries and hung on some damaged files; libelf reads them in
// milliseconds and reports damage as errors.
#include "executable.h"

#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <LIEF/PE.hpp>
#include <LIEF/logging.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "file_io.h"

namespace vexmora {

namespace {

// Files are read whole; larger ones are not executables this tool is for.
constexpr size_t FileLimit = size_t{1} << 32;

// Flags of PE sections, as the format defines them.
constexpr uint32_t PeSectionExecute = 0x20000000;
constexpr uint32_t PeSectionRead = 0x40000000;
constexpr uint32_t PeSectionWrite = 0x80000000;
constexpr uint32_t PeMachineI386 = 0x14C;
constexpr uint32_t PeMachineAmd64 = 0x8664;

// ELF symbol versions: a set bit marks a version other than the default.
constexpr GElf_Versym VersymHidden = 0x8000;

// Sets up both libraries once per process, whichever parse runs first; libelf requires elf_version
// before any other call of its own, and call_once keeps concurrent loads from racing on it.
void PrepareLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        elf_version(EV_CURRENT);
        // LIEF logs what it finds odd to standard error; the reason comes back as an exception.
        LIEF::Logger::disable();
    });
}

// Only the width decides the x86 name, since the caller has already matched the machine number to
// that width; any other machine keeps its raw number, for example 183 gives "machine 183".
std::string MachineName(bool x86, int bits, unsigned number) {
    if (x86)
        return bits == 64 ? "x86-64" : "i386";
    return "machine " + std::to_string(number);
}

// The part of [offset, offset + size) that lies inside a file of `fileSize` bytes.
uint64_t ClampToFile(uint64_t offset, uint64_t size, uint64_t fileSize) {
    // Tested as fileSize - offset, never offset + size, so huge values cannot wrap; for example
    // offset 0x1000, size 0x800 in a 0x1200-byte file gives 0x200, and an offset at or past the
    // end gives 0.
    return offset >= fileSize ? 0 : std::min(size, fileSize - offset);
}

// The mask can only be read by setting it, so it is set to 0 and put straight back.
mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// libelf releases what it made from an image when the handle ends.
struct ElfHandle {
    Elf* elf;
    ~ElfHandle() { elf_end(elf); }
};

// Only the four magic bytes are checked; class, byte order and header sanity are left to libelf.
bool IsElf(const uint8_t* bytes, size_t size) {
    static constexpr uint8_t Magic[] = {0x7F, 'E', 'L', 'F'};
    return size >= 4 && std::equal(Magic, Magic + 4, bytes);
}

} // namespace

const char* ExecutableFormatName(ExecutableFormat format) {
    switch (format) {
    case ExecutableFormat::Elf32:
        return "ELF32";
    case ExecutableFormat::Elf64:
        return "ELF64";
    case ExecutableFormat::Pe32:
        return "PE32";
    case ExecutableFormat::Pe32Plus:
        return "PE32+";
    case ExecutableFormat::Raw:
        break;
    }
    return "raw";
}

// For example a readable, executable, unwritable section gives "r-x".
std::string ExecutableSection::Permissions() const {
    return {readable ? 'r' : '-', writable ? 'w' : '-', executable ? 'x' : '-'};
}

int Executable::Load(const std::string& path, LoadPart part) {
    // A Headers load falls through to the whole read for anything that is not a regular file
    // starting with the ELF magic, so PE files and raw bytes are always read whole.
    if (part == LoadPart::Headers) {
        // An ELF file's headers and symbols are read from the file as libelf needs them; a
        // large library is then read in milliseconds where reading it whole takes long.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return errno;
        struct stat st {};
        uint8_t magic[4] = {};
        int error = 0;
        if (::fstat(fd, &st) != 0)
            error = errno;
        else if (S_ISDIR(st.st_mode))
            error = EISDIR;
        else if (S_ISREG(st.st_mode) && ::pread(fd, magic, 4, 0) == 4 && IsElf(magic, 4)) {
            // Reset empties bytes_, and it stays empty on this path; ReadContent then reads
            // through path_, and fileSize_ comes from fstat instead of a buffer.
            Reset();
            path_ = path;
            fileSize_ = static_cast<uint64_t>(st.st_size);
            PrepareLibraries();
            // The ElfHandle temporary ends with this statement, so elf_end runs after ParseElf and
            // before the descriptor libelf reads from is closed.
            ParseElf(ElfHandle{elf_begin(fd, ELF_C_READ, nullptr)}.elf);
            // ClearHeaders keeps path_, fileSize_ and whyRaw_, so a damaged ELF is still Raw,
            // sized and explained.
            if (format_ == ExecutableFormat::Raw)
                ClearHeaders(); // nothing half-read stays
            ::close(fd);
            return 0;
        }
        ::close(fd);
        if (error != 0)
            return error;
    }
    // SizeWhenOpened reads only as many bytes as fstat reported, fails with EIO when the file
    // turns out shorter, with EFBIG above FileLimit, and with EISDIR for a folder.
    std::string contents;
    if (const int error =
            ReadWholeFile(path, contents, {.until = ReadUntil::SizeWhenOpened, .limit = FileLimit}))
        return error;
    Parse(std::vector<uint8_t>(contents.begin(), contents.end()));
    // Set after Parse, because Parse begins with Reset, which would clear it.
    path_ = path;
    return 0;
}

void Executable::Parse(std::vector<uint8_t> bytes) {
    Reset();
    bytes_ = std::move(bytes);
    fileSize_ = bytes_.size();
    PrepareLibraries();
    // Parse is also the path of Whole loads, so bytes_ holds every byte and fileSize_ equals its
    // size.
    if (IsElf(bytes_.data(), bytes_.size())) {
        // libelf converts data of the other byte order in place: it reads a copy, so the
        // bytes that are listed and written back stay the file's.
        std::vector<char> image(bytes_.begin(), bytes_.end());
        // The image vector outlives the ElfHandle temporary, which calls elf_end at the end of
        // this statement, so libelf never reads freed memory.
        ParseElf(ElfHandle{elf_memory(image.data(), image.size())}.elf);
    } else if (bytes_.size() >= 2 && bytes_[0] == 'M' && bytes_[1] == 'Z') {
        ParsePe();
    } else {
        whyRaw_ = "neither an ELF nor a PE file";
    }
    // A parser that fails partway may already have filled machine_, sections or symbols; format_
    // is set only at each parser's end, so Raw here means those are dropped.
    if (format_ == ExecutableFormat::Raw)
        ClearHeaders(); // nothing half-read stays
}

bool Executable::ReadContent(uint64_t offset, uint64_t size, std::vector<uint8_t>& out) const {
    // The second test is written as a subtraction so offset + size cannot overflow; with fileSize_
    // 100, offset 90 and size 20, 20 > 10 rejects the range.
    if (offset > fileSize_ || size > fileSize_ - offset)
        return false;
    out.resize(size);
    // A size of 0 succeeds without opening the file, even when bytes_ is empty.
    if (!bytes_.empty() || size == 0) {
        std::copy(bytes_.begin() + offset, bytes_.begin() + offset + size, out.begin());
        return true;
    }
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    size_t done = 0;
    // pread may return fewer bytes than asked; it is retried after EINTR, and a return of 0 (the
    // file shrank) ends the loop, so the result is false.
    while (done < size) {
        const ssize_t got =
            ::pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    return done == size;
}

void Executable::Reset() {
    format_ = ExecutableFormat::Raw;
    whyRaw_.clear();
    bytes_.clear();
    path_.clear();
    fileSize_ = 0;
    ClearHeaders();
}

void Executable::ClearHeaders() {
    machine_.clear();
    x86_ = false;
    entryPoint_ = 0;
    sections_.clear();
    symbols_.clear();
    symbolByName_.clear();
}

void Executable::ParseElf(Elf* elf) {
    GElf_Ehdr header;
    // elf_errmsg(-1) gives libelf's message for its most recent error, the reason the handle or
    // header could not be read.
    if (!elf || elf_kind(elf) != ELF_K_ELF || !gelf_getehdr(elf, &header)) {
        whyRaw_ = std::string("damaged ELF file: ") + elf_errmsg(-1);
        return;
    }
    const int elfClass = gelf_getclass(elf);
    if (elfClass != ELFCLASS32 && elfClass != ELFCLASS64) {
        whyRaw_ = "damaged ELF file: unknown class";
        return;
    }
    const int bits = elfClass == ELFCLASS64 ? 64 : 32;
    x86_ =
        (bits == 32 && header.e_machine == EM_386) || (bits == 64 && header.e_machine == EM_X86_64);
    machine_ = MachineName(x86_, bits, header.e_machine);
    entryPoint_ = header.e_entry;

    // Index 0 is used as "no name table", so sections keep empty names when the index cannot be
    // read.
    size_t namesIndex = 0;
    if (elf_getshdrstrndx(elf, &namesIndex) != 0)
        namesIndex = 0;
    struct SymbolTable {
        Elf_Scn* section;
        size_t index;
        size_t names;
    };
    std::vector<SymbolTable> tables;
    // A version section's sh_link is the index of the symbol table it belongs to, so the lookup
    // below pairs them by that index.
    std::unordered_map<size_t, Elf_Scn*> versionsOf; // symbol table index -> its versions
    for (Elf_Scn* scn = nullptr; (scn = elf_nextscn(elf, scn)) != nullptr;) {
        GElf_Shdr sh;
        if (!gelf_getshdr(scn, &sh))
            continue;
        if (sh.sh_type == SHT_SYMTAB || sh.sh_type == SHT_DYNSYM)
            tables.push_back({scn, elf_ndxscn(scn), sh.sh_link});
        if (sh.sh_type == SHT_GNU_versym)
            versionsOf[sh.sh_link] = scn;
        // Symbol and version tables are noted before this skip; null entries are not listed as
        // sections.
        if (sh.sh_type == SHT_NULL)
            continue;
        ExecutableSection section;
        const char* name = namesIndex ? elf_strptr(elf, namesIndex, sh.sh_name) : nullptr;
        section.name = name ? name : "";
        section.address = sh.sh_addr;
        section.offset = sh.sh_offset;
        section.size = sh.sh_size;
        // NOBITS sections take memory but no file bytes; any other section is clamped so damaged
        // headers cannot claim bytes past the end of the file.
        section.fileSize =
            sh.sh_type == SHT_NOBITS ? 0 : ClampToFile(sh.sh_offset, sh.sh_size, fileSize_);
        section.flags = sh.sh_flags;
        section.mapped = (sh.sh_flags & SHF_ALLOC) != 0;
        // ELF has no read flag, so every allocated section counts as readable.
        section.readable = section.mapped;
        section.writable = (sh.sh_flags & SHF_WRITE) != 0;
        section.executable = (sh.sh_flags & SHF_EXECINSTR) != 0;
        sections_.push_back(std::move(section));
    }

    // Parallel to symbols_: entry i says whether symbol i carries a non-default version, for
    // IndexSymbols.
    std::vector<bool> hidden;
    std::unordered_set<std::string> seen; // name and address: .symtab repeats .dynsym
    for (const SymbolTable& table : tables) {
        Elf_Data* data = elf_getdata(table.section, nullptr);
        const size_t entrySize = gelf_fsize(elf, ELF_T_SYM, 1, EV_CURRENT);
        if (!data || entrySize == 0)
            continue;
        Elf_Data* versions = nullptr;
        if (auto found = versionsOf.find(table.index); found != versionsOf.end())
            versions = elf_getdata(found->second, nullptr);
        const size_t count = data->d_size / entrySize;
        // Entry 0 of every ELF symbol table is the reserved null symbol, so counting starts at 1.
        for (size_t i = 1; i < count; ++i) {
            GElf_Sym sym;
            if (!gelf_getsym(data, static_cast<int>(i), &sym))
                break;
            const int type = GELF_ST_TYPE(sym.st_info);
            // Undefined symbols are imports with no address in this file; section and file symbols
            // name no code or data.
            if (sym.st_shndx == SHN_UNDEF || type == STT_SECTION || type == STT_FILE)
                continue;
            const char* name = elf_strptr(elf, table.names, sym.st_name);
            if (!name || *name == '\0')
                continue;
            // The NUL separates name from decimal address, so "a1" at 23 and "a" at 123 give
            // different keys; the first table listing a pair keeps it.
            std::string key = std::string(name) + '\0' + std::to_string(sym.st_value);
            if (!seen.insert(std::move(key)).second)
                continue;
            GElf_Versym version = 0;
            // The version table runs parallel to its symbol table, so entry i belongs to symbol i;
            // without a version the symbol counts as default.
            if (versions && !gelf_getversym(versions, static_cast<int>(i), &version))
                version = 0;
            ExecutableSymbol symbol;
            symbol.name = name;
            symbol.address = sym.st_value;
            symbol.size = sym.st_size;
            symbol.kind = type == STT_FUNC || type == STT_GNU_IFUNC ? SymbolKind::Function
                          : type == STT_OBJECT                      ? SymbolKind::Object
                                                                    : SymbolKind::Other;
            symbols_.push_back(std::move(symbol));
            hidden.push_back((version & VersymHidden) != 0);
        }
    }
    // The symbol list is complete before the name index is built, because the index stores
    // positions in symbols_.
    IndexSymbols(hidden);
    format_ = bits == 64 ? ExecutableFormat::Elf64 : ExecutableFormat::Elf32;
}

void Executable::ParsePe() {
    try {
        // is_pe checks the headers before the full parse, which gets to run only on a file that
        // passes.
        if (!LIEF::PE::is_pe(bytes_)) {
            whyRaw_ = "damaged PE file: its headers are incomplete or inconsistent";
            return;
        }
        const std::unique_ptr<LIEF::PE::Binary> pe = LIEF::PE::Parser::parse(bytes_);
        if (!pe) {
            whyRaw_ = "damaged PE file";
            return;
        }
        const LIEF::PE::OptionalHeader& optional = pe->optional_header();
        const bool plus = optional.magic() == LIEF::PE::PE_TYPE::PE32_PLUS;
        const int bits = plus ? 64 : 32;
        const auto machine = static_cast<uint32_t>(pe->header().machine());
        x86_ = (!plus && machine == PeMachineI386) || (plus && machine == PeMachineAmd64);
        machine_ = MachineName(x86_, bits, machine);
        const uint64_t base = optional.imagebase();
        // The entry point is stored relative to the image base, so adding the base gives the
        // virtual address every section address also uses.
        entryPoint_ = base + optional.addressof_entrypoint();
        for (const LIEF::PE::Section& s : pe->sections()) {
            ExecutableSection section;
            section.name = s.name();
            section.address = base + s.virtual_address();
            section.offset = s.pointerto_raw_data();
            // A virtual size of 0 falls back to the raw size; for example virtual 0x1234 and raw
            // 0x1400 give a size of 0x1234 and at most 0x1234 bytes of file content.
            section.size = s.virtual_size() != 0 ? s.virtual_size() : s.sizeof_raw_data();
            // Past its raw data a section is zeros the loader makes, not file content.
            section.fileSize = ClampToFile(
                section.offset, std::min<uint64_t>(s.sizeof_raw_data(), section.size), fileSize_);
            section.flags = s.characteristics();
            // The loader maps every PE section, so all take part in address lookups.
            section.mapped = true;
            section.readable = (section.flags & PeSectionRead) != 0;
            section.writable = (section.flags & PeSectionWrite) != 0;
            section.executable = (section.flags & PeSectionExecute) != 0;
            sections_.push_back(std::move(section));
        }
        if (pe->has_exports())
            for (const LIEF::PE::ExportEntry& entry : pe->get_export().entries()) {
                // A forwarded export names code in another file.
                if (entry.is_extern() || entry.name().empty())
                    continue;
                ExecutableSymbol symbol;
                symbol.name = entry.name();
                symbol.address = base + entry.address();
                // Sections are already filled, so an export's kind comes from the permissions of
                // the section that holds it.
                const ExecutableSection* section = SectionAt(symbol.address);
                symbol.kind =
                    section && section->executable ? SymbolKind::Function : SymbolKind::Object;
                symbols_.push_back(std::move(symbol));
            }
        // PE exports carry no versions, so with all entries false a repeated name keeps its first
        // export.
        IndexSymbols(std::vector<bool>(symbols_.size(), false));
        format_ = plus ? ExecutableFormat::Pe32Plus : ExecutableFormat::Pe32;
    } catch (const std::exception& e) {
        // format_ is still Raw here, so Parse clears whatever the loop had filled before LIEF
        // threw.
        whyRaw_ = std::string("damaged PE file: ") + e.what();
    } catch (...) {
        whyRaw_ = "damaged PE file";
    }
}

void Executable::IndexSymbols(const std::vector<bool>& hidden) {
    symbolByName_.clear();
    symbolByName_.reserve(symbols_.size());
    for (size_t i = 0; i < symbols_.size(); ++i) {
        // emplace keeps the first symbol of a name; a later one replaces it only when the first is
        // hidden and the later one is not, for example a hidden name@V1 first and a default
        // name@@V2 later gives the index of the second.
        auto [it, added] = symbolByName_.emplace(symbols_[i].name, i);
        if (!added && hidden[it->second] && !hidden[i])
            it->second = i;
    }
}

int Executable::Bits() const {
    switch (format_) {
    case ExecutableFormat::Elf32:
    case ExecutableFormat::Pe32:
        return 32;
    case ExecutableFormat::Elf64:
    case ExecutableFormat::Pe32Plus:
        return 64;
    case ExecutableFormat::Raw:
        break;
    }
    return 0;
}

const ExecutableSection* Executable::FindSection(std::string_view name) const {
    for (const ExecutableSection& section : sections_)
        if (section.name == name)
            return &section;
    return nullptr;
}

const ExecutableSymbol* Executable::FindSymbol(std::string_view name) const {
    // The map is keyed by std::string, so the view is copied for the lookup.
    const auto found = symbolByName_.find(std::string(name));
    return found == symbolByName_.end() ? nullptr : &symbols_[found->second];
}

const ExecutableSection* Executable::SectionAt(uint64_t address) const {
    // The first match in section order wins; unmapped ELF sections never match, and testing
    // address - section.address keeps the end check from overflowing near the top of the address
    // space.
    for (const ExecutableSection& section : sections_)
        if (section.mapped && address >= section.address &&
            address - section.address < section.size)
            return &section;
    return nullptr;
}

// Matching on fileSize means sections with no file content, such as .bss, are never found by
// offset.
const ExecutableSection* Executable::SectionAtOffset(uint64_t offset) const {
    for (const ExecutableSection& section : sections_)
        if (section.mapped && offset >= section.offset &&
            offset - section.offset < section.fileSize)
            return &section;
    return nullptr;
}

std::optional<uint64_t> Executable::VaToOffset(uint64_t address) const {
    const ExecutableSection* section = SectionAt(address);
    // An address in a section's memory but past its file content gives none; with fileSize 0x200
    // and size 0x300, the address base + 0x250 has no offset.
    if (!section || address - section->address >= section->fileSize)
        return std::nullopt;
    return section->offset + (address - section->address);
}

// A range may end exactly at the end of the file content: with fileSize 0x200 and the address
// 0x1F0 in, sizes up to 0x10 pass and 0x11 fails; a size of 0 passes even at the very end.
bool Executable::IsMappedFileRange(uint64_t address, uint64_t size) const {
    const ExecutableSection* section = SectionAt(address);
    return section && address - section->address <= section->fileSize &&
           size <= section->fileSize - (address - section->address);
}

void Executable::WriteBytes(uint64_t offset, const uint8_t* data, size_t size) {
    std::memcpy(bytes_.data() + offset, data, size);
}

int Executable::Save(const std::string& path, unsigned modeForNewFile) const {
    struct stat st;
    // Checked before the write because the write creates the file; an existing file gets its owner
    // and mode back from file_io, and the chmod below is for new files only.
    const bool existed = ::stat(path.c_str(), &st) == 0;
    if (const int error = WriteFileReplacing(path, bytes_.data(), bytes_.size()))
        return error;
    // The atomic write gives a new file the usual mode for new files; a patched program's
    // copy should run as the program did.
    if (!existed && ::chmod(path.c_str(), modeForNewFile & 0777 & ~CurrentUmask()) != 0)
        return errno;
    // The mode keeps only permission bits and honors the umask: 0755 under umask 022 stays 0755,
    // and under 077 becomes 0700.
    return 0;
}

bool ParseHexNumber(std::string_view text, uint64_t& value) {
    // A bare "0x" is not stripped, so its 'x' is rejected as a digit.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    // Sixteen digits fill 64 bits, so the shifts below can never lose a digit.
    if (text.empty() || text.size() > 16)
        return false;
    value = 0;
    for (const char c : text) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return false;
        value = value << 4 | static_cast<uint64_t>(digit);
    }
    return true;
}

std::string HexText(uint64_t value) {
    char text[24];
    // 24 bytes hold "0x", up to sixteen digits and the terminating NUL.
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

namespace {

// The symbol NAME or NAME+OFF; a name that itself holds '+' is taken whole first.
bool ResolveSymbol(const Executable& executable, std::string_view text, uint64_t& address,
                   uint64_t& size, std::string& why) {
    // The whole text is tried first, so a symbol whose name contains '+' is found before any
    // split; the split is at the last '+', so "a+b+10" looks up "a+b" with the offset 0x10.
    const ExecutableSymbol* symbol = executable.FindSymbol(text);
    uint64_t offset = 0;
    if (const size_t plus = text.rfind('+'); !symbol && plus != std::string_view::npos) {
        if (!ParseHexNumber(text.substr(plus + 1), offset)) {
            why = "the offset after '+' must be hexadecimal in ";
            why += text;
            return false;
        }
        text = text.substr(0, plus);
        symbol = executable.FindSymbol(text);
    }
    if (!symbol) {
        why = "no symbol '";
        why += text;
        why += "'";
        return false;
    }
    address = symbol->address + offset;
    // The size left after the offset: size 0x40 with offset 0x10 gives 0x30; an offset at or past
    // the size gives 0, and the listing then runs to the end of the section's file content.
    size = symbol->size > offset ? symbol->size - offset : 0;
    return true;
}

} // namespace

bool FindCodePlace(const Executable& executable, PlaceKind kind, std::string_view text,
                   CodePlace& place, std::string& why) {
    if (executable.IsRaw()) {
        why = "not an executable (" + executable.WhyRaw() + ")";
        return false;
    }
    const ExecutableSection* section = nullptr;
    uint64_t address = 0;
    uint64_t symbolSize = 0; // what a symbol's listing shows
    switch (kind) {
    case PlaceKind::Section:
        section = executable.FindSection(text);
        if (!section) {
            why = "no section '" + std::string(text) + "'";
            return false;
        }
        // Sections such as .bss have memory but no bytes in the file to list or patch.
        if (section->fileSize == 0) {
            why = "section " + section->name + " has no content in the file";
            return false;
        }
        // A section's place starts at its first byte and covers all its file content.
        place = {section->address, section->offset, section->fileSize, section->fileSize,
                 section->name};
        return true;
    case PlaceKind::Symbol:
        if (!ResolveSymbol(executable, text, address, symbolSize, why))
            return false;
        break;
    case PlaceKind::Address:
    case PlaceKind::Offset: {
        uint64_t number = 0;
        if (!ParseHexNumber(text, number)) {
            why = "no hexadecimal number: ";
            why += text;
            return false;
        }
        if (kind == PlaceKind::Address) {
            address = number;
            break;
        }
        section = executable.SectionAtOffset(number);
        if (!section) {
            why = "offset " + HexText(number) + " is in no section's content";
            return false;
        }
        // An offset inside a section maps to an address at the same distance: offset 0x1450 in a
        // section at offset 0x1000 and address 0x401000 gives 0x401450.
        address = section->address + (number - section->offset);
        break;
    }
    }
    // Every kind except Section ends in the address overload, which performs the mapped-section
    // and file-content checks.
    if (!FindCodePlace(executable, address, place, why))
        return false;
    // A symbol's length is capped at what the section holds from there on; a size of 0 (PE
    // exports, or an offset past the symbol's end) leaves the whole rest of the section.
    if (symbolSize != 0)
        place.length = std::min(symbolSize, place.available);
    return true;
}

bool FindCodePlace(const Executable& executable, uint64_t address, CodePlace& place,
                   std::string& why) {
    if (executable.IsRaw()) {
        why = "not an executable (" + executable.WhyRaw() + ")";
        return false;
    }
    const ExecutableSection* section = executable.SectionAt(address);
    if (!section) {
        why = "address " + HexText(address) + " is in no section of the file";
        return false;
    }
    // The address is known to be inside the section's memory, so this difference cannot wrap.
    const uint64_t into = address - section->address;
    if (into >= section->fileSize) {
        why = "address " + HexText(address) + " in " + section->name +
              " is not file content (the loader makes those bytes)";
        return false;
    }
    place.address = address;
    place.offset = section->offset + into;
    place.available = section->fileSize - into;
    place.length = place.available;
    place.sectionName = section->name;
    return true;
}

} // namespace vexmora
