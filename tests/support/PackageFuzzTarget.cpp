#include "tests/fuzz/FuzzTargets.h"
#include "tests/support/PackageFixture.h"

#include <string>

int FuzzPackageLoad(const uint8_t* Data, size_t Size)
{
	if (Size > (1u << 20))
		return 0;
	FMemoryFileManager& Files = StartPackageSystem();
	Files.SetFile("Fuzz.u", std::string((const char*)Data, Size));
	UObject* Package = UObject::LoadPackage(nullptr, "Fuzz.u", LOAD_Forgiving);
	if (Package)
	{
		for (INT i = 0; i < ObjectTable.Num; i++)
			if (ObjectTable[i])
				ObjectTable[i]->GetFullName();
	}
	UObject::CollectGarbage(OF_Native);
	StopPackageSystem();
	return 0;
}
