// The style sheet of an SVG file: the rules of its `<style>` elements with their selectors
// (type, universal, class, id, attribute presence and [a="v"], [a~="v"], [a|="v"], the
// descendant, child and adjacent-sibling combinators and :first-child), and the cascade
// that gives an element its declarations in the order they must be applied.
//
// Rules whose selectors use anything else (other pseudo-classes, pseudo-elements, `~`,
// namespaces) and at-rules are skipped whole, leaving the rules after them intact. Reading
// is linear in the sheet's length; matching and the declarations handed out are bounded by
// a budget of steps per import, so a hostile sheet cannot make an import slow (beyond the
// budget, sheet rules stop applying; style attributes still do).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <libxml/tree.h>

#include <utility>
#include <vector>

// One declaration of a block ("fill: red !important").
struct SvgCssDeclaration {
    QString name;
    QString value;
    bool important = false;
};

// The declarations of a block, in their order; empty and unreadable ones are left out.
std::vector<SvgCssDeclaration> svgCssDeclarations(QStringView block);

// The text without its comments (strings keep what looks like one).
QString svgCssWithoutComments(QStringView text);

class SvgStyleSheet {
public:
    bool isEmpty() const { return m_rules.empty(); }
    // Adds the rules of a sheet's text after those already held.
    void addSheet(QStringView text);
    // The declarations that apply to `element`, lowest priority first: matching rules by
    // specificity then sheet order, the element's own `style` attribute (`inlineStyle`),
    // then the important declarations of the rules and of the style attribute.
    std::vector<std::pair<QString, QString>> cascade(const xmlNode *element, QStringView inlineStyle) const;

private:
    struct Condition {
        enum Kind { Class, Id, HasAttribute, AttributeEquals, AttributeIncludes, AttributeDashMatch, FirstChild };
        Kind kind;
        QString name;
        QString value;
    };
    struct Compound {
        QByteArray type;   // UTF-8, as the element names are held; empty: any element
        std::vector<Condition> conditions;
    };
    struct Selector {
        std::vector<Compound> compounds;   // leftmost first
        std::vector<char> combinators;     // between compounds i and i + 1: ' ', '>' or '+'
        int specificity = 0;
    };
    struct Rule {
        Selector selector;
        size_t block;   // index into m_blocks
    };

    bool parseSelector(QStringView text, Selector &selector) const;
    void fileRule(Selector &&selector, size_t block);
    bool matches(const Selector &selector, int compound, const xmlNode *element) const;
    bool compoundMatches(const Compound &compound, const xmlNode *element) const;

    std::vector<std::vector<SvgCssDeclaration>> m_blocks;
    std::vector<Rule> m_rules;   // in sheet order
    // Rules by the key of their rightmost compound: only these can match an element.
    QHash<QString, std::vector<size_t>> m_byId, m_byClass;
    QHash<QByteArray, std::vector<size_t>> m_byType;
    std::vector<size_t> m_anyElement;
    mutable qint64 m_matchingSteps = 0;
};

// The attribute that marks an element whose style attribute already holds what the sheet
// gave it elsewhere (a copy made for `use`): the sheet is not matched against it again.
inline constexpr char SvgCascadedMark[] = "data-vek-cascaded";

// The sheet an import reads a document's elements with (null when there is none); the
// attributes of an element are read through it wherever they are read.
void svgSetStyleSheet(xmlDoc *document, const SvgStyleSheet *sheet);
const SvgStyleSheet *svgStyleSheetOf(const xmlDoc *document);
