// libFuzzer target for map packages holding static meshes and their
// instances: a damaged mesh is refused and left empty, an accepted one
// answers every check. Build and run with scripts/fuzz.sh mesh.
#include "tests/fuzz/MeshFuzzCheck.h"
#include "tests/support/IniFuzzTargets.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	StartFuzzEngine();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunMeshFuzzInput(Data, Size))
	{
		fprintf(stderr, "mesh fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
