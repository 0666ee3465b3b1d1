/*
 * Translates part type codes to and from names through one shared table, and keeps the
 * classify/validate mode and the invalidation mode for the whole process. Both directions of the
 * translation scan the same table, so one new row serves them both. The mode setters journal the
 * call and store the value as given; a mode value is compared with the known ones when its name is
 * asked for.
 */
#include "ZYNNXPartClassificator.h"
#include "ZYNNXInvalidationData.h"
#include "ZYNNXJournal.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXPathTools.h"
#include "ZYNNXTextTools.h"
#include "ZYNNXTypes.h"

namespace
{
struct TypeName
{
    int type;
    const char* name;
};
// Scanned from the front, so if a code or name were repeated, the first row would win.
constexpr TypeName kTypeNames[] = {{ZYN_NXPART_TYPE_NONE, "[UNDEFINED PARTTYPE]"},
                                   {ZYN_NXPART_TYPE_PART, "PART"},
                                   {ZYN_NXPART_TYPE_PRODUCT, "PRODUCT"},
                                   {ZYN_NXPART_TYPE_DRAWING, "DRAWING"},
                                   {ZYN_NXPART_TYPE_JT, "JT-PRT"},
                                   {ZYN_NXPART_TYPE_JT_ASSEMBLY, "JT-ASM"},
                                   {ZYN_NXPART_TYPE_SIMULATION, "SIMULATION"},
                                   {ZYN_NXPART_TYPE_ALL, "ALL"}};

int sClassifyValidateMode = ZYN_CLASSIFY_VALIDATE_MODE_UNDEFINED;
int sInvalidationMode = 0;
} // namespace

int ZYNNXPartClassificator::GetPartTypeFromString(const char* name)
{
    // A null name matches no row and ends in ZYN_NXPART_TYPE_NONE, just like an unknown name. Case
    // does not matter: "jt-asm" gives ZYN_NXPART_TYPE_JT_ASSEMBLY.
    for (const TypeName& entry : kTypeNames)
        if (name && ZYNNXPathTools::EqualsIgnoreCase(name, entry.name))
            return entry.type;
    return ZYN_NXPART_TYPE_NONE;
}

std::string ZYNNXPartClassificator::GetPartTypeAsString(int partType)
{
    for (const TypeName& entry : kTypeNames)
        if (entry.type == partType)
            return entry.name;
    return "UNKNOWN(" + std::to_string(partType) + ")";
}

int ZYNNXPartClassificator::GetPartTypeAsStringC(int partType, char* buf)
{
    ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_SHORT_TEXT, GetPartTypeAsString(partType));
    // The buffer is filled for unknown codes too, so the table is scanned again to let the result
    // tell a known type from an "UNKNOWN(...)" text.
    for (const TypeName& entry : kTypeNames)
        if (entry.type == partType)
            return 1;
    return 0;
}

void ZYNNXPartClassificator::SetClassifyValidateMode(int mode)
{
    ZYNNXJournal journal("ZYNNXPartClassificator::SetClassifyValidateMode");
    journal.Args(mode);
    sClassifyValidateMode = mode;
}
int ZYNNXPartClassificator::GetClassifyValidateMode()
{
    return sClassifyValidateMode;
}

int ZYNNXPartClassificator::GetClassifyValidateModeAsStringC(int mode, char* buf)
{
    std::string name;
    switch (mode)
    {
    case ZYN_CLASSIFY_VALIDATE_MODE_UNDEFINED:
        name = "UNDEFINED";
        break;
    case ZYN_CLASSIFY_VALIDATE_MODE_NEVER:
        name = "NEVER";
        break;
    case ZYN_CLASSIFY_VALIDATE_MODE_SMART_REPAIR:
        name = "SMART_REPAIR";
        break;
    case ZYN_CLASSIFY_VALIDATE_MODE_ALWAYS:
        name = "ALWAYS";
        break;
    case ZYN_CLASSIFY_VALIDATE_MODE_SMART_IMPORT:
        name = "SMART_IMPORT";
        break;
    default:
        // An unknown mode still leaves readable text with its number in the buffer; the 0 marks it
        // as unknown.
        ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_CLASS_TEXT, "UNKNOWN(" + std::to_string(mode) + ")");
        return 0;
    }
    return ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_CLASS_TEXT, name);
}

void ZYNNXPartClassificator::SetInvalidationMode(int mode)
{
    ZYNNXJournal journal("ZYNNXPartClassificator::SetInvalidationMode");
    journal.Args(mode);
    sInvalidationMode = mode;
}
int ZYNNXPartClassificator::GetInvalidationMode()
{
    return sInvalidationMode;
}

void ZYNNXPartClassificator::DumpInvalidationData(ZYNNXInvalidationData* record, int indent)
{
    if (!record)
        return;
    // Null texts are replaced by empty ones, since appending a null pointer to a string is
    // undefined; they show as "><" in the line.
    ZYNNXLibLog::Dump(indent, std::string("Invalidation: rule >") +
                                  (record->ruleName ? record->ruleName : "") + "< cause >" +
                                  (record->cause ? record->cause : "") + "< tag " +
                                  std::to_string(record->tag) + " class " + std::to_string(record->classId) +
                                  " flag " + std::to_string(record->flag));
}
