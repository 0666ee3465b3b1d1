#pragma once
#include "Obj.h"

// A wrapper that stands for a collection of items.
class Group : public Obj
{
public:
    explicit Group(SdaiInstance instance);
    void Convert() override = 0;
    int GetItemCount() override { return 0; }

    // Registers the handlers of the group classes (GeoGroup, TopoGroup).
    static void Register();

protected:
    // -1 until computed.
    int mItemCount = -1;
};

// The two kinds of group come with their base.
#include "GeoGroup.h"
#include "TopoGroup.h"
