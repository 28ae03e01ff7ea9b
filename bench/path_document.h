// Documents of many path objects for the reading, saving, thumbnail and start-up benchmarks:
// the big page's shapes (bench/big_page.h: cubic paths filled at opacity 0.7 and stroked,
// some crossing the page's edge), `count` of them, and the same drawing as SVG for librsvg.
#pragma once

#include "bench/big_page.h"

#include <QByteArray>

#include <memory>

inline std::unique_ptr<VekDocument> documentOf(int count)
{
    auto doc = std::make_unique<VekDocument>();
    doc->setDrawAreaSizePerPage({bigpage::Side, bigpage::Side});
    doc->undoManager()->disableUndoRegistration();
    // The first shape front-most, as on the big page; appended, which is linear.
    for (const bigpage::Shape &shape : bigpage::shapes(count)) {
        auto o = VekObjPath::create();
        o->setBezierPath(shape.path);
        o->setBounds(shape.path.bounds());
        o->setFillColor(bigpage::colourOf(shape.fill, bigpage::FillOpacity));
        o->setDrawsFill(true);
        o->setStrokeColor(bigpage::colourOf(shape.stroke));
        o->setLineWidth(1.5f);
        o->setDrawsStroke(true);
        doc->insertObject(o, int(doc->objects().size()), false);
    }
    doc->undoManager()->enableUndoRegistration();
    return doc;
}

// The drawing of documentOf(count) as SVG, for the peers.
inline QByteArray svgOfDocument(int count)
{
    return bigpage::svg(count);
}
