/*
 * Renders a file's preview or thumbnail by running the separate vekanto-thumbnailer program and
 * reading back the file it writes. thumbnailerProgram finds that executable next to the loaded
 * library, runToEnd spawns it and waits for it, and drawnByThumbnailer builds the arguments,
 * points the output at a file in a temporary folder and returns that file's bytes. Every failure
 * along the way yields an empty result.
 */
#include "plugins/preview/drawing_process.h"

#include "platform/foundation/native_path_files.h"
#include "plugins/preview/preview_generation.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The thumbnailer beside this library (a build tree), else in the installed bin/.
std::string thumbnailerProgram()
{
    Dl_info info{};
    // dladdr on a function of this library gives the path of the shared object it was loaded from,
    // not the host program's path.
    if (!dladdr(reinterpret_cast<void *>(&drawnByThumbnailer), &info) || !info.dli_fname)
        return {};
    std::string folder = info.dli_fname;
    // Erasing from just after the last slash keeps the slash: "/opt/v/plugins/libx.so" becomes
    // "/opt/v/plugins/". With no slash, npos + 1 wraps to 0 and the whole name goes, leaving
    // relative candidates.
    folder.erase(folder.find_last_of('/') + 1);
    for (const std::string &candidate :
         {folder + "vekanto-thumbnailer", folder + VEK_HOSTS_FROM_PLUGINS "/vekanto-thumbnailer"})
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    return {};
}

bool runToEnd(const std::string &program, std::vector<std::string> arguments)
{
    // argv[0] is the program path itself, and the list ends with the null pointer that posix_spawn
    // requires.
    arguments.insert(arguments.begin(), program);
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // A signal that interrupts waitpid only retries it; any other error gives up without an exit
    // status.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    // Only a normal exit with status 0 counts; a child killed by a signal fails.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}   // namespace

QByteArray drawnByThumbnailer(const char *path, bool preview, VekPreviewSize maxSize)
{
    const std::string program = thumbnailerProgram();
    // The folder and the answer file inside it are removed when this object goes out of scope,
    // after the bytes have been read.
    QTemporaryDir folder;
    if (program.empty() || !folder.isValid())
        return {};
    // A relative name that starts with "-" must not be read as an option.
    const std::string input = path[0] == '-' ? std::string("./") + path : std::string(path);
    const QByteArray output = QFile::encodeName(folder.filePath(QStringLiteral("answer")));
    std::vector<std::string> arguments;
    if (preview) {
        arguments = {"--preview", input, output.toStdString()};
    } else {
        // maxSize 256×128 gives side 128. A zero or negative dimension falls back to
        // maximumPreviewPageSide. The clamp then turns 10000 into 4096 and 0.5 (int 0) into 1.
        const double side = maxSize.width > 0 && maxSize.height > 0 ? std::min(maxSize.width, maxSize.height)
                                                                    : double(maximumPreviewPageSide);
        arguments = {"-s", std::to_string(std::clamp(int(side), 1, 4096)), input, output.toStdString()};
    }
    if (!runToEnd(program, arguments))
        return {};
    // A missing or unreadable answer file yields an empty result, the same as a failed run.
    return readWholeFileAtNativePath(output.constData()).value_or(QByteArray());
}
