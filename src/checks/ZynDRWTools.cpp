#include "ZynDRWTools.h"

const std::string ZynDRWTools::DRW_INFO_TAG = "<DRW       INFO>";
const std::string ZynDRWTools::DRW_ASSOC_TAG = "<DRW      ASSOC>";
const std::string ZynDRWTools::FIELD_SEP = "|%|";
const std::string ZynDRWTools::NO_ASSOC = "<no assoc>";
