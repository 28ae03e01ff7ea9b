// The field options panel as real widgets over a private defaults file: the format lists
// and their storage, the example and the edited field.
#include "panels/format_options_panel.h"

#include "model/vek_obj_format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "tests/model/fakes.h"
#include "tests/support/widget_app.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class FormatOptionsPanelTest : public ::testing::Test {
protected:
    FormatOptionsPanelTest() { ensureWidgetApp(); }

    // Each call replaces the UserDefaults over prefs.plist in the private directory. An absent
    // list, as {} gives, leaves "formats" unwritten. That is why the first panel lives in an inner
    // block: it ends before the UserDefaults it was built over is replaced.
    UserDefaults &defaultsWith(const PropertyList &formats)
    {
        defaults = std::make_unique<UserDefaults>(dir.filePath("prefs.plist"));
        if (!formats.isAbsent())
            defaults->setObject(formats, "formats");
        return *defaults;
    }
    // Reads one list from inside the stored "formats" dictionary. It yields an empty list when the
    // panel has written nothing under that key.
    QStringList stored(const char *key) const
    {
        return defaults->objectForKey("formats").value(QLatin1String(key)).stringListValue();
    }
    static QStringList items(const QComboBox *combo)
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
    // Setting the edit text alone adds nothing. Emitting returnPressed on the combo's line edit
    // runs the panel's handling of a typed format, so the combo must be editable.
    static void typeInto(QComboBox *combo, const QString &text)
    {
        combo->setEditText(text);
        emit combo->lineEdit()->returnPressed();
    }

    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
};

TEST_F(FormatOptionsPanelTest, ListsComeFromTheDefaultsOrTheBuiltInOnes)
{
    {
        FormatOptionsPanel panel(defaultsWith({}));
        EXPECT_EQ(items(panel.formatsPage), FormatLists::builtInFormats(FormatKind::Page));
        // With nothing stored, the date combo holds the seven built-in date formats.
        EXPECT_EQ(items(panel.formatsDate).size(), 7);
    }
    PropertyList formats = PropertyList::dictionary();
    // An empty stored page list counts as missing and the built-in page formats are shown, while a
    // non-empty date list replaces the built-in dates.
    formats.insert("formatsPage", PropertyList::array());
    formats.insert("formatsDate", PropertyList::fromStringList({"%Y", "%d.%m."}));
    FormatOptionsPanel panel(defaultsWith(formats));
    EXPECT_EQ(items(panel.formatsPage), FormatLists::builtInFormats(FormatKind::Page));
    EXPECT_EQ(items(panel.formatsDate), (QStringList{"%Y", "%d.%m."}));
}

TEST_F(FormatOptionsPanelTest, TypedFormatsAreAddedOnceAndPageFormatsChecked)
{
    FormatOptionsPanel panel(defaultsWith({}));
    // Counts date-format notifications. Only the typed date format below should post one; the page
    // edits must not.
    int dateChanges = 0;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        nullptr, VekDateFormatDidChangeNotification, &panel, [&](const Notification &) { ++dateChanges; });
    typeInto(panel.formatsPage, "( %d )");   // already listed: selected, nothing written
    // "( %d )" is one of the built-in page formats, at index 2.
    EXPECT_EQ(panel.formatsPage->currentIndex(), 2);
    EXPECT_TRUE(stored("formatsPage").isEmpty());
    typeInto(panel.formatsPage, "%s crash");   // not a page-number format: refused
    // The list still holds just the five built-in page formats, so the refused text was not added.
    EXPECT_EQ(items(panel.formatsPage).size(), 5);
    typeInto(panel.formatsPage, "Page %d");
    EXPECT_EQ(stored("formatsPage").last(), QStringLiteral("Page %d"));
    // The example renders the chosen page format for page 1.
    EXPECT_EQ(panel.formatExample->text(), QStringLiteral("Page 1"));
    typeInto(panel.formatsDate, "%A");
    EXPECT_EQ(stored("formatsDate").last(), QStringLiteral("%A"));
    // Writing the date list keeps the page list, as both live in the one "formats" dictionary.
    EXPECT_EQ(stored("formatsPage").last(), QStringLiteral("Page %d"));
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(dateChanges, 1);
}

TEST_F(FormatOptionsPanelTest, DeletingEveryDateFormatBringsBackTheBuiltInOnes)
{
    PropertyList formats = PropertyList::dictionary();
    formats.insert("formatsDate", PropertyList::fromStringList({"%Y", "%m"}));
    FormatOptionsPanel panel(defaultsWith(formats));
    // The first date format, "%Y", is the current one, so it is the one removed.
    panel.deleteDateFormatButton->click();
    EXPECT_EQ(stored("formatsDate"), QStringList{"%m"});
    // Removing the last stored date format stores the built-in date list and selects its first
    // entry.
    panel.deleteDateFormatButton->click();
    EXPECT_EQ(stored("formatsDate"), FormatLists::builtInFormats(FormatKind::Date));
    EXPECT_EQ(panel.formatsDate->currentIndex(), 0);
}

TEST_F(FormatOptionsPanelTest, AnEditedFieldFollowsThePanel)
{
    FormatOptionsPanel panel(defaultsWith({}));
    typeInto(panel.formatsPage, "p.%d");
    EXPECT_EQ(panel.formatExample->text(), QStringLiteral("p.1"));

    FakeDocument doc;
    auto field = VekObjFormat::create();
    doc.adopt(field);
    // Passing a field with true makes the panel edit it, and the date list is disabled meanwhile.
    panel.optionPanelFormat(field.get(), true);
    ASSERT_EQ(panel.editedField(), field.get());
    EXPECT_FALSE(panel.formatsDate->isEnabled());
    panel.formatAlign->setCurrentIndex(2);
    // The align index is passed on by calling updateFormatExample with the align combo as sender.
    panel.updateFormatExample(panel.formatAlign);
    EXPECT_EQ(field->formatAlign(), 2);
    typeInto(panel.formatsPage, "[%d]");
    EXPECT_EQ(field->format(), QStringLiteral("[%d]"));
    // Repeat index 3 becomes RepeatKind::EveryPage on the field.
    panel.repeatTypes->setCurrentIndex(3);
    panel.selectRepeatType();
    EXPECT_EQ(field->repeatType(), RepeatKind::EveryPage);

    // A null field ends the editing.
    panel.optionPanelFormat(nullptr, false);
    EXPECT_FALSE(panel.editedField());
}
