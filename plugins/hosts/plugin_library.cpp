/*
 * Loads a plug-in described by a property-list registration file. The constructor finds the
 * folder, parses the list and opens the library it names. instance then follows the registration
 * from the type to a factory id to a function name, calls that factory, and asks the object it
 * made for the interface. Failures leave a sentence in m_error, and symbol and instance return
 * null when the library did not open.
 */
#include "plugins/hosts/plugin_library.h"

#include "platform/foundation/plist_text_format.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

namespace {

QString pluginFolderHolding(const QString &file)
{
    // The environment variable wins even when the folder lacks the file.
    const QString configured = qEnvironmentVariable("VEKANTO_PLUGIN_DIR");
    if (!configured.isEmpty())
        return configured;
    const QString own = QCoreApplication::applicationDirPath();
    if (QFile::exists(own + QLatin1Char('/') + file))
        return own;
    // The fallback folder is not checked; if it lacks the file, the constructor reports that.
    return QDir::cleanPath(own + QStringLiteral("/" VEK_PLUGINS_FROM_HOSTS));
}

}   // namespace

PlugInLibrary::PlugInLibrary(const QString &name)
{
    const QString folder = pluginFolderHolding(name + QStringLiteral(".plist"));
    QFile file(folder + QLatin1Char('/') + name + QStringLiteral(".plist"));
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("The plug-in registration %1 cannot be read.").arg(file.fileName());
        return;
    }
    m_registration = propertyListFromText(file.readAll());
    m_registrationPath = file.fileName();
    const QString library = folder + QLatin1Char('/') + m_registration.value(QStringLiteral("Library")).stringValue();
    // RTLD_NOW resolves every symbol now, so a missing one fails here rather than at its first
    // call. RTLD_LOCAL keeps the library's symbols from resolving other libraries' references.
    m_handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        m_error = QStringLiteral("The plug-in %1 cannot be loaded: %2").arg(library, QString::fromLocal8Bit(dlerror()));
}

PlugInLibrary::~PlugInLibrary()
{
    // The library stays loaded: Qt may still hold objects it made (fonts, images).
}

void *PlugInLibrary::symbol(const char *name) const
{
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

void *PlugInLibrary::instance(const char *type, const char *interfaceID)
{
    if (!m_handle)
        return nullptr;
    const QString factoryID =
        m_registration.value(QStringLiteral("CFPlugInTypes")).value(QString::fromLatin1(type)).at(0).stringValue();
    const QString function = m_registration.value(QStringLiteral("CFPlugInFactories")).value(factoryID).stringValue();
    auto factory = reinterpret_cast<VekPlugInFactoryFunction>(symbol(function.toLatin1().constData()));
    const auto typeBytes = uuidFromString(type);
    const auto interfaceBytes = uuidFromString(interfaceID);
    if (!factory || !typeBytes || !interfaceBytes) {
        m_error = QStringLiteral("The plug-in registration %1 names no factory for its type.").arg(m_registrationPath);
        return nullptr;
    }
    // The factory is called with a null first argument and the type's UUID bytes.
    void *made = factory(nullptr, &*typeBytes);
    if (!made) {
        m_error = QStringLiteral("The plug-in's factory made no instance.");
        return nullptr;
    }
    // The made object's first word points to its function table, through which QueryInterface and
    // Release are called.
    auto *unknown = *static_cast<VekUnknownTable **>(made);
    void *queried = nullptr;
    const VekResult result = unknown->QueryInterface(made, *interfaceBytes, &queried);
    // The factory's instance is released whether or not the query succeeds; the caller gets only
    // the queried pointer.
    unknown->Release(made);
    if (result != VEK_S_OK || !queried) {
        m_error = QStringLiteral("The plug-in does not offer the interface it is registered for.");
        return nullptr;
    }
    return queried;
}
