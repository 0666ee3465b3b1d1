#pragma once
#include <string>
#include <vector>

// What the units of the link tools share and nobody else needs.
namespace ZynMMLToolsInternal
{
// The complete-assembly run after the sub-assembly child runs.
constexpr int kSubProcModeFileRename = 6;
// The child run that only analyses multi-model links.
constexpr int kSubProcModeOnlyMML = 9;

bool DebugOn();
int SubProcLevel();
// "No" and "ForceNo" switch the analysis off.
bool AnalysisSwitchedOff();
// Whether the values can stand as fields of a token line: a '|' could shift the fields when the line is
// split again, a line break would end the line. A value that cannot is refused with a severe warning.
bool CanCarry(const std::vector<std::string>& values);
// "MAJORPROC" in the main run, else the console log prefix its parent gave the child run.
std::string WriterPrefix();
// Leading blanks and a sign allowed, digits up to the first other character, 0 without any.
int LeadingInteger(const std::string& text);
} // namespace ZynMMLToolsInternal
