// The text statistics: word count, fonts used and their places, font metrics.
#include "panels/docinfo/text_statistics_tab.h"

#include "document/vek_document.h"
#include "model/vek_obj_format.h"
#include "model/vek_obj_grid.h"
#include "model/vek_obj_path.h"
#include "model/vek_obj_text.h"
#include "panels/docinfo/doc_info_controller.h"
#include "platform/foundation/c_locale.h"
#include "platform/foundation/localized_strings.h"
#include "platform/text/font_registry.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QListWidget>
#include <QRawFont>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Looks the Latin-1 text up in the localized strings, so every label of this tab is translated
// through this one helper.
QString localized(const char *text)
{
    return localizedString(QString::fromLatin1(text));
}

// The font runs of a text-bearing object: [font name, size, text, start, (cell key)].
PropertyList textInfoOf(VekObject &object)
{
    // Tries each text-bearing object type in turn and returns the first match's runs; any other
    // object gives an empty list and so adds no fonts.
    if (auto *text = dynamic_cast<VekObjText *>(&object))
        return text->textInfo();
    if (auto *table = dynamic_cast<VekObjGrid *>(&object))
        return table->textInfo();
    if (auto *field = dynamic_cast<VekObjFormat *>(&object))
        return field->textInfo();
    if (auto *path = dynamic_cast<VekObjPath *>(&object))
        return path->textInfo();
    return PropertyList();
}

}   // namespace

// Builds the word row, the list of fonts and the list of places, then wires them: a new font row
// fills the places, a double-click on a font shows its metrics, and a double-click on a place
// edits that text on the canvas. The metrics panel is a separate tool window that stays hidden
// until asked for.
TextStatisticsTab::TextStatisticsTab(VekDocInfoController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    auto *layout = new QVBoxLayout(this);
    wordCountLabel = new QLabel(QStringLiteral(" -"), this);
    wordCountLabel->setObjectName(QStringLiteral("wordCountLabel"));
    auto *words = new QHBoxLayout;
    words->addWidget(new QLabel(localized("Words:"), this));
    words->addWidget(wordCountLabel, 1);
    layout->addLayout(words);
    layout->addWidget(new QLabel(localized("Fonts used"), this));
    tblFontInfo = new QListWidget(this);
    tblFontInfo->setObjectName(QStringLiteral("tblFontInfo"));
    layout->addWidget(tblFontInfo);
    layout->addWidget(new QLabel(localized("Where the font is used"), this));
    tblFontSubInfo = new QListWidget(this);
    tblFontSubInfo->setObjectName(QStringLiteral("tblFontSubInfo"));
    layout->addWidget(tblFontSubInfo);
    connect(tblFontInfo, &QListWidget::currentRowChanged, this, [this] { fontSelected(); });
    connect(tblFontInfo, &QListWidget::itemDoubleClicked, this, [this] { showFontDescription(); });
    connect(tblFontSubInfo, &QListWidget::itemDoubleClicked, this, [this] { showObjectWithSelectedText(); });

    fontInfoPanel = new QWidget(this, Qt::Tool);
    fontInfoPanel->setObjectName(QStringLiteral("fontInfoPanel"));
    fontInfoPanel->setWindowTitle(localized("Font"));
    fontDescription = new QLabel(fontInfoPanel);
    fontDescription->setTextFormat(Qt::PlainText);   // the font's name is the document's
    fontDescription->setTextInteractionFlags(Qt::TextSelectableByMouse);
    (new QVBoxLayout(fontInfoPanel))->addWidget(fontDescription);
}

void TextStatisticsTab::updateWordCount()
{
    VekDocument *document = m_controller.currentDocument();
    // A missing document or one with no objects shows " -" rather than 0, so "nothing to count"
    // reads differently from a count of zero.
    if (!document || document->objects().empty()) {
        wordCountLabel->setText(QStringLiteral(" -"));
    } else {
        int words = 0;
        for (const auto &object : document->objects())
            words += object->wordCount();
        wordCountLabel->setText(QString::number(words));
    }
    // The font lists are rebuilt on every word-count update, so both follow the same state of the
    // document.
    updateFontInfo();
}

void TextStatisticsTab::updateFontInfo()
{
    // The places are cleared with the fonts so that a double-click on an old place row cannot
    // index into a rebuilt list.
    m_usedFonts.clear();
    m_shownPlaces.clear();
    tblFontInfo->clear();
    tblFontSubInfo->clear();
    VekDocument *document = m_controller.currentDocument();
    if (!document)
        return;
    for (const auto &object : document->objects()) {
        const PropertyList runs = textInfoOf(*object);
        for (qsizetype i = 0; i < runs.count(); ++i) {
            // Each run is read by position: 0 the font name, 2 the text, 3 its start, 4 the cell
            // key; runs without a font name are skipped.
            const PropertyList run = runs.at(i);
            const QString font = run.at(0).stringValue();
            if (font.isEmpty())
                continue;
            // FontUse's == compares object, text, start and cell key, so the same run met twice is
            // kept once per font.
            const FontUse use{object, run.at(2).stringValue(), int(run.at(3).intValue()), run.at(4).stringValue()};
            // A linear search by exact name keeps one entry per font; a new font is appended and
            // the sort below orders it. Example: runs in "Times", "Arial", "Times" at different
            // starts give two entries, Times with two places.
            auto entry = std::find_if(m_usedFonts.begin(), m_usedFonts.end(),
                                      [&font](const auto &e) { return e.first == font; });
            if (entry == m_usedFonts.end())
                entry = m_usedFonts.insert(m_usedFonts.end(), {font, {}});
            if (std::find(entry->second.begin(), entry->second.end(), use) == entry->second.end())
                entry->second.push_back(use);
        }
    }
    // Ordering ignores case, so "arial" sorts before "Baskerville"; names differing only in case
    // compare equal and may land in either order.
    std::sort(m_usedFonts.begin(), m_usedFonts.end(),
              [](const auto &a, const auto &b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    // The rows of tblFontInfo match m_usedFonts index for index, which fontSelected and
    // showFontDescription rely on.
    tblFontInfo->addItems(usedFontNames());
}

QStringList TextStatisticsTab::usedFontNames() const
{
    QStringList names;
    for (const auto &entry : m_usedFonts)
        names << entry.first;
    return names;
}

void TextStatisticsTab::fontSelected()
{
    tblFontSubInfo->clear();
    const int row = tblFontInfo->currentRow();
    // The places are copied so that rows of tblFontSubInfo index m_shownPlaces; row -1, as after
    // the list is cleared, gives no places.
    m_shownPlaces = row >= 0 && row < int(m_usedFonts.size()) ? m_usedFonts[size_t(row)].second
                                                              : std::vector<FontUse>();
    for (const FontUse &use : m_shownPlaces)
        tblFontSubInfo->addItem(use.text);
}

void TextStatisticsTab::showObjectWithSelectedText()
{
    DocInfoCanvas *canvas = m_controller.shownCanvas();
    const int row = tblFontSubInfo->currentRow();
    if (!canvas || row < 0 || row >= int(m_shownPlaces.size()))
        return;
    const FontUse &use = m_shownPlaces[size_t(row)];
    // The place holds its object weakly: an object deleted since the list was built, or no longer
    // in the shown canvas's document, is not edited.
    const std::shared_ptr<VekObject> object = use.object.lock();
    if (!object || canvas->document().indexOfObject(object.get()) < 0)
        return;
    // Selects the run on the canvas from its start over the length of its text, inside the cell
    // the key names (empty outside tables).
    canvas->editTextOf(object, use.location, int(use.text.size()), use.cellKey);
}

void TextStatisticsTab::showFontDescription()
{
    const int row = tblFontInfo->currentRow();
    if (row < 0 || row >= int(m_usedFonts.size()))
        return;
    const QString name = m_usedFonts[size_t(row)].first;
    // A font named in the document but not installed opens no panel.
    if (!fontExists(name))
        return;
    // All the metrics shown are measured at size 12.
    const Font font{name, 12};
    const QRawFont raw = rawFont(font);
    const QFontMetricsF metrics(qFont(font));
    const QRectF box = raw.boundingRect(0);
    // Fixed pitch is judged by comparing the advances of 'i' and 'W'. The descender is negated
    // because QFontMetricsF::descent() is a positive distance below the baseline.
    const QStringList lines = {
        name,
        fontFamilyName(name),
        localized("Fixed pitch: ")
            + (metrics.horizontalAdvance(QLatin1Char('i')) == metrics.horizontalAdvance(QLatin1Char('W'))
                   ? localized("Yes")
                   : localized("No")),
        localized("Ascender: ") + formatC("%8.4f", metrics.ascent()),
        localized("Descender: ") + formatC("%8.4f", -metrics.descent()),
        localized("Cap height: ") + formatC("%8.3f", metrics.capHeight()),
        localized("x-height: ") + formatC("%8.3f", metrics.xHeight()),
        localized("Leading: ") + formatC("%8.3f", metrics.leading()),
        localized("Underline position: ") + formatC("%8.3f", raw.underlinePosition()),
        localized("Maximum advance: ") + formatC("W:%8.3f", metrics.maxWidth()),
        localized("Glyph box: ") + formatC("W:%8.3f  H:%8.3f", box.width(), box.height()),
    };
    fontDescription->setText(lines.join(QLatin1Char('\n')));
    // Showing and then raising brings the panel to the front even when it is already open behind
    // other windows.
    fontInfoPanel->show();
    fontInfoPanel->raise();
}
