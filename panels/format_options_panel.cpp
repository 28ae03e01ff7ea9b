// The field options panel: its controls, the format lists and the example.
#include "panels/format_options_panel.h"

#include "model/calendar_date_format.h"
#include "model/object_change_observing.h"
#include "model/vek_obj_format.h"
#include "panels/colour_well.h"
#include "panels/font_choices.h"
#include "panels/label_names.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/undo_manager.h"
#include "platform/text/font_registry.h"
#include "toolkit/ui/accessible_names.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// This size is used when the typed size cannot be read or is not positive, and when a field's
// example has no font.
constexpr float FallbackFontSize = 10.0f;

QComboBox *editableList(const QStringList &items, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    // New entries are added by the panel, which checks and stores them.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    // Every list starts with its first item selected. The size box is moved to its default
    // straight after.
    combo->setCurrentIndex(0);
    return combo;
}

QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

}   // namespace

FormatOptionsPanel::FormatOptionsPanel(UserDefaults &defaults, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_lists(defaults)
{
    setWindowTitle(tr("Field Options"));
    formatTypes = new QComboBox(this);
    formatTypes->addItems({tr("Page Number"), tr("Date")});
    repeatTypes = new QComboBox(this);
    repeatTypes->addItems({tr("No Repeat"), tr("Odd Pages"), tr("Even Pages"), tr("Every Page")});
    formatAlign = new QComboBox(this);
    formatAlign->addItems(
        {tr("Left"), tr("Centre"), tr("Right"), tr("Page Left"), tr("Page Centre"), tr("Page Right")});
    formatFont = new QComboBox(this);
    formatFont->addItems(fontNameChoices());
    showFontName(*formatFont, defaultFontName());
    formatSize = editableList(fontSizeChoices(), this);
    // This selects "11" from the sizes list.
    formatSize->setCurrentIndex(DefaultFontSizeChoice);
    formatsPage = editableList(m_lists.storedFormats(FormatKind::Page), this);
    formatsDate = editableList(m_lists.storedFormats(FormatKind::Date), this);
    deletePageFormatButton = new QPushButton(tr("Delete"), this);
    deleteDateFormatButton = new QPushButton(tr("Delete"), this);
    formatExample = new QLabel(this);
    formatExample->setTextFormat(Qt::PlainText);   // the format's words are the document's
    formatColor = new ColourWell(this);
    // The panel has no labels: these names are what a screen reader says and what the undo
    // steps of the controls are called.
    formatTypes->setAccessibleName(tr("Kind"));
    repeatTypes->setAccessibleName(tr("Repeat"));
    formatAlign->setAccessibleName(tr("Alignment"));
    formatFont->setAccessibleName(tr("Font"));
    formatSize->setAccessibleName(tr("Font Size"));
    formatsPage->setAccessibleName(tr("Page Number Format"));
    formatsDate->setAccessibleName(tr("Date Format"));
    deletePageFormatButton->setAccessibleName(tr("Delete Page Number Format"));
    deleteDateFormatButton->setAccessibleName(tr("Delete Date Format"));
    formatColor->setAccessibleName(tr("Colour"));
    formatExample->setAccessibleName(tr("Example"));
    for (QComboBox *combo : {formatSize, formatsPage, formatsDate})
        nameEditableField(*combo);

    auto *layout = new QGridLayout(this);
    int row = 0;
    layout->addWidget(formatTypes, row, 0);
    layout->addWidget(repeatTypes, row++, 1);
    layout->addWidget(formatsPage, row, 0);
    layout->addWidget(deletePageFormatButton, row++, 1);
    layout->addWidget(formatsDate, row, 0);
    layout->addWidget(deleteDateFormatButton, row++, 1);
    layout->addWidget(formatFont, row, 0);
    layout->addWidget(formatSize, row++, 1);
    layout->addWidget(formatAlign, row, 0);
    layout->addWidget(formatColor, row++, 1);
    layout->addWidget(formatExample, row++, 0, 1, 2);

    // activated fires only on the user's choice, not on setCurrentIndex. So showField can set
    // these boxes without editing the field again.
    connect(formatTypes, &QComboBox::activated, this, [this] { selectFormatType(); });
    connect(repeatTypes, &QComboBox::activated, this, [this] { selectRepeatType(); });
    for (QComboBox *combo : {formatFont, formatAlign, formatSize})
        connect(combo, &QComboBox::activated, this, [this, combo] { updateFormatExample(combo); });
    // A size typed into the box and confirmed with Return updates the example just as a chosen
    // size does.
    connect(formatSize->lineEdit(), &QLineEdit::returnPressed, this, [this] { updateFormatExample(formatSize); });
    connect(formatColor, &ColourWell::colorChanged, this, [this] { updateFormatExample(formatColor); });
    connect(formatsPage, &QComboBox::activated, this, [this] { updateFormatsPage(formatsPage); });
    connect(formatsPage->lineEdit(), &QLineEdit::returnPressed, this, [this] { updateFormatsPage(formatsPage); });
    connect(formatsDate, &QComboBox::activated, this, [this] { updateFormatsDate(formatsDate); });
    connect(formatsDate->lineEdit(), &QLineEdit::returnPressed, this, [this] { updateFormatsDate(formatsDate); });
    connect(deletePageFormatButton, &QPushButton::clicked, this, [this] { updateFormatsPage(deletePageFormatButton); });
    connect(deleteDateFormatButton, &QPushButton::clicked, this, [this] { updateFormatsDate(deleteDateFormatButton); });
    // The example is built from the starting controls. No field is being edited yet, so nothing is
    // written.
    updateFormatExample(this);
    // The edited field's changes from elsewhere, undo's and redo's among them, show here.
    observeObjectChanges(this, [this](const ChangedObjects &changed) {
        // The panel is refreshed only when the changed objects include the field being edited.
        if (const VekObjFormat *field = editedField(); field && changed(field))
            showField(*field);
    });
}

FormatOptionsPanel::~FormatOptionsPanel()
{
    // The panel is removed from the default notification centre before it goes away.
    NotificationCenter::defaultCenter().removeObserver(this);
}

// ---- Settings for new fields ----

int FormatOptionsPanel::selectedFormatType() const
{
    return formatTypes->currentIndex();
}

QString FormatOptionsPanel::selectedFormat() const
{
    // Format type 0 reads the page-number list. Any other type reads the date list.
    return selectedFormatType() == 0 ? formatsPage->currentText() : formatsDate->currentText();
}

int FormatOptionsPanel::selectedFormatAlign() const
{
    return formatAlign->currentIndex();
}

RepeatKind FormatOptionsPanel::selectedRepeatType() const
{
    // The repeat items' order is taken as RepeatKind's order, with "No Repeat" at index 0.
    return RepeatKind(repeatTypes->currentIndex());
}

VekObjFormat *FormatOptionsPanel::editedField() const
{
    // The weak reference gives null once the field is gone, or when the object is not a
    // VekObjFormat.
    return dynamic_cast<VekObjFormat *>(m_editingFormat.lock().get());
}

// ---- Preparing ----

void FormatOptionsPanel::optionPanelFormat(VekObject *object, bool edit)
{
    // Every list and button is enabled first. Editing a field then narrows this to that field's
    // own kind.
    for (QWidget *control : std::initializer_list<QWidget *>{formatTypes, formatsPage, formatsDate,
                                                             deleteDateFormatButton, deletePageFormatButton})
        control->setEnabled(true);
    // The edited field is cleared before showField sets the controls, so any handler those setters
    // trigger finds no field to write. The field is set again only after the controls show it.
    m_editingFormat.reset();
    auto *field = dynamic_cast<VekObjFormat *>(object);
    if (edit && field) {
        showField(*field);
        // Format type 0 is a page-number field. Only that kind's list and Delete button stay
        // usable.
        const bool page = field->formatType() == 0;
        formatsPage->setEnabled(page);
        deletePageFormatButton->setEnabled(page);
        formatsDate->setEnabled(!page);
        deleteDateFormatButton->setEnabled(!page);
        m_editingFormat = field->shared_from_this();
    }
    show();
    raise();
}

void FormatOptionsPanel::showField(const VekObjFormat &field)
{
    // A field with no example gives an empty string, and default attributes stand in for its first
    // character's.
    const AttributedString example = field.example().value_or(AttributedString());
    TextAttributes first;
    if (!example.isEmpty())
        first = example.attributesAt(0);
    // The font comes from the first character, or else from the label font at the fallback size.
    const Font font = first.font.value_or(labelFont(FallbackFontSize));
    formatTypes->setCurrentIndex(field.formatType() == 0 ? 0 : 1);
    repeatTypes->setCurrentIndex(int(field.repeatType()));
    // The alignment is clamped to the six items, 0 through 5.
    formatAlign->setCurrentIndex(std::clamp(field.formatAlign(), 0, 5));
    // A font name the list lacks shows the first font, not the name itself.
    formatFont->setCurrentIndex(std::max(0, formatFont->findText(font.name)));
    // The size is shown as a whole number: 10.5 shows as "10".
    formatSize->setEditText(QString::number(int(font.size)));
    formatColor->setColor(first.foregroundColor.value_or(Color::blackColor()));
    (field.formatType() == 0 ? formatsPage : formatsDate)->setEditText(field.format());
    // The attributed example is kept, while the label shows only its text.
    m_example = example;
    formatExample->setText(example.string());
}

// ---- The lists ----

void FormatOptionsPanel::updateFormatsPage(QObject *sender)
{
    updateFormats(FormatKind::Page, sender);
}

void FormatOptionsPanel::updateFormatsDate(QObject *sender)
{
    updateFormats(FormatKind::Date, sender);
}

void FormatOptionsPanel::storeList(FormatKind kind)
{
    m_lists.store(kind, itemsOf(kind == FormatKind::Page ? formatsPage : formatsDate));
}

void FormatOptionsPanel::updateFormats(FormatKind kind, QObject *sender)
{
    QComboBox *list = kind == FormatKind::Page ? formatsPage : formatsDate;
    // Setter calls on the field below make undo steps named after this list's control title.
    const UndoCommandName name(controlTitle(list));
    VekObjFormat *field = editedField();
    const QString text = list->currentText();
    // A change from the list itself is a chosen or typed format. Any other sender is that kind's
    // Delete button.
    if (sender == list) {
        // The rejected text is dropped in favour of the first item, and nothing is stored or
        // written.
        if (kind == FormatKind::Page && !isPageNumberFormat(text)) {
            // A page-number format writes numbers through a printf-style conversion: only
            // formats with exactly one integer conversion are taken.
            list->setCurrentIndex(0);
        } else if (const int index = list->findText(text); index >= 0) {
            // A listed format is selected and written to the field only when it differs, so
            // choosing the field's own format makes no undo step.
            list->setCurrentIndex(index);
            if (field && field->format() != text)
                field->setFormat(text);
        } else if (!text.isEmpty()) {
            // New text is appended, selected and stored, then applied to the field.
            list->addItem(text);
            list->setCurrentIndex(list->count() - 1);
            storeList(kind);
            if (field)
                field->setFormat(text);
        }
    } else {
        // The current text's item is removed if it is listed. An emptied list is refilled with the
        // built-ins. The first item is then selected, and a field whose format is no longer listed
        // takes that item.
        if (const int index = list->findText(text); index >= 0)
            list->removeItem(index);
        if (list->count() == 0)
            list->addItems(FormatLists::builtInFormats(kind));
        storeList(kind);
        list->setCurrentIndex(0);
        if (field && list->findText(field->format()) < 0)
            field->setFormat(list->currentText());
    }
    // The example is redone only when the changed list belongs to the selected kind.
    if ((kind == FormatKind::Page) == (selectedFormatType() == 0))
        updateFormatExample(sender);
    // Any change to the date list is announced, whether or not a field is being edited.
    if (kind == FormatKind::Date)
        NotificationCenter::defaultCenter().postNotificationName(VekDateFormatDidChangeNotification, this);
}

// ---- Type, repetition and the example ----

void FormatOptionsPanel::selectFormatType()
{
    updateFormatExample(formatTypes);
}

void FormatOptionsPanel::selectRepeatType()
{
    VekObjFormat *field = editedField();
    if (!field)
        return;
    // Any repeat other than None also resets the field's repeat start to 1 and its end to 0.
    const UndoCommandName name(controlTitle(repeatTypes));
    const RepeatKind type = selectedRepeatType();
    field->setRepeatType(type);
    if (type != RepeatKind::None) {
        field->setRepeatStart(1);
        field->setRepeatEnd(0);
    }
}

void FormatOptionsPanel::updateFormatExample(QObject *sender)
{
    bool sized = false;
    // A size that cannot be read, is not positive, or names a font fontWithName cannot give falls
    // back to the label font at 10.
    const float size = formatSize->currentText().toFloat(&sized);
    TextAttributes attributes;
    attributes.font = sized && size > 0 ? fontWithName(formatFont->currentText(), size) : std::nullopt;
    if (!attributes.font)
        attributes.font = labelFont(FallbackFontSize);
    attributes.foregroundColor = formatColor->color();
    // The page example formats page 1, so "- %d -" shows "- 1 -". The date example uses the
    // current moment.
    const QString text = selectedFormatType() == 0
                             ? formatPageNumber(formatsPage->currentText(), 1)
                             : describeDate(QDateTime::currentDateTime(), formatsDate->currentText());
    m_example = AttributedString(text, attributes);
    formatExample->setText(text);
    // The example changes are announced whether or not a field is being edited.
    emit exampleChanged();
    if (VekObjFormat *field = editedField()) {
        const UndoCommandName name(controlTitle(sender));
        // An alignment change writes only the alignment. Every other sender, including a change of
        // kind, writes the whole example with its font, size, colour and text.
        if (sender == formatAlign)
            field->setFormatAlign(formatAlign->currentIndex());
        else
            field->setExample(m_example);
    }
}
