// Archiving attributed strings and their attribute values through the typedstream coders.
#include "platform/foundation/archive_coder_registry.h"
#include "platform/foundation/archiving.h"
#include "platform/text/attributed_string.h"
#include "platform/text/text_archiving.h"

#include <gtest/gtest.h>

namespace {

void registerOnce()
{
    // A function-local static runs the registration on the first call only, so later calls
    // register nothing again.
    static bool done = (registerTextCoders(ArchiveCoderRegistry::shared()), true);
    (void)done;
}

AttributedString sample()
{
    TextAttributes a;
    a.font = Font{QStringLiteral("Helvetica"), 12.5f};
    ParagraphStyle p;
    p.alignment = TextAlignment::Center;
    p.headIndent = 7;
    p.hyphenationFactor = 0.5f;
    p.tabStops = {{TextTabType::Decimal, 36}, {TextTabType::Right, 99.5f}};
    a.paragraphStyle = p;
    // The emoji takes two UTF-16 units. The final object replacement character, at length() - 1,
    // is the one that receives the attachment.
    AttributedString s(QStringLiteral("Styled text \U0001F600 with everything\uFFFC"), a);
    TextAttributes b = a;
    b.foregroundColor = Color::colorWithDeviceCyan(0.1f, 0.2f, 0.3f, 0.4f, 0.5f);
    b.backgroundColor = Color::colorWithCalibratedWhite(0.25f);
    // The underline combines a style with a pattern in one value.
    b.underlineStyle = UnderlineStyleDouble | UnderlinePatternDash;
    b.underlineColor = Color::redColor();
    b.strikethroughStyle = UnderlineStyleSingle;
    b.strikethroughColor = Color::blueColor();
    b.strokeWidth = -2.5f;
    b.strokeColor = Color::greenColor();
    b.obliqueness = 0.2f;
    b.baselineOffset = -1.5f;
    b.kerning = 0;
    b.link = QStringLiteral("https://example.org");
    b.anchor = QStringLiteral("#here");
    // "Styled" and a space fill indices 0 to 6, so {7, 6} is "text ", followed by both units of
    // the emoji.
    s.setAttributes(b, {7, 6});
    TextAttributes c = a;
    // The literal holds a NUL byte, so its length of 9 is given explicitly and the contents are
    // not cut at the NUL.
    c.attachment = TextAttachment{QStringLiteral("a.png"), QByteArray("\x89PNG\0data", 9), Size{120, 90}};
    s.setAttributes(c, {s.length() - 1, 1});
    return s;
}

}   // namespace

TEST(TextArchiving, AttributedStringRoundTrip)
{
    registerOnce();
    AttributedString text = sample();
    auto data = archivedDataWithRootObject(std::any(text));
    ASSERT_TRUE(data) << data.error.toStdString();
    auto back = unarchiveObjectWithData(*data.value);
    ASSERT_TRUE(back) << back.error.toStdString();
    // The pointer form of any_cast gives null if the decoded object is not an AttributedString.
    const auto *decoded = std::any_cast<AttributedString>(&*back.value);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(*decoded, text);

    // An empty string must also come back as an empty string.
    auto empty = unarchiveObjectWithData(*archivedDataWithRootObject(std::any(AttributedString())).value);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(std::any_cast<AttributedString>(&*empty.value)->isEmpty());
}

TEST(TextArchiving, DamagedArchivesFailWithoutCrashing)
{
    registerOnce();
    QByteArray data = *archivedDataWithRootObject(std::any(sample())).value;
    // Every third prefix of the archive must either fail or decode to a text no longer than the
    // sample.
    for (int cut = 0; cut < data.size(); cut += 3) {
        auto back = unarchiveObjectWithData(data.left(cut));
        EXPECT_FALSE(back && std::any_cast<AttributedString>(&*back.value)
                     && std::any_cast<AttributedString>(&*back.value)->length() > sample().length());
    }
    for (int i = 0; i < data.size(); i += 5) {
        QByteArray bad = data;
        // Flipping bits in every fifth byte, one byte per copy, tests only that decoding does not
        // crash.
        bad[i] = char(bad[i] ^ 0x5A);
        unarchiveObjectWithData(bad);   // any answer, no crash
    }
}
