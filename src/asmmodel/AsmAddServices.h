#pragma once

class ZYNNXComponent;
class ZYNNXPart;

// Places an NX part as a new component of another NX part, under the insertion reference set of products,
// named after the child's part number and with the default placement.
class AsmAddServices
{
public:
    // Never null: a missing part, a father without component assembly or a component NX did not create
    // ends the run.
    static ZYNNXComponent* AddComponent(ZYNNXPart* father, ZYNNXPart* child);
};
