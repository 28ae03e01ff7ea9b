// The shared widgets: colour wells on the colour panel and text fields.
#include "panels/colour_well.h"
#include "panels/vek_text_field.h"
#include "tests/support/widget_app.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QVBoxLayout>

// Focusing a well makes it the colour panel's target, so a colour picked on the shared panel goes
// only to that well; when the well loses focus, the panel lets go of it.
TEST(ColourWell, FocusConnectsOneWellAtATimeToThePanel)
{
    ensureWidgetApp();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new ColourWell(&window);
    auto *second = new ColourWell(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    window.activateWindow();

    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(first, &in);
    EXPECT_TRUE(first->isActive());
    QList<Color> picked;
    QObject::connect(first, &ColourWell::colorChanged, [&picked](const Color &c) { picked << c; });
    // The first well gets red because it is the active one, and its colorChanged fires once, so
    // picked holds one entry.
    ColourPanel::sharedColorPanel().pickColor(Color::redColor());
    EXPECT_EQ(first->color(), Color::redColor());
    EXPECT_EQ(picked.size(), 1);

    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // Focus leaves the first well before the second gets it, so the blue pick can only reach the
    // second well; the first keeps red.
    QCoreApplication::sendEvent(first, &out);
    QCoreApplication::sendEvent(second, &in);
    EXPECT_FALSE(first->isActive());
    EXPECT_TRUE(second->isActive());
    ColourPanel::sharedColorPanel().pickColor(Color::blueColor());
    EXPECT_EQ(first->color(), Color::redColor());
    EXPECT_EQ(second->color(), Color::blueColor());
    QCoreApplication::sendEvent(second, &out);
    // Once the last active well loses focus, the panel has no target left.
    EXPECT_EQ(ColourPanel::sharedColorPanel().target(), nullptr);
}

namespace {

// Each callback records its name, so the test can compare the messages sent, in order, with the
// expected text.
struct RecordingController : VekTextFieldController {
    QStringList messages;
    void changeObjectBounds(VekTextField &) override { messages << QStringLiteral("bounds"); }
    void rotate(VekTextField &) override { messages << QStringLiteral("rotate"); }
    void changeObjectValue(VekTextField &) override { messages << QStringLiteral("value"); }
    void changePrintInfo(VekTextField &) override { messages << QStringLiteral("printInfo"); }
    void setGridProperty(VekTextField &) override { messages << QStringLiteral("grid"); }
};

}   // namespace

TEST(VekTextField, SendsItsTagsMessageOnceWhenAnEditEnds)
{
    ensureWidgetApp();
    struct Case {
        int tag;
        bool typed;
        int tagDuringEdit;     // the tag set while editing
        const char *message;   // empty: nothing sent
    };
    // Tags 10 to 14 each name a message, while 9 and 15 send none; an edit without typing sends
    // nothing, and a tag changed from 12 to 13 mid-edit sends nothing either.
    const std::vector<Case> cases = {
        {9, true, 9, ""},        {10, true, 10, "bounds"},    {11, true, 11, "rotate"},
        {12, true, 12, "value"}, {13, true, 13, "printInfo"}, {14, true, 14, "grid"},
        {15, true, 15, ""},      {12, false, 12, ""},         {12, true, 13, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        RecordingController controller;
        QWidget window;
        auto *field = new VekTextField(&window);
        field->setController(&controller);
        field->setTag(c.tag);
        window.show();
        field->setFocus();
        if (c.typed) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
            QCoreApplication::sendEvent(field, &key);
            EXPECT_TRUE(controller.messages.isEmpty());   // typing alone sends nothing
        }
        field->setTag(c.tagDuringEdit);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &enter);
        // Return followed by editingFinished must still give only one message, not two.
        emit field->editingFinished();   // the focus leaving after Return
        EXPECT_EQ(controller.messages.join(QLatin1Char(',')), QString::fromLatin1(c.message));
        if (c.typed) {
            // After a typed edit ends, the field's start tag goes back to -1.
            EXPECT_EQ(field->startTag(), -1);
        }
    }
}
