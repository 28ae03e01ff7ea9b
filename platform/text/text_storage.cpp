// Text store edits and their reports.
#include "platform/text/text_storage.h"

// The range is first cut to the part that lies inside the text. The report gives the new text's
// span and the length difference. For example, replacing {2, 3} with 5 characters reports
// editedRange {2, 5} and changeInLength +2.
void TextStorage::replaceCharacters(TextRange range, const AttributedString &text)
{
    range = intersectionRange(range, {0, length()});
    m_text.replaceCharacters(range, text);
    // Both bits are set because the inserted text brings its own attributes, so an observer that
    // watches only attributes still hears of character edits.
    edited(
        {TextEditedCharacters | TextEditedAttributes, {range.location, text.length()}, text.length() - range.length});
}

void TextStorage::setText(const AttributedString &text)
{
    replaceCharacters({0, length()}, text);
}

void TextStorage::addAttributes(const TextAttributes &attributes, TextRange range)
{
    range = intersectionRange(range, {0, length()});
    m_text.addAttributes(attributes, range);
    // Attribute-only edits never change the length, so changeInLength is 0.
    edited({TextEditedAttributes, range, 0});
}

int TextStorage::addObserver(Observer observer)
{
    m_observers.emplace_back(m_nextObserverId, std::move(observer));
    // Ids start at 1 and only grow, so they are never reused; removing an unknown id erases
    // nothing.
    return m_nextObserverId++;
}

void TextStorage::removeObserver(int id)
{
    std::erase_if(m_observers, [id](const auto &entry) { return entry.first == id; });
}

void TextStorage::edited(const TextEdit &edit)
{
    // Observers may remove themselves while being told.
    auto observers = m_observers;
    // Because the loop walks a copy, an observer added during the report misses this edit, and one
    // removed by another observer is still told.
    for (const auto &entry : observers)
        entry.second(*this, edit);
}
