#pragma once
#include "ZYNNXTransform.h"
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ZYNNXComponent;
class ZYNNXObject;

// A caller-owned set of "left" criteria; a component matches when it satisfies all of them.
class ZYNNXComparator
{
public:
    ZYNNXComparator() = default;
    virtual ~ZYNNXComparator() = default;

    // The instance name equals the "VEK_INSTANCENAME" attribute or the NX component name (exact).
    void SetLeftInstNameC(const char* name);
    // The component's part file name equals the text (contains it, with SetPartialPartNameComparison).
    void SetLeftPartNameC(const char* name);
    void SetPartialPartNameComparison();
    // Placement equal within 1e-6 per matrix element.
    void SetLeftTrafo(const ZYNNXTransform& t);
    // Filtering 1: must carry the marker; 2: must not carry it. May be called several times.
    void SetLeftMarker(int marker, int filtering);
    void SetLeftAttributeC(const char* name, const char* value);
    void SetRightMarkersObject(ZYNNXObject* o);
    int IsFullMatch();
    void ApplyRightAsLocalEquivalent();

    // Library side.
    bool Test(ZYNNXObject* object) const;

private:
    std::optional<std::string> mInstName;
    std::optional<std::string> mPartName;
    bool mPartialPartName = false;
    std::optional<ZYNNXTransform> mTrafo;
    std::vector<std::pair<int, int>> mMarkers;
    std::vector<std::pair<std::string, std::string>> mAttributes;
    ZYNNXObject* mRight = nullptr;
    bool mRightAsLocalEquivalent = false;
};
