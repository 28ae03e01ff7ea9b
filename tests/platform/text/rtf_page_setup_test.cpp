// The paper, margins, headers and footers read from RTF: the first section's paper wins over
// the document's, later sections change nothing, and headers and footers are read apart from
// the text with their fields as variables, naming what a document cannot keep.
#include "platform/text/rtf.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

namespace {

// Reads the RTF only for the page setup filled in through the out parameter. The body text is
// stored only when a text pointer is given and the read succeeds; otherwise *text is left as it
// was.
RtfPageSetup setupOf(const QByteArray &rtf, QString *text = nullptr)
{
    RtfPageSetup setup;
    const std::optional<AttributedString> read = attributedStringWithRTF(rtf, {}, nullptr, &setup);
    if (text && read)
        *text = read->string();
    return setup;
}

// Writes each page text as "header" or "footer", then "(even)", "(odd)" or nothing for every page,
// then ":" and its text, for example "header(even):Left|header(odd):Right". An empty list gives
// "".
QString describe(const std::vector<RtfPageText> &texts)
{
    QStringList parts;
    for (const RtfPageText &t : texts)
        parts << QStringLiteral("%1%2:%3")
                     .arg(t.place == RtfPageText::Place::Header ? "header" : "footer")
                     .arg(t.pages == RtfPageText::Pages::Every  ? ""
                          : t.pages == RtfPageText::Pages::Even ? "(even)"
                                                                : "(odd)")
                     .arg(t.text.string());
    return parts.join(u'|');
}

}   // namespace

TEST(RtfPageSetup, PaperAndMarginsOfTheFirstSection)
{
    // The expected values are in points at twentieths of RTF twips: paperw12240 and paperh15840
    // give 612 x 792, margl1800 gives 90 and margt720 gives 36. The A4 sizes 11906 and 16838 give
    // 595.3 and 841.9, swapped to lie wide under \landscape. The first section's pgwsxn15840,
    // pghsxn12240 and marglsxn720 give 792 x 612 and 36, the second section's values change
    // nothing, and top stays unset because neither the section nor the document gives one.
    struct Case {
        const char *name;
        QByteArray rtf;
        Size paper;   // zero: none read
        bool landscape;
        std::optional<float> left, top;
    } cases[] = {
        {"none given", "{\\rtf1 Text}", {}, false, {}, {}},
        {"the document's", "{\\rtf1\\paperw12240\\paperh15840\\margl1800\\margt720 Text}", {612, 792}, false, 90, 36},
        {"upright sizes of a landscape paper",
         "{\\rtf1\\paperw11906\\paperh16838\\landscape Text}",
         {841.9f, 595.3f},
         true,
         {},
         {}},
        {"the first section's over the document's",
         "{\\rtf1\\paperw12240\\paperh15840\\margl1800\\sectd\\lndscpsxn\\pgwsxn15840\\pghsxn12240\\marglsxn720 "
         "One\\sect\\sectd\\pgwsxn12240\\pghsxn15840\\marglsxn2880 Two}",
         {792, 612},
         true,
         36,
         {}},
        {"a section's defaults forgotten at \\sectd",
         "{\\rtf1\\pgwsxn5000\\pghsxn6000\\sectd Text}",
         {},
         false,
         {},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RtfPageSetup setup = setupOf(c.rtf);
        // A paper size must be read exactly when the case expects one.
        EXPECT_EQ(setup.paperSize.has_value(), c.paper.width > 0);
        if (setup.paperSize && c.paper.width > 0) {
            // The tolerance of 0.1 allows for values like 11906 / 20 = 595.3, which a float does
            // not hold exactly.
            EXPECT_NEAR(setup.paperSize->width, c.paper.width, 0.1);
            EXPECT_NEAR(setup.paperSize->height, c.paper.height, 0.1);
        }
        EXPECT_EQ(setup.landscape, c.landscape);
        // The margins are compared as optionals, so a margin the case leaves out must also be
        // absent from the setup.
        EXPECT_EQ(setup.leftMargin, c.left);
        EXPECT_EQ(setup.topMargin, c.top);
    }
}

TEST(RtfPageSetup, HeadersAndFootersApartFromTheText)
{
    struct Case {
        const char *name;
        QByteArray rtf;
        QString texts;   // as describe() gives them
        QString body;
        // Descriptions of what the document cannot keep, in the order the reader adds them.
        QStringList lost;
        // Set only where \titlepg asks for a title page that has no \headerf or \footerf of its
        // own.
        bool firstPageBare = false;
    } cases[] = {
        {"fields as variables",
         "{\\rtf1{\\header\\pard Page {\\chpgn} of {\\field{\\*\\fldinst NUMPAGES \\\\* MERGEFORMAT}{\\fldrslt "
         "7}}\\par}"
         "{\\footer\\pard {\\field{\\*\\fldinst DATE \\\\@ \"d.M.yyyy\"}{\\fldrslt 1.1.2020}} "
         "{\\field{\\*\\fldinst HYPERLINK \"http://a.example\"}{\\fldrslt site}}\\par}Body}",
         "header:Page #VPAGE of #VPAGETOTAL|footer:#VDATE site",
         "Body",
         {}},
        {"left and right pages only where facing pages are asked for",
         "{\\rtf1\\facingp{\\headerl\\pard Left\\par}{\\headerr\\pard Right\\par}Body}",
         "header(even):Left|header(odd):Right",
         "Body",
         {}},
        {"without facing pages the last one read",
         "{\\rtf1{\\headerl\\pard Left\\par}{\\headerr\\pard Right\\par}Body}",
         "header:Right",
         "Body",
         {}},
        {"an empty header is none", "{\\rtf1{\\header\\pard\\par}Body}", "", "Body", {}},
        {"a later section's own header named, the same one not",
         "{\\rtf1{\\header\\pard Same\\par}One\\sect{\\header\\pard Same\\par}Two\\sect{\\header\\pard "
         "Other\\par}Three}",
         "header:Same",
         "One\fTwo\fThree",
         {"the headers and footers of later sections"}},
        {"a title page without its own header shows none",
         "{\\rtf1\\titlepg{\\header\\pard Head\\par}Body}",
         "header:Head",
         "Body",
         {},
         true},
        {"a title page's own header and a header's picture named",
         "{\\rtf1\\titlepg{\\header\\pard Head{\\pict\\pngblip 89504e47}\\par}{\\headerf\\pard Title\\par}Body}",
         "header:Head",
         "Body",
         {"a picture in a header or footer", "the first page's own header or footer"}},
    };
    ensureGuiApp();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString body;
        const RtfPageSetup setup = setupOf(c.rtf, &body);
        // The values are compared as std::string so that gtest prints both sides readably when
        // they differ.
        EXPECT_EQ(describe(setup.texts).toStdString(), c.texts.toStdString());
        EXPECT_EQ(body.toStdString(), c.body.toStdString());
        EXPECT_EQ(setup.lost, c.lost);
        EXPECT_EQ(setup.firstPageBare, c.firstPageBare);
    }
}
