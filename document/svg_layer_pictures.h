// The pictures that stand for layers of an imported SVG file (content composited apart: a
// group's opacity, a mask, a blend mode), which the drawing objects cannot express. The
// content is drawn by the drawing objects made from it, so the picture shows what those
// objects would show, then masked, faded and blended as SVG composites a group.
#pragma once

#include "platform/geometry/geometry.h"
#include "platform/image/image.h"
#include "svg/svg_import_limits.h"
#include "svg/svg_picture_resolution.h"

#include <QByteArray>
#include <QHash>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

class VekObject;
struct SvgLayer;

using SvgMadeObjects = std::vector<std::shared_ptr<VekObject>>;

// The resolution of the pictures of one import (pixels per point of the page), and what they
// may take together, so that no file makes the import take unbounded memory or time: pixels
// (beyond them, pictures come at a lower resolution) and objects drawn behind blended layers
// (beyond them, layers are drawn unblended), and the work of filter effects (beyond it,
// filtered pictures come at a lower resolution). The layers' pictures made so far are kept
// by what they draw (`svgLayerDrawingKey`): a layer drawn again shares its picture, which
// costs nothing more.
struct SvgPictureBudget {
    double pixelsPerPoint = SvgWindowPicturePixelsPerPoint;
    double pixels = SvgMaximumPicturePixels;
    double filterWork = SvgMaximumFilterWork;
    qint64 backdropDraws = 100000;
    QHash<QByteArray, Image> layerPictures;
};

// The area the objects paint (a clipping path limiting the object in front of it); nothing
// when they paint nothing.
std::optional<Rect> svgObjectsArea(const SvgMadeObjects &objects);

// What a layer's picture is made of, each in back-to-front order: its content, the objects
// of its mask, of each of its filter's drawings, and those behind it (its backdrop).
struct SvgLayerObjects {
    SvgMadeObjects content;
    SvgMadeObjects mask;
    std::vector<SvgMadeObjects> filterDrawings;
    const SvgMadeObjects &backdrop;
};

// The picture of the layer over `area` on the page, at the budget's resolution: the content
// drawn alone, through the layer's filter (which reads the pictures of its drawings),
// multiplied inside the mask's region by the values of the mask (luminance, or alpha), by
// the opacity, and blended with the backdrop under the layer's blend mode; the picture of a
// layer that draws the same as one before is that one's.
Image svgLayerPicture(const SvgLayer &layer, const Rect &area, const SvgLayerObjects &objects,
                      SvgPictureBudget &budget);
