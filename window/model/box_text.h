// The text of one of the two large boxes. A listing can run to hundreds of megabytes, so the
// text counts its writes: the exchange leaves a box alone when neither side has changed since
// the two last agreed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class BoxText {
public:
    BoxText() = default;

    BoxText& operator=(std::string text) {
        m_text = std::move(text);
        ++m_version;
        return *this;
    }

    const std::string& Text() const { return m_text; }
    operator std::string_view() const { return m_text; }

    // Write access counts as a change, whether or not the caller then changes anything.
    std::string& Edit() {
        ++m_version;
        return m_text;
    }

    // Write access for a call whose result tells whether it changed the text; the caller then
    // counts the change with MarkChanged. Showing a large text again costs seconds.
    std::string& EditUncounted() { return m_text; }
    void MarkChanged() { ++m_version; }

    uint64_t Version() const { return m_version; }

private:
    std::string m_text;
    uint64_t m_version = 0;
};
