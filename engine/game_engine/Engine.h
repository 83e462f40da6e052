#pragma once
#include "core/object/CoreClasses.h"
#include "core/base/PoolAllocator.h"
#include "engine/audio/AudioSubsystem.h"

class UPrimitive;
class UClient;
class URenderDevice;

// The engine object: one per boot pass, in the transient package and the
// root set. It owns the client with its viewports, the audio subsystem and
// the render device, takes every key event and console command, and is
// ticked by the main loop (USubsystem::Tick, the game engine's). The game
// engine (UGameEngine) derives from it; this class is abstract.
//
// The engine's own virtual operations come after USubsystem::Tick in this
// order, which the main loop, the client, the viewports and the game engine
// rely on.
class UEngine : public USubsystem
{
	DECLARE_CLASS(UEngine, USubsystem, UObject)
public:
	// CylinderPrimitive: the collision primitive of actors with neither a
	// primitive nor a mesh of their own; made by Init. Client is null
	// without a client, Audio while sound is off.
#define NATIVE_MEMBER_FILE "engine/game_engine/EngineMembers.inc"
#include "core/object/NativeMemberDeclare.inc"

	// Key actions: the viewport sends ButtonDown or ButtonUp for every
	// button every frame; the engine turns them into the ordinary actions
	// and adds the tap and the long press.
	enum EEngineInputAction : BYTE
	{
		ACTION_Press = 1,
		ACTION_Hold = 2,
		ACTION_Release = 3,
		ACTION_Axis = 4,
		ACTION_ButtonDown = 6,
		ACTION_ButtonUp = 7,
		ACTION_Tap = 8,
		ACTION_LongPress = 9,
	};
	// A button held longer than this (seconds) gives a long press; one let
	// go sooner gives a tap.
	static constexpr FLOAT LongPressSeconds = 0.3f;
	// The controller's key codes: each has its own pressed byte.
	static constexpr INT FirstPadKey = 136;
	static constexpr INT PadPressedBytes = 16;

	UEngine() {}
	~UEngine() override;
	static void StaticConstructor(UObject* Defaults);

	void Destroy() override;
	void Serialize(FArchive& Ar) override;

	virtual void Init();
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
	virtual void FlushCaches();
	virtual void UpdateGamma();
	virtual void RestoreGamma();
	virtual UBOOL KeyType(UObject* Viewport, BYTE Key, TCHAR Character);
	virtual UBOOL InputEvent(UObject* Viewport, BYTE Key, BYTE Action, FLOAT Delta);
	virtual void Draw(UObject* Viewport, UBOOL Blit, BYTE* HitData, INT* HitSize)
	{
		(void)Viewport;
		(void)Blit;
		(void)HitData;
		(void)HitSize;
	}
	// Flags 8 when the viewport captures the mouse, 16 when it lets go.
	virtual void MouseCaptureNotify(UObject* Viewport, DWORD Flags, INT A, INT B)
	{
		(void)Viewport;
		(void)Flags;
		(void)A;
		(void)B;
	}
	// The pointer position of a player (X, Y).
	virtual void SetPointerPosition(UObject* Player, FLOAT X, FLOAT Y)
	{
		(void)Player;
		(void)X;
		(void)Y;
	}
	virtual void ReservedOperation1() {}
	virtual void ReservedOperation2() {}
	virtual void ReservedOperation3() {}
	virtual void SetClientTravel(UObject* Viewport, const TCHAR* URL, UBOOL bItems, INT TravelType)
	{
		(void)Viewport;
		(void)URL;
		(void)bItems;
		(void)TravelType;
	}
	virtual INT ChallengeResponse(INT Challenge)
	{
		(void)Challenge;
		return 0;
	}
	virtual FLOAT GetMaxTickRate() { return 0.f; }
	virtual void SetProgress(const TCHAR* Message, const TCHAR* Title, FLOAT Seconds)
	{
		(void)Message;
		(void)Title;
		(void)Seconds;
	}
	// Hooks the game engine keeps; here they do nothing.
	virtual INT EngineHook1() { return 0; }
	virtual INT EngineHook2() { return 0; }
	virtual INT EngineHook3() { return 0; }
	virtual INT EngineHook4() { return 0; }
	virtual INT EngineHook5() { return 0; }
	virtual INT EngineHook6() { return 0; }
	virtual INT EngineHook7() { return 0; }
	virtual INT EngineHook8() { return 0; }
	virtual INT EngineHook9() { return 0; }

	bool IsSoundAllowed() const { return (EngineFlags & SoundAllowed) != 0; }

	// Makes the audio subsystem from the class "ini:Engine.Engine.AudioDevice"
	// names, unless sound is not allowed, the engine is no client, the
	// command line says "NOSOUND" or there is one already. It is not
	// initialised here: the boot pass does that for its map. A class that
	// cannot be loaded leaves Audio null and the engine runs silent.
	void CreateAudioSubsystem();

private:
	// The pressed-byte and held-time half of InputEvent for a viewport's
	// ButtonDown or ButtonUp: false when the event goes no further,
	// otherwise Action becomes the ordinary action.
	UBOOL TrackButton(UObject* Viewport, class UInput* Input, BYTE Key, BYTE& Action, FLOAT Delta);
};

// Scratch memory that lives as long as the engine; Init sets it up.
extern FMemStack EngineMemStack;
