// Program entry point: converts files without a window (`--export`), prints the help or the
// version, or loads the window module (app/window_program.cpp) to open the files named on
// the command line in windows.
#include "app/app_version.h"
#include "app/application_identity.h"
#include "app/command_line/batch_export.h"
#include "app/command_line/big_input_heap.h"
#include "app/command_line/command_line_options.h"
#include "app/command_line/text_free_conversion.h"
#include "platform/foundation/out_of_memory.h"
#include "platform/foundation/output_creation_time.h"

#include <QGuiApplication>
#include <QHashFunctions>
#include <QTextStream>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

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

// Set in the environment of a conversion started again because it met text without the GUI
// platform: this time it starts with it.
constexpr const char *WithGuiPlatform = "VEKANTO_CONVERT_WITH_GUI_PLATFORM";

// The arguments as the program was given them, to start it again with.
std::vector<char *> startingArguments;

// A conversion that met fonts without the GUI platform (its file looked free of text, but
// was not) starts again with it, where Qt would end the process.
void restartWithGuiPlatform()
{
    if (startingArguments.empty() || qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    setenv(WithGuiPlatform, "1", 1);
    execv("/proc/self/exe", startingArguments.data());
}

// Without windows, standard error carries only the program's own messages: Qt's notes on
// the missing display and the like would bury them.
void keepQtWarningsQuiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        restartWithGuiPlatform();
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << message << '\n';
}

// The arguments after the program's name, read before Qt takes its own options from them.
QStringList argumentsAsGiven(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// A conversion of drawings without text runs on a QCoreApplication: no platform plug-in,
// screen or font configuration is loaded (text_free_conversion.h). Anything else, Qt's own
// options among them, gets the QGuiApplication.
std::unique_ptr<QCoreApplication> startApplication(int &argc, char *argv[])
{
    startingArguments.assign(argv, argv + argc + 1);
    if (!qEnvironmentVariableIsSet(WithGuiPlatform)
        && conversionIsTextFree(parseCommandLine(argumentsAsGiven(argc, argv))))
        return std::make_unique<QCoreApplication>(argc, argv);
    return std::make_unique<QGuiApplication>(argc, argv);
}

// AddressSanitizer checks for leaks at exit: under it a conversion ends the usual way.
#if defined(__SANITIZE_ADDRESS__)
#define VEK_CHECKS_LEAKS_AT_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEK_CHECKS_LEAKS_AT_EXIT 1
#endif
#endif

// Ends the process once its files are written and closed. Tearing down the application and
// the libraries' static objects frees nothing the system does not take back at once, and
// runs code of every library that is not yet resident: some 2 MB of a conversion's peak.
[[noreturn]] void endConversion(int status)
{
    std::fflush(nullptr);
#ifdef VEK_CHECKS_LEAKS_AT_EXIT
    std::exit(status);
#else
    std::_Exit(status);
#endif
}

// The help, the version, a wrong command line and conversions: nothing of this needs a
// widget, so the program runs them on a QGuiApplication (no style, no widgets, no printing
// or image plug-ins), or a QCoreApplication for drawings without text, and makes none of the
// application's windows.
int runWithoutWindows(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every thread gets Qt's own event loop: glib's ends the process with SIGABRT when an
    // allocation fails (a drawing thread started short of memory), Qt's throws
    // std::bad_alloc, which ends it with a message.
    qputenv("QT_NO_GLIB", "1");
    qInstallMessageHandler(keepQtWarningsQuiet);
    const std::unique_ptr<QCoreApplication> app = startApplication(argc, argv);
    nameApplication();
    // Qt has taken its own options (-platform, ...) from the arguments.
    const CommandLineOptions options = parseCommandLine(QCoreApplication::arguments().mid(1));
    switch (options.action) {
    case CommandLineOptions::Action::Help: QTextStream(stdout) << commandLineHelp(); return 0;
    case CommandLineOptions::Action::Version: QTextStream(stdout) << "Vekanto " << VekAppVersion << '\n'; return 0;
    case CommandLineOptions::Action::Export: {
        int status = 0;
        {
            QTextStream errors(stderr);
            status = runBatchExport(options, errors);
        }
        endConversion(status);
    }
    case CommandLineOptions::Action::Invalid: return wrongCommandLine(options.error);
    case CommandLineOptions::Action::OpenFiles: break;
    }
    // Only an option of Qt's given with two dashes leaves files to open here.
    return wrongCommandLine(QStringLiteral("Qt's options take one dash (-platform, -style, ...)"));
}

// The window module beside the program (the build tree) or in the installed library folder.
std::string windowModulePath()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    const std::filesystem::path beside = folder / "vekanto-windows.so";
    if (std::filesystem::exists(beside, error))
        return beside.string();
    return (folder / VEK_WINDOWS_FROM_PROGRAM / "vekanto-windows.so").lexically_normal().string();
}

int runWithWindows(int argc, char *argv[])
{
    const std::string path = windowModulePath();
    // Never closed: the application's objects live until the process ends.
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Run = int (*)(int, char *[]);
    const auto run = module ? reinterpret_cast<Run>(dlsym(module, "vekRunWithWindows")) : nullptr;
    if (!run) {
        const char *why = dlerror();
        std::fprintf(stderr, "vekanto: the windows cannot be shown: %s\n", why ? why : path.c_str());
        return 1;
    }
    return run(argc, argv);
}

}   // namespace

int main(int argc, char *argv[])
{
    endUncaughtExceptionsWithAMessage("vekanto");
    if (!runsWithoutWindows(argc, argv))
        return runWithWindows(argc, argv);
    restartWithHugePagesForBigInputs(argv);
    // Qt's PDF writer numbers and writes its fonts in the order of a hash, seeded anew in
    // each process. Whoever asks for reproducible files (SOURCE_DATE_EPOCH) gets a fixed
    // seed, so the same conversion writes the same bytes; otherwise the seed stays random,
    // which keeps crafted input from making every key of a hash collide.
    if (fixedCreationTime())
        QHashSeed::setDeterministicGlobalSeed();
    return runWithoutWindows(argc, argv);
}
