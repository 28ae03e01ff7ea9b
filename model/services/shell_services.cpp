// The built-in shell answers and the process-wide shell.
#include "model/services/shell_services.h"

namespace {

// The shell installed by setShellServices(). It is not owned here, and while it is null
// shellServices() answers with the built-in instance.
ShellServices *installedShell = nullptr;

}   // namespace

// This is a fixed calibrated colour that no installed shell can override, so the frame of an
// object being created keeps it whatever the preference knobColor() returns.
Color systemKnobColor()
{
    return Color::colorWithCalibratedRed(0.35f, 0.45f, 0.6f);
}

// The built-in answers are constants, so code running without an application shell (previews,
// tests) always gets the same palette and preference values.
int ShellServices::currentMarkerColorNumber() const
{
    return 1;
}
float ShellServices::currentMarkerThickness() const
{
    return 10.0f;
}
QString ShellServices::selectedFormat() const
{
    return QStringLiteral("%d");
}
int ShellServices::selectedFormatType() const
{
    return 0;
}
int ShellServices::selectedFormatAlign() const
{
    return 0;
}
AttributedString ShellServices::selectedFormatExample() const
{
    return AttributedString(QStringLiteral("1"));
}
int ShellServices::gridCurrentColumnCount() const
{
    return 2;
}
int ShellServices::gridCurrentRowCount() const
{
    return 2;
}
Color ShellServices::gridCurrentColor() const
{
    return Color::colorWithDeviceRed(0, 0, 0);
}
int ShellServices::gridCurrentDrawLineH() const
{
    return 1;
}
int ShellServices::gridCurrentDrawLineV() const
{
    return 1;
}
// These three do nothing in the built-in shell, which has no palette panel to show, hide or fill
// from a table.
void ShellServices::showToolOptionPanelFor(const VekObject &, bool) {}
void ShellServices::orderOutToolOptionPanelFor(const VekObject &) {}
void ShellServices::setGridOutlets(VekObjGrid &, int, int) {}
QCursor ShellServices::selectColumnCursor() const
{
    return QCursor(Qt::ArrowCursor);
}
QCursor ShellServices::cursorForSelectedTool() const
{
    return QCursor(Qt::CrossCursor);
}
QCursor ShellServices::selectRowCursor() const
{
    return QCursor(Qt::ArrowCursor);
}

// Numbers 2 to 5 each have their own colour. Number 1 and every other value, out of range included
// (0, 6, -3), fall to the default yellow. For example, markerColor(9) returns the same colour as
// markerColor(1). All are at alpha 0.5, so strokes stay half-transparent.
Color ShellServices::markerColor(int number) const
{
    switch (number) {
    case 2: return Color::colorWithCalibratedRed(0.4f, 1.0f, 0.4f, 0.5f);
    case 3: return Color::colorWithCalibratedRed(1.0f, 0.5f, 0.8f, 0.5f);
    case 4: return Color::colorWithCalibratedRed(0.4f, 0.8f, 1.0f, 0.5f);
    case 5: return Color::colorWithCalibratedRed(1.0f, 0.6f, 0.2f, 0.5f);
    default: return Color::colorWithCalibratedRed(1.0f, 1.0f, 0.0f, 0.5f);
    }
}

MeasurementUnit ShellServices::selectedUnit() const
{
    return MeasurementUnit::Centimetres;
}
bool ShellServices::displayOnRealWorldBase() const
{
    return false;
}
float ShellServices::gridScale() const
{
    return 1.0f;
}
std::optional<Font> ShellServices::vekDefaultUserFont() const
{
    return std::nullopt;
}
bool ShellServices::continueFindInOthers() const
{
    return false;
}

// Both grid colours are opaque greys. The minor lines at 0.85 are lighter than the major lines at
// 0.65, so major lines stand out.
Color ShellServices::gridColor() const
{
    return Color::colorWithCalibratedWhite(0.85f, 1.0f);
}
Color ShellServices::majorGridColor() const
{
    return Color::colorWithCalibratedWhite(0.65f, 1.0f);
}
Color ShellServices::knobColor() const
{
    return Color::colorWithCalibratedRed(0.2f, 0.4f, 1.0f);
}
Color ShellServices::ctrlLineColor() const
{
    return Color::colorWithCalibratedRed(0.5f, 0.5f, 0.5f);
}
Color ShellServices::ctrlPtsColor() const
{
    return Color::colorWithCalibratedRed(0.6f, 0.6f, 0.6f);
}
Color ShellServices::ctrlPtCColor() const
{
    return Color::colorWithCalibratedRed(1.0f, 0.0f, 0.0f);
}
Color ShellServices::ctrlPtBColor() const
{
    return Color::colorWithCalibratedRed(0.0f, 0.8f, 0.0f);
}
Color ShellServices::ctrlPtEColor() const
{
    return Color::colorWithCalibratedRed(0.0f, 0.0f, 1.0f);
}
Color ShellServices::ctrlPtOColor() const
{
    return Color::colorWithCalibratedRed(1.0f, 1.0f, 1.0f);
}
Color ShellServices::frBGColor() const
{
    return Color::colorWithCalibratedRed(1.0f, 0.97f, 0.75f);
}
Color ShellServices::frMKColor() const
{
    return Color::colorWithCalibratedRed(0.2f, 0.2f, 0.2f);
}

// The function-local static is built on the first call and lives until the program ends. It is
// returned whenever nothing is installed, including after setShellServices(nullptr).
ShellServices &shellServices()
{
    static ShellServices builtIn;
    return installedShell ? *installedShell : builtIn;
}

// Only the pointer is stored. The caller must keep the shell alive while it is installed and put
// null back before destroying it, or shellServices() hands out a reference to a dead object.
void setShellServices(ShellServices *shell)
{
    installedShell = shell;
}
