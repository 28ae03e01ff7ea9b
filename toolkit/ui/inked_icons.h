// Icons drawn in the colours of the widget's palette, so that they read on light and dark
// themes alike.
#pragma once

#include <QIcon>
#include <QString>

class QPalette;
class QSize;

// The SVG resource drawn at `size` (and twice that, for dense screens) with its ink, the
// colour "#222", in the palette's button text colour and its white, "#fff", in the palette's
// base colour; its other colours stay as they are.
QIcon inkedSvgIcon(const QString &resource, const QPalette &palette, const QSize &size);
