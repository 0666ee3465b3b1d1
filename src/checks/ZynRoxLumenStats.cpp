#include "ZynRoxLumenStats.h"

ZynRoxLumenStats gRoxLumenStats;

ZynRoxLumenStats::ZynRoxLumenStats() = default;
ZynRoxLumenStats::~ZynRoxLumenStats() = default;

void ZynRoxLumenStats::AddStats(const std::string&, ROXL_STATS_VAL, const std::string*) {}
ZynRoxLumenStats::StringList ZynRoxLumenStats::MatchStats(ROXL_STATS_VAL, const std::string*)
{
    return {};
}
bool ZynRoxLumenStats::HasFileStat(ROXL_STATS_VAL, const std::string&)
{
    return false;
}
bool ZynRoxLumenStats::WasRecorded(ROXL_STATS_VAL) const
{
    return false;
}
ZynRoxLumenStats::StringList ZynRoxLumenStats::GetDetails(const std::string&, ROXL_STATS_VAL)
{
    return {};
}
std::string ZynRoxLumenStats::GetStatValName(int)
{
    return {};
}
int ZynRoxLumenStats::GetSublistType(int)
{
    return 0;
}
const ZynRoxLumenFileStat* ZynRoxLumenStats::GetFileStat(const std::string&) const
{
    return nullptr;
}
std::string ZynRoxLumenStats::GetClassifiedFileList(ROXL_STATS_VAL)
{
    return {};
}
std::string ZynRoxLumenStats::GetErrorFileSection(ROXL_STATS_VAL)
{
    return {};
}
std::string ZynRoxLumenStats::GetErrorFileSections(const ValueList&)
{
    return {};
}
std::string ZynRoxLumenStats::GetErrorFileText()
{
    return {};
}
std::string ZynRoxLumenStats::GetDescription(int, int)
{
    return {};
}
std::string ZynRoxLumenStats::GetSublistHeading(int)
{
    return {};
}
std::string ZynRoxLumenStats::GetWarningDescription(int)
{
    return {};
}
std::string ZynRoxLumenStats::GetClassification(int)
{
    return {};
}
std::string ZynRoxLumenStats::GetErrorFileHeader(int)
{
    return {};
}
void ZynRoxLumenStats::Write(const std::string&, bool) {}
void ZynRoxLumenStats::WriteLn(const std::string&, bool) {}
void ZynRoxLumenStats::WriteEndl(bool) {}
void ZynRoxLumenStats::WriteIndented(int, const std::string&, bool) {}
void ZynRoxLumenStats::WriteIndentedLn(int, const std::string&, bool) {}
void ZynRoxLumenStats::WriteField(const std::string&, const std::string&) {}
void ZynRoxLumenStats::WriteCheckReport() {}
void ZynRoxLumenStats::BuildPartNumberIndex() {}
void ZynRoxLumenStats::WriteReportHeader() {}
void ZynRoxLumenStats::WriteReportBody() {}
void ZynRoxLumenStats::WriteReportEnd() {}
void ZynRoxLumenStats::WriteCategoryBlock(ROXL_STATS_VAL) {}
void ZynRoxLumenStats::WriteDocumentSection() {}
void ZynRoxLumenStats::WriteDocumentBlock(const std::string&) {}
void ZynRoxLumenStats::WriteSummaryTable() {}
void ZynRoxLumenStats::WriteSummaryRows(const std::string&, const std::string&, bool&) {}
void ZynRoxLumenStats::WriteDetails(const std::string&, ROXL_STATS_VAL, int, bool, bool, const std::string&)
{
}
std::string ZynRoxLumenStats::GetDisplayName(const std::string& key) const
{
    return key;
}
std::string ZynRoxLumenStats::GetCheckReportPath() const
{
    return {};
}
void ZynRoxLumenStats::WriteProcessedFilesReport() {}
void ZynRoxLumenStats::WriteWarningSummary() {}
bool ZynRoxLumenStats::WriteWarningBlock(ROXL_STATS_VAL, bool)
{
    return false;
}
void ZynRoxLumenStats::AppendLongChanges(const std::string&, ROXL_STATS_VAL, const std::string&, int,
                                         std::string&)
{
}
void ZynRoxLumenStats::WriteRenameReport(const std::string&, std::map<std::string, std::string>,
                                         const std::string&, const std::string&)
{
}
void ZynRoxLumenStats::RegisterWithEngine() {}
void ZynRoxLumenStats::ResetForTests() {}
