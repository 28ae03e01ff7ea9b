// Tests of the user defaults: the file round trip, typed reads, merging and bad files.
#include "platform/foundation/user_defaults.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Warning texts caught by recordWarning during a test. SetUp clears the list, so each test sees
// only its own. It is a global because a Qt message handler is a plain function pointer and cannot
// reach the fixture.
QStringList warnings;

// Keeps only QtWarningMsg messages. Other types are dropped here and not passed on to the handler
// that was installed before.
void recordWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings << message;
}

// Points the preferences folder at a fresh temporary directory and records warnings.
class UserDefaultsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Kept so TearDown can put the variable back after the test has pointed it elsewhere.
        savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        // Must come before standardFilePath(), which builds its answer from XDG_CONFIG_HOME. That
        // makes path fall inside the temporary folder.
        qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
        path = UserDefaults::standardFilePath();
        warnings.clear();
        // The handler that was replaced is stored so TearDown can reinstall it; the two steps undo
        // each other in reverse order.
        previousHandler = qInstallMessageHandler(recordWarning);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        qputenv("XDG_CONFIG_HOME", savedConfigHome);
    }

    QByteArray fileBytes(const QString &name) const
    {
        QFile file(name);
        // A file that cannot be opened reads as an empty array, so a missing file and an empty
        // file compare alike.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Overwrites the defaults file at path with exactly these bytes. A failed open fails the test
    // before anything is written.
    void writeBytes(const QByteArray &bytes) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The folder and everything in it are removed when the fixture is destroyed, so no test sees
    // another's files.
    QTemporaryDir folder;
    QString path;
    QByteArray savedConfigHome;
    QtMessageHandler previousHandler = nullptr;
};

TEST_F(UserDefaultsTest, FileLivesInTheConfigFolder)
{
    EXPECT_EQ(path, folder.path() + "/kestrum.Vekanto.plist");
    qputenv("XDG_CONFIG_HOME", "relative/folder");   // not absolute: ignored
    EXPECT_EQ(UserDefaults::standardFilePath(), QDir::homePath() + "/.config/kestrum.Vekanto.plist");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserDefaults::standardFilePath(), QDir::homePath() + "/.config/kestrum.Vekanto.plist");
}

TEST_F(UserDefaultsTest, RoundTripThroughTheFile)
{
    // The values cover an integer, a float, a string, a nested dictionary holding raw bytes, a
    // string list with a non-ASCII character, a bool and a double. Each must come back equal after
    // a trip through the file.
    PropertyList prefs = PropertyList::dictionary();
    prefs.insert("rulerUnit", PropertyList::fromInt(2));
    prefs.insert("gridScale", PropertyList::fromFloat(1.3f));
    prefs.insert("fRulerFrameH", "{{50, 50}, {600, 40}}");
    PropertyList colors = PropertyList::dictionary();
    // The length 16 counts every byte of the literal except its terminator, so the high bytes at
    // the end are stored as data.
    colors.insert("cwMarker1", PropertyList::fromData(QByteArray("\x04\x0bstreamtyped\x81\xe8\x03", 16)));
    PropertyList recent = PropertyList::fromStringList({"Helvetica", QString::fromUtf8("Zapf Dingbats \u00e9")});
    {
        // The writer lives in its own scope, so it is gone before the read-only reader opens the
        // file.
        UserDefaults defaults(path);
        defaults.setObject(prefs, DefaultsKey::Prefs);
        defaults.setObject(colors, DefaultsKey::Colors);
        defaults.setObject(recent, DefaultsKey::MyFonts);
        defaults.setObject("1.5.1", DefaultsKey::Version);
        defaults.setBool(true, "flag");
        defaults.setDouble(0.25, "ratio");
        ASSERT_TRUE(defaults.synchronize());
    }
    // The file on disk is written as XML.
    EXPECT_TRUE(fileBytes(path).startsWith("<?xml"));

    UserDefaults reread(path, UserDefaults::Access::ReadOnly);
    EXPECT_EQ(reread.dictionaryForKey(DefaultsKey::Prefs), prefs);
    EXPECT_EQ(reread.dictionaryForKey(DefaultsKey::Colors), colors);
    EXPECT_EQ(reread.arrayForKey(DefaultsKey::MyFonts), recent);
    EXPECT_EQ(reread.stringForKey(DefaultsKey::Version), "1.5.1");
    EXPECT_TRUE(reread.boolForKey("flag"));
    EXPECT_EQ(reread.doubleForKey("ratio"), 0.25);
    // On top of the dictionary comparison, the float is read back through floatValue() and matched
    // to 1.3f within float rounding.
    EXPECT_FLOAT_EQ(reread.dictionaryForKey(DefaultsKey::Prefs).value("gridScale").floatValue(), 1.3f);
}

TEST_F(UserDefaultsTest, PendingChangesAreWrittenOnDestruction)
{
    {
        // The temporary object is destroyed at the end of this statement without a synchronize().
        // Reading 7 back shows that destruction writes pending changes.
        UserDefaults(path).setInteger(7, "startUp");
    }
    EXPECT_EQ(UserDefaults(path).integerForKey("startUp"), 7);
}

TEST_F(UserDefaultsTest, TypedReadsFollowThePropertyListRules)
{
    struct Case {
        PropertyList value;
        int integer;
        float real;
        bool yes;
        const char *string;   // nullptr: a null string
    };
    // Each row gives a stored value and what the integer, float, bool and string reads return. A
    // string is read by its leading number: "12abc" gives 12, and " 2.5" gives 2 as an integer and
    // 2.5 as a float. "YES" reads true with integer 0, and "NO" reads false. Numbers read as their
    // decimal text, and true reads as "1". Data, a dictionary and a null value give zeros, false
    // and a null string.
    const Case cases[] = {
        {"12abc", 12, 12.0f, true, "12abc"},
        {"YES", 0, 0.0f, true, "YES"},
        {"NO", 0, 0.0f, false, "NO"},
        {" 2.5", 2, 2.5f, true, " 2.5"},
        {PropertyList::fromInt(3), 3, 3.0f, true, "3"},
        {PropertyList::fromDouble(-1.75), -1, -1.75f, true, "-1.75"},
        {PropertyList::fromBool(true), 1, 1.0f, true, "1"},
        {PropertyList::fromData("x"), 0, 0.0f, false, nullptr},
        {PropertyList::dictionary(), 0, 0.0f, false, nullptr},
        {PropertyList(), 0, 0.0f, false, nullptr},
    };
    UserDefaults defaults(path);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.stringValue().toStdString());
        // Every case overwrites the same key, so each read sees only the value just set.
        defaults.setObject(c.value, "key");
        EXPECT_EQ(defaults.integerForKey("key"), c.integer);
        EXPECT_EQ(defaults.floatForKey("key"), c.real);
        EXPECT_EQ(defaults.boolForKey("key"), c.yes);
        EXPECT_EQ(defaults.stringForKey("key"), c.string ? QString::fromUtf8(c.string) : QString());
        // Needed on top of the line above, because a null and an empty QString compare equal in
        // Qt.
        EXPECT_EQ(defaults.stringForKey("key").isNull(), c.string == nullptr);
    }
    // Container reads of a plain string give a value that tests false, not an empty container.
    defaults.setObject("not a dictionary", "key");
    EXPECT_FALSE(defaults.dictionaryForKey("key"));
    EXPECT_FALSE(defaults.arrayForKey("key"));
}

TEST_F(UserDefaultsTest, SynchronizeMergesWhatOtherProcessesWrote)
{
    // Two writers share one file. Each synchronize() merges in what the other wrote and keeps its
    // own newer changes.
    UserDefaults app(path);
    UserDefaults other(path);
    app.setObject("app", "a");
    app.setObject("app", "shared");
    ASSERT_TRUE(app.synchronize());

    other.setObject("other", "b");
    other.setObject("other", "shared");   // changed here last: this one wins
    ASSERT_TRUE(other.synchronize());
    EXPECT_EQ(other.stringForKey("a"), "app");   // kept, and read back

    // A removal is a change too. After this synchronize() the key is gone from the file, while the
    // key from the other writer ("b") and its later "shared" value come in.
    app.removeObjectForKey("a");
    ASSERT_TRUE(app.synchronize());
    EXPECT_EQ(app.stringForKey("b"), "other");
    EXPECT_EQ(app.stringForKey("shared"), "other");

    // Reading the file fresh shows what the two writers left on disk.
    UserDefaults plugin(path, UserDefaults::Access::ReadOnly);
    EXPECT_FALSE(plugin.objectForKey("a"));
    EXPECT_EQ(plugin.stringForKey("b"), "other");
}

// The update check changes "lastStates" on its own thread while the main thread does too.
TEST_F(UserDefaultsTest, ConcurrentItemUpdatesAreNotLost)
{
    UserDefaults defaults(path);
    // Both threads call updateObjectForKey on the same object, 200 times each, under distinct
    // prefixes "t" and "m". That makes 400 distinct keys, and any lost read-modify-write would
    // leave fewer.
    const auto writer = [&](const QString &prefix) {
        for (int i = 0; i < 200; ++i)
            defaults.updateObjectForKey(DefaultsKey::LastStates, [&](PropertyList &dict) {
                dict.insert(prefix + QString::number(i), PropertyList::fromInt(i));
            });
    };
    std::thread other(writer, QStringLiteral("t"));
    writer(QStringLiteral("m"));
    other.join();
    EXPECT_EQ(defaults.dictionaryForKey(DefaultsKey::LastStates).count(), 400);
}

TEST_F(UserDefaultsTest, ACorruptFileIsKeptAsideAndValuesStartEmpty)
{
    // An XML property list cut off inside its root dictionary.
    const QByteArray garbage = "<?xml version=\"1.0\"?><plist><dict><key>prefs</key><dict>";
    writeBytes(garbage);

    // Opening the bad file starts from empty values, copies the bytes to path + ".corrupt" and
    // logs exactly one warning naming that copy.
    UserDefaults defaults(path);
    EXPECT_FALSE(defaults.objectForKey("prefs"));
    EXPECT_EQ(fileBytes(path + ".corrupt"), garbage);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(path + ".corrupt")) << warnings[0].toStdString();

    // After the bad file is set aside, writing works as usual and replaces it.
    defaults.setInteger(2, "startUp");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(path).integerForKey("startUp"), 2);

    // A second bad file does not replace the first copy.
    writeBytes("not a property list");
    EXPECT_FALSE(UserDefaults(path).objectForKey("prefs"));
    EXPECT_EQ(fileBytes(path + ".corrupt"), garbage);
    EXPECT_EQ(fileBytes(path + ".corrupt-2"), "not a property list");
}

TEST_F(UserDefaultsTest, ACorruptFileFoundWhenSynchronizingIsReplacedByOurValues)
{
    UserDefaults defaults(path);
    defaults.setInteger(5, "rulerUnit");
    ASSERT_TRUE(defaults.synchronize());
    // The root here is an array, not a dictionary. This second synchronize() sets it aside and
    // writes the values held in memory.
    writeBytes("<array><string>wrong root</string></array>");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(path).integerForKey("rulerUnit"), 5);
    EXPECT_TRUE(QFile::exists(path + ".corrupt"));
}

TEST_F(UserDefaultsTest, AReadOnlyReaderChangesNothingOnDisk)
{
    // With read-only access, synchronize() reports success but writes nothing and copies nothing.
    // The change stays in memory only.
    writeBytes("garbage");
    UserDefaults plugin(path, UserDefaults::Access::ReadOnly);
    plugin.setInteger(1, "x");
    EXPECT_TRUE(plugin.synchronize());
    EXPECT_EQ(fileBytes(path), "garbage");
    EXPECT_FALSE(QFile::exists(path + ".corrupt"));
}

TEST_F(UserDefaultsTest, AFailedWriteKeepsTheChangesPending)
{
    // An empty file now sits where the blocked path needs a folder, so the write cannot create its
    // file.
    writeBytes("");
    const QString blocked = path + "/kestrum.Vekanto.plist";   // its folder is a file
    UserDefaults defaults(blocked);
    defaults.setInteger(3, "x");
    // The failed write returns false and logs a warning, but the value set in memory stays
    // readable.
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(defaults.integerForKey("x"), 3);
    EXPECT_FALSE(warnings.isEmpty());

    // Once the file is gone, the next synchronize() makes the folder and writes the change that
    // was still pending.
    ASSERT_TRUE(QFile::remove(path));   // the folder can be made now
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(blocked).integerForKey("x"), 3);
}

}   // namespace

namespace {

// The elements of a property list's XML (each key, value and container); -1 for no XML.
int elementCount(const QByteArray &xml)
{
    // Counts start elements only, one per key, value or container. Any XML error makes the count
    // -1.
    QXmlStreamReader reader(xml);
    int count = 0;
    while (!reader.atEnd())
        count += reader.readNext() == QXmlStreamReader::StartElement;
    return reader.hasError() ? -1 : count;
}

}   // namespace

// Every single-byte change of a preferences file, opened, changed and written: the file is
// either set aside whole (its ".corrupt" copy holds it byte for byte) or written back with all
// that it held and the change: what was read in part never becomes a smaller file on disk.
TEST_F(UserDefaultsTest, NoChangedByteMakesASmallerFile)
{
    {
        UserDefaults defaults(path);
        PropertyList prefs = PropertyList::dictionary();
        prefs.insert("gridX", PropertyList::fromInt(12));
        prefs.insert("gridY", PropertyList::fromInt(14));
        prefs.insert("unit", PropertyList(QStringLiteral("mm")));
        prefs.insert("zoom", PropertyList::fromDouble(1.5));
        prefs.insert("snap", PropertyList::fromBool(true));
        defaults.setObject(prefs, "prefs");
        PropertyList colors = PropertyList::dictionary();
        colors.insert("well1", PropertyList::fromData(QByteArray("\x04\x0bstreamtyped", 13)));
        defaults.setObject(colors, "colors");
        PropertyList recent = PropertyList::array();
        recent.append(PropertyList(QStringLiteral("12 pt")));
        recent.append(PropertyList(QStringLiteral("14 pt")));
        defaults.setObject(recent, "mySizes");
        ASSERT_TRUE(defaults.synchronize());
    }
    const QByteArray whole = fileBytes(path);
    const int wholeElements = elementCount(whole);
    // The written file must have more than 20 elements, so the flips below touch many kinds of
    // markup.
    ASSERT_GT(wholeElements, 20);
    int setAside = 0, writtenBack = 0;
    for (qsizetype at = 0; at < whole.size(); ++at) {
        QByteArray changed = whole;
        // Flipping the lowest bit turns, for example, '<' (0x3C) into '=' (0x3D), or 'y' into 'x',
        // so one byte at a time the file breaks or changes.
        changed[at] = char(changed[at] ^ 0x01);
        SCOPED_TRACE(testing::Message() << "byte " << at << ": "
                                        << changed.mid(std::max<qsizetype>(0, at - 20), 40).constData());
        // Emptying the folder first keeps a ".corrupt" copy from an earlier byte from deciding the
        // branch below.
        for (const QString &file : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(folder.filePath(file));
        writeBytes(changed);
        {
            UserDefaults defaults(path);
            defaults.setInteger(1, "touched");
            ASSERT_TRUE(defaults.synchronize());
        }
        // Set aside: the copy must hold the changed bytes exactly.
        if (QFile::exists(path + ".corrupt")) {
            ++setAside;
            EXPECT_EQ(fileBytes(path + ".corrupt"), changed);
            continue;
        }
        ++writtenBack;
        // Written back: the changed bytes must still parse, and the new file must hold at least
        // their elements plus the two for "touched".
        const int before = elementCount(changed);
        ASSERT_GE(before, 0);
        // The new key and its value, unless the change had named a key "touched".
        EXPECT_GE(elementCount(fileBytes(path)), before + 2 - (changed.contains("<key>touched</key>") ? 2 : 0));
    }
    // Both outcomes must occur at least once across all the flips.
    EXPECT_GT(setAside, 0);
    EXPECT_GT(writtenBack, 0);
}
