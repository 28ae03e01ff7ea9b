// Styling text boxes: the colour, outline and font commands on the edited selection or the
// whole selected text with undo, italics with and without an italic face, proportional
// scaling and the baseline actions.
#include "model/text/text_style_commands.h"
#include "model/text/vek_text_view.h"
#include "model/vek_obj_text.h"
#include "platform/graphics/graphics_context.h"
#include "platform/text/font_registry.h"
#include "platform/text/text_drawing.h"
#include "tests/model/fakes.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

namespace {

// Only the font is set, so every other attribute stays an empty optional; the tests rely on this
// when they check that a command added nothing, for example with EXPECT_FALSE on strokeWidth.
TextAttributes sans(float size = 12)
{
    TextAttributes a;
    a.font = Font{QStringLiteral("DejaVuSans"), size};
    return a;
}

// A text box adopted by a fake document, with bounds 10,10,300,100. The tests read its stored text
// through at() and drive it either as a selected object through select() or as an edited one
// through edit().
struct StyledBox {
    FakeDocument document;
    std::shared_ptr<VekObjText> box;

    explicit StyledBox(const AttributedString &text)
    {
        ensureGuiApp();
        box = VekObjText::create();
        document.adopt(box);
        box->setBounds(Rect(10, 10, 300, 100));
        box->setContents(text);
        // The setup calls may leave steps in the undo history. Clearing it means canUndo and each
        // undo only see the command under test.
        document.undo.removeAllActions();
    }
    // The default text has 14 characters: "red" is 0–2, "green" is 4–8 and "blue" is 10–13, so
    // index 13 is the last character.
    explicit StyledBox(const QString &text = QStringLiteral("red green blue"))
        : StyledBox(AttributedString(text, sans()))
    {
    }

    // Makes this box the canvas's only selected object, which the commands take as "style the
    // whole text".
    void select() { document.canvas.selected = {box.get()}; }
    // Starts in-place editing with an empty mouse event, then sets the selection in the box's
    // editor. The caller gets that editor back to change the selection or call editor actions
    // later.
    VekTextView &edit(TextRange selection)
    {
        box->startEditingWithEvent(MouseEvent{}, &document.canvas);
        box->editor()->setSelectedRange(selection);
        return *box->editor();
    }
    // Reads from the box's stored text, not from the editor's typing attributes, so a change to
    // the typing attributes alone never shows up here.
    const TextAttributes &at(int index) const { return box->contents().text().attributesAt(index); }
};

}   // namespace

TEST(TextStyling, CommandsActOnTheEditedSelectionOrTheWholeSelectedText)
{
    const Color red = Color::colorWithCalibratedRed(1, 0, 0);
    // Blue with alpha 0.05, the transparent colour the cases below feed to the stroke and outline
    // setters.
    const Color clear = Color::colorWithCalibratedRed(0, 0, 1, 0.05f);

    // Neither selected nor edited: nothing changes.
    {
        StyledBox s;
        s.box->setLineWidth(3);
        s.box->setStrokeColor(red);
        EXPECT_FALSE(s.at(0).strokeWidth);
        EXPECT_FALSE(s.at(0).foregroundColor);
        EXPECT_FALSE(s.document.undo.canUndo());
    }
    // Selected: the whole text, one undo step each.
    {
        StyledBox s;
        s.select();
        s.box->setLineWidth(3);
        EXPECT_FLOAT_EQ(s.box->lineWidth(), 3);
        // A change over the whole text leaves one run, so the uniform text is not split into
        // pieces.
        EXPECT_EQ(s.box->contents().text().runs().size(), 1u);
        s.document.undo.undo();
        EXPECT_FALSE(s.at(5).strokeWidth);
        s.box->setLineWidth(3);
        s.document.undo.removeAllActions();
        s.box->setLineWidth(0);   // 0 removes the outline width
        EXPECT_FALSE(s.at(5).strokeWidth);
        s.document.undo.undo();
        // The undo puts back the width of 3 that setting 0 had removed.
        EXPECT_FLOAT_EQ(s.at(5).strokeWidth.value_or(0), 3);

        s.box->setStrokeColor(red);
        EXPECT_EQ(s.at(13).foregroundColor, red);
        EXPECT_EQ(s.box->strokeColor(), red);
        s.box->setStrokeColor(clear);   // a transparent colour never hides the whole text
        // The stroke colour keeps the earlier red rather than taking the transparent one.
        EXPECT_EQ(s.at(13).foregroundColor, red);
        // The outline colour is stored as strokeColor. Unlike the stroke colour, a transparent
        // outline colour removes the attribute instead of being ignored.
        s.box->setOutlineColor(red);
        EXPECT_EQ(s.at(0).strokeColor, red);
        s.box->setOutlineColor(clear);
        EXPECT_FALSE(s.at(0).strokeColor);
    }
    // Edited: only the selection, and a transparent colour applies there.
    {
        StyledBox s;
        s.select();
        // {4, 5} covers "green"; indices 3 and 9 are the spaces on either side, so they show where
        // the change stops.
        VekTextView &editor = s.edit({4, 5});
        s.box->setStrokeColor(clear);
        EXPECT_EQ(s.at(4).foregroundColor, clear);
        EXPECT_FALSE(s.at(3).foregroundColor);
        EXPECT_FALSE(s.at(9).foregroundColor);
        EXPECT_EQ(editor.selectedRange(), (TextRange{4, 5}));   // the selection stays
        s.box->setLineWidth(-2);
        EXPECT_FLOAT_EQ(s.box->lineWidth(), -2);
        EXPECT_FALSE(s.at(0).strokeWidth);
        // One undo here brings back the text exactly as it was built, so the transparent colour on
        // "green" is gone.
        s.document.undo.undo();
        EXPECT_EQ(s.box->contents().text(), AttributedString(QStringLiteral("red green blue"), sans()));
        // An empty selection takes nothing.
        editor.setSelectedRange({2, 0});
        s.box->setLineWidth(5);
        EXPECT_FALSE(s.at(2).strokeWidth);
    }
    // Another object is being edited: this one is left alone even when selected.
    {
        StyledBox s;
        auto other = VekObjText::create();
        s.document.adopt(other);
        s.select();
        // Marks the other box as the one being edited without starting an editor, which is enough
        // to keep this selected box from taking the command.
        s.document.canvas.editing = other;
        s.box->setLineWidth(3);
        EXPECT_FALSE(s.at(0).strokeWidth);
    }
}

TEST(TextStyling, FontCommandsKeepEachRunsOwnSizeOrFamily)
{
    // "small" (0–4, DejaVuSans 10), a space, then "LARGE" (6–10) in DejaVuSans-Bold 20.
    AttributedString text(QStringLiteral("small LARGE"), sans(10));
    TextAttributes large = sans(20);
    large.font->name = QStringLiteral("DejaVuSans-Bold");
    text.addAttributes(large, {6, 5});
    StyledBox s(text);
    VekTextView &editor = s.edit({0, 11});
    // The family is given with a space but stored as a face name. Each run keeps its own size and
    // weight: 10 stays 10, and the bold face becomes DejaVuSerif-Bold at 20.
    s.box->setFontNameEditorRange(QStringLiteral("DejaVu Serif"), editor, {0, 11});
    EXPECT_EQ(s.at(0).font, (Font{QStringLiteral("DejaVuSerif"), 10}));
    EXPECT_EQ(s.at(6).font, (Font{QStringLiteral("DejaVuSerif-Bold"), 20}));   // bold stays bold
    // An unknown family leaves every run's face as it was.
    s.box->setFontNameEditorRange(QStringLiteral("No Such Family"), editor, {0, 11});
    EXPECT_EQ(s.at(0).font->name, QStringLiteral("DejaVuSerif"));
    // Only "small" (0–4) takes size 14; "LARGE" keeps 20.
    s.box->setFontSize(14, editor, {0, 5});
    EXPECT_EQ(s.at(0).font, (Font{QStringLiteral("DejaVuSerif"), 14}));
    EXPECT_EQ(s.at(6).font->size, 20);
    // No range: the typing attributes.
    s.box->setFontSize(30, editor, {3, 0});
    EXPECT_EQ(editor.typingAttributes().font->size, 30);
    EXPECT_EQ(s.at(3).font->size, 14);
    // Every step undoes.
    while (s.document.undo.canUndo())
        s.document.undo.undo();
    EXPECT_EQ(s.box->contents().text(), text);

    // The whole text at once (the toolbar on a selected box): family, size, or both.
    s.box->endEditingInView(&s.document.canvas);
    // An empty family keeps each run's face, and 16 replaces every size.
    s.box->setFontNameSize(QString(), 16);
    EXPECT_EQ(s.at(0).font, (Font{QStringLiteral("DejaVuSans"), 16}));
    EXPECT_EQ(s.at(6).font, (Font{QStringLiteral("DejaVuSans-Bold"), 16}));
    // Size 0 keeps the sizes (16), and only the family changes; the bold face again maps to the
    // bold face of the new family.
    s.box->setFontNameSize(QStringLiteral("DejaVu Serif"), 0);
    EXPECT_EQ(s.at(6).font, (Font{QStringLiteral("DejaVuSerif-Bold"), 16}));
}

TEST(TextStyling, ItalicUsesTheFacesOfTheFamilyOrASlant)
{
    ensureGuiApp();
    // A face whose family has no italic face. The test stops if it is not installed, because the
    // slant case depends on it.
    const QString noItalic = QStringLiteral("DejaVuMathTeXGyre-Regular");
    ASSERT_TRUE(fontExists(noItalic));
    AttributedString text(QStringLiteral("upright math"), sans());
    TextAttributes math;
    math.font = Font{noItalic, 12};
    // "math" (8–11) uses that face; 0–7 stay DejaVuSans.
    text.addAttributes(math, {8, 4});
    StyledBox s(text);
    VekTextView &editor = s.edit({0, 12});
    // A run whose family has an italic face switches to that face with no obliqueness. A run
    // without one keeps its face and gets an obliqueness of 0.3.
    s.box->updateItalic({0, 12}, editor);
    EXPECT_EQ(s.at(0).font->name, QStringLiteral("DejaVuSans-Oblique"));
    EXPECT_FALSE(s.at(0).obliqueness);
    EXPECT_EQ(s.at(8).font->name, noItalic);
    EXPECT_FLOAT_EQ(s.at(8).obliqueness.value_or(0), 0.3f);
    // Applying it again undoes both kinds: the upright face comes back and the obliqueness is
    // removed.
    s.box->updateItalic({0, 12}, editor);
    EXPECT_EQ(s.at(0).font->name, QStringLiteral("DejaVuSans"));
    EXPECT_FALSE(s.at(8).obliqueness);
}

// In a family with faces from Thin to Black (Roboto) a family chosen from the menu gives
// each run the regular or bold face, not the thinnest; italic keeps a face's own weight and
// width (Light to Light Italic, Condensed to Condensed Oblique). Undone and redone whole.
TEST(TextStyling, FamilyAndItalicChooseTheFaceByWeightAndWidth)
{
    ensureGuiApp();
    ASSERT_TRUE(fontExists(QStringLiteral("Roboto-Light"))) << "tools/setup.sh installs fonts-roboto-unhinted";
    AttributedString text(QStringLiteral("plain BOLD light narrow"), sans());
    // In "plain BOLD light narrow", BOLD is 6–9, light is 11–15 and narrow is 17–22; "plain" keeps
    // DejaVuSans.
    for (const auto &[range, name] :
         {std::pair{TextRange{6, 4}, "DejaVuSans-Bold"}, std::pair{TextRange{11, 5}, "Roboto-Light"},
          std::pair{TextRange{17, 6}, "DejaVuSansCondensed"}}) {
        TextAttributes a = sans();
        a.font->name = QString::fromLatin1(name);
        text.addAttributes(a, range);
    }
    StyledBox s(text);
    VekTextView &editor = s.edit({0, 11});
    // The range 0–10 covers "plain", "BOLD" and the space before "light", so "light" keeps
    // Roboto-Light for the italic step.
    s.box->setFontNameEditorRange(QStringLiteral("Roboto"), editor, {0, 11});
    // The range 11–22 covers "light" and "narrow": the light face turns into light italic, and the
    // condensed face turns into condensed oblique.
    s.box->updateItalic({11, 12}, editor);
    // A copy taken now, so that redoing everything can be compared with the styled state.
    const AttributedString after = s.box->contents().text();
    for (const auto &[at, name] : {std::pair{0, "Roboto-Regular"}, std::pair{6, "Roboto-Bold"},
                                   std::pair{11, "Roboto-LightItalic"}, std::pair{17, "DejaVuSansCondensed-Oblique"}})
        EXPECT_EQ(s.at(at).font->name, name);
    while (s.document.undo.canUndo())
        s.document.undo.undo();
    EXPECT_EQ(s.box->contents().text(), text);
    while (s.document.undo.canRedo())
        s.document.undo.redo();
    EXPECT_EQ(s.box->contents().text(), after);
}

// Italic on the default font takes Nimbus Sans Italic, which is drawn slanted; italic again
// gives back the upright face, drawn as the text was at first (not bold, not slanted).
TEST(TextStyling, ItalicOnTheDefaultFontIsDrawnSlantedAndBackUpright)
{
    TextAttributes helvetica;
    helvetica.font = Font{QStringLiteral("Helvetica"), 40};
    StyledBox s(AttributedString(QStringLiteral("Italic"), helvetica));
    // Renders text at 10,10 on a white 300×80 image through the context the scope sets up. The
    // inner block ends both before the image is returned.
    const auto draw = [](const AttributedString &text) {
        QImage image(300, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            GraphicsContext context(&image, GraphicsContext::Output::Bitmap);
            GraphicsContext::Scope scope(context);
            drawAttributedStringAtPoint(text, {10, 10});
        }
        return image;
    };
    const auto drawn = [&] { return draw(s.box->contents().text()); };
    const QImage upright = drawn();
    TextAttributes regular;
    regular.font = Font{QStringLiteral("NimbusSans-Regular"), 40};
    // Helvetica at 40 must draw pixel for pixel like NimbusSans-Regular, the face the italic
    // toggle falls back to below.
    EXPECT_EQ(draw(AttributedString(QStringLiteral("Italic"), regular)), upright);
    VekTextView &editor = s.edit({0, 6});
    s.box->updateItalic({0, 6}, editor);
    // This is an ASSERT because the pixel checks that follow only make sense once the italic face
    // is in place.
    ASSERT_EQ(s.at(0).font->name, QStringLiteral("NimbusSans-Italic"));
    EXPECT_NE(drawn(), upright);
    s.box->updateItalic({0, 6}, editor);
    EXPECT_EQ(s.at(0).font->name, QStringLiteral("NimbusSans-Regular"));
    EXPECT_FALSE(s.at(0).obliqueness);
    EXPECT_EQ(drawn(), upright);
}

TEST(TextStyling, ScalingKeepsThreePointsAndResizesTheBoxInProportion)
{
    StyledBox s(QStringLiteral("Some words to scale\nand a second line"));
    s.box->setBounds(Rect(10, 10, 200, 60));
    s.document.undo.removeAllActions();
    // 12 × 0.1 = 1.2 points, which is raised to the 3-point floor. The box shrinks in height and
    // keeps its origin.
    s.box->scaleContentsBy(0.1f);
    EXPECT_FLOAT_EQ(s.at(0).font->size, 3);
    EXPECT_LT(s.box->bounds().height(), 60);
    EXPECT_EQ(s.box->bounds().origin, (Point{10, 10}));
    s.document.undo.undo();
    EXPECT_FLOAT_EQ(s.at(0).font->size, 12);
    // The bounds are reset to 200×60 before the second scale.
    s.box->setBounds(Rect(10, 10, 200, 60));
    // 12 × 2 = 24 points, and the box grows to at least twice its 60-point height.
    s.box->scaleContentsBy(2);
    EXPECT_FLOAT_EQ(s.at(0).font->size, 24);
    EXPECT_GE(s.box->bounds().height(), 120);
    const Rect grown = s.box->bounds();
    // Zero, negative and infinite factors leave the box exactly as the last valid scale left it.
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::infinity()}) {
        s.box->scaleContentsBy(bad);
        EXPECT_EQ(s.box->bounds(), grown);
    }
}

TEST(TextStyling, BaselineByHalfTheCapHeightReplacesAnyOffsetAndUndoes)
{
    // In "E = mc2", index 6 is the "2".
    StyledBox s(QStringLiteral("E = mc2"));
    VekTextView &editor = s.edit({6, 1});
    // Half the cap height of the box's own font. It is checked to be positive so that the raise
    // and the lower give different, nonzero offsets.
    const float half = fontMetrics(Font{QStringLiteral("DejaVuSans"), 12}).capHeight / 2;
    ASSERT_GT(half, 0);
    editor.raisebaselineByHalf();
    EXPECT_FLOAT_EQ(s.at(6).baselineOffset.value_or(0), half);
    editor.raisebaselineByHalf();   // replaced, not added
    EXPECT_FLOAT_EQ(s.at(6).baselineOffset.value_or(0), half);
    EXPECT_EQ(editor.selectedRange(), (TextRange{6, 1}));
    // Lowering also replaces the offset, giving −half rather than 0.
    editor.lowerBaselineByHalf();
    EXPECT_FLOAT_EQ(s.at(6).baselineOffset.value_or(0), -half);
    EXPECT_FALSE(s.at(5).baselineOffset);
    while (s.document.undo.canUndo())
        s.document.undo.undo();
    EXPECT_FALSE(s.at(6).baselineOffset);
    // No selection: nothing, and nothing to undo.
    editor.setSelectedRange({2, 0});
    editor.raisebaselineByHalf();
    EXPECT_FALSE(s.document.undo.canUndo());
}

namespace {

// The characters the box lays out within its bounds, in order.
QString shownText(VekObjText &box)
{
    QString shown;
    // Joins the substring of each placed piece. Any text the layout did not place inside the
    // bounds is missing from the result, so comparing it with the whole string shows text that
    // vanished.
    for (const PlacedText &piece : box.placedText())
        shown += box.contents().string().mid(piece.characters.location, piece.characters.length);
    return shown;
}

// Commands that need no family or size get an empty family and size 0.
TextStyleRequest styleRequest(TextStyleCommand command, const QString &family = {}, float size = 0)
{
    TextStyleRequest request;
    request.command = command;
    request.family = family;
    request.size = size;
    return request;
}

}   // namespace

TEST(TextStyling, ABoxSizedToItsTextGrowsWithItSoThatNoneOfItVanishes)
{
    const struct {
        const char *name;
        TextStyleRequest request;
    } commands[] = {
        {"Bold", styleRequest(TextStyleCommand::Bold)},
        {"Bigger", styleRequest(TextStyleCommand::Bigger)},
        {"Size 24", styleRequest(TextStyleCommand::FontSize, {}, 24)},
        {"Family", styleRequest(TextStyleCommand::FontFamily, QStringLiteral("DejaVu Serif"))},
        {"Superscript", styleRequest(TextStyleCommand::Superscript)},
    };
    // Each of the five commands runs once per family, giving 15 cases.
    for (const char *family : {"Helvetica", "DejaVuSans", "Times-Roman"}) {
        for (const auto &c : commands) {
            // Labels any failure with the family and command of that case.
            SCOPED_TRACE(std::string(family) + " " + c.name);
            TextAttributes a;
            a.font = Font{QString::fromLatin1(family), 12};
            StyledBox s(AttributedString(QStringLiteral("Hello bold world"), a));
            // The box is sized to its one-line text, and the history is cleared so that only the
            // style command can be undone.
            s.box->setToNaturalSize();
            s.document.undo.removeAllActions();
            const Rect before = s.box->bounds();
            const AttributedString original = s.box->contents().text();
            s.select();
            ASSERT_TRUE(applyTextStyleToWholeText(*s.box, c.request));
            // Ends the current undo group before the test walks back through the history.
            s.document.undo.closeEventGroup();
            const Rect after = s.box->bounds();
            const AttributedString styled = s.box->contents().text();
            EXPECT_EQ(shownText(*s.box), s.box->contents().string());
            // Still one line: the box grew in width from where it was.
            EXPECT_EQ(after.origin, before.origin);
            // The measure at a width of 1e6 gives the height of one unwrapped line. Staying below
            // twice that height means the text did not wrap onto a second line.
            EXPECT_LT(after.height(), 2 * s.box->requiredSize(1.0e6f, after.origin).height);

            while (s.document.undo.canUndo())
                s.document.undo.undo();
            // Undoing must restore both the bounds and the text; redoing must bring back both
            // styled values.
            EXPECT_EQ(s.box->bounds(), before);
            EXPECT_EQ(s.box->contents().text(), original);
            while (s.document.undo.canRedo())
                s.document.undo.redo();
            EXPECT_EQ(s.box->bounds(), after);
            EXPECT_EQ(s.box->contents().text(), styled);
        }
    }
}

TEST(TextStyling, AWrappingBoxGrowsDownwardsAndALinkedOnePassesTheRestOn)
{
    const QString words = QStringLiteral("one two three four five six seven eight nine ten eleven twelve");
    {
        StyledBox s(AttributedString(words, sans()));
        // A 120-point width makes the words wrap; natural size then keeps that width and fits the
        // height to the text.
        s.box->setBounds(Rect(10, 10, 120, 10));
        s.box->setToNaturalSize();
        const Rect before = s.box->bounds();
        s.select();
        ASSERT_TRUE(applyTextStyleToWholeText(*s.box, styleRequest(TextStyleCommand::FontSize, {}, 20)));
        EXPECT_EQ(s.box->bounds().width(), before.width());
        EXPECT_GT(s.box->bounds().height(), before.height());
        EXPECT_EQ(shownText(*s.box), words);
    }
    {
        StyledBox s(AttributedString(words, sans()));
        // A fixed 300×20 box that is linked to an empty next box, so larger text cannot fit.
        s.box->setBounds(Rect(10, 10, 300, 20));
        auto next = VekObjText::create();
        s.document.adopt(next);
        next->setBounds(Rect(10, 300, 300, 200));
        next->setContents(AttributedString());
        s.box->setGroupWithNext(true);
        s.select();
        ASSERT_TRUE(applyTextStyleToWholeText(*s.box, styleRequest(TextStyleCommand::FontSize, {}, 30)));
        // The linked box keeps its bounds, and the overflow moves into the next box.
        EXPECT_EQ(s.box->bounds(), Rect(10, 10, 300, 20));
        EXPECT_FALSE(next->contents().string().isEmpty());
        // The shown part of the first box plus the next box's text must equal the words, with no
        // character lost or repeated.
        EXPECT_EQ(shownText(*s.box) + next->contents().string(), words);
    }
}
