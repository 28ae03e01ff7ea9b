// The drawing objects' dictionary form: round trips through the text and archived forms,
// malformed dictionaries, the class registry, the colour encodings and copies.
#include "fakes.h"

#include "model/object_drawing.h"
#include "model/vek_obj_format.h"
#include "model/vek_obj_free.h"
#include "model/vek_obj_grid.h"
#include "model/vek_obj_image.h"
#include "model/vek_obj_marker.h"
#include "model/vek_obj_obj.h"
#include "model/vek_obj_path.h"
#include "model/vek_obj_points.h"
#include "model/vek_obj_spaceholder.h"
#include "model/vek_obj_text.h"
#include "platform/foundation/archiving.h"
#include "platform/foundation/plist_text_format.h"
#include "platform/graphics/graphics_context.h"
#include "platform/text/rtf.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>

namespace {

// Archives a colour and returns only its bytes, the shape in which dictionaries hold colours,
// gradient stops and shadow colours as data values.
QByteArray archived(const Color &color)
{
    return *archivedDataWithRootObject(color).value;
}

PropertyList dictFromText(const char *text)
{
    // Parses the text form. If parsing fails, the current test records a failure carrying the
    // parser's message, and the absent list is still returned to the caller.
    PropertyListError error;
    const PropertyList dict = propertyListFromText(QByteArray(text), &error);
    EXPECT_FALSE(dict.isAbsent()) << error.toString().toStdString();
    return dict;
}

// The keys whose values differ between two dictionaries, for failure messages.
std::string differingKeys(const PropertyList &a, const PropertyList &b)
{
    // A key held by both dictionaries appears twice in the joined key list, so the contains check
    // adds each key once. For example, {x=1; y=2} against {y=3; z=4} gives "x y z".
    QStringList keys;
    for (const QString &key : a.keys() + b.keys())
        if (a.value(key) != b.value(key) && !keys.contains(key))
            keys << key;
    return keys.join(' ').toStdString();
}

// ---- Round trip ----

// Sets every common attribute to a value other than its default. `cmykFill` decides which
// colour is the CMYK text and which the archived data; `ownShadow` whether the own shadow
// settings are written (they are not while noShadow is on).
void setCommonAttributes(VekObject &o, bool cmykFill, bool ownShadow, int repeatEnd)
{
    // The bounds use fractions such as 20.25 and 40.75 so that a float that loses precision in the
    // text form shows up as a changed dictionary. The note holds quotes, a non-ASCII letter and a
    // new line, which the text form has to escape and read back unchanged.
    o.setBounds(Rect(10.5f, 20.25f, 30, 40.75f));
    o.setRepeatType(RepeatKind::EveryPage);
    o.setRepeatStart(2);
    o.setRepeatEnd(repeatEnd);
    o.setNote(QStringLiteral("a note with \"quotes\", ü and\na new line"));
    o.setGroupID(QStringLiteral("group-7"));
    o.setAnchorName(QStringLiteral("#anchor"));
    o.setGroupWithNext(true);
    o.setSimpleClip(true);
    o.setExclusive(true);
    // The own shadow block holds state, colour, offset, blur and angle. Without it the object is
    // marked noShadow instead, and the expected key lists then leave out shadowValues.
    if (ownShadow) {
        PropertyList shadow = PropertyList::dictionary();
        shadow.insert(ShadowStateKey, PropertyList::fromInt(1));
        shadow.insert(ShadowColorKey,
                      PropertyList::fromData(archived(Color::colorWithCalibratedRed(0.2f, 0.3f, 0.4f))));
        shadow.insert(ShadowOffsetKey, PropertyList::fromFloat(4.5f));
        shadow.insert(ShadowBlurKey, PropertyList::fromFloat(2));
        shadow.insert(ShadowAngleKey, PropertyList::fromFloat(135));
        o.setOwnShadowValues(shadow);
    } else {
        o.setNoShadow(true);
    }
    // The CMYK colour has five components, the last being alpha, and the RGB colour has an alpha
    // of 0.8. Both fill and stroke therefore carry a non-opaque alpha through either encoding.
    const Color cmyk = Color::colorWithDeviceCyan(0.125f, 0.25f, 0.5f, 0.75f, 0.875f);
    const Color rgb = Color::colorWithCalibratedRed(0.1f, 0.6f, 0.9f, 0.8f);
    o.setGradientType(GradientType::Angular, false);
    o.setGradientRotate(45.5f, false);
    o.setGradientFlip(1, false);
    o.setGradientCenter(Point{0.5f, -0.25f}, false);
    // Three colours with two proportions give one colour more than proportions, the only shape for
    // which the gradient block is written (see GradientBlockOnlyWithOneColourMoreThanProportions).
    PropertyList colors = PropertyList::array();
    for (const Color &c : {Color::redColor(), Color::greenColor(), Color::blueColor()})
        colors.append(PropertyList::fromData(archived(c)));
    PropertyList proportions = PropertyList::array();
    proportions.append(PropertyList::fromFloat(0.25f));
    proportions.append(PropertyList::fromFloat(0.75f));
    o.setGradientColorsAndColorRects(colors, proportions);
    // The fill and the stroke swap colours with cmykFill. The two base rows together therefore
    // write each colour slot once as CMYK text and once as archived data.
    o.setFillColor(cmykFill ? cmyk : rgb);
    o.setDrawsFill(true);
    o.setFillRule(1);
    o.setFillAlpha(0.4f);
    o.setStrokeColor(cmykFill ? rgb : cmyk);
    o.setDrawsStroke(false);
    o.setFlippedHorizontally(true);
    o.setFlippedVertically(true);
    o.setRotation(30.5f, Point(), false);
    o.setSkewX(0.25f, false);
    o.setSkewY(-0.125f, false);
}

// A path object of a kind with a curve, the common attributes and its own line and arrow
// settings other than the defaults.
template <class Kind> std::shared_ptr<VekObject> pathObject()
{
    // The path mixes straight lines, a curve and a close, so every segment kind must survive the
    // path's encoding.
    auto o = Kind::create();
    BezierPath path;
    path.moveToPoint({10, 20});
    path.lineToPoint({40, 25});
    path.curveToPoint({35, 60}, {50, 40}, {45, 55});
    path.closePath();
    o->setBezierPath(path);
    // These arguments give a CMYK fill, an own shadow and a repeat end of 0, which is how every
    // path-based row gets AllBaseKeys.
    setCommonAttributes(*o, true, true, 0);
    o->setLineWidth(2.5f);
    o->setJoinStyle(1);
    o->setCapStyle(2);
    o->setFlatness(0.5f);
    o->setStartArrow(1);
    o->setEndArrow(2);
    o->setArrowLength(8, 30);
    return o;
}

// One row for each object kind or attribute mix. make builds a new object on each call, so every
// test and every transport starts from its own instance.
struct RoundTripCase {
    const char *name;
    std::function<std::shared_ptr<VekObject>()> make;
    // Keys the object must write.
    const char *keys;
    // A copy stays linked to the next object (text boxes keep their chain).
    bool copyKeepsLink = false;
};

// These two lists differ only in shadowValues. Rows whose objects have noShadow set use the second
// list.
const char *const AllBaseKeys =
    "class bounds repeatType repeatStart repeatEnd note groupID anchorName groupWithNext simpleClip exclusive "
    "noShadow shadowValues fill fillRule fillAlpha fillColor gradType gradRotate gradFlip gradCenter "
    "gradColorProportion gradColors stroke strokeColor flippedH flippedV rotation skewX skewY";
const char *const BaseKeysWithoutShadow =
    "class bounds repeatType repeatStart repeatEnd note groupID anchorName groupWithNext simpleClip exclusive "
    "noShadow fill fillRule fillAlpha fillColor gradType gradRotate gradFlip gradCenter "
    "gradColorProportion gradColors stroke strokeColor flippedH flippedV rotation skewX skewY";

// Later object kinds add their rows here.
const RoundTripCase RoundTripCases[] = {
    {"base object, CMYK fill, own shadow, through the last page",
     [] {
         auto o = VekObject::create();
         setCommonAttributes(*o, true, true, 0);
         return o;
     },
     AllBaseKeys},
    {"base object, CMYK stroke, no shadow, fixed end page",
     [] {
         auto o = VekObject::create();
         setCommonAttributes(*o, false, false, 5);
         return o;
     },
     BaseKeysWithoutShadow},
    {"path object", [] { return pathObject<VekObjPath>(); }, AllBaseKeys},
    {"shape-library object", [] { return pathObject<VekObjObj>(); }, AllBaseKeys},
    {"space holder", [] { return pathObject<VekObjSpaceholder>(); }, AllBaseKeys},
    {"point list", [] { return pathObject<VekObjPoints>(); }, AllBaseKeys},
    {"free-hand line", [] { return pathObject<VekObjFree>(); }, AllBaseKeys},
    // A marker never has a shadow of its own.
    {"marker",
     [] {
         auto o = pathObject<VekObjMarker>();
         // The colour number is a marker-only attribute set on top of the common path settings.
         std::static_pointer_cast<VekObjMarker>(o)->setColorNumber(4);
         return o;
     },
     BaseKeysWithoutShadow},
    // A right-aligned date field with a red example; a field never has a shadow of its own.
    {"page-number and date field",
     [] {
         // The example string is measured, which needs a GUI application. The image, table and
         // text rows call this for the same reason.
         ensureGuiApp();   // the example is measured
         auto o = VekObjFormat::create();
         // These arguments give no own shadow, so the field row expects noShadow but not
         // shadowValues.
         setCommonAttributes(*o, false, false, 0);
         o->setFormatType(1);
         o->setFormat(QStringLiteral("%A, %B %e, %Y"));
         o->setFormatAlign(2);
         TextAttributes red;
         red.font = Font{QStringLiteral("DejaVuSans"), 14};
         red.foregroundColor = Color::colorWithCalibratedRed(1, 0, 0);
         o->setExample(AttributedString(QStringLiteral("Monday"), red));
         return std::shared_ptr<VekObject>(o);
     },
     "class bounds note noShadow formatType formatAlign format example"},
    // A small generated picture, tinted, with a special operation; images have no own shadow.
    {"image",
     [] {
         auto o = VekObjImage::create();
         // Red rises with x (0 to 200), green with y (0 to 180), and alpha falls from 255 to 105
         // across the row. A swapped channel or a change in alpha handling would alter the written
         // image data.
         QImage pixels(6, 4, QImage::Format_ARGB32);
         for (int y = 0; y < 4; ++y)
             for (int x = 0; x < 6; ++x)
                 pixels.setPixelColor(x, y, QColor(40 * x, 60 * y, 200, 255 - 30 * x));
         o->setImage(Image(pixels));
         // These arguments give a CMYK fill and no own shadow. The image row's key list therefore
         // has noShadow without shadowValues, plus the image-only keys.
         setCommonAttributes(*o, true, false, 0);
         o->setCompositeOperation(8);
         o->setColorizeWith(Color::colorWithCalibratedRed(0.2f, 0.6f, 0.9f));
         return std::shared_ptr<VekObject>(o);
     },
     "class bounds repeatType repeatStart repeatEnd note groupID anchorName groupWithNext simpleClip exclusive "
     "noShadow fill fillRule fillAlpha fillColor gradType gradRotate gradFlip gradCenter "
     "gradColorProportion gradColors stroke strokeColor flippedH flippedV rotation skewX skewY image compOp overcolor"},
    // A 2 x 2 table with a filled cell and a cell text; tables have no own shadow.
    {"table",
     [] {
         ensureGuiApp();   // the cell text is counted
         auto o = VekObjGrid::create();
         o->setBounds(Rect(15, 25, 120, 40));
         // Setup runs after the bounds are set, so the rows and columns it builds fit the 120 by
         // 40 rectangle.
         o->setupOnCurrentCondition();
         o->setFillColor(Color::colorWithCalibratedRed(0.9f, 0.9f, 0.7f));
         o->setDrawLineH(0);
         const AttributedString text(QStringLiteral("cell"), TextAttributes{});
         PropertyList cell = PropertyList::dictionary();
         // The cell text is stored as RTF data covering the whole string, alongside a cell colour
         // and an alignment in the same cell dictionary.
         cell.insert("text", PropertyList::fromData(RTFFromRange(text, {0, text.length()})));
         cell.insert("color", PropertyList::fromData(archived(Color::colorWithCalibratedRed(0, 1, 0))));
         cell.insert("cellAlign", PropertyList::fromInt(2));
         PropertyList cells = PropertyList::dictionary();
         // Only this one cell of the table gets contents.
         cells.insert("C1R0", cell);
         o->setCells(cells, false);
         return std::shared_ptr<VekObject>(o);
     },
     "class bounds note noShadow fill fillColor gridColor drawLineH drawLineV cells rows rowOrder columns columnOrder"},
    // Two styled runs, a link and an anchor, a narrow padding and hyphenation.
    {"text box",
     [] {
         ensureGuiApp();   // the text is measured
         auto o = VekObjText::create();
         TextAttributes plain;
         plain.font = Font{QStringLiteral("DejaVuSans"), 12};
         // In this string, the range {0, 6} is "Styled", {19, 4} is "link" and {31, 6} is
         // "anchor". The three runs below therefore fall on whole words.
         AttributedString text(QStringLiteral("Styled text with a link and an anchor \u00fc"), plain);
         TextAttributes bold;
         bold.font = Font{QStringLiteral("DejaVuSans-Bold"), 14};
         bold.foregroundColor = Color::colorWithCalibratedRed(0.8f, 0.1f, 0.1f);
         text.addAttributes(bold, {0, 6});
         TextAttributes link;
         link.link = QStringLiteral("https://example.org/a");
         link.underlineStyle = UnderlineStyleSingle;
         text.addAttributes(link, {19, 4});
         TextAttributes anchor;
         anchor.anchor = QStringLiteral("#there");
         text.addAttributes(anchor, {31, 6});
         o->setContents(text);
         // Called after setContents. The row's key list still expects no anchorName, since the
         // comment on that list says the text box keeps anchors in its text.
         setCommonAttributes(*o, true, false, 0);
         o->setTCPadding(3);
         o->setHyphenFactor(0.5f);
         return std::shared_ptr<VekObject>(o);
     },
     // The object's anchor name lives in the text (the "anchors" key), not in "anchorName".
     "class bounds repeatType repeatStart repeatEnd note groupID groupWithNext simpleClip exclusive "
     "noShadow fill fillRule fillAlpha fillColor gradType gradRotate gradFlip gradCenter gradColorProportion "
     "gradColors flippedH flippedV rotation skewX skewY attruns anchors text tcPadding hyphenFactor",
     true},
};

// The ways a dictionary travels: as it is, through the text form, through the archive.
struct Transport {
    // A transport takes a written dictionary and returns what a reader would receive after that
    // trip.
    const char *name;
    std::function<PropertyList(const PropertyList &)> carry;
};

const Transport Transports[] = {
    {"as is", [](const PropertyList &d) { return d; }},
    {"text form", [](const PropertyList &d) { return propertyListFromText(textPropertyListData(d)); }},
    {"archive",
     [](const PropertyList &d) {
         // If archiving fails, the failure is recorded and an absent list is passed on. The reader
         // then returns no object, so the round-trip test's ASSERT_TRUE stops that transport.
         const auto data = archivedDataWithRootObject(d);
         EXPECT_TRUE(data) << data.error.toStdString();
         return data ? unarchivePropertyListWithData(*data.value).value.value_or(PropertyList()) : PropertyList();
     }},
};

TEST(VekObjectDictionary, RoundTripKeepsEveryValueInEveryForm)
{
    for (const auto &row : RoundTripCases) {
        const auto original = row.make();
        // The dictionary is written once per row, and every transport below carries that same
        // dictionary.
        const PropertyList dict = original->propertyListRepresentation();
        for (const QString &key : QString::fromLatin1(row.keys).split(QLatin1Char(' ')))
            EXPECT_TRUE(dict.contains(key)) << row.name << ": " << key.toStdString();
        for (const auto &transport : Transports) {
            SCOPED_TRACE(std::string(row.name) + ", " + transport.name);
            // objectWithPropertyListRepresentation makes an object of the kind named by the
            // dictionary's class key, as the class check and the registry test show.
            const auto back = VekObject::objectWithPropertyListRepresentation(transport.carry(dict));
            ASSERT_TRUE(back);
            EXPECT_EQ(back->className(), original->className());
            const PropertyList again = back->propertyListRepresentation();
            // Writing the read object again must give the same dictionary as the first write. Any
            // key that was dropped, added or changed on the way is named in the failure message.
            EXPECT_EQ(again, dict) << differingKeys(again, dict);
            // The values themselves, not only what the writer makes of them.
            EXPECT_EQ(back->bounds(), original->bounds());
            // The getters are compared as well. A reader and writer that went wrong in matching
            // ways could still give equal dictionaries while the object's values differ.
            EXPECT_EQ(back->repeatEndPage(), original->repeatEndPage());
            EXPECT_EQ(back->storedFillColor(), original->storedFillColor());
            EXPECT_EQ(back->storedStrokeColor(), original->storedStrokeColor());
            EXPECT_EQ(back->gradientCenter(), original->gradientCenter());
            EXPECT_FLOAT_EQ(back->fillAlpha(), original->fillAlpha());
            EXPECT_EQ(back->drawsFill(), original->drawsFill());
            EXPECT_EQ(back->drawsStroke(), original->drawsStroke());
            EXPECT_EQ(back->note(), original->note());
        }
    }
}

TEST(VekObjectDictionary, ThroughTheLastPageIsWrittenAsZeroInADocument)
{
    FakeDocument doc;
    // The document has three pages, so "through the last page" resolves to page 3 here.
    doc.pages = 3;
    auto o = VekObject::create();
    doc.adopt(o);
    o->setRepeatType(RepeatKind::EveryPage);
    // The resolved end page is 3, yet the dictionary below stores 0. The meaning "through the last
    // page" is kept rather than the page count at writing time.
    ASSERT_EQ(o->repeatEndPage(), 3);
    const PropertyList dict = o->propertyListRepresentation();
    EXPECT_EQ(dict.value(QStringLiteral("repeatEnd")).intValue(), 0);

    const auto back = VekObject::objectWithPropertyListRepresentation(dict);
    FakeDocument bigger;
    bigger.pages = 5;
    // The same dictionary, read into a five-page document, now ends on page 5.
    bigger.adopt(back);
    EXPECT_EQ(back->repeatEndPage(), 5);
}

TEST(VekObjectDictionary, ColourEncodings)
{
    auto o = VekObject::create();
    o->setFillColor(Color::colorWithDeviceCyan(0, 1, 1, 0, 1));
    o->setStrokeColor(Color::colorWithCalibratedRed(1, 0, 0));

    // Numbers in the text are C-locale whatever the user's locale.
    const std::string oldLocale = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.utf8");
    const PropertyList dict = o->propertyListRepresentation();
    std::setlocale(LC_NUMERIC, oldLocale.c_str());

    // A CMYK colour is written as five comma-separated components with six decimals each, in the
    // order the colour was made. An RGB colour is written as archived data.
    EXPECT_EQ(dict.value(QStringLiteral("fillColor")).stringValue(),
              QStringLiteral("0.000000,1.000000,1.000000,0.000000,1.000000"));
    EXPECT_TRUE(dict.value(QStringLiteral("strokeColor")).isData());
    const auto back = VekObject::objectWithPropertyListRepresentation(dict);
    EXPECT_EQ(back->storedFillColor(), Color::colorWithDeviceCyan(0, 1, 1, 0, 1));
    EXPECT_EQ(back->storedStrokeColor(), Color::colorWithCalibratedRed(1, 0, 0));
}

TEST(VekObjectDictionary, GradientBlockOnlyWithOneColourMoreThanProportions)
{
    auto o = VekObject::create();
    o->setGradientType(GradientType::Circular, false);
    PropertyList colors = PropertyList::array();
    for (const Color &c : {Color::redColor(), Color::greenColor(), Color::blueColor()})
        colors.append(PropertyList::fromData(archived(c)));
    PropertyList proportions = PropertyList::array();
    // Three colours with three proportions do not have the one extra colour the writer needs, so
    // neither the type nor the lists are written. Reading the dictionary back gives
    // GradientType::None.
    for (float p : {0.2f, 0.5f, 0.9f})
        proportions.append(PropertyList::fromFloat(p));
    o->setGradientColorsAndColorRects(colors, proportions);

    const PropertyList dict = o->propertyListRepresentation();
    EXPECT_FALSE(dict.contains(QStringLiteral("gradType")));
    EXPECT_FALSE(dict.contains(QStringLiteral("gradColors")));
    EXPECT_EQ(VekObject::objectWithPropertyListRepresentation(dict)->objGradientType(), GradientType::None);
}

// A kind that cannot be transformed, as text and image objects are.
class FixedObject : public VekObject {
public:
    // The traits are the base defaults with canTransform turned off, so this is a plain object
    // that cannot be transformed.
    explicit FixedObject(Passkey key) : VekObject(key, fixedTraits()) {}
    static std::shared_ptr<FixedObject> create() { return makeObject<FixedObject>(); }

private:
    static ObjectTraits fixedTraits()
    {
        ObjectTraits traits;
        traits.canTransform = false;
        return traits;
    }
};

TEST(VekObjectDictionary, ObjectsThatCannotTransformWriteNoTransformKeys)
{
    const auto o = FixedObject::create();
    const PropertyList dict = o->propertyListRepresentation();
    // None of the transform keys are written, not even with their default values.
    for (const char *key : {"rotation", "skewX", "skewY", "flippedH", "flippedV"})
        EXPECT_FALSE(dict.contains(QLatin1String(key))) << key;
}

// ---- Malformed dictionaries ----

struct MalformedCase {
    const char *name;
    // Each row's text is parsed with dictFromText, so a row whose text cannot be parsed fails on
    // its own.
    const char *text;   // the dictionary in the text form
    std::function<void(const VekObject &)> check;
};

const MalformedCase MalformedCases[] = {
    {"only class and bounds give the defaults", "{class = VekObject; bounds = \"{{1, 2}, {3, 4}}\";}",
     [](const VekObject &o) {
         // Only the bounds are read from this dictionary. Everything else takes its default: the
         // note is an empty but non-null string, while the group ID stays null.
         EXPECT_EQ(o.bounds(), Rect(1, 2, 3, 4));
         EXPECT_FALSE(o.simpleClip());
         EXPECT_FALSE(o.groupWithNext());
         EXPECT_EQ(o.repeatStartPage(), 1);
         EXPECT_EQ(o.repeatEndPage(), 0);
         EXPECT_EQ(o.note(), QStringLiteral(""));
         EXPECT_FALSE(o.note().isNull());
         EXPECT_TRUE(o.groupID().isNull());
         EXPECT_TRUE(o.drawsStroke());
         EXPECT_FALSE(o.storedFillColor());
         EXPECT_FLOAT_EQ(o.objRotation(), 0);
     }},
    {"repeat end 0 and start -3", "{class = VekObject; repeatType = 3; repeatEnd = 0; repeatStart = -3;}",
     [](const VekObject &o) {
         // Repeat type 3 reads as EveryPage. A start of -3 is raised to page 1, and an end of 0
         // keeps its meaning of the last page.
         EXPECT_EQ(o.repeatType(), RepeatKind::EveryPage);
         EXPECT_EQ(o.repeatStartPage(), 1);
         EXPECT_EQ(o.repeatEndPage(), 0);
     }},
    {"repeat end before the start moves to it", "{class = VekObject; repeatStart = 6; repeatEnd = 2;}",
     [](const VekObject &o) { EXPECT_EQ(o.repeatEndPage(), 6); }},
    {"absurd repeat type", "{class = VekObject; repeatType = 99;}",
     [](const VekObject &o) { EXPECT_EQ(o.repeatType(), RepeatKind::None); }},
    {"bounds of the wrong kind", "{class = VekObject; bounds = (1, 2, 3, 4);}",
     [](const VekObject &o) { EXPECT_EQ(o.bounds(), Rect(0, 0, 1, 1)); }},
    {"absurd bounds", "{class = VekObject; bounds = \"{{1e30, 2}, {3, 1e40}}\";}",
     [](const VekObject &o) { EXPECT_EQ(o.bounds(), Rect(0, 0, 1, 1)); }},
    {"colour text of three parts", "{class = VekObject; fillColor = \"1,0,0\"; strokeColor = \"a,b\";}",
     [](const VekObject &o) {
         EXPECT_FALSE(o.storedFillColor());
         EXPECT_FALSE(o.storedStrokeColor());
     }},
    {"colour text out of range", "{class = VekObject; fillColor = \"2,-1,0.5,0,1e40\";}",
     [](const VekObject &o) {
         // 1e40 is no finite float: the colour is not taken at all.
         EXPECT_FALSE(o.storedFillColor());
     }},
    {"colour components clamped", "{class = VekObject; strokeColor = \"2,-1,0.5,0,1\";}",
     [](const VekObject &o) { EXPECT_EQ(o.storedStrokeColor(), Color::colorWithDeviceCyan(1, 0, 0.5f, 0, 1)); }},
    {"damaged archives", "{class = VekObject; fillColor = <0badf00d>; path = <01020304>; strokeColor = (1);}",
     [](const VekObject &o) {
         EXPECT_FALSE(o.storedFillColor());
         EXPECT_FALSE(o.pathCreated());
         EXPECT_FALSE(o.storedStrokeColor());
     }},
    {"gradient lists that do not match",
     "{class = VekObject; gradType = 2; gradColors = (<00>, <01>); "
     "gradColorProportion = (0.5, 0.7);}",
     [](const VekObject &o) {
         // Two colours with two proportions are not accepted as a pair, so both lists are dropped.
         // The gradient type from the dictionary is still kept.
         EXPECT_EQ(o.objGradientType(), GradientType::Angular);
         EXPECT_TRUE(o.heldGradientColors().isAbsent());
         EXPECT_TRUE(o.heldGradientProportions().isAbsent());
     }},
    {"absurd gradient values", "{class = VekObject; gradType = 42; gradRotate = -90; gradCenter = \"{7, -1e40}\";}",
     [](const VekObject &o) {
         EXPECT_EQ(o.objGradientType(), GradientType::None);
         // A rotation of -90 is wrapped into the full turn and becomes 270. A gradient type of 42
         // reads as None.
         EXPECT_FLOAT_EQ(o.gradientRotate(), 270);
         EXPECT_EQ(o.gradientCenter(), Point());   // -1e40 is no finite float
     }},
    {"gradient centre clamped", "{class = VekObject; gradCenter = \"{7, -0.5}\";}",
     [](const VekObject &o) {
         // An x of 7 is clamped to 1, while a y of -0.5 is kept as it is.
         EXPECT_EQ(o.gradientCenter(), (Point{1, -0.5f}));
     }},
    {"gradient centre in the text form", "{class = VekObject; gradCenter = \"{0.5, -0.25}\";}",
     [](const VekObject &o) {
         EXPECT_EQ(o.gradientCenter(), (Point{0.5f, -0.25f}));
     }},
    {"gradient centre as the description of a point value, as older text files hold it",
     "{class = VekObject; gradCenter = \"NSPoint: {0.5, -0.25}\";}",
     [](const VekObject &o) {
         // The "NSPoint: " prefix is accepted, so these text files give the same centre as the
         // plain form above.
         EXPECT_EQ(o.gradientCenter(), (Point{0.5f, -0.25f}));
     }},
    {"absurd transforms", "{class = VekObject; rotation = \"-30.00\"; skewX = 5; skewY = 1e40;}",
     [](const VekObject &o) {
         // The rotation, stored as a string, is read as a number, and -30 wraps to 330. A skew of
         // 5 is clamped to 1, and the non-finite 1e40 gives 0.
         EXPECT_FLOAT_EQ(o.objRotation(), 330);
         EXPECT_FLOAT_EQ(o.skewX(), 1);
         EXPECT_FLOAT_EQ(o.skewY(), 0);
     }},
    {"flags and texts of the wrong kind",
     "{class = VekObject; note = (a); groupID = <00>; anchorName = \"#\"; "
     "simpleClip = yes; exclusive = (YES); fillAlpha = <00>;}",
     [](const VekObject &o) {
         // Each value of the wrong kind gives that attribute's default. The anchor name "#" is
         // refused and stays null, the lowercase string "yes" does not count as true, and the
         // alpha falls back to 1.
         EXPECT_EQ(o.note(), QStringLiteral(""));
         EXPECT_TRUE(o.groupID().isNull());
         EXPECT_TRUE(o.anchorName().isNull());
         EXPECT_FALSE(o.simpleClip());
         EXPECT_FALSE(o.isExclusive());
         EXPECT_FLOAT_EQ(o.fillAlpha(), 1);
     }},
    {"shadow settings that are no dictionary", "{class = VekObject; shadowValues = \"state\";}",
     [](const VekObject &o) { EXPECT_TRUE(o.ownShadowValues().isAbsent()); }},
};

TEST(VekObjectDictionary, MalformedValuesGiveDefaults)
{
    for (const auto &row : MalformedCases) {
        SCOPED_TRACE(row.name);
        // Each row's dictionary is read on its own, and every malformed row must still produce an
        // object.
        const auto o = VekObject::objectWithPropertyListRepresentation(dictFromText(row.text));
        ASSERT_TRUE(o);
        // The loading flag must be cleared once reading ends, even when values were refused along
        // the way.
        EXPECT_FALSE(o->isLoadingPropertyList());
        row.check(*o);
    }
}

TEST(VekObjectDictionary, OnlyRegisteredClassesAreMade)
{
    // The cases are: no class key, two class names that are not made, a class that is not a
    // string, an empty class, and roots that are an array or a string rather than a dictionary.
    // None of them makes an object.
    for (const char *text : {"{bounds = \"{{1, 2}, {3, 4}}\";}", "{class = NSObject;}", "{class = VekGroupNode;}",
                             "{class = (VekObject);}", "{class = \"\";}", "(VekObject)", "VekObject"}) {
        EXPECT_FALSE(VekObject::objectWithPropertyListRepresentation(dictFromText(text))) << text;
    }
    EXPECT_FALSE(VekObject::objectWithPropertyListRepresentation(PropertyList()));

    // A registered class name on its own is enough, and every other attribute takes its default.
    EXPECT_TRUE(VekObject::objectWithPropertyListRepresentation(dictFromText("{class = VekObjText;}")));
}

// ---- Copies ----

TEST(VekObjectDictionary, CopyKeepsTheAttributesButNotTheGroupingOrAnchor)
{
    for (const auto &row : RoundTripCases) {
        SCOPED_TRACE(row.name);
        const auto original = row.make();
        // Every row is copied, including the ones whose kinds need the GUI application, which
        // those rows' make functions start themselves.
        const auto copy = original->copy();
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->className(), original->className());
        EXPECT_TRUE(copy->groupID().isNull());
        EXPECT_TRUE(copy->anchorName().isNull());
        // The link to the next object survives only for rows marked copyKeepsLink, which is the
        // text box. For every other kind the copy's groupWithNext is false.
        EXPECT_EQ(copy->groupWithNext(), row.copyKeepsLink && original->groupWithNext());

        // The simple clip is not copied either: the copy keeps its kind's default.
        PropertyList expected = original->propertyListRepresentation();
        PropertyList actual = copy->propertyListRepresentation();
        // These four keys are removed from both dictionaries because the copy leaves them out on
        // purpose. Every other key must be identical.
        for (const char *key : {"groupID", "anchorName", "groupWithNext", "simpleClip"}) {
            expected.remove(QLatin1String(key));
            actual.remove(QLatin1String(key));
        }
        EXPECT_EQ(actual, expected) << differingKeys(actual, expected);
    }
}

TEST(VekObjectDictionary, CopyOfARepeatingObjectInADocument)
{
    FakeDocument doc;
    // With four pages, an explicit end of 3 differs from "through the last page", so the two
    // copies below test different cases.
    doc.pages = 4;
    auto o = VekObject::create();
    doc.adopt(o);
    o->setRepeatType(RepeatKind::EveryPage);
    o->setRepeatStart(2);
    o->setRepeatEnd(3);
    // A copy keeps the explicit range 2 to 3 but belongs to no document.
    const auto fixed = o->copy();
    EXPECT_EQ(fixed->repeatStartPage(), 2);
    EXPECT_EQ(fixed->repeatEndPage(), 3);
    EXPECT_EQ(fixed->document(), nullptr);

    // An end of 0 stays 0 in the copy instead of being resolved to page 4, the last page of the
    // document it was copied from.
    o->setRepeatEnd(0);
    EXPECT_EQ(o->copy()->repeatEndPage(), 0);   // still through the last page, wherever it goes
}

}   // namespace

TEST(VekObjectDrawing, DrawingAnyKindChangesNeitherItsDictionaryNorTheUndoStack)
{
    ensureGuiApp();
    for (const auto &row : RoundTripCases) {
        SCOPED_TRACE(row.name);
        FakeDocument doc;
        // The document and its canvas both get three pages, so every page drawn below exists in
        // both of them.
        doc.pages = 3;
        doc.canvas.pages = 3;
        const auto object = row.make();
        doc.adopt(object);
        object->setRepeatType(RepeatKind::EveryPage);
        // The undo stack is emptied after adoption and after the repeat type is set, so any action
        // left at the end can only come from drawing.
        doc.undo.removeAllActions();
        const PropertyList before = object->propertyListRepresentation();

        QImage pixels(700, 2600, QImage::Format_ARGB32_Premultiplied);
        pixels.fill(Qt::white);
        {
            GraphicsContext context(pixels);
            GraphicsContext::Scope scope(context);
            // The object is placed in the canvas selection so that the selected drawing path has
            // something to mark.
            doc.canvas.selected = {object.get()};
            for (bool selected : {false, true}) {
                // Each pass draws the object as a whole, then on each of the three pages, then
                // through its own drawing helper in its page-2 bounds, and finally with no canvas
                // at all.
                drawObject(*object, &doc.canvas, selected);
                for (int page = 1; page <= 3; ++page)
                    drawObjectOnPage(*object, &doc.canvas, selected, page, doc.canvas.rectForPage(page));
                if (ObjectDrawing *drawing = object->drawing())
                    drawing->drawInViewInRect(&doc.canvas, object->boundsOnPage(2, doc.canvas.rectForPage(2)));
                drawObject(*object, nullptr, selected);
            }
        }
        EXPECT_EQ(object->propertyListRepresentation(), before)
            << differingKeys(object->propertyListRepresentation(), before);
        // The event group is closed first, so that actions registered inside a still-open group
        // are also counted by canUndo.
        doc.undo.closeEventGroup();
        EXPECT_FALSE(doc.undo.canUndo());
    }
}

TEST(VekObjectDictionary, HostileNumbersInEachKindsKeysAreRefusedOrClamped)
{
    // Each hostile number is given as a string: not-a-number, 1e30, and the largest and smallest
    // 32-bit integers.
    const PropertyList nan = PropertyList::fromString(QStringLiteral("nan"));
    const PropertyList huge = PropertyList::fromString(QStringLiteral("1e30"));
    const PropertyList bigInt = PropertyList::fromString(QStringLiteral("2147483647"));
    const PropertyList negative = PropertyList::fromString(QStringLiteral("-2147483648"));
    ensureGuiApp();
    for (const auto &row : RoundTripCases) {
        SCOPED_TRACE(row.name);
        const PropertyList good = row.make()->propertyListRepresentation();
        for (const PropertyList &bad : {nan, huge, bigInt, negative}) {
            // Every key except class and the data values is replaced by the same hostile string.
            // Data keys are left alone because they hold archives.
            PropertyList dict = good;
            for (const QString &key : good.keys())
                if (key != QLatin1String("class") && !good.value(key).isData())
                    dict.insert(key, bad);
            const auto object = VekObject::objectWithPropertyListRepresentation(dict);
            ASSERT_TRUE(object);
            // Whatever the value, the bounds must stay finite and within 1e9. Line width, alpha
            // and rotation must also stay inside the ranges checked below.
            const Rect b = object->bounds();
            for (float v : {b.origin.x, b.origin.y, b.size.width, b.size.height})
                EXPECT_TRUE(std::isfinite(v) && std::fabs(v) <= 1e9f) << bad.stringValue().toStdString();
            EXPECT_TRUE(std::isfinite(object->lineWidth()) && object->lineWidth() <= 10000);
            EXPECT_TRUE(std::isfinite(object->fillAlpha()) && object->fillAlpha() >= 0 && object->fillAlpha() <= 1);
            EXPECT_TRUE(std::isfinite(object->objRotation()) && object->objRotation() >= 0
                        && object->objRotation() < 360);
            // Only path-based kinds have arrows, clip types, line patterns and an original size,
            // so these checks apply only when the object casts to VekObjPath.
            if (auto path = std::dynamic_pointer_cast<VekObjPath>(object)) {
                EXPECT_GE(path->arrowAngle(), 2);
                EXPECT_LE(path->arrowAngle(), 360);
                EXPECT_TRUE(path->arrowLength() >= 1 && path->arrowLength() <= 10000);
                EXPECT_TRUE(path->startArrow() >= 0 && path->startArrow() <= 1000);
                EXPECT_TRUE(int(path->clipType()) >= 0 && int(path->clipType()) <= 1000);
                EXPECT_TRUE(int(path->lineDrawPattern()) >= 0 && int(path->lineDrawPattern()) <= 1000);
                const Size natural = path->originalSize();
                EXPECT_TRUE(std::isfinite(natural.width) && natural.width >= 0 && natural.width <= 1e9f);
            }
            // It still draws and writes without trouble.
            QImage pixels(200, 200, QImage::Format_ARGB32_Premultiplied);
            // The object is drawn with no canvas into a fresh 200 by 200 image. It must then still
            // write a dictionary, however its values were refused or clamped.
            GraphicsContext context(pixels);
            GraphicsContext::Scope scope(context);
            drawObject(*object, nullptr, false);
            EXPECT_TRUE(object->propertyListRepresentation().isDictionary());
        }
    }
}
