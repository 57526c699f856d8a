// Instruction names as Zydis, diStorm and the line assembler spell them, brought to one
// spelling, so that decoders can be compared with each other and with the assembler's table.
// Shared by the round-trip test and the differential fuzz target.
#pragma once

#include <map>
#include <string>

inline std::string CanonicalConditionCode(const std::string& cc) {
    static const std::map<std::string, std::string> same = {
        {"C", "B"},   {"NAE", "B"}, {"NB", "AE"}, {"NC", "AE"}, {"Z", "E"},
        {"NZ", "NE"}, {"NA", "BE"}, {"NBE", "A"}, {"PE", "P"},  {"PO", "NP"},
        {"NGE", "L"}, {"NL", "GE"}, {"NG", "LE"}, {"NLE", "G"}, {"CC", "O"},
    };
    const auto it = same.find(cc);
    return it == same.end() ? cc : it->second;
}

inline std::string Canonical(std::string name) {
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    for (const char* prefix : {"LOCK ", "REPNZ ", "REPZ ", "REPNE ", "REPE ", "REP "}) {
        const std::string p = prefix;
        if (name.compare(0, p.size(), p) == 0) {
            name.erase(0, p.size());
        }
    }
    if (name.size() > 4 && name.compare(name.size() - 4, 4, " FAR") == 0) {
        name.erase(name.size() - 4); // diStorm: "JMP FAR", "CALL FAR"
    }
    static const std::map<std::string, std::string> same = {
        {"RETN", "RET"},
        // The operand sizes of 64-bit code under their own names.
        {"MOVABS", "MOV"},
        {"SYSRETQ", "SYSRET"},
        {"IRETQ", "IRET"},
        {"PUSHFQ", "PUSHF"},
        {"PUSHFW", "PUSHF"},
        {"POPFQ", "POPF"},
        {"POPFW", "POPF"},
        // The 16-bit forms under their own names.
        {"RETW", "RET"},
        {"RETFW", "RETF"},
        {"ENTERW", "ENTER"},
        {"LEAVEW", "LEAVE"},
        {"CALLW", "CALL"},
        {"JMPW", "JMP"},
        {"PUSHW", "PUSH"},
        {"POPW", "POP"},
        {"INT 3", "INT3"},
        {"XLATB", "XLAT"},
        {"FWAIT", "WAIT"},
        {"SAL", "SHL"},
        // diStorm leaves the 32-bit size out of these names.
        {"PUSHAD", "PUSHA"},
        {"POPAD", "POPA"},
        {"PUSHFD", "PUSHF"},
        {"POPFD", "POPF"},
        {"IRETD", "IRET"},
        // The engine component's spellings of the 32-bit forms.
        {"PUSHAL", "PUSHA"},
        {"POPAL", "POPA"},
        // The FPU control forms without the WAIT prefix are the FN spellings.
        {"FNSTSW", "FSTSW"},
        {"FNSTCW", "FSTCW"},
        {"FNSTENV", "FSTENV"},
        {"FNSAVE", "FSAVE"},
        {"FNCLEX", "FCLEX"},
        {"FNINIT", "FINIT"},
        {"FNENI", "FENI"},
        {"FNDISI", "FDISI"},
        {"FENI8087_NOP", "FENI"},   // Zydis
        {"FDISI8087_NOP", "FDISI"}, // Zydis
        {"FEDISI", "FDISI"},        // diStorm
        {"PFSQRT", "PFRSQRT"},      // Zydis 4.0 spells 0F 0F /r 97 so
        {"PFCPIT1", "PFRCPIT1"},    // and 0F 0F /r A6 so
    };
    if (const auto it = same.find(name); it != same.end()) {
        return it->second;
    }
    // diStorm names the compare predicates of CMPPS/CMPPD/CMPSS/CMPSD in the mnemonic.
    for (const char* predicate : {"EQ", "LT", "LE", "UNORD", "NEQ", "NLT", "NLE", "ORD"}) {
        const std::string p = std::string("CMP") + predicate;
        if (name.size() == p.size() + 2 && name.compare(0, p.size(), p) == 0) {
            return Canonical("CMP" + name.substr(p.size()));
        }
    }
    for (const char* family : {"MOVS", "CMPS", "SCAS", "LODS", "STOS", "INS", "OUTS"}) {
        const std::string f = family;
        if (name.size() == f.size() + 1 && name.compare(0, f.size(), f) == 0 &&
            (name.back() == 'B' || name.back() == 'W' || name.back() == 'D' ||
             name.back() == 'Q')) {
            return f;
        }
    }
    if (name.compare(0, 4, "LOOP") == 0) {
        std::string rest = name.substr(4);
        if (!rest.empty() && (rest[0] == 'W' || rest[0] == 'D')) {
            rest.erase(0, 1);
        }
        return "LOOP" + (rest == "Z" ? std::string("E") : rest == "NZ" ? std::string("NE") : rest);
    }
    if (name != "JMP" && name != "JCXZ" && name != "JECXZ" && name.size() > 1 && name[0] == 'J') {
        return "J" + CanonicalConditionCode(name.substr(1));
    }
    for (const char* family : {"SET", "CMOV"}) {
        const std::string f = family;
        if (name.size() > f.size() && name.compare(0, f.size(), f) == 0) {
            return f + CanonicalConditionCode(name.substr(f.size()));
        }
    }
    return name;
}
