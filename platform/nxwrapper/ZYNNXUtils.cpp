/*
 * Writes one log line for each loaded part that IsTypeOf accepts for the given types, showing its
 * best type and its full path between angle brackets.
 */
#include "ZYNNXUtils.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartClassificator.h"

void ZYNNXUtils::ListLoadedParts(int partTypes)
{
    for (ZYNNXPart* part : ZYNNXObjectManager::GetInstance().LoadedParts())
        if (part->IsTypeOf(partTypes))
            ZYNNXLibLog::Dump(0, "Loaded " +
                                     ZYNNXPartClassificator::GetPartTypeAsString(part->GetBestType()) + " >" +
                                     part->FullPath() + "<");
}
