// The font names and sizes the options panels offer.
#include "panels/font_choices.h"

#include "model/services/shell_services.h"
#include "platform/text/font_registry.h"

#include <QComboBox>

#include <algorithm>

QStringList fontNameChoices()
{
    QStringList names;
    for (const QString &family : availableFontFamilies())
        for (const FontFace &face : fontFacesOfFamily(family))
            if (!names.contains(face.postScriptName))
                names.append(face.postScriptName);
    names.sort(Qt::CaseInsensitive);
    return names;
}

const QStringList &fontSizeChoices()
{
    static const QStringList sizes = {"6",  "7",  "8",  "9",  "10", "11", "12", "13", "14",
                                      "16", "18", "20", "24", "36", "48", "64", "72"};
    return sizes;
}

QString defaultFontName()
{
    const auto userFont = shellServices().vekDefaultUserFont();
    // When the shell gives no user font, the label font's name is used instead.
    return userFont ? userFont->name : labelFont(0).name;
}

void showFontName(QComboBox &box, const QString &name)
{
    int index = box.findText(name);
    // A name the box lacks is inserted at the top. An empty name adds nothing and selects the
    // first item.
    if (index < 0 && !name.isEmpty()) {
        box.insertItem(0, name);
        index = 0;
    }
    box.setCurrentIndex(std::max(index, 0));
}
