// The question and the refusal of linking text boxes.
#include "panels/text_link_question.h"

#include "model/vek_obj_text.h"
#include "panels/document_dialogs.h"
#include "platform/foundation/localized_strings.h"

namespace {

QString linkTitle()
{
    return localizedString(QStringLiteral("Link Text Boxes"));
}

// The start of the box's text, enough for the user to know the box.
QString openingWords(const VekObjText &box)
{
    // simplified() collapses runs of whitespace, line breaks included, and trims the ends before
    // counting. A box of exactly 40 characters shows whole, and a 41-character one shows its first
    // 40 followed by an ellipsis.
    constexpr int Shown = 40;
    const QString text = box.contents().string().simplified();
    return text.size() > Shown ? text.left(Shown) + QChar(0x2026) : text;
}

}   // namespace

JoinTextQuestion askToJoinTextIn(QWidget *parent)
{
    // The question keeps the parent pointer and asks nothing until it is called with the box the
    // text would flow into.
    return [parent](const VekObjText &into) {
        const QString message = localizedString(
                                    QStringLiteral(
                                        "The text box \u201c%1\u201d holds text of its own.\n\nLinked, the text that "
                                        "does not fit flows into it, in front of its own text."))
                                    .arg(openingWords(into));
        // Index 0 is the first button, Join the Texts. Any other index, Don't Link included, makes
        // the question answer false.
        return documentDialogs().askQuestion(
                   parent, linkTitle(), message,
                   {localizedString(QStringLiteral("Join the Texts")), localizedString(QStringLiteral("Don't Link"))})
               == 0;
    };
}

void reportLinkOutcome(QWidget *parent, const LinkOutcome &outcome)
{
    if (outcome.result == LinkOutcome::Refused)
        documentDialogs().showAlert(parent, linkTitle(), outcome.message);
}
