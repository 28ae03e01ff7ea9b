// RTF footnotes and endnotes as text: the mark stays where it stands and the notes follow
// the text, numbered, under a separator line. A note is read as text of its own, with the
// formatting the reader gives any text, while the main text waits. Footnotes and endnotes
// share one numbering, since both end up after the text.
#include "platform/text/rtf_reader_private.h"

namespace {

const QString NoteSeparator = QStringLiteral("__________\n");

}   // namespace

void RtfReader::addNoteMark()
{
    if (m_notes.main.depth != 0) {
        // The note's own mark: its number, given now when its mark in the text was literal.
        if (!m_notes.current.number)
            m_notes.current.number = ++m_notes.lastNumber;
        m_notes.current.numberWritten = true;
        for (QChar c : QString::number(*m_notes.current.number))
            handleText(c);
        return;
    }
    m_notes.markedNumber = ++m_notes.lastNumber;
    for (QChar c : QString::number(*m_notes.markedNumber))
        handleText(c);
}

void RtfReader::startNote()
{
    if (m_notes.main.depth != 0)
        return;   // a note inside a note is read as its text
    setTextAside(m_notes.main);
    m_notes.mainBoxTexts = std::exchange(m_boxes.waiting, {});
    m_notes.current = RtfNote{};
    m_notes.current.number = std::exchange(m_notes.markedNumber, std::nullopt);
}

void RtfReader::endNote()
{
    flushText();
    if (paragraphHasText() && !m_result.string().endsWith(u'\n'))
        m_result.append(AttributedString(QStringLiteral("\n"), attributesFor(state().ch)));
    if (paragraphHasText())
        endParagraph();
    placeWaitingBoxTexts();
    m_notes.current.text = restoreText(m_notes.main);
    m_boxes.waiting = std::move(m_notes.mainBoxTexts);
    if (!m_notes.current.text.isEmpty() || m_notes.current.number)
        m_notes.notes.push_back(std::move(m_notes.current));
}

void RtfReader::appendNotes()
{
    if (m_notes.notes.empty())
        return;
    flushText();
    if (paragraphHasText())
        endParagraph();
    // The text's last paragraph ends before the separator, in its own style.
    if (!m_result.isEmpty() && !isParagraphSeparator(m_result.string().back())) {
        TextAttributes last = m_result.attributesAt(m_result.length() - 1);
        last.attachment.reset();
        m_result.append(AttributedString(QStringLiteral("\n"), last));
    }
    TextAttributes plain = attributesFor(RtfCharacterFormat{});
    ParagraphStyle style;
    style.defaultTabInterval = m_defaultTab;
    plain.paragraphStyle = style;
    m_result.append(AttributedString(NoteSeparator, plain));
    for (const RtfNote &note : m_notes.notes) {
        if (note.number && !note.numberWritten) {
            // A number of its own before a note that does not write it, in the note's style.
            TextAttributes attrs = note.text.isEmpty() ? plain : note.text.attributesAt(0);
            attrs.attachment.reset();
            attrs.link.reset();
            m_result.append(AttributedString(QString::number(*note.number) + u' ', attrs));
        }
        m_result.append(note.text);
        if (note.text.isEmpty())
            m_result.append(AttributedString(QStringLiteral("\n"), plain));
    }
    m_paragraphStart = m_result.length();
}
