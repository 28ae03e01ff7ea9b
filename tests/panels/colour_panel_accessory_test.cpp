// The colour panel's accessory and the colour-list files: images limited in size, the add
// button, colours added to lists (never twice under one name), the default pattern list.
#include "panels/colour_panel_accessory.h"

#include "panels/document_dialogs.h"
#include "platform/foundation/archive_coder_registry.h"
#include "platform/foundation/archiver.h"
#include "platform/image/image_file.h"
#include "platform/image/image_pattern.h"
#include "platform/image/image_pattern_coder.h"
#include "tests/support/machine_load.h"
#include "tests/support/widget_app.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {

// A pattern colour as the pattern coder writes it: its picture's PNG under our own class.
struct PatternInArchive {
    QByteArray png;
};

class RecordedAlerts : public DocumentDialogs {
public:
    void showAlert(QWidget *, const QString &title, const QString &message) override
    {
        alerts << title + QLatin1Char('|') + message;
    }
    QStringList alerts;
};

class ColourAccessory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureWidgetApp();
        registerPatternColorCoders(ArchiveCoderRegistry::shared());
        ArchiveCoderRegistry::shared().registerEncoder<PatternInArchive>(
            [](Archiver &out, const PatternInArchive &pattern) {
                out.beginObject({{"VekPatternColor", 1}, {"NSObject", 0}});
                out.encodeObject(PropertyList::fromData(pattern.png));
                return true;
            });
        qputenv("XDG_DATA_HOME", folder.path().toLocal8Bit());
        setDocumentDialogs(&dialogs);
        accessory = std::make_unique<ColourPanelAccessory>();
    }
    void TearDown() override { setDocumentDialogs(nullptr); }
    static Image imageOf(int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::blue);
        return Image(image);
    }
    QTemporaryDir folder;
    RecordedAlerts dialogs;
    std::unique_ptr<ColourPanelAccessory> accessory;
};

TEST_F(ColourAccessory, ImagesAreLimitedAndAddNeedsImageAndName)
{
    EXPECT_FALSE(accessory->addButton().isEnabled());
    accessory->takeImage(imageOf(1024, 256));
    EXPECT_EQ(accessory->image().size(), Size(512, 128));
    EXPECT_FALSE(accessory->addButton().isEnabled());
    accessory->nameField().setText(QStringLiteral("Blue"));
    EXPECT_TRUE(accessory->addButton().isEnabled());
    accessory->nameField().clear();
    EXPECT_FALSE(accessory->addButton().isEnabled());
    accessory->takeImage(imageOf(40, 30));
    EXPECT_EQ(accessory->image().size(), Size(40, 30));
}

TEST_F(ColourAccessory, AddingMakesAListOnceAndRefusesATakenName)
{
    accessory->takeImage(imageOf(8, 8));
    accessory->nameField().setText(QStringLiteral("Blue"));
    accessory->addToColorList();   // no list yet: a new one
    EXPECT_EQ(accessory->store().listNames(), QStringList{QStringLiteral("New")});
    EXPECT_EQ(accessory->listChooser().currentText(), QStringLiteral("New"));
    ASSERT_EQ(accessory->colourView().count(), 1);
    EXPECT_EQ(accessory->colourView().item(0)->text(), QStringLiteral("Blue"));
    const auto list = accessory->store().list(QStringLiteral("New"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list.value->colors.size(), 1u);
    EXPECT_EQ(list.value->colors[0].second.kind(), Color::Kind::Pattern);

    accessory->addToColorList();
    EXPECT_EQ(dialogs.alerts,
              QStringList{QStringLiteral("Error...|You already have a color named Blue in this list.")});
    EXPECT_EQ(accessory->store().list(QStringLiteral("New")).value->colors.size(), 1u);
}

TEST_F(ColourAccessory, TheDefaultPatternsComeAgainUnderANumberedName)
{
    accessory->addDefaultPatternColors();
    accessory->addDefaultPatternColors();
    EXPECT_EQ(accessory->store().listNames(),
              (QStringList{QStringLiteral("Vekanto Patterns"), QStringLiteral("Vekanto Patterns 1")}));
    const auto patterns = accessory->store().list(QStringLiteral("Vekanto Patterns"));
    ASSERT_TRUE(patterns);
    ASSERT_FALSE(patterns.value->colors.empty());
    for (const auto &[name, color] : patterns.value->colors)
        EXPECT_EQ(color.kind(), Color::Kind::Pattern) << name.toStdString();
    EXPECT_EQ(accessory->listChooser().currentText(), QStringLiteral("Vekanto Patterns 1"));
    EXPECT_EQ(accessory->colourView().count(), int(patterns.value->colors.size()));
    ASSERT_EQ(dialogs.alerts.size(), 2);
    EXPECT_TRUE(dialogs.alerts[1].startsWith(QStringLiteral("Default patterns are added to the Color Panel.|")));
}

// A list whose file is damaged shows why instead of its colours, and adding to it leaves the
// file as it was: the colour goes to a new list.
TEST_F(ColourAccessory, ADamagedListShowsWhyAndIsNotWrittenOver)
{
    ColorList list{QStringLiteral("Mixed"), {}, {}, {}};
    list.add(QStringLiteral("Red"), Color::redColor());
    list.add(QStringLiteral("Green"), Color::greenColor());
    const QByteArray whole = colorListData(list);
    ASSERT_TRUE(QDir().mkpath(accessory->store().folder()));
    QFile file(accessory->store().filePathFor(QStringLiteral("Mixed")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(whole.left(whole.size() - 3));
    file.close();

    accessory->reloadLists(QStringLiteral("Mixed"));
    ASSERT_EQ(accessory->colourView().count(), 1);
    const QListWidgetItem *why = accessory->colourView().item(0);
    EXPECT_TRUE(why->text().startsWith(QStringLiteral("The color list Mixed cannot be read: ")))
        << why->text().toStdString();
    EXPECT_EQ(why->flags(), Qt::NoItemFlags);

    accessory->takeImage(imageOf(8, 8));
    accessory->nameField().setText(QStringLiteral("Blue"));
    accessory->addToColorList();
    EXPECT_EQ(dialogs.alerts, QStringList{QStringLiteral(
                                  "The color list Mixed is read-only.|Part of it could not be read, so it is not "
                                  "written over. The color was added to the new list New.")});
    EXPECT_EQ(accessory->listChooser().currentText(), QStringLiteral("New"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), whole.left(whole.size() - 3));
}

// A list with a colour of an unknown kind shows the colours it could read under a line that
// says what was left out; a colour added goes to the same list, after the colour left out,
// which stays in the file byte for byte.
TEST_F(ColourAccessory, APartlyReadListKeepsWhatItCannotShow)
{
    ColorList list{QStringLiteral("Two"), {}, {}, {}};
    list.add(QStringLiteral("Red"), Color::redColor());
    list.add(QStringLiteral("Green"), Color::colorWithCalibratedRed(0, 1, 0, 1));
    QByteArray data = colorListData(list);
    data[data.indexOf("c\x01") + 1] = 9;   // the first colour's kind
    ASSERT_TRUE(QDir().mkpath(accessory->store().folder()));
    QFile file(accessory->store().filePathFor(list.name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();

    accessory->reloadLists(list.name);
    ASSERT_EQ(accessory->colourView().count(), 2);
    const QListWidgetItem *note = accessory->colourView().item(0);
    EXPECT_EQ(note->flags(), Qt::NoItemFlags);
    EXPECT_TRUE(note->text().startsWith(
        QStringLiteral("The color list Two keeps what it cannot show: left out colour 1 of 2, \"Red\", at byte ")))
        << note->text().toStdString();
    EXPECT_TRUE(note->text().endsWith(QStringLiteral(": NSColor kind 9 is not supported")))
        << note->text().toStdString();
    EXPECT_EQ(accessory->colourView().item(1)->text(), QStringLiteral("Green"));

    accessory->takeImage(imageOf(8, 8));
    accessory->nameField().setText(QStringLiteral("Blue"));
    accessory->addToColorList();
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join(u'\n').toStdString();
    EXPECT_EQ(accessory->listChooser().currentText(), QStringLiteral("Two"));
    ASSERT_EQ(accessory->colourView().count(), 3);
    EXPECT_EQ(accessory->colourView().item(2)->text(), QStringLiteral("Blue"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // The count (the byte before the first group of colour and name) grows; the rest stays.
    const qsizetype count = data.indexOf("@@") - 3;
    ASSERT_EQ(data[count], 2);
    EXPECT_EQ(written[count], 3);
    EXPECT_EQ(written.left(count), data.left(count));
    EXPECT_EQ(written.mid(count + 1, data.size() - count - 1), data.mid(count + 1));
}

// A colour's name comes from its list's file: its tool tip shows it as written, where a tool
// tip would read a name that looks like markup as markup (and load the image it names).
TEST_F(ColourAccessory, AColoursNameShowsAsWrittenInItsToolTip)
{
    const QString name = QStringLiteral("<b>Red</b> & <img src=\"%1\">").arg(folder.filePath(QStringLiteral("x.png")));
    ColorList list{QStringLiteral("Marked"), {}, {}, {}};
    list.add(name, Color::redColor());
    ASSERT_TRUE(QDir().mkpath(accessory->store().folder()));
    QFile file(accessory->store().filePathFor(list.name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(colorListData(list));
    file.close();

    accessory->reloadLists(list.name);
    ASSERT_EQ(accessory->colourView().count(), 1);
    EXPECT_EQ(accessory->colourView().item(0)->text(), name);
    // What QToolTip shows: text that might be rich is read as rich.
    const QString tip = accessory->colourView().item(0)->toolTip();
    QTextDocument shown;
    if (Qt::mightBeRichText(tip))
        shown.setHtml(tip);
    else
        shown.setPlainText(tip);
    EXPECT_EQ(shown.toPlainText(), name) << tip.toStdString();
}

// Damaged 16-colour lists, opened and added to: a list read in part takes the colour after
// the colours it left out, which stay in the file byte for byte (only the count changes); a
// list that does not read is never written over, and the colour goes to a new list. The
// notes name each colour left out. (The reader's own test changes every byte.)
TEST(ColourListStoreFiles, APartlyReadListIsNeverWrittenSmaller)
{
    QTemporaryDir folder;
    const ColourListStore store(folder.path());
    const char *names[] = {"Base03", "Base02", "Base01", "Base00",  "Base0",  "Base1", "Base2", "Base3",
                           "Yellow", "Orange", "Red",    "Magenta", "Violet", "Blue",  "Cyan",  "Green"};
    ColorList solarized{QStringLiteral("Solarized"), {}, {}, {}};
    for (int i = 0; i < 16; ++i)
        solarized.add(QStringLiteral("Solarized %1").arg(QLatin1String(names[i])),
                      Color::colorWithCalibratedRed(float(i) / 16, 0.5f, 1 - float(i) / 16, 1));
    const QByteArray whole = colorListData(solarized);
    const qsizetype className = whole.indexOf("NSColor");
    const qsizetype firstKind = whole.indexOf("c\x01", whole.indexOf("NSObject")) + 1;
    const qsizetype count = whole.indexOf("@@") - 3;
    ASSERT_GT(className, 0);
    ASSERT_EQ(whole[firstKind], 1);
    ASSERT_EQ(whole[count], 16);

    struct Case {
        const char *what;
        qsizetype at;
        char byte;
        int colorsRead;   // -1: the list does not read at all
        const char *firstLeftOut;
    };
    const Case cases[] = {
        {"the first colour of an unknown kind", firstKind, 7, 15, "\"Solarized Base03\""},
        {"a letter of the colour class's name", className + 3, 'l', 0, "\"Solarized Base03\""},
        {"the last byte", whole.size() - 1, '\x01', -1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(store.filePathFor(QStringLiteral("New")));
        QByteArray damaged = whole;
        damaged[c.at] = c.byte;
        QFile file(store.filePathFor(solarized.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();

        const auto read = store.list(solarized.name);
        if (c.colorsRead < 0) {
            EXPECT_FALSE(read);
        } else {
            ASSERT_TRUE(read) << read.error.toStdString();
            EXPECT_EQ(int(read.value->colors.size()), c.colorsRead);
            EXPECT_EQ(read.value->leftOut.size(), 16 - c.colorsRead);
            EXPECT_TRUE(read.value->leftOut.value(0).contains(QLatin1String(c.firstLeftOut)))
                << read.value->leftOut.value(0).toStdString();
        }
        QString addedTo;
        EXPECT_EQ(store.addColor(solarized.name, QStringLiteral("Added"), Color::whiteColor(), &addedTo),
                  c.colorsRead < 0 ? ColourListStore::AddResult::AddedToNewList : ColourListStore::AddResult::Added);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        file.close();
        if (c.colorsRead < 0) {
            EXPECT_EQ(addedTo, QStringLiteral("New"));
            EXPECT_EQ(written, damaged);
        } else {
            EXPECT_EQ(addedTo, solarized.name);
            EXPECT_EQ(written.left(count), damaged.left(count));
            EXPECT_EQ(written[count], 17);
            EXPECT_EQ(written.mid(count + 1, damaged.size() - count - 1), damaged.mid(count + 1));
            // A second addition, read back with the first: nothing left out is lost.
            EXPECT_EQ(store.addColor(solarized.name, QStringLiteral("Again"), Color::blackColor()),
                      ColourListStore::AddResult::Added);
            EXPECT_EQ(store.addColor(solarized.name, QStringLiteral("Solarized Base03"), Color::blackColor()),
                      ColourListStore::AddResult::Duplicate);
            const auto reread = store.list(solarized.name);
            ASSERT_TRUE(reread);
            EXPECT_EQ(int(reread.value->colors.size()), c.colorsRead + 2);
            EXPECT_EQ(reread.value->leftOut.size(), read.value->leftOut.size());
        }
        const auto made = store.list(addedTo);
        ASSERT_TRUE(made);
        EXPECT_TRUE(made.value->contains(QStringLiteral("Added")));
    }
}

// Forty pattern colours over one 4096 x 4096 picture, stored once in the list's file: the
// picture is decoded once for all of them and their swatches are made from it once; opening
// the list in the panel takes a few seconds at most (decoding it for each colour took
// gigabytes).
TEST_F(ColourAccessory, PatternColoursSharingAPictureDecodeItOnce)
{
    QImage picture(4096, 4096, QImage::Format_RGB32);
    picture.fill(qRgb(20, 120, 60));
    const QByteArray png = encodeBitmap(BitmapRep(picture), BitmapCodec::Png);
    picture = QImage();
    // The pattern coder's layout, its picture written once and referred to again.
    Archiver out;
    out.encodeInt(1);
    out.beginGroup("@i");
    out.encodeObject(std::any());
    out.encodeInt(40);
    out.endGroup();
    for (int i = 0; i < 40; ++i) {
        out.beginGroup("@@");
        out.encodeObject(PatternInArchive{png});
        out.encodeStringObject(QStringLiteral("Leaf %1").arg(i));
        out.endGroup();
    }
    ASSERT_FALSE(out.failed()) << out.error().toStdString();
    ASSERT_LT(out.archivedData().size(), 2 * png.size());
    ASSERT_TRUE(QDir().mkpath(accessory->store().folder()));
    QFile file(accessory->store().filePathFor(QStringLiteral("Leaves")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(out.archivedData());
    file.close();

    const auto list = accessory->store().list(QStringLiteral("Leaves"));
    ASSERT_TRUE(list && list.value->isWhole()) << list.error.toStdString();
    ASSERT_EQ(list.value->colors.size(), 40u);
    const auto pixelsOf = [](const Color &color) {
        return dynamic_cast<const ImagePatternTile &>(*color.patternImage()).image().bitmap().toQImage().cacheKey();
    };
    for (const auto &[name, color] : list.value->colors)
        EXPECT_EQ(pixelsOf(color), pixelsOf(list.value->colors.front().second)) << name.toStdString();

    QElapsedTimer clock;
    clock.start();
    accessory->reloadLists(QStringLiteral("Leaves"));
    EXPECT_EQ(accessory->colourView().count(), 40);
    EXPECT_LT(clock.elapsed(), boundInThisBuildOnThisMachine(3000));
}

}   // namespace
