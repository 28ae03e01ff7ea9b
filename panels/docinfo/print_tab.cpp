// The print tab's controls, their refresh and their edits.
#include "panels/docinfo/print_tab.h"

#include "document/vek_document.h"
#include "model/services/shell_services.h"
#include "panels/docinfo/doc_info_controller.h"
#include "panels/docinfo/paper_list.h"
#include "panels/docinfo/print_edits.h"
#include "platform/foundation/c_locale.h"
#include "platform/foundation/localized_strings.h"
#include "toolkit/ui/plain_text.h"
#include "toolkit/units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

QString localized(const char *text)
{
    // The Latin-1 text is the key looked up in the localized strings.
    return localizedString(QString::fromLatin1(text));
}

// Pixels and points show whole points; the others show two decimals of the unit.
bool wholeUnits(MeasurementUnit unit)
{
    return unit == MeasurementUnit::Pixels || unit == MeasurementUnit::Points;
}

QString length(MeasurementUnit unit, float points)
{
    // The points are converted to the unit and shown with two decimals.
    return formatC("%.2f", double(ConvertPointsTo(unit, points)));
}

QString pair(MeasurementUnit unit, Size size, bool roundUp)
{
    // roundUp rounds up for sizes that must fit on paper and down for the largest area that fits.
    // For example, 595.3 becomes 596 when rounded up and 595 when rounded down.
    if (wholeUnits(unit)) {
        const auto whole = [roundUp](float v) { return int(roundUp ? std::ceil(v) : std::floor(v)); };
        return QStringLiteral("%1 x %2").arg(whole(size.width)).arg(whole(size.height));
    }
    return length(unit, size.width) + QStringLiteral(" x ") + length(unit, size.height);
}

float typedLength(MeasurementUnit unit, const QLineEdit *field)
{
    const float value = floatValueOf(field->text());
    // In pixels or points the typed number is taken as points unchanged. In any other unit it is
    // converted to points.
    return wholeUnits(unit) ? value : ConvertToPoints(unit, value);
}

}   // namespace

PrintTab::PrintTab(VekDocInfoController &controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    auto *form = new QFormLayout(this);
    auto label = [this](QLabel *&l, const char *name) {
        l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
    };
    label(unitLabel, "unitLabel");
    form->addRow(unitLabel);

    paperSizeMenu = new QComboBox(this);
    paperSizeMenu->setObjectName(QStringLiteral("paperSizeMenu"));
    form->addRow(localized("Paper"), paperSizeMenu);
    // activated fires only on a user's choice, not on setCurrentIndex, so refreshing the controls
    // never triggers an edit.
    connect(paperSizeMenu, &QComboBox::activated, this, [this] { changePrintInfo(paperSizeMenu); });
    label(paperSizeLabel, "paperSizeLabel");
    form->addRow(localized("Paper size"), paperSizeLabel);

    orientationMenu = new QComboBox(this);
    orientationMenu->setObjectName(QStringLiteral("orientationMenu"));
    orientationMenu->addItems({localized("Portrait"), localized("Landscape")});
    form->addRow(localized("Orientation"), orientationMenu);
    connect(orientationMenu, &QComboBox::activated, this, [this] { changePrintInfo(orientationMenu); });

    auto field = [this](VekTextField *&f, const char *name) {
        f = new VekTextField(this);
        f->setObjectName(QLatin1String(name));
        // All the tab's fields share this tag and route their edits back through
        // changePrintInfo(VekTextField &).
        f->setTag(13);
        f->setController(this);
    };
    field(marginL, "marginL");
    field(marginR, "marginR");
    field(marginT, "marginT");
    field(marginB, "marginB");
    auto *margins = new QGridLayout;
    margins->addWidget(new QLabel(localized("Left"), this), 0, 0);
    margins->addWidget(marginL, 0, 1);
    margins->addWidget(new QLabel(localized("Right"), this), 0, 2);
    margins->addWidget(marginR, 0, 3);
    margins->addWidget(new QLabel(localized("Top"), this), 1, 0);
    margins->addWidget(marginT, 1, 1);
    margins->addWidget(new QLabel(localized("Bottom"), this), 1, 2);
    margins->addWidget(marginB, 1, 3);
    form->addRow(localized("Margins"), margins);
    label(minMarginLabel, "minMarginLabel");
    form->addRow(minMarginLabel);

    auto box = [this](QCheckBox *&b, const char *name, const char *text) {
        b = new QCheckBox(localized(text), this);
        b->setObjectName(QLatin1String(name));
        // clicked, unlike toggled, is not emitted by setChecked, so updatePrintInfo can set the
        // boxes without making changes.
        connect(b, &QCheckBox::clicked, this, [this, b] { changePrintInfo(b); });
    };
    box(optCenterH, "optCenterH", "Center horizontally");
    box(optCenterV, "optCenterV", "Center vertically");
    form->addRow(optCenterH);
    form->addRow(optCenterV);

    field(drawAreaWidthField, "drawAreaWidthField");
    field(drawAreaHeightField, "drawAreaHeightField");
    auto *area = new QHBoxLayout;
    area->addWidget(drawAreaWidthField);
    area->addWidget(new QLabel(QStringLiteral("x"), this));
    area->addWidget(drawAreaHeightField);
    drawAreaWidthField->setAccessibleName(localized("Drawing Area Width"));
    drawAreaHeightField->setAccessibleName(localized("Drawing Area Height"));
    form->addRow(localized("Drawing area per page"), area);
    label(pageWidthLabel, "pageWidthLabel");
    label(pageHeightLabel, "pageHeightLabel");
    auto *page = new QHBoxLayout;
    page->addWidget(pageWidthLabel);
    page->addWidget(pageHeightLabel);
    form->addRow(localized("Page needs"), page);
    label(maxDrawAreaLabel, "maxDrawAreaLabel");
    form->addRow(localized("Largest drawing area"), maxDrawAreaLabel);
    label(printScaleLabel, "printScaleLabel");
    form->addRow(localized("Print scale"), printScaleLabel);
    label(sufficientSizeLabel, "sufficientSizeLabel");
    form->addRow(localized("Paper needed"), sufficientSizeLabel);
    adjustPaperSizeButton = new QPushButton(localized("Fit Paper to Page"), this);
    adjustPaperSizeButton->setObjectName(QStringLiteral("adjustPaperSizeButton"));
    connect(adjustPaperSizeButton, &QPushButton::clicked, this, [this] { changePrintInfo(adjustPaperSizeButton); });
    form->addRow(adjustPaperSizeButton);

    selResolution = new QComboBox(this);
    selResolution->setObjectName(QStringLiteral("selResolution"));
    // The listed values are presets, and any other value can be typed. changePrintInfo reads the
    // current text.
    selResolution->setEditable(true);
    selResolution->addItems({QStringLiteral("72"), QStringLiteral("144"), QStringLiteral("150"), QStringLiteral("300"),
                             QStringLiteral("600")});
    connect(selResolution, &QComboBox::activated, this, [this] { changePrintInfo(selResolution); });
    form->addRow(localized("Resolution"), selResolution);

    box(optAddBorder, "optAddBorder", "Print headers and footers");
    editBorderButton = new QPushButton(localized("Edit..."), this);
    editBorderButton->setObjectName(QStringLiteral("editBorderButton"));
    connect(editBorderButton, &QPushButton::clicked, this, [this] { m_controller.showBorderPanel(); });
    auto *border = new QHBoxLayout;
    border->addWidget(optAddBorder);
    border->addWidget(editBorderButton);
    form->addRow(border);

    showPreviewButton = new QPushButton(localized("Page Preview"), this);
    showPreviewButton->setObjectName(QStringLiteral("showPreviewButton"));
    connect(showPreviewButton, &QPushButton::clicked, this, [this] {
        // The preview is opened only while hidden, since toggling a shown subpanel would close it.
        if (!m_controller.isVisibleSubpanel(1))
            m_controller.toggleSubPanel(1);
    });
    optShowMargin = new QCheckBox(localized("Show margins"), this);
    optShowMargin->setObjectName(QStringLiteral("optShowMargin"));
    // Showing margins changes only what the preview draws, so no print setting is edited.
    connect(optShowMargin, &QCheckBox::clicked, this, [this] { m_controller.updatePagePreview(); });
    auto *preview = new QHBoxLayout;
    preview->addWidget(showPreviewButton);
    preview->addWidget(optShowMargin);
    form->addRow(preview);

    // The pop-up is filled once, from the shared list built on first use.
    PaperList::shared().fillPopup(*paperSizeMenu);
}

void PrintTab::updatePrintInfo()
{
    VekDocument *document = m_controller.currentDocument();
    const QList<QWidget *> editable = {drawAreaWidthField,
                                       drawAreaHeightField,
                                       marginL,
                                       marginR,
                                       marginT,
                                       marginB,
                                       selResolution,
                                       optCenterH,
                                       optCenterV,
                                       optAddBorder,
                                       editBorderButton,
                                       showPreviewButton,
                                       optShowMargin,
                                       paperSizeMenu,
                                       orientationMenu,
                                       adjustPaperSizeButton};
    // With no document every editing control is disabled, while the labels keep their last text.
    for (QWidget *control : editable)
        control->setEnabled(document != nullptr);
    if (!document)
        return;
    const MeasurementUnit unit = shellServices().selectedUnit();
    // The settings are a copy, so reading them here changes nothing in the document.
    const PrintSettings settings = PrintSettings::of(*document);
    const PrintInfo &info = settings.info;
    unitLabel->setText(localized("Unit: ") + UnitIndexToName(unit));
    optCenterH->setChecked(info.horizontallyCentered);
    optCenterV->setChecked(info.verticallyCentered);
    const auto showLength = [unit](QLineEdit *field, float points) {
        // Whole units truncate the value, so a 36.7 point margin shows as 36.
        field->setText(wholeUnits(unit) ? QString::number(int(points)) : length(unit, points));
    };
    showLength(marginL, info.leftMargin);
    showLength(marginR, info.rightMargin);
    showLength(marginT, info.topMargin);
    showLength(marginB, info.bottomMargin);
    // The paper size is rounded up.
    paperSizeLabel->setText(pair(unit, info.paperSize, true));

    // The item of the paper's name, else the item its shown name titles.
    int paper = info.paperName.isEmpty() ? -1 : paperSizeMenu->findData(info.paperName);
    // If the paper name matches no item's data, the item whose title is the paper's display name
    // is used instead.
    if (const QString shown = PaperList::shared().paperLocalNameForName(info.paperName); paper < 0 && !shown.isEmpty())
        paper = paperSizeMenu->findText(shown);
    if (paper >= 0)
        paperSizeMenu->setCurrentIndex(paper);
    else {
        // With no matching item the pop-up selects nothing and shows the "custom" placeholder, as
        // after Fit Paper to Page clears the name.
        paperSizeMenu->setCurrentIndex(-1);
        paperSizeMenu->setPlaceholderText(localized("custom"));
    }
    // Index 1 is Landscape, following the order the items were added in.
    orientationMenu->setCurrentIndex(info.orientation == PrintInfo::Orientation::Landscape ? 1 : 0);

    const Size page = pageSizeInPoints(settings);
    // In whole units the page sides are floored, so the needed size adds the margins to the sides
    // as they are shown.
    const Size shownPage = wholeUnits(unit) ? Size(std::floor(page.width), std::floor(page.height)) : page;
    const auto showPageSide = [unit](QLineEdit *field, float points) {
        field->setText(wholeUnits(unit) ? QString::number(int(std::floor(points))) : length(unit, points));
    };
    showPageSide(drawAreaWidthField, page.width);
    showPageSide(drawAreaHeightField, page.height);
    // For example, margins of 36 + 36 and a page 523.6 wide shown as 523 need 595.
    const Size needed{info.leftMargin + info.rightMargin + shownPage.width,
                      info.topMargin + info.bottomMargin + shownPage.height};
    pageWidthLabel->setText(
        localized("width: ")
        + (wholeUnits(unit) ? QString::number(int(std::ceil(needed.width))) : length(unit, needed.width)));
    pageHeightLabel->setText(
        localized("height: ")
        + (wholeUnits(unit) ? QString::number(int(std::ceil(needed.height))) : length(unit, needed.height)));
    // The largest area is the paper minus the margins, converted back to points and rounded down.
    maxDrawAreaLabel->setText(pair(
        unit, VekDocument::convertDefaultSizeToResolution(drawAreaSizePerPaper(settings), settings.resolution), false));
    float scale = info.scalingFactor;
    // The negated test also maps NaN, zero and negative scales to 1.
    if (!(scale > 0))
        scale = 1;
    // A scale of 0.24 shows as "24 %".
    printScaleLabel->setText(QStringLiteral("%1 %").arg(int(std::lround(scale * 100))));
    // The paper needed is the margins plus the scaled page, rounded up. Unlike the page-needs
    // labels, it uses the unfloored page.
    sufficientSizeLabel->setText(pair(unit,
                                      {info.leftMargin + info.rightMargin + scale * page.width,
                                       info.topMargin + info.bottomMargin + scale * page.height},
                                      true));
    // The label and its tooltip are cleared on each refresh, so margins from an earlier printer
    // never linger.
    minMarginLabel->clear();
    minMarginLabel->setToolTip(QString());
    const QString printer = PaperList::shared().currentPrinter();
    if (const auto least = PaperList::shared().minimumMarginsOf(printer)) {
        // The minimum margins are shown in whole points whatever the selected unit.
        minMarginLabel->setText(formatC("Minimum margins:\nl:%d  r:%d  t:%d  b:%d", int(least->left), int(least->right),
                                        int(least->top), int(least->bottom)));
        minMarginLabel->setToolTip(
            plainToolTip(localized("these values are valid for the currently selected printer: %@")
                             .replace(QStringLiteral("%@"), printer)));
    }
    // Setting the text of the editable combo also shows a resolution that is not in its list.
    selResolution->setCurrentText(QString::number(settings.resolution));
    const bool anyMargin = info.leftMargin > 0 || info.rightMargin > 0 || info.topMargin > 0 || info.bottomMargin > 0;
    optAddBorder->setChecked(settings.addBorder != 0);
    // This overrides the enabling done for all controls above: headers and footers need some
    // margin to print in.
    optAddBorder->setEnabled(anyMargin);
    // The Edit button needs both a margin and the option checked.
    editBorderButton->setEnabled(anyMargin && optAddBorder->isChecked());
}

void PrintTab::changePrintInfo(QObject *sender)
{
    VekDocument *document = m_controller.currentDocument();
    if (!document)
        return;
    const MeasurementUnit unit = shellServices().selectedUnit();
    // Every edit is recorded under the same undo name.
    const QString name = localized("Print Settings");
    if (sender == optCenterH || sender == optCenterV) {
        // Both boxes are read together, and setPrintCentered recomputes the margins of each
        // checked axis.
        const bool h = optCenterH->isChecked(), v = optCenterV->isChecked();
        changePrintSettings(*document, name, [h, v](PrintSettings &s) { setPrintCentered(s, h, v); });
    } else if (sender == optAddBorder) {
        const int on = optAddBorder->isChecked() ? 1 : 0;
        changePrintSettings(*document, name, [on](PrintSettings &s) { s.addBorder = on; });
    } else if (sender == selResolution) {
        // setResolution ignores any value below 72, so a typed value that small changes nothing.
        const int resolution = int(intValueOf(selResolution->currentText()));
        changePrintSettings(*document, name, [resolution](PrintSettings &s) { setResolution(s, resolution); });
    } else if (sender == adjustPaperSizeButton) {
        changePrintSettings(*document, name, [](PrintSettings &s) { setPaperSizeToMatchPage(s); });
    } else if (sender == paperSizeMenu) {
        const QString paper = paperSizeMenu->currentData().toString();
        // An unknown name gives the zero size, which setPaper ignores.
        const Size size = PaperList::shared().paperSizeForPaperName(paper);
        changePrintSettings(*document, name, [paper, size](PrintSettings &s) { setPaper(s, paper, size); });
    } else if (sender == orientationMenu) {
        const auto orientation = orientationMenu->currentIndex() == 1 ? PrintInfo::Orientation::Landscape
                                                                      : PrintInfo::Orientation::Portrait;
        changePrintSettings(*document, name, [orientation](PrintSettings &s) { setOrientation(s, orientation); });
    } else if (sender == drawAreaWidthField || sender == drawAreaHeightField) {
        // Both fields are read whenever either one changes, so the page keeps the side that was
        // not edited.
        const Size points{typedLength(unit, drawAreaWidthField), typedLength(unit, drawAreaHeightField)};
        changePrintSettings(*document, name, [points](PrintSettings &s) { setPageSizeInPoints(s, points); });
    } else {
        // Any other sender reaches this branch, which reads all four margin fields together.
        const float l = typedLength(unit, marginL), r = typedLength(unit, marginR), t = typedLength(unit, marginT),
                    b = typedLength(unit, marginB);
        changePrintSettings(*document, name, [=](PrintSettings &s) { setMargins(s, l, r, t, b); });
    }
    // Refreshing after each change shows the stored values, so an edit that was ignored reverts in
    // the fields.
    updatePrintInfo();
}
