/*
 * Reads the part number and full path from the child part and has the father's component assembly
 * insert it with a default-constructed transform. The two parts are checked first, then the
 * assembly, then the new component, and each failed check aborts with its own numeral in the
 * message. The insertion reference set is put on the assembly before the add call.
 */
#include "AsmAddServices.h"
#include "ZYNNXComponentAssembly.h"
#include "ZYNNXPart.h"
#include "ZYNNXTransform.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"

#include <string>

namespace
{
const char* const kOperation = "AsmAddServices::AddComponent";

// A text NX writes into a buffer of the given size.
template <class Reader> std::string ReadText(ZYNNXPart* part, Reader reader, int size)
{
    std::string buffer(static_cast<size_t>(size), '\0');
    (part->*reader)(buffer.data());
    // Going through c_str() ends the text at its first null byte; returning the buffer itself
    // would carry all size characters, trailing nulls included.
    return buffer.c_str();
}
} // namespace

ZYNNXComponent* AsmAddServices::AddComponent(ZYNNXPart* father, ZYNNXPart* child)
{
    if (!father || !child)
    {
        gRoxLumen.Abort(std::string("Internal error in ") + kOperation);
        return nullptr;
    }
    ZYNNXComponentAssembly* assembly = father->GetComponentAssembly();
    if (!assembly)
    {
        gRoxLumen.Abort(std::string("Internal error II in ") + kOperation);
        return nullptr;
    }
    const ZYNNXTransform transform;
    assembly->SetInsertionRefsetName(ZynOptionList::Text("RoxLumenInsertionRefsetNameProduct"));
    // The part number NX reports, without the alternates the part-data readers fall back to.
    const std::string partNumber = ReadText(child, &ZYNNXPart::GetPartNumberC, ZYN_NXBUF_VALUE);
    const std::string fullPath = ReadText(child, &ZYNNXPart::GetFullPathC, ZYN_NXBUF_NAME);
    ZYNNXComponent* component = assembly->AddComponent(fullPath.c_str(), transform, partNumber.c_str(), "");
    if (!component)
        gRoxLumen.Abort(std::string("Internal error III in ") + kOperation);
    return component;
}
