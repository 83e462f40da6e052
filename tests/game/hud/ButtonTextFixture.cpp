/*
 * Spawns a HUD of a script class built at run time into the loaded level, gives it a player
 * controller as owner, and turns the draws recorded from the canvas into tiles that tests can
 * compare. The property found in SetUp is the link between the parts: SetContextText writes
 * through its offset, and the class's GetContextMessage returns the same string. SetUp must
 * therefore have succeeded before the other methods that use the HUD are called.
 */
#include "tests/game/hud/ButtonTextFixture.h"
#include "core/base/CoreGlobals.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/render/Texture.h"
#include "game/rules/JexPlayerController.h"

namespace
{
	// EngineStarted as SetUp found it; TearDown writes it back, so the change doesn't reach later
	// tests.
	UBOOL GButtonTextStartedBefore = 0;

	// class ButtonTextProbe extends WargameHUD; var string ContextProbeText;
	// event string GetContextMessage() { return ContextProbeText; }
	UClass* ButtonTextProbeClass()
	{
		UPackage* Package = UObject::CreatePackage(nullptr, "ButtonTextTest");
		// A later test gets the class already built, so its property and function are added only
		// once.
		if (UClass* Found = FindObject<UClass>(Package, "ButtonTextProbe"))
			return Found;
		UClass* Probe = MakeScriptClass(Package, "ButtonTextProbe", AWargameHUD::GetClassObject());
		UProperty* Text = AddScriptProperty(Probe, UStrProperty::GetClassObject(), "ContextProbeText");
		UFunction* F = MakeFunction(Probe, "GetContextMessage", FF_Event);
		AddParm<UStrProperty>(F, "ReturnValue", PF_OutParm | PF_ReturnParm);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Return().Instance(Text);
		Code.Byte(0x53);
		Code.InstallInto(F);
		FinishScriptClass(Probe);
		return Probe;
	}
} // namespace

void FButtonTextTest::SetUp()
{
	FHudTest::SetUp();
	// The button names come from the disc's localisation as a started
	// engine reads it.
	GButtonTextStartedBefore = EngineStarted;
	EngineStarted = 1;
	UClass* Probe = ButtonTextProbeClass();
	ContextProbeText = FindObject<UProperty>(Probe, "ContextProbeText");
	ASSERT_NE(ContextProbeText, nullptr);
	Wargame = (AWargameHUD*)World.Level->SpawnActor(Probe, FName(), FVector(300.f, 300.f, 46.f), FRotator());
	ASSERT_NE(Wargame, nullptr);
	Made.push_back(Wargame);
	static INT Run = 0;
	Run++;
	AjexPawn* Own = Pawn(*FString::Printf("ButtonTextOwner%d", Run), 1);
	Player = Control<AjexPlayerController>(Own);
	ASSERT_NE(Player, nullptr);
	ASSERT_EQ(Player->ActionBindings.Num, 6) << "the disc's game player controller has the sample's bindings";
	Wargame->PlayerOwner = Player;
	Wargame->HUDScaleX = AWargameHUD::LayoutScaleX;
	Wargame->HUDScaleY = AWargameHUD::LayoutScaleY;
	Canvas->CurrentFont = Wargame->HUDFont;
	Canvas->LetterSpacing = 0.f;
	// As the gameplay HUD sets it.
	Canvas->DrawStyle = 5;
}

void FButtonTextTest::TearDown()
{
	EngineStarted = GButtonTextStartedBefore;
	// Wargame is still null if an assertion ended SetUp before the spawn, since TearDown runs even
	// then.
	if (Wargame)
		Wargame->PlayerOwner = nullptr;
	FHudTest::TearDown();
}

// The string has no C++ member, so it is reached by its byte offset in the HUD.
void FButtonTextTest::SetContextText(const TCHAR* Text)
{
	*(FString*)((BYTE*)Wargame + ContextProbeText->Offset) = Text;
}

std::string FButtonTextTest::Converted(const char* Text)
{
	FString Message = Text;
	Wargame->ConvertToButtonizedMessage(Message);
	return *Message;
}

std::vector<FButtonTextTest::FButtonTile> FButtonTextTest::TilesOf(const std::vector<FRecordedDraw>& Draws, UMaterial* Sheet)
{
	std::vector<FButtonTile> Tiles;
	for (const FRecordedDraw& Draw : Draws)
	{
		if (Sheet && Draw.Material != Sheet && Draw.Inner != Sheet)
			continue;
		// Two vertices make one tile, and an odd last one is dropped: five vertices give two
		// tiles.
		for (size_t i = 0; i + 1 < Draw.Vertices.size(); i += 2)
		{
			const FCanvasVertex &A = Draw.Vertices[i], &B = Draw.Vertices[i + 1];
			// The colour is taken from the first corner alone.
			FButtonTile Tile = {A.X, A.Y, B.X, B.Y, A.U, A.V, B.U, B.V, {A.Colour[0], A.Colour[1], A.Colour[2], A.Colour[3]}};
			Tiles.push_back(Tile);
		}
	}
	return Tiles;
}
