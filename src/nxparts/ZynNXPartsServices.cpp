/*
 * Connects two lower-layer interfaces with the NX part tools. Register hands over two file-level
 * objects, whose methods forward to ZynNXObjectUtils, ZynNXPDMTools and ZynNXSingleton. The
 * session object also remembers whether object tracking has been set up.
 */
#include "ZynNXPartsServices.h"
#include "ZynEngineServices.h"
#include "ZynNXObjectUtils.h"
#include "ZynNXPDMTools.h"
#include "ZynNXSingleton.h"
#include "ZynXMLNXObjectAccess.h"

namespace
{
class NXSessionServices final : public ZynEngineServices::NXSession
{
public:
    void SetupSession() override
    {
        // The objects named for tracking are handed over before the first NX work of the run.
        if (!mTracked)
        {
            // Set before the call, so tracking is requested once even if SetupSession is entered
            // again meanwhile.
            mTracked = true;
            ZynNXObjectUtils::TrackNXObjects();
        }
        ZynNXSingleton::GetInstance().SetupSession();
    }
    void EmbedNXSysLog() override { ZynNXPDMTools::EmbedNXSysLog(); }
    void DumpNXSysLog() override { ZynNXPDMTools::ReportNXSysLogExceptions(); }

private:
    bool mTracked = false;
};

class XMLNXObjectAccess final : public ZynXMLNXObjectAccess
{
public:
    std::string GetShortObjectName(ZYNNXObject* object) override
    {
        return ZynNXObjectUtils::GetShortObjectName(object);
    }
    std::map<std::string, std::string> GetProperties(ZYNNXObject* object) override
    {
        // GetProperties needs both maps to fill, but this interface passes on only its return
        // value; types and categories are dropped.
        std::map<std::string, std::string> types;
        std::map<std::string, std::string> categories;
        return ZynNXObjectUtils::GetProperties(object, types, categories);
    }
};

NXSessionServices gSessionServices;
XMLNXObjectAccess gXMLAccess;
} // namespace

void ZynNXPartsServices::Register()
{
    ZynEngineServices::Register(&gSessionServices);
    ZynXMLNXObjectAccess::Register(&gXMLAccess);
}
