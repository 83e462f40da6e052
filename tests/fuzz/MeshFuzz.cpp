// libFuzzer target for map packages holding static meshes and their
// instances (RunMeshFuzzInput, tests/fuzz/MeshFuzzCheck.h): a damaged mesh
// is refused and left empty, an accepted one answers every check; a file
// the loader cannot read at all ends in an orderly fatal stop. Build and
// run with scripts/fuzz.sh mesh.
#include "tests/fuzz/EngineFuzzEntry.h"
#include "tests/fuzz/MeshFuzzCheck.h"

ENGINE_FUZZ_ENTRY(RunMeshFuzzInput, "mesh")
