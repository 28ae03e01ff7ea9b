// The kinds an object stores as numbers: what each stored number reads as and what is
// written back, for the numbers a damaged or newer file may hold as well.
#include "model/vek_obj_obj.h"
#include "platform/foundation/plist_text_format.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Parses property-list text; a parse failure is reported as a test failure carrying the parser's
// message, and the absent list is still returned so the caller's own checks run.
PropertyList dictionaryFromText(const QString &text)
{
    PropertyListError error;
    const PropertyList dict = propertyListFromText(text.toUtf8(), &error);
    EXPECT_FALSE(dict.isAbsent()) << error.toString().toStdString();
    return dict;
}

// The number written under `key`, or none when the key is left out.
std::optional<int> writtenNumber(const PropertyList &dict, const char *key)
{
    // An absent value gives nullopt rather than a number, so a key that was left out is told apart
    // from one written as 0.
    const PropertyList value = dict.value(QLatin1String(key));
    return value.isAbsent() ? std::nullopt : std::optional<int>(value.intValue());
}

// A path object that read `key = stored` (left out when there is no stored number).
std::shared_ptr<VekObjObj> pathReading(const char *key, std::optional<int> stored)
{
    PropertyList dict = PropertyList::dictionary();
    // With no stored number the key is missing altogether, which tests the reader's default rather
    // than any written value.
    if (stored)
        dict.insert(QLatin1String(key), PropertyList::fromInt(*stored));
    auto object = VekObjObj::create();
    object->setBezierPath(BezierPath::bezierPathWithRect(Rect(0, 0, 40, 20)));   // written only with a path
    // Only the path keys are read here, so each case sees just the one key under test.
    object->readPathKeys(dict);
    return object;
}

PropertyList pathKeysOf(const VekObjObj &object)
{
    PropertyList dict = PropertyList::dictionary();
    object.writePathKeys(dict);
    return dict;
}

// One row per stored number: stored is what the file holds (nullopt means the key is missing),
// read is the kind expected back as a number, and written is what is expected on writing (nullopt
// means the key is not written).
struct Case {
    std::optional<int> stored;
    int read;
    std::optional<int> written;
};

TEST(ObjectKinds, ClipNumbersOutsideTheNamedKindsStayClipsAndAreWrittenBackAsRead)
{
    // The cases mark both edges: 1000 is kept and written back as 1000, while 1001 and -1 read as
    // 0 and are written as 0; a missing key also writes 0, so the key always appears in these
    // cases.
    const Case cases[] = {{std::nullopt, 0, 0}, {-1, 0, 0},  {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3},
                          {1000, 1000, 1000},   {1001, 0, 0}};
    for (const Case &c : cases) {
        // Each failure is labelled with its stored number, and -99 labels the missing-key case.
        SCOPED_TRACE(c.stored.value_or(-99));
        const auto object = pathReading("clipType", c.stored);
        EXPECT_EQ(int(object->clipType()), c.read);
        // Across these cases, isClip holds exactly when the number read is above 0.
        EXPECT_EQ(isClip(object->clipType()), c.read > 0);
        EXPECT_EQ(writtenNumber(pathKeysOf(*object), "clipType"), c.written);
    }
}

TEST(ObjectKinds, LinePatternNumbersBeyondTheNamedOnesAreKeptAndWrittenBack)
{
    // The same edges as for clips: 6 lies past the named patterns yet is kept, up to 1000; 1001
    // and -1 fall back to 0.
    const Case cases[] = {{std::nullopt, 0, 0}, {-1, 0, 0},  {0, 0, 0}, {3, 3, 3}, {5, 5, 5}, {6, 6, 6},
                          {1000, 1000, 1000},   {1001, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.value_or(-99));
        const auto object = pathReading("lineDrawPattern", c.stored);
        EXPECT_EQ(int(object->lineDrawPattern()), c.read);
        EXPECT_EQ(writtenNumber(pathKeysOf(*object), "lineDrawPattern"), c.written);
    }
}

TEST(ObjectKinds, RepeatNumbersOutsideTheKindsReadAsNoRepetition)
{
    // Here only 0 to 3 are kept: 4 and 99 read as 0 and are written back as 0.
    const Case cases[] = {
        {std::nullopt, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 0, 0}, {99, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.value_or(-99));
        // With no stored number the entry is empty, so the dictionary names only the class.
        const QString entry = c.stored ? QStringLiteral("repeatType = %1;").arg(*c.stored) : QString();
        const auto object = VekObject::objectWithPropertyListRepresentation(
            dictionaryFromText("{class = VekObject; " + entry + "}"));
        ASSERT_TRUE(object);
        EXPECT_EQ(int(object->repeatType()), c.read);
        EXPECT_EQ(object->repeats(), c.read != 0);
        EXPECT_EQ(writtenNumber(object->propertyListRepresentation(), "repeatType"), c.written);
    }
}

TEST(ObjectKinds, GradientNumbersOutsideTheTypesReadAsNoGradientWhichIsNotWritten)
{
    const Case cases[] = {{std::nullopt, 0, std::nullopt},
                          {-1, 0, std::nullopt},
                          {0, 0, std::nullopt},
                          {1, 1, 1},
                          {5, 5, 5},
                          {6, 0, std::nullopt},
                          {42, 0, std::nullopt}};
    // Two stops, so that a gradient is written.
    const QString stops = QStringLiteral("gradColors = (<00>, <01>); gradColorProportion = (0.5);");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.value_or(-99));
        const QString entry = c.stored ? QStringLiteral("gradType = %1;").arg(*c.stored) : QString();
        const auto object = VekObject::objectWithPropertyListRepresentation(
            dictionaryFromText("{class = VekObject; " + entry + stops + "}"));
        ASSERT_TRUE(object);
        EXPECT_EQ(int(object->objGradientType()), c.read);
        // For gradients a result of 0 drops the key: -1, 0, 6 and 42 all read as 0 and write no
        // gradType, while 1 and 5 are kept.
        EXPECT_EQ(writtenNumber(object->propertyListRepresentation(), "gradType"), c.written);
    }
}

}   // namespace
