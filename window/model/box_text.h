// The text of one of the two large boxes. A listing can run to hundreds of megabytes, so the
// text counts its writes: the exchange leaves a box alone when neither side has changed since
// the two last agreed. And it is held once: while a box shows it, the text may be lent to the
// box, which gives it back when it is next read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vexmora {

class BoxText {
public:
    BoxText() = default;

    BoxText& operator=(std::string text) {
        m_text = std::move(text);
        m_fetch = nullptr;
        ++m_version;
        return *this;
    }

    const std::string& Text() const {
        Reclaim();
        return m_text;
    }
    operator std::string_view() const { return Text(); }

    // Write access counts as a change, whether or not the caller then changes anything.
    std::string& Edit() {
        Reclaim();
        ++m_version;
        return m_text;
    }

    uint64_t Version() const { return m_version; }

    // The text, for a box to take over; the box now holds this version.
    std::string& Lend() {
        Reclaim();
        return m_text;
    }
    // Lets go of the text that a box holds; `fetch` gets it back when it is next read.
    void Lent(std::function<std::string()> fetch) {
        std::string().swap(m_text);
        m_fetch = std::move(fetch);
    }
    bool IsLent() const { return m_fetch != nullptr; }

private:
    void Reclaim() const {
        if (!m_fetch)
            return;
        m_text = m_fetch();
        m_fetch = nullptr;
    }

    mutable std::string m_text;
    mutable std::function<std::string()> m_fetch;
    uint64_t m_version = 0;
};

} // namespace vexmora
