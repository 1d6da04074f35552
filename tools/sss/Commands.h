// The commands of the sss scene file inspector.  Each prints to standard output
// and returns the process exit code.
#pragma once

#include "Engine/GeomEngine/SceneFile.h"

#include <cstdio>
#include <string>

int ListEntries(SceneFile& file);
int VerifyRecords(SceneFile& file);
int DumpRecord(SceneFile& file, const std::string& name, const std::string& type);
int PrintStats(SceneFile& file);

// Prints one decoded record in readable form; raises MalformedRecord when it
// does not decode.
void PrintRecord(std::FILE* out, RecordReader& reader, const std::string& type);

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitInvalid = 1;
inline constexpr int kExitUsage = 2;
