// The family names fontconfig's configuration rules look for, read once from the files the
// configuration loaded. A family that is not installed and that no rule looks for is
// substituted as any other unknown name is: the font registry matches it as such without
// asking fontconfig to substitute each of thousands of names a document may hold.
#pragma once

#include <QString>

// Whether a rule of fontconfig's configuration may treat the family otherwise than a name no
// rule tests for: one it tests for by name (case and blanks aside) or by a part of it. True for
// every family when the configuration cannot be read in full or tests families otherwise.
bool familyNamedByFontconfigRules(const QString &family);
