#pragma once
#include "core/base/Types.h"

#include <cstddef>

// The bodies of the fuzz targets, shared by the libFuzzer entry points
// under tests/fuzz/ and by the test that replays their corpora. Each runs
// one input and answers null, or a description of the rule it broke.

// The input is an ini file: it is loaded through a configuration cache,
// looked up, written back and read again.
const char* RunIniFuzzInput(const BYTE* Data, size_t Size);

// The first byte picks the language, the text up to the first line feed is
// a package name and the rest is that package's localisation file.
const char* RunLocalizeFuzzInput(const BYTE* Data, size_t Size);

// What a fuzzer binary runs once before its first input: maps the console
// memory and brings up the engine heap.
void StartFuzzEngine();
