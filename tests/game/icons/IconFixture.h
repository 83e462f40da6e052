#pragma once
// The in-world icons on the sample mission: the game's player controller
// with a pawn of team 1 views through the HUD test's canvas (its viewport's
// actor), from a camera the test places as the player's view; icons of the
// disc's classes with the sample's ranges and scales.
#include "engine/level/Level.h"
#include "game/icons/InWorldIcon.h"
#include "game/rules/JexPlayerController.h"
#include "tests/game/hud/HudFixture.h"

class FIconTestClient : public FHudTestClient
{
public:
	AActor* Viewer = nullptr;
	AActor* GetViewportActor(UObject* Viewport) override
	{
		(void)Viewport;
		return Viewer;
	}
};

class FIconTest : public FHudTest
{
protected:
	FIconTestClient IconClient;
	AjexPawn* Body = nullptr;
	AjexPlayerController* Player = nullptr;

	void SetUp() override
	{
		FHudTest::SetUp();
		static INT Run = 0;
		Run++;
		Body = Pawn(*FString::Printf("IconViewer%d", Run), 1);
		Player = Control<AjexPlayerController>(Body);
		IconClient.Interface = &Recorder;
		IconClient.Viewer = Player;
		SetClientLink(&IconClient);
		View(FVector(100.f, 300.f, 60.f), FRotator(0, 0, 0));
		// The HUD's frame draws its sprites in a visible style.
		Canvas->DrawStyle = 1;
	}
	void TearDown() override
	{
		if (Player)
			Player->CachedViewActor = nullptr;
		FHudTest::TearDown();
	}

	// The player's view of this frame: where it stands and looks, as the
	// view calculation leaves it.
	void View(const FVector& At, const FRotator& Rotation)
	{
		Player->CachedViewActor = Body;
		Player->CachedViewLocation = At;
		Player->CachedViewRotation = Rotation;
		EngineFrameCounter++;
	}

	// An icon of Class at At with the sample's settings: near 300, far
	// 3000, scales 1.0 and 0.4, occlusion every 0.2 s with tolerance 40,
	// culled beyond 6000 units, white at full opacity.
	template<class T = AInWorldIcon> T* Icon(const FVector& At, UClass* Class = T::GetClassObject())
	{
		T* I = (T*)World.Level->SpawnActor(Class, FName(), At, FRotator());
		EXPECT_NE(I, nullptr);
		if (!I)
			return nullptr;
		Made.push_back(I);
		I->Alpha = 255;
		I->Opacity = 1.f;
		I->IconScaleX = I->IconScaleY = 1.f;
		I->NearDistance = 300.f;
		I->FarDistance = 3000.f;
		I->NearScale = 1.f;
		I->FarScale = 0.4f;
		I->OcclusionInterval = 0.2f;
		I->OcclusionTolerance = 40.f;
		I->MinDrawDistance = 0.f;
		I->MaxDrawDistance = 6000.f;
		I->DrawColor = FColor(255, 255, 255, 255);
		return I;
	}
};
