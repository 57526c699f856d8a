// Lines with names: AssembleLineWith and AssembleLineVariantsWith ask a resolver for the values
// of names and "$", and add up sums where one number may stand.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "line_assembler.h"

using namespace vexmora;

namespace {

constexpr uint32_t At = 0x400000;

// Knows a few labels and "$"; remembers every name it is asked for.
class Labels : public AsmNameResolver {
public:
    bool Resolve(std::string_view name, uint64_t& value) override {
        asked.emplace_back(name);
        if (name == "$") {
            value = At;
            return true;
        }
        const auto found = values.find(std::string(name));
        if (found == values.end())
            return false;
        value = found->second;
        return true;
    }

    std::map<std::string, uint32_t> values{
        {"start", 0x401000}, {"count", 5}, {"msg", 0x402000}, {"Loop_1", 0x400010}};
    std::vector<std::string> asked;
};

struct Result {
    int32_t result;
    std::vector<uint8_t> code;
    std::vector<uint8_t> mask;
    std::string text;
    AsmError error;
};

Result Assemble(const char* line, AsmNameResolver* names, uint32_t compactFlags = 0) {
    Result r{};
    AsmModel model{};
    char text[AsmErrorTextSize];
    r.result = AssembleLineWith(line, At, names, &model, 0, compactFlags, text, &r.error);
    r.text = text;
    if (r.result > 0) {
        r.code.assign(model.codeBytes, model.codeBytes + r.result);
        r.mask.assign(model.codeMask, model.codeMask + r.result);
    }
    return r;
}

// A line with names gives the code of the same line with their values written as numbers.
TEST(NameResolver, NamesAndSumsGiveTheCodeOfTheirValues) {
    struct Case {
        const char* withNames;
        const char* withNumbers;
    };
    const Case cases[] = {
        {"jmp start", "jmp 401000"},
        {"jmp short Loop_1", "jmp short 400010"},
        {"call $", "call 400000"},
        {"mov eax, start+4", "mov eax, 401004"},
        {"mov eax, start - count + 1", "mov eax, 400FFC"},
        {"mov eax, 0-1", "mov eax, 0FFFFFFFF"},       // wraps at 32 bits
        {"mov eax, 'a'+1", "mov eax, 62"},            // character constants are terms
        {"mov eax, 10.+start", "mov eax, 40100A"},    // so are decimal numbers
        {"push -count+1", "push -6"},                 // the sign takes the whole sum
        {"push dword count", "push dword 5"},         // behind a size keyword
        {"mov cl, count-1", "mov cl, 4"},             // 8-bit immediates
        {"call 10:start+2", "call 10:401002"},        // both parts of a far address
        {"mov eax, msg", "mov eax, 402000"},          // a type keyword named as a label
        {"mov eax, [ebx+count]", "mov eax, [ebx+5]"}, // inside brackets, term by term
        {"mov eax, [$+ecx*2]", "mov eax, [400000+ecx*2]"},
        {"lea esi, [start+ecx*4-4]", "lea esi, [401000+ecx*4-4]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withNames);
        Labels labels;
        const Result named = Assemble(c.withNames, &labels, 3);
        const Result plain = Assemble(c.withNumbers, nullptr, 3);
        ASSERT_GT(plain.result, 0) << plain.text;
        EXPECT_EQ(named.result, plain.result) << named.text;
        EXPECT_EQ(named.code, plain.code);
        EXPECT_EQ(named.mask, plain.mask);
        EXPECT_EQ(named.error.code, MsgNone);
    }
}

// An unknown name fails the line at that name; an operator without a term after it stays for
// the line assembler to judge, as without names.
TEST(NameResolver, UnknownNamesFailAtTheirColumn) {
    struct Case {
        const char* line;
        AsmMessage code;
        int32_t column;
        const char* text;
    };
    const Case cases[] = {
        {"mov eax, nowhere", MsgUndefinedLabel, 10, "Undefined label nowhere"},
        {"mov eax, start+nowhere", MsgUndefinedLabel, 16, "Undefined label nowhere"},
        {"mov eax, [ebx+nowhere*4]", MsgUndefinedLabel, 15, "Undefined label nowhere"},
        {"push dword nowhere", MsgUndefinedLabel, 12, "Undefined label nowhere"},
        {"mov eax, string", MsgUndefinedLabel, 10, "Undefined label string"},
        {"mov eax, start+", MsgExtraInput, 15, "Extra input after operand"},
        {"mov eax, start+ecx", MsgExtraInput, 15, "Extra input after operand"},
        {"mov eax, start+1.5", MsgExtraInput, 15, "Extra input after operand"},
        {"nowhere eax", MsgUnrecognizedCommand, 1, "Unrecognized command"}, // no operand
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Labels labels;
        const Result r = Assemble(c.line, &labels);
        EXPECT_LT(r.result, 0);
        EXPECT_EQ(r.error.code, c.code);
        EXPECT_EQ(r.error.column, c.column);
        EXPECT_EQ(r.text, c.text);
    }
    // The message is cut to the error buffer; the column leads to the whole name.
    Labels labels;
    const std::string line = "jmp " + std::string(100, 'x');
    const Result r = Assemble(line.c_str(), &labels);
    EXPECT_EQ(r.error.code, MsgUndefinedLabel);
    EXPECT_EQ(r.error.column, 5);
    EXPECT_EQ(r.text, "Undefined label " + std::string(AsmErrorTextSize - 17, 'x'));
}

// The resolver hears every name the line uses, in order, and nothing else: not the mnemonic,
// prefixes, registers or keywords.
TEST(NameResolver, IsAskedForTheNamesOfTheLineInOrder) {
    struct Case {
        const char* line;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"mov eax, ebx", {}},
        {"lock add dword ptr fs:[msg+count], start", {"msg", "count", "start"}},
        {"rep movsb", {}},
        {"jmp $", {"$"}},
        {"mov eax, [$ + msg]", {"$", "msg"}},
        {"fld tbyte [start]", {"start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Labels labels;
        Assemble(c.line, &labels);
        EXPECT_EQ(labels.asked, c.asked);
    }
}

// Without a resolver, names, "$" and sums are what they always were.
TEST(NameResolver, WithoutOneEveryResultStays) {
    for (const char* line : {"mov eax, 1+2", "jmp $", "mov eax, msg", "mov eax, start", "push -1+2",
                             "call 10:20+2", "mov eax, [ebx+4]"}) {
        SCOPED_TRACE(line);
        AsmModel model{};
        char text[AsmErrorTextSize];
        const int32_t expected = AssembleLine(line, At, &model, 0, 0, text);
        const Result r = Assemble(line, nullptr);
        EXPECT_EQ(r.result, expected);
        EXPECT_EQ(r.text, text);
    }
}

// With names the line belongs to a program, where address 0 is an address like any other: a
// jump there gets its relative field, where a line without names leaves it open.
TEST(NameResolver, AtAddressZeroTheJumpFieldIsWritten) {
    Labels labels;
    AsmModel model{};
    char text[AsmErrorTextSize];
    ASSERT_EQ(AssembleLineWith("jmp count", 0, &labels, &model, 0, 0, text, nullptr), 2);
    EXPECT_EQ(model.codeBytes[1], 3);
    EXPECT_EQ(model.codeMask[1], 0xFF);
    ASSERT_EQ(AssembleLine("jmp 5", 0, &model, 0, 0, text), 2);
    EXPECT_EQ(model.codeBytes[1], 0);
}

struct Seen {
    int32_t skip;
    uint32_t flags;
    std::vector<uint8_t> code;
};

int Record(void* context, const AsmModel& variant, int32_t skip, uint32_t flags) {
    static_cast<std::vector<Seen>*>(context)->push_back(
        {skip, flags, {variant.codeBytes, variant.codeBytes + variant.codeLength}});
    return AsmVisitGoOn;
}

bool operator==(const Seen& a, const Seen& b) {
    return a.skip == b.skip && a.flags == b.flags && a.code == b.code;
}

// The variants of a line with names are those of the line with their values, the line read once.
TEST(NameResolver, VariantsSeeTheValues) {
    const uint32_t flags[] = {0, 3};
    for (const auto& [named, plain] : {std::pair{"add eax, count+1", "add eax, 6"},
                                       std::pair{"mov eax, [ebx+count]", "mov eax, [ebx+5]"},
                                       std::pair{"jmp Loop_1", "jmp 400010"}}) {
        SCOPED_TRACE(named);
        Labels labels;
        std::vector<Seen> withNames;
        std::vector<Seen> withNumbers;
        AsmModel model{};
        char text[AsmErrorTextSize];
        AsmError error;
        AssembleLineVariantsWith(named, At, &labels, flags, 2, Record, &withNames, &model, text,
                                 &error);
        AssembleLineVariants(plain, At, flags, 2, Record, &withNumbers, &model, text);
        EXPECT_FALSE(withNames.empty());
        EXPECT_TRUE(withNames == withNumbers);
        EXPECT_EQ(labels.asked.size(), 1u); // read once for every variant
    }
}

} // namespace
