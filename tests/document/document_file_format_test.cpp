// The document file: both stored forms round trip every value, page subsets move objects,
// the clipboard form, and damaged or hostile data gives the error or a partial document.
#include "document/vek_document.h"

#include "model/object_drawing.h"
#include "model/vek_group.h"
#include "model/vek_obj_format.h"
#include "model/vek_obj_image.h"
#include "model/vek_obj_path.h"
#include "model/vek_obj_text.h"
#include "model/vek_obj_text_layout.h"
#include "platform/foundation/address_space_limit.h"
#include "platform/foundation/archiving.h"
#include "platform/foundation/plist_text_format.h"
#include "platform/graphics/graphics_context.h"
#include "platform/text/rtf.h"
#include "tests/model/fakes.h"
#include "tests/support/gui_app.h"
#include "tests/support/machine_load.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <iostream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Builds a filled oval path object of a fixed 60 by 40 size whose bounds are set to the same
// rectangle as its path, so that the object's frame and its drawn shape agree.
std::shared_ptr<VekObject> pathAt(float x, float y, const Color &fill)
{
    auto o = VekObjPath::create();
    o->setBezierPath(BezierPath::bezierPathWithOvalInRect(Rect(x, y, 60, 40)));
    o->setBounds(Rect(x, y, 60, 40));
    o->setFillColor(fill);
    o->setDrawsFill(true);
    o->setLineWidth(3);
    return o;
}

// A document of every kind built so far, groups three deep, metadata, header and footer
// cells, shadow and background colour.
std::unique_ptr<VekDocument> richDocument()
{
    // The oval at y 900 and the plain object at y 1700 lie lower down the three pages; the
    // 1800-pixel height of drawn() is what keeps the object at y 1700 (bottom edge 1730) inside
    // the picture.
    auto doc = std::make_unique<VekDocument>();
    doc->setNumberOfPages(3);
    std::vector<std::shared_ptr<VekObject>> objects = {
        pathAt(20, 20, Color::redColor()), pathAt(100, 60, Color::blueColor()), pathAt(40, 900, Color::greenColor())};
    auto image = VekObjImage::create();
    QImage pixels(8, 4, QImage::Format_RGB888);
    pixels.fill(Qt::darkCyan);
    image->setImage(Image(pixels));
    image->setBounds(Rect(200, 200, 80, 40));
    objects.push_back(image);
    auto field = VekObjFormat::create();
    field->setBounds(Rect(300, 800, 30, 20));
    objects.push_back(field);
    auto plain = VekObject::create();
    plain->setBounds(Rect(10, 1700, 30, 30));
    objects.push_back(plain);
    // Each object goes in at index i, so the document's list keeps the vector's order and
    // objects[n] below names the same object as position n in the document.
    for (size_t i = 0; i < objects.size(); ++i)
        doc->insertObject(objects[i], int(i), false);
    // Each call groups an object that already belongs to the group made before it, so the groups
    // nest; after the round trip the group g2 is expected to hold four objects: both first paths,
    // the image and the field.
    doc->groupObjects({objects[0], objects[1]});
    doc->groupObjects({objects[0], objects[3]});
    doc->groupObjects({objects[3], objects[4]});
    doc->setAuthor(QStringLiteral("Ann Author"));
    doc->setTitle(QStringLiteral("Ti\u00fcle"));
    doc->setKeywords(QStringLiteral("one, two"));
    doc->setAddBorder(1);
    // The header cell is stored as RTFD data covering all six characters of its text, while
    // footerFont stays a plain string, so both kinds of cell value pass through the stored forms.
    PropertyList cells = PropertyList::dictionary();
    cells.insert(QStringLiteral("headerLeft"),
                 PropertyList::fromData(RTFDFromRange(AttributedString(QStringLiteral("Header")), TextRange{0, 6})));
    cells.insert(QStringLiteral("footerFont"), PropertyList(QStringLiteral("Helvetica")));
    doc->setBorderInfo(cells);
    doc->setShadowState(1);
    doc->setShadowAngle(135);
    doc->setShadowColor(Color::colorWithCalibratedRed(0.2f, 0.3f, 0.4f, 0.5f));
    doc->setBackgroundColor(Color::colorWithCalibratedRed(1, 1, 0.9f));
    doc->setLinkTextULine(0);
    PrintInfo info = doc->printInfo();
    info.paperName = QStringLiteral("Letter");
    info.paperSize = {612, 792};
    info.leftMargin = 20;
    doc->setPrintInfo(info);
    // A resolution other than the default, checked to be 144 after reading back.
    doc->setResolution(144);
    return doc;
}

// Renders every object into a white picture large enough for all objects of richDocument, so two
// documents can be compared pixel for pixel.
QImage drawn(VekDocument &doc)
{
    QImage pixels(400, 1800, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::white);
    // The context and its scope stay alive for the whole loop, while drawObject is given no target
    // of its own.
    GraphicsContext context(pixels);
    GraphicsContext::Scope scope(context);
    // Walks the list from its end, so the first object in the document is drawn last, over the
    // others.
    for (auto it = doc.objects().rbegin(); it != doc.objects().rend(); ++it)
        drawObject(**it, nullptr, false);
    return pixels;
}

// Three linked text boxes (a shape between the first two) holding a text that overflows the
// first and ends the second at a box break, with an anchor, a link to it and a link to a
// web page.
std::unique_ptr<VekDocument> linkedTextDocument()
{
    // Two pages; the boxes stand at y 60, 310 and 560 (60 + 250 × i), each 180 by 70.
    auto doc = std::make_unique<VekDocument>();
    doc->setNumberOfPages(2);
    std::vector<std::shared_ptr<VekObjText>> boxes;
    for (int i = 0; i < 3; ++i) {
        auto box = VekObjText::create();
        box->setBounds(Rect(40, 60 + 250 * float(i), 180, 70));
        box->setContents(AttributedString());
        boxes.push_back(box);
    }
    doc->insertObject(boxes[0], 0, false);
    // The path goes in at index 1, between the first two boxes, so the linked boxes are not next
    // to each other in the object list.
    doc->insertObject(pathAt(300, 60, Color::redColor()), 1, false);
    doc->insertObject(boxes[1], 2, false);
    doc->insertObject(boxes[2], 3, false);
    // Links box 0 to box 1 and box 1 to box 2; the read-back test expects connectedTextObject and
    // preceedingConnectedTextObject to follow these links.
    boxes[0]->setGroupWithNext(true);
    boxes[1]->setGroupWithNext(true);

    TextAttributes body;
    body.font = Font{QStringLiteral("DejaVuSerif"), 12};
    QString words;
    // Sixty words "word0 " to "word59 "; a box break is put before word20 so that the second box
    // ends at the break.
    for (int i = 0; i < 60; ++i)
        words += (i == 20 ? QString(QChar(BoxBreakCharacter)) : QString()) + QStringLiteral("word%1 ").arg(i);
    AttributedString text(QStringLiteral("See the target. ") + words + QStringLiteral("Here is the target."), body);
    TextAttributes toAnchor;
    toAnchor.link = QStringLiteral("#target");
    // "See the " is 8 characters long, so the range {8, 6} covers "target" in the opening
    // sentence.
    text.addAttributes(toAnchor, {8, 6});
    TextAttributes web;
    web.link = QStringLiteral("https://example.org/");
    web.foregroundColor = Color::blueColor();
    // The web link covers {16, 6}: the 16 characters of "See the target. " come first, so it marks
    // "word0 ".
    text.addAttributes(web, {16, 6});
    TextAttributes anchor;
    anchor.anchor = QStringLiteral("#target");
    // The text ends in "target.", seven characters; starting 7 from the end and taking 6 marks
    // "target" without the full stop.
    text.addAttributes(anchor, {text.length() - 7, 6});
    boxes[0]->setContents(text);
    // Flows the first box's overflow into box 1 and then box 1's into box 2; the order matters,
    // since box 1 holds nothing to pass on until box 0 has flowed.
    boxes[0]->controlConnection();
    boxes[1]->controlConnection();
    return doc;
}

// Keeps only the text boxes, in document order, so the path between them is skipped and indices
// match boxes[0..2].
std::vector<std::shared_ptr<VekObjText>> textBoxes(const VekDocument &doc)
{
    std::vector<std::shared_ptr<VekObjText>> boxes;
    for (const auto &o : doc.objects())
        if (auto box = std::dynamic_pointer_cast<VekObjText>(o))
            boxes.push_back(box);
    return boxes;
}

// Each line of a box: its characters and where it stands.
std::vector<std::pair<TextRange, Rect>> linesOf(VekObjText &box)
{
    // Lays out the box's current text afresh at the box's size, so equal lines mean both boxes
    // produce the same layout from what they hold.
    TextBoxLayout layout(box, box.contents().text(), box.bounds().size);
    std::vector<std::pair<TextRange, Rect>> lines;
    for (const LineFragment &f : layout.layoutManager().lineFragments())
        lines.emplace_back(f.characters, f.rect);
    return lines;
}

}   // namespace

// Writes each stored form to a real file and reads it back, then compares text, links, anchors,
// chain links, line layout and pixels with the original boxes.
TEST(DocumentFileFormat, LinkedTextBoxesKeepTheirRunsAnchorsLinksBoxBreaksAndLayout)
{
    ensureGuiApp();
    const auto original = linkedTextDocument();
    const auto boxes = textBoxes(*original);
    ASSERT_EQ(boxes.size(), 3u);
    ASSERT_TRUE(boxes[1]->contents().string().endsWith(QChar(BoxBreakCharacter)));
    ASSERT_FALSE(boxes[2]->contents().text().isEmpty());   // the text reaches the last box
    QTemporaryDir dir;
    for (bool textForm : {false, true}) {
        SCOPED_TRACE(textForm ? "text form" : "archive");
        const QString path = dir.filePath(textForm ? "text.vek" : "archive.vek");
        DocumentError error;
        ASSERT_TRUE(original->writeToFile(path, textForm, &error)) << error.description.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        VekDocument back;
        ASSERT_TRUE(back.readFromData(file.readAll(), &error)) << error.description.toStdString();
        // Reading a document leaves nothing on the undo stack.
        EXPECT_FALSE(back.undoManager()->canUndo());
        const auto read = textBoxes(back);
        ASSERT_EQ(read.size(), 3u);
        for (size_t i = 0; i < read.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(read[i]->contents().text(), boxes[i]->contents().text());
            EXPECT_EQ(read[i]->groupWithNext(), boxes[i]->groupWithNext());
            EXPECT_EQ(read[i]->anchorInfoToSave(), boxes[i]->anchorInfoToSave());
            EXPECT_EQ(read[i]->anchorInfo(), boxes[i]->anchorInfo());
            EXPECT_EQ(read[i]->linkInfo(), boxes[i]->linkInfo());
            // Equal line fragments, both ranges and rectangles, show the same line breaks and
            // positions in every box.
            EXPECT_EQ(linesOf(*read[i]), linesOf(*boxes[i]));
        }
        EXPECT_EQ(read[0]->connectedTextObject(), read[1]);
        EXPECT_EQ(read[1]->preceedingConnectedTextObject(), read[0]);
        // The chain read back is already in balance: flowing it again moves nothing.
        read[0]->controlConnection();
        read[1]->controlConnection();
        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(read[i]->contents().text(), boxes[i]->contents().text()) << i;
        // The read-back chain must draw exactly as the original.
        EXPECT_EQ(drawn(back), drawn(*original));
    }
}

TEST(DocumentFileFormat, BothFormsRoundTripEveryValueAndDrawTheSame)
{
    ensureGuiApp();
    const auto original = richDocument();
    // The dictionary of the original for pages 1 to 3 serves as the reference for what a read-back
    // document writes again.
    const PropertyList written = original->vekDocumentDictionaryForObjects(original->objects(),
                                                                           std::vector<int>{1, 2, 3}, true);
    for (bool textForm : {false, true}) {
        SCOPED_TRACE(textForm ? "text form" : "archive");
        const QByteArray data = original->dataOfDocument(textForm);
        // Only the text form begins with an opening brace; the archive form must not.
        EXPECT_EQ(data.startsWith('{'), textForm);
        VekDocument back;
        DocumentError error;
        ASSERT_TRUE(back.readFromData(data, &error)) << error.description.toStdString();
        // A freshly read document counts as unedited and has no undo history.
        EXPECT_FALSE(back.isDocumentEdited());
        EXPECT_FALSE(back.undoManager()->canUndo());
        ASSERT_EQ(back.objects().size(), original->objects().size());
        for (size_t i = 0; i < back.objects().size(); ++i)
            EXPECT_EQ(back.objects()[i]->propertyListRepresentation(),
                      original->objects()[i]->propertyListRepresentation())
                << i;
        EXPECT_EQ(back.groupBaseDictionary(), original->groupBaseDictionary());
        // The nesting built in richDocument survives: the group g2 still holds four objects.
        EXPECT_EQ(back.objectsOfGroup(QStringLiteral("g2")).size(), 4u);
        EXPECT_EQ(back.author(), original->author());
        EXPECT_EQ(back.title(), original->title());
        EXPECT_EQ(back.numberOfPages(), 3);
        EXPECT_EQ(back.resolution(), 144);
        EXPECT_EQ(back.printInfo(), original->printInfo());
        EXPECT_EQ(back.drawAreaSizePerPage(), original->drawAreaSizePerPage());
        EXPECT_EQ(back.linkTextULine(), 0);
        EXPECT_EQ(back.addBorder(), 1);
        EXPECT_EQ(back.borderInfo(), original->borderInfo());
        EXPECT_TRUE(back.shadowState());
        EXPECT_EQ(back.shadowAngle(), 135.0f);
        EXPECT_EQ(back.shadowColor(), original->shadowColor());
        EXPECT_EQ(back.backgroundColor(), original->backgroundColor());
        EXPECT_EQ(drawn(back), drawn(*original));
        // What it writes again is what was read.
        const PropertyList again = back.vekDocumentDictionaryForObjects(back.objects(), std::vector<int>{1, 2, 3},
                                                                        true);
        // Only the objects entry is compared, which checks that reading and writing again changes
        // no object's stored form.
        EXPECT_EQ(again.value(QStringLiteral("objects")), written.value(QStringLiteral("objects")));
    }
}

// The text form holds header and footer cells as RTF a person can read; files that hold
// them as RTFD data (hexadecimal digits), as the text form did before, still read.
TEST(DocumentFileFormat, TheTextFormHoldsHeaderAndFooterCellsAsReadableRtf)
{
    ensureGuiApp();
    const auto original = richDocument();
    TextAttributes bold;
    bold.font = Font{QStringLiteral("Helvetica-Bold"), 11};
    PropertyList cells = original->borderInfo();
    // The footer text holds a non-ASCII dash, and bold Helvetica at 11 points gives a font the
    // read-back footer must keep.
    const AttributedString rich(QStringLiteral("Seite #VPAGE – Entwurf"), bold);
    cells.insert(QStringLiteral("ftMd"), PropertyList::fromData(RTFDFromRange(rich, {0, rich.length()})));
    original->setBorderInfo(cells);

    const QByteArray text = original->dataOfDocument(true);
    // Reads the written text back as a property list to look at how the border cells were stored.
    const PropertyList stored =
        propertyListFromText(text).value(QStringLiteral("borderinfo")).value(QStringLiteral("contents"));
    for (const char *key : {"headerLeft", "ftMd"}) {
        SCOPED_TRACE(key);
        // In the text form each RTFD cell turns into a string that begins as RTF, so its words can
        // be read in the file.
        ASSERT_TRUE(stored.value(QLatin1String(key)).isString());
        EXPECT_TRUE(stored.value(QLatin1String(key)).stringValue().startsWith(QStringLiteral("{\\rtf")));
    }
    EXPECT_TRUE(text.contains("Header"));
    EXPECT_TRUE(text.contains("Seite #VPAGE"));
    // A cell that is a plain string, not RTFD, is stored unchanged.
    EXPECT_EQ(stored.value(QStringLiteral("footerFont")).stringValue(), QStringLiteral("Helvetica"));

    // Writing the dictionary as text directly, without what dataOfDocument does to the cells,
    // gives the older form in which the cells stay data.
    const QByteArray earlier = textPropertyListData(
        original->vekDocumentDictionaryForObjects(original->objects(), std::vector<int>{1, 2, 3}, true));
    ASSERT_FALSE(earlier.contains("Seite"));   // hexadecimal digits
    // Both the readable form and the older data form must read back to the same border info.
    for (const QByteArray &data : {text, earlier}) {
        VekDocument back;
        ASSERT_TRUE(back.readFromData(data, nullptr));
        EXPECT_EQ(back.borderInfo(), original->borderInfo());
        // Decoding the stored footer must give back its exact string and the bold font at position
        // 0.
        const auto footer = attributedStringWithRTFD(back.borderInfo().value(QStringLiteral("ftMd")).dataValue());
        ASSERT_TRUE(footer);
        EXPECT_EQ(footer->string(), rich.string());
        EXPECT_EQ(footer->attributesAt(0).font, bold.font);
    }
}

TEST(DocumentFileFormat, SavingPagesTwoAndFourMovesTheirObjectsUp)
{
    VekDocument doc;
    doc.setNumberOfPages(5);
    // Each object is placed 50 below the top of its own page, so page p's object sits at (p − 1) ×
    // h + 50.
    const float h = doc.drawAreaSizePerPage().height;
    std::vector<std::shared_ptr<VekObject>> onPage;
    for (int page = 1; page <= 5; ++page) {
        auto o = VekObject::create();
        o->setBounds(Rect(10, float(page - 1) * h + 50, 20, 20));
        onPage.push_back(o);
        doc.insertObject(o, page - 1, false);
    }
    doc.groupObjects({onPage[3], onPage[0]});   // the page-4 object keeps its group when moved
    auto everywhere = VekObject::create();
    everywhere->setBounds(Rect(0, 0, 10, 10));
    // An object that repeats on every page is kept whichever pages are saved.
    everywhere->setRepeatType(RepeatKind::EveryPage);
    doc.insertObject(everywhere, 0, false);

    // Saving pages 2 and 4 keeps three objects: the repeating one and the objects of those pages.
    // The page-2 object at h + 50 moves up one page to 50; the page-4 object at 3h + 50 becomes
    // page 2 of the subset and moves to h + 50.
    const PropertyList dict = doc.vekDocumentDictionaryForObjects(doc.objects(), std::vector<int>{2, 4}, false);
    const auto objects = VekDocument::objectsFromVekDocumentDictionary(dict);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]->repeatType(), RepeatKind::EveryPage);
    EXPECT_FLOAT_EQ(objects[1]->bounds().origin.y, 50);       // page 2 -> page 1
    EXPECT_FLOAT_EQ(objects[2]->bounds().origin.y, h + 50);   // page 4 -> page 2
    // The group made with the page-1 object survives on the page-4 object even though its partner
    // is not saved.
    EXPECT_EQ(objects[2]->groupID(), QStringLiteral("g0"));
    EXPECT_EQ(dict.value(QStringLiteral("pages")).intValue(), 2);

    // The clipboard form holds the four keys only.
    const PropertyList clip = doc.vekDocumentDictionaryForObjects({onPage[0]}, std::nullopt, false);
    EXPECT_EQ(clip.keys(), QStringList({"objects", "resolution", "linkTextInfo", "drawInfo"}));
}

TEST(DocumentFileFormat, DamagedAndHostileDataGiveTheErrorOrAPartialDocument)
{
    ensureGuiApp();
    // The text form of the rich document is the base from which the damaged cases below are
    // derived.
    const QByteArray good = richDocument()->dataOfDocument(true);
    struct Case {
        const char *name;
        QByteArray data;
        bool reads;
    };
    QByteArray unknownClass = good;
    // Renames the paths' class to one the reader does not know, leaving the rest of the document
    // intact.
    unknownClass.replace("VekObjPath", "NSWindowXX");
    // Every key has a value of the wrong type or out of range, yet reading is expected to succeed
    // with a usable document.
    QByteArray wrongTypes = "{ objects = 7; pages = \"-5\"; groups = (1, 2); background = \"x\"; metainfo = 3; "
                            "resolution = 1e99; drawAreaSize = \"{nan, 1e40}\"; lastCrntPage = 99999999; }";
    // A page count at the largest 32-bit value and an object placed at 1e30.
    QByteArray hugeCount =
        "{ pages = 2147483647; objects = ({ class = VekObject; bounds = \"{{1e30, 0}, {1, 1}}\"; }); }";
    const Case cases[] = {
        {"one brace", "{", false},
        {"nothing", QByteArray(), false},
        {"garbage", QByteArray(300, '\x84'), false},
        {"truncated archive", richDocument()->dataOfDocument(false).left(400), false},
        {"a list, not a dictionary", "(1, 2, 3)", false},
        {"unknown classes", unknownClass, true},
        {"wrong types", wrongTypes, true},
        {"huge numbers", hugeCount, true},
    };
    // Each failed read must give the same fixed error, and whether the read succeeds or not, the
    // page count must end between 1 and 100000.
    for (const Case &c : cases) {
        VekDocument doc;
        DocumentError error;
        const bool read = doc.readFromData(c.data, &error);
        EXPECT_EQ(read, c.reads) << c.name;
        if (!read) {
            EXPECT_EQ(error.domain, QStringLiteral("VekantoErrorDomain")) << c.name;
            EXPECT_EQ(error.code, 1) << c.name;
            EXPECT_EQ(error.description, QStringLiteral("Vekanto document data could not be read.")) << c.name;
        }
        EXPECT_GE(doc.numberOfPages(), 1) << c.name;
        EXPECT_LE(doc.numberOfPages(), 100000) << c.name;
    }
    VekDocument partial;
    ASSERT_TRUE(partial.readFromData(unknownClass, nullptr));
    // The six objects lose their three paths, leaving three.
    EXPECT_EQ(partial.objects().size(), 3u);   // the three paths are left out
}

// A document whose object list holds one text box and then `references` references to it,
// as a crafted archive holds them: two or three bytes each.
QByteArray documentRepeatingOneObject(qsizetype references, PropertyList *objectDictionary = nullptr)
{
    // The box holds its phrase twenty times, so each repeated object is large next to a two- or
    // three-byte reference.
    VekDocument doc;
    auto box = VekObjText::create();
    box->setBounds(Rect(20, 20, 200, 80));
    box->setContents(AttributedString(QStringLiteral("Repeated by reference").repeated(20), TextAttributes{}));
    doc.insertObject(box, 0, false);
    // Takes the box's stored dictionary from a full document dictionary for page 1.
    PropertyList dictionary = doc.vekDocumentDictionaryForObjects(doc.objects(), std::vector<int>{1}, true);
    const PropertyList object = dictionary.value(QStringLiteral("objects")).at(0);
    PropertyList objects = PropertyList::array();
    // The loop runs references + 1 times: the object itself plus the given number of repeats, so
    // 999 gives 1000 entries.
    for (qsizetype i = 0; i <= references; ++i)
        objects.append(object);
    dictionary.insert(QStringLiteral("objects"), objects);
    if (objectDictionary)
        *objectDictionary = object;
    return *archivedDataWithRootObject(dictionary).value;
}

TEST(DocumentFileFormat, ObjectsPastTheReadingBoundsAreLeftOutWithANote)
{
    ensureGuiApp();
    PropertyList object;
    const QByteArray data = documentRepeatingOneObject(999, &object);
    // The raw dictionary holds all 1000 entries; limits apply only when objects are made from it.
    const PropertyList dictionary = VekDocument::vekDocumentDictionaryFromData(data, nullptr);
    ASSERT_EQ(dictionary.value(QStringLiteral("objects")).count(), 1000);

    QStringList notes;
    // Under the default limits all 1000 objects are made and nothing is noted.
    EXPECT_EQ(VekDocument::objectsFromVekDocumentDictionary(dictionary, &notes).size(), 1000u);
    EXPECT_TRUE(notes.isEmpty());

    DocumentReadingLimits fewObjects;
    fewObjects.objects = 300;
    // With a limit of 300 the first 300 are kept and the note gives both counts: 700 left out of
    // 1000.
    EXPECT_EQ(VekDocument::objectsFromVekDocumentDictionary(dictionary, &notes, fewObjects).size(), 300u);
    EXPECT_EQ(notes, QStringList{QStringLiteral("The document holds more objects than can be opened (at most 300). "
                                                "700 of its 1000 objects were left out.")});

    // Each reference counts as the whole object it repeats: a budget of ten and a half
    // objects' bytes takes ten.
    notes.clear();
    // The size of one object is measured as the archive of its lone dictionary.
    const qint64 oneObject = qint64(archivedDataWithRootObject(object).value->size());
    DocumentReadingLimits fewBytes;
    // A budget of 10.5 objects' bytes admits at most ten, since an eleventh reference would pass
    // it; the test accepts anything from one to ten.
    fewBytes.objectBytes = 10 * oneObject + oneObject / 2;
    const auto objects = VekDocument::objectsFromVekDocumentDictionary(dictionary, &notes, fewBytes);
    EXPECT_GE(objects.size(), 1u);
    EXPECT_LE(objects.size(), 10u);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.front().startsWith(QStringLiteral("The document's objects hold more data than can be opened")))
        << notes.front().toStdString();

    // The document says what was left out; a document within the bounds says nothing.
    VekDocument bounded;
    // Five references give six objects, well inside the bounds, so the document keeps no notes.
    ASSERT_TRUE(bounded.readFromData(documentRepeatingOneObject(5), nullptr));
    EXPECT_EQ(bounded.objects().size(), 6u);
    EXPECT_TRUE(bounded.readingNotes().isEmpty());
}

// The bounds grow with the data: a document of 100,000 paths (57 MB as an archive, its
// dictionaries measuring about 170 MB; 143 MB as text) reads back whole, while a small
// input keeps the fixed bounds its references are measured against.
TEST(DocumentFileFormat, ReadingBoundsGrowWithTheData)
{
    // At 57 MB the bounds are 57 × 4096 objects and 4 × 57 MB of object bytes, likewise for 143
    // MB; for 0 and 1 MB the scaled values (at most 4096 objects and 4 MB) are below the fixed
    // 150000 and 128 MB, which hold instead.
    const struct {
        qint64 bytes;
        qsizetype objects;
        qint64 objectBytes;
    } cases[] = {
        {0, 150000, qint64(128) << 20},
        {qint64(1) << 20, 150000, qint64(128) << 20},
        {qint64(57) << 20, 233472, qint64(228) << 20},
        {qint64(143) << 20, 585728, qint64(572) << 20},
    };
    for (const auto &c : cases) {
        const DocumentReadingLimits limits = DocumentReadingLimits::forDataOfSize(c.bytes);
        EXPECT_EQ(limits.objects, c.objects) << c.bytes;
        EXPECT_EQ(limits.objectBytes, c.objectBytes) << c.bytes;
    }
}

// An input under 1 MB opens and saves again in under 10 s and 1 GB: a list of one text box
// and 479,999 references to it, two bytes each. Runs in a child process, whose processor
// time (the machine may be shared) and peak memory are measured.
TEST(DocumentFileFormat, OneObjectRepeatedByReferenceOpensAndSavesWithinBounds)
{
    ensureGuiApp();
    // 479999 references make 480000 entries, and the archive stays under 1 MB.
    const QByteArray data = documentRepeatingOneObject(479999);
    ASSERT_LT(data.size(), 1024 * 1024);
    // The child process reports through this pipe, so a crash or the address-space limit hits only
    // the child.
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        limitAddressSpace(rlim_t(3) << 30);   // a fault fails the test, not the machine
        // Processor time of the child in milliseconds, user plus system, so waiting on a busy
        // machine is not counted.
        const auto processorMs = [] {
            rusage self{};
            getrusage(RUSAGE_SELF, &self);
            return qint64(self.ru_utime.tv_sec + self.ru_stime.tv_sec) * 1000
                   + (self.ru_utime.tv_usec + self.ru_stime.tv_usec) / 1000;
        };
        const qint64 start = processorMs();
        VekDocument document;
        const bool read = document.readFromData(data, nullptr);
        const qint64 opened = processorMs();
        // Saves in the archive form and keeps only the size, to bound what saving produces.
        const qint64 savedBytes = document.dataOfDocument(false).size();
        // Six space-separated fields: read flag, object count, opening ms, saving ms, saved bytes
        // and the number of reading notes.
        const QByteArray report = QByteArray::number(read) + ' ' + QByteArray::number(qint64(document.objects().size()))
                                  + ' ' + QByteArray::number(opened - start) + ' '
                                  + QByteArray::number(processorMs() - opened) + ' ' + QByteArray::number(savedBytes)
                                  + ' ' + QByteArray::number(document.readingNotes().size());
        [[maybe_unused]] const auto written = write(channel[1], report.constData(), size_t(report.size()));
        // _exit ends the child without running exit handlers or flushing stdio, so the test
        // framework's teardown runs only in the parent.
        _exit(0);
    }
    // The parent closes its write end so that read() returns 0 once the child has written and
    // exited.
    close(channel[1]);
    QByteArray report;
    char buffer[256];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, n);
    close(channel[0]);
    int status = 0;
    rusage usage{};
    // wait4 collects the child's resource usage, whose ru_maxrss gives the peak memory checked
    // below.
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    const QList<QByteArray> fields = report.split(' ');
    ASSERT_EQ(fields.size(), 6) << report.constData();
    EXPECT_EQ(fields[0], "1");
    // The bounds must cut some of the 480000 objects but keep more than 1000.
    EXPECT_GT(fields[1].toLongLong(), 1000);
    EXPECT_LT(fields[1].toLongLong(), 480000);
    EXPECT_EQ(fields[5], "1");   // the note on what was left out
    // The 10-second bound is adjusted for this build and machine.
    const qint64 timeBoundMs = boundInThisBuildOnThisMachine(10000);
    EXPECT_LT(fields[2].toLongLong(), timeBoundMs) << "opening, ms";
    EXPECT_LT(fields[3].toLongLong(), timeBoundMs) << "saving, ms";
    EXPECT_LT(fields[4].toLongLong(), 64 * 1024 * 1024) << "saved bytes";
    // Peak memory is checked only where the address-space limit takes effect.
    if (AddressSpaceLimitApplies) {
        EXPECT_LT(qint64(usage.ru_maxrss) * 1024, qint64(1) << 30) << usage.ru_maxrss / 1024 << " MB peak";
    }
    std::cout << "open " << fields[2].constData() << " ms, save " << fields[3].constData() << " ms, "
              << usage.ru_maxrss / 1024 << " MB peak\n";
}

TEST(DocumentFileFormat, SavingIsAtomic)
{
    ensureGuiApp();
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.vek");
    auto doc = richDocument();
    DocumentError error;
    // A good save in the archive form, read back to check the file is whole.
    ASSERT_TRUE(doc->writeToFile(path, false, &error));
    VekDocument back;
    ASSERT_TRUE(back.readFromFile(path, &error));
    EXPECT_EQ(back.objects().size(), doc->objects().size());
    // A place that cannot be written is reported, and nothing is left behind.
    EXPECT_FALSE(doc->writeToFile(dir.path(), false, &error));
    EXPECT_FALSE(error.description.isEmpty());
    // A file in a directory that does not exist cannot be written either.
    EXPECT_FALSE(doc->writeToFile(dir.filePath("missing/doc.vek"), true, &error));
    // After both failures only the first saved file is in the directory, so failed writes leave no
    // partial or temporary files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"doc.vek"});
}

TEST(DocumentFileFormat, AHiddenBackgroundIsSavedOnlyWhenTheUserIncludesIt)
{
    ensureGuiApp();
    VekDocument doc;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // An image background with its bytes and a 100 by 100 size.
    doc.setBackgroundImage(Image(picture), QByteArray("image bytes"), {100, 100});
    // The fake canvas is what the document consults to learn whether the background is hidden.
    FakeCanvas canvas;
    doc.setVekView(&canvas);
    int asked = 0;
    bool include = false;
    // Counts every question and answers with the current value of include.
    doc.setHiddenBackgroundQuestion([&] {
        ++asked;
        return include;
    });
    // Each call builds the full dictionary for page 1 and returns only its background entry.
    const auto background = [&doc] {
        return doc.vekDocumentDictionaryForObjects(doc.objects(), std::vector<int>{1}, true)
            .value(QStringLiteral("background"));
    };

    EXPECT_TRUE(background().contains(QStringLiteral("imgdata")));   // shown: no question
    EXPECT_EQ(asked, 0);
    // With the background hidden and the answer no, the image data is left out of the saved
    // background.
    canvas.hidesBackground = true;
    EXPECT_FALSE(background().contains(QStringLiteral("imgdata")));
    include = true;
    EXPECT_TRUE(background().contains(QStringLiteral("imgdata")));
    // Each of the two saves with a hidden background asked once.
    EXPECT_EQ(asked, 2);
    // The canvas, declared after the document, is destroyed first, so the document's pointer to it
    // is cleared before then.
    doc.setVekView(nullptr);
}
