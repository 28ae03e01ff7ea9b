/*
 * Parses a document's data once into a cached property dictionary and answers reading, preview,
 * thumbnail and ql-option queries from it. The first call that passes data fixes the dictionary,
 * and later calls reuse it whatever bytes they pass, so every method should get the same data.
 * Marker colours are likewise loaded once, from the first preferences path given.
 */
#include "plugins/preview/vek_draw_document.h"

const PropertyList &VekDrawDocument::dictionaryOf(const QByteArray &data)
{
    if (!m_dictionary)
        m_dictionary = vekDocumentDictionaryFromData(data, nullptr);
    return *m_dictionary;
}

int VekDrawDocument::quickCheckQL(const QByteArray &data)
{
    const PropertyList option = dictionaryOf(data).value(QStringLiteral("qloption"));
    // A missing qloption entry reads as 3.
    return option.isAbsent() ? 3 : option.intValue();
}

QByteArray VekDrawDocument::previewDataFromData(const QByteArray &data)
{
    return dictionaryOf(data).value(QStringLiteral("pdfdata")).dataValue();
}

QByteArray VekDrawDocument::thumbnailDataFromData(const QByteArray &data)
{
    return dictionaryOf(data).value(QStringLiteral("thumbdata")).dataValue();
}

bool VekDrawDocument::holdsDocument(const QByteArray &data)
{
    return dictionaryOf(data).isDictionary();
}

bool VekDrawDocument::readDocumentFromData(const QByteArray &data)
{
    if (!holdsDocument(data))
        return false;
    readFromDocumentDictionary(*m_dictionary, DocumentReadingLimits::forDataOfSize(data.size()));
    return true;
}

Rect VekDrawDocument::rectForPage(int n)
{
    const Size page = drawAreaSizePerPage();
    // Pages stack downward from the origin, one page height apart: with a height of 800, page 2
    // starts at y = 800.
    return Rect(0, float(n - 1) * page.height, page.width, page.height);
}

const Color &VekDrawDocument::markerColor(int n, const QString &preferencesPath)
{
    if (!m_markerColors)
        m_markerColors = markerColorsFromPreferences(preferencesPath);
    return ::markerColor(*m_markerColors, n);
}
