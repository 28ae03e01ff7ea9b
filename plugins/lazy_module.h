// Loading a module of rarely used code on first use: libVekantoPdf.so (Poppler, QPDF) and
// libVekantoCodecs.so (image codecs, hyphenation) are found beside the code that asks for
// them (a build tree, or the installed plug-in folder), else in the installed plug-in
// folder seen from the installed programs' folder.
#pragma once

#include <QString>

struct LoadedModule {
    const void *table = nullptr;   // what the module's entry answered; null when not loaded
    QString error;                 // why it could not be loaded
};

// Loads `fileName` and calls its entry `entrySymbol`, a `const void *()` answering the
// address of the module's table of functions (one type for every module, so the call
// goes through the entry's own type).
LoadedModule loadModuleBesideThisCode(const QString &fileName, const char *entrySymbol, const QString &purpose);
