// Telling a document file from other data by its first bytes, before the rest is read: a
// file of hundreds of megabytes that starts with a document's signature and then holds
// nothing a document is made of is refused at once, not read whole and then found damaged.
#pragma once

#include <QByteArray>

// How much of a file the check looks at.
constexpr qint64 DocumentHeadBytes = qint64(64) << 10;

// Whether `head` (a file's first DocumentHeadBytes, or the whole of a shorter file) starts
// as a document in either stored form does: the text form's "{" and then text (no NUL byte),
// or a typedstream archive whose root is an object. A head cut short before it can tell
// starts as a document: its reading says it is damaged.
bool startsLikeDocumentFile(const QByteArray &head);
