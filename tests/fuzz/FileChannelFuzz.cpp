// libFuzzer target for the file channel's bunches, on the server's side
// (requests) and the client's (the file's data, checked and kept in the
// cache when the channel ends) (RunFileChannelFuzzInput,
// tests/support/FileChannelWorld.h). Build and run with
// scripts/fuzz.sh filechannel.
#include "tests/fuzz/WorldFuzzEntry.h"
#include "tests/support/FileChannelWorld.h"

namespace
{
	FFileChannelWorld World;
}

WORLD_FUZZ_ENTRY(World, RunFileChannelFuzzInput, "file channel")
