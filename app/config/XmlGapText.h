#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace jq5m::xml {

// A text held in two parts around a gap where it is edited: the text before the gap as a string,
// and the text after it at the end of a buffer that grows towards the front. Inserting at the gap
// appends to the one or prepends to the other, and moving the gap a few characters moves only
// those. A writer that adds elements in document order edits just before the end tags of the
// elements it is inside; with the gap there, those end tags are never moved. Readers ask for the
// text up to where they read, which moves the gap behind it when it stood before.
class GapText {
  public:
    std::size_t size() const { return m_before.size() + AfterLength(); }

    char16_t at(std::size_t pos) const {
        return pos < m_before.size() ? m_before[pos]
                                     : m_after[m_afterBegin + pos - m_before.size()];
    }

    // The text from its start to at least `end`, in one piece.
    std::u16string_view Upto(std::size_t end) {
        if (end > m_before.size()) MoveGap(end);
        return m_before;
    }
    const std::u16string& Whole() {
        MoveGap(size());
        return m_before;
    }

    void Assign(std::u16string text) {
        m_before = std::move(text);
        m_afterBegin = m_afterCapacity;
    }
    void Reserve(std::size_t characters) { m_before.reserve(characters); }

    // Removes `removeLen` characters at `pos` and returns the text before the gap, now at `pos`:
    // what the caller appends to it is inserted there.
    std::u16string& OpenAt(std::size_t pos, std::size_t removeLen) {
        MoveGap(pos);
        m_afterBegin += removeLen;
        return m_before;
    }
    // Inserts at the gap, after it: the next edit expected is in front of this text.
    void InsertAfterGap(std::u16string_view text) {
        MakeRoomAfter(text.size());
        m_afterBegin -= text.size();
        std::copy(text.begin(), text.end(), m_after.get() + m_afterBegin);
    }

  private:
    std::size_t AfterLength() const { return m_afterCapacity - m_afterBegin; }

    void MoveGap(std::size_t pos) {
        if (pos < m_before.size()) {
            const std::size_t n = m_before.size() - pos;
            MakeRoomAfter(n);
            m_afterBegin -= n;
            std::copy(m_before.begin() + static_cast<std::ptrdiff_t>(pos), m_before.end(),
                      m_after.get() + m_afterBegin);
            m_before.resize(pos);
        } else if (pos > m_before.size()) {
            const std::size_t n = pos - m_before.size();
            m_before.append(m_after.get() + m_afterBegin, n);
            m_afterBegin += n;
        }
    }

    // Room in front of the text after the gap, twice as much each time it runs out, so that a
    // writer's insertions cost a constant each over all.
    void MakeRoomAfter(std::size_t count) {
        if (m_afterBegin >= count) return;
        const std::size_t length = AfterLength();
        const std::size_t capacity =
            std::max({2 * m_afterCapacity, length + count, std::size_t{256}});
        auto grown = std::make_unique_for_overwrite<char16_t[]>(capacity);
        std::copy(m_after.get() + m_afterBegin, m_after.get() + m_afterCapacity,
                  grown.get() + capacity - length);
        m_after = std::move(grown);
        m_afterCapacity = capacity;
        m_afterBegin = capacity - length;
    }

    std::u16string m_before;
    std::unique_ptr<char16_t[]> m_after;
    std::size_t m_afterBegin = 0;
    std::size_t m_afterCapacity = 0;
};

}  // namespace jq5m::xml
