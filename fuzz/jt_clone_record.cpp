// The earlier-name record of the JT clone workaround ("J0originalfilename" of a JT file entity), as the TSL
// writer puts it back (ZynJtCloneMgr::RevertTslChanges). Input: the record.
// Promised: a record without "|" stays as it is and gives no new name; a record of three fields becomes its
// second field and gives its third; any other record gives no new name; a second revert changes nothing.
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "FuzzSupport.h"
#include "ZynJtCloneMgr.h"
#include "ZynStringTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    ZynTSLTypeUtils::SetRegistrationChecks(0);
    const std::string record = fuzz::Text(data, size);

    auto node = std::make_unique<AsmLeafNXJT>(fuzz::ScratchDir() + "/a.jt");
    node->SetMarker("ASM-NODE-CHANGED-FOR-JT-CLONE-WORKAROUND", record);
    ZynTSLEntity entity("JT", TSL_ENTITY_SOURCE_INFILE);
    entity.SetAttrVal("J0originalfilename", record, 2);
    const std::string stored = entity.GetAttrVal("J0originalfilename");

    ZynJtCloneMgr& mgr = ZynJtCloneMgr::GetInstance();
    const std::string newName = mgr.RevertTslChanges(node.get(), &entity);
    const std::string after = entity.GetAttrVal("J0originalfilename");
    const std::vector<std::string> fields =
        stored.empty() ? std::vector<std::string>{} : ZynStringTools::TokenizeToVector(stored, "|", 0);
    if (fields.size() == 3)
        FUZZ_CHECK(newName == fields[2] && after == fields[1], "three fields; record " + fuzz::Show(stored));
    else
        FUZZ_CHECK(newName.empty(), "no new name; record " + fuzz::Show(stored));
    if (fields.size() == 1)
        FUZZ_CHECK(after == stored, "a plain record stays; record " + fuzz::Show(stored));

    FUZZ_CHECK(mgr.RevertTslChanges(node.get(), &entity).empty() &&
                   entity.GetAttrVal("J0originalfilename") == after,
               "a second revert changes nothing; record " + fuzz::Show(stored));
    return 0;
}
