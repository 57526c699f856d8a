// Relaxation: every line gets its address and the lines whose code depends on addresses are
// assembled until no length changes. Lengths only grow, so the lines reach the smallest lengths
// that hold all at once.
//
// Passes walk all lines. Lines that take addresses as numbers (not as jump targets) rarely change
// length: only where a value crosses the range of a short field. They wait while the jumps
// settle, in passes over the jumps alone, and are brought up to date in a full pass once the jumps
// stand; if one of them grows, the passes over the jumps go on. Where the jumps are all to one
// label each, a worklist settles them before those passes: a jump that grows only touches the
// short jumps whose span holds it, so a chain of jumps that widen one another one by one costs
// work in proportion to the jumps, not to jumps times lines.
#include <algorithm>
#include <vector>

#include "program_parts.h"

namespace vexmora {

namespace program_parts {

namespace {

// A short jump's span holds at most 127 bytes beyond its own 16 and those of a line that grew:
// only jumps this close to a growing line may need to grow with it.
constexpr uint32_t ShortReach = 127 + 4 * MaxGrowthPerLine;

bool FitsSigned8(int32_t value) {
    return value >= -128 && value <= 127;
}

// The lengths of the lines with their sums, each change and each sum in time log(lines).
class LengthSums {
public:
    explicit LengthSums(const std::vector<LineState>& lines) : tree_(lines.size() + 1, 0) {
        for (size_t i = 1; i <= lines.size(); ++i) {
            tree_[i] += lines[i - 1].Span();
            if (const size_t up = i + (i & (0 - i)); up <= lines.size())
                tree_[up] += tree_[i];
        }
    }
    void Add(size_t line, uint64_t delta) {
        for (size_t i = line + 1; i < tree_.size(); i += i & (0 - i))
            tree_[i] += delta;
    }
    // The lengths of the lines before `line`.
    uint64_t Before(size_t line) const {
        uint64_t sum = 0;
        for (size_t i = line; i > 0; i -= i & (0 - i))
            sum += tree_[i];
        return sum;
    }

private:
    std::vector<uint64_t> tree_;
};

class Relaxation {
public:
    Relaxation(ProgramSource& source, InstructionCoder& coder)
        : source_(source), coder_(coder), lines_(source.lines), labels_(source.labels),
          origin_(source.Origin()) {}

    Relaxed Run();

private:
    bool FirstPass();
    bool LaterPass(int pass, bool full, uint32_t& delta);
    bool WaitingLinesMoved(int pass);
    bool Repeat(int index, Values& values);
    long PassLimit() const;
    bool SettleJumps(int pass);
    std::vector<int> JumpsToSettle() const;
    void Place(int setInPass);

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
    bool newJumpPhase = true;
    uint32_t delta = 0;
    int pass = 2;
    for (;; ++pass) {
        if (!full && newJumpPhase && SettleJumps(pass))
            Place(pass - 1);
        const bool changed = LaterPass(pass, full, delta);
        newJumpPhase = full;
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
    source_.Error(lastChange_, lines_[lastChange_].bodyStart, AsmMessageString(MsgNotSettled));
    return Relaxed{pass, delta};
}

bool Relaxation::FirstPass() {
    Values values{&labels_, &source_.equTerms, 1, origin_, 0};
    uint32_t address = origin_;
    for (size_t i = 0; i < lines_.size(); ++i) {
        LineState& line = lines_[i];
        line.address = address;
        if (line.label >= 0) {
            labels_[line.label].value = address;
            labels_[line.label].setInPass = 1;
        }
        values.address = address;
        if (line.kind == KindInstruction) {
            coder_.Assemble(static_cast<int>(i), values);
            line.signature = coder_.Signature(line, values);
        }
        if (line.repeatAt != 0)
            Repeat(static_cast<int>(i), values);
        address += line.Span();
    }
    return values.usedPlaceholder;
}

// Takes the repeat count of a times line for `values`; one out of range counts as none until
// the output reports it. Returns whether the count changed.
bool Relaxation::Repeat(int index, Values& values) {
    LineState& line = lines_[index];
    int64_t count = 0;
    const uint32_t before = line.repeat;
    line.repeat = source_.RepeatCount(index, values, count) ? static_cast<uint32_t>(count) : 0;
    return line.repeat != before;
}

// Of two passes in a row (but the last) one grows some line, and no line grows past 16 bytes: so
// the passes are bounded by the lines that can grow. The bound stops only a program whose label
// values keep moving (addresses that wrap around the top of the 32-bit space, where an encoding
// may have to shrink).
long Relaxation::PassLimit() const {
    long growing = 0;
    for (const LineState& line : lines_)
        growing += line.refsAddresses || line.hasJump || line.repeatMoves;
    // A pass that changes nothing is followed by a full pass, which grows a line or ends the
    // passes.
    return 2 + 2 * MaxGrowthPerLine * growing;
}

// A pass over the lines after the first: the jumps whose distance moved are assembled anew and,
// in a full pass, so are the lines whose labels moved. Returns whether a length changed;
// `delta` is how far the last line moved.
bool Relaxation::LaterPass(int pass, bool full, uint32_t& delta) {
    Values values{&labels_, &source_.equTerms, pass, origin_, 0};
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
        // A count that names `$` follows the line as it moves: padding up to an address shrinks.
        if (line.repeatMoves && Repeat(static_cast<int>(i), values)) {
            changed = true;
            lastChange_ = static_cast<int>(i);
        }
        address += line.Span();
    }
    delta = values.delta;
    return changed;
}

bool Relaxation::WaitingLinesMoved(int pass) {
    for (const LineState& line : lines_) {
        if (line.kind != KindInstruction || line.hasJump || !line.refsAddresses)
            continue;
        Values values{&labels_, &source_.equTerms, pass, line.address, 0};
        if (coder_.Signature(line, values) != line.signature)
            return true;
    }
    return false;
}

// The jumps the worklist settles: short jumps to one label each. Empty when the passes alone
// must decide: bytes to avoid (a length may go down again), a jump whose code depends on where
// it stands, or addresses that might wrap around the top of the 32-bit space.
std::vector<int> Relaxation::JumpsToSettle() const {
    std::vector<int> jumps;
    if (source_.Options().choice.avoid.any())
        return jumps;
    uint64_t end = origin_;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const LineState& line = lines_[i];
        // A count that follows `$` may shrink a line: the worklist knows only lines that grow,
        // and only jumps that stand once.
        if (line.repeatMoves || (line.repeatAt != 0 && line.hasJump))
            return {};
        end += line.Span();
        if (line.kind != KindInstruction || !line.hasJump)
            continue;
        if (!line.relativeOnly || (line.fieldSize != 1 && line.fieldSize != 4))
            return {};
        if (line.refCount == 1) {
            // A constant's value is no place among the lines.
            if (labels_[source_.refs[line.refBegin]].equ)
                return {};
            jumps.push_back(static_cast<int>(i));
        }
    }
    if (end + uint64_t(MaxGrowthPerLine) * jumps.size() > (uint64_t(1) << 32))
        return {};
    return jumps;
}

// Grows every short jump whose target is out of its reach, and the jumps that this puts out of
// theirs, one at a time. Each one grown would have grown in the passes too, since distances only
// grow, so they end at the lengths the passes reach. Returns whether it ran.
bool Relaxation::SettleJumps(int pass) {
    const std::vector<int> jumps = JumpsToSettle();
    if (jumps.empty())
        return false;
    LengthSums sums(lines_);
    std::vector<size_t> work(jumps.size());
    std::vector<char> queued(jumps.size(), 1);
    for (size_t k = 0; k < jumps.size(); ++k)
        work[k] = jumps.size() - 1 - k;
    // Queues the jumps near a line that grew.
    auto queueNear = [&](int grown) {
        const uint64_t at = sums.Before(static_cast<size_t>(grown));
        const size_t middle = static_cast<size_t>(
            std::lower_bound(jumps.begin(), jumps.end(), grown) - jumps.begin());
        for (size_t k = middle; k-- > 0 && at - sums.Before(jumps[k]) <= ShortReach;)
            if (!queued[k])
                queued[k] = 1, work.push_back(k);
        for (size_t k = middle; k < jumps.size() && sums.Before(jumps[k]) - at <= ShortReach; ++k)
            if (!queued[k])
                queued[k] = 1, work.push_back(k);
    };
    while (!work.empty()) {
        const size_t k = work.back();
        work.pop_back();
        queued[k] = 0;
        const int index = jumps[k];
        LineState& line = lines_[index];
        if (line.fieldSize != 1 || line.failed)
            continue;
        const int label = source_.refs[line.refBegin];
        const uint32_t address = origin_ + static_cast<uint32_t>(sums.Before(index));
        const uint32_t target =
            origin_ + static_cast<uint32_t>(sums.Before(static_cast<size_t>(labels_[label].line)));
        const uint32_t distance = target - address;
        if (FitsSigned8(static_cast<int32_t>(distance) - static_cast<int32_t>(line.length) +
                        line.bias))
            continue;
        line.address = address;
        labels_[label].value = target;
        labels_[label].setInPass = pass;
        Values values{&labels_, &source_.equTerms, pass, address, 0};
        const uint32_t before = line.length;
        coder_.Assemble(index, values);
        line.signature = distance;
        if (line.length == before)
            continue;
        lastChange_ = index;
        sums.Add(static_cast<size_t>(index), uint64_t(line.length) - before);
        queueNear(index);
    }
    return true;
}

// Gives every line the address the lengths make, and every label its value, as if set in pass
// `setInPass`.
void Relaxation::Place(int setInPass) {
    uint32_t address = origin_;
    for (LineState& line : lines_) {
        line.address = address;
        if (line.label >= 0) {
            labels_[line.label].value = address;
            labels_[line.label].setInPass = setInPass;
        }
        address += line.Span();
    }
}

} // namespace

Relaxed Relax(ProgramSource& source, InstructionCoder& coder) {
    return Relaxation(source, coder).Run();
}

} // namespace program_parts

} // namespace vexmora
