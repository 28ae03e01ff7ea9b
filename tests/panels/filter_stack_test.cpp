// The filter stack: the entries recorded of the filters that ran, their outline, and the
// saved stack files.
#include "panels/filters/filter_runner.h"
#include "panels/filters/filter_stack.h"
#include "panels/filters/filter_stack_files.h"
#include "panels/filters/filter_stack_model.h"
#include "panels/filters/filter_types.h"
#include "platform/foundation/plist_xml_format.h"
#include "platform/graphics/parallel_rows.h"
#include "tests/support/widget_app.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A plain 40 x 30 picture; the default centre (20, 15) used by entryOf is its middle.
QImage picture()
{
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(200, 40, 40));
    return image;
}

// An output carries the entry recorded for the filter that ran; when the runner gives nothing the
// entry is an empty PropertyList, so a refused filter shows up as a mismatch rather than a crash.
PropertyList entryOf(int type, std::vector<float> sliders, Point center = Point(20, 15))
{
    const auto output = outputImageOf(picture(), {type, std::move(sliders), center});
    return output ? output->entry : PropertyList();
}

// A stack is a property list array of entries, in the order given.
PropertyList stackOf(std::initializer_list<PropertyList> entries)
{
    PropertyList stack = PropertyList::array();
    for (const PropertyList &entry : entries)
        stack.append(entry);
    return stack;
}

// The support folder in a private data home.
class SavedStacks : public ::testing::Test {
protected:
    // The saved stacks are written under XDG_DATA_HOME, so pointing it at a temporary folder keeps
    // each test's files apart; TearDown unsets the variable rather than restoring an earlier
    // value.
    void SetUp() override { qputenv("XDG_DATA_HOME", home.path().toLocal8Bit()); }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }
    QString folder() const { return home.filePath(QStringLiteral("Vekanto/filters")); }
    QTemporaryDir home;
    // Two entries, the second with a centre of its own, so that reading back compares more than
    // the defaults.
    const PropertyList stack = stackOf({entryOf(4, {2.5f, 0.5f}), entryOf(29, {8}, Point(12, 7))});
};

}   // namespace

TEST(FilterStack, EntriesKeepTheParametersTheUserSetAndNothingElse)
{
    ensureWidgetApp();
    struct Case {
        int type;
        std::vector<float> sliders;
        QString name;
        PropertyList parameters;
    };
    // Builds the dictionary an entry's parameters are expected to equal, one key per pair.
    const auto dict = [](std::initializer_list<std::pair<const char *, PropertyList>> items) {
        PropertyList d = PropertyList::dictionary();
        for (const auto &[key, value] : items)
            d.insert(QString::fromLatin1(key), value);
        return d;
    };
    // Each case gives the type, its slider values, the filter name the entry must carry and the
    // exact parameters, so any key added or dropped fails the comparison.
    const Case cases[] = {
        {4,
         {2.5f, 0.5f},
         "CIUnsharpMask",
         dict({{"inputRadius", PropertyList::fromFloat(2.5f)}, {"inputIntensity", PropertyList::fromFloat(0.5f)}})},
        // The tint is kept as its brightness, never as a colour.
        {10,
         {0.25f, 0.75f},
         "CIColorMonochrome",
         dict({{"inputBrightness", PropertyList::fromFloat(0.25f)},
               {"inputIntensity", PropertyList::fromFloat(0.75f)}})},
        // Neither the light's vectors nor its colour.
        {31,
         {3, 0.1f},
         "CISpotLight",
         dict(
             {{"inputBrightness", PropertyList::fromFloat(3)}, {"inputConcentration", PropertyList::fromFloat(0.1f)}})},
        {29,
         {8},
         "CIPixellate",
         dict({{"inputScale", PropertyList::fromFloat(8)}, {"inputCenter", PropertyList(QStringLiteral("{20, 15}"))}})},
        {21,
         {6, 0, 0.7f},
         "CICMYKHalftone",
         dict({{"inputWidth", PropertyList::fromFloat(6)},
               {"inputAngle", PropertyList::fromFloat(0)},
               {"inputSharpness", PropertyList::fromFloat(0.7f)},
               {"inputCenter", PropertyList(QStringLiteral("{20, 15}"))},
               {"inputGCR", PropertyList::fromFloat(1)},
               {"inputUCR", PropertyList::fromFloat(0.5f)}})},
        // The corners are vectors the stack does not keep.
        {19, {}, "CIPerspectiveTransform", PropertyList::dictionary()},
        // The shaded material's blend over the source is not a filter of the stack.
        {32, {10}, "CIShadedMaterial", dict({{"inputScale", PropertyList::fromFloat(10)}})},
        {28, {10}, "CIHeightFieldFromMask", dict({{"inputRadius", PropertyList::fromFloat(10)}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const PropertyList entry = entryOf(c.type, c.sliders);
        EXPECT_EQ(filterNameOfEntry(entry), c.name);
        // On a mismatch the parameters found are printed as XML, which shows the keys that differ.
        EXPECT_EQ(parametersOfEntry(entry), c.parameters)
            << xmlPropertyListData(parametersOfEntry(entry)).toStdString();
        // The name maps back to the same type number, so an entry read from a file runs the filter
        // that wrote it.
        EXPECT_EQ(filterTypeFor(filterNameOfEntry(entry)), c.type);
    }
}

TEST(FilterStack, TheRunnerGivesTheFiltersExtentAndRefusesUnknownTypes)
{
    ensureWidgetApp();
    EXPECT_FALSE(lightballImage().isNull());
    // The blur's extent is the picture grown by 3 x its radius on every side; a warp's is
    // the picture's own.
    const auto blurred = outputImageOf(picture(), {0, {10}, Point(20, 15)});
    ASSERT_TRUE(blurred);
    EXPECT_EQ(blurred->margin, 30);
    EXPECT_EQ(blurred->image.size(), QSize(100, 90));
    const auto twirled = outputImageOf(picture(), {18, {300, 3.14f}, Point(20, 15)});
    ASSERT_TRUE(twirled);
    EXPECT_EQ(twirled->margin, 0);
    EXPECT_EQ(twirled->image.size(), QSize(40, 30));
    // A type number beyond the known ones and a null picture both give no output instead of an
    // image.
    EXPECT_FALSE(outputImageOf(picture(), {37, {}, Point(0, 0)}));
    EXPECT_FALSE(outputImageOf(QImage(), {0, {10}, Point(0, 0)}));
}

TEST(FilterStack, TheRunnerKnowsThePassesOfEveryTypeAheadAndStopsBetweenSteps)
{
    ensureWidgetApp();
    QImage photo(300, 200, QImage::Format_ARGB32_Premultiplied);
    photo.fill(QColor(30, 160, 90));
    // Every type runs once with its default sliders on a plain 300 x 200 picture.
    for (int type = 0; type < filterTypeCount; ++type) {
        SCOPED_TRACE(type);
        RowWork work;
        const auto outputs = runFilterSteps(photo, {{type, sliderValuesFor(type, {}), Point(150, 100)}}, work);
        ASSERT_EQ(outputs.size(), 1u);
        EXPECT_TRUE(outputs[0]);
        // Counted on a small picture, the passes are those the picture took: the progress
        // ends at its end. (The perspective transform is one drawing of Qt's, no pass.)
        EXPECT_EQ(work.passesMade(), work.passesExpected());
        // Type 19 makes no counted pass, so it alone has no fraction to check.
        EXPECT_EQ(work.passesMade() > 0, type != 19);
        if (type != 19) {
            EXPECT_DOUBLE_EQ(work.fractionDone(), 1.0);
        }
    }
    // Asked to stop, a run gives nothing for the steps it did not finish.
    RowWork stopped;
    // A stop asked before the run starts: neither step runs, yet the result still holds one empty
    // slot per step requested.
    stopped.requestStop();
    const auto outputs = runFilterSteps(photo, {{9, {}, Point()}, {0, {10}, Point()}}, stopped);
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_FALSE(outputs[0]);
    EXPECT_FALSE(outputs[1]);
}

TEST(FilterStack, TheOutlineCountsFiltersAndParameters)
{
    // Zero takes the singular form, as one does.
    EXPECT_EQ(filterCountTitle(0), QStringLiteral("0 Filter"));
    EXPECT_EQ(filterCountTitle(1), QStringLiteral("1 Filter"));
    EXPECT_EQ(filterCountTitle(2), QStringLiteral("2 Filters"));
    EXPECT_EQ(parameterCountTitle(1), QStringLiteral("1 parameter"));
    EXPECT_EQ(parameterCountTitle(3), QStringLiteral("3 parameters"));

    ensureWidgetApp();
    FilterStackModel model;
    // The model has one root row for the stack, one child per filter, and under each filter a
    // single "parameters" row whose children hold a key in column 0 and its value in column 1.
    model.setStack(stackOf({entryOf(4, {2.5f, 0.5f}), entryOf(9, {})}));
    ASSERT_EQ(model.rowCount(), 1);
    const QModelIndex stack = model.index(0, 0);
    EXPECT_EQ(model.data(stack).toString(), QStringLiteral("2 Filters"));
    ASSERT_EQ(model.rowCount(stack), 2);
    const QModelIndex unsharp = model.index(0, 0, stack);
    EXPECT_EQ(model.data(unsharp).toString(), QStringLiteral("CIUnsharpMask"));
    const QModelIndex parameters = model.index(0, 0, unsharp);
    EXPECT_EQ(model.data(parameters).toString(), QStringLiteral("2 parameters"));
    // parent() must give back the same index the rows were reached through, at every level of the
    // tree.
    EXPECT_EQ(model.parent(model.index(1, 0, parameters)), parameters);
    EXPECT_EQ(model.data(model.index(1, 0, parameters)).toString(), QStringLiteral("inputIntensity"));
    EXPECT_EQ(model.data(model.index(1, 1, parameters)).toString(), QStringLiteral("0.5"));
    EXPECT_EQ(model.parent(parameters), unsharp);
    EXPECT_EQ(model.parent(unsharp), stack);
    // The invert filter has no parameters to open.
    EXPECT_EQ(model.rowCount(model.index(0, 0, model.index(1, 0, stack))), 0);
}

TEST_F(SavedStacks, SavingTheSameNameNumbersTheFilesAndTheyReadBack)
{
    ensureWidgetApp();
    // A name already taken gets _1, _2 and so on in turn, and each call gives the path it wrote.
    EXPECT_EQ(saveFilterStack(stack, QStringLiteral("Soft")), folder() + QStringLiteral("/Soft.plist"));
    EXPECT_EQ(saveFilterStack(stack, QStringLiteral("Soft")), folder() + QStringLiteral("/Soft_1.plist"));
    EXPECT_EQ(saveFilterStack(stack, QStringLiteral("Soft")), folder() + QStringLiteral("/Soft_2.plist"));
    EXPECT_EQ(readFilterStack(folder() + QStringLiteral("/Soft_1.plist")), stack);
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/More")));
    ASSERT_FALSE(saveFilterStack(stack, QStringLiteral("Other")).isEmpty());
    // Saved stacks in subfolders are listed too, titled by their path within the folder without
    // the extension, and the titles come back sorted.
    QFile::rename(folder() + QStringLiteral("/Other.plist"), folder() + QStringLiteral("/More/Deep.plist"));
    QStringList titles;
    for (const SavedFilterStack &saved : readinSavedFilters())
        titles << saved.title;
    EXPECT_EQ(titles, (QStringList{"More/Deep", "Soft", "Soft_1", "Soft_2"})) << titles.join(' ').toStdString();
    // A name never leaves the folder or hides its file.
    EXPECT_EQ(saveFilterStack(stack, QStringLiteral("../../Away")), folder() + QStringLiteral("/-..-Away.plist"));
    // A name of ".." alone saves nothing and gives an empty path.
    EXPECT_EQ(saveFilterStack(stack, QStringLiteral("..")), QString());
    EXPECT_FALSE(readFilterStack(folder() + QStringLiteral("/Missing.plist")));
}

TEST_F(SavedStacks, RenamingMovesTheFileOrSavesTheCurrentStackWhenItVanished)
{
    ensureWidgetApp();
    const QString soft = saveFilterStack(stack, QStringLiteral("Soft"));
    // Renaming to the name the file already has gives an empty path.
    EXPECT_EQ(renameSavedFilterStack(soft, QStringLiteral("Soft"), stack), QString());
    // While the file exists, its own contents move and the stack passed in is not written, which
    // is why an empty array here still reads back as the saved stack.
    const QString sharp = renameSavedFilterStack(soft, QStringLiteral("Sharp"), PropertyList::array());
    EXPECT_EQ(sharp, folder() + QStringLiteral("/Sharp.plist"));
    EXPECT_FALSE(QFile::exists(soft));
    EXPECT_EQ(readFilterStack(sharp), stack);
    // The file has gone: the current stack is saved under the new name, if it has entries.
    QFile::remove(sharp);
    // With the file gone and an empty current stack, nothing is saved and the path is empty.
    EXPECT_EQ(renameSavedFilterStack(sharp, QStringLiteral("Gone"), PropertyList::array()), QString());
    const PropertyList current = stackOf({entryOf(9, {})});
    EXPECT_EQ(readFilterStack(renameSavedFilterStack(sharp, QStringLiteral("Gone"), current)), current);
}

// A stack file moves as its bytes, filters this program does not know included; a damaged
// one is not moved, and stays as it was.
TEST_F(SavedStacks, RenamingKeepsTheFileAsItsBytesAndLeavesADamagedOne)
{
    ensureWidgetApp();
    const QByteArray future = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>"
                              "<dict><key>filterType</key><integer>99</integer><key>from</key><string>later</string>"
                              "</dict></array></plist>\n";
    // Half the bytes cut the XML short, so the file cannot be read as a property list.
    const QByteArray damaged = future.left(future.size() / 2);
    ASSERT_TRUE(QDir().mkpath(folder()));
    for (const auto &[name, bytes, moves] :
         {std::tuple{"Future", future, true}, std::tuple{"Damaged", damaged, false}}) {
        SCOPED_TRACE(name);
        const QString path = folder() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".plist");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // The stack passed in differs from both files, so finding the file's bytes afterwards
        // proves the file was moved, not rewritten.
        const QString moved = renameSavedFilterStack(path, QStringLiteral("%1 renamed").arg(QLatin1String(name)),
                                                     stack);
        EXPECT_EQ(!moved.isEmpty(), moves);
        QFile kept(moves ? moved : path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bytes);
        // A moved file leaves its old path; a damaged one stays there, unchanged.
        EXPECT_EQ(QFile::exists(path), !moves);
    }
}

TEST_F(SavedStacks, NoSupportFolderListsNothingAndSavesNothing)
{
    // A plain file where the data folder should be stops the folder from being made, so listing
    // finds nothing and saving gives an empty path.
    QFile blocker(home.filePath(QStringLiteral("Vekanto")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(readinSavedFilters().empty());
    EXPECT_EQ(saveFilterStack(stack, QStringLiteral("Soft")), QString());
}
