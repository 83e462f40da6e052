// libFuzzer target for BSP models in their stored form: a damaged model is
// refused and left empty, an accepted one answers every check. Build and
// run with scripts/fuzz.sh model.
#include "engine/game_engine/EngineClasses.h"
#include "tests/fuzz/ModelFuzzCheck.h"
#include "tests/support/IniFuzzTargets.h"
#include "tests/support/PackageFixture.h"

#include <cstdio>
#include <cstdlib>

namespace
{
	UModel* FuzzModel = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	StartFuzzEngine();
	StartPackageSystem();
	RegisterEngineClasses();
	FuzzModel = (UModel*)UObject::ConstructObject(UModel::GetClassObject(), UObject::CreatePackage(nullptr, "FuzzMap"), FName(), 0);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunModelFuzzInput(*FuzzModel, Data, Size))
	{
		fprintf(stderr, "model fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
