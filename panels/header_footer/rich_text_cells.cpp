// Cell text between attributed strings and QTextDocument.
#include "panels/header_footer/rich_text_cells.h"

#include "platform/graphics/color_conversion.h"
#include "platform/text/font_registry.h"
#include "platform/text/rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

void setCellText(QTextDocument &editor, const AttributedString &text)
{
    // The editor is emptied first so that it ends up holding only the given runs.
    editor.clear();
    QTextCursor cursor(&editor);
    // Each run is inserted with a format of its own. An absent font or colour leaves the editor's
    // default, and any nonzero underline style becomes a plain underline.
    for (const TextRun &run : text.runs()) {
        QTextCharFormat format;
        if (run.attributes.font)
            format.setFont(qFont(*run.attributes.font), QTextCharFormat::FontPropertiesAll);
        if (run.attributes.foregroundColor)
            format.setForeground(toQColor(*run.attributes.foregroundColor));
        format.setFontUnderline(run.attributes.underlineStyle.value_or(0) != 0);
        QString piece = text.string().mid(run.range.location, run.range.length);
        // Line breaks go in as paragraph separators, so each line becomes its own block; cellText
        // turns each block boundary back into "\n".
        piece.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
        cursor.insertText(piece, format);
    }
}

// Reads the editor block by block. Every block after the first is preceded by a "\n" that carries
// the attributes of the character before it, so the text's line breaks round-trip through
// setCellText.
AttributedString cellText(const QTextDocument &editor)
{
    AttributedString text;
    for (QTextBlock block = editor.begin(); block.isValid(); block = block.next()) {
        if (block != editor.begin())
            text.append(AttributedString(QStringLiteral("\n"), text.attributesAt(text.length() - 1)));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QFont font = format.font();
            TextAttributes attributes;
            // Every fragment gets a font. A font without a point size (pointSizeF returns -1 for
            // pixel-sized fonts) is stored at 12 points.
            attributes.font = Font{fontNameWithTraits(font.family(), font.bold(), font.italic()),
                                   float(font.pointSizeF() > 0 ? font.pointSizeF() : 12.0)};
            // A colour is stored only when the fragment sets one, so text in the editor's default
            // colour keeps no colour attribute.
            if (format.hasProperty(QTextFormat::ForegroundBrush)) {
                const QColor c = format.foreground().color();
                attributes.foregroundColor = Color::colorWithCalibratedRed(float(c.redF()), float(c.greenF()),
                                                                           float(c.blueF()), float(c.alphaF()));
            }
            if (format.fontUnderline())
                attributes.underlineStyle = 1;
            text.append(AttributedString(fragment.text(), attributes));
        }
    }
    return text;
}

// Empty text gives an empty PropertyList, the value that stands for a removed key. Otherwise the
// whole range is stored as RTFD data.
PropertyList storedCell(const AttributedString &text)
{
    if (text.isEmpty())
        return PropertyList();
    return PropertyList::fromData(RTFDFromRange(text, {0, text.length()}));
}

AttributedString cellFromStored(const PropertyList &stored)
{
    // Data that cannot be read as RTFD gives an empty string.
    return attributedStringWithRTFD(stored.dataValue()).value_or(AttributedString());
}
