#include "ZYNNXPartDependencies.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXTextTools.h"
#include "ZYNNXTypes.h"

// The dependency queries are not simulated yet: Retrieve and Get answer failure, GetSize 0 and the wave
// query an empty text ("cannot get").

ZYNNXPartDependencies::ZYNNXPartDependencies(const char* path) : mPath(path ? path : "") {}

int ZYNNXPartDependencies::Retrieve(int refType)
{
    mRetrieved = refType;
    return -1;
}

int ZYNNXPartDependencies::GetSize(int, int, int, int, int, int)
{
    return 0;
}
int ZYNNXPartDependencies::Get(char**, char**, int, int, int, int, int, int)
{
    return -1;
}

void ZYNNXPartDependencies::Dump(int indent)
{
    ZYNNXLibLog::Dump(indent, "Dependencies of >" + mPath + "<: " + std::to_string(mPaths.size()));
}

int ZYNNXPartDependencies::GetWaveQueryXMLC(char* buf, int size)
{
    ZYNNXTextTools::CopyToBuffer(buf, size, "");
    return -1;
}

int ZYNNXPartDependencies::RefTypeToStringC(int refType, char* buf)
{
    const char* text = nullptr;
    switch (refType)
    {
    case ZYN_NXPART_REF_TYPE_ASSEMBLY:
        text = "ASSEMBLY";
        break;
    case ZYN_NXPART_REF_TYPE_REF_TO_REF_EXPR:
        text = "REF-TO-REF-EXPR";
        break;
    case ZYN_NXPART_REF_TYPE_IN_CONTEXT:
        text = "IN-CONTEXT";
        break;
    case ZYN_NXPART_REF_TYPE_REF_TO_REF_OTHER:
        text = "REF-TO-REF-OTHER";
        break;
    case ZYN_NXPART_REF_TYPE_WAVE:
        text = "WAVE";
        break;
    case ZYN_NXPART_REF_TYPE_ALL:
        text = "ALL";
        break;
    default:
        ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_SHORT_TEXT, "UNKNOWN(" + std::to_string(refType) + ")");
        return 0;
    }
    return ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_SHORT_TEXT, text);
}
