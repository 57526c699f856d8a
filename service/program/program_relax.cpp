// Relaxation: every line gets its address and the lines whose code depends on addresses are
// assembled until no length changes. Lengths only grow, so the lines reach the smallest lengths
// that hold all at once.
//
// Passes walk all lines. Lines that take addresses as numbers (not as jump targets) rarely change
// length: only where a value crosses the range of a short field. They wait while the jumps
// settle, in passes over the jumps alone, and are brought up to date in a full pass once the jumps
// stand; if one of them grows, the passes over the jumps go on.
#include <vector>

#include "program_parts.h"

namespace program_parts {

namespace {

constexpr const char* MsgNotSettled = "Jump sizes do not settle";

class Relaxation {
public:
    Relaxation(ProgramSource& source, InstructionCoder& coder)
        : source_(source), coder_(coder), lines_(source.lines), labels_(source.labels),
          origin_(source.Options().origin) {}

    Relaxed Run();

private:
    bool FirstPass();
    bool LaterPass(int pass, bool full, uint32_t& delta);
    bool WaitingLinesMoved(int pass);
    long PassLimit() const;

    ProgramSource& source_;
    InstructionCoder& coder_;
    std::vector<LineState>& lines_;
    std::vector<Label>& labels_;
    const uint32_t origin_;
    int lastChange_ = 0; // the latest line whose length changed
};

Relaxed Relaxation::Run() {
    // The first pass stands in for labels it has not reached; without such stand-ins its
    // addresses are already the final ones.
    if (!FirstPass())
        return Relaxed{1, 0};
    const long limit = PassLimit();
    bool full = false;
    uint32_t delta = 0;
    int pass = 2;
    for (;; ++pass) {
        const bool changed = LaterPass(pass, full, delta);
        if (changed) {
            full = false;
        } else if (full) {
            return Relaxed{pass, delta};
        } else {
            // The jumps stand, and with them this pass's label values: a waiting line whose
            // values moved needs a full pass.
            delta = 0;
            full = WaitingLinesMoved(pass);
            if (!full)
                return Relaxed{pass, delta};
        }
        if (pass >= limit)
            break;
    }
    source_.Error(lastChange_, lines_[lastChange_].bodyStart, MsgNotSettled);
    return Relaxed{pass, delta};
}

bool Relaxation::FirstPass() {
    Values values{&labels_, 1, origin_, 0};
    uint32_t address = origin_;
    for (size_t i = 0; i < lines_.size(); ++i) {
        LineState& line = lines_[i];
        line.address = address;
        if (line.label >= 0) {
            labels_[line.label].value = address;
            labels_[line.label].setInPass = 1;
        }
        if (line.kind == KindInstruction) {
            values.address = address;
            coder_.Assemble(static_cast<int>(i), values);
            line.signature = coder_.Signature(line, values);
        }
        address += line.length;
    }
    return values.usedPlaceholder;
}

// Of two passes in a row (but the last) one grows some line, and no line grows past 16 bytes: so
// the passes are bounded by the lines that can grow. The bound stops only a program whose label
// values keep moving (addresses that wrap around the top of the 32-bit space, where an encoding
// may have to shrink).
long Relaxation::PassLimit() const {
    long growing = 0;
    for (const LineState& line : lines_)
        growing += line.refsAddresses || line.hasJump;
    // A pass that changes nothing is followed by a full pass, which grows a line or ends the
    // passes.
    return 2 + 2 * MaxGrowthPerLine * growing;
}

// A pass over the lines after the first: the jumps whose distance moved are assembled anew and,
// in a full pass, so are the lines whose labels moved. Returns whether a length changed;
// `delta` is how far the last line moved.
bool Relaxation::LaterPass(int pass, bool full, uint32_t& delta) {
    Values values{&labels_, pass, origin_, 0};
    bool changed = false;
    uint32_t address = origin_;
    for (size_t i = 0; i < lines_.size(); ++i) {
        LineState& line = lines_[i];
        const bool moved = line.address != address;
        values.delta = address - line.address;
        values.address = address;
        line.address = address;
        if (line.label >= 0) {
            labels_[line.label].value = address;
            labels_[line.label].setInPass = pass;
        }
        if (line.kind == KindInstruction && (line.hasJump || (full && line.refsAddresses))) {
            // A line whose address and labels stand where they stood keeps its code; so
            // does a jump whose distance to its target stands.
            const uint64_t signature = line.refsAddresses ? coder_.Signature(line, values) : 0;
            if (((line.refsAddresses && signature != line.signature) ||
                 (line.hasJump && moved && !line.relativeOnly)) &&
                coder_.Reassemble(static_cast<int>(i), signature, values)) {
                changed = true;
                lastChange_ = static_cast<int>(i);
            }
        }
        address += line.length;
    }
    delta = values.delta;
    return changed;
}

bool Relaxation::WaitingLinesMoved(int pass) {
    for (const LineState& line : lines_) {
        if (line.kind != KindInstruction || line.hasJump || !line.refsAddresses)
            continue;
        Values values{&labels_, pass, line.address, 0};
        if (coder_.Signature(line, values) != line.signature)
            return true;
    }
    return false;
}

} // namespace

Relaxed Relax(ProgramSource& source, InstructionCoder& coder) {
    return Relaxation(source, coder).Run();
}

} // namespace program_parts
