// The RTF reader's state, shared by the files of the reader: rtf_reader.cpp reads the groups
// and text, and each of the other platform/text/rtf_*.cpp files but the writer takes one kind
// of content (control words, tables, notes, pictures, shapes).
#pragma once

#include "platform/text/rtf.h"
#include "platform/text/rtf_character_format.h"
#include "platform/text/rtf_table_and_note_state.h"

#include <QHash>

#include <optional>
#include <vector>

enum class RtfDestination {
    Text,
    FontTable,
    ColorTable,
    ExpandedColorTable,
    FieldInstruction,
    Attachment,
    Picture,
    TableProperties,       // a nested row's definition: its words count, text does not
    PictureHolder,         // a shape, object or fallback group: no text of its own, maybe pictures
    ShapePropertyName,     // \sn
    Numbering,             // \pn: the old-style numbering of a paragraph
    NumberingTextBefore,   // \pntxtb
    NumberingTextAfter,    // \pntxta
    Skip
};

// What a picture stands for: a picture of the text, a shape's picture, the copy of a
// shape's picture kept for readers without shapes (\nonshppict, \shprslt), or a list's
// picture bullet (\listpicture).
enum class RtfPictureRole { Plain, Shape, Fallback, ListBullet };

struct RtfGroupState {
    RtfCharacterFormat ch;
    ParagraphStyle para;
    TextTabType pendingTab = TextTabType::Left;
    int lineSpacingValue = 0;   // the last \sl, interpreted with \slmult
    RtfDestination destination = RtfDestination::Text;
    int unicodeSkip = 1;   // \uc
    bool fieldResult = false;
    int tableLevel = 0;   // \intbl \itap: the nesting level of the paragraph's table; 0 outside tables
    RtfPictureRole pictureRole = RtfPictureRole::Plain;
};

struct RtfFontEntry {
    QString name;
    std::optional<int> codePage;
};

// A \pict group as read so far: its kind, sizes and data.
struct RtfPicture {
    QByteArray kind;                      // the control word naming the format ("pngblip", "wmetafile", ...)
    int pixelsWide = 0, pixelsHigh = 0;   // \picw \pich
    int goalWide = 0, goalHigh = 0;       // \picwgoal \pichgoal, twips
    int scaleX = 100, scaleY = 100;       // \picscalex \picscaley, percent
    QByteArray hexDigits;
    QByteArray binary;   // \bin data
};

// The shape being read: the property it names and what became of its picture, which
// decides whether its fallback copy is read.
struct RtfShapeReading {
    QString propertyName;   // the last \sn
    bool pictureShown = false;
    int omissionIndex = -1;   // where its picture left out is named, in omittedPictures
    int pictureNumber = 0;
    bool textRead = false;   // its text box's text, which its copy for older readers repeats
};

// The texts of text boxes: each is read as text of its own while the text around it waits,
// then waits itself for the end of the paragraph that anchors it, after which it follows as
// paragraphs of their own.
struct RtfBoxTexts {
    std::vector<AttributedString> waiting;
    RtfSetAside main;   // during a box's text
};

// An RTFD attachment reference read, waiting for the character that stands for it.
struct RtfPendingAttachment {
    QString fileName;
    Size size;   // \width \height in points; 0 when not given
};

// The paper and margins that the document's words or the first section's give, in twips.
struct RtfPaperWords {
    std::optional<int> width, height, left, right, top, bottom;
    bool landscape = false;
};

// The header or footer being read, with the main text set aside meanwhile.
struct RtfPageTextReading {
    RtfPageText current;
    bool firstPage = false;      // \headerf, \footerf
    bool laterSection = false;   // after the first section's end
    RtfSetAside main;
};

// Old-style paragraph numbering (\pn): the definition being read and the count so far.
struct RtfOldNumbering {
    enum class Level { Body, Bullet, Continued, Other };
    enum class Style { Decimal, UpperLetter, LowerLetter, UpperRoman, LowerRoman };
    Level level = Level::Other;
    Style style = Style::Decimal;
    std::optional<int> start;
    QString before, after;            // \pntxtb, \pntxta
    int last = 0;                     // the number of the last paragraph numbered in a row; 0: none
    bool paragraphNumbered = false;   // the current paragraph has its number (or continues the list)
    bool resultGiven = false;         // the current paragraph's number is written out (\pntext)
};

class RtfReader {
public:
    RtfReader(const QByteArray &data, const AttachmentLookup &lookup) : m_data(data), m_lookup(lookup) {}
    AttributedString read();
    const QStringList &omittedPictures() const { return m_omittedPictures; }
    // The paper, margins, headers and footers read (rtf_page_setup.cpp).
    RtfPageSetup pageSetup() const;

    // What the control words act on.
    void handleControlWord(const QByteArray &word, std::optional<long long> param);
    void handleText(QChar c);
    void flushBytes();
    void flushText();
    void endParagraph();
    void endParagraph(const ParagraphStyle &style);
    // A box break of the kind (\column, \page, \sect); it ends its paragraph.
    void addBoxBreak(BoxBreakKind kind);
    // Old-style numbering (rtf_numbering.cpp): a \pn definition read puts its number in.
    void startNumbering();
    void endNumbering();
    void startPicture();
    void endPicture();
    RtfGroupState &state() { return m_stack.back(); }
    // The state of the group around the current one; nothing in the outermost.
    const RtfGroupState *enclosingState() const { return m_stack.size() > 1 ? &m_stack[m_stack.size() - 2] : nullptr; }

    // Tables (rtf_tables.cpp): each row one paragraph, its cells apart by tabs.
    void defineRow();
    void setCellRight(int twips);
    void setRowLeft(int twips);
    void setRowGap(int twips);
    void enterTableLevel(int level);
    void endCell(int level);
    void endRow(int level);
    // A paragraph mark inside a table: false when the mark is the reader's to make.
    bool paragraphMarkInTable();
    // Footnotes and endnotes (rtf_footnotes.cpp), gathered after the text.
    void startNote();
    void addNoteMark();
    // Text boxes (rtf_text_boxes.cpp): their text follows the paragraph that anchors them.
    void startBoxText();
    // At the end of a paragraph outside tables: the texts of the boxes it anchors follow it.
    void placeWaitingBoxTexts();
    // Headers and footers (rtf_page_setup.cpp), read apart from the text; one inside another
    // destination, header or note is skipped.
    void startPageText(RtfPageText::Place place, RtfPageText::Pages pages, bool firstPage);
    bool inPageText() const { return m_pageText.main.depth != 0; }
    // A page-number, page-count or date field's result in a header or footer: its variable
    // is put in, and true means the result is not read.
    bool putPageField();
    // A picture in a header or footer, which a document's header cannot hold: named.
    void leaveOutPageTextPicture();

    int m_skip = 0;   // characters still to skip after \u
    int m_documentCodePage = 1252;
    int m_defaultFont = 0;
    float m_defaultTab = 0;
    BoxBreakKind m_boxBreak = BoxBreakKind::Column;   // of the last box break read
    QHash<int, RtfFontEntry> m_fonts;
    int m_fontEntry = -1;
    QString m_fontName;
    std::vector<std::optional<Color>> m_colors;
    std::vector<std::optional<Color>> m_expandedColors;
    int m_red = -1, m_green = -1, m_blue = -1;
    QString m_colorSpace;
    std::vector<float> m_colorComponents;
    QString m_fieldInstruction;
    RtfPaperWords m_documentPaper, m_sectionPaper;
    bool m_firstSectionEnded = false;
    bool m_titlePage = false, m_facingPages = false;   // \titlepg, \facingp
    float m_headerDistance = 36;                       // \headery
    float m_footerDistance = 36;                       // \footery
    QString m_attachmentName;
    Size m_attachmentSize;
    RtfPicture m_picture;
    RtfOldNumbering m_numbering;
    RtfShapeReading m_shape;

private:
    void addByte(char b) { m_pendingBytes.append(b); }
    void openGroup();
    void closeGroup();
    void endColorEntry();
    // Before the innermost open row's next text: a tab for each cell ended since its last
    // text, or the space of a paragraph mark inside the cell.
    void writeOwedTabs();
    // Ends the paragraph so far (when it holds anything) with the style of the enclosing row.
    void breakBeforeRow(int level);
    ParagraphStyle rowStyle(int level);
    RtfTableRow &row(int level);
    int rowDefinitionLevel();
    void endNote();
    void endPageText();
    void appendNotes();
    void endBoxText();
    // Ends the notes and box texts left open by damaged input, the innermost first.
    void endOpenTexts();
    // Sets the main text aside, after its pending characters, for a text read in the current group.
    void setTextAside(RtfSetAside &aside);
    // Takes the main text back and answers the text read meanwhile.
    AttributedString restoreText(RtfSetAside &aside);
    bool paragraphHasText() const;
    // Appends the attachment's character with the attributes of the text around it.
    void appendAttachment(const TextAttachment &attachment);
    TextAttributes attributesFor(const RtfCharacterFormat &ch);
    std::optional<Color> color(int index) const;
    int codePage() const;

    const QByteArray &m_data;
    const AttachmentLookup &m_lookup;
    std::vector<RtfGroupState> m_stack;
    int m_overflowDepth = 0;
    bool m_ignorable = false;
    std::optional<RtfPendingAttachment> m_pendingAttachment;
    int m_pictureCount = 0;
    QStringList m_omittedPictures;

    QByteArray m_pendingBytes;
    QString m_pendingText;
    RtfCharacterFormat m_pendingState;
    AttributedString m_result;
    int m_paragraphStart = 0;
    QHash<QString, QString> m_traitNames;
    RtfTables m_tables;
    RtfNotes m_notes;
    RtfBoxTexts m_boxes;
    RtfPageTextReading m_pageText;
    std::vector<RtfPageText> m_pageTexts, m_firstPageTexts;
    QStringList m_pageTextLosses;
};
