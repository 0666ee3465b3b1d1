#include "ZynNXRenameTools.h"

std::map<std::string, std::string> ZynNXRenameTools::mCloneSrcNames;
std::map<std::string, std::string> ZynNXRenameTools::mCloneTgtNames;
