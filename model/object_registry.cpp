// The registry of drawing-object kinds that dictionary forms may name.
#include "model/object_registry.h"

#include "model/vek_obj_format.h"
#include "model/vek_obj_free.h"
#include "model/vek_obj_grid.h"
#include "model/vek_obj_image.h"
#include "model/vek_obj_marker.h"
#include "model/vek_obj_obj.h"
#include "model/vek_obj_path.h"
#include "model/vek_obj_points.h"
#include "model/vek_obj_spaceholder.h"
#include "model/vek_obj_text.h"
#include "model/vek_object.h"

#include <functional>
#include <vector>

namespace {

// One row a kind: its stored name and how a new object of it is made with its defaults.
struct KindRow {
    // The kind that classNameOfKind matches against; each enumerator of ObjectKind has exactly one
    // row below.
    ObjectKind kind;
    // Compared whole and case-sensitively with the name given to createObjectOfClass, so
    // "vekobjpath" or a name with trailing spaces matches no row.
    QString name;
    // Called once for each object made, so every lookup yields a fresh object with the kind's
    // defaults.
    std::function<std::shared_ptr<VekObject>()> make;
};

// The table is a function-local static, built on the first call and shared by both lookups for the
// rest of the run.
const std::vector<KindRow> &kindRows()
{
    static const std::vector<KindRow> rows{
        {ObjectKind::Object, QStringLiteral("VekObject"), [] { return VekObject::create(); }},
        {ObjectKind::Path, QStringLiteral("VekObjPath"), [] { return VekObjPath::create(); }},
        {ObjectKind::Obj, QStringLiteral("VekObjObj"), [] { return VekObjObj::create(); }},
        {ObjectKind::Spaceholder, QStringLiteral("VekObjSpaceholder"), [] { return VekObjSpaceholder::create(); }},
        {ObjectKind::Points, QStringLiteral("VekObjPoints"), [] { return VekObjPoints::create(); }},
        {ObjectKind::Free, QStringLiteral("VekObjFree"), [] { return VekObjFree::create(); }},
        {ObjectKind::Marker, QStringLiteral("VekObjMarker"), [] { return VekObjMarker::create(); }},
        {ObjectKind::Format, QStringLiteral("VekObjFormat"), [] { return VekObjFormat::create(); }},
        {ObjectKind::Image, QStringLiteral("VekObjImage"), [] { return VekObjImage::create(); }},
        {ObjectKind::Text, QStringLiteral("VekObjText"), [] { return VekObjText::create(); }},
        {ObjectKind::Grid, QStringLiteral("VekObjGrid"), [] { return VekObjGrid::create(); }},
    };
    return rows;
}

}   // namespace

std::shared_ptr<VekObject> createObjectOfClass(const QString &name)
{
    // A linear scan of the rows in table order; the first row whose name matches makes the object.
    for (const KindRow &row : kindRows())
        if (row.name == name)
            return row.make();
    // An unregistered name makes nothing, so callers must check for null before using the result.
    return nullptr;
}

QString classNameOfKind(ObjectKind kind)
{
    for (const KindRow &row : kindRows())
        if (row.kind == kind)
            return row.name;
    // Only a value outside the enumeration reaches this line and gets the empty string, because
    // all eleven kinds have rows.
    return {};
}
