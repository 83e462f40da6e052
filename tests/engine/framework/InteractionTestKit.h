#pragma once
// Interactions for the tests of the master and the interaction natives: a
// native class that records what reaches it in one shared log, and a
// client with viewports that keep their own lists.
#include "core/base/OutputDevice.h"
#include "engine/framework/InteractionMaster.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/game_engine/ClientLink.h"

#include <map>
#include <string>
#include <vector>

// What reached the test interactions and the menus, in order.
extern std::string InteractionLog;
// An object's name in lower case (names keep the case they were first
// made with).
std::string LogName(const UObject* Object);

// Records its native handlers as "name:native(key)", "name:message",
// "name:tick", "name:predraw" and "name:draw"; consumes key events and
// typed characters when told, and may hand a changed key on. With
// HasCursor it carries the cursor-aim fields ("name:cursor" on each use).
class UTestInteraction : public UInteraction
{
	DECLARE_CLASS(UTestInteraction, UInteraction, UObject)
public:
	UTestInteraction() {}
	bool Consumes = false;
	BYTE RewriteKey = 0;
	bool HasCursor = false;
	// Script handlers: how many entries of the master's shared list, from
	// this one on, the handler removes.
	INT RemovesOnEvent = 0;
	FInteractionCursorAim Aim = {};

	bool HandleKeyEvent(BYTE& Key, BYTE& Action, FLOAT Delta) override;
	bool HandleKeyType(BYTE& Key, const FString& Text) override;
	void HandleMessage(const FString& Text, FLOAT Life) override;
	void HandleTick(FLOAT DeltaTime) override;
	void HandlePreRender(UObject* Canvas) override;
	void HandlePostRender(UObject* Canvas) override;
	FInteractionCursorAim* GetCursorAim() override;
	// Removes RemovesOnEvent entries of the shared list from this one on.
	void RemoveSelfAndNext();
};

// Records the menu key codes it is shown ("menu CODE press|release") and
// consumes them when told.
struct FTestMenus : public FMenuManagerLink
{
	bool Consumes = false;
	bool KeyEvent(INT MenuKey, bool bPressed) override;
};

// The output device a test viewport is for the commands it runs.
struct FViewportOutput : public FOutputDevice
{
	std::string Name;
	void Serialize(const TCHAR*, EName) override {}
};

// A client with viewports, each with its own interaction list and output
// device, that records commands ("viewport command > output") and travel
// requests.
struct FTestClient : public FClientLink
{
	std::map<UObject*, FViewportOutput> Outputs;
	std::vector<UObject*> Viewports;
	std::map<UObject*, TArray<UInteraction*>> Lists;
	std::map<UObject*, UObject*> Inputs;
	std::map<UObject*, AActor*> ViewActors;
	std::string Commands;
	std::string TravelURL;
	INT SizeX = 100, SizeY = 50;

	bool HasClient() override { return true; }
	INT GetViewportCount() override { return (INT)Viewports.size(); }
	UObject* GetViewport(INT Index) override { return Viewports.at((size_t)Index); }
	AActor* GetViewportActor(UObject* Viewport) override;
	TArray<UInteraction*>* GetViewportInteractions(UObject* Viewport) override;
	UBOOL ViewportExec(UObject* Viewport, const TCHAR* Cmd, FOutputDevice& Ar) override;
	FOutputDevice* GetViewportOutput(UObject* Viewport) override;
	void SetViewportTravel(UObject* Viewport, const TCHAR* URL) override;
	UObject* GetViewportInput(UObject* Viewport) override;
	void GetViewportSize(UObject* Viewport, INT& X, INT& Y) override;
	void SetViewportSize(UObject* Viewport, INT X, INT Y) override;
};
