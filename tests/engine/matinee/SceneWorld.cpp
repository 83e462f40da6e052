/*
 * Builds a script class derived from the scene manager whose event functions call recording
 * natives, so tests can read from Heard which events fired and in what order. SetUp makes the
 * class after the base world exists and SpawnScene creates scenes from it. The client link stays
 * set from SetUp to TearDown.
 */
#include "tests/engine/matinee/SceneWorld.h"

bool SceneWorld::bRestartOnOwnTag = false;

namespace
{
	constexpr INT NATIVE_RecordTrigger = 3461;

	DWORD execRecordTrigger(UObject* Self, FFrame& Stack, void*)
	{
		const FName Event = Stack.ReadNameParm();
		Stack.SkipEndOfParms();
		ControllerWorld::Heard.push_back(std::string(Self->GetName()) + " TriggerEvent " + Event.ToText());
		// The cast holds because this native is called just from the TriggerEvent of SceneClass,
		// which derives from ASceneManager.
		ASceneManager* Scene = (ASceneManager*)Self;
		if (SceneWorld::bRestartOnOwnTag && Event == Scene->Tag)
			Scene->SceneFlags |= ASceneManager::bSceneRunning;
		return NR_NoValue;
	}
}

void SceneWorld::SetUp()
{
	ControllerWorld::SetUp();
	SetClientLink(&Client);
	// The flag is static and would otherwise carry over from a test that set it.
	bRestartOnOwnTag = false;
	RegisterNative(NATIVE_RecordTrigger, &execRecordTrigger);
	SceneClass = MakeScriptClass(Map, "RecordingScene", ASceneManager::GetClassObject());
	for (const TCHAR* Event : {"SceneStarted", "SceneEnded"})
	{
		UFunction* F = MakeFunction(SceneClass, Event, FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Native(NATIVE_RecordEvent).NameConst(Event).EndParms();
		Code.ReturnNothing();
		Code.Byte(0x53);
		Code.InstallInto(F);
	}
	UFunction* Trigger = MakeFunction(SceneClass, "TriggerEvent", FF_Event);
	UNameProperty* EventName = AddParm<UNameProperty>(Trigger, "EventName");
	AddParm<UObjectProperty>(Trigger, "Other")->ObjectClass = AActor::GetClassObject();
	AddParm<UObjectProperty>(Trigger, "EventInstigator")->ObjectClass = AActor::GetClassObject();
	LinkFunction(Trigger);
	FScriptAssembler Code;
	// Passes on the event name alone; the other two parameters are declared but not recorded.
	Code.Native(NATIVE_RecordTrigger).Local(EventName).EndParms();
	Code.ReturnNothing();
	Code.Byte(0x53);
	Code.InstallInto(Trigger);
	FinishScriptClass(SceneClass);
	// A map's actor list starts with its level info and its brush.
	Spawn<AActor>("Brush");
}

void SceneWorld::TearDown()
{
	// Client is a member of the fixture, so the link must not outlive it.
	SetClientLink(nullptr);
	ControllerWorld::TearDown();
}

ASceneManager* SceneWorld::SpawnScene(const TCHAR* Name, const TCHAR* Tag)
{
	auto* Scene = (ASceneManager*)SpawnOf(SceneClass, Name);
	if (Scene && Tag)
		Scene->Tag = FName(Tag, FNAME_Add);
	return Scene;
}

APlayerController* SceneWorld::SpawnViewer()
{
	auto* Viewer = Spawn<APlayerController>("Viewer");
	if (Viewer)
		Viewer->Player = UObject::ConstructObject(UMeshObject::GetClassObject(), Map, FName("Viewport0"), 0);
	return Viewer;
}

INT SceneWorld::CountHeard(const std::string& Entry) const
{
	// Whole entries are compared, so "Scene SceneStarted" does not count "BeforeScene
	// SceneStarted".
	INT Count = 0;
	for (const std::string& H : Heard)
		Count += H == Entry;
	return Count;
}
