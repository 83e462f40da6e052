#include "engine/game_engine/Engine.h"
#include "core/base/CoreGlobals.h"
#include "engine/framework/Input.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/pawn/Controllers.h"

// Key events from a viewport. The viewport reports every button every
// frame as down (ButtonDown) or up (ButtonUp); here they become a press on
// the first down frame, holds after it and a release on the first up frame,
// with a long press once the button has been held past LongPressSeconds and
// a tap when it is let go sooner. The long press and the tap go out first,
// as events of their own, ahead of the hold or release of the same frame.

UBOOL UEngine::TrackButton(UObject* Viewport, UInput* Input, BYTE Key, BYTE& Action, FLOAT Delta)
{
	// A key past the held-time table has no button state to keep.
	if (Key >= INPUT_KEY_COUNT)
		return 0;
	INT m = (INT)Key - FirstPadKey;
	m = m < 0 ? 0 : m >= PadPressedBytes ? PadPressedBytes - 1
										 : m;
	BYTE& Pressed = Input->ButtonHeld[m];
	FLOAT& Held = Input->KeyHoldTime[Key];
	if (Action == ACTION_ButtonDown)
	{
		Action = Pressed ? ACTION_Hold : ACTION_Press;
		Pressed = 1;
		const FLOAT Before = Held;
		Held += Delta;
		if (Before <= LongPressSeconds && Held > LongPressSeconds)
			InputEvent(Viewport, Key, ACTION_LongPress, 1.f);
		return 1;
	}
	// ButtonUp: nothing to release unless the button was pressed.
	if (!Pressed)
		return 0;
	Pressed = 0;
	Action = ACTION_Release;
	if (Held < LongPressSeconds)
		InputEvent(Viewport, Key, ACTION_Tap, 1.f);
	Held = 0.f;
	return 1;
}

UBOOL UEngine::InputEvent(UObject* Viewport, BYTE Key, BYTE Action, FLOAT Delta)
{
	if (!EngineRunning)
		return 0;
	APlayerController* Player = Cast<APlayerController>(ClientLink->GetViewportActor(Viewport));
	UInput* Input = Cast<UInput>(ClientLink->GetViewportInput(Viewport));
	const bool MenuFocus = Player && Player->MenuInputFocus;
	if (MenuFocus)
	{
		if (Action == ACTION_ButtonDown || Action == ACTION_Hold)
			Action = ACTION_Press;
		else if (Action == ACTION_ButtonUp)
			Action = ACTION_Release;
		if (!Input || !Input->UpdateKeyDown(Key, Action))
			return 0;
	}
	else if (Action == ACTION_ButtonDown || Action == ACTION_ButtonUp)
	{
		// A viewport without an input object keeps no button state.
		if (!Input || !TrackButton(Viewport, Input, Key, Action, Delta))
			return 0;
	}

	if (ClientLink->ProcessKeyEvent(Viewport, Key, Action, Delta))
		return 1;
	// The interactions may have given the menu the focus meanwhile.
	if ((Player && Player->MenuInputFocus) || !Input)
		return 0;
	return Input->RunKeyBinding(*GlobalLog, Key, Action, Player, Delta);
}
