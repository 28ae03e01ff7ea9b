// The info tab's controls and their undoable edits.
#include "panels/docinfo/info_tab.h"

#include "canvas/background_color_command.h"
#include "panels/colour_well.h"
#include "panels/docinfo/doc_info_controller.h"
#include "panels/docinfo/document_settings.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/user_defaults.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace {

QString localized(const char *text)
{
    return localizedString(QString::fromLatin1(text));
}

const QString MetaKey = QStringLiteral("meta");

QString defaultMetaValue(const QString &key)
{
    return UserDefaults::standardUserDefaults().dictionaryForKey(MetaKey).value(key).stringValue();
}

void storeDefaultMetaValue(const QString &key, const QString &value)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    PropertyList meta = defaults.dictionaryForKey(MetaKey);
    // A missing or non-dictionary value starts a fresh dictionary; otherwise the other stored keys
    // are kept and only this one is replaced before the defaults are written out.
    if (!meta.isDictionary())
        meta = PropertyList::dictionary();
    meta.insert(key, PropertyList(value));
    defaults.setObject(meta, MetaKey);
    defaults.synchronize();
}

// A colour well seen as the control the background colour command reads and answers.
class WellControl : public ColorControl {
public:
    // An adapter that lets the background colour command read and set the well's colour as it
    // would any colour control.
    explicit WellControl(ColourWell &well) : m_well(well) {}
    Color color() const override { return m_well.color(); }
    void setColor(const Color &color) override { m_well.setColor(color); }

private:
    ColourWell &m_well;
};

using StringSetter = void (VekDocument::*)(const std::optional<QString> &);
using StringGetter = QString (VekDocument::*)() const;

void changeMetadata(VekDocument &document, const QString &name, StringGetter get, StringSetter set,
                    const QString &value)
{
    // The current getter value is compared with the field's text, so an unchanged field records
    // nothing. An empty text clears the value: clearing "A" passes nullopt to the setter, and undo
    // sets "A" back.
    changeDocumentSetting<QString>(document, name, (document.*get)(), value, [set](VekDocument &d, const QString &v) {
        (d.*set)(v.isEmpty() ? std::nullopt : std::optional<QString>(v));
    });
}

void changeFlag(VekDocument &document, const QString &name, int before, int after, void (VekDocument::*set)(int, bool))
{
    // Flags travel as 0 or 1 so that they compare as plain ints; the setter's second argument is
    // always false.
    changeDocumentSetting<int>(document, name, before, after,
                               [set](VekDocument &d, const int &v) { (d.*set)(v, false); });
}

}   // namespace

InfoTab::InfoTab(VekDocInfoController &controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    auto *form = new QFormLayout(this);
    // Each field commits when editing finishes. The returned row lets the defaults buttons sit
    // beside the field.
    auto field = [this, form](QLineEdit *&edit, const char *name, const char *label) -> QHBoxLayout * {
        edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { changeMetaInfo(edit); });
        auto *row = new QHBoxLayout;
        row->addWidget(edit);
        form->addRow(localized(label), row);
        return row;
    };
    auto defaultsButtons = [this](QHBoxLayout *row, int takeTag) {
        for (int tag : {takeTag, takeTag + 1}) {
            auto *button = new QPushButton(localized(tag == takeTag ? "Default" : "Set as Default"), this);
            button->setObjectName(QStringLiteral("metaTag%1").arg(tag));
            connect(button, &QPushButton::clicked, this, [this, tag] { changeMetaInfoWithTag(tag); });
            row->addWidget(button);
        }
    };
    defaultsButtons(field(authorField, "authorField", "Author"), 10);
    field(titleField, "titleField", "Title");
    defaultsButtons(field(copyrightField, "copyrightField", "Copyright"), 12);
    field(keywordsField, "keywordsField", "Keywords");

    auto box = [this, form](QCheckBox *&check, const char *name, const char *label) {
        check = new QCheckBox(localized(label), this);
        check->setObjectName(QLatin1String(name));
        form->addRow(check);
    };
    box(optSmoothFonts, "optSmoothFonts", "Smooth fonts");
    box(optAntialias, "optAntialias", "Antialiasing");
    box(optCMYK, "optCMYK", "Use CMYK colours");
    for (QCheckBox *option : {optSmoothFonts, optAntialias, optCMYK})
        connect(option, &QCheckBox::clicked, this, [this, option] { changeDrawOption(option); });

    box(optShadow, "optShadow", "Document shadow");
    showShadowPanelButton = new QPushButton(localized("Shadow..."), this);
    showShadowPanelButton->setObjectName(QStringLiteral("showShadowPanelButton"));
    form->addRow(showShadowPanelButton);
    connect(optShadow, &QCheckBox::clicked, this, [this] { changeShadowOption(); });
    // Without an opener the button does nothing; updateDocumentInfo also keeps it disabled.
    connect(showShadowPanelButton, &QPushButton::clicked, this, [this] {
        if (m_openShadowPanel)
            m_openShadowPanel();
    });

    linkTextColorWell = new ColourWell(this);
    linkTextColorWell->setObjectName(QStringLiteral("linkTextColorWell"));
    form->addRow(localized("Link text colour"), linkTextColorWell);
    box(optLinkTextULine, "optLinkTextULine", "Underline link text");
    connect(linkTextColorWell, &ColourWell::colorChanged, this, [this] { changeLinkTextOption(linkTextColorWell); });
    connect(optLinkTextULine, &QCheckBox::clicked, this, [this] { changeLinkTextOption(optLinkTextULine); });

    backgroundColorWell = new ColourWell(this);
    backgroundColorWell->setObjectName(QStringLiteral("backgroundColorWell"));
    backgroundPickButton = new QPushButton(localized("Pick"), this);
    backgroundPickButton->setObjectName(QStringLiteral("backgroundPickButton"));
    backgroundPickButton->setCheckable(true);
    auto *backgroundRow = new QHBoxLayout;
    backgroundRow->addWidget(backgroundColorWell);
    backgroundRow->addWidget(backgroundPickButton);
    form->addRow(localized("Background colour"), backgroundRow);
    connect(backgroundColorWell, &ColourWell::colorChanged, this, [this] { changeBackgroundColor(); });
    connect(backgroundPickButton, &QPushButton::clicked, this, [this] {
        // The button's state follows the pick, not the click.
        backgroundPickButton->setChecked(pickColorOwner() == this);
        // The pick is toggled after the button is reset to the current ownership, and
        // togglePickColor sets the final checked state.
        togglePickColor(backgroundPickButton);
    });

    box(optQL, "optQL", "Store a preview in the document");
    box(optQLthumbD, "optQLthumbD", "Thumbnail data");
    box(optQLpreviewD, "optQLpreviewD", "Preview data");
    for (QCheckBox *option : {optQL, optQLthumbD, optQLpreviewD})
        connect(option, &QCheckBox::clicked, this, [this] { changeQLOption(); });
}

void InfoTab::updateDocumentInfo()
{
    VekDocument *document = m_controller.currentDocument();
    const QList<QWidget *> controls = {authorField,
                                       titleField,
                                       copyrightField,
                                       keywordsField,
                                       backgroundColorWell,
                                       backgroundPickButton,
                                       linkTextColorWell,
                                       optLinkTextULine,
                                       optSmoothFonts,
                                       optAntialias,
                                       optCMYK,
                                       optShadow,
                                       optQL,
                                       optQLthumbD,
                                       optQLpreviewD};
    // With no document every control is disabled, and the fields keep their last values; the
    // shadow button is handled apart because it also depends on the shadow state and the opener.
    for (QWidget *control : controls)
        control->setEnabled(document != nullptr);
    if (!document) {
        showShadowPanelButton->setEnabled(false);
        return;
    }
    authorField->setText(document->author());
    titleField->setText(document->title());
    copyrightField->setText(document->copyright());
    keywordsField->setText(document->keywords());
    backgroundColorWell->setColor(document->backgroundColor());
    linkTextColorWell->setColor(document->storedLinkTextColor());
    optLinkTextULine->setChecked(document->linkTextULine() != 0);
    optSmoothFonts->setChecked(document->smoothFonts());
    optAntialias->setChecked(document->antialiasDraw());
    optCMYK->setChecked(document->useCMYK());
    optShadow->setChecked(document->shadowState());
    optQL->setChecked(document->qlOption() != 0);
    optQLthumbD->setChecked(document->qlOptDataT() != 0);
    optQLpreviewD->setChecked(document->qlOptDataP() != 0);
    // The button is enabled only when the shadow is on and an opener has been set.
    showShadowPanelButton->setEnabled(optShadow->isChecked() && m_openShadowPanel);
}

void InfoTab::changeMetaInfoWithTag(int tag)
{
    const bool author = tag == 10 || tag == 11;
    const QString key = author ? QStringLiteral("author") : QStringLiteral("copyright");
    QLineEdit *field = author ? authorField : copyrightField;
    if (tag == 11 || tag == 13) {
        // Storing a default works even with no document shown.
        storeDefaultMetaValue(key, field->text());
        return;
    }
    if (!m_controller.currentDocument())
        return;
    field->setText(defaultMetaValue(key));
    // Taking a default goes through the normal edit path, so it is one undo step and an unchanged
    // value records nothing.
    changeMetaInfo(field);
}

void InfoTab::changeMetaInfo(QLineEdit *field)
{
    VekDocument *document = m_controller.currentDocument();
    if (!document)
        return;
    const QString text = field->text();
    // The field's identity picks the getter and setter; any field not matched earlier is treated
    // as the keywords field.
    if (field == authorField)
        changeMetadata(*document, localized("Set Author"), &VekDocument::author, &VekDocument::setAuthor, text);
    else if (field == titleField)
        changeMetadata(*document, localized("Set Title"), &VekDocument::title, &VekDocument::setTitle, text);
    else if (field == copyrightField)
        changeMetadata(*document, localized("Set Copyright"), &VekDocument::copyright, &VekDocument::setCopyright,
                       text);
    else
        changeMetadata(*document, localized("Set Keywords"), &VekDocument::keywords, &VekDocument::setKeywords, text);
}

void InfoTab::changeDrawOption(QCheckBox *box)
{
    VekDocument *document = m_controller.currentDocument();
    if (!document)
        return;
    const int state = box->isChecked() ? 1 : 0;
    const QString name = localized("Drawing Options");
    if (box == optSmoothFonts)
        changeFlag(*document, name, document->smoothFonts() ? 1 : 0, state, &VekDocument::setSmoothFonts);
    else if (box == optAntialias)
        changeFlag(*document, name, document->antialiasDraw() ? 1 : 0, state, &VekDocument::setAntialiasDraw);
    else
        changeFlag(*document, name, document->useCMYK() ? 1 : 0, state, &VekDocument::setUseCMYK);
}

void InfoTab::changeShadowOption()
{
    VekDocument *document = m_controller.currentDocument();
    if (!document)
        return;
    const int state = optShadow->isChecked() ? 1 : 0;
    // The shadow uses setShadowState's single-argument form rather than changeFlag.
    changeDocumentSetting<int>(*document, localized("Document Shadow"), document->shadowState() ? 1 : 0, state,
                               [](VekDocument &d, const int &v) { d.setShadowState(v); });
    showShadowPanelButton->setEnabled(state == 1 && m_openShadowPanel);
}

void InfoTab::changeLinkTextOption(QObject *sender)
{
    VekDocument *document = m_controller.currentDocument();
    if (!document)
        return;
    if (sender == optLinkTextULine)
        changeFlag(*document, localized("Link Text"), document->linkTextULine(), optLinkTextULine->isChecked() ? 1 : 0,
                   &VekDocument::setLinkTextULine);
    else
        changeDocumentSetting<Color>(*document, localized("Link Text"), document->storedLinkTextColor(),
                                     linkTextColorWell->color(),
                                     [](VekDocument &d, const Color &c) { d.setLinkTextColor(c); });
}

void InfoTab::changeBackgroundColor()
{
    VekDocument *document = m_controller.currentDocument();
    if (!document)
        return;
    const Color before = document->backgroundColor();
    WellControl well(*backgroundColorWell);
    ::changeBackgroundColor(*document, well);   // the colour in the form the document keeps
    const Color after = document->backgroundColor();
    // The old colour is put back so that changeDocumentSetting sees the real before and after. For
    // example, with white stored and red in the well, it records white to red as one undo step and
    // posts the notification; with equal values nothing is recorded.
    document->setBackgroundColor(before, true);
    changeDocumentSetting<Color>(*document, localized("Background Color"), before, after,
                                 [](VekDocument &d, const Color &c) { d.setBackgroundColor(c); });
}

void InfoTab::changeQLOption()
{
    VekDocument *document = m_controller.currentDocument();
    if (!document)
        return;
    using Option = std::array<int, 3>;
    // The three values are compared as one array, so changing any of them records all three in one
    // undo step.
    const Option before{document->qlOption(), document->qlOptDataT(), document->qlOptDataP()};
    const Option after{optQL->isChecked() ? 1 : 0, optQLthumbD->isChecked() ? 1 : 0,
                       optQLpreviewD->isChecked() ? 1 : 0};
    changeDocumentSetting<Option>(*document, localized("Preview Options"), before, after,
                                  [](VekDocument &d, const Option &o) { d.setQLOption(o[0], o[1], o[2]); });
}

void InfoTab::togglePickColor(QObject *sender)
{
    // While this tab owns the pick, a press ends it. The colour is applied only when the pick
    // ended on the background well, and the button is unchecked either way.
    if (pickColorOwner() == this) {
        if (endScreenColourPick(this) == backgroundColorWell)
            changeBackgroundColor();
        backgroundPickButton->setChecked(false);
        return;
    }
    // A pick is started only when nobody owns one. If another owner holds it, or the pick does not
    // begin, the button stays unchecked.
    if (!pickColorOwner() && sender == backgroundPickButton && beginScreenColourPick(this, backgroundColorWell))
        backgroundPickButton->setChecked(true);
}
