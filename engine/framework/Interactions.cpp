/*
 * Registers the interaction classes with their native member lists and gives interactions inert
 * default handlers plus a few helpers that work outward through a viewport and a master. The
 * helpers find their viewport through GetWorkingViewport and pass it to ClientLink, which answers
 * with the output device or input object to use. A missing master, viewport or input ends in a
 * fallback or in no action. StartController is the step that marks a GUI controller as initialised
 * and tells script about it.
 */
#include "engine/framework/Interactions.h"
#include "core/base/OutputDevice.h"
#include "core/containers/CString.h"
#include "engine/framework/Console.h"
#include "engine/framework/Input.h"
#include "engine/framework/InteractionMaster.h"
#include "engine/game_engine/ClientLink.h"

IMPLEMENT_CLASS(UInteractions, "Engine", "Interactions", 0)
IMPLEMENT_CLASS(UInteraction, "Engine", "Interaction", 0)
IMPLEMENT_CLASS(UBaseGUIController, "Engine", "BaseGUIController", 0)
IMPLEMENT_CLASS(UConsole, "Engine", "Console", CF_Config)

const FNativeMemberList UInteractions::MemberList = {"Interactions", (INT)sizeof(UInteractions), nullptr, 0};

#define NATIVE_MEMBER_CLASS UInteraction
#define NATIVE_MEMBER_NAME "Interaction"
#define NATIVE_MEMBER_FILE "engine/framework/InteractionMembers.inc"
#define NATIVE_EVENT_FILE "engine/framework/InteractionEvents.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	const FNativeEvent GUIControllerEvents[] = {{"InitializeController", NMK_Reserve, nullptr}};
}
// The last number is the row count of GUIControllerEvents and has to grow with that array.
const FNativeMemberList UBaseGUIController::MemberList = {"BaseGUIController", (INT)sizeof(UBaseGUIController), nullptr, 0, GUIControllerEvents, 1};

#define NATIVE_MEMBER_CLASS UConsole
#define NATIVE_MEMBER_NAME "Console"
#define NATIVE_MEMBER_FILE "engine/framework/ConsoleMembers.inc"
#include "core/object/NativeMemberRows.inc"

// In UInteraction the native handlers do nothing and consume nothing.
void UInteraction::HandleMessage(const FString& Text, FLOAT Life)
{
	(void)Text;
	(void)Life;
}

bool UInteraction::HandleKeyType(BYTE& Key, const FString& Text)
{
	(void)Key;
	(void)Text;
	return false;
}

bool UInteraction::HandleKeyEvent(BYTE& Key, BYTE& Action, FLOAT Delta)
{
	(void)Key;
	(void)Action;
	(void)Delta;
	return false;
}

void UInteraction::HandleTick(FLOAT DeltaTime)
{
	(void)DeltaTime;
}

void UInteraction::HandlePreRender(UObject* Canvas)
{
	(void)Canvas;
}

void UInteraction::HandlePostRender(UObject* Canvas)
{
	(void)Canvas;
}

UObject* UInteraction::GetWorkingViewport() const
{
	// An interaction's own viewport wins over the master's viewport 0. The count is tested before
	// GetViewport because a master may have no viewports yet.
	if (OwnerViewport)
		return OwnerViewport;
	return OwnerMaster && OwnerMaster->GetViewportCount() > 0 ? OwnerMaster->GetViewport(0) : nullptr;
}

UBOOL UInteraction::ConsoleCommand(const TCHAR* Command)
{
	if (!OwnerMaster)
	{
		GlobalLog->Log("Attempt to execute a console command through an Interaction that is without a master");
		return 0;
	}
	// The viewport is the command's output device.
	FOutputDevice* Output = ClientLink->GetViewportOutput(GetWorkingViewport());
	// Without an output device for the viewport, the command's text goes to the global log.
	return OwnerMaster->RunConsoleCommand(Command, Output ? *Output : *GlobalLog);
}

void UInteraction::ToggleJoystickAdaptor()
{
	UInput* Input = Cast<UInput>(ClientLink->GetViewportInput(GetWorkingViewport()));
	// Any nonzero mode becomes 0, so repeated calls alternate 0, 1, 0. A null input, or an object
	// of another class, leaves everything unchanged.
	if (Input)
		Input->JoystickAdaptorMode = Input->JoystickAdaptorMode == 0 ? 1 : 0;
}

void UBaseGUIController::StartController()
{
	// Set before the event is sent, so script that handles it already finds the flag on.
	InteractionFlags |= bInitialised;
	GlobalLog->Log("Sony PSP GUI System Initialized");
	CallEventWith(this, FName("InitializeController"), nullptr, 0);
}
