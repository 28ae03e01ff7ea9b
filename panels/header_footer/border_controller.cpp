// The header and footer panel: the cell table, the settings and the closing question.
#include "panels/header_footer/border_controller.h"

#include "document/vek_document.h"
#include "model/calendar_date_format.h"
#include "panels/docinfo/document_settings.h"
#include "panels/format_lists.h"
#include "panels/header_footer/margin_warnings.h"
#include "panels/header_footer/rich_text_cells.h"
#include "platform/foundation/c_locale.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString localized(const char *text)
{
    return localizedString(QString::fromLatin1(text));
}

// A row is never set lower than this. A row counts as too tall for its page margin only when it is
// higher than this value.
constexpr float MinRowHeight = 32.0f;

}   // namespace

// Rows 0–2 are the header and rows 3–5 the footer. Within each, row % 3 picks all, odd or even
// pages, and the column picks left, middle or right. Row 4, column 2 gives "ftRtO"; row 0, column
// 0 gives "hdLt". The column must be 0–2, since the array is indexed directly.
QString VekBorderController::cellKey(int row, int column)
{
    static const char *const places[] = {"Lt", "Md", "Rt"};
    static const char *const pages[] = {"", "O", "E"};
    return QLatin1String(row < 3 ? "hd" : "ft") + QLatin1String(places[column]) + QLatin1String(pages[row % 3]);
}

const QStringList &VekBorderController::variables()
{
    // The names are in the same order as the pbVars items, so the index of the chosen item picks
    // its variable in insertVariable.
    static const QStringList names = {QStringLiteral("#VDATE"), QStringLiteral("#VPAGE"), QStringLiteral("#VPAGETOTAL"),
                                      QStringLiteral("#VTITLE"), QStringLiteral("#VAUTHOR")};
    return names;
}

const QStringList &VekBorderController::defaultDateFormats()
{
    // These are used only when the user defaults hold no date format list.
    static const QStringList formats = {QStringLiteral("%B %e, %Y"),
                                        QStringLiteral("%m/%d/%Y"),
                                        QStringLiteral("%Y/%m/%d"),
                                        QStringLiteral("%d.%m.%Y"),
                                        QStringLiteral("%H:%M:%S"),
                                        QStringLiteral("%p %I:%M:%S"),
                                        QStringLiteral("%Y-%m-%d %H:%M:%S %z")};
    return formats;
}

VekBorderController::VekBorderController(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("BorderPanel"));
    setWindowTitle(localized("Headers and Footers"));
    auto *layout = new QVBoxLayout(this);

    // There are six rows (header and footer, each for all, odd and even pages) and four columns: a
    // label column, then the three cell editors. cell() adds 1 to skip the label column.
    tblBorder = new QTableWidget(6, 4, this);
    tblBorder->setObjectName(QStringLiteral("tblBorder"));
    tblBorder->setHorizontalHeaderLabels({QString(), localized("Left"), localized("Middle"), localized("Right")});
    tblBorder->verticalHeader()->hide();
    tblBorder->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tblBorder->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    static const char *const types[] = {"Header", "  odd", "  even", "Footer", "  odd", "  even"};
    for (int row = 0; row < 6; ++row) {
        auto *type = new QTableWidgetItem(localized(types[row]));
        type->setFlags(Qt::ItemIsEnabled);
        tblBorder->setItem(row, 0, type);
        for (int column = 0; column < 3; ++column) {
            auto *editor = new QTextEdit(tblBorder);
            editor->setObjectName(cellKey(row, column));
            editor->setAcceptRichText(true);
            // The filter lets eventFilter swallow Return and Enter, which keeps each cell to one
            // line.
            editor->installEventFilter(this);
            connect(editor, &QTextEdit::textChanged, this, [this, row, column] { cellEdited(row, column); });
            // Remembers the cell whose caret the user last moved, as the target of insertVariable.
            // Loading also moves carets, so those moves are ignored.
            connect(editor, &QTextEdit::cursorPositionChanged, this, [this, editor] {
                if (!m_loading)
                    m_lastCell = editor;
            });
            tblBorder->setCellWidget(row, column + 1, editor);
        }
    }
    layout->addWidget(tblBorder);
    auto *oneLine = new QLabel(localized("Each cell holds one line of text."), this);
    oneLine->setObjectName(QStringLiteral("txOneLine"));
    layout->addWidget(oneLine);
    messageLabel = new QLabel(this);
    messageLabel->setObjectName(QStringLiteral("messageLabel"));
    layout->addWidget(messageLabel);

    auto *settings = new QGridLayout;
    pbDateFormat = new QComboBox(this);
    pbDateFormat->setObjectName(QStringLiteral("pbDateFormat"));
    dateExampleLabel = new QLabel(this);
    dateExampleLabel->setObjectName(QStringLiteral("dateExampleLabel"));
    dateExampleLabel->setTextFormat(Qt::PlainText);   // the format's words are the document's
    settings->addWidget(new QLabel(localized("Date format"), this), 0, 0);
    settings->addWidget(pbDateFormat, 0, 1);
    settings->addWidget(dateExampleLabel, 0, 2);
    pbVars = new QComboBox(this);
    pbVars->setObjectName(QStringLiteral("pbVars"));
    pbVars->addItems({localized("Date"), localized("Page number"), localized("Number of pages"), localized("Title"),
                      localized("Author")});
    insertButton = new QPushButton(localized("Insert"), this);
    insertButton->setObjectName(QStringLiteral("insertButton"));
    insertButton->setFocusPolicy(Qt::NoFocus);
    settings->addWidget(pbVars, 1, 1);
    settings->addWidget(insertButton, 1, 2);
    paddingField = new QLineEdit(QStringLiteral("6.00"), this);
    paddingField->setObjectName(QStringLiteral("paddingField"));
    settings->addWidget(new QLabel(localized("Padding"), this), 2, 0);
    settings->addWidget(paddingField, 2, 1);
    optEx1 = new QCheckBox(localized("Not on the first page"), this);
    optEx1->setObjectName(QStringLiteral("optEx1"));
    optExL = new QCheckBox(localized("Not on the last page"), this);
    optExL->setObjectName(QStringLiteral("optExL"));
    settings->addWidget(optEx1, 3, 1);
    settings->addWidget(optExL, 3, 2);
    layout->addLayout(settings);

    // Each control passes itself, so that updateBorderInfo can tell which setting changed.
    connect(pbDateFormat, &QComboBox::activated, this, [this] { updateBorderInfo(pbDateFormat); });
    connect(paddingField, &QLineEdit::editingFinished, this, [this] { updateBorderInfo(paddingField); });
    connect(optEx1, &QCheckBox::clicked, this, [this] { updateBorderInfo(optEx1); });
    connect(optExL, &QCheckBox::clicked, this, [this] { updateBorderInfo(optExL); });
    connect(insertButton, &QPushButton::clicked, this, &VekBorderController::insertVariable);

    // The closing question is held as a replaceable function, and closeEvent calls it only when it
    // is set.
    askToSwitchOn = [this] {
        return QMessageBox::question(this, localized("Border option is off."),
                                     localized("Headers and footers are not printed. Print them?"),
                                     QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };
    fillDateFormats();
    // When the date format lists change elsewhere, the combo box is rebuilt from them.
    NotificationCenter::defaultCenter().addObserver(this, VekDateFormatDidChangeNotification, nullptr,
                                                    [this](const Notification &) { fillDateFormats(); });
    resize(640, 420);
}

VekBorderController::~VekBorderController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

VekDocument *VekBorderController::currentDocument() const
{
    return m_canvas ? &m_canvas->document() : nullptr;
}

QTextEdit *VekBorderController::cell(int row, int column) const
{
    return qobject_cast<QTextEdit *>(tblBorder->cellWidget(row, column + 1));
}

void VekBorderController::fillDateFormats()
{
    // Rebuilds the list, selects the first item and shows the current date in that format. Any
    // earlier choice is lost; loadDocument selects the document's own format again.
    pbDateFormat->clear();
    const QStringList stored = FormatLists(UserDefaults::standardUserDefaults()).storedFormats(FormatKind::Date);
    pbDateFormat->addItems(stored.isEmpty() ? defaultDateFormats() : stored);
    pbDateFormat->setCurrentIndex(0);
    dateExampleLabel->setText(describeDate(QDateTime::currentDateTime(), pbDateFormat->currentText()));
}

void VekBorderController::setupFor(DocInfoCanvas *canvas, bool showPanel)
{
    m_canvas = canvas;
    // A null canvas hides the panel and leaves m_canvas null, so the edit handlers then do
    // nothing. Otherwise the document is reloaded, and the panel is shown only when asked.
    if (!canvas) {
        if (isVisible())
            hide();
        return;
    }
    loadDocument();
    if (showPanel && !isVisible()) {
        show();
        raise();
        activateWindow();
    }
}

void VekBorderController::loadDocument()
{
    // This needs a non-null m_canvas; setupFor calls it only after checking.
    VekDocument &document = m_canvas->document();
    const PropertyList &info = document.borderInfoWithDefaults();
    // While m_loading is set, setCellText's textChanged signals do not write back to the document,
    // and caret moves do not change m_lastCell.
    m_loading = true;
    const QString format = info.value(QStringLiteral("frmDate")).stringValue();
    int index = pbDateFormat->findText(format);
    // A document format missing from the list is put first and selected. It is also prepended to
    // the stored list unless already there. A format of zero or one character is not added, and
    // the combo box then keeps its current item.
    if (index < 0 && format.size() > 1) {
        pbDateFormat->insertItem(0, format);
        index = 0;
        FormatLists lists(UserDefaults::standardUserDefaults());
        QStringList stored = lists.storedFormats(FormatKind::Date);
        if (!stored.contains(format)) {
            stored.prepend(format);
            lists.store(FormatKind::Date, stored);
        }
    }
    if (index >= 0)
        pbDateFormat->setCurrentIndex(index);
    dateExampleLabel->setText(describeDate(QDateTime::currentDateTime(), pbDateFormat->currentText()));
    // The padding is shown with one decimal, so 6.25 reads as "6.2" or "6.3" depending on the C
    // formatter's rounding.
    paddingField->setText(formatC("%.1f", double(info.value(QStringLiteral("pad")).floatValue())));
    optEx1->setChecked(info.value(QStringLiteral("exFirst")).intValue() != 0);
    optExL->setChecked(info.value(QStringLiteral("exLast")).intValue() != 0);
    // A reload (the info panel renews on every change) keeps each cell's caret, so that a
    // variable is inserted where the user left it.
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 3; ++column) {
            QTextEdit *editor = cell(row, column);
            const int caret = editor->textCursor().position();
            setCellText(*editor->document(), cellFromStored(info.value(cellKey(row, column))));
            QTextCursor restored = editor->textCursor();
            // The caret is clamped because the new text may be shorter. characterCount counts the
            // final paragraph separator, so "abc" gives 4, and the highest position allowed is 3.
            restored.setPosition(std::min(caret, editor->document()->characterCount() - 1));
            editor->setTextCursor(restored);
        }
    m_loading = false;
    updateRowHeights();
    const PrintInfo &print = document.printInfo();
    bool headerTooTall = false, footerTooTall = false;
    // A header row is too tall when its height is above both the minimum and the top margin.
    // Footer rows are checked the same way against the bottom margin.
    for (int row = 0; row < 6; ++row) {
        const float height = float(tblBorder->rowHeight(row));
        if (row < 3 && height > MinRowHeight && height > print.topMargin)
            headerTooTall = true;
        if (row >= 3 && height > MinRowHeight && height > print.bottomMargin)
            footerTooTall = true;
    }
    messageLabel->setText(marginMessage(headerTooTall, footerTooTall));
}

void VekBorderController::updateRowHeights()
{
    for (int row = 0; row < 6; ++row) {
        float height = MinRowHeight;
        for (int column = 0; column < 3; ++column)
            height = std::max(height, float(cell(row, column)->document()->size().height()));
        tblBorder->setRowHeight(row, int(std::ceil(height)));
    }
}

void VekBorderController::cellEdited(int row, int column)
{
    VekDocument *document = currentDocument();
    // Edits made by loading, or made when no document is attached, are not stored.
    if (m_loading || !document)
        return;
    QTextEdit *editor = cell(row, column);
    // The edited cell is written to the document under its own key. The margin warning for that
    // side is then updated from this cell's height alone.
    document->updateBorderInfoForKey(storedCell(cellText(*editor->document())), cellKey(row, column));
    updateRowHeights();
    const float height = float(editor->document()->size().height());
    const PrintInfo &print = document->printInfo();
    const bool header = row < 3;
    messageLabel->setText(
        marginMessageAfterEdit(messageLabel->text(), header, height > (header ? print.topMargin : print.bottomMargin)));
    // bordersChanged is optional and is called after each stored change, when it is set.
    if (bordersChanged)
        bordersChanged();
}

void VekBorderController::updateBorderInfo(QObject *sender)
{
    VekDocument *document = currentDocument();
    if (!document)
        return;
    if (sender == pbDateFormat) {
        // The chosen date format is stored, and the example label is refreshed to match it.
        document->updateBorderInfoForKey(PropertyList(pbDateFormat->currentText()), QStringLiteral("frmDate"));
        dateExampleLabel->setText(describeDate(QDateTime::currentDateTime(), pbDateFormat->currentText()));
    } else if (sender == paddingField) {
        // The padding set here places the footer too, also one that had a gap of its own.
        document->updateBorderInfoForKey(PropertyList::fromFloat(floatValueOf(paddingField->text())),
                                         QStringLiteral("pad"));
        if (document->borderInfoWithDefaults().value(QStringLiteral("padFt")))
            document->updateBorderInfoForKey(PropertyList(), QStringLiteral("padFt"));
    } else if (sender == optEx1 || sender == optExL) {
        // Either check box writes both flags, each as 1 or 0.
        document->updateBorderInfoForKey(PropertyList::fromInt(optEx1->isChecked() ? 1 : 0), QStringLiteral("exFirst"));
        document->updateBorderInfoForKey(PropertyList::fromInt(optExL->isChecked() ? 1 : 0), QStringLiteral("exLast"));
    }
    if (bordersChanged)
        bordersChanged();
}

// The variable goes in at the caret with the attributes there (of the character before the
// caret, or of the first character at the very start); an empty cell takes it plainly.
void VekBorderController::insertVariable()
{
    // m_lastCell is the cell where the user last moved the caret. Nothing is inserted without it,
    // without a document, or without a valid item chosen.
    QTextEdit *editor = m_lastCell;
    const int index = pbVars->currentIndex();
    if (!editor || !currentDocument() || index < 0 || index >= int(variables().size()))
        return;
    QTextCursor cursor = editor->textCursor();
    if (!editor->document()->isEmpty() && cursor.position() == 0) {
        QTextCursor first(editor->document());
        // Moving one character right from the start makes charFormat report the format of the
        // first character.
        first.movePosition(QTextCursor::NextCharacter);
        cursor.setCharFormat(first.charFormat());
    }
    cursor.insertText(variables()[index]);
    // Setting the cursor back puts the cell's caret after the inserted variable.
    editor->setTextCursor(cursor);
}

bool VekBorderController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and Enter are swallowed only in the cell editors; other keys and other watched
        // objects pass on.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QTextEdit *>(watched))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void VekBorderController::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    VekDocument *document = currentDocument();
    // The question is asked only when the document has border info as a dictionary but does not
    // print headers and footers. A yes turns addBorder on through the print settings.
    if (!document || document->addBorder() || !document->borderInfo().isDictionary())
        return;
    if (askToSwitchOn && askToSwitchOn())
        changePrintSettings(*document, localized("Print Headers and Footers"),
                            [](PrintSettings &s) { s.addBorder = 1; });
}
