// libFuzzer target for bitmap fonts in their stored form: a damaged font is
// refused and left empty, an accepted one looks every character up inside
// its tables. Build and run with scripts/fuzz.sh font.
#include "engine/game_engine/EngineClasses.h"
#include "tests/fuzz/FontFuzzCheck.h"
#include "tests/support/IniFuzzTargets.h"
#include "tests/support/PackageFixture.h"

#include <cstdio>
#include <cstdlib>

namespace
{
	UFont* FuzzFont = nullptr;
	UTexture* FuzzPage = nullptr;
	FIndexTables* FuzzTables = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	StartFuzzEngine();
	StartPackageSystem();
	RegisterEngineClasses();
	UObject* Pkg = UObject::CreatePackage(nullptr, "FuzzFonts");
	FuzzFont = (UFont*)UObject::ConstructObject(UFont::GetClassObject(), Pkg, FName(), 0);
	FuzzPage = (UTexture*)UObject::ConstructObject(UTexture::GetClassObject(), Pkg, FName(), 0);
	FuzzPage->Init(8, 8);
	static FIndexTables Tables;
	Tables.NameIndex(FName(NAME_None));
	Tables.ObjectIndex(FuzzPage);
	Tables.ObjectIndex(Pkg);
	FuzzTables = &Tables;
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunFontFuzzInput(*FuzzFont, *FuzzPage, *FuzzTables, Data, Size))
	{
		fprintf(stderr, "font fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
