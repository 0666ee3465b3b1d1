/*
 * Writes the models of a run as STEP files and fills or reads their header data. WriteOutputModels
 * picks models from the registry, and WriteModel closes each one, runs the formatter and records
 * the written path, which later protects that file from being replaced by another model. Header
 * work goes through the store's CD calls: CD_021 switches a model to its header section and CD_022
 * back to the data section, so header entities are handled between the two. Options supply most
 * header texts.
 */
#include "SdaiC.h"
#include "ZynCDAModel.h"
#include "ZynFileTools.h"
#include "ZynMessageCatalogue.h"
#include "ZynModel.h"
#include "ZynModelList.h"
#include "ZynModelRegistry.h"
#include "ZynOptionList.h"
#include "ZynOptionMS.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynSdaiError.h"
#include "ZynSystemTools.h"
#include <ostream>

namespace
{
// Goes into the file_schema entity whatever schema name WriteHeader receives; that argument is
// used for the switch back to the data section.
constexpr const char* kFileSchema = "AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }";
// Header texts are at most 255 characters.
constexpr size_t kHeaderTextSize = CD_TEXT_SIZE - 1;

// Splits an SDAI model id and keeps the model part, which is what the header calls expect; the
// instance part is discarded.
CD_Key ModelKeyOf(SdaiModel modelId)
{
    CD_Key modelKey = 0;
    CD_Key instanceKey = 0;
    CD_SplitId(modelId, &modelKey, &instanceKey);
    return modelKey;
}

// Cut to the header text size, without splitting a UTF-8 sequence.
std::string HeaderText(const std::string& text)
{
    if (text.size() <= kHeaderTextSize)
        return text;
    size_t end = kHeaderTextSize;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to its lead byte and
    // drops the character whole. If a two-byte character occupies offsets 254 and 255, the text is
    // cut to 254 bytes.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

void Check(int code, const char* call)
{
    if (code != 0)
        throw ZynSdaiError(std::string(call) + " error " + std::to_string(code));
}

// Returns an empty list when no option list is installed, when the option is missing or of another
// type, and when its value is empty, so callers need one test for all these cases.
std::vector<std::string> OptionValues(const std::string& name)
{
    if (!ZynOptionList::GetIfInstalled())
        return {};
    auto* option = dynamic_cast<ZynOptionMS*>(ZynOptionList::Find(name));
    // An empty value holds no texts.
    if (!option || option->GetValueString().empty())
        return {};
    return option->GetParts();
}

// Without an installed option list the text is empty, so header code can run without options.
std::string OptionText(const std::string& name)
{
    return ZynOptionList::GetIfInstalled() ? ZynOptionList::Text(name) : std::string();
}

// One header entity of the current model, filled through the store's header calls.
class HeaderInstance
{
public:
    HeaderInstance(CD_Key modelKey, const char* entityName) : mModelKey(modelKey)
    {
        // CD_061 creates the entity and delivers the key that the Put methods use; a failure
        // throws, so no object exists without its entity.
        Check(CD_061(&mModelKey, entityName, "nh", "", &mInstanceKey), "CD_061");
    }
    void PutText(int attribute, const std::string& value)
    {
        // The store takes keys and numbers by address, hence the by-value attribute parameter. The
        // shortened text is a temporary that lives until the call has returned.
        CD_111(&mModelKey, &mInstanceKey, &attribute, HeaderText(value).c_str());
    }
    void PutList(int attribute, const std::vector<std::string>& values)
    {
        const int code = CD_131(&mModelKey, &mInstanceKey, &attribute);
        // A list that already exists is accepted and its elements are set from the first position
        // on.
        if (code != 0 && code != CD_LIST_EXISTS)
            throw ZynSdaiError("CD_131 error " + std::to_string(code));
        // Element numbers in the store start at 1. Without values the list is created and stays
        // empty.
        int element = 1;
        for (const std::string& value : values)
        {
            CD_134(&mModelKey, &mInstanceKey, &attribute, &element, HeaderText(value).c_str());
            ++element;
        }
    }

private:
    CD_Key mModelKey;
    CD_Key mInstanceKey = 0;
};

// Reads the text of a header attribute; false when it has none.
bool ReadHeaderText(CD_Key modelKey, CD_Key instanceKey, int attribute, std::string& text)
{
    char buffer[CD_TEXT_SIZE] = {};
    if (CD_112(&modelKey, &instanceKey, &attribute, buffer) != 0)
        return false;
    // Appends rather than assigns, so successive calls with the same text join several attributes.
    text += buffer;
    return true;
}

const char* KindName(int kind)
{
    // Indexed by the model's kind number, so the order must follow those numbers and the bound 7
    // must grow with the table. Kind 4 gives "STEP"; numbers outside 0 to 6 give the fallback
    // text.
    static const char* const names[] = {"STL", "VRML", "JT", "IV", "STEP", "VDAFS", "CATIA"};
    return kind >= 0 && kind < 7 ? names[kind] : "UNKNWON";
}

// Whether the rules of the run leave the model unwritten.
bool IsLeftUnwritten(ZynCDAModel& model, bool onlyFlagged)
{
    // The flag test comes first and applies to input and output models alike. Past it, output
    // models are always written, while input models must also pass the tests on kind and options.
    if (onlyFlagged && model.GetWriteBack() == 0)
        return true;
    if (!model.IsInput())
        return false;
    if (model.GetKind() == ZynCDAModel::KIND_VDAFS)
        return true;
    if (model.GetKind() == ZynCDAModel::KIND_STEP && !gRoxLumen.IsActive() && !gRoxLumen.IsReverse())
        return true;
    return OptionText("AsmMap") == "CC1";
}

// An earlier model of this run was written to the model's target path: writing would replace it.
bool TargetTakenByOtherModel(ZynCDAModel& model)
{
    // The path is derived exactly as in WriteModel, because the registry is searched for the path
    // recorded there. A model that wrote the target itself may write it again.
    const std::string target = ZynFileTools::ReplaceSuffix(model.GetTargetName(), "stp");
    ZynCDAModel* writer = ZynModelRegistry::GetInstance()->FindWriterOf(target);
    if (!writer || writer == &model)
        return false;
    gRoxLumen.SevereWarning("STEP model >" + model.GetModelName() + "< not written: its target >" + target +
                            "< holds model >" + writer->GetModelName() + "< of this run");
    return true;
}
} // namespace

void SdaiC::WriteHeader(const char* schemaName)
{
    if (!mCurrentModel)
        throw ZynSdaiError("WriteHeader: no current model");
    CD_Key modelKey = ModelKeyOf(mCurrentModel->GetModelId());
    Check(CD_021(&modelKey), "CD_021");

    HeaderInstance fileSchema(modelKey, "file_schema");
    fileSchema.PutList(1, {kFileSchema});

    HeaderInstance fileDescription(modelKey, "file_description");
    // The text of InFile is always the first description, even when empty; the HdDescription texts
    // follow it.
    std::vector<std::string> descriptions{OptionText("InFile")};
    for (const std::string& description : OptionValues("HdDescription"))
        descriptions.push_back(description);
    fileDescription.PutList(1, descriptions);
    fileDescription.PutText(2, "2.1");

    HeaderInstance fileName(modelKey, "file_name");
    fileName.PutText(1, OptionText("HdName"));
    fileName.PutList(3, {OptionText("HdAuthor")});
    std::vector<std::string> organizations = OptionValues("HdOrganization");
    // Keeps the organization list from being empty when the option gives no text.
    if (organizations.empty())
        organizations.push_back("...");
    fileName.PutList(4, organizations);
    fileName.PutText(5, "Orvane KOR/VAL Version " + ZynProcessorInfo::GetInstance().GetVersion());
    fileName.PutText(6, "CATIA V5");
    fileName.PutText(7, OptionText("HdAuthorization"));

    Check(CD_022(&modelKey, schemaName ? schemaName : ""), "CD_022");
}

// Joins attributes 5 and 6 of the first file_name entity without a separator: "Conv 3" and "CAD"
// give "Conv 3CAD". If the header or the entity cannot be reached, the result is empty.
std::string SdaiC::GetHeaderSender(SdaiModel modelId)
{
    CD_Key modelKey = ModelKeyOf(modelId);
    if (CD_021(&modelKey) != 0)
        return "";
    std::string sender;
    CD_Key listKey = 0;
    int length = 0;
    if (CD_024(&modelKey, &listKey) == 0)
    {
        if (CD_053(&listKey, &length) == 0)
        {
            // List positions start at 1. The breaks leave just this loop, so the list is still
            // released by CD_052 afterwards.
            for (int position = 1; position <= length; ++position)
            {
                CD_Key instanceKey = 0;
                char head[CD_TEXT_SIZE] = {};
                char entity[CD_TEXT_SIZE] = {};
                char text[CD_TEXT_SIZE] = {};
                if (CD_055(&listKey, position, &instanceKey) != 0 ||
                    CD_071(&modelKey, &instanceKey, head, entity, text) != 0)
                    break;
                if (std::string(entity) != "file_name")
                    continue;
                if (CD_062(&modelKey, &instanceKey) == 0)
                {
                    ReadHeaderText(modelKey, instanceKey, 5, sender);
                    ReadHeaderText(modelKey, instanceKey, 6, sender);
                }
                break;
            }
        }
        CD_052(&listKey);
    }
    // Back to the data section in every case, so that the model stays usable.
    CD_022(&modelKey, "");
    return sender;
}

// A null model counts as success, since there is nothing to write. Otherwise the model is closed
// before the formatter runs, because fm_stp gets names of model and repository instead of an open
// model.
bool SdaiC::WriteModel(ZynCDAModel* model)
{
    if (!model)
        return true;
    const int closeCode = CloseModel(model, 1);
    // A model that was closed earlier is fine here; other nonzero codes stop before the locale is
    // changed.
    if (closeCode != 0 && closeCode != CD_ALREADY_CLOSED)
    {
        ZynMessageCatalogue::Report(gMessageCatalogue, 21, "STEP FileFormatter failed");
        return false;
    }
    ZynSystemTools::SetLocaleToEnglish();
    const std::string target = ZynFileTools::ReplaceSuffix(model->GetTargetName(), "stp");
    const int code =
        fm_stp(model->GetModelName().c_str(), model->GetRepositoryName().c_str(), target.c_str());
    if (code != 0)
        ZynMessageCatalogue::Report(gMessageCatalogue, 21, "STEP FileFormatter failed");
    else
    {
        // Recorded only after success, so a failed attempt does not block another model from using
        // the same target.
        ZynModelRegistry::GetInstance()->RecordWrittenPath(target, model);
        gRoxLumen.Message("Closed output file " + target, "", ZynRoxLumen::MSG_INFO);
    }
    ZynSystemTools::ResetLocale();
    return code == 0;
}

// Carries on after a failed model so that the others still get written, then aborts once at the
// end. Three failures report the first path followed by "(and 2 more)". Models skipped by the
// rules or by a taken target are not counted as failures.
void SdaiC::WriteOutputModels(bool onlyFlagged)
{
    std::vector<std::string> failed;
    ZynModelList models = ZynModelRegistry::GetInstance()->GetIterator();
    while (models.HasNext())
    {
        ZynCDAModel* model = models.Next()->GetCDAModel();
        if (!model || IsLeftUnwritten(*model, onlyFlagged) || TargetTakenByOtherModel(*model))
            continue;
        ZynSystemTools::SetLocaleToEnglish();
        if (!WriteModel(model))
            failed.push_back(ZynFileTools::ReplaceSuffix(model->GetTargetName(), "stp"));
        ZynSystemTools::ResetLocale();
    }
    // An output that is not written is a failed run, never a success.
    if (!failed.empty())
        gRoxLumen.Abort("Could not save output file " + failed.front() +
                        (failed.size() > 1 ? " (and " + std::to_string(failed.size() - 1) + " more)" : ""));
}

// Writes a short block describing the model to the log; a null model or log makes it do nothing.
void SdaiC::DumpCDAModel(ZynCDAModel* model, std::ostream* log)
{
    if (!model || !log)
        return;
    const std::string ruler(46, '-');
    *log << ruler << "\n"
         << "SdaiModelKey: " << ModelKeyOf(model->GetModelId()) << "\n"
         << (model->IsInput() ? "Input model constructed from " : "Output model for export to ")
         << KindName(model->GetKind()) << "\n"
         << "File Name:      " << model->GetFileName() << "\n"
         << "Target Name:    " << model->GetTargetName() << "\n"
         << "Sending System: " << model->GetSendingSystem() << "\n"
         << ruler << "\n"
         << "\n";
}

void SdaiC::ListInputModels() {}
