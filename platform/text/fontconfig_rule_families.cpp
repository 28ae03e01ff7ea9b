// The families fontconfig's rules test for: the "family" tests of its match rules and the
// families of its aliases (which stand for such rules), from every configuration file it
// loaded. A rule that reads the family in an expression, or tests it in another way, leaves
// the answer unknown.
#include "platform/text/fontconfig_rule_families.h"

#include <fontconfig/fontconfig.h>

#include <QFile>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>

#include <mutex>

namespace {

// A name as fontconfig compares families: case folded, blanks left out (it leaves blanks in
// unless a test says otherwise, so this finds more names alike than it does, never fewer).
QString comparedFamily(const QString &name)
{
    QString folded = name.toCaseFolded();
    folded.remove(u' ');
    return folded;
}

struct RuleFamilies {
    bool complete = true;   // false: every family counts as named
    QSet<QString> names;    // tested for equality (or inequality)
    QStringList parts;      // tested for as parts of a name
};

// Reads one configuration file's family tests and aliases into `rules`.
void readRules(const QString &path, RuleFamilies &rules)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        rules.complete = false;
        return;
    }
    QXmlStreamReader xml(&file);
    int aliasDepth = 0;   // within an <alias>, whose <family> elements name families
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"alias")
            --aliasDepth;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"alias") {
            ++aliasDepth;
        } else if (xml.name() == u"family" && aliasDepth > 0) {
            rules.names.insert(comparedFamily(xml.readElementText()));
        } else if (xml.name() == u"name" && xml.readElementText() == u"family") {
            // An expression reads the family (to compare it, or to copy it): any name may count.
            rules.complete = false;
            return;
        } else if (xml.name() == u"test" && xml.attributes().value(QLatin1String("name")) == u"family") {
            const QStringView compare = xml.attributes().value(QLatin1String("compare"));
            const bool equality = compare.isEmpty() || compare == u"eq" || compare == u"not_eq";
            const bool part = compare == u"contains" || compare == u"not_contains";
            while (xml.readNextStartElement()) {
                if (xml.name() != u"string" || !(equality || part)) {
                    rules.complete = false;
                    return;
                }
                const QString value = comparedFamily(xml.readElementText());
                if (equality)
                    rules.names.insert(value);
                else
                    rules.parts.append(value);
            }
        }
    }
    if (xml.hasError())
        rules.complete = false;
}

const RuleFamilies &ruleFamilies()
{
    static RuleFamilies rules;
    static std::once_flag read;
    std::call_once(read, [] {
        FcConfig *config = FcConfigGetCurrent();
        FcConfigFileInfoIter files;
        FcConfigFileInfoIterInit(config, &files);
        bool any = false;
        do {
            FcChar8 *name = nullptr, *description = nullptr;
            FcBool enabled = FcFalse;
            if (!FcConfigFileInfoIterGet(config, &files, &name, &description, &enabled))
                continue;
            any = true;
            if (enabled)
                readRules(QFile::decodeName(reinterpret_cast<const char *>(name)), rules);
            FcStrFree(name);
            FcStrFree(description);
        } while (FcConfigFileInfoIterNext(config, &files));
        if (!any)
            rules.complete = false;
    });
    return rules;
}

}   // namespace

bool familyNamedByFontconfigRules(const QString &family)
{
    const RuleFamilies &rules = ruleFamilies();
    if (!rules.complete)
        return true;
    const QString compared = comparedFamily(family);
    if (rules.names.contains(compared))
        return true;
    for (const QString &part : rules.parts)
        if (compared.contains(part))
            return true;
    return false;
}
