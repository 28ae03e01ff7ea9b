// The application end to end on an X server, driven as a user drives it: the application
// controller started as main() starts it, a new document, a rectangle, an oval and a path
// drawn with the palette's tools on the canvas, saved in both stored forms through the save
// panel, closed; then the built program reopens the file from the command line and its
// window on the screen matches a small golden image (VEK_UPDATE_GOLDEN=1 writes it anew).
#include "tests/app/window/window_driver.h"

#include "app/desktop_recent_files.h"
#include "canvas/ui/vek_view.h"
#include "model/vek_obj_path.h"
#include "tests/support/golden_image.h"
#include "tests/support/gtest_waits.h"
#include "toolkit/shape_library.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

namespace {

// The shape panel offers no object sets yet: the test chooses the library's oval for the
// shape tool, as a user picking it in the panel would.
class ControllerWithChosenShape : public VekMainController {
public:
    using VekMainController::VekMainController;
    std::vector<std::shared_ptr<VekObject>> selectedObjectSetObjects() const override
    {
        if (!chosenShape)
            return {};
        const auto object = VekObjPath::create();
        object->setBezierPath(*chosenShape);
        object->setBounds(chosenShape->bounds());
        return {object};
    }
    std::optional<BezierPath> chosenShape;
};

// Answers the save panel that the next command opens: the stored form from its list of
// kinds, the file name in its name field, then Return.
void answerSavePanel(const QString &path, bool textForm)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path, textForm] {
        auto *panel = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!panel || !panel->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        auto *kinds = panel->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!kinds || !name) {
            ADD_FAILURE() << "the save panel has no list of kinds or no name field";
            panel->reject();
            return;
        }
        const int wanted = textForm ? 1 : 0;
        for (int step = 0; kinds->currentIndex() != wanted && step < kinds->count(); ++step)
            QTest::keyClick(kinds, wanted > kinds->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
        // Filled at once: typed keys would open the name completer, which takes the Return.
        name->setFocus();
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
        // On a busy machine the panel's file list may still be loading and take the Return
        // for itself; the panel is then accepted as its Save button would.
        QPointer<QFileDialog> open(panel);
        QTimer::singleShot(2000, [open] {
            if (open && open->isVisible())
                static_cast<QDialog *>(open.data())->accept();   // the panel's own accept, through the public slot
        });
    });
    poll->start(20);
}

struct DrawnObject {
    QString kind;
    Rect bounds;
    Color stroke, fill;
};

std::vector<DrawnObject> drawnObjects(const VekDocument &document)
{
    std::vector<DrawnObject> objects;
    for (const auto &o : document.objects())
        objects.push_back({o->className(), o->bounds(), o->strokeColor(), o->fillColor()});
    std::sort(objects.begin(), objects.end(),
              [](const DrawnObject &a, const DrawnObject &b) { return a.kind < b.kind; });
    return objects;
}

void expectNear(const Rect &actual, const Rect &expected, float tolerance)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, tolerance);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

// The screen region once the program's window has drawn it: the same on three grabs in a
// row and within `tolerance` of the golden image, or the last settled grab after 20 seconds.
// On a loaded machine the palette or a half-drawn window can hold still for a moment
// before the document window is up, so a settled grab alone is not yet the answer.
QImage waitForRegionLikeGolden(const QRect &region, const QImage &golden, double tolerance, QProcess &program)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QImage last, settled;
    int sameInARow = 0;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000 && program.state() == QProcess::Running) {
        QTest::qWait(100);
        const QImage shot = screen->grabWindow(0, region.x(), region.y(), region.width(), region.height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
        sameInARow = shot == last ? sameInARow + 1 : 0;
        last = shot;
        if (sameInARow < 2)
            continue;
        settled = shot;
        if (differingShare(shot, golden) < tolerance)
            break;
    }
    return settled;
}

}   // namespace

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureWidgetApp();
        nameApplication();   // as main() does
    }
    QString path(const QString &name) const { return folder.filePath(name); }
    QTemporaryDir folder;
};

TEST_F(EndToEnd, DrawsSavesInBothFormsAndTheProgramReopensTheSameObjects)
{
    // ---- Start as main() does, make a new document ----
    auto controller = std::make_unique<ControllerWithChosenShape>(UserDefaults::standardUserDefaults());
    controller->startUp({});
    QWidget *palette = visibleTopLevelTitled(QStringLiteral("Tools"));
    ASSERT_TRUE(palette);
    QTRY_VERIFY(visibleDocumentWindowTitled(QStringLiteral("Untitled")));
    VekDocumentWindow *startWindow = visibleDocumentWindowTitled(QStringLiteral("Untitled"));
    menuItem(*startWindow, QStringLiteral("File"), QStringLiteral("New"))->trigger();
    QTRY_VERIFY(visibleDocumentWindowTitled(QStringLiteral("Untitled 2")));
    // Close acts on the active document: the start-up window is brought forward first.
    startWindow->activateWindow();
    QTRY_VERIFY(startWindow->isActiveWindow());
    menuItem(*startWindow, QStringLiteral("File"), QStringLiteral("Close"))->trigger();
    flushDeletes();
    VekDocumentWindow *window = visibleDocumentWindowTitled(QStringLiteral("Untitled 2"));
    ASSERT_TRUE(window);
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
    waitForExposure(*window);
    VekView *view = window->findChild<VekView *>();
    ASSERT_TRUE(view);
    QWidget *canvas = view->viewport();
    // Points on the page (100 % zoom) and where the user finds them on the canvas.
    const QPoint inWindow = canvas->mapTo(window, QPoint(0, 0));
    const Point canvasOrigin = view->convertPointFromWindow(Point{float(inWindow.x()), float(inWindow.y())});
    const auto at = [&](float x, float y) { return QPoint(qRound(x - canvasOrigin.x), qRound(y - canvasOrigin.y)); };

    // ---- Draw: a rectangle and an oval with the shape tool, a path with the point pen ----
    QTest::mouseClick(paletteButton(*palette, QStringLiteral("Object")), Qt::LeftButton);
    drag(canvas, at(20, 20), {at(70, 60), at(120, 90)});
    controller->chosenShape = ShapeLibrary::bezierShape(36);
    drag(canvas, at(150, 20), {at(210, 70), at(270, 100)});
    QTest::mouseClick(paletteButton(*palette, QStringLiteral("Point pen")), Qt::LeftButton);
    drag(canvas, at(20, 130), {at(80, 160), at(140, 180)});
    drag(canvas, at(140, 180), {at(200, 150), at(260, 130)});
    // Choosing the arrow ends the path.
    QTest::mouseClick(paletteButton(*palette, QStringLiteral("Arrow")), Qt::LeftButton);
    ASSERT_EQ(controller->selectedTool(), VekTool::Arrow);

    const std::vector<DrawnObject> drawn = drawnObjects(window->document());
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].kind, QStringLiteral("VekObjObj"));
    expectNear(drawn[0].bounds, Rect(20, 20, 100, 70), 1);
    EXPECT_EQ(drawn[1].kind, QStringLiteral("VekObjPath"));
    expectNear(drawn[1].bounds, Rect(150, 20, 120, 80), 1);
    EXPECT_EQ(drawn[2].kind, QStringLiteral("VekObjPoints"));
    expectNear(drawn[2].bounds, Rect(20, 130, 240, 50), 1);
    // The page's top left corner with the drawing, on the screen.
    const QRect region(canvas->mapToGlobal(at(-10, -10)), QSize(290, 200));

    // ---- Save in both forms through the save panel, then close ----
    // The desktop's recent files hold another program's entry already.
    const QString recent = desktopRecentFilesPath();
    QDir().mkpath(QFileInfo(recent).path());
    const QByteArray othersEntry = "<bookmark href=\"file:///home/u/other.txt\" added=\"2026-01-01T00:00:00Z\" "
                                   "modified=\"2026-01-01T00:00:00Z\" visited=\"2026-01-01T00:00:00Z\"/>";
    {
        QFile list(recent);
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\">" + othersEntry + "</xbel>\n");
    }
    const QString archive = path(QStringLiteral("drawing.vek")), text = path(QStringLiteral("drawing-text.vek"));
    answerSavePanel(archive, false);
    menuItem(*window, QStringLiteral("File"), QStringLiteral("Save"))->trigger();
    ASSERT_EQ(window->filePath(), archive);
    answerSavePanel(text, true);
    menuItem(*window, QStringLiteral("File"), QStringLiteral("Save As..."))->trigger();
    ASSERT_EQ(window->filePath(), text);
    EXPECT_FALSE(window->isDocumentEdited());
    {
        QFile list(recent);
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        const QByteArray listed = list.readAll();
        EXPECT_TRUE(listed.contains(othersEntry)) << listed.constData();
        for (const QString &saved : {archive, text})
            EXPECT_TRUE(listed.contains(QUrl::fromLocalFile(saved).toEncoded())) << listed.constData();
        EXPECT_EQ(listed.count("name=\"Vekanto\""), 2);
    }
    menuItem(*window, QStringLiteral("File"), QStringLiteral("Close"))->trigger();
    flushDeletes();
    EXPECT_TRUE(controller->docController().documentWindows().empty());
    controller.reset();
    QCoreApplication::processEvents();

    // ---- Both files hold what was drawn ----
    for (const QString &file : {archive, text}) {
        SCOPED_TRACE(file.toStdString());
        QFile stored(file);
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        EXPECT_EQ(stored.peek(1) == "{", file == text);
        VekDocument reread;
        DocumentError error;
        ASSERT_TRUE(reread.readFromFile(file, &error)) << error.description.toStdString();
        const std::vector<DrawnObject> read = drawnObjects(reread);
        ASSERT_EQ(read.size(), drawn.size());
        for (size_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read[i].kind, drawn[i].kind);
            expectNear(read[i].bounds, drawn[i].bounds, 0.01f);
            EXPECT_EQ(read[i].stroke, drawn[i].stroke) << read[i].kind.toStdString();
            EXPECT_EQ(read[i].fill, drawn[i].fill) << read[i].kind.toStdString();
        }
    }

    // ---- The program reopens the archive from the command line ----
    // One line of the drawing missing would change about 250 pixels.
    const double tolerance = 0.002;
    const QImage golden =
        QImage(QStringLiteral(VEK_TEST_DATA_DIR "/reopened_drawing.png")).convertToFormat(QImage::Format_RGB32);
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(VEK_APP_BINARY), {archive});
    ASSERT_TRUE(program.waitForStarted());
    const QImage shot = waitForRegionLikeGolden(region, golden, tolerance, program);
    program.terminate();
    if (!program.waitForFinished(5000))
        program.kill();
    ASSERT_FALSE(shot.isNull()) << "the program's window did not show";
    expectMatchesGolden(shot, QStringLiteral("reopened_drawing.png"), tolerance);
}
