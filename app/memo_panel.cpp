// The memo panel and its text in the user defaults.
#include "app/memo_panel.h"

#include "app/memo_text.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/text/rtf.h"
#include "toolkit/ui/panel_placement.h"

#include <QMimeData>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Key in the user defaults that holds the memo as RTFD data. The constructor reads it, and
// saveMemoToUserPreferences writes or removes it.
const QString MemoKey = QStringLiteral("memo");

// The memo's editor also takes pictures pasted or dropped into it.
class MemoTextView : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    // Accepting any data that carries an image lets both paste and drag-and-drop reach
    // insertFromMimeData with a picture.
    bool canInsertFromMimeData(const QMimeData *source) const override
    {
        return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData *source) override
    {
        if (!source->hasImage()) {
            QTextEdit::insertFromMimeData(source);
            return;
        }
        const QImage image = qvariant_cast<QImage>(source->imageData());
        // Both %1 take the same count, so the third picture pasted is named
        // "pasted:3/picture3.png". Distinct names keep a new picture from replacing an earlier
        // one's resource.
        const QUrl name(QStringLiteral("pasted:%1/picture%1.png").arg(++m_pictures));
        // The resource must be in the document before the image format names it, or the editor has
        // nothing to draw.
        document()->addResource(QTextDocument::ImageResource, name, image);
        QTextImageFormat picture;
        picture.setName(name.toString());
        textCursor().insertImage(picture);
    }

private:
    // Counts the pictures this view has inserted. It starts at 0, so the first one is numbered 1.
    int m_pictures = 0;
};

}   // namespace

VekMemoController::VekMemoController(UserDefaults &defaults, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_defaults(defaults)
{
    setObjectName(QStringLiteral("MemoPanel"));
    setWindowTitle(localizedString(QStringLiteral("Memo")));
    placeBesideDocument(*this, QStringLiteral("Memo"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_textView = new MemoTextView(this);
    m_textView->setAcceptRichText(true);
    m_textView->setAccessibleName(windowTitle());
    layout->addWidget(m_textView);
    resize(300, 240);
    // Focusing the panel puts the focus in the text.
    setFocusProxy(m_textView);
    // The stored memo is loaded only when its data reads back as RTFD; otherwise the editor starts
    // empty.
    if (const auto memo = attributedStringWithRTFD(m_defaults.objectForKey(MemoKey).dataValue()))
        setDocumentText(*m_textView->document(), *memo);
}

void VekMemoController::saveMemoToUserPreferences()
{
    const AttributedString text = attributedStringOfDocument(*m_textView->document());
    if (text.isEmpty())
        return;
    // The range covers the whole text, from 0 to its length.
    const QByteArray rtfd = RTFDFromRange(text, TextRange{0, text.length()});
    if (rtfd.isEmpty())
        m_defaults.removeObjectForKey(MemoKey);
    else
        m_defaults.setObject(PropertyList::fromData(rtfd), MemoKey);
    // Writes the defaults out now rather than later.
    m_defaults.synchronize();
}
