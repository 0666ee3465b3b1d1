/*
 * Holds the parts of the data session that need no toolkit call: the ordered list of entity
 * handlers, the texts for error codes, and the two tests on instance handles that other code uses
 * to recognise null and equal instances.
 */
#include "SdaiC.h"
#include <algorithm>
#include <map>

SdaiC gSdai;

SdaiC::~SdaiC() = default;

void SdaiC::RegisterHandler(int order, const char* entityName, ZynObjFactory factory)
{
    // Among equal order numbers the newest handler comes first.
    auto position = std::find_if(mHandlers.begin(), mHandlers.end(),
                                 [order](const HandlerRecord& record) { return record.order <= order; });
    // The list stays sorted by falling order. With 30, 19 and 10 present, a new 19 goes between 30
    // and the old 19; a number lower than all others finds no position and is appended. A null
    // name is stored as an empty string.
    mHandlers.insert(position, HandlerRecord{order, entityName != nullptr ? entityName : "", factory});
}

std::string SdaiC::GetErrorText(int code)
{
    // The table is built once, on the first call; a code that is not in it gets the fixed text
    // below instead of an error.
    static const std::map<int, const char*> kTexts = {
        {0, "No error"},
        {10, "Session open"},
        {20, "SDAI not available"},
        {30, "Session is not open"},
        {40, "Repository does not exist"},
        {50, "Repository not available"},
        {60, "Repository open"},
        {70, "Repository is not open"},
        {75, "Transaction ended abnormally"},
        {80, "Transaction exists"},
        {85, "Transaction not available"},
        {90, "Transaction not read-only"},
        {100, "Transaction not read-write"},
        {110, "Transaction does not exist"},
        {120, "Schema definition not defined"},
        {130, "SDAI-model does not exist"},
        {140, "SDAI-model not available"},
        {150, "SDAI-model access invalid"},
        {160, "SDAI-model access not read-only"},
        {170, "SDAI-model access not read-write"},
        {180, "SDAI-model access not defined"},
        {185, "SDAI-model access read-write"},
        {190, "SDAI-model invalid"},
        {200, "SDAI-model duplicate"},
        {210, "Entity definition not defined"},
        {220, "Type not defined"},
        {230, "Type invalid"},
        {240, "Rule does not exist"},
        {250, "Function not available"},
        {260, "Entity instance does not exist"},
        {270, "Attribute not defined"},
        {280, "Schema instance duplicate"},
        {290, "Value type invalid"},
        {300, "Aggregate does not exist"},
        {310, "Iterator does not exist"},
        {320, "Aggregate is empty"},
        {330, "Current member is not defined"},
        {340, "Aggregate definition invalid"},
        {350, "Value not set"},
        {360, "Index invalid"},
        {370, "Entity definition not available"},
        {380, "Schema instance does not exist"},
        {390, "Entity instance not available"},
        {400, "Scope duplicate"},
        {410, "Entity instance not exported"},
        {420, "SDAI-model not domain equivalent"},
        {430, "Schema definition invalid"},
        {440, "Value invalid"},
        {450, "Operator invalid"},
        {460, "Attribute invalid"},
        {1000, "Underlying system error"},
    };
    auto found = kTexts.find(code);
    return found != kTexts.end() ? found->second : "unknown error code";
}

bool SdaiC::IsValidInstance(SdaiInstance instance)
{
    // Only a handle with both parts zero is null. The toolkit is not asked, so a true result does
    // not prove that the instance still exists.
    return instance.model != 0 || instance.instance != 0;
}

bool SdaiC::IsSameInstance(SdaiInstance a, SdaiInstance b)
{
    // The low 16 bits of the model are left out of the comparison. With equal instance numbers,
    // models 0x00050001 and 0x00050002 match, as both shift to 5, while 0x00060001 gives 6 and
    // differs.
    return (a.model >> 16) == (b.model >> 16) && a.instance == b.instance;
}
