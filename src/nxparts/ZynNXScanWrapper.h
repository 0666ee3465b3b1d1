#pragma once
#include <memory>
#include <string>

class ZYNNXComponent;
struct ZYNNXComponentList;

// A component list released with ZYNNXComponent::TidyChildrenList, also when the run ends inside a loop.
struct ZynNXComponentListRelease
{
    void operator()(ZYNNXComponentList* list) const;
};
using ZynNXComponentListPtr = std::unique_ptr<ZYNNXComponentList, ZynNXComponentListRelease>;
class ZYNNXPart;

// The scanner's few reads of the NX wrapper that hand texts back in buffers.
class ZynNXScanWrapper
{
public:
    // The classify/validate mode the run opens its parts with.
    static int ClassificationMode();
    // ZYNNXPart::Open with no second and third name, the two flags 0 and part type 0.
    static ZYNNXPart* OpenPart(const std::string& path, int classificationMode);
    static int GetTslMode();
    static int GetTslSubMode();
};
