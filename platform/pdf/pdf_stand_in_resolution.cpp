// PdfRewriter::resolveStandIns: turns the stand-ins that the graphics context painted into
// PDF output back into what they stand for: CMYK stand-in colours become DeviceCMYK
// colours, and rectangles filled with a PDF page marker become that page, as a form XObject.
#include "platform/pdf/pdf_rewriter.h"
#include "platform/pdf/pdf_rewriter_private.h"

#include "platform/graphics/cmyk_stand_ins.h"
#include "platform/graphics/pdf_page_markers.h"
#include "platform/pdf/pdf_document.h"

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDFMatrix.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QByteArray>

#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace {

// A placed page: the resource name of its form XObject and the box the form shows, in the
// coordinates the form's /Matrix gives.
struct PlacedForm {
    // Resource name the form gets in each page's /XObject dictionary that draws it; one name per
    // (document, page) pair.
    std::string name;
    // Axis-aligned bounds of the crop box's four corners after the form's /Matrix is applied, so a
    // rotated page still gives an upright box.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

using FormLookup = std::function<std::optional<PlacedForm>(const PdfPagePlacement &)>;

// Only integer and real tokens count. The value is parsed by QByteArray, which ignores the locale.
// A value that does not parse, or is not finite, gives no number, so it can never become a colour
// component or a corner.
std::optional<double> numberOf(const QPDFTokenizer::Token &token)
{
    if (token.getType() != QPDFTokenizer::tt_integer && token.getType() != QPDFTokenizer::tt_real)
        return std::nullopt;
    bool ok = false;
    const double value = QByteArray::fromStdString(token.getValue()).toDouble(&ok);   // C locale
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Writes up to nine significant digits. Rounding residue from the matrix arithmetic, such as
// 1e-17, is written as 0.
std::string number(double value)
{
    return QByteArray::number(std::abs(value) < 1e-9 ? 0.0 : value, 'g', 9).toStdString();
}

// Rewrites one content stream, operator by operator. Whitespace and comments travel with
// the operands they precede, so whatever is not rewritten passes through byte for byte.
class StandInResolver : public QPDFObjectHandle::TokenFilter {
public:
    // Either table may be null. forms is called only once a marker's rectangle is complete and
    // needs a form to draw.
    StandInResolver(const CmykStandIns *standIns, const PdfPageMarkers *markers, FormLookup forms)
        : m_standIns(standIns), m_markers(markers), m_forms(std::move(forms))
    {
    }

    // Tokens gather in m_pending until an operator (a word token) arrives, and each operator is
    // decided on with its operands. At the end of the stream, an unfinished marker is given back
    // unchanged before the leftover tokens are written.
    void handleToken(const QPDFTokenizer::Token &token) override
    {
        if (token.getType() == QPDFTokenizer::tt_eof) {
            abandonMarker();
            flush(m_pending);
            return;
        }
        m_pending.push_back(token);
        if (token.getType() == QPDFTokenizer::tt_word)
            handleOperator(token.getValue());
    }

private:
    // The numeric values among the pending tokens, in order. The operator itself is a word, so it
    // never adds a value.
    std::vector<double> operands() const
    {
        std::vector<double> values;
        for (const QPDFTokenizer::Token &t : m_pending)
            if (auto v = numberOf(t))
                values.push_back(*v);
        return values;
    }
    // Operands that are all numbers: how many; -1 when another kind is among them.
    int numericOperandCount() const
    {
        int count = 0;
        // The last pending token is the operator, hence i + 1. For example, "0.2 0.4 0.6 rg" gives
        // 3, and "/P0 scn" gives -1.
        for (size_t i = 0; i + 1 < m_pending.size(); ++i) {
            const auto type = m_pending[i].getType();
            if (type == QPDFTokenizer::tt_space || type == QPDFTokenizer::tt_comment)
                continue;
            if (!numberOf(m_pending[i]))
                return -1;
            ++count;
        }
        return count;
    }

    void handleOperator(const std::string &op)
    {
        if (m_marker) {
            collectMarker(op);
            return;
        }
        const bool fill = op == "scn" || op == "sc" || op == "rg";
        const bool stroke = op == "SCN" || op == "SC" || op == "RG";
        if ((fill || stroke) && numericOperandCount() == 3) {
            const std::vector<double> rgb = operands();
            if (fill && m_markers && startMarker(rgb))
                return;
            if (m_standIns && replaceStandIn(rgb, fill))
                return;
            // After a CMYK colour the space is no longer RGB: name it again.
            if (fill ? m_fillIsCmyk : m_strokeIsCmyk)
                write(fill ? "/DeviceRGB cs " : "/DeviceRGB CS ");
        }
        flush(m_pending);
    }

    // Each component must lie within 0.002 of an 8-bit step. For example, 0.2 gives 51.0, which is
    // accepted, while 0.201 gives 51.255 and is rejected. The matched colour and its operator are
    // replaced by k or K, and the fill or stroke is recorded as CMYK so that a later RGB colour
    // names its space again.
    bool replaceStandIn(const std::vector<double> &rgb, bool fill)
    {
        int c8[3];
        for (int i = 0; i < 3; ++i) {
            const double scaled = rgb[size_t(i)] * 255.0;
            c8[i] = int(std::lround(scaled));
            if (std::abs(scaled - c8[i]) > 0.002 || c8[i] < 0 || c8[i] > 255)
                return false;
        }
        const std::optional<CmykValue> cmyk = m_standIns->cmykFor(qRgb(c8[0], c8[1], c8[2]));
        if (!cmyk)
            return false;
        // Whitespace and comments before the first operand are kept, so the layout around the
        // replacement stays as it was.
        writeLeadingSpace();
        write(number(cmyk->cyan) + " " + number(cmyk->magenta) + " " + number(cmyk->yellow) + " " + number(cmyk->black)
              + (fill ? " k" : " K"));
        (fill ? m_fillIsCmyk : m_strokeIsCmyk) = true;
        m_pending.clear();
        return true;
    }

    // Markers are matched on 16-bit components: 0.5 gives 32767.5, which rounds to 32768. On a
    // match, the colour operator's tokens move to m_held so that they can be restored if no
    // rectangle follows.
    bool startMarker(const std::vector<double> &rgb)
    {
        auto c16 = [](double v) { return quint16(std::clamp<long>(std::lround(v * 65535.0), 0, 65535)); };
        const PdfPagePlacement *placement = m_markers->placementFor(c16(rgb[0]), c16(rgb[1]), c16(rgb[2]));
        if (!placement)
            return false;
        m_marker = placement;
        m_held = std::move(m_pending);
        // A moved-from vector has unspecified contents, so it is cleared explicitly.
        m_pending.clear();
        m_corners.clear();
        m_graphicsStates.clear();
        return true;
    }

    // Inside a marker: the rectangle's path and the extended graphics state (the opacity)
    // that Qt writes before filling it.
    void collectMarker(const std::string &op)
    {
        // Every token goes into m_held, so abandonMarker can write back exactly what came in.
        m_held.insert(m_held.end(), m_pending.begin(), m_pending.end());
        const std::vector<double> values = operands();
        if ((op == "m" || op == "l") && values.size() == 2) {
            m_corners.push_back({values[0], values[1]});
        } else if (op == "gs") {
            m_graphicsStates.insert(m_graphicsStates.end(), m_pending.begin(), m_pending.end());
        } else if (op == "f" || op == "f*") {
            // The fill's tokens are already in m_held, and placeMarkedPage drops m_held together
            // with the path and colour.
            m_pending.clear();
            placeMarkedPage();
            return;
        } else if (op != "h") {
            m_pending.clear();
            // m_pending was cleared first because the foreign operator is already in m_held, which
            // abandonMarker writes.
            abandonMarker();
            return;
        }
        m_pending.clear();
    }

    // Needs at least four corners and a non-zero form box (the negated comparison also rejects
    // NaN). Example: box 0 0 100 200 with corners (10,220), (60,220) and (10,120) gives a=0.5,
    // b=0, c=0, d=0.5, e=10, f=120. The point (0,200) then lands on (10,220). The gs tokens are
    // written so the opacity still applies, and q ... Q confines the cm.
    void placeMarkedPage()
    {
        const std::optional<PlacedForm> form = m_forms(*m_marker);
        const double w = form ? form->x1 - form->x0 : 0, h = form ? form->y1 - form->y0 : 0;
        if (!form || m_corners.size() < 4 || !(std::abs(w) > 0) || !(std::abs(h) > 0)) {
            abandonMarker();
            return;
        }
        // The form's top left goes to the first corner, its top right to the second, its
        // bottom left to the fourth.
        const auto &p0 = m_corners[0], &p1 = m_corners[1], &p3 = m_corners[3];
        const double ax = p1.first - p0.first, ay = p1.second - p0.second;
        const double bx = p3.first - p0.first, by = p3.second - p0.second;
        const double a = ax / w, b = ay / w, c = -bx / h, d = -by / h;
        const double e = p0.first - a * form->x0 - c * form->y1;
        const double f = p0.second - b * form->x0 - d * form->y1;
        flush(m_graphicsStates);
        write("\nq " + number(a) + " " + number(b) + " " + number(c) + " " + number(d) + " " + number(e) + " "
              + number(f) + " cm " + form->name + " Do Q\n");
        m_marker = nullptr;
        m_held.clear();
        m_graphicsStates.clear();
    }

    // Something else than a marker's rectangle followed its colour: leave it all as it was.
    void abandonMarker()
    {
        if (!m_marker)
            return;
        m_marker = nullptr;
        flush(m_held);
        m_graphicsStates.clear();
    }

    void writeLeadingSpace()
    {
        for (const QPDFTokenizer::Token &t : m_pending) {
            if (t.getType() != QPDFTokenizer::tt_space && t.getType() != QPDFTokenizer::tt_comment)
                break;
            writeToken(t);
        }
    }

    // Empties the given vector, so the same tokens are never written twice.
    void flush(std::vector<QPDFTokenizer::Token> &tokens)
    {
        for (const QPDFTokenizer::Token &t : tokens)
            writeToken(t);
        tokens.clear();
    }

    const CmykStandIns *m_standIns;
    const PdfPageMarkers *m_markers;
    FormLookup m_forms;
    // Tokens since the last operator, including the operator once it arrives.
    std::vector<QPDFTokenizer::Token> m_pending;
    // These flags are per resolver, and a new resolver is made for each page, so CMYK state starts
    // fresh on each page.
    bool m_fillIsCmyk = false;
    bool m_strokeIsCmyk = false;
    // Points into the markers table; null whenever no marker is being collected.
    const PdfPagePlacement *m_marker = nullptr;
    std::vector<QPDFTokenizer::Token> m_held;
    std::vector<QPDFTokenizer::Token> m_graphicsStates;
    // Path points of the marker rectangle, in the order m and l gave them.
    std::vector<std::pair<double, double>> m_corners;
};

}   // namespace

// Fails when nothing is open. Returns true without touching any page when neither table has an
// entry. Otherwise every page's contents are rewritten, and the forms a page draws are added to
// its resources.
bool PdfRewriter::resolveStandIns(const CmykStandIns *standIns, const PdfPageMarkers *markers)
{
    if (!d->open)
        return fail(QStringLiteral("no document is open"));
    if ((!standIns || standIns->mapping().empty()) && (!markers || markers->isEmpty()))
        return true;
    try {
        // Each placed page becomes one form XObject, copied in once.
        std::map<std::pair<const PdfDocument *, int>, std::pair<QPDFObjectHandle, PlacedForm>> forms;
        // Each placed document is parsed once. Its Source is kept in d->sources, which lives as
        // long as the rewriter.
        std::map<const PdfDocument *, Private::Source *> sources;
        auto formFor =
            [&](const PdfPagePlacement &placement) -> std::optional<std::pair<QPDFObjectHandle, PlacedForm>> {
            const auto key = std::make_pair(placement.document.get(), placement.page);
            if (auto it = forms.find(key); it != forms.end())
                return it->second;
            // A reference into the map, so the assignment below records the new source.
            Private::Source *&source = sources[placement.document.get()];
            if (!source) {
                auto opened = std::make_unique<Private::Source>();
                opened->data = placement.document->data();
                opened->pdf.setSuppressWarnings(true);
                const QByteArray &password = placement.document->password();
                // QPDF reads from opened->data, which is why the Source holds the bytes. An empty
                // password is passed as null.
                opened->pdf.processMemoryFile("placed", opened->data.constData(), size_t(opened->data.size()),
                                              password.isEmpty() ? nullptr : password.constData());
                source = opened.get();
                d->sources.push_back(std::move(opened));
            }
            std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(source->pdf).getAllPages();
            // A page out of range gives no form. The marker is then abandoned and its rectangle
            // stays as painted.
            if (placement.page < 0 || placement.page >= int(pages.size()))
                return std::nullopt;
            QPDFPageObjectHelper page = pages[size_t(placement.page)];
            // Passing true puts the page's rotation into the form's /Matrix.
            QPDFObjectHandle form = page.getFormXObjectForPage(true);
            // The shown part of a page is its crop box, as when it is drawn on screen.
            const QPDFObjectHandle::Rectangle crop = page.getCropBox(false, true).getArrayAsRectangle();
            // Only the crop box is to show, so the form's bounding box becomes the crop box.
            form.getDict().replaceKey("/BBox", QPDFObjectHandle::newFromRectangle(crop));
            QPDFMatrix matrix;
            if (QPDFObjectHandle m = form.getDict().getKey("/Matrix"); m.isMatrix())
                matrix = QPDFMatrix(m.getArrayAsMatrix());
            PlacedForm placed;
            // Numbered by how many forms exist so far, starting at 1, so each (document, page)
            // pair gets a distinct name.
            placed.name = "/VekPdfPage" + std::to_string(forms.size() + 1);
            double xs[4], ys[4];
            matrix.transform(crop.llx, crop.lly, xs[0], ys[0]);
            matrix.transform(crop.urx, crop.lly, xs[1], ys[1]);
            matrix.transform(crop.urx, crop.ury, xs[2], ys[2]);
            matrix.transform(crop.llx, crop.ury, xs[3], ys[3]);
            placed.x0 = *std::min_element(xs, xs + 4);
            placed.x1 = *std::max_element(xs, xs + 4);
            placed.y0 = *std::min_element(ys, ys + 4);
            placed.y1 = *std::max_element(ys, ys + 4);
            // The copy into this document is cached, so later placements reuse the same object.
            auto entry = std::make_pair(d->pdf.copyForeignObject(form), placed);
            forms[key] = entry;
            return entry;
        };

        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(d->pdf).getAllPages()) {
            // Forms this page draws; a repeated name is harmless because replaceKey only sets it
            // again.
            std::vector<std::pair<std::string, QPDFObjectHandle>> used;
            StandInResolver resolver(standIns, markers,
                                     [&](const PdfPagePlacement &placement) -> std::optional<PlacedForm> {
                                         auto entry = formFor(placement);
                                         if (!entry)
                                             return std::nullopt;
                                         used.emplace_back(entry->second.name, entry->first);
                                         return entry->second;
                                     });
            Pl_Buffer buffer("resolved contents");
            // All of the page's content streams run through one resolver into the buffer.
            page.filterContents(&resolver, &buffer);
            std::unique_ptr<Buffer> data(buffer.getBuffer());
            // /Contents becomes a single new stream holding the result, even when nothing was
            // replaced.
            page.getObjectHandle().replaceKey(
                "/Contents",
                d->pdf.newStream(std::string(reinterpret_cast<const char *>(data->getBuffer()), data->getSize())));
            if (used.empty())
                continue;
            // Passing true copies inherited resources onto the page, so adding names here leaves
            // other pages' resources alone.
            QPDFObjectHandle resources = page.getAttribute("/Resources", true);
            if (!resources.isDictionary()) {
                resources = QPDFObjectHandle::newDictionary();
                page.getObjectHandle().replaceKey("/Resources", resources);
            }
            QPDFObjectHandle xobjects = resources.getKey("/XObject");
            if (!xobjects.isDictionary()) {
                xobjects = QPDFObjectHandle::newDictionary();
                resources.replaceKey("/XObject", xobjects);
            }
            for (auto &[name, form] : used)
                xobjects.replaceKey(name, form);
        }
        return true;
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}
