// Reading the command line: which action, how --export pairs with the inputs, the options'
// checks, and page lists with ranges.
#include "app/command_line/batch_export.h"
#include "app/command_line/command_line_options.h"

#include <gtest/gtest.h>

namespace {

using Action = CommandLineOptions::Action;

// Splits on single spaces and drops empty pieces, so "" gives no arguments and doubled spaces add
// none; no argument built here can hold a space.
QStringList split(const char *arguments)
{
    return QString::fromUtf8(arguments).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Each row is parsed on its own; the case's arguments are streamed into any failure message, so a
// failing row names itself.
TEST(CommandLineOptions, ChoosesTheAction)
{
    struct Case {
        const char *arguments;
        Action action;
    } cases[] = {
        {"", Action::OpenFiles},
        {"a.vek b.svg", Action::OpenFiles},
        {"--help", Action::Help},
        {"a.vek -h", Action::Help},
        {"--version", Action::Version},
        {"--export a.pdf a.vek", Action::Export},
        {"--export=a.pdf a.vek", Action::Export},
        {"a.vek --export a.pdf --dpi 300", Action::Export},
        {"--export a.pdf", Action::Invalid},               // no input
        {"--export a.pdf x.vek y.vek", Action::Invalid},   // an input without output
        {"--export", Action::Invalid},
        {"--dpi 300 a.vek", Action::Invalid},   // an export option alone
        {"--export a.png a.vek --dpi 0", Action::Invalid},
        {"--export a.png a.vek --dpi x", Action::Invalid},
        {"--export a.png a.vek --width -3", Action::Invalid},
        {"--export a.png a.vek --area all", Action::Invalid},
        {"--export a.png a.vek --pages", Action::Invalid},
        {"--frobnicate", Action::Invalid},
        {"--export a.png a.vek --height 0", Action::Invalid},
        {"--export a.png a.vek --background", Action::Invalid},
        {"--export a.png a.vek --background #12345g", Action::Invalid},
        {"--height 30 a.vek", Action::Invalid},
        {"--readable a.vek", Action::Invalid},
        {"--export a.vek a.svg --readable", Action::Export},
        {"--export a.png a.svg --allow-images-from /", Action::Export},
        {"--export a.png a.svg --allow-images-from", Action::Invalid},
        {"--export a.png a.svg --allow-images-from /no/such/folder", Action::Invalid},
        {"--allow-images-from / a.svg", Action::Invalid},
    };
    for (const Case &c : cases) {
        const CommandLineOptions options = parseCommandLine(split(c.arguments));
        EXPECT_EQ(options.action, c.action) << c.arguments;
        // The parser keeps one rule: an error message is set exactly when the action is Invalid,
        // so a valid action never carries leftover error text.
        EXPECT_EQ(options.error.isEmpty(), c.action != Action::Invalid) << c.arguments;
    }
}

// Every number an option takes is refused outside its range, NaN and infinities too (NaN
// compares false with either end of a range).
TEST(CommandLineOptions, NumbersOutsideTheirRangeAndNotNumbersAreRefused)
{
    // 3 options times 11 values gives 33 parses, each after a valid "--export a.png a.vek", so
    // only the number can make the line invalid.
    for (const char *option : {"--dpi", "--width", "--height"})
        for (const char *value :
             {"nan", "NaN", "-nan", "+nan", "inf", "-inf", "1e-300", "1e300", "0", "-1", "100001"}) {
            const QStringList arguments = split("--export a.png a.vek")
                                          << QString::fromLatin1(option) << QString::fromLatin1(value);
            EXPECT_EQ(parseCommandLine(arguments).action, Action::Invalid) << option << ' ' << value;
        }
    // Values inside the range are accepted, and a fraction such as 150.5 is not refused for --dpi.
    for (const char *value : {"1", "72", "9600", "150.5"})
        EXPECT_EQ(parseCommandLine(split("--export a.png a.vek --dpi") << QString::fromLatin1(value)).action,
                  Action::Export)
            << value;
}

// The options sit between and after the two pairs, yet each lands in one shared field rather than
// in a job, so every job uses the same width, height, dpi, pages and background.
TEST(CommandLineOptions, PairsEachExportWithItsInputAndKeepsTheOptions)
{
    const CommandLineOptions options = parseCommandLine(
        split("--export a.pdf one.vek --export b.png --width 640 two.svg --pages 1,3-4 --area drawing --dpi 150 "
              "--height 480 --background=#10203040 --allow-images-from / --allow-images-from=/tmp"));
    ASSERT_EQ(options.action, Action::Export);
    // Each --export takes the next argument that is not an option as its input: "b.png" pairs with
    // "two.svg" even with "--width 640" between them.
    ASSERT_EQ(options.jobs.size(), 2u);
    EXPECT_EQ(options.jobs[0].output, QStringLiteral("a.pdf"));
    EXPECT_EQ(options.jobs[0].input, QStringLiteral("one.vek"));
    EXPECT_EQ(options.jobs[1].output, QStringLiteral("b.png"));
    EXPECT_EQ(options.jobs[1].input, QStringLiteral("two.svg"));
    EXPECT_EQ(options.width, 640);
    EXPECT_EQ(options.height, 480);
    EXPECT_EQ(options.background, QColor(0x10, 0x20, 0x30, 0x40));
    // --readable is absent, so its default, false, stays.
    EXPECT_FALSE(options.readable);
    EXPECT_EQ(options.dpi, 150);
    EXPECT_EQ(options.pages, QStringLiteral("1,3-4"));
    // "--area drawing" sets this flag; the first table shows "--area all" is refused.
    EXPECT_TRUE(options.drawingArea);
    // Repeated --allow-images-from values, in either "--opt value" or "--opt=value" form, collect
    // in the order given.
    EXPECT_EQ(options.imageFolders, (QStringList{QStringLiteral("/"), QStringLiteral("/tmp")}));
    // Arguments consumed as export inputs are not also listed as files to open.
    EXPECT_TRUE(options.files.isEmpty());
}

TEST(CommandLineOptions, FilesAfterDoubleDashAreFiles)
{
    // After "--", an argument that names an option is taken as a file name, so the action stays
    // OpenFiles.
    const CommandLineOptions options = parseCommandLine({QStringLiteral("--"), QStringLiteral("--export")});
    EXPECT_EQ(options.action, Action::OpenFiles);
    EXPECT_EQ(options.files, QStringList{QStringLiteral("--export")});
}

TEST(CommandLineOptions, BackgroundColours)
{
    struct Case {
        const char *text;
        std::optional<QColor> colour;
    } cases[] = {
        {"white", QColor(255, 255, 255)},
        {"Navy", QColor(0, 0, 128)},
        {"transparent", QColor(0, 0, 0, 0)},
        {"rebeccapurple", QColor(0x66, 0x33, 0x99)},
        {"RebeccaPurple", QColor(0x66, 0x33, 0x99)},
        {"#0080ff", QColor(0, 0x80, 0xff)},
        {"#0080FF40", QColor(0, 0x80, 0xff, 0x40)},   // alpha last, not first
        {"#08f", std::nullopt},
        {"#0x80ff", std::nullopt},
        {"#+080ff", std::nullopt},
        {"#0080ff4", std::nullopt},
        {"#0080ffzz", std::nullopt},
        {"0080ff", std::nullopt},
        {"nocolour", std::nullopt},
        {"", std::nullopt},
    };
    // Names match without regard to case, and hex is only six or eight digits after "#";
    // three-digit, signed, prefixed or unprefixed forms give no colour.
    for (const Case &c : cases)
        EXPECT_EQ(colourFromText(QString::fromUtf8(c.text)), c.colour) << c.text;
}

TEST(CommandLineOptions, PageListsWithRanges)
{
    struct Case {
        const char *list;
        std::optional<std::vector<int>> pages;
    } cases[] = {
        {"1", std::vector<int>{1}},
        {"3,1", std::vector<int>{3, 1}},
        {"2-4", std::vector<int>{2, 3, 4}},
        {"1, 4-5,1", std::vector<int>{1, 4, 5, 1}},
        {"0", std::nullopt},
        {"6", std::nullopt},
        {"4-2", std::nullopt},
        {"1-9", std::nullopt},
        {"1-2-3", std::nullopt},
        {"a", std::nullopt},
        {"1,", std::nullopt},
    };
    // The list is checked against 5 pages: each number must lie in 1..5, so "0", "6" and "1-9"
    // fail. A range must not run downwards, and it expands inclusively ("2-4" gives 2, 3, 4).
    // Order and repeats are kept ("1, 4-5,1" gives 1, 4, 5, 1), a space after a comma is allowed,
    // and an empty item after a trailing comma is refused.
    for (const Case &c : cases)
        EXPECT_EQ(pagesFromRangeList(QString::fromUtf8(c.list), 5), c.pages) << c.list;
}

}   // namespace
