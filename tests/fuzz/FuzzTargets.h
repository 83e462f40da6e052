#pragma once
#include <cstddef>
#include <cstdint>

// The fuzz targets' logic, shared by the libFuzzer entry points in this
// folder and by the test that replays their corpora. Each brings the engine
// heap up on first use, takes the input as untrusted bytes, aborts when an
// invariant breaks, and answers 0.

// The input as a pack file (and as a bare directory): the pack manager
// reads it, then every entry is listed, sized and read, also past its end.
int FuzzPackDirectory(const uint8_t* Data, size_t Size);
// The input as a ".LIN" stream: a boot replays sizes, reads, package look-ups
// and seeks from it until it ends.
int FuzzLinearLoad(const uint8_t* Data, size_t Size);
// The input as a package file: it is loaded (forgiving) into a fresh
// object system whose native packages have stand-in files (the engine's
// sound and cue classes among its native classes), every object is named,
// and garbage is collected. Damaged input ends in an error or in an
// orderly fatal stop (FatalExit).
int FuzzPackageLoad(const uint8_t* Data, size_t Size);
// The sound and cue classes of the engine's package as the package target
// loads them (the cue with its script part); after StartPackageSystem.
void StartFuzzSoundClasses();
