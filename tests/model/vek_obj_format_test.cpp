// Page-number and date fields: the checked page-number format, the calendar formatter, the
// values and their cache, placement on pages, drawing, the dictionary keys and copies.
#include "model/calendar_date_format.h"
#include "model/vek_obj_format.h"
#include "platform/graphics/color_conversion.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/recording_paint_device.h"
#include "platform/text/rtf.h"
#include "platform/text/text_drawing.h"
#include "tests/model/fakes.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every attribute the tests compare against comes from here: DejaVuSans at the given size (12 by
// default) with the given foreground colour and nothing else, so any extra attribute the field
// adds to a value makes those comparisons fail.
TextAttributes styleOf(const Color &color, float size = 12)
{
    TextAttributes attributes;
    attributes.font = Font{QStringLiteral("DejaVuSans"), size};
    attributes.foregroundColor = color;
    return attributes;
}

// Calibrated pure red, which the drawing and RTF tests later find again as Qt::red after
// conversion to QColor.
const Color Red = Color::colorWithCalibratedRed(1, 0, 0);

// A loose page-number field with a red 12-point example and the given format.
std::shared_ptr<VekObjFormat> pageField(const QString &format)
{
    // Each helper that makes a field, here and in fieldFrom, calls ensureGuiApp before the field
    // exists.
    ensureGuiApp();
    auto field = VekObjFormat::create();
    // The example's style is what every value takes: a page-number value is expected to carry
    // exactly styleOf(Red) at its first character.
    field->setExample(AttributedString(QStringLiteral("1"), styleOf(Red)));
    field->setFormat(format);
    return field;
}

// Builds the dictionary that VekObject::objectWithPropertyListRepresentation reads, with the class
// name picking VekObjFormat and fixed bounds of 10, 20, 30 by 15. A null format pointer leaves the
// "format" key out, and a null QByteArray leaves the "example" key out. A present but empty or
// non-RTF byte array still writes the key, so tests can tell a missing key from a damaged one.
PropertyList fieldDictionary(const char *format, const QByteArray &example)
{
    PropertyList dict = PropertyList::dictionary();
    dict.insert(QStringLiteral("class"), PropertyList::fromString(QStringLiteral("VekObjFormat")));
    dict.insert(QStringLiteral("bounds"), PropertyList::fromRect(Rect(10, 20, 30, 15)));
    if (format)
        dict.insert(QStringLiteral("format"), PropertyList::fromString(QString::fromUtf8(format)));
    if (!example.isNull())
        dict.insert(QStringLiteral("example"), PropertyList::fromData(example));
    return dict;
}

// The cast gives null when the dictionary makes no VekObjFormat, which the dictionary test catches
// with ASSERT_TRUE.
std::shared_ptr<VekObjFormat> fieldFrom(const PropertyList &dict)
{
    ensureGuiApp();
    return std::dynamic_pointer_cast<VekObjFormat>(VekObject::objectWithPropertyListRepresentation(dict));
}

}   // namespace

// A format is accepted only with one integer conversion (%d, %i or %x here), optional flags and
// width, and %% escapes. For 3, "%03d" gives "003", "%-4d|" gives "3   |" and "%x" gives "3". A
// string conversion, a second conversion, a star width, a length modifier, an oversized width or
// precision, a dangling "%" or no conversion at all is rejected, and the text is then the bare
// number.
TEST(PageNumberFormat, OnlyOneCheckedIntegerConversionIsEverFormatted)
{
    struct Case {
        const char *format;
        const char *text;
        bool accepted;
    };
    const Case cases[] = {
        {"%d", "3", true},
        {"Page %d of", "Page 3 of", true},
        {"%03d", "003", true},
        {"%-4d|", "3   |", true},
        {"%x", "3", true},
        {"100%% page %i", "100% page 3", true},
        // Anything else falls back to "%d" rather than reaching printf.
        {"%s", "3", false},
        {"%n", "3", false},
        {"%d %d", "3", false},
        {"%d%s", "3", false},
        {"%*d", "3", false},
        {"%ld", "3", false},
        {"%999999999d", "3", false},
        {"%.100d", "3", false},
        {"page", "3", false},
        {"%", "3", false},
        {"%d%", "3", false},
        {"", "3", false},
    };
    // Both the predicate and the formatted text are checked for every case, and the format is
    // streamed so a failure names it.
    for (const Case &c : cases) {
        const QString format = QString::fromUtf8(c.format);
        EXPECT_EQ(isPageNumberFormat(format), c.accepted) << c.format;
        EXPECT_EQ(formatPageNumber(format, 3), QString::fromUtf8(c.text)) << c.format;
    }
    // A negative page number keeps its sign through "%d".
    EXPECT_EQ(formatPageNumber(QStringLiteral("%d"), -12), QStringLiteral("-12"));
}

TEST(CalendarDateFormat, DescribesFixedDatesInTheCLocale)
{
    // 5 March 2026, 14:07:09, an hour and a half east of UTC.
    const QDateTime date(QDate(2026, 3, 5), QTime(14, 7, 9), Qt::OffsetFromUTC, 5400);
    // "%e" pads the day to two characters with a space, so day 5 becomes " 5" and leaves two
    // spaces after "March".
    EXPECT_EQ(describeDate(date, QStringLiteral("%A, %B %e, %Y")), QStringLiteral("Thursday, March  5, 2026"));
    EXPECT_EQ(describeDate(date, QStringLiteral("%a %b %d %H:%M:%S %I%p %j %y %w %z %%")),
              QStringLiteral("Thu Mar 05 14:07:09 02PM 064 26 4 +0130 %"));
    // %F and %X expand to the ISO date and the 24-hour time.
    EXPECT_EQ(describeDate(date, QStringLiteral("%F %X")), QStringLiteral("2026-03-05 14:07:09"));
    // Unknown conversions and a lone "%" at the end are kept.
    EXPECT_EQ(describeDate(date, QStringLiteral("%Q %")), QStringLiteral("%Q %"));
    // At 00:05 the 12-hour clock reads "12" with "AM". 31 December of the non-leap 2025 is day 365
    // and a Wednesday (%w 3), and -3600 seconds prints as "-0100".
    const QDateTime midnight(QDate(2025, 12, 31), QTime(0, 5), Qt::OffsetFromUTC, -3600);
    EXPECT_EQ(describeDate(midnight, QStringLiteral("%I %p %j %w %z %e")), QStringLiteral("12 AM 365 3 -0100 31"));
}

// The cases "x" and "%s%n" are rejected formats, so their value falls back to the plain number.
TEST(VekObjFormatValue, PageNumbersTakeTheExamplesStyleAndAreCached)
{
    struct Case {
        const char *format;
        const char *text;
    };
    for (const Case &c : {Case{"%d", "3"}, Case{"Page %d of", "Page 3 of"}, Case{"x", "3"}, Case{"%s%n", "3"}}) {
        auto field = pageField(QString::fromUtf8(c.format));
        const AttributedString value = field->valueOnPage(3, false);
        EXPECT_EQ(value.string(), QString::fromUtf8(c.text)) << c.format;
        EXPECT_EQ(value.attributesAt(0), styleOf(Red)) << c.format;
        // A second call for the same page must give an equal value, whether or not it comes from
        // the cache.
        EXPECT_EQ(field->valueOnPage(3, false), value);
    }

    auto field = pageField(QStringLiteral("%d"));
    EXPECT_EQ(field->valueOnPage(2, false).string(), QStringLiteral("2"));
    // A new format must show on the very next call for the same page, so a value kept for page 2
    // may not outlive a format change.
    field->setFormat(QStringLiteral("- %d -"));
    EXPECT_EQ(field->valueOnPage(2, false).string(), QStringLiteral("- 2 -"));
    // A new example likewise restyles the next value for a page already asked for.
    field->setExample(AttributedString(QStringLiteral("1"), styleOf(Color::blueColor())));
    EXPECT_EQ(field->valueOnPage(2, false).attributesAt(0).foregroundColor, Color::blueColor());
    // CMYK output converts the colours.
    EXPECT_EQ(field->valueOnPage(2, true).attributesAt(0).foregroundColor->colorSpaceName(), DeviceCMYKColorSpace);
}

// Here format type 1 gives a date value, and an empty format selects the default layout.
TEST(VekObjFormatValue, ADateKeepsItsFirstTextUntilTheFormatChanges)
{
    auto field = pageField(QString());
    field->setFormatType(1);
    const QString first = field->valueOnPage(1, false).string();
    EXPECT_TRUE(field->format().isEmpty());   // shown in the default format, not changed by it
    // Only the length is compared with a sample in the default layout (25 characters), since the
    // value holds the current time.
    EXPECT_EQ(first.size(), QStringLiteral("2026-03-05 14:07:09 +0130").size()) << first.toStdString();
    // A different page, asked later, still gets the first text, so the clock moving between calls
    // does not change a date field.
    EXPECT_EQ(field->valueOnPage(4, false).string(), first);

    // A format change drops the kept date and describes the current date again; only the year is
    // checked.
    field->setFormat(QStringLiteral("Year %Y"));
    EXPECT_EQ(field->valueOnPage(1, false).string(),
              QStringLiteral("Year ") + QString::number(QDate::currentDate().year()));
    EXPECT_EQ(field->valueOnPage(1, false).attributesAt(0), styleOf(Red));
}

// Adopting the field gives its changes an undo manager. Undoing setFormat must restore both the
// format and the page-5 value, so the value kept for the new format cannot survive the undo.
TEST(VekObjFormatValue, FormatChangesAreUndoable)
{
    FakeDocument doc;
    auto field = pageField(QStringLiteral("%d"));
    doc.adopt(field);
    field->setFormat(QStringLiteral("p. %d"));
    EXPECT_EQ(field->valueOnPage(5, false).string(), QStringLiteral("p. 5"));
    doc.undo.undo();
    EXPECT_EQ(field->format(), QStringLiteral("%d"));
    EXPECT_EQ(field->valueOnPage(5, false).string(), QStringLiteral("5"));
}

// w and h are the measured value size rounded up, the size every fitted rectangle must have.
TEST(VekObjFormatPlacement, AlignmentsPlaceTheValueInTheFieldOrOnThePage)
{
    auto field = pageField(QStringLiteral("Page %d"));
    const Size measured = attributedStringSize(field->valueOnPage(2, false));
    const float w = std::ceil(measured.width);
    const float h = std::ceil(measured.height);
    // A page whose left edge is not 0, so that page alignment must add it.
    const Rect page(20, 0, 595, 842);
    // Worked per alignment for a 200-wide field at x 100 on a page starting at x 20. 0 and 6 keep
    // x 100. 1 centres in the field at 200 - w/2. 2 puts the right edge on 300. 3 uses the page's
    // left edge, 20. 4 centres on the page at 20 + (595 - w)/2. 5 puts the right edge on the
    // page's edge at 615.
    const float expectedX[] = {100, 100 + 100 - w / 2, 300 - w, 20, 20 + (595 - w) / 2, 615 - w, 100};
    for (int align = 0; align <= 6; ++align) {
        field->setFormatAlign(align);
        // The bounds are set again before every alignment so each case starts from the same 200 by
        // 30 field.
        field->setBounds(Rect(100, 700, 200, 30));
        const Rect r = field->fittedBoundsOnPage(2, page);
        EXPECT_FLOAT_EQ(r.origin.x, expectedX[align]) << "alignment " << align;
        // On page 2 the expected y is the field's 700 plus one page height of 842.
        EXPECT_FLOAT_EQ(r.origin.y, 700 + 842) << "alignment " << align;
        EXPECT_EQ(r.size, (Size{w, h})) << "alignment " << align;
        // Measuring never changes the field, on any page.
        EXPECT_EQ(field->fittedBoundsOnPage(1, page).origin.x, r.origin.x) << "alignment " << align;
        EXPECT_EQ(field->bounds(), Rect(100, 700, 200, 30));
    }

    // A 1 by 1 field is too small and gets an empty rectangle on any page.
    field->setBounds(Rect(100, 700, 1, 1));
    EXPECT_EQ(field->fittedBoundsOnPage(3, page), Rect());
}

// Inside a document with a 600-wide canvas frame starting at x 20, bounds and alignment changes
// act on the field itself.
TEST(VekObjFormatPlacement, FittingInADocumentRoundsUpAndPlacesOnPageOne)
{
    FakeDocument doc;
    doc.canvas.frame = Rect(20, 0, 600, 800);
    auto field = pageField(QStringLiteral("%d"));
    doc.adopt(field);
    field->setBounds(Rect(50, 60, 40.2f, 14.5f));
    // In a document, setBounds rounds width and height up (40.2 to 41, 14.5 to 15) and keeps the
    // origin.
    EXPECT_EQ(field->bounds(), Rect(50, 60, 41, 15));
    // A change of alignment fits the field to its value, rounded up, placed on page 1.
    const Size value = attributedStringSize(field->valueOnPage(1, false));
    const float w = std::ceil(value.width), h = std::ceil(value.height);
    field->setFormatAlign(4);
    // Centred on page 1 of the canvas: x = 20 + (600 - w)/2, while y keeps the 60 it had.
    EXPECT_EQ(field->bounds(), Rect(20 + (600 - w) / 2.0f, 60, w, h));
    field->setFormatAlign(5);
    // Right-aligned: the right edge lands on 20 + 600 = 620.
    EXPECT_EQ(field->bounds(), Rect(620 - w, 60, w, h));
    // Let go by its document, the field no longer reaches that canvas.
    field->setDocument(nullptr, false);
    field->setBounds(Rect(5, 6, 7.5f, 8.5f));
    // Once detached, setBounds keeps fractional sizes as given.
    EXPECT_EQ(field->bounds(), Rect(5, 6, 7.5f, 8.5f));
}

// The fixture adopts a %d field at 100, 700 (20 by 20) into a three-page document, so repeat
// settings have pages to act on.
class VekObjFormatDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        field = pageField(QStringLiteral("%d"));
        doc.pages = 3;
        doc.adopt(field);
        field->setBounds(Rect(100, 700, 20, 20));
    }
    // What drawing page `page` of the canvas leaves on the device.
    std::vector<RecordedDraw> drawPage(int page, bool selected)
    {
        // Pages stack 800 apart in device space (page 3 starts at 1600), so a 2600-high device
        // holds all three.
        RecordingPaintDevice device(QSize(800, 2600));
        {
            // The context and its scope live in an inner block, so both end before the recorded
            // draws are read.
            GraphicsContext context(&device, GraphicsContext::Output::Window);
            GraphicsContext::Scope scope(context);
            field->drawOnPage(&doc.canvas, selected, page, doc.canvas.rectForPage(page));
        }
        return device.draws();
    }
    // Unions the device-space bounds of fills whose brush has the colour and of text draws whose
    // pen has it. An empty result means nothing was drawn in that colour.
    static QRectF fillBounds(const std::vector<RecordedDraw> &draws, const QColor &color)
    {
        QRectF all;
        for (const RecordedDraw &draw : draws) {
            const bool glyphs = draw.kind == RecordedDraw::Kind::Text && draw.pen.color() == color;
            if ((draw.isFill() && draw.brush.color() == color) || glyphs)
                all = all.united(draw.devicePath.boundingRect());
        }
        return all;
    }

    FakeDocument doc;
    std::shared_ptr<VekObjFormat> field;
};

TEST_F(VekObjFormatDrawing, ARepeatedFieldDrawsItsPageNumberOnEachOfItsPages)
{
    // With EveryPage set, each page must carry red glyphs inside the field's 20-point band, moved
    // down 800 per page. On page 3 the band runs from 2300 to 2320.
    field->setRepeatType(RepeatKind::EveryPage);
    for (int page = 1; page <= 3; ++page) {
        const QRectF glyphs = fillBounds(drawPage(page, false), Qt::red);
        ASSERT_FALSE(glyphs.isEmpty()) << "page " << page;
        const float top = 700 + float(page - 1) * 800;
        EXPECT_GE(glyphs.top(), top) << "page " << page;
        EXPECT_LT(glyphs.bottom(), top + 20) << "page " << page;
        EXPECT_GE(glyphs.left(), 100);
    }
    // Odd pages only: page 2 draws nothing unless the field is selected, and then in grey
    // with the knob frame.
    field->setRepeatType(RepeatKind::OddPages);
    EXPECT_TRUE(drawPage(2, false).empty());
    // Being in the canvas selection, together with the selected flag, is what lets the skipped
    // page show its grey preview.
    doc.canvas.selected = {field.get()};
    const auto draws = drawPage(2, true);
    EXPECT_TRUE(fillBounds(draws, Qt::red).isEmpty());
    EXPECT_FALSE(fillBounds(draws, QColor::fromRgbF(0.5f, 0.5f, 0.5f)).isEmpty());
    bool framed = false;
    for (const RecordedDraw &draw : draws)
        framed = framed || (draw.isStroke() && draw.pen.color() == toQColor(systemKnobColor()));
    EXPECT_TRUE(framed);
}

TEST_F(VekObjFormatDrawing, AStrokedFieldIsFramedTwoPointsOutside)
{
    // drawsStroke stays false after setStrokeColor, showing the override never turns the stroke
    // on.
    field->setStrokeColor(Red);   // recolours the example only: the stroke stays off
    EXPECT_FALSE(field->drawsStroke());
    field->setDrawsStroke(true);
    // The qualified call reaches the base class's stroke colour, bypassing the override that would
    // recolour the example.
    field->VekObject::setStrokeColor(Color::blueColor());
    const Size value = attributedStringSize(field->valueOnPage(1, false));
    bool framed = false;
    for (const RecordedDraw &draw : drawPage(1, false))
        if (draw.isStroke() && draw.pen.color() == Qt::blue) {
            framed = true;
            const QRectF frame = draw.path.boundingRect();
            // Expected frame: 2 points outside the 100, 700 origin on each side, so it starts at
            // 98, 698 and is the value's width plus 4 wide.
            EXPECT_NEAR(frame.left(), 98, 0.01);
            EXPECT_NEAR(frame.top(), 698, 0.01);
            EXPECT_NEAR(frame.width(), value.width + 4, 0.01);
        }
    EXPECT_TRUE(framed);
}

TEST_F(VekObjFormatDrawing, NothingIsDrawnWhileBeingCreatedOrWhenTooSmall)
{
    // While the canvas is creating this very field, drawing leaves the device empty; clearing
    // creating brings the drawing back.
    doc.canvas.creating = field;
    EXPECT_TRUE(drawPage(1, false).empty());
    doc.canvas.creating.reset();
    EXPECT_FALSE(drawPage(1, false).empty());

    field->setRepeatType(RepeatKind::EveryPage);
    // At 1 by 1 even a field repeated on every page draws nothing.
    field->setBoundsSimplyAs(Rect(100, 700, 1, 1));
    EXPECT_TRUE(drawPage(2, false).empty());
}

TEST_F(VekObjFormatDrawing, PlacementByMouseTakesTheReleasePoint)
{
    // The drag and the release are queued on the canvas before createWithEvent, which is handed
    // only the press.
    doc.canvas.events.drag({150, 160});
    doc.canvas.events.up({200, 210});
    ASSERT_TRUE(field->createWithEvent({EventType::LeftMouseDown, {140, 150}}, &doc.canvas));
    // The field is placed at the release point, 200, 210, not at the press or the drag.
    EXPECT_EQ(field->bounds().origin, (Point{200, 210}));
    // A width above 1 shows the placed field got a real size, not a point.
    EXPECT_GT(field->bounds().width(), 1);
}

TEST(VekObjFormatDictionary, MissingOrDamagedKeysGiveTheDefaults)
{
    // Well-formed RTF that holds no text.
    const QByteArray emptyRtf("{\\rtf1\\ansi }");
    struct Case {
        const char *name;
        PropertyList dict;
        const char *format;
        const char *example;
    };
    // For each case the expected results are a format of "%d" when the key is missing (a hostile
    // one is kept as written), and an example of "1" with default attributes whenever the stored
    // example is empty or not RTF.
    const Case cases[] = {
        {"empty RTF example", fieldDictionary("%d", emptyRtf), "%d", "1"},
        {"example that is no RTF", fieldDictionary("%d", QByteArray("garbage")), "%d", "1"},
        {"no format", fieldDictionary(nullptr, emptyRtf), "%d", "1"},
        {"hostile format", fieldDictionary("%s%s%n", emptyRtf), "%s%s%n", "1"},
    };
    for (const Case &c : cases) {
        const auto field = fieldFrom(c.dict);
        ASSERT_TRUE(field) << c.name;
        EXPECT_EQ(field->format(), QString::fromUtf8(c.format)) << c.name;
        ASSERT_TRUE(field->example()) << c.name;
        EXPECT_EQ(field->example()->string(), QString::fromUtf8(c.example)) << c.name;
        EXPECT_EQ(field->example()->attributesAt(0), TextAttributes{}) << c.name;
        // The stored bounds are applied again after the example.
        EXPECT_EQ(field->bounds(), Rect(10, 20, 30, 15)) << c.name;
        // Even with the stored "%s%s%n", page 7 reads "7", because the rejected format falls back
        // to the plain number when formatting.
        EXPECT_EQ(field->valueOnPage(7, false).string(), QStringLiteral("7")) << c.name;
    }
}

TEST(VekObjFormatDictionary, TheExampleTravelsAsRTF)
{
    auto field = pageField(QStringLiteral("%d"));
    field->setFormatAlign(5);
    // The example is stored as RTF data and read back with attributedStringWithRTF; font, red
    // colour and text must survive, and the alignment is stored as an integer.
    const PropertyList dict = field->propertyListRepresentation();
    const auto example = attributedStringWithRTF(dict.value(QStringLiteral("example")).dataValue());
    ASSERT_TRUE(example);
    EXPECT_EQ(example->string(), field->example()->string());
    EXPECT_EQ(example->attributesAt(0).font, styleOf(Red).font);
    EXPECT_EQ(toQColor(*example->attributesAt(0).foregroundColor), Qt::red);
    EXPECT_EQ(dict.value(QStringLiteral("formatAlign")).intValue(), 5);
}

TEST(VekObjFormatCopy, ACopyKeepsFormatKindAlignmentAndExample)
{
    auto field = pageField(QStringLiteral("p. %d"));
    field->setFormatType(1);
    field->setFormatAlign(2);
    // The copy is cast back to VekObjFormat, and a failed cast gives null, which the assertion
    // stops on.
    const auto copy = std::dynamic_pointer_cast<VekObjFormat>(field->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->format(), field->format());
    EXPECT_EQ(copy->formatType(), 1);
    EXPECT_EQ(copy->formatAlign(), 2);
    // Beyond format, type and alignment, the copy's example compares equal to the original's, and
    // the copy's note reads "F".
    EXPECT_EQ(copy->example(), field->example());
    EXPECT_EQ(copy->note(), QStringLiteral("F"));
}

TEST(VekObjFormatStyle, TextInfoDescribesTheValueOnTheFirstRepeatPage)
{
    auto field = pageField(QStringLiteral("p%d"));
    field->setRepeatType(RepeatKind::EveryPage);
    // With repeats starting at page 4, the first row shows the value for page 4, "p4", after the
    // font name and the size written with one decimal.
    field->setRepeatStart(4);
    const PropertyList rows = field->textInfo();
    ASSERT_TRUE(rows.isArray());
    EXPECT_EQ(rows.at(0).stringListValue(), QStringList({"DejaVuSans", "12.0", "p4", "0"}));
}

TEST(VekObjFormatStyle, StrokeColourAndFontRestyleTheExampleOnly)
{
    auto field = pageField(QStringLiteral("%d"));
    // A two-character black example, so that attributesAt(1) shows the recolouring reaches past
    // the first character.
    field->setExample(AttributedString(QStringLiteral("12"), styleOf(Color::blackColor())));
    const auto stroke = field->storedStrokeColor();
    // Through the base class too: the inspector holds objects as VekObject.
    std::shared_ptr<VekObject> asObject = field;
    // Called through a VekObject pointer, the override still runs: the example turns red while the
    // stored stroke colour stays as it was.
    asObject->setStrokeColor(Red);
    EXPECT_EQ(field->example()->attributesAt(1), styleOf(Red));
    EXPECT_EQ(field->storedStrokeColor(), stroke);

    // An empty font name keeps the font and changes only the size.
    field->setFontNameSize(QString(), 20);
    EXPECT_EQ(field->example()->attributesAt(0), styleOf(Red, 20));
    // An unknown font name leaves the example as it was, size included, so it stays at 20.
    field->setFontNameSize(QStringLiteral("NoSuchFont-Anywhere"), 10);
    EXPECT_EQ(field->example()->attributesAt(0), styleOf(Red, 20));
}
