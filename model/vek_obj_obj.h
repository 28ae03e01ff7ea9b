// VekObjObj: a path object made from the shape library; only its class tells it apart.
#pragma once

#include "model/object_creation.h"
#include "model/vek_obj_path.h"

class VekObjObj : public VekObjPath, public ObjectCreation {
public:
    explicit VekObjObj(Passkey key) : VekObjPath(key) {}
    static std::shared_ptr<VekObjObj> create() { return makeObject<VekObjObj>(); }
    ObjectKind kind() const override { return ObjectKind::Obj; }

    // The shape tool drags out a rectangle, which the chosen object set then replaces.
    ObjectCreation *creation() override { return this; }
    bool createWithEvent(const MouseEvent &event, CanvasServices *view) override
    {
        return dragOutBounds(*this, event, view);
    }
    FollowUp followUp() const override { return FollowUp::BecomeObjectSet; }
};
