// Disassemble, Open and Reload. The work of a run (reading the file, laying out its hex text,
// listing its bytes) is done apart from the steps that show it: the work hands every result to
// the interface thread as a step, so that a run in the background and a run within the command
// log the same events in the same order and leave the same state.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <exception>
#include <memory>
#include <utility>

#include "disassembly.h"
#include "event_texts.h"
#include "file_io.h"
#include "hex_text.h"
#include "window_model.h"

namespace vexmora {

namespace {

constexpr const char* StartedEvent = "Disassembling is started";
constexpr const char* FailedEvent = "Disassembling is failed";

// Pieces of a streamed text go to the interface thread at most this often, after the first,
// which goes at once: the first screen shows as soon as it exists, and the interface thread
// is not flooded with small steps.
constexpr auto PieceInterval = std::chrono::milliseconds(40);
// Nor larger than this, so that showing one keeps the interface thread for milliseconds only.
constexpr size_t LargestPiece = 1 << 20;
// Bytes whose hex text goes first, before the listing, and then in each later piece.
constexpr size_t FirstHexBytes = 64 * 1024;
constexpr size_t HexSliceBytes = 256 * 1024;
// Of the progress of a load, the listing takes this share; the hex text after its first screen
// the rest.
constexpr int ListingPermille = 900;

// The three read-failure messages, one for each step that can fail.
std::string ReadFailureText(const std::string& path, ReadStep step, int error) {
    switch (step) {
    case ReadStep::None:
        return {};
    case ReadStep::Open:
        return Printed("Could not open file %s (error %d)\n", path.c_str(), error);
    case ReadStep::Read:
        return Printed("Error reading file (error %d)\n", error);
    case ReadStep::Short:
        return "Internal read-error in system\n";
    }
    return {};
}

// The address at the start of the last line of a listing piece, when the lines carry one.
bool LastAddress(std::string_view piece, uint32_t& address) {
    size_t end = piece.size();
    while (end > 0 && (piece[end - 1] == '\n' || piece[end - 1] == '\r'))
        --end;
    const size_t start = piece.rfind('\n', end == 0 ? 0 : end - 1);
    const size_t at = start == std::string_view::npos ? 0 : start + 1;
    if (end - at < 8)
        return false;
    uint32_t value = 0;
    for (size_t i = at; i < at + 8; ++i) {
        const char c = piece[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0)
            return false;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    address = value;
    return true;
}

} // namespace

// What a run knows from its start, and what the interface thread gathers of it. The work reads
// only the fields set before it started; the rest belong to the interface thread.
struct WindowModel::Run {
    std::atomic<bool> cancel{false};
    bool background = false; // off the interface thread, the texts streamed into the boxes
    bool load = false;
    std::string path;
    std::string opcode; // Disassemble: the Opcode text
    int method = 0;
    bool codeOnly = false;
    int bytesPerLine = 16;
    int hexStyle = 0;
    bool upper = false;
    double engineTimeLimit = 0;
    int bits = 32;
    uint32_t startFrom = 0;
    uint32_t initialAddress = 0;
    std::exception_ptr badStartFrom;
    std::exception_ptr badInitialOffset;

    // Interface thread only.
    std::string madeOpcode; // the texts of a run within the command, shown when it ends
    std::string madeListing;
    bool opcodeBegun = false; // the box streams the run's text
    bool listingBegun = false;
};

namespace {

// Gathers a text the work makes and hands it on in pieces, with the run's progress.
class Outlet {
public:
    using Send = std::function<void(std::string text, size_t expected, int permille)>;
    Outlet(Send send, size_t expected) : m_send(std::move(send)), m_expected(expected) {}

    std::string& Pending() { return m_pending; }
    // Hands the pending text on if it is the first or the last time is long enough ago.
    void Offer(int permille) {
        const auto now = std::chrono::steady_clock::now();
        if (m_sent && now - m_last < PieceInterval && m_pending.size() < LargestPiece)
            return;
        Flush(permille);
        m_last = now;
    }
    void Flush(int permille) {
        if (m_pending.empty())
            return;
        m_send(std::move(m_pending), m_expected, permille);
        m_pending = std::string();
        m_sent = true;
    }

private:
    Send m_send;
    size_t m_expected;
    std::string m_pending;
    bool m_sent = false;
    std::chrono::steady_clock::time_point m_last;
};

} // namespace

std::function<void(std::string, size_t, int)>
WindowModel::PieceSender(const std::shared_ptr<Run>& run, int box) {
    return [this, run, box](std::string text, size_t expected, int permille) {
        PostPiece(run, box, std::move(text), expected, permille);
    };
}

bool WindowModel::RunInProgress() const {
    return m_run && m_run->background;
}

WindowModel::~WindowModel() {
    if (m_run)
        m_run->cancel = true;
}

void WindowModel::StartRun(const std::shared_ptr<Run>& run, std::function<void(Run&)> work) {
    if (!run->background) {
        // A run within a command may run inside the event pump of another one's step: the
        // outer run goes on after it. An exception is the command's own, as before.
        const std::shared_ptr<Run> outer = std::exchange(m_run, run);
        auto restore = [&] {
            if (m_run == run)
                EndRun(false, false);
            if (!m_run)
                m_run = outer;
        };
        try {
            work(*run);
        } catch (...) {
            restore();
            throw;
        }
        restore();
        return;
    }
    m_run = run;
    m_host.ShowRunProgress(true, 0);
    m_host.StartWork([this, run, work = std::move(work)] {
        try {
            work(*run);
        } catch (...) {
            // Shown as the command's own exception: on the interface thread, after the run's
            // earlier steps.
            Post(run, [this, error = std::current_exception()] {
                EndRun(false, false);
                std::rethrow_exception(error);
            });
        }
    });
}

void WindowModel::Post(const std::shared_ptr<Run>& run, std::function<void()> step) {
    if (!run->background) {
        if (m_run == run)
            step();
        return;
    }
    m_host.PostTask([this, run, step = std::move(step)] {
        if (m_run == run)
            step();
    });
}

void WindowModel::PostPiece(const std::shared_ptr<Run>& run, int box, std::string text,
                            size_t expected, int permille) {
    const bool opcode = box == IdcOpcode;
    if (!run->background) {
        Post(run, [&run = *run, opcode, text = std::move(text)] {
            (opcode ? run.madeOpcode : run.madeListing).append(text);
        });
        return;
    }
    // Its lines are found here, on the work's thread: the interface thread only adds them.
    auto piece = std::make_shared<LinePiece>(PieceOfLines(std::move(text)));
    Post(run, [this, run, box, opcode, piece, expected, permille] {
        bool& begun = opcode ? run->opcodeBegun : run->listingBegun;
        if (!begun) {
            m_host.BeginStreamedText(box, expected);
            begun = true;
        }
        m_host.AppendStreamedText(box, std::move(*piece));
        m_host.ShowRunProgress(true, permille);
    });
}

void WindowModel::EndRun(bool keepOpcode, bool keepListing) {
    const std::shared_ptr<Run> run = std::move(m_run);
    m_run = nullptr;
    if (!run)
        return;
    run->cancel = true; // the work may still be going
    if (!run->background) {
        if (keepOpcode)
            m_strOpcode = std::move(run->madeOpcode);
        if (keepListing)
            m_strDisassemble = std::move(run->madeListing);
        return;
    }
    auto end = [this](int id, bool begun, bool keep, BoxText& state, uint64_t& shown) {
        if (begun)
            m_host.EndStreamedText(id, keep);
        if (!keep)
            return;
        state = std::string();
        if (begun) {
            // The box holds the text now; the state fetches it when it is next read.
            state.Lent([this, id] { return m_host.GetControlText(id); });
            shown = state.Version();
        }
    };
    end(IdcOpcode, run->opcodeBegun, keepOpcode, m_strOpcode, m_opcodeShown);
    end(IdcDisassemble, run->listingBegun, keepListing, m_strDisassemble, m_disassembleShown);
    m_host.ShowRunProgress(false, 0);
}

void WindowModel::CancelQuietly() {
    EndRun(false, false);
}

void WindowModel::OnCancelRun() {
    if (!RunInProgress())
        return;
    EndRun(false, false);
    AddEvent(RunCancelledEvent);
}

void WindowModel::FinishRun(Run& run, int result) {
    const bool load = run.load;
    const std::string path = run.path;
    EndRun(load, result > 0);
    if (result == -1)
        AddEvent(FailedEvent);
    else if (load)
        AddEvent(Printed("Total %d bytes of %s file are disassembled", result, path.c_str()));
    else
        AddEvent(Printed("Total %dbytes are disassembled", result));
    if (load) {
        m_strFilePath = path;
        ShowTitle();
    }
    UpdateData(false);
}

void WindowModel::OnDisassemble() {
    if (RunInProgress())
        return;
    AddEvent(StartedEvent);
    UpdateData(true);
    auto run = std::make_shared<Run>();
    // A box that holds its text gives a copy; the state's own stays lent to it.
    run->opcode = m_strOpcode.IsLent() ? m_host.GetControlText(IdcOpcode) : m_strOpcode.Text();
    run->background = run->opcode.size() >= m_backgroundFrom;
    run->method = m_nMethod;
    run->codeOnly = m_bCodeOnly != 0;
    run->engineTimeLimit = m_engineTimeLimit;
    run->bits = m_bits;
    try {
        run->initialAddress = m_factory.HexToLong(m_strInitialOffset);
    } catch (...) {
        run->badInitialOffset = std::current_exception();
    }
    StartRun(run, [this, run](Run&) { DisassembleWork(run); });
}

void WindowModel::OnOpen() {
    if (RunInProgress())
        return;
    const std::optional<std::string> path = m_host.AskOpenPath();
    if (path)
        LoadFileAndDisassemble(*path);
}

void WindowModel::OnReload() {
    if (!RunInProgress() && !m_strFilePath.empty())
        LoadFileAndDisassemble(m_strFilePath);
}

void WindowModel::LoadFileAndDisassemble(std::string path) {
    if (RunInProgress())
        return;
    UpdateData(true);
    // The exchange has just told the user about the bad "Bytes per line"; the hex text cannot be
    // laid out with it, so the load does not start.
    if (m_nBytesPerLine < 1)
        return;
    auto run = std::make_shared<Run>();
    run->load = true;
    struct stat st {};
    run->background =
        ::stat(path.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_size) >= m_backgroundFrom;
    run->path = std::move(path);
    run->method = m_nMethod;
    run->codeOnly = m_bCodeOnly != 0;
    run->engineTimeLimit = m_engineTimeLimit;
    run->bits = m_bits;
    run->bytesPerLine = m_nBytesPerLine;
    run->hexStyle = m_nHexStyle;
    run->upper = m_bMakeUpper != 0;
    try {
        run->startFrom = m_factory.HexToLong(m_strStartFrom);
    } catch (...) {
        run->badStartFrom = std::current_exception();
    }
    try {
        run->initialAddress = m_factory.HexToLong(m_strInitialOffset);
    } catch (...) {
        run->badInitialOffset = std::current_exception();
    }
    StartRun(run, [this, run](Run&) { LoadWork(run); });
}

namespace {

// Lists the bytes for a run into `outlet`, its progress going from `from` to `to` permille.
// Returns the byte count, or -1 when the method failed; nothing when the run was cancelled.
std::optional<int> ListForRun(const uint8_t* bytes, size_t count, int method, bool codeOnly,
                              uint32_t initialAddress, double engineTimeLimit, int bits,
                              const std::atomic<bool>& cancel, Outlet& outlet, int from, int to) {
    const ListingRequest request{method,
                                 codeOnly,
                                 initialAddress,
                                 LineBreaks::CrLf,
                                 engineTimeLimit,
                                 AddressScope::EngineOnly,
                                 bits,
                                 &cancel};
    const auto base = static_cast<uint32_t>(
        request.method == MethodEngine ? initialAddress : request.StartAddress());
    size_t listed = 0;
    std::string why;
    const bool done = ListBytes(
        bytes, count, request,
        [&](std::string_view lines) {
            listed += lines.size();
            // Where the lines carry addresses, the last one tells how far the listing is;
            // else the size of a typical listing does.
            uint32_t address = 0;
            double part = LastAddress(lines, address)
                              ? static_cast<double>(address - base) / static_cast<double>(count)
                              : static_cast<double>(listed) /
                                    (static_cast<double>(count) * (codeOnly ? 8 : 20));
            part = std::min(std::max(part, 0.0), 1.0);
            outlet.Pending().append(lines);
            outlet.Offer(from + static_cast<int>(part * (to - from)));
        },
        &why);
    if (cancel)
        return std::nullopt;
    outlet.Flush(to);
    // The event log says only "Disassembling is failed"; why (a crashed component's signal, a
    // missing export) goes to standard error.
    if (!done && !why.empty())
        std::fprintf(stderr, "vexmora: disassembly method %d failed: %s\n", method, why.c_str());
    return done ? static_cast<int>(count) : -1;
}

} // namespace

void WindowModel::DisassembleWork(const std::shared_ptr<Run>& run) {
    Run& r = *run;
    const std::string skipped = SkippedHexEvent(r.opcode);
    if (!skipped.empty())
        Post(run, [this, skipped] { AddEvent(skipped); });
    if (r.badInitialOffset)
        std::rethrow_exception(r.badInitialOffset);
    if (r.method < MethodEngine || r.method > MethodLibdasm) {
        Post(run, [this, &r] { FinishRun(r, -1); });
        return;
    }
    // Every item takes at least two characters.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[r.opcode.size() / 2 + 1]);
    const int n = CDisasmFactory().ParseHexText(r.opcode, bytes.get());
    std::string().swap(r.opcode);
    if (n == 0) {
        Post(run, [this, &r] { FinishRun(r, 0); });
        return;
    }
    Outlet listing(PieceSender(run, IdcDisassemble),
                   static_cast<size_t>(n) * (r.codeOnly ? 8 : 20));
    const std::optional<int> result =
        ListForRun(bytes.get(), static_cast<size_t>(n), r.method, r.codeOnly, r.initialAddress,
                   r.engineTimeLimit, r.bits, r.cancel, listing, 0, 1000);
    if (result)
        Post(run, [this, &r, result = *result] { FinishRun(r, result); });
}

void WindowModel::LoadWork(const std::shared_ptr<Run>& run) {
    Run& r = *run;
    // The service counts bytes in an int: a larger file cannot be shown whole.
    std::string file;
    ReadStep step = ReadStep::None;
    const int error =
        ReadWholeFile(r.path, file, {.until = ReadUntil::SizeWhenOpened, .limit = INT_MAX}, &step);
    if (error != 0) {
        const std::string failure = ReadFailureText(r.path, step, error);
        Post(run, [this, failure] {
            EndRun(false, false);
            // The standard output of a desktop program is seen by nobody: the log shows it too.
            std::fputs(failure.c_str(), stdout);
            std::fflush(stdout);
            AddEvent(failure);
        });
        return;
    }
    Post(run, [this] {
        AddEvent(StartedEvent);
        // A command run inside AddEvent may have read a bad "Bytes per line" into the state.
        if (m_nBytesPerLine < 1)
            EndRun(false, false);
    });
    if (r.badStartFrom)
        std::rethrow_exception(r.badStartFrom);
    const auto count = static_cast<uint32_t>(file.size());
    if (r.startFrom >= count) {
        Post(run, [this, offset = r.startFrom, count] {
            EndRun(false, false);
            AddEvent(Printed("Out of bound: offset 0x%x >= the file size 0x%x", offset, count));
        });
        return;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(file.data()) + r.startFrom;
    const size_t total = count - r.startFrom;
    const auto perLine = static_cast<size_t>(r.bytesPerLine);

    Outlet hex(PieceSender(run, IdcOpcode), total * 4 + total / perLine * 4 + 4);
    // Whole lines at a time: hex text cut at a multiple of the line's bytes joins up.
    // Within a command, the whole hex text comes first, as the state holds it when a bad
    // "Initial Offset" stops the load; a run in the background shows it again as it was.
    size_t done =
        r.background ? std::min(total, (FirstHexBytes + perLine - 1) / perLine * perLine) : total;
    AppendHexText(data, done, perLine, r.hexStyle, r.upper, "\r\n", hex.Pending());
    hex.Flush(0);
    if (r.badInitialOffset) {
        Post(run, [this, error = r.badInitialOffset, keep = !r.background] {
            EndRun(keep, false);
            std::rethrow_exception(error);
        });
        return;
    }

    Outlet listing(PieceSender(run, IdcDisassemble), total * (r.codeOnly ? 8 : 20));
    const std::optional<int> result =
        ListForRun(data, total, r.method, r.codeOnly, r.initialAddress, r.engineTimeLimit, r.bits,
                   r.cancel, listing, 0, ListingPermille);
    if (!result)
        return;
    const size_t slice = std::max<size_t>(1, HexSliceBytes / perLine) * perLine;
    while (done < total) {
        if (r.cancel)
            return;
        const size_t n = std::min(slice, total - done);
        AppendHexText(data + done, n, perLine, r.hexStyle, r.upper, "\r\n", hex.Pending());
        done += n;
        hex.Offer(ListingPermille +
                  static_cast<int>((1000 - ListingPermille) * static_cast<double>(done) / total));
    }
    hex.Flush(1000);
    Post(run, [this, &r, result = *result] { FinishRun(r, result); });
}

} // namespace vexmora
