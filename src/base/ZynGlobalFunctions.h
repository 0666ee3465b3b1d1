#pragma once
#include <string>

// Free functions on texts, the one place for a debugger breakpoint on error paths, and the hooks around
// the STEP toolkit session.
void ErrorBreakpointHook();

bool StrEqual(const char* a, const char* b);
bool StrEqual(const char* a, std::string b);
bool StrEqual(std::string a, const char* b);
bool StrEqual(std::string a, std::string b);

// Compares ignoring letter case; a blank or underscore on either side matches any character.
bool KeywordEquals(const char* a, const char* b);
bool KeywordEquals(const char* a, std::string b);
bool KeywordEquals(std::string a, const char* b);
bool KeywordEquals(std::string a, std::string b);

// A copy made with malloc; the caller frees it with free.
char* StrDup(const char* text);
// Cuts trailing blanks (0x20 only) in place; returns text.
char* StrTrimRight(char* text);
// Replaces every control character, DEL and every byte from 0x80 up by '*'.
void MaskNonPrintable(std::string& text);
// Compares at most n characters ignoring letter case: <0, 0 or >0.
int StrNCaseCompare(const char* a, const char* b, int n);

// What the STEP session hooks need of the program's one STEP access object. The STEP data layer sits
// above the base tools and registers its access object here.
class ZynStepSessionAccess
{
public:
    // Starts the toolkit session; raises the STEP access error when it cannot.
    virtual void StartSession() = 0;
    // Closes the current STEP model in the model store and forgets it; nothing without a current model.
    virtual void CloseCurrentModel() = 0;
    // The end of the run: releases the models and closes the session, removing the CDA directory when asked.
    virtual void EndSession(bool /*removeCDADir*/) {}
    // Writes the output models the session's rules select; only those flagged for write-back when asked.
    virtual void WriteOutputModels(bool onlyFlagged) = 0;

protected:
    ~ZynStepSessionAccess() = default;
};
void SetStepSessionAccess(ZynStepSessionAccess* access);

// Makes the STEP model store's CDA directory anew, so that the store starts empty.
void PrepareCDALibDir();
void StartStepSession();
void CloseCurrentStepModel();
// Nothing without a registered access object.
void EndStepSession(bool removeCDADir);
// The STEP output models at the end of a run; raises an error without a registered access object.
void WriteStepOutputModels(bool onlyFlagged);
