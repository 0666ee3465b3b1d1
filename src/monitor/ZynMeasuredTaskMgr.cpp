#include "ZynMeasuredTaskMgr.h"

ZynMeasuredTaskMgr* ZynMeasuredTaskMgr::GetInstance()
{
    static ZynMeasuredTaskMgr* instance = new ZynMeasuredTaskMgr();
    return instance;
}
