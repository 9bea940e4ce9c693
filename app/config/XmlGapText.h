#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace jq5m::xml {

// A text held in two parts around a gap where it is edited: the part before the gap as it is, the
// part after it reversed, so that inserting at the gap and moving it a few characters are appends
// and removals at the ends of the two strings. A writer that adds elements in document order
// edits just before the end tags of the elements it is inside; with the gap there, those end tags
// are never moved. Readers ask for the text up to where they read, which moves the gap behind it
// when it stood before.
class GapText {
  public:
    std::size_t size() const { return m_before.size() + m_afterReversed.size(); }

    char16_t at(std::size_t pos) const {
        return pos < m_before.size() ? m_before[pos] : m_afterReversed[size() - 1 - pos];
    }

    // The text from its start to at least `end`, as one string.
    const std::u16string& Upto(std::size_t end) {
        if (end > m_before.size()) MoveGap(end);
        return m_before;
    }
    const std::u16string& Whole() { return Upto(size()); }

    void Assign(std::u16string text) {
        m_before = std::move(text);
        m_afterReversed.clear();
    }
    void Reserve(std::size_t characters) { m_before.reserve(characters); }

    // Removes `removeLen` characters at `pos` and returns the string whose end is now the gap at
    // `pos`: what the caller appends to it is inserted there, before the gap.
    std::u16string& OpenAt(std::size_t pos, std::size_t removeLen) {
        MoveGap(pos);
        m_afterReversed.resize(m_afterReversed.size() - removeLen);
        return m_before;
    }
    // Inserts at the gap, after it: the next edit expected is in front of this text.
    void InsertAfterGap(std::u16string_view text) {
        for (auto c = text.rbegin(); c != text.rend(); ++c) m_afterReversed.push_back(*c);
    }

  private:
    void MoveGap(std::size_t pos) {
        // The writer moves the gap over a few characters at a time; other edits and the readers
        // may move it over the whole text.
        if (pos < m_before.size()) {
            const std::size_t kept = m_afterReversed.size();
            m_afterReversed.resize(kept + m_before.size() - pos);
            std::reverse_copy(m_before.begin() + static_cast<std::ptrdiff_t>(pos), m_before.end(),
                              m_afterReversed.begin() + static_cast<std::ptrdiff_t>(kept));
            m_before.resize(pos);
        } else if (pos - m_before.size() <= kFewCharacters) {
            while (m_before.size() < pos) {
                m_before.push_back(m_afterReversed.back());
                m_afterReversed.pop_back();
            }
        } else {
            const std::size_t from = m_before.size();
            const std::size_t rest = m_afterReversed.size() - (pos - from);
            m_before.resize(pos);
            std::reverse_copy(m_afterReversed.begin() + static_cast<std::ptrdiff_t>(rest),
                              m_afterReversed.end(),
                              m_before.begin() + static_cast<std::ptrdiff_t>(from));
            m_afterReversed.resize(rest);
        }
    }

    static constexpr std::size_t kFewCharacters = 32;

    std::u16string m_before;
    std::u16string m_afterReversed;
};

}  // namespace jq5m::xml
