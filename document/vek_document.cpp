// The document's state: settings, metadata, the common shadow and the edited state.
#include "document/vek_document.h"

#include "model/object_registry.h"
#include "model/services/canvas_services.h"
#include "model/services/panel_services.h"
#include "model/vek_group.h"
#include "model/vek_object.h"
#include "platform/foundation/archiving.h"
#include "platform/text/rtf.h"
#include "toolkit/cmyk_color.h"

#include <cmath>
#include <numbers>

namespace {

// Splits at commas, trims each part and drops the empty ones: "a, ,b," gives ["a", "b"].
QStringList splitAtCommas(const QString &text)
{
    QStringList parts;
    for (const QString &part : text.split(QLatin1Char(',')))
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    return parts;
}

}   // namespace

VekDocument::VekDocument()
{
    // Every undo or redo replay runs inside a change batch, so that the objects it changes are
    // redrawn and announced together when it ends.
    m_undo.setReplayBracket([this] { beginChangeBatch(); }, [this] { endChangeBatch(); });
}

VekDocument::~VekDocument()
{
    // Objects and groups keep plain pointers back to the document.
    for (const auto &object : m_objects)
        object->setDocument(nullptr, false);
}

void VekDocument::takeShadowDefaults() const
{
    // The defaults are taken at most once per document; every shadow getter and setter calls this
    // first.
    if (!m_shadowDefaultsPending)
        return;
    // Cleared before the panel is asked, so that a result that is not a dictionary is not asked
    // for again; the built-in values (offset 5, angle 180, blur 1) then stay.
    m_shadowDefaultsPending = false;
    const PropertyList defaults = panelServices().defaultShadowValues();
    if (!defaults.isDictionary())
        return;
    if (defaults.contains(QStringLiteral("color"))) {
        // An unreadable colour leaves the colour unset, and shadowColor falls back to
        // defaultShadowColor.
        if (auto color = unarchiveColorWithData(defaults.value(QStringLiteral("color")).dataValue()))
            m_shadowColor = *color.value;
    }
    if (defaults.contains(QStringLiteral("blur")))
        m_shadowBlur = defaults.value(QStringLiteral("blur")).floatValue();
    if (defaults.contains(QStringLiteral("angle")))
        m_shadowAngle = defaults.value(QStringLiteral("angle")).floatValue();
    if (defaults.contains(QStringLiteral("offset")))
        m_shadowOffset = defaults.value(QStringLiteral("offset")).floatValue();
}

// ---- Edited state ----

bool VekDocument::isDocumentEdited() const
{
    // Edited while some change without undo was marked since the last save, or while the undo
    // history is away from its clean point.
    return m_savedMarks > 0 || !m_undo.isClean();
}

void VekDocument::updateChangeCount()
{
    // Only documentWasSaved sets this back to zero.
    ++m_savedMarks;
}

void VekDocument::documentWasSaved()
{
    m_savedMarks = 0;
    m_undo.clearChangeCount();
}

void VekDocument::settingChanged(bool fromDocument)
{
    // Values applied by the reader, and changes without a window, are neither redrawn nor marked
    // edited.
    if (fromDocument || !hasWindow())
        return;
    m_vekView->display();
    updateChangeCount();
}

// ---- Settings ----

void VekDocument::setMetadata(std::optional<QString> &field, const std::optional<QString> &value)
{
    // An equal value, including both absent, changes nothing and leaves the document unmarked.
    if (field == value)
        return;
    field = value;
    updateChangeCount();
}

void VekDocument::setAntialiasDraw(int flag, bool fromDocument)
{
    m_antialiasDraw = flag;
    settingChanged(fromDocument);
}

void VekDocument::setSmoothFonts(int flag, bool fromDocument)
{
    m_smoothFonts = flag;
    settingChanged(fromDocument);
}

void VekDocument::setUseCMYK(int flag, bool fromDocument)
{
    m_useCMYK = flag;
    settingChanged(fromDocument);
}

void VekDocument::setLinkTextULine(int flag, bool fromDocument)
{
    m_linkTextULine = flag;
    settingChanged(fromDocument);
}

void VekDocument::setLinkTextColor(const std::optional<Color> &color, bool fromDocument)
{
    // An absent colour neither redraws nor marks.
    if (!color)
        return;
    m_linkTextColor = *color;
    settingChanged(fromDocument);
}

void VekDocument::setBackgroundColor(const std::optional<Color> &color, bool fromDocument)
{
    // An absent colour becomes the clear colour; unlike settingChanged, the document is marked
    // edited even when the value comes from the document.
    m_bgColor = color.value_or(Color::clearColor());
    if (!fromDocument && hasWindow())
        m_vekView->display();
    updateChangeCount();
}

void VekDocument::setQLOption(int option, int dataT, int dataP, bool fromDocument)
{
    m_qlOption = option;
    m_qlOptDataT = dataT;
    m_qlOptDataP = dataP;
    // Nothing is redrawn here, only the mark is set.
    if (!fromDocument)
        updateChangeCount();
}

Color VekDocument::linkTextColor() const
{
    // Converted on every read, so switching CMYK off gives back the stored colour unchanged.
    return useCMYK() ? cmykColor(m_linkTextColor) : m_linkTextColor;
}

PropertyList VekDocument::documentMetaData() const
{
    PropertyList dict = PropertyList::dictionary();
    // The text system's attribute keys paired with their fields; absent fields are left out, while
    // a set empty string is still inserted.
    const std::pair<const char *, const std::optional<QString> *> fields[] = {
        {"NSAuthorDocumentAttribute", &m_author},
        {"NSTitleDocumentAttribute", &m_title},
        {"NSSubjectDocumentAttribute", &m_subject},
        {"NSCopyrightDocumentAttribute", &m_copyright},
    };
    for (const auto &[key, value] : fields)
        if (*value)
            dict.insert(QLatin1String(key), PropertyList(**value));
    // The keywords are stored as one comma-separated string: "art, ,logo" becomes the array
    // ["art", "logo"].
    const QStringList words = splitAtCommas(keywords());
    if (!words.isEmpty())
        dict.insert(QStringLiteral("NSKeywordsDocumentAttribute"), PropertyList::fromStringList(words));
    // A dictionary with no entry is returned as an absent value.
    return dict.count() ? dict : PropertyList();
}

// ---- The common shadow ----

template <typename T> void VekDocument::changeShadowValue(T &field, T value)
{
    // The defaults are taken before comparing; otherwise a value set before any read would be
    // overwritten by the panel's defaults on the next read.
    takeShadowDefaults();
    if (field == value)
        return;
    field = value;
    shadowValueUpdated();
}

void VekDocument::shadowValueUpdated()
{
    // The whole canvas is redrawn, since the common shadow may fall on any object.
    if (hasWindow())
        m_vekView->setNeedsDisplayInRect(m_vekView->bounds());
    updateChangeCount();
}

Color VekDocument::shadowColor()
{
    takeShadowDefaults();
    // The default is stored on first read, so later reads and documentShadowValues agree.
    if (!m_shadowColor)
        m_shadowColor = defaultShadowColor();
    return *m_shadowColor;
}

void VekDocument::setShadowState(int state)
{
    changeShadowValue(m_shadowState, state);
}

void VekDocument::setShadowOffset(float offset)
{
    changeShadowValue(m_shadowOffset, offset);
}

void VekDocument::setShadowAngle(float angle)
{
    changeShadowValue(m_shadowAngle, angle);
}

void VekDocument::setShadowBlur(float blur)
{
    changeShadowValue(m_shadowBlur, blur);
}

void VekDocument::setShadowColor(const Color &color)
{
    takeShadowDefaults();
    // Compared after conversion to RGB, so the same colour given in another colour space changes
    // nothing.
    const Color rgb = rgbColor(color);
    if (m_shadowColor == rgb)
        return;
    m_shadowColor = rgb;
    shadowValueUpdated();
}

void VekDocument::setShadowValues(const PropertyList &values)
{
    std::optional<Color> color;
    if (auto archived = unarchiveColorWithData(values.value(QStringLiteral("color")).dataValue()))
        color = *archived.value;
    // Given values replace the panel's defaults for good. Missing keys give 0, and the document is
    // marked edited even when nothing differs.
    m_shadowDefaultsPending = false;
    m_shadowColor = color.value_or(defaultShadowColor());
    m_shadowOffset = values.value(QStringLiteral("offset")).floatValue();
    m_shadowAngle = values.value(QStringLiteral("angle")).floatValue();
    m_shadowBlur = values.value(QStringLiteral("blur")).floatValue();
    shadowValueUpdated();
}

PropertyList VekDocument::documentShadowValues() const
{
    takeShadowDefaults();
    PropertyList dict = PropertyList::dictionary();
    dict.insert(QStringLiteral("angle"), PropertyList::fromFloat(m_shadowAngle));
    dict.insert(QStringLiteral("blur"), PropertyList::fromFloat(m_shadowBlur));
    dict.insert(QStringLiteral("offset"), PropertyList::fromFloat(m_shadowOffset));
    // The fallback is not stored here, since this method is const.
    const Color color = m_shadowColor.value_or(defaultShadowColor());
    // When the colour cannot be archived, the dictionary has no "color" entry.
    if (auto data = archivedDataWithRootObject(color))
        dict.insert(QStringLiteral("color"), PropertyList::fromData(*data.value));
    return dict;
}

Size VekDocument::shadowOffsetSize() const
{
    takeShadowDefaults();
    // With angle 180 and offset 5: a = 90, t = −π/2, giving the offset (0, −5); with angle 90, a =
    // 0 and the offset is (5, 0).
    double a = double(m_shadowAngle) - 90.0;
    if (a < 0)
        a += 360.0;
    const double t = -a * std::numbers::pi / 180.0;
    return {float(m_shadowOffset * std::cos(t)), float(m_shadowOffset * std::sin(t))};
}

// ---- Header and footer settings ----

namespace {

// A default cell: the variable in the small system font, dark grey, as flat RTFD data.
PropertyList defaultCell(const QString &text)
{
    TextAttributes attributes;
    attributes.font = Font{QStringLiteral("Helvetica"), 10};
    attributes.foregroundColor = Color::darkGrayColor();
    const AttributedString cell(text, attributes);
    // The RTFD data covers the whole cell string.
    return PropertyList::fromData(RTFDFromRange(cell, {0, cell.length()}));
}

}   // namespace

const PropertyList &VekDocument::borderInfoWithDefaults()
{
    // Built only when no dictionary is stored; a stored one is returned as it is, with no defaults
    // added to it, and building it does not mark the document edited.
    if (!m_borderInfo.isDictionary()) {
        PropertyList info = PropertyList::dictionary();
        info.insert(QStringLiteral("frmDate"), PropertyList(QStringLiteral("%A, %B %e, %Y")));
        info.insert(QStringLiteral("pad"), PropertyList::fromFloat(6.0f));
        info.insert(QStringLiteral("exFirst"), PropertyList::fromInt(0));
        info.insert(QStringLiteral("exLast"), PropertyList::fromInt(0));
        info.insert(QStringLiteral("hdLt"), defaultCell(QStringLiteral("#VTITLE")));
        info.insert(QStringLiteral("hdRt"), defaultCell(QStringLiteral("#VDATE")));
        info.insert(QStringLiteral("ftMd"), defaultCell(QStringLiteral("- #VPAGE -")));
        m_borderInfo = info;
    }
    return m_borderInfo;
}

void VekDocument::updateBorderInfoForKey(const PropertyList &value, const QString &key)
{
    // Removing an entry while no dictionary exists changes nothing and marks nothing.
    if (!m_borderInfo.isDictionary() && value.isAbsent())
        return;
    // The first entry set makes an empty dictionary, without the defaults of
    // borderInfoWithDefaults.
    if (!m_borderInfo.isDictionary())
        m_borderInfo = PropertyList::dictionary();
    if (value.isAbsent())
        m_borderInfo.remove(key);
    else
        m_borderInfo.insert(key, value);
    // Marked edited even when the value equals the one stored.
    updateChangeCount();
}

void VekDocument::setAddBorder(int flag)
{
    if (flag == m_addBorder)
        return;
    m_addBorder = flag;
    updateChangeCount();
}

// ---- Recent colours, fonts and sizes of the toolbar ----

void VekDocument::updateMyColorWith(const Color &color)
{
    // Without a keeper (no window toolbar), the value is dropped.
    if (m_recentEntries)
        m_recentEntries->updateMyColorWith(color);
}

void VekDocument::updateMyFontWith(const QString &fontName)
{
    if (m_recentEntries)
        m_recentEntries->updateMyFontWith(fontName);
}

void VekDocument::updateMySizeWith(float size)
{
    if (m_recentEntries)
        m_recentEntries->updateMySizeWith(size);
}
