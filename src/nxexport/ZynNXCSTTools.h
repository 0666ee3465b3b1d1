#pragma once
#include <string>

class ZYNNXObjectList;
class ZYNNXPart;

// The assembly constraints of NX products: suppressed where they block a placement, checked at named
// check points, deleted when invalid, dumped for diagnosis.
class ZynNXCSTTools
{
public:
    // The constraints of the part and of every part above it that refer to the component; owned by the
    // caller.
    static ZYNNXObjectList* GetAllFatherConstraints(ZYNNXPart* part, int componentTag);
    // The number of constraints suppressed, or -1.
    static int SuppressAllFatherConstraints(ZYNNXPart* part, int componentTag);
    static int SuppressConstraints(ZYNNXPart* part, int componentTag);
    static void CheckCSTLinkStatus(ZYNNXPart* part, const std::string& label);
    static void RemoveInvalidConstraints(ZYNNXPart* part);
    static void DumpConstraints(ZYNNXPart* part, int level);

    // Decides the debug flag anew at the next use; used only by tests.
    static void ResetForTests();

private:
    static bool DebugOn();
    static void InternalError(const char* operation, int line, const std::string& reason);
};
