// The program with windows: the application controller started with the files named on the
// command line. The program loads this module only when it shows windows, so that its
// conversions never load the widgets, printing and network libraries the windows need.
#include "app/application_identity.h"
#include "app/command_line/command_line_options.h"
#include "app/vek_main_controller.h"
#include "platform/foundation/user_defaults.h"

#include <QApplication>

extern "C" __attribute__((visibility("default"))) int vekRunWithWindows(int argc, char *argv[])
{
    QApplication app(argc, argv);
    nameApplication();
    // Qt has taken its own options (-platform, -style, ...) from the arguments.
    const CommandLineOptions options = parseCommandLine(QApplication::arguments().mid(1));
    if (options.action == CommandLineOptions::Action::Invalid)
        return wrongCommandLine(options.error);
    VekMainController controller(UserDefaults::standardUserDefaults());
    controller.startUp(options.files);
    return app.exec();
}
