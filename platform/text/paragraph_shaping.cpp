// Shaping a paragraph with Qt at one point per unit, independent of the screen: the shaping
// device and fonts, tab stops, hyphenation and the metrics of a line.
#include "platform/text/paragraph_shaping.h"

#include "platform/text/font_registry.h"
#include "platform/text/hyphenator.h"
#include "platform/text/text_attachment.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <algorithm>
#include <cmath>

// The resolution Qt gives a font that has no device: the primary screen's, or its own default.
Q_GUI_EXPORT int qt_defaultDpiY();

namespace {

constexpr float DefaultTabInterval = 28;
// A character that never stands in a laid-out text (see makeLayout): the delimiter of the
// left tabs handed to Qt (see applyTabs).
constexpr char16_t NoDelimiter = 0xFFFF;

QString fontKey(const Font &f)
{
    return f.name + QLatin1Char('/') + QString::number(f.size);
}

// Qt multiplies a run's absolute letter spacing by the whole number of times its default
// resolution goes into the layout device's, which is none for a 72-dpi device. Paragraphs
// are therefore shaped on a device at Qt's default resolution, with every font's size
// scaled down by 72 over it: the glyphs keep their sizes, one unit stays one point, and
// the spacing counts once.
QPaintDevice *shapingPaintDevice()
{
    static QImage device = [] {
        // A font without a device resolves at Qt's default resolution (asked of Qt, not
        // measured on a font, which would load one).
        const int dpi = std::max(qt_defaultDpiY(), 72);
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = int(std::lround(dpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

// The font at the given size in points, for the shaping device.
QFont shapingFont(QFont font, double points)
{
    font.setPointSizeF(points * 72 / shapingPaintDevice()->logicalDpiY());
    return font;
}

QFont shapingFont(const Font &font)
{
    QFont f = qFont(font);
    return shapingFont(f, f.pointSizeF());
}

Qt::Alignment qtAlignment(TextAlignment a)
{
    switch (a) {
    case TextAlignment::Right: return Qt::AlignRight;
    case TextAlignment::Center: return Qt::AlignHCenter;
    case TextAlignment::Justified: return Qt::AlignJustify;
    case TextAlignment::Left: return Qt::AlignLeft | Qt::AlignAbsolute;
    case TextAlignment::Natural: break;
    }
    return Qt::AlignLeft;
}

// Qt measures tab stops from the start of each line and scales them by the ratio of the
// layout's resolution to the screen's; this finds that ratio once by measuring a tab.
double tabScale()
{
    static const double scale = [] {
        QTextLayout probe(QStringLiteral("\tx"), shapingFont(Font{QStringLiteral("Helvetica"), 12}),
                          shapingPaintDevice());
        QTextOption option;
        option.setTabs({QTextOption::Tab(100, QTextOption::LeftTab)});
        probe.setTextOption(option);
        probe.beginLayout();
        QTextLine line = probe.createLine();
        line.setLineWidth(1000);
        probe.endLayout();
        double x = line.cursorToX(1);
        return x > 1 ? x / 100 : 1.0;
    }();
    return scale;
}

// A left tab stop at the position. Qt measures, for every left tab, the text from the tab to
// the end of its paragraph, which it never uses: a paragraph of many tabs took time in the
// square of their number. A delimiter tab whose delimiter does not occur places the text as
// a left tab does without measuring it.
QTextOption::Tab leftTab(double position)
{
    return QTextOption::Tab(position, QTextOption::DelimiterTab, QChar(NoDelimiter));
}

}   // namespace

Font fontOf(const TextAttributes &a)
{
    return a.font.value_or(Font{QStringLiteral("Helvetica"), 12});
}

float hyphenWidth(const Font &font)
{
    thread_local QHash<QString, float> cache;
    QString key = fontKey(font);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, float(QFontMetricsF(qFont(font), layoutPaintDevice()).horizontalAdvance(u'-')));
    return *it;
}

LineMetrics metricsOf(const AttributedString &text, TextRange range)
{
    LineMetrics m;
    if (range.isEmpty())
        range = {std::clamp(range.location, 0, std::max(text.length() - 1, 0)), 1};
    auto add = [&](const TextAttributes &a) {
        if (a.attachment) {
            // An image stands on the baseline.
            m.ascent = std::max(m.ascent, attachmentSize(*a.attachment).height + a.baselineOffset.value_or(0));
            return;
        }
        const FontMetrics f = fontMetrics(fontOf(a));
        float offset = a.baselineOffset.value_or(0);
        m.ascent = std::max(m.ascent, f.ascender + std::max(offset, 0.0f));
        m.descent = std::max(m.descent, -f.descender - std::min(offset, 0.0f));
        m.leading = std::max(m.leading, f.leading);
    };
    if (text.isEmpty())
        add(TextAttributes{});
    text.enumerateRuns(range, [&](const TextRun &run) { add(run.attributes); });
    return m;
}

float lineHeight(const LineMetrics &m, const ParagraphStyle &s)
{
    float h = m.ascent + m.descent + m.leading;
    if (s.lineHeightMultiple > 0)
        h *= s.lineHeightMultiple;
    if (s.minimumLineHeight > 0)
        h = std::max(h, s.minimumLineHeight);
    if (s.maximumLineHeight > 0)
        h = std::min(h, s.maximumLineHeight);
    return h;
}

std::unique_ptr<QTextLayout> makeLayout(const AttributedString &text, TextRange range, int length,
                                        const ParagraphStyle &style)
{
    // Qt lays U+FFFC out as an inline object of a document, which a bare layout does not
    // have: a no-break space holds the attachment's place instead (see the formats below).
    QString s = text.string().mid(range.location, length);
    s.replace(QChar(AttachmentCharacter), QChar(0x00A0));
    s.replace(QChar(NoDelimiter), QChar(QChar::ReplacementCharacter));
    Font first = fontOf(text.attributesAt(range.location));
    auto layout = std::make_unique<QTextLayout>(s, shapingFont(first), shapingPaintDevice());
    QList<QTextLayout::FormatRange> formats;
    text.enumerateRuns({range.location, length}, [&](const TextRun &run) {
        QTextLayout::FormatRange f;
        f.start = run.range.location - range.location;
        f.length = run.range.length;
        f.format.setFont(shapingFont(fontOf(run.attributes)), QTextCharFormat::FontPropertiesAll);
        if (run.attributes.attachment) {
            // The attachment's place holder is set in a size that makes it as wide as the
            // image, so that the line breaker leaves room for the image.
            QFont sized = shapingFont(f.format.font(), 100);
            qreal advance = QFontMetricsF(sized, shapingPaintDevice()).horizontalAdvance(QChar(0x00A0));
            float width = attachmentSize(*run.attributes.attachment).width;
            sized = shapingFont(sized, advance > 0 && width > 0 ? 100 * width / advance : 0.01);
            f.format.setFont(sized, QTextCharFormat::FontPropertiesAll);
            formats.append(f);
            return;
        }
        if (run.attributes.kerning) {
            float k = *run.attributes.kerning;
            if (k == 0) {
                f.format.setFontKerning(false);
            } else {
                f.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
                f.format.setFontLetterSpacing(k);
            }
        }
        formats.append(f);
    });
    layout->setFormats(formats);
    QTextOption option;
    option.setAlignment(qtAlignment(style.alignment));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    // The direction Qt would find, found once: Qt looks for it anew for every tab, through
    // the whole paragraph when the paragraph has no letters (numbers between tabs).
    if (!s.isEmpty())
        option.setTextDirection(s.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    return layout;
}

void applyTabs(QTextLayout &layout, const ParagraphStyle &style, float offset, float width)
{
    const double scale = tabScale();
    QList<QTextOption::Tab> tabs;
    float last = 0;
    for (const TextTab &t : style.tabStops) {
        QTextOption::Tab tab = leftTab((t.location - offset) / scale);
        switch (t.type) {
        case TextTabType::Left: break;
        case TextTabType::Right: tab.type = QTextOption::RightTab; break;
        case TextTabType::Center: tab.type = QTextOption::CenterTab; break;
        case TextTabType::Decimal:
            tab.type = QTextOption::DelimiterTab;
            tab.delimiter = u'.';
            break;
        }
        tabs.append(tab);
        last = std::max(last, t.location);
    }
    float interval = style.defaultTabInterval > 0 ? style.defaultTabInterval : DefaultTabInterval;
    for (float x = (std::floor(last / interval) + 1) * interval; x < offset + width + interval && tabs.size() < 1000;
         x += interval)
        tabs.append(leftTab((x - offset) / scale));
    QTextOption option = layout.textOption();
    option.setTabs(tabs);
    option.setTabStopDistance(interval / scale);
    layout.setTextOption(option);
}

bool hyphenate(QTextLine &line, const QString &s, float width, const Font &font)
{
    int start = line.textStart();
    int end = start + line.textLength();
    if (end >= s.size() || end == start || !s[end - 1].isSpace() || !s[end].isLetter())
        return false;
    int wordEnd = end;
    while (wordEnd < s.size() && s[wordEnd].isLetter())
        ++wordEnd;
    QList<int> points = hyphenationPoints(s.mid(end, wordEnd - end));
    float dash = hyphenWidth(font);
    for (auto it = points.crbegin(); it != points.crend(); ++it) {
        line.setNumColumns(end - start + *it, width);
        if (line.textLength() == end - start + *it && line.naturalTextWidth() + dash <= width)
            return true;
    }
    line.setLineWidth(width);
    return false;
}
