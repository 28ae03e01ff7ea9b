// RTF text boxes as text: the text of a shape's box (\shptxt) or of an old-style drawing
// object's box (\dptxbxtext) is read as text of its own and follows, as paragraphs of their
// own, the paragraph where the box is anchored. The copy of a shape that older readers get
// (\shprslt) repeats the box's text, and is not read again.
#include "platform/text/rtf_control_words.h"
#include "platform/text/rtf_reader_private.h"

#include <utility>

void RtfReader::startBoxText()
{
    if (m_boxes.main.depth != 0)
        return;   // a box inside a box's text is read as that text
    setTextAside(m_boxes.main);
    m_shape.textRead = true;
}

void RtfReader::endBoxText()
{
    flushText();
    if (paragraphHasText() && !m_result.string().endsWith(u'\n'))
        m_result.append(AttributedString(QStringLiteral("\n"), attributesFor(state().ch)));
    if (paragraphHasText())
        endParagraph();
    AttributedString text = restoreText(m_boxes.main);
    if (!text.isEmpty())
        m_boxes.waiting.push_back(std::move(text));
}

void RtfReader::placeWaitingBoxTexts()
{
    if (m_boxes.waiting.empty() || m_boxes.main.depth != 0 || paragraphHasText())
        return;
    // The text's last paragraph, ended without a mark, takes one before the boxes' texts.
    if (!m_result.isEmpty() && !isParagraphSeparator(m_result.string().back())) {
        TextAttributes last = m_result.attributesAt(m_result.length() - 1);
        last.attachment.reset();
        m_result.append(AttributedString(QStringLiteral("\n"), last));
    }
    for (const AttributedString &text : m_boxes.waiting)
        m_result.append(text);
    m_boxes.waiting.clear();
    m_paragraphStart = m_result.length();
}

void RtfReader::endOpenTexts()
{
    while (m_notes.main.depth != 0 || m_boxes.main.depth != 0) {
        if (m_boxes.main.depth > m_notes.main.depth)
            endBoxText();
        else
            endNote();
    }
}

namespace {

// A box's text is read where the shape or drawing object holds it, once.
void beginBoxText(RtfReader &r, RtfGroupState &s, const RtfParameter &)
{
    if (s.destination != RtfDestination::PictureHolder
        || (s.pictureRole == RtfPictureRole::Fallback && r.m_shape.textRead)) {
        s.destination = RtfDestination::Skip;
        return;
    }
    s.destination = RtfDestination::Text;
    r.startBoxText();
}

}   // namespace

const RtfWordTable &textBoxWords()
{
    static const RtfWordTable table = {
        {"shptxt", beginBoxText},
        {"dptxbxtext", beginBoxText},
        // An old-style drawing object: no text of its own outside its box's.
        {"do",
         [](RtfReader &, RtfGroupState &s, const RtfParameter &) {
             const bool holds = s.destination == RtfDestination::Text || s.destination == RtfDestination::PictureHolder;
             s.destination = holds ? RtfDestination::PictureHolder : RtfDestination::Skip;
         }},
    };
    return table;
}
