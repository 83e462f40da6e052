#pragma once
// A level of the engine classes for the scene tests: scene managers of a
// script class that records SceneStarted, SceneEnded and TriggerEvent
// (with its event name) into ControllerWorld::Heard, actions ending at
// interpolation points, and a player controller whose player is a
// viewport with a cinematic flag.
#include "engine/matinee/MatineeUtil.h"
#include "engine/matinee/SceneManager.h"
#include "engine/matinee/SubActions.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <map>

// The viewports are the objects named "Viewport..."; each has a cinematic
// flag.
struct FCinematicClient : FClientLink
{
	std::map<UObject*, bool> Cinematic;
	bool IsViewport(UObject* Player) override { return Player && std::string(Player->GetName()).rfind("Viewport", 0) == 0; }
	void SetViewportCinematic(UObject* Viewport) override { Cinematic[Viewport] = true; }
	void ClearViewportCinematic(UObject* Viewport) override { Cinematic[Viewport] = false; }
};

struct SceneWorld : public ControllerWorld
{
	FCinematicClient Client;
	UClass* SceneClass = nullptr;
	INT Made = 0;
	// A TriggerEvent with a scene's own Tag sets its bSceneRunning again:
	// the script of a looping scene.
	static bool bRestartOnOwnTag;

	void SetUp() override;
	void TearDown() override;

	// A scene manager of the recording class, tagged Tag.
	ASceneManager* SpawnScene(const TCHAR* Name, const TCHAR* Tag = nullptr);
	template<class T> T* Make()
	{
		return (T*)UObject::ConstructObject(T::GetClassObject(), Map, FName(*FString::Printf("MatObject%d", Made++), FNAME_Add), 0);
	}
	// An action of class T of Duration seconds ending at a new point at
	// Where, appended to Scene's list.
	template<class T = UActionMoveCamera> T* AddAction(ASceneManager* Scene, const FVector& Where, FLOAT Duration)
	{
		T* A = Make<T>();
		A->TargetPoint = Spawn<AInterpolationPoint>(*FString::Printf("Point%d", Made++));
		A->TargetPoint->Location = Where;
		A->Duration = Duration;
		Scene->ActionList.AddItem(A);
		return A;
	}
	// A sub-action of class T in Action's list.
	template<class T> T* AddSub(UMatAction* Action, FLOAT Delay, FLOAT Duration)
	{
		T* S = Make<T>();
		S->Delay = Delay;
		S->Duration = Duration;
		Action->SubActionList.AddItem(S);
		return S;
	}
	// A player controller whose player is the viewport "Viewport0".
	APlayerController* SpawnViewer();
	// The entries of Heard that name Event.
	INT CountHeard(const std::string& Entry) const;
};
