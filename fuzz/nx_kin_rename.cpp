// The renaming of an NX kinematics set's files when its root part gets a new name from the PDM
// (ZynNXKinematics::ApplyRenameScheme, ZynNXKinematics::GetKinFileNameNew). The input is three lines: the
// root part's base name, its new base name and the name of a file of the set.
// Promised: a scheme that keeps the name keeps every file name; with plain names the new file lies in
// the renamed folder beside the old one, under the renamed file name, and never anywhere else.
#include "FuzzSupport.h"
#include "ZynFileTools.h"
#include "ZynNXKinematics.h"
#include "ZynSystemTools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    const std::vector<std::string> parts = fuzz::Split(fuzz::Text(data, size), '\n', 3);
    if (parts.size() < 3 || parts[0].empty() || parts[1].empty())
        return 0;
    const std::string& oldName = parts[0];
    const std::string& newName = parts[1];
    const std::string& file = parts[2];
    const std::string detail =
        fuzz::Show(oldName) + " -> " + fuzz::Show(newName) + " file " + fuzz::Show(file);

    ZynNXKinematics set(fuzz::ScratchDir() + "/" + oldName + ".prt", ZynNXKinematics::SCAN_UNZIPPED);
    set.SetRenameScheme(oldName, oldName);
    FUZZ_CHECK(set.ApplyRenameScheme(file) == file, detail);

    set.SetRenameScheme(oldName, newName);
    const std::string renamed = set.ApplyRenameScheme(file);
    const bool plain = ZynFileTools::IsPlainFileName(oldName) && ZynFileTools::IsPlainFileName(newName) &&
                       ZynFileTools::IsPlainFileName(file) && oldName.find('.') == std::string::npos;
    if (!plain || !ZynFileTools::IsPlainFileName(renamed) || file.ends_with(".afu"))
        return 0;
    const std::string path = fuzz::ScratchDir() + "/" + oldName + "/" + file;
    const std::string folder = set.GetSubDirName(1);
    FUZZ_CHECK(folder == set.ApplyRenameScheme(oldName), detail);
    FUZZ_CHECK(set.GetKinFileNameNew(path, 0) == renamed, detail);
    FUZZ_CHECK(set.GetKinFileNameNew(path, 1) == folder + "/" + renamed, detail);
    FUZZ_CHECK(set.GetKinFileNameNew(path, 2) ==
                   ZynSystemTools::GetUniquePath(fuzz::ScratchDir() + "/" + folder + "/" + renamed),
               detail);
    return 0;
}
