#pragma once
#include <string>

// 1 marks a run inside an interactive CAD session; the entry function makes it 0 (batch run).
extern int gInteractiveSession;

// The program's entry function: runs one job from the command line to the exit code.
int ZynMain(int argc, char** argv);

// The usage text of a run without arguments.
void ZynMainPrintUsage();
// Refuses input files and output formats the run cannot serve; initialises the engine.
void ZynMainCheckRunMode();
// The reason ZynMainCheckRunMode will refuse the input file by its suffix, told before the options are
// checked and the engine is set up; empty when the input is taken or another check ends the run first.
std::string ZynMainInputRefusal();
// Finishes the run's work: obsolete files, the error file, the end summary.
void ZynMainFinishRun(int withReport);
// Releases what the run holds outside the process's own memory.
void ZynMainReleaseResources();
// Hands the whole job to a child run in a local copy of the input directory when the options ask for it;
// then the process ends there.
void ZynMainWorkLocally();
// Updates the meta and master data of the existing files.
void ZynMainMetaDataOnly();
// The run's last log line.
void ZynMainExitLine(int exitCode);
// The customer mode number that a value of option RoxLumenCustMode selects; 0 for none.
int ZynMainCustModeOfOption(const std::string& value);
// The exit status the process leaves with: codes above 255 leave as 255.
int ZynMainProcessExitCode(int exitCode);
