// The colour panel's accessory: pattern colours made from images, and the colour lists.
#include "panels/colour_panel_accessory.h"

#include "panels/colour_panel.h"
#include "panels/document_dialogs.h"
#include "platform/foundation/localized_strings.h"
#include "platform/graphics/color_conversion.h"
#include "platform/image/image_file.h"
#include "platform/image/image_pattern.h"
#include "toolkit/image_functions.h"
#include "toolkit/ui/colour_drag.h"
#include "toolkit/ui/drag_session.h"
#include "toolkit/ui/plain_text.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

// Images whose longest side exceeds this are scaled down before they become a pattern.
constexpr float LongestSide = 512;
constexpr int SwatchSide = 24;
// Item data role holding each swatch's Color.
const int ColorRole = Qt::UserRole + 1;

// The list's colours as swatches; dragging one carries the colour itself.
class ColourSwatchList : public QListWidget {
public:
    // Icon mode shows the swatches as a grid. Static movement stops drags from rearranging them,
    // while drag stays enabled for startDrag.
    explicit ColourSwatchList(QWidget *parent) : QListWidget(parent)
    {
        setObjectName(QStringLiteral("colourView"));
        setViewMode(QListView::IconMode);
        setIconSize(QSize(SwatchSide, SwatchSide));
        setMovement(QListView::Static);
        setDragEnabled(true);
    }

protected:
    // Replaces the list's default drag with mime data for the colour itself. The drag allows copy
    // only, so the list is never changed by it.
    void startDrag(Qt::DropActions) override
    {
        const QListWidgetItem *item = currentItem();
        if (!item)
            return;
        auto *drag = new QDrag(this);
        drag->setMimeData(mimeDataOfColor(qvariant_cast<Color>(item->data(ColorRole))));
        drag->setPixmap(item->icon().pixmap(SwatchSide, SwatchSide));
        runDrag(drag, Qt::CopyAction, Qt::CopyAction);
    }
};

// A colour's swatch; a pattern colour's shows its whole picture made small, once for all
// the colours of the list that share the picture (a poster-size tile would be drawn at full
// size for each).
class Swatches {
public:
    QPixmap of(const Color &color)
    {
        // Plain colours are drawn fresh on every call. Only pattern colours are cached.
        const auto *tile = dynamic_cast<const ImagePatternTile *>(color.patternImage().get());
        if (!tile)
            return framed([&](QPainter &painter, const QRect &area) { painter.fillRect(area, toQBrush(color)); });
        const QByteArray &key = tile->image().fileData();   // shared by the colours of one picture
        // An empty key is never cached, so a picture without file data is drawn again for each
        // colour.
        if (const auto known = m_patterns.constFind(key); !key.isEmpty() && known != m_patterns.constEnd())
            return *known;
        const QPixmap swatch = framed(
            [&](QPainter &painter, const QRect &area) { tile->image().drawInRect(painter, area); });
        if (!key.isEmpty())
            m_patterns.insert(key, swatch);
        return swatch;
    }

private:
    // Draws on a white square, then adds a one-pixel grey frame. The rect shrinks by one because
    // drawRect's outline extends past the right and bottom edges.
    template <typename Draw> static QPixmap framed(const Draw &draw)
    {
        QPixmap swatch(SwatchSide, SwatchSide);
        swatch.fill(Qt::white);
        QPainter painter(&swatch);
        draw(painter, swatch.rect());
        painter.setPen(Qt::gray);
        painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
        return swatch;
    }

    QHash<QByteArray, QPixmap> m_patterns;
};

// A dropped colour's picture: its tile, or a small square of the colour.
Image imageOfColor(const Color &color)
{
    // A colour whose brush has a texture gives that texture. Any other colour gives a 16×16 square
    // filled with it.
    const QBrush brush = toQBrush(color);
    if (!brush.textureImage().isNull())
        return Image(brush.textureImage());
    QImage square(16, 16, QImage::Format_ARGB32);
    square.fill(toQColor(color));
    return Image(square);
}

// Checks in this order: the first local file URL that reads as an image, then image data, then a
// dragged colour. Remote URLs are ignored.
Image imageOfMimeData(const QMimeData &mime)
{
    if (mime.hasUrls()) {
        for (const QUrl &url : mime.urls())
            if (url.isLocalFile())
                if (Image image = readImageFile(url.toLocalFile()); image.isValid())
                    return image;
    }
    if (mime.hasImage())
        return Image(qvariant_cast<QImage>(mime.imageData()));
    if (const auto color = colorOfMimeData(mime))
        return imageOfColor(*color);
    return {};
}

}   // namespace

ColourPanelAccessory::ColourPanelAccessory(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("colourPanelAccessory"));
    auto *layout = new QGridLayout(this);
    m_well = new QLabel(this);
    m_well->setObjectName(QStringLiteral("patternWell"));
    m_well->setFixedSize(64, 64);
    m_well->setFrameShape(QFrame::StyledPanel);
    m_well->setAlignment(Qt::AlignCenter);
    m_well->setAcceptDrops(true);
    m_well->setFocusPolicy(Qt::ClickFocus);
    m_well->setToolTip(localizedString(QStringLiteral("Drop or paste an image to make a pattern color")));
    // The well's drags, drops and paste key are handled in eventFilter.
    m_well->installEventFilter(this);
    // The well spans rows 0–1 of column 0, with the name and Add beside it. The list chooser and
    // swatches span both columns below.
    layout->addWidget(m_well, 0, 0, 2, 1);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("patternName"));
    m_name->setPlaceholderText(localizedString(QStringLiteral("Name")));
    m_name->setAccessibleName(localizedString(QStringLiteral("Pattern Name")));
    layout->addWidget(m_name, 0, 1);
    m_add = new QPushButton(localizedString(QStringLiteral("Add")), this);
    m_add->setObjectName(QStringLiteral("addPattern"));
    layout->addWidget(m_add, 1, 1);
    m_lists = new QComboBox(this);
    m_lists->setObjectName(QStringLiteral("colourLists"));
    m_lists->setAccessibleName(localizedString(QStringLiteral("Color List")));
    layout->addWidget(m_lists, 2, 0, 1, 2);
    m_colours = new ColourSwatchList(this);
    // Leaves room for at least two rows of swatches.
    m_colours->setMinimumHeight(2 * (SwatchSide + 12));
    layout->addWidget(m_colours, 3, 0, 1, 2);

    connect(m_name, &QLineEdit::textChanged, this, [this] { validateAddButton(); });
    connect(m_add, &QPushButton::clicked, this, [this] { addToColorList(); });
    // Choosing a list shows it. reloadLists blocks this signal while refilling and calls showList
    // once itself.
    connect(m_lists, &QComboBox::currentTextChanged, this, [this](const QString &name) { showList(name); });
    connect(m_colours, &QListWidget::itemClicked, this, [](QListWidgetItem *item) {
        // Picking through the shared panel also tells the panel's current target about the colour.
        ColourPanel::sharedColorPanel().pickColor(qvariant_cast<Color>(item->data(ColorRole)));
    });
    // Starts with Add disabled, since there is no image or name yet, and fills the list chooser.
    validateAddButton();
    reloadLists();
}

void ColourPanelAccessory::takeImage(const Image &image)
{
    if (!image.isValid())
        return;
    const Size size = image.size();
    // For example, a 2048×1024 image is scaled proportionally so its longest side is 512, giving
    // 512×256. An image 512 or smaller on both sides is kept as is.
    m_image = std::max(size.width, size.height) > LongestSide ? resizeProportionallyTo(image, LongestSide) : image;
    // The preview fits inside the 64×64 well less 4 pixels, 60×60, keeping its aspect ratio.
    m_well->setPixmap(QPixmap::fromImage(m_image.toQImage())
                          .scaled(m_well->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    validateAddButton();
}

void ColourPanelAccessory::validateAddButton()
{
    m_add->setEnabled(m_image.isValid() && !m_name->text().isEmpty());
}

bool ColourPanelAccessory::eventFilter(QObject *watched, QEvent *event)
{
    // Events of any other watched object go to the default handling.
    if (watched != m_well)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // The image is extracted on every enter and move, which may read a dropped file each time.
        // Drags without an image are still consumed, just not accepted.
        if (imageOfMimeData(*drag->mimeData()).isValid()) {
            m_well->setFocus();
            drag->acceptProposedAction();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const Image image = imageOfMimeData(*drop->mimeData());
        if (image.isValid()) {
            takeImage(image);
            drop->acceptProposedAction();
        }
        return true;
    }
    case QEvent::KeyPress:
        // Paste takes only image data from the clipboard, not files or colours as a drop does. The
        // paste key is consumed even when nothing is taken; other keys pass on.
        if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
            if (const QMimeData *mime = QApplication::clipboard()->mimeData(); mime && mime->hasImage())
                takeImage(Image(qvariant_cast<QImage>(mime->imageData())));
            return true;
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void ColourPanelAccessory::reloadLists(const QString &select)
{
    // An empty `select` keeps the current choice. When the chosen name is gone, findText gives -1
    // and max selects the first list.
    const QString chosen = select.isEmpty() ? m_lists->currentText() : select;
    {
        // Blocks signals so clearing and refilling do not call showList for each change. The list
        // is shown once, after the block.
        const QSignalBlocker quiet(m_lists);
        m_lists->clear();
        m_lists->addItems(m_store.listNames());
        m_lists->setCurrentIndex(std::max(0, m_lists->findText(chosen)));
    }
    showList(m_lists->currentText());
}

void ColourPanelAccessory::showList(const QString &name)
{
    m_colours->clear();
    // With no list chosen, for example an empty folder, the view stays empty.
    if (name.isEmpty())
        return;
    // A list that did not read whole first shows a line saying what was left out (kept in
    // its file, or making it read-only).
    const auto note = [this](const QString &text, const QString &details) {
        auto *item = new QListWidgetItem(text, m_colours);
        // The note line cannot be selected, clicked into a colour, or dragged. It carries no
        // ColorRole data.
        item->setFlags(Qt::NoItemFlags);
        item->setToolTip(plainToolTip(details));
    };
    const auto list = m_store.list(name);
    // An unreadable list shows only one note, with the same reason as its text and its tooltip,
    // and no swatches.
    if (!list) {
        const QString why =
            localizedString(QStringLiteral("The color list %1 cannot be read: %2")).arg(name, list.error);
        note(why, why);
        return;
    }
    // The line shows the first left-out entry. The tooltip lists all of them, one per line.
    if (!list.value->isWhole())
        note(localizedString(list.value->isWritable()
                                 ? QStringLiteral("The color list %1 keeps what it cannot show: %2")
                                 : QStringLiteral("The color list %1 is read-only: %2"))
                 .arg(name, list.value->leftOut.first()),
             list.value->leftOut.join(QLatin1Char('\n')));
    // A fresh cache for each showing, so shared pictures are drawn once per list shown.
    Swatches swatches;
    for (const auto &[colorName, color] : list.value->colors) {
        auto *item = new QListWidgetItem(QIcon(swatches.of(color)), colorName, m_colours);
        item->setData(ColorRole, QVariant::fromValue(color));
        item->setToolTip(plainToolTip(colorName));
    }
}

void ColourPanelAccessory::addToColorList()
{
    const QString colorName = m_name->text();
    if (!m_image.isValid() || colorName.isEmpty())
        return;
    // The pattern is built from the image as scaled in takeImage.
    const Color pattern = Color::colorWithPatternImage(std::make_shared<ImagePatternTile>(m_image));
    QString target = m_lists->currentText();
    // With no lists yet, the colour goes to a new "New…" list. If no name is free, the name is
    // empty and addColor answers Failed.
    if (target.isEmpty())
        target = m_store.newListName();
    QString addedTo;
    switch (m_store.addColor(target, colorName, pattern, &addedTo)) {
    // Reloading with `addedTo` selects the list that actually took the colour.
    case ColourListStore::AddResult::Added: reloadLists(addedTo); return;
    case ColourListStore::AddResult::AddedToNewList:
        reloadLists(addedTo);
        // `target` is the read-only list that was asked for. `addedTo` is the new list that
        // received the colour.
        documentDialogs().showAlert(
            window(), localizedString(QStringLiteral("The color list %1 is read-only.")).arg(target),
            localizedString(QStringLiteral("Part of it could not be read, so it is not written over. The color was "
                                           "added to the new list %1."))
                .arg(addedTo));
        return;
    case ColourListStore::AddResult::Duplicate:
        documentDialogs().showAlert(
            window(), localizedString(QStringLiteral("Error...")),
            localizedString(QStringLiteral("You already have a color named %1 in this list.")).arg(colorName));
        return;
    case ColourListStore::AddResult::Failed:
        documentDialogs().showAlert(window(), localizedString(QStringLiteral("Sorry")),
                                    localizedString(QStringLiteral("could not finish the job.")));
        return;
    }
}

void ColourPanelAccessory::addDefaultPatternColors()
{
    QString error;
    const QString name = m_store.addDefaultPatternColors(&error);
    if (name.isEmpty()) {
        documentDialogs().showAlert(window(), localizedString(QStringLiteral("Error")), error);
        return;
    }
    // Selects the installed list before telling the user its name.
    reloadLists(name);
    documentDialogs().showAlert(
        window(), localizedString(QStringLiteral("Default patterns are added to the Color Panel.")),
        localizedString(
            QStringLiteral("You can see the color list named \"%1\" when you use the Color Panel next time."))
            .arg(name));
}
