// The running pick and the picture-of-the-screen window.
#include "panels/picker/colour_pick.h"

#include "canvas/screen_capture.h"
#include "panels/colour_well.h"
#include "panels/picker/portal_colour_pick.h"
#include "panels/picker/vek_full_view.h"
#include "toolkit/ui/plain_text.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

namespace {

// The one running pick: a null owner means no pick runs, and because well and window are QPointers
// they read null once that widget is destroyed.
struct PickState {
    ColourPickOwner *owner = nullptr;
    QPointer<ColourWell> well;
    QPointer<VekFullView> window;
};

// A function-local static, made on first use and shared by every function below.
PickState &state()
{
    static PickState pick;
    return pick;
}

// Carries the QColor's floating-point channels, alpha included, into the document's device colour.
Color pickedColour(const QColor &color)
{
    return Color::colorWithDeviceRed(float(color.redF()), float(color.greenF()), float(color.blueF()),
                                     float(color.alphaF()));
}

// Without a picture of the screen the desktop's portal picks.
void pickThroughPortal()
{
    // The callback may bring an error text, an invalid colour or both; the error is shown first,
    // then a valid colour finishes the pick as a click with no sender would, and anything else
    // stops it.
    pickColourThroughPortal([](const QColor &color, const QString &error) {
        if (!error.isEmpty())
            showPlainMessage(QApplication::activeWindow(), QMessageBox::Information, QString(), error);
        if (color.isValid())
            finishColourPickWith(color, nullptr);
        else
            stopColorPickup();
    });
}

}   // namespace

ColourPickOwner *pickColorOwner()
{
    return state().owner;
}
bool beginScreenColourPick(ColourPickOwner *owner, ColourWell *well)
{
    // Refuses a null owner, and any start while another pick runs, leaving the state untouched.
    if (state().owner || !owner)
        return false;
    state().owner = owner;
    state().well = well;
    // A non-empty reason means the screen cannot be captured on this platform, so the portal is
    // asked and no picture window is made.
    if (!screenCaptureUnavailableReason(QGuiApplication::platformName()).isEmpty()) {
        pickThroughPortal();
        return true;
    }
    QWidget *window = fullWindow();
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

ColourWell *endScreenColourPick(ColourPickOwner *owner)
{
    // Only the owner that began the pick can end it; any other caller gets null and the pick keeps
    // running.
    if (state().owner != owner)
        return nullptr;
    releaseFullWindow();
    // Read through the QPointer before clearing, so a well deleted meanwhile comes back as null.
    ColourWell *well = state().well;
    state().owner = nullptr;
    state().well = nullptr;
    return well;
}

bool finishColourPickWith(const QColor &color, QObject *sender)
{
    if (!state().owner)
        return false;
    // An invalid colour, such as from a click outside the picture, still ends the pick through the
    // owner but leaves the well's colour as it was.
    if (state().well && color.isValid())
        state().well->setColor(pickedColour(color));
    state().owner->togglePickColor(sender);
    return true;
}

QWidget *fullWindow()
{
    // A closed view deletes itself (WA_DeleteOnClose) and nulls the QPointer, so a fresh one is
    // made here, covering the primary screen.
    if (!state().window) {
        auto *view = new VekFullView;
        view->setAttribute(Qt::WA_DeleteOnClose);
        if (QScreen *screen = QGuiApplication::primaryScreen())
            view->setGeometry(screen->geometry());
        state().window = view;
    }
    // Runs on every call, so even a reused view takes a new picture of the screen.
    state().window->setupFullView();
    return state().window;
}

void releaseFullWindow()
{
    if (!state().window)
        return;
    // With WA_DeleteOnClose, close also deletes the view; the pointer is cleared at once rather
    // than waiting for the deferred deletion.
    state().window->close();
    state().window = nullptr;
}

void stopColorPickup()
{
    // With an owner, stopping goes through togglePickColor so the owner's endScreenColourPick does
    // the closing and clears the state.
    if (ColourPickOwner *owner = state().owner)
        owner->togglePickColor(nullptr);
    else
        releaseFullWindow();
}
