// libFuzzer target for the wargame HUD's texts with buttons: arbitrary bytes
// as a message and as a word's replacement go through the conversion and
// the bounded layout. Build and run with scripts/fuzz.sh hudtext.
#include "engine/game_engine/EngineClasses.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "devkit/game/GameScriptPackages.h"
#include "tests/fuzz/HudTextFuzzCheck.h"
#include "tests/support/IniFuzzTargets.h"
#include "tests/support/PackageFixture.h"

#include <cstdio>
#include <cstdlib>

namespace
{
	AWargameHUD* FuzzHUD = nullptr;
	UCanvas* FuzzCanvas = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	StartFuzzEngine();
	StartPackageSystem();
	RegisterEngineClasses();
	RegisterGameScriptClasses();
	UObject* Pkg = UObject::CreatePackage(nullptr, "FuzzHudText");
	FuzzHUD = (AWargameHUD*)UObject::ConstructObject(AWargameHUD::GetClassObject(), Pkg, FName(), 0);
	FuzzCanvas = (UCanvas*)UObject::ConstructObject(UCanvas::GetClassObject(), Pkg, FName(), 0);
	// A font of 128 cells of 6 x 8 on one page, and the sample's glyphs.
	UFont* Font = (UFont*)UObject::ConstructObject(UFont::GetClassObject(), Pkg, FName(), 0);
	UTexture* Page = (UTexture*)UObject::ConstructObject(UTexture::GetClassObject(), Pkg, FName(), 0);
	Page->Init(64, 64);
	Font->Textures.AddItem(Page);
	for (INT i = 0; i < 128; i++)
	{
		FFontCharacter Cell;
		Cell.StartU = (i % 10) * 6;
		Cell.StartV = (i / 10 % 8) * 8;
		Cell.USize = 6;
		Cell.VSize = 8;
		Font->Characters.AddItem(Cell);
	}
	FuzzCanvas->CurrentFont = Font;
	FuzzHUD->HUDScaleX = AWargameHUD::LayoutScaleX;
	FuzzHUD->HUDScaleY = AWargameHUD::LayoutScaleY;
	FuzzHUD->ButtonGlyphScaleX = FuzzHUD->ButtonGlyphScaleY = 1.f;
	FuzzHUD->IconGlyphScaleX = FuzzHUD->IconGlyphScaleY = 1.f;
	for (INT i = 0; i < 24; i++)
		FuzzHUD->ButtonGlyphs.AddItem(FHUDGlyph{0, 0, 32, 12});
	for (INT i = 0; i < 8; i++)
		FuzzHUD->IconGlyphs.AddItem(FHUDGlyph{0, 0, 15, 17});
	const char* Words[] = {"[X]", "[O]", "[]", "[^]"};
	for (INT i = 0; i < 4; i++)
	{
		FGlyphWord Word;
		Word.Word = Words[i];
		Word.WordFlags = 1;
		Word.Glyph = 10 + i;
		FuzzHUD->GlyphWords.AddItem(Word);
	}
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunHudTextFuzzInput(*FuzzHUD, *FuzzCanvas, Data, Size))
	{
		fprintf(stderr, "hud text fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
