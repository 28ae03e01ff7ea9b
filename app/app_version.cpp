/*
 * Turns the build's VEK_VERSION macro into the shared version string.
 */
#include "app/app_version.h"

const QString VekAppVersion = QStringLiteral(VEK_VERSION);
