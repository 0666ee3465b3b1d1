/*
 * Wraps the TSL entity in a ZynXMLEntity that lives for one call and lets the XML comparator judge
 * that.
 */
#include "ZynXMLTSLEntityComparator.h"
#include "ZynComparator.h"
#include "ZynRoxLumen.h"
#include "ZynXMLEntity.h"

int ZynXMLTSLEntityComparator::IsFullMatch(ZynTSLEntity* entity) const
{
    ZynXMLEntity mirror(entity);
    return mComparator.IsFullMatch(&mirror) ? 1 : 0;
}

void ZynXMLTSLEntityComparator::Dump(int indent, int shortForm) const
{
    if (!shortForm)
    {
        mComparator.Dump(indent, 0);
        return;
    }
    // A negative indent counts as 0, since the cast would make it huge.
    gRoxLumen.InfoMessage(std::string(static_cast<size_t>(indent > 0 ? indent : 0), ' ') +
                          mComparator.Dump(0, 1));
}
