/*
 * Prints the key, name, description and identifier of a model as text, then lets the data session
 * print the CDA model's part or notes that there is none.
 */
#include "SdaiC.h"
#include "ZynCDAModel.h"
#include "ZynModel.h"
#include <ostream>

void ZynModel::Dump(std::ostream* log) const
{
    if (!log)
        return;
    *log << "ZynModel - " << mKey << "\n"
         << std::string(40, '=') << "\n"
         << "Name:           " << mName << "\n"
         << "Description:    " << mDescription << "\n"
         << "ID:             " << static_cast<long long>(mId) << "\n"
         << "CDA model data:"
         << "\n";
    if (mCDAModel)
        gSdai.DumpCDAModel(mCDAModel.get(), log);
    else
        *log << "No CDA model present!"
             << "\n";
    *log << "\n";
}
