#pragma once
#include "ZYNNXTypes.h"

class AsmNode;
class AsmStruct;
class ZYNNXObject;
class ZYNNXPart;
struct ZYNNXInvalidationData;

typedef int ZYN_NXPART_INVDATA_REFRESH_MODE;

// Classification and validation of NX parts by the methodology checker: the checker's findings are
// dumped, some are healed, the rest make the part fail the checks and become rule violations of its node.
class ZynNXInvDataMgr
{
public:
    ZynNXInvDataMgr(ZYNNXObject* part, ZYN_NXPART_INVDATA_REFRESH_MODE refreshMode);
    ~ZynNXInvDataMgr() = default;
    void Dump(int level);

    // Reverse road: every NX node of the structure once, its findings as rule violations.
    static void SynchToNodes(AsmStruct& structure, ZYN_NXPART_INVDATA_REFRESH_MODE refreshMode);
    static void SynchToNodes(AsmNode* node, ZYN_CLASSIFY_VALIDATE_MODE mode,
                             ZYN_NXPART_INVDATA_REFRESH_MODE refreshMode);
    // messageType 22 turns a part that fails the checks into a stop of the run; node may be null.
    static void ClassifyOrValidate(ZYNNXPart* part, ZYN_CLASSIFY_VALIDATE_MODE mode,
                                   ZYN_NXPART_INVDATA_REFRESH_MODE refreshMode, int messageType, int heal,
                                   AsmNode* node);
    // 1 when every record was healed, else 0.
    static int HealInvalidations(ZYNNXInvalidationData** records, int count);
    static void SynchToNode(ZYNNXInvalidationData** records, int count, AsmNode* node);

    // Forgets the nodes handled so far; used only by tests.
    static void ResetForTests();

private:
    int SynchToNode(AsmNode* node, ZYN_CLASSIFY_VALIDATE_MODE mode);

    ZYNNXObject* mPart;
    ZYN_NXPART_INVDATA_REFRESH_MODE mRefreshMode;
};
