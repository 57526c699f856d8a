// The rewrites offered when every encoding of a line holds a byte to avoid: each one is run
// beside the line it stands for, on registers and a stack, decoded from the bytes both assemble
// to, and must leave the same registers and stack (but for the register the rewrite names as its
// own scratch).
#include <gtest/gtest.h>

#include <Zydis/Zydis.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "encoding_choice.h"

using namespace vexmora;

namespace {

// What the rewritten instructions do to the general registers and the stack; enough for MOV,
// XOR, PUSH and POP, which is all the rewrites use.
struct Machine {
    std::array<uint32_t, 8> regs{};
    std::vector<uint32_t> stack;

    Machine() {
        for (uint32_t i = 0; i < regs.size(); ++i)
            regs[i] = 0xA5A5A5A5u ^ (i * 0x01010101u); // no register starts at a value a line sets
    }

    void Write(ZydisRegister reg, uint32_t value) {
        const int id = ZydisRegisterGetId(reg);
        switch (ZydisRegisterGetWidth(ZYDIS_MACHINE_MODE_LEGACY_32, reg)) {
        case 8:
            if (id < 4)
                regs[id] = (regs[id] & ~0xFFu) | (value & 0xFF);
            else
                regs[id - 4] = (regs[id - 4] & ~0xFF00u) | ((value & 0xFF) << 8);
            break;
        case 16:
            regs[id] = (regs[id] & ~0xFFFFu) | (value & 0xFFFF);
            break;
        default:
            regs[id] = value;
        }
    }
    uint32_t Read(ZydisRegister reg) const {
        const int id = ZydisRegisterGetId(reg);
        switch (ZydisRegisterGetWidth(ZYDIS_MACHINE_MODE_LEGACY_32, reg)) {
        case 8:
            return id < 4 ? regs[id] & 0xFF : (regs[id - 4] >> 8) & 0xFF;
        case 16:
            return regs[id] & 0xFFFF;
        default:
            return regs[id];
        }
    }

    // Runs `code`; false on an instruction it does not know.
    bool Run(const std::vector<uint8_t>& code) {
        ZydisDecoder decoder;
        ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32);
        for (size_t at = 0; at < code.size();) {
            ZydisDecodedInstruction in;
            ZydisDecodedOperand ops[ZYDIS_MAX_OPERAND_COUNT];
            if (!ZYAN_SUCCESS(
                    ZydisDecoderDecodeFull(&decoder, code.data() + at, code.size() - at, &in, ops)))
                return false;
            at += in.length;
            const auto value = [&](const ZydisDecodedOperand& op) {
                return op.type == ZYDIS_OPERAND_TYPE_REGISTER
                           ? Read(op.reg.value)
                           : static_cast<uint32_t>(op.imm.value.u);
            };
            switch (in.mnemonic) {
            case ZYDIS_MNEMONIC_MOV:
                Write(ops[0].reg.value, value(ops[1]));
                break;
            case ZYDIS_MNEMONIC_XOR:
                Write(ops[0].reg.value, Read(ops[0].reg.value) ^ value(ops[1]));
                break;
            case ZYDIS_MNEMONIC_PUSH:
                stack.push_back(value(ops[0]));
                break;
            case ZYDIS_MNEMONIC_POP:
                if (stack.empty())
                    return false;
                Write(ops[0].reg.value, stack.back());
                stack.pop_back();
                break;
            default:
                return false;
            }
        }
        return true;
    }
};

std::vector<uint8_t> Code(const std::string& line) {
    AsmModel model;
    char error[ChoiceErrorTextSize] = "";
    EncodingChoice shortest;
    shortest.shortest = true;
    const int32_t length = AssembleChosen(line.c_str(), 0x400000, 32, shortest, &model, error);
    EXPECT_GT(length, 0) << line << ": " << error;
    return {model.codeBytes, model.codeBytes + (length > 0 ? length : 0)};
}

struct RewriteCase {
    const char* line;
    std::vector<std::vector<std::string>> rewrites;
    int scratch; // a register a rewrite may change beside the line's (-1: none)
};

TEST(AvoidingRewrites, EachHasTheEffectOfTheLine) {
    const RewriteCase cases[] = {
        {"mov ebx, 0", {{"xor ebx, ebx"}}, -1},
        {"MOV EAX, 0x0B", {{"push 0x0b", "pop eax"}, {"xor eax, eax", "mov al, 0x0b"}}, -1},
        {"mov edi, 7", {{"push 7", "pop edi"}}, -1},
        {"mov ecx, -1", {{"push -1", "pop ecx"}}, -1},
        {"mov edx, 0ffh ; a comment", {{"xor edx, edx", "mov dl, 0ffh"}}, -1},
        {"mov esi, 1234", {{"xor esi, esi", "mov si, 1234"}}, -1},
        {"push 0", {{"xor eax, eax", "push eax"}}, 0},
        // Nothing to offer: no plain number, no register, or no shorter way.
        {"mov eax, label", {}, -1},
        {"mov [eax], 0", {}, -1},
        {"mov eax, 12345678", {}, -1},
        {"push 100", {}, -1},
    };
    for (const RewriteCase& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<std::vector<std::string>> rewrites = AvoidingRewrites(c.line);
        EXPECT_EQ(rewrites, c.rewrites);
        for (const std::vector<std::string>& rewrite : rewrites) {
            Machine line, rewritten;
            ASSERT_TRUE(line.Run(Code(c.line)));
            std::vector<uint8_t> code;
            for (const std::string& part : rewrite) {
                const std::vector<uint8_t> bytes = Code(part);
                code.insert(code.end(), bytes.begin(), bytes.end());
            }
            ASSERT_TRUE(rewritten.Run(code));
            if (c.scratch >= 0)
                rewritten.regs[c.scratch] = line.regs[c.scratch];
            EXPECT_EQ(rewritten.regs, line.regs);
            EXPECT_EQ(rewritten.stack, line.stack);
        }
    }
}

// Offered in the message, with their bytes, only where they hold no byte to avoid; never taken.
TEST(AvoidingRewrites, OfferedWhereCleanNeverApplied) {
    struct Case {
        const char* line;
        const char* avoid;
        const char* message;
    };
    const Case cases[] = {
        {"MOV EAX,0B", "00",
         "Every encoding holds byte 00; best: B8 0B 00 00 00; try: push 0b / pop eax (6A 0B 58) or "
         "xor eax, eax / mov al, 0b (33 C0 B0 0B)"},
        {"MOV EAX,0B", "00,0b", "Every encoding holds byte 0B; best: B8 0B 00 00 00"},
        {"MOV EAX,0B", "00,58",
         "Every encoding holds byte 00; best: B8 0B 00 00 00; try: xor eax, "
         "eax / mov al, 0b (33 C0 B0 0B)"},
        {"PUSH 0", "00",
         "Every encoding holds byte 00; best: 6A 00; try: xor eax, eax / push eax "
         "(33 C0 50)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EncodingChoice choice;
        ASSERT_TRUE(ParseByteList(c.avoid, choice.avoid));
        AsmModel model;
        char error[ChoiceErrorTextSize] = "";
        EXPECT_EQ(AssembleChosen(c.line, 0, 32, choice, &model, error), 0);
        EXPECT_STREQ(error, c.message);
        EXPECT_EQ(model.codeLength, 0);
    }
}

} // namespace
