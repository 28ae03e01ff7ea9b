// The recent colours, sizes and fonts pop-ups.
#include "app/document/recent_popups.h"

#include "platform/foundation/archiving.h"
#include "platform/foundation/c_locale.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/color_conversion.h"
#include "platform/text/font_registry.h"

#include <algorithm>

namespace {

// The number of entries used when "myPopupMaximum" is unset or below 1.
constexpr int DefaultPopupMaximum = 10;
constexpr float EntryFontSize = 11.0f;
// Titles run from C00 to C99, so at most 100 colour titles can exist at once.
constexpr int ColorTitleNumbers = 100;

// Stores the list, followed by the entries read before that could not be used.
void storeList(const QString &key, PropertyList list, const PropertyList &unread)
{
    // Unreadable entries go after the listed ones, so rewriting the list never drops them.
    for (const PropertyList &entry : unread.elements())
        list.append(entry);
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(list, key);
    // Flushes the defaults after every change, so other documents see the new list.
    defaults.synchronize();
}

QString colorTitle(int number)
{
    // Pads to two digits with zeros, for example 7 gives "C07" and 42 gives "C42".
    return QStringLiteral("C%1").arg(number, 2, 10, QLatin1Char('0'));
}

}   // namespace

int recentPopupMaximum()
{
    const int maximum = UserDefaults::standardUserDefaults()
                            .dictionaryForKey(DefaultsKey::Prefs)
                            .value(QStringLiteral("myPopupMaxNr"))
                            .intValue();
    // Any stored value below 1 falls back to 10.
    return maximum >= 1 ? maximum : DefaultPopupMaximum;
}

// ---- Colours ----

RecentColorsPopup::RecentColorsPopup(QWidget *parent) : QComboBox(parent) {}

// Keeps m_colors parallel to the items, so item i has colour m_colors[i]; the title is bold, at
// the entry size, and drawn in its own colour.
void RecentColorsPopup::insertEntry(int index, const QString &title, const Color &color)
{
    insertItem(index, title);
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(EntryFontSize);
    setItemData(index, bold, Qt::FontRole);
    setItemData(index, toQColor(color), Qt::ForegroundRole);
    m_colors.insert(m_colors.begin() + index, color);
}

void RecentColorsPopup::updateWith(const std::optional<Color> &color)
{
    if (color) {
        if (selectedColor() == *color)
            return;
        const auto known = std::find(m_colors.begin(), m_colors.end(), *color);
        if (known != m_colors.end()) {
            setCurrentIndex(int(known - m_colors.begin()));
            return;
        }
        // Takes the first unused number, so gaps left by trimming are reused: with C00, C01 and
        // C03 listed, the new entry is C02. With all 100 in use the colour is neither added nor
        // selected.
        int number = 0;
        while (number < ColorTitleNumbers && findText(colorTitle(number)) >= 0)
            ++number;
        if (number == ColorTitleNumbers)
            return;
        insertEntry(0, colorTitle(number), *color);
        setCurrentIndex(0);
        // Removes entries from the bottom and trims m_colors in step, so the newest colours
        // survive.
        while (count() > recentPopupMaximum()) {
            removeItem(count() - 1);
            m_colors.pop_back();
        }
        store();
        return;
    }

    std::vector<Color> loaded;
    m_unread = PropertyList::array();
    const PropertyList stored = UserDefaults::standardUserDefaults().arrayForKey(DefaultsKey::MyColors);
    for (const PropertyList &entry : stored.elements()) {
        const ArchiveResult<Color> read = unarchiveColorWithData(entry.dataValue());
        // Entries that fail to read, or read with notes, are kept for writing back; readable
        // duplicates are dropped and are not written back.
        if (!read || !read.notes.isEmpty())
            m_unread.append(entry);
        else if (std::find(loaded.begin(), loaded.end(), *read.value) == loaded.end())
            loaded.push_back(*read.value);
    }
    if (loaded.empty())
        loaded = {Color::blackColor(), Color::redColor(), Color::blueColor()};
    // A maximum lowered in the preferences applies from the next load on.
    if (int(loaded.size()) > recentPopupMaximum())
        loaded.resize(recentPopupMaximum());
    clear();
    m_colors.clear();
    // Titles are renumbered C00, C01 and so on in load order, whatever the entries were called
    // before.
    for (int i = 0; i < int(loaded.size()); ++i)
        insertEntry(i, colorTitle(i), loaded[i]);
    setCurrentIndex(0);
}

std::optional<Color> RecentColorsPopup::selectedColor() const
{
    const int index = currentIndex();
    // Gives nothing when no entry is selected (index -1).
    if (index < 0 || index >= int(m_colors.size()))
        return std::nullopt;
    return m_colors[index];
}

void RecentColorsPopup::store() const
{
    // A colour that fails to archive is left out of the stored list.
    PropertyList list = PropertyList::array();
    for (const Color &color : m_colors)
        if (const ArchiveResult<QByteArray> data = archivedDataWithRootObject(color))
            list.append(PropertyList::fromData(*data.value));
    storeList(DefaultsKey::MyColors, list, m_unread);
}

// ---- Sizes and font names ----

RecentTitlesPopup::RecentTitlesPopup(Kind kind, QWidget *parent) : QComboBox(parent), m_kind(kind) {}

QString RecentTitlesPopup::titleForSize(float size)
{
    // One decimal place, so 12 gives "12.0".
    return formatFixed(size, 1);
}

QString RecentTitlesPopup::defaultsKey() const
{
    return m_kind == Kind::FontSizes ? QString(DefaultsKey::MySizes) : QString(DefaultsKey::MyFonts);
}

QStringList RecentTitlesPopup::titles() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list << itemText(i);
    return list;
}

void RecentTitlesPopup::updateWith(const QString &title)
{
    if (title.isEmpty()) {
        load();
        return;
    }
    // The index check is needed because currentText has no meaning when no entry is selected.
    if (currentIndex() >= 0 && currentText() == title)
        return;
    if (const int known = findText(title, Qt::MatchExactly); known >= 0) {
        setCurrentIndex(known);
        return;
    }
    // A new title goes on top unsorted; the list is sorted only when it is loaded.
    insertItem(0, title);
    styleEntry(0);
    setCurrentIndex(0);
    while (count() > recentPopupMaximum())
        removeItem(count() - 1);
    PropertyList list = PropertyList::array();
    for (const QString &entry : titles())
        list.append(PropertyList(entry));
    storeList(defaultsKey(), list, m_unread);
}

void RecentTitlesPopup::load()
{
    const PropertyList stored = UserDefaults::standardUserDefaults().arrayForKey(defaultsKey());
    QStringList list;
    m_unread = PropertyList::array();
    for (const PropertyList &entry : stored.elements()) {
        if (!entry.isString()) {
            m_unread.append(entry);
            continue;
        }
        const QString text = entry.stringValue();
        // Empty, single-space and (for sizes) "0" entries are not kept in m_unread, so they
        // disappear at the next store, as duplicates do.
        const bool unusable = text.isEmpty() || text == QLatin1String(" ")
                              || (m_kind == Kind::FontSizes && text == QLatin1String("0"));
        if (!unusable && !list.contains(text))
            list << text;
    }
    // The default sizes apply only when the stored value is not an array at all; a stored empty
    // array gives an empty pop-up. Fonts fall back whenever the list is empty.
    if (m_kind == Kind::FontSizes && !stored.isArray())
        list = {QStringLiteral("10.0"), QStringLiteral("11.0"), QStringLiteral("12.0")};
    if (m_kind == Kind::FontNames && list.isEmpty())
        list = {labelFont(EntryFontSize).name};
    // Sorting compares text, not numbers, so "9.0", "10.0" and "12.0" become "10.0", "12.0" and
    // "9.0". Trimming then keeps the first entries in that order.
    std::sort(list.begin(), list.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    if (list.size() > recentPopupMaximum())
        list = list.mid(0, recentPopupMaximum());
    clear();
    for (int i = 0; i < list.size(); ++i) {
        addItem(list[i]);
        styleEntry(i);
    }
    // An empty list leaves nothing selected.
    setCurrentIndex(count() > 0 ? 0 : -1);
}

void RecentTitlesPopup::styleEntry(int index)
{
    if (m_kind != Kind::FontNames)
        return;
    // A name with no matching font keeps the pop-up's own font.
    if (const std::optional<Font> entryFont = fontWithName(itemText(index), EntryFontSize))
        setItemData(index, qFont(*entryFont), Qt::FontRole);
}
