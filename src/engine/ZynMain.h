#pragma once

// The program's entry function; returns the exit code.
int ZynMain(int argc, char** argv);
