// The paper list: built from Qt Print Support, and its questions.
#include "panels/docinfo/paper_list.h"

#include "document/print_info.h"
#include "platform/foundation/localized_strings.h"

#include <QComboBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

namespace {

// The printing system's name of a standard paper; Qt's key for the others.
QString paperNameOf(const QPageSize &size)
{
    // A standard size takes the name of the first built-in paper whose point size Qt fuzzily
    // matches to the same id, so Qt's A4 gets the built-in A4's name. Custom sizes and sizes with
    // no built-in match fall through to Qt's key.
    if (size.id() != QPageSize::Custom)
        for (const Paper &paper : builtInPapers())
            if (QPageSize::id(QSizeF(paper.size.width, paper.size.height), QPageSize::Point, QPageSize::FuzzyMatch)
                == size.id())
                return paper.name;
    return size.key();
}

PaperEntry entryOf(const QPageSize &size)
{
    // A size defined in points keeps its exact definition. Any other size is converted to points
    // by Qt.
    const QSizeF points = size.definitionUnits() == QPageSize::Point ? size.definitionSize()
                                                                     : size.size(QPageSize::Point);
    return {paperNameOf(size), Size(float(points.width()), float(points.height())), size.name()};
}

// The printer's unprintable margins for its present paper, in points.
PaperMargins unprintableMargins(const QPrinter &printer)
{
    // The layout is a copy, so switching its units to points leaves the printer's own layout
    // unchanged.
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QMarginsF m = layout.minimumMargins();
    // QMarginsF is read member by member because PaperMargins orders its fields left, right, top,
    // bottom.
    return PaperMargins{float(m.left()), float(m.right()), float(m.top()), float(m.bottom())};
}

// The default printer, else the first one (printers without a name do not count).
QString currentPrinterOf(const std::vector<PrinterPapers> &printers)
{
    // first holds the first named printer, which is returned when no named printer is the default.
    QString first;
    for (const PrinterPapers &printer : printers) {
        if (printer.printer.isEmpty())
            continue;
        if (printer.isDefault)
            return printer.printer;
        if (first.isEmpty())
            first = printer.printer;
    }
    return first;
}

}   // namespace

PaperList &PaperList::shared()
{
    // The lambda runs only on the first call. Later calls return the same list, so printers
    // installed after that first call are not listed.
    static PaperList *list = [] {
        auto *made = new PaperList;   // kept for the whole run
        made->build(installedPrinters());
        return made;
    }();
    return *list;
}

std::vector<PrinterPapers> PaperList::installedPrinters()
{
    std::vector<PrinterPapers> printers;
    const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters()) {
        PrinterPapers printer{info.printerName(), {}, std::nullopt, info.printerName() == defaultPrinter};
        // The QPrinter serves only to ask the margins that each supported size leaves.
        QPrinter device(info);
        for (const QPageSize &size : info.supportedPageSizes()) {
            if (!size.isValid())
                continue;
            printer.papers.push_back(entryOf(size));
            // Only sizes the device accepts report margins, and each one overwrites the previous
            // margins.
            if (device.setPageSize(size))
                printer.margins = unprintableMargins(device);
        }
        printers.push_back(std::move(printer));
    }
    // If no printer offers a paper, every printer found is dropped, including named printers with
    // no papers, and only the PDF entry is returned.
    if (std::any_of(printers.begin(), printers.end(), [](const PrinterPapers &p) { return !p.papers.empty(); }))
        return printers;
    // The PDF entry is marked default, so currentPrinterOf picks it as the current printer.
    PrinterPapers pdf{localizedString(QStringLiteral("Print to PDF")), {}, std::nullopt, true};
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    for (const Paper &paper : builtInPapers()) {
        pdf.papers.push_back({paper.name, paper.size, paper.shownName});
        if (device.setPageSize(QPageSize(QSizeF(paper.size.width, paper.size.height), QPageSize::Point)))
            pdf.margins = unprintableMargins(device);
    }
    return {pdf};
}

void PaperList::build(const std::vector<PrinterPapers> &printers)
{
    // Clearing first makes a second build replace the list instead of adding to it.
    m_papers.clear();
    m_printerMargins.clear();
    m_currentPrinter = currentPrinterOf(printers);
    for (const PrinterPapers &printer : printers) {
        // Margins of unnamed printers are not stored, because they could never be looked up by
        // name.
        if (printer.margins && !printer.printer.isEmpty())
            m_printerMargins.insert(printer.printer, *printer.margins);
        for (const PaperEntry &paper : printer.papers) {
            // A name already listed keeps its place but takes the later printer's size and display
            // name.
            const auto same = std::find_if(m_papers.begin(), m_papers.end(),
                                           [&paper](const PaperEntry &e) { return e.name == paper.name; });
            if (same != m_papers.end())
                *same = paper;
            else
                m_papers.push_back(paper);
        }
    }
    // After the merge, names are unique, so stability matters only for names that differ by case
    // alone, such as "A4" and "a4", which keep the order they were first seen in.
    std::stable_sort(m_papers.begin(), m_papers.end(), [](const PaperEntry &a, const PaperEntry &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
}

QString PaperList::titleOf(const PaperEntry &paper)
{
    return paper.displayName.isEmpty() ? paper.name : paper.displayName;
}

QString PaperList::toolTipOf(const PaperEntry &paper)
{
    // The negated test also catches NaN, zero and negative widths.
    if (!(paper.size.width > 0))
        return QString();
    // int() truncates, so 595.3 x 841.9 shows as "595 x 841".
    return QStringLiteral("%1 x %2").arg(int(paper.size.width)).arg(int(paper.size.height));
}

void PaperList::fillPopup(QComboBox &popup) const
{
    // Only the item count is compared, so a pop-up that is already filled keeps its items and its
    // current selection on later calls.
    if (popup.count() == int(m_papers.size()))
        return;
    popup.clear();
    for (const PaperEntry &paper : m_papers) {
        // The paper name stored as item data is what the print tab's findData and currentData use.
        popup.addItem(titleOf(paper), paper.name);
        popup.setItemData(popup.count() - 1, toolTipOf(paper), Qt::ToolTipRole);
    }
}

QString PaperList::paperLocalNameForName(const QString &name) const
{
    // A listed paper returns its display name even when that name is empty. The built-in papers
    // are asked only for names not listed.
    for (const PaperEntry &paper : m_papers)
        if (paper.name == name)
            return paper.displayName;
    const Paper *builtIn = builtInPaper(name);
    return builtIn ? builtIn->shownName : QString();
}

Size PaperList::paperSizeForPaperName(const QString &name) const
{
    for (const PaperEntry &paper : m_papers)
        if (paper.name == name)
            return paper.size;
    // setPaper rejects this zero size, so choosing an unknown name changes nothing.
    return Size();
}

std::optional<PaperMargins> PaperList::minimumMarginsOf(const QString &printer) const
{
    const auto found = m_printerMargins.find(printer);
    // An unknown or empty printer name gives no margins.
    return found == m_printerMargins.end() ? std::nullopt : std::optional<PaperMargins>(*found);
}
