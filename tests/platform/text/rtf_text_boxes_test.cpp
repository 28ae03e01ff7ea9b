// Text boxes read from RTF: a shape's box (\shptxt) and an old-style drawing object's
// (\dptxbxtext) follow, as paragraphs of their own, the paragraph that anchors them, in the
// main text or in a note, once however many copies the file holds.
#include "platform/text/rtf.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

TEST(RtfTextBoxes, TheirTextFollowsTheParagraphThatAnchorsThem)
{
    ensureGuiApp();
    const QByteArray box = "{\\shp{\\*\\shpinst\\shpleft0\\shptop0{\\sp{\\sn shapeType}{\\sv 202}}"
                           "{\\shptxt\\pard Boxed\\par}}}";
    struct Case {
        const char *name;
        QByteArray body;
        QString text;
    } cases[] = {
        {"a shape's box", "Anchor " + box + " line\\par Next\\par", "Anchor  line\nBoxed\nNext\n"},
        {"the copy for older readers is not read again",
         "Anchor {\\shp{\\*\\shpinst{\\shptxt Boxed\\par}}{\\shprslt{\\*\\do\\dptxbx{\\dptxbxtext Boxed\\par}}}} "
         "line\\par",
         "Anchor  line\nBoxed\n"},
        {"a drawing object's box", "A {\\*\\do\\dobxcolumn\\dptxbx{\\dptxbxtext Old\\par}\\dpx0\\dpy0} b\\par",
         "A  b\nOld\n"},
        {"a box without a paragraph mark at the end of the text", "Last" + QByteArray(box).replace("\\par}", "}"),
         "Last\nBoxed\n"},
        {"in a table cell: after the row", "\\trowd\\cellx1000\\cellx2000 A" + box + "\\cell B\\cell\\row After\\par",
         "A\tB\nBoxed\nAfter\n"},
        {"in a note: after the note's paragraph",
         "Body{\\chftn}{\\footnote{\\chftn} Note" + box + " end\\par} more\\par",
         "Body1 more\n__________\n1 Note end\nBoxed\n"},
        {"before a note in its paragraph: after that paragraph",
         "A" + box + " b{\\chftn}{\\footnote{\\chftn} N\\par} c\\par", "A b1 c\nBoxed\n__________\n1 N\n"},
        {"a shape inside a box's text is read as that text",
         "{\\shp{\\*\\shpinst{\\shptxt Outer " + box + " end\\par}}}\\par", "\nOuter Boxed\n end\n"},
    };
    for (const Case &c : cases) {
        const auto text = attributedStringWithRTF("{\\rtf1\\ansi " + c.body + "}");
        ASSERT_TRUE(text.has_value()) << c.name;
        EXPECT_EQ(text->string().toStdString(), c.text.toStdString()) << c.name;
    }
}
