// Archive coders of Bezier paths: the platform's NSBezierPath, written and read, and
// VekBezierPath, our own layout of earlier files, still read. docs/archive-format.md
// describes both.
#pragma once

#include <QByteArray>

#include <optional>

class ArchiveCoderRegistry;
class BezierPath;

void registerBezierPathCoders(ArchiveCoderRegistry &registry);

// The archive of a path as the Archiver writes it, written without the Archiver (see
// FlatArchiver); nothing when it does not fit that writer.
std::optional<QByteArray> flatArchiveOfBezierPath(const BezierPath &path);
// The path of an archive in the plain form our archiver writes (see FlatUnarchiver), read
// without the general reader; nothing for any other data, which the Unarchiver then reads.
std::optional<BezierPath> bezierPathFromFlatArchive(const QByteArray &data);
