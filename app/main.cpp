// Program entry point: starts the application controller with the files named on the
// command line, or converts files without a window (`--export`), or prints the help or
// the version.
#include "app/app_version.h"
#include "app/command_line/batch_export.h"
#include "app/command_line/command_line_options.h"
#include "app/vek_main_controller.h"
#include "platform/foundation/user_defaults.h"

#include <QApplication>
#include <QTextStream>

#include <cstring>

namespace {

// Whether the program runs without windows: checked before Qt starts, so that a conversion,
// the help, the version and a wrong option never need a display. Qt's own options have one
// dash, the program's long ones two.
bool runsWithoutWindows(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strncmp(argv[i], "--", 2) == 0 || std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "-v") == 0)
            return true;
    }
    return false;
}

// Without windows, standard error carries only the program's own messages: Qt's notes on
// the missing display and the like would bury them.
void keepQtWarningsQuiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << message << '\n';
}

// Exit code 2, with a hint.
int wrongCommandLine(const QString &error)
{
    QTextStream(stderr) << "vekanto: " << error << "\nTry 'vekanto --help'.\n";
    return 2;
}

void nameApplication()
{
    QGuiApplication::setApplicationName(QStringLiteral("Vekanto"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("kestrum"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kestrum.Vekanto"));
}

// The help, the version, a wrong command line and conversions: nothing of this needs a
// widget, so the program runs them on a QGuiApplication (no style, no widgets, no printing
// plug-ins) and makes none of the application's windows.
int runWithoutWindows(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(keepQtWarningsQuiet);
    QGuiApplication app(argc, argv);
    nameApplication();
    // Qt has taken its own options (-platform, ...) from the arguments.
    const CommandLineOptions options = parseCommandLine(QGuiApplication::arguments().mid(1));
    QTextStream out(stdout);
    switch (options.action) {
    case CommandLineOptions::Action::Help:
        out << commandLineHelp();
        return 0;
    case CommandLineOptions::Action::Version:
        out << "Vekanto " << VekAppVersion << '\n';
        return 0;
    case CommandLineOptions::Action::Export: {
        QTextStream errors(stderr);
        return runBatchExport(options, errors);
    }
    case CommandLineOptions::Action::Invalid:
        return wrongCommandLine(options.error);
    case CommandLineOptions::Action::OpenFiles:
        break;
    }
    // Only an option of Qt's given with two dashes leaves files to open here.
    return wrongCommandLine(QStringLiteral("Qt's options take one dash (-platform, -style, ...)"));
}

} // namespace

int main(int argc, char *argv[])
{
    if (runsWithoutWindows(argc, argv))
        return runWithoutWindows(argc, argv);
    QApplication app(argc, argv);
    nameApplication();
    const CommandLineOptions options = parseCommandLine(QApplication::arguments().mid(1));
    if (options.action == CommandLineOptions::Action::Invalid)
        return wrongCommandLine(options.error);
    VekMainController controller(UserDefaults::standardUserDefaults());
    controller.startUp(options.files);
    return app.exec();
}
