/*
 * Gives a lower bound on the elements and attributes in SVG bytes by one pass that jumps from each
 * `<` to the construct it opens. Comments count as elements, CDATA sections and processing
 * instructions are skipped, closing tags count nothing, and any other `<!` gives up.
 */
#include "svg/svg_node_count.h"

#include <cstring>
#include <string_view>

namespace {

// Where `what` next occurs at or after `from`, or `end`.
const char *find(const char *from, const char *end, std::string_view what)
{
    const std::string_view rest(from, size_t(end - from));
    const size_t at = rest.find(what);
    // No match maps to `end`, which the caller's test after each construct turns into the end of
    // the scan.
    return at == std::string_view::npos ? end : from + at;
}

bool startsName(char c)
{
    // Bytes with the high bit set start names, so names in UTF-8 are counted.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || (c & 0x80) != 0;
}

bool startsWith(const char *at, const char *end, std::string_view what)
{
    return size_t(end - at) >= what.size() && std::string_view(at, what.size()) == what;
}

}   // namespace

std::optional<SvgNodeCounts> svgLeastNodeCounts(const QByteArray &data)
{
    const char *at = data.constData(), *const end = at + data.size();
    SvgNodeCounts nodes;
    while ((at = static_cast<const char *>(std::memchr(at, '<', size_t(end - at))))) {
        ++at;
        if (startsWith(at, end, "!--")) {
            ++nodes.elements;
            at = find(at + 3, end, "-->");
        } else if (startsWith(at, end, "![CDATA[")) {
            at = find(at + 8, end, "]]>");
        } else if (startsWith(at, end, "!")) {
            return std::nullopt;   // a document type declaration
        } else if (startsWith(at, end, "?")) {
            at = find(at + 1, end, "?>");   // the XML declaration is no node
        } else if (at < end && startsName(*at)) {
            // An element, and an attribute for each `=` of its tag outside quoted values.
            ++nodes.elements;
            // Stopping at `<` as well keeps a tag with no `>` from swallowing the next tag's
            // attributes.
            for (; at < end && *at != '>' && *at != '<'; ++at) {
                if (*at == '=') {
                    ++nodes.attributes;
                } else if (*at == '"' || *at == '\'') {
                    const void *closing = std::memchr(at + 1, *at, size_t(end - at - 1));
                    // A quote never closed moves to the last byte, so the loop's `++at` reaches
                    // `end`.
                    at = closing ? static_cast<const char *>(closing) : end - 1;
                }
            }
        }
        if (at >= end)
            break;
    }
    return nodes;
}
