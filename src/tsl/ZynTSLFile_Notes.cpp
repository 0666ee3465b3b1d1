/*
 * Takes repair options from a note in the scanned TSL file and applies them to the option list.
 * Getj0NoteOptions finds the note text among the retained entities, and Handlej0NoteOptions splits
 * it into name and value pairs, maps each name and switches the option if the checks let it. The
 * scan must come first, and the option list is dumped before and after when the DumpFinalOptions
 * switch is set.
 */
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLFile.h"

namespace
{
const char* const kOptionSet = "CAD Repair Options";

void DumpOptions(const std::string& header)
{
    if (!ZynSystemTools::TestSwitchIsSetTo("DumpFinalOptions"))
        return;
    if (ZynOption* print = ZynOptionList::Find("PrintOptions"))
        print->SwitchValue("Yes");
    ZynOptionList::Get()->WriteOptions(header);
}
} // namespace

// An empty result can mean no matching note, a note without data, or a file not yet scanned; the
// caller then changes no option.
std::string ZynTSLFile::Getj0NoteOptions()
{
    if (!IsScanned())
    {
        gRoxLumen.Abort("Internal error in ZynTSLFile::Getj0NoteOptions()");
        return "";
    }
    std::string text;
    int found = 0;
    for (ZynTSLEntity* entity : m_entities)
    {
        if (!entity->IsJ0NoteEntity())
            continue;
        const std::string title = entity->GetAttrVal("Notetitle");
        if (title != "CAD Repair Options" && title != "V5 Repair Options")
            continue;
        if (++found > 1)
            gRoxLumen.SevereWarning(std::string("Found more than one set of >") + kOptionSet +
                                    "< within input tsl file");
        // The last matching note wins, even when its data is empty: with three notes the warning
        // comes twice and the third text is returned. Texts are not merged.
        text = entity->GetAttrVal("Notedata");
    }
    if (found)
        gRoxLumen.InfoMessage(std::string(">") + kOptionSet + "< as per tsl file = >" + text + "<");
    return text;
}

// Only the options named in the TSL file option map may be set from a note, and only those an input file
// may set at all.
void ZynTSLFile::Handlej0NoteOptions()
{
    const std::string module = "ZynTSLFile::Handlej0NoteOptions";
    DumpOptions("Options before Handlej0NoteOptions:");
    const std::string text = Getj0NoteOptions();
    if (!text.empty())
    {
        for (const auto& [rawName, rawValue] : ZynStringTools::DblTokenize(text, "; ", ": "))
        {
            const std::string name = ZynStringTools::Strip(rawName);
            const std::string value = ZynStringTools::Strip(rawValue);
            const std::string optionName = gRoxLumen.GetMappedOptionName(name);
            gRoxLumen.DebugMessage(module, "OPT(" + name + ") = >" + value + "<");
            gRoxLumen.DebugMessage(module, "MAP(" + name + ") = >" + optionName + "<");
            ZynOption* option = ZynOptionList::Get()->GetOption(optionName);
            // Names that lead to no option are passed over without a message to the user; only the
            // debug lines above show them.
            if (!option)
                continue;
            // A mapped name equal to the note's own name counts as having no map entry, so an
            // entry that maps a name to itself would not enable it.
            if (optionName == name)
            {
                gRoxLumen.Message("Option >" + name +
                                  "< of the tsl file note is not in RoxLumenTSLFileOptMap, value >" + value +
                                  "< is ignored");
                continue;
            }
            // A value already specified that contains "Force" takes precedence over the note.
            if (option->IsSpecified() && option->GetKind() == 2 &&
                ZynStringTools::Contains(option->GetValueString(), "Force"))
            {
                gRoxLumen.DebugMessage(module, "Do NOT switch option " + optionName +
                                                   " as it's specified value >" + option->GetValueString() +
                                                   "< contains 'Force'");
                continue;
            }
            // The input file name goes along with the value, as the source of the setting.
            ZynOptionList::SwitchOptionFromInput(optionName, value, m_inFileName);
        }
    }
    DumpOptions("Options after Handlej0NoteOptions:");
}
