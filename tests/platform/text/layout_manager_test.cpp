// Layout into containers: rectangles, shapes, excluded areas, overflow, hyphenation and
// the position queries.
#include "platform/text/font_registry.h"
#include "platform/text/layout_manager.h"
#include "platform/text/text_storage.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Monospaced DejaVu Sans Mono text gives every glyph the same advance, so expected x positions,
// line fills and break points can be computed by counting characters. Most tests build a
// LayoutManager, add one or more containers, then set an attributed string or a text storage, and
// only after that read the fragments and position queries. Two container subclasses override
// lineFragmentRectForProposedRect to shape the lines: one fits them inside a circle, the other
// cuts them around an obstacle and hands the right-hand piece back through the remaining
// rectangle. The fixture ensures a GUI application exists before any font is measured.
constexpr float Advance = 0.6021f * 10;   // DejaVu Sans Mono at 10 points: 1233/2048 em

// Every character gets one attribute set: the mono font and a paragraph style whose hyphenation
// factor is 0 unless one is passed.
AttributedString mono(const QString &s, float hyphenation = 0)
{
    TextAttributes a;
    a.font = Font{QStringLiteral("DejaVuSansMono"), 10};
    ParagraphStyle p;
    p.hyphenationFactor = hyphenation;
    a.paragraphStyle = p;
    return AttributedString(s, a);
}

QString words(int n)
{
    // Cycles through the eight words joined by single spaces with no trailing space, so words(10)
    // ends with "theta alpha beta".
    static const char *const list[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QLatin1String(list[i % 8]);
    return out.join(u' ');
}

// A circle of radius r around (r, r): each line gets the chord its whole height fits in.
class CircleContainer : public TextContainer {
public:
    explicit CircleContainer(float r) : TextContainer({2 * r, 2 * r}), m_r(r) {}
    bool isSimpleRectangularTextContainer() const override { return false; }
    // A circle line is never split, so the remaining rectangle is always cleared.
    Rect lineFragmentRectForProposedRect(const Rect &p, LineSweepDirection, LineMovementDirection,
                                         Rect *remaining) override
    {
        *remaining = Rect();
        // Moves down one point at a time from the proposed top while the whole line height still
        // fits above the bottom at 2r; the narrower of the chords at the line's top and bottom
        // keeps all four corners inside the circle.
        for (float y = p.minY(); y + p.height() <= 2 * m_r; y += 1) {
            float half = std::min(chord(y), chord(y + p.height()));
            // Rows near the top and bottom whose chord is no wider than both paddings plus 4
            // points are skipped.
            if (2 * half > 2 * lineFragmentPadding() + 4)
                return Rect(m_r - half, y, 2 * half, p.height());
        }
        // No row fits: an empty rectangle, which leaves the rest of the text unlaid, as
        // InsideACircle checks.
        return Rect();
    }
    float chord(float y) const
    {
        float dy = y - m_r;
        // Half the chord width at height y: for r = 60, y = 60 gives 60 and y = 0 gives 0; rows
        // outside the circle give 0 rather than the root of a negative number.
        return dy * dy >= m_r * m_r ? 0 : std::sqrt(m_r * m_r - dy * dy);
    }

private:
    float m_r;
};

// A rectangle with an obstacle: lines that meet it are cut into a part left and a
// remaining part right of it.
class ExcludingContainer : public TextContainer {
public:
    ExcludingContainer(Size size, Rect obstacle) : TextContainer(size), m_obstacle(obstacle) {}
    bool isSimpleRectangularTextContainer() const override { return false; }
    Rect lineFragmentRectForProposedRect(const Rect &p, LineSweepDirection s, LineMovementDirection m,
                                         Rect *remaining) override
    {
        Rect r = TextContainer::lineFragmentRectForProposedRect(p, s, m, remaining);
        // Lines wholly above or below the obstacle keep the plain rectangle.
        if (r.isEmpty() || r.maxY() <= m_obstacle.minY() || r.minY() >= m_obstacle.maxY())
            return r;
        // So do lines that lie wholly left or right of it.
        if (r.minX() >= m_obstacle.maxX() || r.maxX() <= m_obstacle.minX())
            return r;
        // A line starting left of the obstacle is cut: with a 200-wide box and the obstacle from x
        // 80 to 120, the fragment runs 0 to 80 and 120 to 200 is handed back as remaining.
        if (r.minX() < m_obstacle.minX()) {
            *remaining = Rect(m_obstacle.maxX(), r.minY(), r.maxX() - m_obstacle.maxX(), r.height());
            return Rect(r.minX(), r.minY(), m_obstacle.minX() - r.minX(), r.height());
        }
        // A line that starts inside the obstacle is moved to start at its right edge.
        return Rect(m_obstacle.maxX(), r.minY(), r.maxX() - m_obstacle.maxX(), r.height());
    }

private:
    Rect m_obstacle;
};

}   // namespace

class Layout : public ::testing::Test {
protected:
    void SetUp() override { ensureGuiApp(); }
};

TEST_F(Layout, ParagraphInARectangle)
{
    LayoutManager lm;
    TextContainer box({200, 1000});
    lm.addTextContainer(&box);
    AttributedString text = mono(words(30));
    lm.setAttributedString(text);

    const auto &frags = lm.lineFragments();
    ASSERT_GT(frags.size(), 3u);
    EXPECT_EQ(lm.firstUnlaidCharacterIndex(), text.length());
    FontMetrics m = fontMetrics(Font{QStringLiteral("DejaVuSansMono"), 10});
    int covered = 0;
    for (size_t i = 0; i < frags.size(); ++i) {
        const LineFragment &f = frags[i];
        EXPECT_EQ(f.rect.minX(), 0.0f);
        EXPECT_EQ(f.rect.width(), 200.0f);
        EXPECT_NEAR(f.rect.height(), m.lineHeight(), 0.01);
        EXPECT_NEAR(f.rect.minY(), i * m.lineHeight(), 0.05);
        // Lines are stacked with no gap, each one font line high, with its baseline one ascender
        // below its top.
        EXPECT_NEAR(f.baseline - f.rect.minY(), m.ascender, 0.05);
        EXPECT_EQ(f.characters.location, covered);
        covered = f.characters.end();
        // Lines break between words and hold what fits in 200 - 2 * 5 points.
        QString line = text.string().mid(f.characters.location, f.characters.length).trimmed();
        // 190 is the width less 5 points of padding on each side: 31 characters take 186.65 points
        // and fit, 32 take 192.67 and do not.
        EXPECT_LE(line.size() * Advance, 190.01f) << line.toStdString();
        if (i + 1 < frags.size()) {
            // Every line but the last keeps its breaking space at its end.
            EXPECT_TRUE(text.string()[f.characters.end() - 1].isSpace());
            QString next = text.string().mid(f.characters.end()).section(u' ', 0, 0);
            // The break is greedy: the next word with its space would not have fitted on this
            // line.
            EXPECT_GT((line.size() + 1 + next.size()) * Advance, 190.0f);
        }
    }
    EXPECT_EQ(covered, text.length());

    // Queries: the first glyph stands at the padding on the first baseline; the third
    // character's rectangle is one advance wide; a click in its left half inserts before it.
    EXPECT_NEAR(lm.locationForGlyphAtIndex(0).x, 5.0f, 0.01);
    EXPECT_NEAR(lm.locationForGlyphAtIndex(0).y, m.ascender, 0.05);
    Rect r = lm.boundingRectForGlyphRange({2, 1}, &box);
    // The third character starts at 5 + 2 × 6.021 = 17.04.
    EXPECT_NEAR(r.minX(), 5 + 2 * Advance, 0.02);
    EXPECT_NEAR(r.width(), Advance, 0.02);
    EXPECT_NEAR(r.height(), m.lineHeight(), 0.01);
    EXPECT_EQ(lm.characterIndexForInsertionAtPoint({r.minX() + r.width() / 4, r.midY()}, &box), 2);
    int second = frags[1].characters.location;
    // x = 6 lies just past the padding, inside the second line's first character.
    EXPECT_EQ(lm.characterIndexForInsertionAtPoint({6, frags[1].rect.midY()}, &box), second);
    EXPECT_EQ(lm.lineFragmentRectForGlyphAtIndex(second), frags[1].rect);
    Rect used = lm.usedRectForTextContainer(&box);
    // The used rectangle is as tall as all lines together and no wider than the container.
    EXPECT_NEAR(used.height(), frags.size() * m.lineHeight(), 0.1);
    EXPECT_LE(used.width(), 200.0f);
    EXPECT_GT(used.width(), 150.0f);
}

TEST_F(Layout, FollowsTheStoreAndItsEdits)
{
    TextStorage store(mono(QStringLiteral("one two")));
    LayoutManager lm;
    TextContainer box({300, 300});
    lm.addTextContainer(&box);
    lm.setTextStorage(&store);
    EXPECT_EQ(lm.lineFragments().size(), 1u);
    // The storage now reads "one\nthree\n two"; the layout follows the edit without being set
    // again.
    store.replaceCharacters({3, 0}, mono(QStringLiteral("\nthree\n")));
    // "one", "three", " two" and nothing after the last separator.
    EXPECT_EQ(lm.lineFragments().size(), 3u);
    store.replaceCharacters({store.length(), 0}, mono(QStringLiteral("\n")));
    ASSERT_EQ(lm.lineFragments().size(), 4u);   // the empty last line
    // A trailing newline adds an empty fragment at the end of the text, zero characters long.
    EXPECT_EQ(lm.lineFragments().back().characters, (TextRange{store.length(), 0}));
    // Index 3 holds the inserted newline, which lays out as a control glyph.
    EXPECT_EQ(lm.glyphAtIndex(3), ControlGlyph);
    EXPECT_NE(lm.glyphAtIndex(0), 0u);
}

TEST_F(Layout, InsideACircle)
{
    LayoutManager lm;
    // Radius 60, so the circle is centred at (60, 60) in a 120-point square.
    CircleContainer circle(60);
    lm.addTextContainer(&circle);
    lm.setAttributedString(mono(words(40)));
    const auto &frags = lm.lineFragments();
    ASSERT_GT(frags.size(), 4u);
    float widest = 0;
    for (const LineFragment &f : frags) {
        // Every corner of every fragment lies within the circle.
        for (Point p : {f.rect.origin, Point{f.rect.maxX(), f.rect.minY()}, Point{f.rect.minX(), f.rect.maxY()},
                        Point{f.rect.maxX(), f.rect.maxY()}})
            EXPECT_LE(std::hypot(p.x - 60, p.y - 60), 60.01f);
        widest = std::max(widest, f.rect.width());
    }
    // The first line lies near the top of the circle, where the chord is shorter.
    EXPECT_LT(frags.front().rect.width(), widest);
    EXPECT_LT(lm.firstUnlaidCharacterIndex(), lm.text().length());   // the circle is full
}

TEST_F(Layout, AroundAnExcludedRectangle)
{
    LayoutManager lm;
    Rect obstacle(80, 20, 40, 30);
    ExcludingContainer box({200, 400}, obstacle);
    lm.addTextContainer(&box);
    lm.setAttributedString(mono(words(60)));
    const auto &frags = lm.lineFragments();
    int split = 0;
    for (size_t i = 0; i < frags.size(); ++i) {
        Rect r = frags[i].rect;
        // No fragment overlaps the obstacle's interior; fragments touching its edges are allowed.
        EXPECT_FALSE(r.maxX() > obstacle.minX() && r.minX() < obstacle.maxX() && r.maxY() > obstacle.minY()
                     && r.minY() < obstacle.maxY());
        // Two consecutive fragments with the same top are the two pieces of one cut line, and the
        // text runs on from the left piece into the right one.
        if (i + 1 < frags.size() && frags[i + 1].rect.minY() == r.minY()) {
            ++split;
            EXPECT_EQ(r.maxX(), obstacle.minX());
            EXPECT_EQ(frags[i + 1].rect.minX(), obstacle.maxX());
            EXPECT_EQ(frags[i + 1].characters.location, frags[i].characters.end());
        }
    }
    EXPECT_GE(split, 2);
    EXPECT_EQ(lm.firstUnlaidCharacterIndex(), lm.text().length());
}

TEST_F(Layout, OverflowGoesToTheNextContainer)
{
    LayoutManager lm;
    TextContainer first({150, 40}), second({150, 1000});
    lm.addTextContainer(&first);
    AttributedString text = mono(words(40));
    lm.setAttributedString(text);
    // The first unlaid index is how many characters the 40-point-high box holds.
    int fit = lm.firstUnlaidCharacterIndex();
    EXPECT_GT(fit, 0);
    EXPECT_LT(fit, text.length());
    EXPECT_EQ(lm.glyphRangeForTextContainer(&first), (TextRange{0, fit}));
    for (const LineFragment &f : lm.lineFragments())
        EXPECT_LE(f.rect.maxY(), 40.0f);

    lm.addTextContainer(&second);
    EXPECT_EQ(lm.firstUnlaidCharacterIndex(), text.length());
    EXPECT_EQ(lm.glyphRangeForTextContainer(&second), (TextRange{fit, text.length() - fit}));
    // Fragment rectangles are in each container's own coordinates, so the overflow starts at y = 0
    // of the second box.
    EXPECT_EQ(lm.lineFragmentRectForGlyphAtIndex(fit).minY(), 0.0f);
}

TEST_F(Layout, HyphenationOnAndOff)
{
    QString s = QStringLiteral("The extraordinary international representatives considered "
                               "incomprehensibilities characteristically uncharacteristically");
    LayoutManager lm;
    // 130 less padding leaves 120 points, room for 19 characters (114.4 points) but not 20
    // (120.42).
    TextContainer box({130, 2000});
    lm.addTextContainer(&box);

    lm.setAttributedString(mono(s, 0));
    for (const LineFragment &f : lm.lineFragments())
        EXPECT_FALSE(f.hyphenated);
    size_t linesWithout = lm.lineFragments().size();

    lm.setAttributedString(mono(s, 1.0f));
    int hyphenated = 0;
    for (const LineFragment &f : lm.lineFragments()) {
        if (!f.hyphenated)
            continue;
        ++hyphenated;
        // The line ends inside a word and its text plus the hyphen fits the line.
        EXPECT_TRUE(s[f.characters.end() - 1].isLetter());
        EXPECT_TRUE(s[f.characters.end()].isLetter());
        // The hyphen counts as one more advance, so a hyphenated line holds at most 18 characters.
        EXPECT_LE((f.characters.length + 1) * Advance, 120.01f);
    }
    EXPECT_GT(hyphenated, 0);
    // Hyphenation never adds lines.
    EXPECT_LE(lm.lineFragments().size(), linesWithout);

    // The layout manager's factor applies when the paragraph has none.
    lm.setAttributedString(mono(s, 0));
    lm.setHyphenationFactor(1.0f);
    bool any = false;
    for (const LineFragment &f : lm.lineFragments())
        any = any || f.hyphenated;
    EXPECT_TRUE(any);
}

TEST_F(Layout, ParagraphSpacingAndLineHeights)
{
    AttributedString text = mono(QStringLiteral("a\nb\nc"));
    ParagraphStyle p;
    p.paragraphSpacingBefore = 4;
    p.paragraphSpacing = 6;
    p.lineSpacing = 2;
    p.minimumLineHeight = 20;
    text.modifyAttributes({0, text.length()}, [&](TextAttributes &a) { a.paragraphStyle = p; });
    LayoutManager lm;
    TextContainer box({100, 1000});
    lm.addTextContainer(&box);
    lm.setAttributedString(text);
    const auto &f = lm.lineFragments();
    ASSERT_EQ(f.size(), 3u);
    // The first line is 20 (the minimum height) + 2 (line spacing) + 6 (paragraph spacing) = 28
    // high.
    EXPECT_NEAR(f[0].rect.height(), 20 + 2 + 6, 0.01);   // no spacing before at the top
    EXPECT_NEAR(f[1].rect.minY(), 28, 0.01);
    // Later lines also take the 4 points of spacing before, at the top of their rectangle.
    EXPECT_NEAR(f[1].rect.height(), 4 + 20 + 2 + 6, 0.01);
    FontMetrics m = fontMetrics(Font{QStringLiteral("DejaVuSansMono"), 10});
    // The baseline sits the descender's depth plus the leading above the bottom of the 20-point
    // box that follows the spacing before.
    EXPECT_NEAR(f[1].baseline, 28 + 4 + 20 + m.descender - m.leading, 0.05);
}

TEST(WordCount, CountsSegmentsWithLettersOrDigits)
{
    EXPECT_EQ(wordCount(QString()), 0);
    // Runs of blanks and punctuation alone are no words.
    EXPECT_EQ(wordCount(QStringLiteral("  -- ,, ")), 0);
    EXPECT_EQ(wordCount(QStringLiteral("Hello, world! 42 times")), 4);
    // An apostrophe inside a word keeps it one word.
    EXPECT_EQ(wordCount(QStringLiteral("don't stop")), 2);
}

TEST_F(Layout, TabStopsAreMeasuredFromTheContainersLeftEdge)
{
    AttributedString text = mono(QStringLiteral("a\tbb\tcc\tx"));
    ParagraphStyle p;
    p.tabStops = {{TextTabType::Left, 50}, {TextTabType::Right, 120}, {TextTabType::Center, 200}};
    p.headIndent = p.firstLineHeadIndent = 10;
    text.modifyAttributes({0, text.length()}, [&](TextAttributes &a) { a.paragraphStyle = p; });
    LayoutManager lm;
    TextContainer box({400, 100});
    lm.addTextContainer(&box);
    lm.setAttributedString(text);
    // 5 points of padding plus 10 of first-line indent.
    EXPECT_NEAR(lm.boundingRectForGlyphRange({0, 1}, &box).minX(), 15, 0.05);    // padding + indent
    // The stop at 50 is measured from the container's left edge, not from the padding or the
    // indent.
    EXPECT_NEAR(lm.boundingRectForGlyphRange({2, 1}, &box).minX(), 50, 0.05);    // left tab
    // "cc" (indices 5 and 6) ends at the right stop.
    EXPECT_NEAR(lm.boundingRectForGlyphRange({5, 2}, &box).maxX(), 120, 0.05);   // right tab
    // The "x" at index 8 is centred on the centre stop.
    EXPECT_NEAR(lm.boundingRectForGlyphRange({8, 1}, &box).midX(), 200, 0.05);   // centre tab
}

TEST_F(Layout, AParagraphOfManyTabsTakesTheDefaultStopsOnEveryLine)
{
    // Two thousand tabs over many lines: each "x" after a tab starts at a default stop, a
    // multiple of the interval from the container's left edge.
    QString s = QStringLiteral("x");
    for (int i = 0; i < 2000; ++i)
        s += QStringLiteral("\tx");
    AttributedString text = mono(s);
    // "x" sits at every even index from 0 to 4000; the arrow reaches into the paragraph style mono
    // always sets.
    text.modifyAttributes({0, text.length()}, [](TextAttributes &a) { a.paragraphStyle->defaultTabInterval = 36; });
    LayoutManager lm;
    // A container this tall holds all 4001 characters, as the next line checks.
    TextContainer box({400, 1.0e6f});
    lm.addTextContainer(&box);
    lm.setAttributedString(text);
    EXPECT_EQ(lm.glyphRangeForTextContainer(&box).length, text.length());
    for (int at : {2, 4, 6, 2000, 3998, 4000}) {
        SCOPED_TRACE(at);
        const float x = lm.boundingRectForGlyphRange({at, 1}, &box).minX();
        // A remainder near 0 puts the "x" on a multiple of 36; x > 6 excludes the left edge
        // itself, so the first tab, after the "x" spanning 5 to 11.02, lands on 36.
        EXPECT_NEAR(std::remainder(x, 36.0f), 0, 0.05);
        EXPECT_GT(x, 6);
    }
}

TEST_F(Layout, LetterSpacingFollowsEachGlyphOfItsSpan)
{
    // "abcdef" with the spacing on "bcd" only: each glyph of the span is followed by the
    // spacing, and the glyphs after the span keep their own advances.
    for (float spacing : {0.0f, 3.0f, -1.5f, 0.25f}) {
        SCOPED_TRACE(spacing);
        AttributedString text = mono(QStringLiteral("abcdef"));
        text.modifyAttributes({1, 3}, [&](TextAttributes &a) { a.kerning = spacing; });
        LayoutManager lm;
        TextContainer box({400, 100});
        lm.addTextContainer(&box);
        lm.setAttributedString(text);
        for (int i = 0; i < text.length(); ++i) {
            // Glyph i is preceded by i − 1 glyphs of the span, clamped to 0 through 3: i = 0 gives
            // 0, i = 2 gives 1, i = 5 gives 3, so "d" too is followed by the spacing.
            const int spaced = std::clamp(i - 1, 0, 3);   // glyphs of the span before glyph i
            EXPECT_NEAR(lm.boundingRectForGlyphRange({i, 1}, &box).minX(), 5 + i * Advance + spaced * spacing, 0.05)
                << i;
        }
        // Width: both paddings (10) plus six advances plus three spacings.
        EXPECT_NEAR(lm.usedRectForTextContainer(&box).width(), 10 + 6 * Advance + 3 * spacing, 0.05);
    }
}
