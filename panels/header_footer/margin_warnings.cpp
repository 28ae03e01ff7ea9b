// The margin warnings of the header and footer panel.
#include "panels/header_footer/margin_warnings.h"

#include "platform/foundation/localized_strings.h"

// The text ends with a space so that marginMessage can append the footer sentence after it.
// marginMessageAfterEdit compares messages against this exact text.
QString headerWarning()
{
    return localizedString(QStringLiteral("Warning: Header height exceeds the current top margin. "));
}

QString footerWarning()
{
    return localizedString(QStringLiteral("Warning: Footer height exceeds the current bottom margin."));
}

// Header alone gives the full header warning and footer alone the full footer warning. Both
// together give the header warning followed by a shorter footer sentence.
QString marginMessage(bool headerTooTall, bool footerTooTall)
{
    QString message = headerTooTall ? headerWarning() : QString();
    if (footerTooTall)
        message = message.isEmpty()
                      ? footerWarning()
                      : message + localizedString(QStringLiteral("Footer height exceeds the bottom margin."));
    return message;
}

// Updates the shown message after one cell is edited. A cell that is too tall replaces the message
// with its own warning only. An edited header cell clears a header-only message and cuts a
// combined message down to the full footer warning. An edited footer cell cuts a combined message
// back to the header warning.
QString marginMessageAfterEdit(const QString &current, bool headerCell, bool tooTall)
{
    if (tooTall)
        return headerCell ? headerWarning() : footerWarning();
    if (headerCell) {
        if (current == headerWarning())
            return QString();
        if (current.startsWith(headerWarning()))
            return footerWarning();
        return current;
    }
    if (current.startsWith(headerWarning()))
        return headerWarning();
    // Any other message longer than one character is cleared when a footer cell fits.
    return current.size() > 1 ? QString() : current;
}
