/*
 * Sets the names Qt uses for the application, its organisation and desktop entry, and reports a
 * wrong command line on standard error, returning exit code 2.
 */
#include "app/application_identity.h"

#include <QGuiApplication>
#include <QTextStream>

void nameApplication()
{
    QGuiApplication::setApplicationName(QStringLiteral("Vekanto"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("kestrum"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kestrum.Vekanto"));
}

int wrongCommandLine(const QString &error)
{
    QTextStream(stderr) << "vekanto: " << error << "\nTry 'vekanto --help'.\n";
    return 2;
}
