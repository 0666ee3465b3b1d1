/*
 * Maps file and relation classes between the old style and the 12.1 style, and keeps the old class
 * of a mapped file in an inflation class attribute so that it can be restored. MapTo121Style()
 * stores that class; MapFrom121Style() reads it back, and gives a relation the classes of its end
 * entities. Which of two attributes holds it is a process-wide choice, switched by what
 * GetInflationClass() finds, and ConvertInflationClassForWrite() settles once whether to move it
 * for the export. Both mappings and CheckClasses() do nothing when the folder write mode is 1.
 */
#include "ZynMDAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"

namespace
{
// 0 stands for kMasterFileClass, 1 for kInflationSourceClass; shared by all entities.
int gInflationUsage = 0;
int gInflationSwitches = 0;
// -1 until the first write asks, then 0 or 1 for the rest of the process, unless the tests reset
// it.
int gWriteConversion = -1;

const char* const kMasterFileClass = "J0masterfileclass";
const char* const kInflationSourceClass = "J0inflationsourceclass";

bool WritesWithFolders()
{
    return ZynMDAccess::Get().GetTslFolderWriteMode() == 1;
}
} // namespace

std::string ZynTSLEntity::GetWorkFileName()
{
    if (mIsFile)
        return GetAttrVal("Workingrelativepath");
    gRoxLumen.Message("Called GetWorkFileName() for the non-filetype entity " + GetPrefixedId(), "",
                      ZynRoxLumen::MSG_WARNING);
    // A placeholder, not an empty string, so a caller's test for empty does not catch it.
    return "<unknown entity work file name>";
}

std::string ZynTSLEntity::GetOrigFileName()
{
    if (mIsFile)
        return GetAttrVal("J0originalfilename");
    gRoxLumen.Message("Called GetOrigFileName() for the non-filetype entity " + GetPrefixedId(), "",
                      ZynRoxLumen::MSG_WARNING);
    return "<unknown entity orig file name>";
}

int ZynTSLEntity::Has121StyleClass()
{
    return ZynTSLTypeUtils::Is121StyleFileClass(GetClass());
}

int ZynTSLEntity::HasOldStyleClass()
{
    return ZynTSLTypeUtils::IsOldStyleFileClass(GetClass());
}

int ZynTSLEntity::Has121StyleRelClass()
{
    return ZynTSLTypeUtils::GetFileRelStyle(GetClass()) != 0;
}

// Reading has a side effect: the attribute found also becomes the one that SetInflationClass()
// writes to from then on. kMasterFileClass wins if both are there. With neither, the result is
// empty, the usage stays as it is and no warning comes.
std::string ZynTSLEntity::GetInflationClass()
{
    std::string result;
    if (HasAttr(kMasterFileClass))
    {
        result = GetAttrVal(kMasterFileClass);
        SetInflationClassUsage(0);
    }
    else if (HasAttr(kInflationSourceClass))
    {
        result = GetAttrVal(kInflationSourceClass);
        SetInflationClassUsage(1);
    }
    if (!result.empty() && !ZynTSLTypeUtils::IsOldStyleFileClass(result))
    {
        Dump();
        gRoxLumen.Message("ZynTSLEntity::GetInflationClass - >" + result +
                              "< is not a registered inflation/master class",
                          "", ZynRoxLumen::MSG_WARNING);
    }
    return result;
}

void ZynTSLEntity::SetInflationClass(const std::string& className)
{
    if (!ZynTSLTypeUtils::IsOldStyleFileClass(className))
    {
        gRoxLumen.Abort("Internal error in ZynTSLEntity::SetInflationClass(" + className + ")");
        return;
    }
    SetAttrVal(GetInflationClassAttrName(), ZynTSLTypeUtils::GetTypeForTslType(className));
}

// One change per process is accepted quietly. Going from 0 to 1 counts one switch and is logged
// for debugging; going back to 0 makes it two and raises the severe warning, since classes would
// then be written under different attribute names within one run.
void ZynTSLEntity::SetInflationClassUsage(int usage)
{
    if (usage == gInflationUsage)
        return;
    const std::string text =
        std::string("Activate r+w usage of ") + (usage == 1 ? kInflationSourceClass : kMasterFileClass);
    gRoxLumen.DebugMessage("", text);
    gInflationUsage = usage;
    if (++gInflationSwitches > 1)
        gRoxLumen.SevereWarning(
            text + " - This reverts a former inverse switch, and indicates an internal error or a wrong "
                   "testswitch usage");
}

int ZynTSLEntity::UsesInflationSourceClass()
{
    return gInflationUsage == 1;
}

std::string ZynTSLEntity::GetInflationClassAttrName()
{
    return gInflationUsage == 1 ? kInflationSourceClass : kMasterFileClass;
}

void ZynTSLEntity::MapTo121Style()
{
    if (WritesWithFolders())
        return;
    const std::string module = "ZynTSLEntity::MapTo121Style";
    if (mDebug)
    {
        gRoxLumen.DebugMessage(module, "Start    with:");
        Dump();
    }
    if (mIsFile)
    {
        const std::string oldClass = GetClass();
        const std::string newClass = ZynTSLTypeUtils::Get121StyleClass(oldClass);
        if (newClass != oldClass)
        {
            // A class that maps to itself changes nothing. Otherwise the old class has been copied
            // before SetType() replaces it, as SetInflationClass() still needs it; that call
            // aborts for a class not registered as old style.
            SetType(newClass);
            SetInflationClass(oldClass);
        }
    }
    else if (mIsRel)
    {
        const std::string relClass = ZynTSLTypeUtils::Get121StyleRelClass(GetClass());
        if (relClass != GetClass())
            SetType(relClass);
        // An end class is mapped only where the relation has it; a placeholder is never stored as data.
        if (HasAttr("Class1"))
            SetLeftClass(ZynTSLTypeUtils::Get121StyleClass(GetLeftClass()));
        if (HasAttr("Class2"))
            SetRightClass(ZynTSLTypeUtils::Get121StyleClass(GetRightClass()));
    }
    if (mDebug)
    {
        gRoxLumen.DebugMessage(module, "Finished with:");
        Dump();
    }
}

// A relation takes over whatever class its end entities have at this moment, so the files have to
// be mapped back before the relations that point to them; otherwise the relation is left with the
// 12.1 class of an end that changes later. The relation's own type is not mapped back here.
void ZynTSLEntity::MapFrom121Style(const std::vector<ZynTSLEntity*>& entities)
{
    if (WritesWithFolders())
        return;
    const std::string module = "ZynTSLEntity::MapFrom121Style";
    if (mDebug)
    {
        gRoxLumen.DebugMessage(module, "Start    with:");
        Dump();
    }
    if (mOutputActivation == 0)
    {
        gRoxLumen.DebugMessage(module, "Do not map suppressed entity >" + GetPrefixedId() + "<");
        return;
    }
    if (mIsFile)
    {
        const std::string currentClass = GetClass();
        std::string target = currentClass;
        // A file that is not of 12.1 style keeps its class: target stays equal to currentClass and
        // nothing is set.
        if (ZynTSLTypeUtils::Is121StyleFileClass(currentClass))
        {
            target = GetInflationClass();
            if (!ZynTSLTypeUtils::IsOldStyleFileClass(target))
            {
                Dump();
                gRoxLumen.Message(module + " - >" + target + "< is not a registered old-style class", "",
                                  ZynRoxLumen::MSG_WARNING);
                // No write could map such a class back: the entity keeps the type it was read with, so
                // that the patched file still holds it.
                target = currentClass;
            }
        }
        if (target != currentClass && !target.empty())
            SetType(target);
    }
    else if (mIsRel)
    {
        if (ZynTSLEntity* father = GetRelFatherEntity(entities))
            SetLeftClass(father->GetClass());
        else
        {
            Dump();
            gRoxLumen.Message(module + " : cannot set left type for entity >" + GetPrefixedId() + "<", "",
                              ZynRoxLumen::MSG_WARNING);
        }
        if (ZynTSLEntity* child = GetRelChildEntity(entities))
            SetRightClass(child->GetClass());
        else
        {
            Dump();
            gRoxLumen.Message(module + " : cannot set right type for entity >" + GetPrefixedId() + "<", "",
                              ZynRoxLumen::MSG_WARNING);
        }
    }
    if (mDebug)
    {
        gRoxLumen.DebugMessage(module, "Finished with:");
        Dump();
    }
}

void ZynTSLEntity::ConvertInflationClassForWrite()
{
    // Settled on the first call from the usage known by then, so the reading that may switch the
    // usage has to come first.
    if (gWriteConversion < 0)
    {
        gWriteConversion = (ZynOptionList::Bool("RoxLumenTslExport") && UsesInflationSourceClass() &&
                            !ZynSystemTools::TestSwitchIsSetTo("WriteOldInflationClass"))
                               ? 1
                               : 0;
        if (gWriteConversion)
            gRoxLumen.InfoMessage(std::string("Activate *write* usage of ") + kMasterFileClass);
    }
    if (gWriteConversion)
        TransferAttrVal(kInflationSourceClass, kMasterFileClass);
}

void ZynTSLEntity::CheckClasses()
{
    if (WritesWithFolders())
        return;
    if (HasAttr("Class") && !ZynStringTools::Matches(GetAttrVal("Class"), *mType, 2))
        gRoxLumen.SevereWarning("Entity >" + GetPrefixedId() + "< has a class mismatch >" +
                                GetAttrVal("Class") + "< >" + ZynTSLTypeUtils::GetTypeForTslType(*mType) +
                                "<");
    if (mIsRel && !Has121StyleRelClass())
        gRoxLumen.SevereWarning("Relation entity >" + GetPrefixedId() + "< has a pre-Tessal 12.1 class >" +
                                GetClass() + "<");
}

// Puts the process-wide state back to its start values; without it one test's switch would count
// against the next.
void ZynTSLEntity::ResetMappingForTests()
{
    gInflationUsage = 0;
    gInflationSwitches = 0;
    gWriteConversion = -1;
}
