#pragma once
#include "engine/framework/Interactions.h"

class FOutputDevice;

// The one object through which the engine reaches every interaction: it
// holds the shared list (each viewport holds its own) and passes key
// events, typed characters, messages, ticks and drawing calls to the
// interactions in a fixed order. The menu manager gets the first look at
// a button press. Its script class adds and removes interactions
// ("AddInteraction", "RemoveInteraction") and hands messages on
// ("Process_Message").
class UInteractionMaster : public UInteractions
{
	DECLARE_CLASS(UInteractionMaster, UInteractions, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/framework/InteractionMasterMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UInteractionMaster()
	{}

	// Called once after creation by the game engine's start-up.
	void Setup() {}
	// The script's "AddInteraction" event: makes an interaction of the
	// class ClassName names ("ini:" names are read from the configuration)
	// for Player (null: a shared one) and answers it, or null when the
	// script class has no such event or made nothing.
	UInteraction* AddInteraction(const TCHAR* ClassName, UObject* Player = nullptr);

	// A key event from Viewport (null: from none in particular); true when
	// something consumed it. The other name of this operation is
	// ProcessKeyEvent.
	bool DispatchKeyEvent(UObject* Viewport, BYTE Key, BYTE Action, FLOAT Delta);
	// A typed character; true when consumed (other name ProcessKeyType).
	bool DispatchKeyType(UObject* Viewport, BYTE Key);
	// A message written to a viewport, with its life in seconds.
	void DispatchMessage(const FString& Text, FLOAT Life);
	// Once per level tick.
	void DispatchTick(FLOAT DeltaTime);
	// Around the drawing of the world and the HUD.
	void DispatchPreRender(UObject* Canvas);
	void DispatchPostRender(UObject* Canvas);

	// Runs Command through the first viewport of the client with Output
	// as its output device; 0 without a client or viewport.
	UBOOL RunConsoleCommand(const TCHAR* Command, FOutputDevice& Output);
	// The first viewport's pending travel becomes URL; nothing without a
	// viewport.
	void Travel(const TCHAR* URL);

	// The client's viewports (none without a client).
	INT GetViewportCount() const;
	UObject* GetViewport(INT Index) const;

	// The menu key code of a console key for the menu manager, or
	// MenuKeyNone.
	static constexpr INT MenuKeyNone = -1;
	static INT MenuKeyFor(BYTE Key);

	DECLARE_NATIVE(execTravel)

private:
	bool SendCursorAxis(TArray<UInteraction*>* List, BYTE Key, BYTE Action, FLOAT Delta);
	bool SendKeyTypeEvents(TArray<UInteraction*>* List, BYTE& Key, const FString& Text);
	void SendMessageEvent(const FString& Text, FLOAT Life, TArray<UInteraction*>* List);
	void SendTickEvents(TArray<UInteraction*>* List, FLOAT DeltaTime);
	void SendPostRenderEvents(TArray<UInteraction*>* List, UObject* Canvas);
};
