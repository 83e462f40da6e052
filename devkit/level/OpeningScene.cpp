/*
 * Assembles the camera scene as a tree: the manager lists actions, each action targets its own
 * interpolation point, and the two moves carry sub-actions. The manager and points are actors
 * placed in the level; actions and sub-actions are plain objects constructed in the package and
 * tied in by pointer.
 */
#include "devkit/level/OpeningScene.h"
#include "core/object/ObjectFlags.h"
#include "devkit/level/MapActors.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/matinee/SceneManager.h"
#include "engine/matinee/SubActions.h"

namespace
{
	template<class T> T* MakeMatObject(UObject* Package, const TCHAR* Name)
	{
		return (T*)UObject::ConstructObject(T::GetClassObject(), Package, FName(Name, FNAME_Add), OF_Importable);
	}
}

ASceneManager* PlaceSampleOpeningScene(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	auto* Scene = (ASceneManager*)PlaceMapActor(ASceneManager::GetClassObject(), Package, Level, Info, "OpeningScene", SampleOpeningPoints[0]);
	Scene->SetZone(0, 1);
	// The index pairs each action with its point and duration in the loop, and the sub-actions
	// below pick their move by it, so reordering changes all three.
	UMatAction* Actions[3] = {
		MakeMatObject<UActionPause>(Package, "OpeningHold"),
		MakeMatObject<UActionMoveCamera>(Package, "OpeningMove0"),
		MakeMatObject<UActionMoveCamera>(Package, "OpeningMove1"),
	};
	for (INT i = 0; i < 3; i++)
	{
		auto* Point = (AInterpolationPoint*)PlaceMapActor(
			AInterpolationPoint::GetClassObject(), Package, Level, Info, *FString::Printf("OpeningPoint%d", i), SampleOpeningPoints[i]);
		Point->SetZone(0, 1);
		Actions[i]->TargetPoint = Point;
		// The scene lasts 0 + 1.25 + 1.25 = 2.5 seconds.
		Actions[i]->Duration = i == 0 ? 0.f : SampleOpeningMoveSeconds;
		Scene->ActionList.AddItem(Actions[i]);
	}
	auto* Keep = MakeMatObject<USubActionOrientation>(Package, "OpeningKeepTurn");
	Keep->Orientation.Mode = SOM_Dolly;
	Actions[1]->SubActionList.AddItem(Keep);
	auto* Fade = MakeMatObject<USubActionFade>(Package, "OpeningFadeIn");
	// Shorter than the move's 1.25 seconds, leaving its last quarter second after the fade.
	Fade->Duration = 1.f;
	Fade->FadeColor = FColor(0, 0, 0, 255);
	Actions[1]->SubActionList.AddItem(Fade);
	auto* Fov = MakeMatObject<USubActionFOV>(Package, "OpeningZoom");
	Fov->Duration = SampleOpeningMoveSeconds;
	Fov->End = SampleOpeningFOV;
	Actions[2]->SubActionList.AddItem(Fov);
	return Scene;
}
