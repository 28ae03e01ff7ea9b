// Filter functions as primitives: the colour matrices and transfer functions that stand for
// the amount functions, a Gaussian blur, and a drop shadow.
#include "svg/svg_filter_functions.h"

#include "svg/svg_colors.h"
#include "svg/svg_definitions.h"
#include "svg/svg_geometry.h"
#include "svg/svg_scanner.h"

#include <QStringList>

#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <utility>

namespace {

QString text(double value)
{
    return QString::number(value, 'g', 9);
}

SvgFilterPrimitive primitive(const char *tag, std::initializer_list<std::pair<const char *, QString>> properties)
{
    SvgFilterPrimitive p;
    p.tag = QLatin1String(tag);
    for (const auto &[key, value] : properties)
        p.properties.insert(QLatin1String(key), value);
    return p;
}

// The words of an argument list, split at white space outside parentheses (a colour as
// "rgb(1, 2, 3)" stays one word); none where a comma stands outside them, as no filter
// function takes its arguments comma-separated.
std::optional<QStringList> argumentWords(QStringView arguments)
{
    QStringList words;
    QString word;
    int depth = 0;
    for (const QChar c : arguments) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        if (depth == 0 && c == u',')
            return std::nullopt;
        if (depth == 0 && c.isSpace()) {
            if (!word.isEmpty())
                words.append(std::exchange(word, QString()));
            continue;
        }
        word += c;
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

bool isNumber(QStringView word)
{
    bool ok = false;
    (void)word.toDouble(&ok);
    return ok;
}

// An amount: a number or a percentage, not negative; `fallback` when none is given.
std::optional<double> amountOf(const QStringList &words, double fallback)
{
    if (words.isEmpty())
        return fallback;
    if (words.size() > 1)
        return std::nullopt;
    const QStringView word = words[0];
    const bool percent = word.endsWith(u'%');
    const QStringView number = percent ? word.chopped(1) : word;
    if (!isNumber(number))
        return std::nullopt;
    const double value = number.toDouble() / (percent ? 100 : 1);
    return value >= 0 ? std::optional(value) : std::nullopt;
}

// A length in user units: a number with a unit, or a bare number (0, or as SVG writes
// user units); no percentage.
std::optional<double> lengthOf(const QString &word, const SvgGraphicsState &state)
{
    static const QStringList units = {"px", "pt", "pc", "mm", "cm", "in", "em", "ex"};
    QStringView number = word;
    for (const QString &unit : units)
        if (word.endsWith(unit)) {
            number = number.chopped(unit.size());
            break;
        }
    if (!isNumber(number))
        return std::nullopt;
    return unitToPix(word, state, 0);
}

// An angle in degrees: deg, rad, grad, turn, or a bare number.
std::optional<double> angleOf(const QStringList &words)
{
    if (words.isEmpty())
        return 0.0;
    if (words.size() > 1)
        return std::nullopt;
    static const std::pair<const char *, double> units[] = {
        {"grad", 0.9}, {"deg", 1}, {"rad", 180 / M_PI}, {"turn", 360}};
    for (const auto &[unit, degrees] : units)
        if (words[0].endsWith(QLatin1String(unit))) {
            const QStringView number = QStringView(words[0]).chopped(qsizetype(qstrlen(unit)));
            return isNumber(number) ? std::optional(number.toDouble() * degrees) : std::nullopt;
        }
    return isNumber(words[0]) ? std::optional(words[0].toDouble()) : std::nullopt;
}

QString matrixText(const std::array<double, 15> &rows)
{
    QStringList values;
    for (double v : rows)
        values.append(text(v));
    values.append({"0", "0", "0", "1", "0"});
    return values.join(u' ');
}

// A colour matrix mixing the identity (amount 0) with the full effect (amount 1): grayscale
// and sepia as the filter effects define them.
SvgFilterPrimitive mixedMatrix(const std::array<double, 15> &full, double amount)
{
    const double rest = 1 - std::min(amount, 1.0);
    std::array<double, 15> rows{};
    for (size_t i = 0; i < 15; ++i) {
        const double identity = i % 5 == i / 5 ? 1 : 0;
        rows[i] = full[i] + (identity - full[i]) * rest;
    }
    return primitive("feColorMatrix", {{"type", QStringLiteral("matrix")}, {"values", matrixText(rows)}});
}

// A component transfer of the colour channels (or, `alpha`, of alpha alone).
SvgFilterPrimitive transfer(std::initializer_list<std::pair<const char *, QString>> function, bool alpha = false)
{
    static const char *const colourChannels[] = {"feFuncR", "feFuncG", "feFuncB"};
    static const char *const alphaChannel[] = {"feFuncA"};
    SvgFilterPrimitive step = primitive("feComponentTransfer", {});
    for (const char *channel :
         alpha ? std::span<const char *const>(alphaChannel) : std::span<const char *const>(colourChannels))
        step.children.push_back(primitive(channel, function));
    return step;
}

// A drop shadow: an optional colour (first or last) and two or three lengths.
std::optional<SvgFilterPrimitive> dropShadow(QStringList words, const SvgGraphicsState &state)
{
    QString color = QStringLiteral("currentColor");
    if (!words.isEmpty() && !lengthOf(words.front(), state))
        color = words.takeFirst();
    else if (!words.isEmpty() && !lengthOf(words.back(), state))
        color = words.takeLast();
    if (words.size() < 2 || words.size() > 3)
        return std::nullopt;
    std::array<double, 3> lengths{0, 0, 0};
    for (qsizetype i = 0; i < words.size(); ++i) {
        const auto length = lengthOf(words[i], state);
        if (!length)
            return std::nullopt;
        lengths[size_t(i)] = *length;
    }
    if (lengths[2] < 0)
        return std::nullopt;
    return primitive("feDropShadow", {{"dx", text(lengths[0])},
                                      {"dy", text(lengths[1])},
                                      {"stdDeviation", text(lengths[2])},
                                      {"flood-color", color}});
}

// The primitive a function stands for; nothing when it is unknown or its arguments are
// invalid.
std::optional<SvgFilterPrimitive> functionPrimitive(const QString &name, const QStringList &words,
                                                    const SvgGraphicsState &state)
{
    if (name == u"blur") {
        if (words.size() > 1)
            return std::nullopt;
        const auto deviation = words.isEmpty() ? std::optional(0.0) : lengthOf(words[0], state);
        if (!deviation || *deviation < 0)
            return std::nullopt;
        return primitive("feGaussianBlur", {{"stdDeviation", text(*deviation)}});
    }
    if (name == u"drop-shadow")
        return dropShadow(words, state);
    if (name == u"hue-rotate") {
        const auto angle = angleOf(words);
        if (!angle)
            return std::nullopt;
        return primitive("feColorMatrix", {{"type", QStringLiteral("hueRotate")}, {"values", text(*angle)}});
    }
    const auto amount = amountOf(words, 1);
    if (!amount)
        return std::nullopt;
    const double a = *amount, clamped = std::min(a, 1.0);
    if (name == u"brightness")
        return transfer({{"type", QStringLiteral("linear")}, {"slope", text(a)}});
    if (name == u"contrast")
        return transfer({{"type", QStringLiteral("linear")}, {"slope", text(a)}, {"intercept", text(0.5 - 0.5 * a)}});
    if (name == u"invert")
        return transfer({{"type", QStringLiteral("table")}, {"tableValues", text(clamped) + u' ' + text(1 - clamped)}});
    if (name == u"opacity")
        return transfer({{"type", QStringLiteral("table")}, {"tableValues", QStringLiteral("0 ") + text(clamped)}},
                        true);
    if (name == u"saturate")
        return primitive("feColorMatrix", {{"type", QStringLiteral("saturate")}, {"values", text(a)}});
    if (name == u"grayscale")
        return mixedMatrix({0.2126, 0.7152, 0.0722, 0, 0, 0.2126, 0.7152, 0.0722, 0, 0, 0.2126, 0.7152, 0.0722, 0, 0},
                           a);
    if (name == u"sepia")
        return mixedMatrix({0.393, 0.769, 0.189, 0, 0, 0.349, 0.686, 0.168, 0, 0, 0.272, 0.534, 0.131, 0, 0}, a);
    return std::nullopt;
}

}   // namespace

SvgDefinitionRef svgFilterProperty(QStringView value, const SvgGraphicsState &state)
{
    if (value.trimmed() == u"none")
        return nullptr;
    std::vector<SvgDefinitionRef> stages;
    SvgDefinitionRef functions;
    for (qsizetype i = 0; i < value.size();) {
        if (value[i].isSpace()) {
            ++i;
            continue;
        }
        const qsizetype open = value.indexOf(u'(', i);
        if (open < 0)
            return nullptr;
        // The closing parenthesis, past those of a colour inside; the text's end closes what
        // is still open, as in any CSS value.
        qsizetype close = open + 1;
        for (int depth = 1; close < value.size(); ++close) {
            depth += value[close] == u'(' ? 1 : value[close] == u')' ? -1 : 0;
            if (depth == 0)
                break;
        }
        const QString name = value.mid(i, open - i).trimmed().toString().toLower();
        if (name == u"url") {
            const SvgDefinitionRef filter = svgUrlDefinition(value.mid(i, close + 1 - i).toString(), state);
            if (!filter || filter->kind != SvgDefinition::Kind::Filter)
                return nullptr;
            stages.push_back(filter);
            functions.reset();
        } else {
            const auto words = argumentWords(value.mid(open + 1, close - open - 1));
            const auto step = words ? functionPrimitive(name, *words, state) : std::nullopt;
            if (!step)
                return nullptr;
            if (!functions) {
                functions = std::make_shared<SvgDefinition>();
                functions->kind = SvgDefinition::Kind::Filter;
                functions->filterCoversPage = true;
                functions->texts.insert(QStringLiteral("filterUnits"), QStringLiteral("userSpaceOnUse"));
                stages.push_back(functions);
            }
            functions->filterPrimitives.push_back(*step);
        }
        i = close + 1;
    }
    if (stages.size() <= 1)
        return stages.empty() ? nullptr : stages.front();
    auto list = std::make_shared<SvgDefinition>();
    list->kind = SvgDefinition::Kind::Filter;
    list->filterStages = std::move(stages);
    return list;
}
