#pragma once

class ZYNNXPart;

// A caller-made view of the drawing content (sheets and views) of a part.
class ZYNNXDrawing
{
public:
    explicit ZYNNXDrawing(ZYNNXPart* part);
    virtual ~ZYNNXDrawing() = default;
    // 0 every view valid; 1 a view is out of date; 2 a referenced part is missing.
    int GetValidity();
    void Dump(int indent);

private:
    ZYNNXPart* mPart;
};
