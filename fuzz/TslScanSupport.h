#pragma once
// The TSL file reader as the fuzz targets run it.
#include "ZynError.h"
#include "ZynTSLEntity.h"
#include "ZynTSLFile.h"
#include <string>
#include <vector>

namespace fuzz
{
// The entities of a file, opened for a patch into outPath when one is given, or false when the reader
// refuses it.
inline bool ScanTslFile(const std::string& path, std::vector<ZynTSLEntity*>& entities,
                        const std::string& outPath = "")
{
    try
    {
        ZynTSLFile* file = ZynTSLFile::GetInstance();
        file->Init(path, outPath);
        file->ScanInFile();
        if (!file->IsScanned())
            return false;
        entities = file->GetEntities();
        return true;
    }
    catch (const ZynError&)
    {
        return false;
    }
}
} // namespace fuzz
