// Reading the update list and comparing versions.
#include "app/updater/update_offer.h"

#include "app/preferences.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

QString withoutPrefix(const QString &version)
{
    // Only a lower-case "v." is removed; "V1.5" or "v1.5" keep their letters and then fail the
    // pattern.
    return version.startsWith(QLatin1String("v.")) ? version.mid(2) : version;
}

// The most characters a version may have: it names the file a kept download is given.
constexpr qsizetype MaxVersionLength = 64;

// A version as it is compared: its numbers (without leading zeros, so that any length
// compares without overflow), then where a pre-release stands before the release.
struct Version {
    // The order of the stages is their rank. An untagged version gets Release, so "1.5" ranks
    // above "1.5rc1".
    enum Stage { Development, Alpha, Beta, Candidate, Release };
    QStringList numbers;
    Stage stage = Release;
    // The default "0" makes "1.6alpha" equal to "1.6alpha0".
    QString stageNumber = QStringLiteral("0");
};

QString withoutLeadingZeros(const QString &digits)
{
    qsizetype first = 0;
    // The last digit is always kept: "000" gives "0" and "007" gives "7".
    while (first + 1 < digits.size() && digits[first] == QLatin1Char('0'))
        ++first;
    return digits.mid(first);
}

// Numbers with dots, then optionally a pre-release tag and its number: "1.5", "1.5.0b1",
// "2.0-rc.2", "1.6alpha". Anything else is no version.
std::optional<Version> readVersion(const QString &text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]+(?:\\.[0-9]+)*)(?:[-._]?([A-Za-z]+)[-.]?([0-9]*))?")));
    // Tags are compared after lower-casing, so "RC" and "Beta" are accepted; an unknown word such
    // as "final" makes the whole text no version.
    static const std::pair<const char *, Version::Stage> tags[] = {
        {"dev", Version::Development}, {"a", Version::Alpha},       {"alpha", Version::Alpha},
        {"b", Version::Beta},          {"beta", Version::Beta},     {"c", Version::Candidate},
        {"rc", Version::Candidate},    {"pre", Version::Candidate}, {"preview", Version::Candidate}};
    const QString version = withoutPrefix(text);
    // The length is checked after the prefix is removed; a longer text is never a version.
    if (version.size() > MaxVersionLength)
        return std::nullopt;
    const QRegularExpressionMatch match = pattern.match(version);
    if (!match.hasMatch())
        return std::nullopt;
    Version read;
    // "1.05.0" gives the numbers "1", "5" and "0".
    for (const QString &number : match.captured(1).split(QLatin1Char('.')))
        read.numbers << withoutLeadingZeros(number);
    if (const QString tag = match.captured(2).toLower(); !tag.isEmpty()) {
        const auto known = std::find_if(std::begin(tags), std::end(tags),
                                        [&](const auto &entry) { return tag == QLatin1String(entry.first); });
        if (known == std::end(tags))
            return std::nullopt;
        read.stage = known->second;
        if (const QString number = match.captured(3); !number.isEmpty())
            read.stageNumber = withoutLeadingZeros(number);
    }
    return read;
}

// Numbers without leading zeros: the longer is the larger, else the digits tell.
int compareNumbers(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // At equal lengths the digits compare character by character, which is numeric order here. For
    // "10" against "9", the lengths 2 and 1 decide first.
    return a.compare(b);
}

int compareVersions(const Version &a, const Version &b)
{
    const QString zero = QStringLiteral("0");
    for (qsizetype i = 0; i < std::max(a.numbers.size(), b.numbers.size()); ++i) {
        // A missing number counts as "0", so "1.5" against "1.5.0" ties and the stages decide.
        // "1.5.0b1" against "1.5" then gives Beta < Release, so -1.
        const int order = compareNumbers(a.numbers.value(i, zero), b.numbers.value(i, zero));
        if (order != 0)
            return order;
    }
    if (a.stage != b.stage)
        return a.stage < b.stage ? -1 : 1;
    return compareNumbers(a.stageNumber, b.stageNumber);
}

}   // namespace

std::optional<UpdateOffer> updateOfferFromList(const PropertyList &list)
{
    const PropertyList version = list.value(QStringLiteral("productVersion"));
    if (!version.isString() || !readVersion(version.stringValue()))
        return std::nullopt;
    UpdateOffer offer;
    // The version is kept as written, leading zeros included; only the prefix is removed.
    offer.version = withoutPrefix(version.stringValue());
    const PropertyList addresses = list.value(QStringLiteral("productDownloadURL"));
    if (addresses.count() > 0)
        offer.downloadUrl = QUrl(addresses.at(0).stringValue());
    offer.releaseNotes = list.value(QStringLiteral("productReleaseNotes")).stringValue();
    // Trimmed and lower-cased so that it matches the lower-case hexadecimal digest that
    // UpdateDownload makes.
    offer.sha256 = list.value(QStringLiteral("productSHA256")).stringValue().trimmed().toLower().toLatin1();
    const PropertyList size = list.value(QStringLiteral("productSize"));
    // A size that is absent, zero or negative leaves -1, so limitFor falls back to the hard cap.
    if (!size.isAbsent() && size.longLongValue() > 0)
        offer.size = size.longLongValue();
    return offer;
}

bool isNewerVersion(const QString &offered, const QString &own)
{
    const auto theirs = readVersion(offered), ours = readVersion(own);
    // If either text does not read as a version, the answer is false.
    return theirs && ours && compareVersions(*theirs, *ours) > 0;
}

QUrl updateFeedUrl(const VekPreferences &preferences, const QUrl &fallback)
{
    const QString fromEnvironment = qEnvironmentVariable(UpdateFeedVariable);
    // An empty variable counts as unset, so the preference and then the fallback still apply.
    if (!fromEnvironment.isEmpty())
        return QUrl(fromEnvironment);
    const QString fromPreference = preferences.userPrefsStringFor(QLatin1String(UpdateFeedPreference));
    return fromPreference.isEmpty() ? fallback : QUrl(fromPreference);
}

namespace {

bool isPlainHttpToThisMachine(const QUrl &url)
{
    // A host name other than "localhost" gives a null address, which is never loopback.
    const QHostAddress host(url.host());
    return url.scheme() == QLatin1String("http") && (url.host() == QLatin1String("localhost") || host.isLoopback());
}

}   // namespace

bool isAllowedUpdateUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return isPlainHttpToThisMachine(url) && isPlainHttpToThisMachine(QUrl(qEnvironmentVariable(UpdateFeedVariable)));
}
