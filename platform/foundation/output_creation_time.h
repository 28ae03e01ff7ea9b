// The creation time that written files carry. A conversion of the same input writes the
// same bytes each time, so a file gets a date only when the one running the program fixes
// it through SOURCE_DATE_EPOCH (seconds since 1970 in UTC, the convention of reproducible
// builds); RTF's information group, which carries the document's own metadata, falls back
// to the current time.
#pragma once

#include <QDateTime>

#include <optional>

// The time SOURCE_DATE_EPOCH gives, in UTC; none when it is unset or not a whole number of
// seconds from 0.
std::optional<QDateTime> fixedCreationTime();
