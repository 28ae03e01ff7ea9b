// Reading style sheets, matching their selectors against elements and ordering the cascade.
#include "svg/svg_css.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

// Matching steps allowed per import: one compound tested against one element, or one
// declaration of a sheet rule given to an element.
constexpr qint64 kMatchingStepLimit = 5'000'000;
// Longer selectors are skipped; matching recurses once per compound.
constexpr int kMaxCompounds = 32;

bool isSpace(QChar c)
{
    // The CSS white-space characters only; other Unicode spaces do not separate tokens here.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isNameChar(QChar c)
{
    // A backslash counts as a name character so that readName sees escapes; any non-ASCII
    // character is accepted in names.
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c.unicode() >= 0x80 || c == u'\\';
}

// The index just after the string starting at `i` (a quote), or the text's end.
qsizetype afterString(QStringView text, qsizetype i)
{
    // `i` must point at the opening quote. A backslash skips the next character, so an escaped
    // quote does not end the string, and an unterminated string runs to the text's end.
    const QChar quote = text[i];
    for (++i; i < text.size(); ++i) {
        if (text[i] == u'\\')
            ++i;
        else if (text[i] == quote)
            return i + 1;
    }
    return text.size();
}

}   // namespace

QString svgCssWithoutComments(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == u'"' || text[i] == u'\'') {
            const qsizetype end = afterString(text, i);
            result += text.mid(i, end - i);
            i = end;
        } else if (text.mid(i, 2) == u"/*") {
            const qsizetype end = text.indexOf(u"*/", i + 2);
            i = end < 0 ? text.size() : end + 2;
            result += u' ';
        } else {
            result += text[i++];
        }
    }
    return result;
}

namespace {

// The index of the first of `stops` at nesting depth zero from `i` (strings, brackets and
// parentheses skipped), or the text's end.
qsizetype findTopLevel(QStringView text, qsizetype i, QStringView stops)
{
    // Only parentheses and brackets nest; a closing one at depth zero is ignored so the depth
    // never goes negative. Braces are not tracked.
    int depth = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            i = afterString(text, i) - 1;
        } else if (depth == 0 && stops.contains(c)) {
            return i;
        } else if (c == u'(' || c == u'[') {
            ++depth;
        } else if ((c == u')' || c == u']') && depth > 0) {
            --depth;
        }
    }
    return text.size();
}

// The index of the `}` closing the block opened at `open`, or the text's end.
qsizetype blockEnd(QStringView text, qsizetype open)
{
    int depth = 0;
    // The character at `open` is the opening brace and brings the depth to one; braces inside
    // strings are skipped.
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'')
            i = afterString(text, i) - 1;
        else if (c == u'{')
            ++depth;
        else if (c == u'}' && --depth == 0)
            return i;
    }
    return text.size();
}

// An identifier at `pos` with its escapes resolved; empty when there is none.
QString readName(QStringView text, qsizetype &pos)
{
    QString name;
    // Escapes follow CSS: up to six hex digits give a code point and one following white-space
    // character is consumed, so "\31 a" reads as "1a". A backslash before a non-hex character
    // takes that character literally.
    while (pos < text.size() && isNameChar(text[pos])) {
        if (text[pos] != u'\\') {
            name += text[pos++];
            continue;
        }
        ++pos;
        if (pos >= text.size())
            break;
        qsizetype digits = 0;
        // The check below 0x80 keeps isxdigit to ASCII values.
        while (digits < 6 && pos + digits < text.size() && text[pos + digits].unicode() < 0x80
               && isxdigit(text[pos + digits].unicode()))
            ++digits;
        if (digits == 0) {
            name += text[pos++];
            continue;
        }
        const uint code = text.mid(pos, digits).toUInt(nullptr, 16);
        pos += digits;
        if (pos < text.size() && isSpace(text[pos]))
            ++pos;
        // A code point of zero or beyond 0x10FFFF is dropped without adding anything; a trailing
        // backslash ends the name.
        if (code > 0 && code <= 0x10FFFF)
            name += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
    }
    return name;
}

// The white-space separated words of an attribute value.
QStringList words(const QString &value)
{
    // Example: " a  b\tc " gives ["a", "b", "c"], and an empty value gives no words.
    return value.simplified().split(u' ', Qt::SkipEmptyParts);
}

void skipSpaces(QStringView text, qsizetype &pos)
{
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
}

std::optional<QString> attributeValue(const xmlNode *element, QStringView name)
{
    for (const xmlAttr *a = element->properties; a; a = a->next) {
        QString attributeName = QString::fromUtf8(reinterpret_cast<const char *>(a->name));
        // Attribute names are compared with their namespace prefix, as in "xlink:href".
        if (a->ns && a->ns->prefix)
            attributeName.prepend(QString::fromUtf8(reinterpret_cast<const char *>(a->ns->prefix)) + u':');
        if (attributeName != name)
            continue;
        // An attribute that is present but empty yields "" rather than nothing, so presence and
        // absence stay distinct for [attr] selectors.
        xmlChar *value = xmlNodeListGetString(element->doc, a->children, 1);
        const QString result = value ? QString::fromUtf8(reinterpret_cast<const char *>(value)) : QStringLiteral("");
        xmlFree(value);
        return result;
    }
    return std::nullopt;
}

const xmlNode *parentElement(const xmlNode *element)
{
    const xmlNode *parent = element->parent;
    // The root element's parent is the document node, which is not an element, so this gives null
    // there.
    return parent && parent->type == XML_ELEMENT_NODE ? parent : nullptr;
}

const xmlNode *previousElement(const xmlNode *element)
{
    // Text and comment siblings are passed over; only element siblings count for "+" and
    // :first-child.
    for (const xmlNode *node = element->prev; node; node = node->prev)
        if (node->type == XML_ELEMENT_NODE)
            return node;
    return nullptr;
}

}   // namespace

std::vector<SvgCssDeclaration> svgCssDeclarations(QStringView block)
{
    std::vector<SvgCssDeclaration> result;
    const QString text = svgCssWithoutComments(block);
    for (qsizetype start = 0; start < text.size();) {
        // Declarations split at top-level semicolons only, so a ";" inside a string or inside
        // url(...) stays in its value.
        const qsizetype end = findTopLevel(text, start, u";");
        const QStringView declaration = QStringView(text).mid(start, end - start);
        // When the last declaration runs to the text's end, start passes the size and the loop
        // ends.
        start = end + 1;
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        SvgCssDeclaration d;
        // Property names are lower-cased; values keep their case.
        d.name = declaration.left(colon).trimmed().toString().toLower();
        QStringView value = declaration.mid(colon + 1).trimmed();
        const qsizetype bang = value.lastIndexOf(u'!');
        // Only the last "!" is tested, and only when nothing but "important" follows it in any
        // case: "fill: red ! IMPORTANT" gives fill, red and important.
        if (bang >= 0 && value.mid(bang + 1).trimmed().compare(u"important", Qt::CaseInsensitive) == 0) {
            d.important = true;
            value = value.left(bang).trimmed();
        }
        d.value = value.toString();
        // Parts without a colon, or with an empty name or value, are dropped.
        if (!d.name.isEmpty() && !d.value.isEmpty())
            result.push_back(std::move(d));
    }
    return result;
}

void SvgStyleSheet::addSheet(QStringView sheetText)
{
    const QString text = svgCssWithoutComments(sheetText);
    for (qsizetype i = 0; i < text.size();) {
        // White space and stray closing braces between rules are skipped.
        if (isSpace(text[i]) || text[i] == u'}') {
            ++i;
            continue;
        }
        // HTML comment delimiters at the top level are skipped as well.
        if (text.mid(i, 4) == u"<!--" || text.mid(i, 3) == u"-->") {
            i += text[i] == u'<' ? 4 : 3;
            continue;
        }
        // At-rules end at ";" or "{", other rules only at "{". When neither is found, the
        // remaining text is dropped.
        const qsizetype stop = findTopLevel(text, i, text[i] == u'@' ? u";{" : u"{");
        if (stop >= text.size())
            return;
        if (text[stop] == u';') {   // an at-rule without a block
            i = stop + 1;
            continue;
        }
        // The block of an at-rule is skipped whole, nested rules included, so rules inside @media
        // are never read.
        const qsizetype close = blockEnd(text, stop);
        if (text[i] != u'@') {
            std::vector<Selector> selectors;
            const QStringView prelude = QStringView(text).mid(i, stop - i);
            bool readable = true;
            // Running to start equal to the size makes a trailing comma yield an empty selector,
            // which parseSelector rejects, dropping the rule.
            for (qsizetype start = 0; readable && start <= prelude.size();) {
                const qsizetype comma = findTopLevel(prelude, start, u",");
                Selector selector;
                readable = parseSelector(prelude.mid(start, comma - start), selector);
                selectors.push_back(std::move(selector));
                start = comma + 1;
            }
            // One selector that cannot be read drops the whole rule.
            if (readable) {
                // The block is read once and shared by index among all the selectors of the rule.
                m_blocks.push_back(svgCssDeclarations(QStringView(text).mid(stop + 1, close - stop - 1)));
                for (Selector &selector : selectors)
                    fileRule(std::move(selector), m_blocks.size() - 1);
            }
        }
        i = close + 1;
    }
}

// Accepts type or "*", ".class", "#id", "[attr]", "[attr=v]", "~=", "|=" and ":first-child",
// joined by descendant, ">" and "+" combinators; anything else rejects the selector.
bool SvgStyleSheet::parseSelector(QStringView text, Selector &selector) const
{
    int ids = 0, others = 0, types = 0;
    char pending = 0;
    qsizetype pos = 0;
    while (true) {
        const qsizetype before = pos;
        skipSpaces(text, pos);
        // White space after a compound records a pending descendant combinator, which an explicit
        // ">" or "+" then replaces.
        if (pos > before && pending == 0 && !selector.compounds.empty())
            pending = ' ';
        if (pos >= text.size())
            break;
        const QChar c = text[pos];
        if (c == u'>' || c == u'+') {
            // A combinator before the first compound, or two explicit combinators in a row, is
            // rejected.
            if (selector.compounds.empty() || (pending != 0 && pending != ' '))
                return false;
            pending = char(c.unicode());
            ++pos;
            continue;
        }
        if (!selector.compounds.empty()) {
            // A character that ends a compound without being a combinator or white space, as in
            // "a!b", lands here and rejects the selector.
            if (pending == 0)
                return false;
            selector.combinators.push_back(pending);
        }
        pending = 0;
        Compound compound;
        const qsizetype start = pos;
        // "*" leaves the type empty, which matches any element and adds no type specificity.
        if (c == u'*') {
            ++pos;
        } else {
            compound.type = readName(text, pos).toUtf8();
            if (!compound.type.isEmpty())
                ++types;
        }
        while (pos < text.size()) {
            const QChar k = text[pos];
            Condition condition;
            if (k == u'.' || k == u'#') {
                ++pos;
                condition.kind = k == u'.' ? Condition::Class : Condition::Id;
                condition.value = readName(text, pos);
                if (condition.value.isEmpty())
                    return false;
                // Ids count in the highest field; classes, attributes and pseudo-classes share the
                // middle one.
                ++(k == u'#' ? ids : others);
            } else if (k == u'[') {
                ++pos;
                skipSpaces(text, pos);
                condition.name = readName(text, pos);
                skipSpaces(text, pos);
                if (condition.name.isEmpty() || pos >= text.size())
                    return false;
                if (text[pos] == u']') {
                    condition.kind = Condition::HasAttribute;
                } else {
                    const QStringView op = text.mid(pos, 2);
                    if (text[pos] == u'=') {
                        condition.kind = Condition::AttributeEquals;
                        pos += 1;
                    } else if (op == u"~=" || op == u"|=") {
                        condition.kind = op[0] == u'~' ? Condition::AttributeIncludes : Condition::AttributeDashMatch;
                        pos += 2;
                    } else {
                        return false;
                    }
                    skipSpaces(text, pos);
                    if (pos < text.size() && (text[pos] == u'"' || text[pos] == u'\'')) {
                        const qsizetype end = afterString(text, pos);
                        // A quoted value needs its closing quote; an unterminated string rejects
                        // the selector.
                        if (end - pos < 2 || text[end - 1] != text[pos])
                            return false;
                        condition.value = text.mid(pos + 1, end - pos - 2).toString();
                        pos = end;
                    } else {
                        condition.value = readName(text, pos);
                        if (condition.value.isEmpty())
                            return false;
                    }
                    skipSpaces(text, pos);
                    if (pos >= text.size() || text[pos] != u']')
                        return false;
                }
                ++pos;
                ++others;
            } else if (k == u':') {
                ++pos;
                // Any pseudo-class other than first-child rejects the whole selector and therefore
                // its rule.
                if (readName(text, pos).toLower() != u"first-child")
                    return false;   // other pseudo-classes and pseudo-elements
                condition.kind = Condition::FirstChild;
                ++others;
            } else {
                break;
            }
            compound.conditions.push_back(std::move(condition));
        }
        // A compound that consumed nothing means an unreadable character; rejecting it also keeps
        // the loop from stalling.
        if (pos == start)
            return false;
        selector.compounds.push_back(std::move(compound));
        // Capping the compound count bounds the recursion depth of matches.
        if (selector.compounds.size() > size_t(kMaxCompounds))
            return false;
    }
    // A trailing ">" or "+" is rejected; trailing white space is fine.
    if (selector.compounds.empty() || (pending != 0 && pending != ' '))
        return false;
    // Each count is capped at 255 so it cannot carry into the next field: "#a .b c" gives 1, 1 and
    // 1, packed as 0x010101.
    selector.specificity = std::min(ids, 255) << 16 | std::min(others, 255) << 8 | std::min(types, 255);
    return true;
}

void SvgStyleSheet::fileRule(Selector &&selector, size_t block)
{
    const size_t index = m_rules.size();
    // Rules are indexed by their last compound: its first id, else its first class, else its type,
    // else the catch-all list. An element can only match if it has that id, class or type, so
    // cascade looks in just those lists.
    const Compound &key = selector.compounds.back();
    const auto withKind = [&](Condition::Kind kind) {
        return std::find_if(key.conditions.begin(), key.conditions.end(),
                            [&](const Condition &c) { return c.kind == kind; });
    };
    if (const auto id = withKind(Condition::Id); id != key.conditions.end())
        m_byId[id->value].push_back(index);
    else if (const auto cls = withKind(Condition::Class); cls != key.conditions.end())
        m_byClass[cls->value].push_back(index);
    else if (!key.type.isEmpty())
        m_byType[key.type].push_back(index);
    else
        m_anyElement.push_back(index);
    // A rule's index is its position in sheet order, which cascade relies on to break ties in
    // specificity.
    m_rules.push_back(Rule{std::move(selector), block});
}

bool SvgStyleSheet::compoundMatches(const Compound &compound, const xmlNode *element) const
{
    // The counter covers all matching of the import; once past the limit every compound fails, so
    // further sheet rules simply do not apply.
    if (++m_matchingSteps > kMatchingStepLimit)
        return false;
    // Types compare case-sensitively with the element's local name.
    if (!compound.type.isEmpty() && compound.type != reinterpret_cast<const char *>(element->name))
        return false;
    for (const Condition &condition : compound.conditions) {
        if (condition.kind == Condition::FirstChild) {
            if (previousElement(element))
                return false;
            continue;
        }
        const QString name = condition.kind == Condition::Class ? QStringLiteral("class")
                             : condition.kind == Condition::Id  ? QStringLiteral("id")
                                                                : condition.name;
        const std::optional<QString> value = attributeValue(element, name);
        if (!value)
            return false;
        switch (condition.kind) {
        case Condition::Class:
        case Condition::AttributeIncludes:
            // Class and "~=" match a whole white-space separated word: class="a b" matches ".b"
            // but not ".a-b".
            if (!words(*value).contains(condition.value))
                return false;
            break;
        case Condition::Id:
        case Condition::AttributeEquals:
            if (*value != condition.value)
                return false;
            break;
        case Condition::AttributeDashMatch:
            // "|=" matches the value exactly or followed by a hyphen: [lang|=en] matches "en" and
            // "en-US" but not "english".
            if (*value != condition.value && !value->startsWith(condition.value + u'-'))
                return false;
            break;
        case Condition::HasAttribute:
        case Condition::FirstChild: break;
        }
    }
    return true;
}

bool SvgStyleSheet::matches(const Selector &selector, int compound, const xmlNode *element) const
{
    // Selectors match right to left: this compound must match the element, then the combinator
    // before it relates the element to the previous compound.
    if (!compoundMatches(selector.compounds[size_t(compound)], element))
        return false;
    if (compound == 0)
        return true;
    switch (selector.combinators[size_t(compound - 1)]) {
    case '>': {
        const xmlNode *parent = parentElement(element);
        return parent && matches(selector, compound - 1, parent);
    }
    case '+': {
        const xmlNode *previous = previousElement(element);
        return previous && matches(selector, compound - 1, previous);
    }
    default:
        // A descendant combinator tries every ancestor in turn, backtracking on failure; the step
        // limit bounds the cost.
        for (const xmlNode *ancestor = parentElement(element); ancestor; ancestor = parentElement(ancestor))
            if (matches(selector, compound - 1, ancestor))
                return true;
        return false;
    }
}

std::vector<std::pair<QString, QString>> SvgStyleSheet::cascade(const xmlNode *element, QStringView inlineStyle) const
{
    std::vector<size_t> candidates;
    // Once the step limit is spent, no sheet rules are considered and only the inline style is
    // returned.
    if (!m_rules.empty() && m_matchingSteps <= kMatchingStepLimit) {
        const auto add = [&](const std::vector<size_t> &rules) {
            candidates.insert(candidates.end(), rules.begin(), rules.end());
        };
        if (const auto id = attributeValue(element, u"id"); id && m_byId.contains(*id))
            add(m_byId[*id]);
        if (const auto classes = attributeValue(element, u"class"); classes && !m_byClass.isEmpty())
            for (const QString &name : words(*classes))
                if (const auto it = m_byClass.constFind(name); it != m_byClass.constEnd())
                    add(*it);
        if (const auto it = m_byType.constFind(QByteArray(reinterpret_cast<const char *>(element->name)));
            it != m_byType.constEnd())
            add(*it);
        add(m_anyElement);
        std::sort(candidates.begin(), candidates.end());
        // Duplicates arise when the class attribute repeats a word, as in class="a a".
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [&](size_t i) {
                                            const Selector &s = m_rules[i].selector;
                                            return !matches(s, int(s.compounds.size()) - 1, element);
                                        }),
                         candidates.end());
        // The stable sort keeps sheet order among rules of equal specificity, since candidates
        // were sorted by index first.
        std::stable_sort(candidates.begin(), candidates.end(), [&](size_t a, size_t b) {
            return m_rules[a].selector.specificity < m_rules[b].selector.specificity;
        });
    }
    const std::vector<SvgCssDeclaration> own = svgCssDeclarations(inlineStyle);
    std::vector<std::pair<QString, QString>> result;
    // Normal declarations come first, then important ones; within each pass, sheet rules by
    // ascending specificity and sheet order, then the inline style.
    for (const bool important : {false, true}) {
        for (const size_t rule : candidates)
            for (const SvgCssDeclaration &d : m_blocks[m_rules[rule].block])
                if (d.important == important && ++m_matchingSteps <= kMatchingStepLimit)
                    result.emplace_back(d.name, d.value);
        for (const SvgCssDeclaration &d : own)
            if (d.important == important)
                result.emplace_back(d.name, d.value);
    }
    return result;
}

void svgSetStyleSheet(xmlDoc *document, const SvgStyleSheet *sheet)
{
    // The sheet pointer is kept in the document's _private field without ownership, so the sheet
    // must outlive its use; a null document is ignored.
    if (document)
        document->_private = const_cast<SvgStyleSheet *>(sheet);
}

const SvgStyleSheet *svgStyleSheetOf(const xmlDoc *document)
{
    // Reads back whatever _private holds, so it is meaningful only where svgSetStyleSheet set that
    // field.
    return document ? static_cast<const SvgStyleSheet *>(document->_private) : nullptr;
}
