/*
 * Loads a module next to the file holding this code: fileOfThisCode asks the dynamic linker which
 * loaded object contains its own address, and loadModuleBesideThisCode looks in that object's
 * folder, then in its VEK_PLUGINS_FROM_HOSTS subfolder, and calls the module's entry for its
 * table.
 */
#include "plugins/lazy_module.h"

#include <QFile>

#include <dlfcn.h>
#include <link.h>

namespace {

// The file this code was linked into: a plug-in library, or the program itself.
QString fileOfThisCode()
{
    Dl_info info{};
    link_map *map = nullptr;
    if (!dladdr1(reinterpret_cast<void *>(&fileOfThisCode), &info, reinterpret_cast<void **>(&map), RTLD_DL_LINKMAP))
        return {};
    // The main program's link-map entry has an empty name, hence /proc/self/exe.
    if (map && map->l_name && map->l_name[0])
        return QFile::decodeName(map->l_name);
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));   // the program
}

}   // namespace

LoadedModule loadModuleBesideThisCode(const QString &fileName, const char *entrySymbol, const QString &purpose)
{
    LoadedModule loaded;
    const QString own = fileOfThisCode();
    const QString folder = own.left(own.lastIndexOf(QLatin1Char('/')) + 1);
    QString path = folder + fileName;
    if (!QFile::exists(path))
        path = folder + QStringLiteral(VEK_PLUGINS_FROM_HOSTS "/") + fileName;
    // RTLD_NOW resolves every symbol at load, so a missing one fails here rather than in the
    // middle of a later call.
    void *module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    const auto entry = module ? reinterpret_cast<const void *(*)()>(dlsym(module, entrySymbol)) : nullptr;
    loaded.table = entry ? entry() : nullptr;
    if (!loaded.table)
        loaded.error = QStringLiteral("The %1 %2 cannot be loaded: %3")
                           .arg(purpose, path,
                                module ? QStringLiteral("it has no entry") : QString::fromLocal8Bit(dlerror()));
    return loaded;
}
