#pragma once
#include "engine/game_engine/Viewport.h"
#include "launch/client/PSPClient.h"

// The console's viewport (package "PSPDrv"), made by UPSPClient: it reads
// the controller once a frame and sends every button to the engine's input
// events, fixes the screen at 480 by 272 pixels and makes the render
// device.
class UPSPViewport : public UViewport
{
	DECLARE_CLASS(UPSPViewport, UViewport, UPSPClient)
public:
	// Raised while CreateRenderDevice makes and initialises a device.
	INT DeviceCreationDepth = 0;

	// Stick deflection past this (either axis, either way) keeps the
	// display awake.
	static constexpr FLOAT StickActiveThreshold = 0.6f;
	// Seconds of deflection that make one power tick.
	static constexpr FLOAT StickActiveSeconds = 0.5f;
	// The power tick's type: the display timers.
	static constexpr INT DisplayPowerTick = 6;

	UPSPViewport();
	~UPSPViewport() override;
	static void StaticConstructor(UObject* Defaults) { (void)Defaults; }

	void Destroy() override;

	// UViewport.
	UBOOL IsFullscreen() override { return 1; }
	INT ViewportHook9() override { return 1; }
	void Open(INT A, INT B, INT Width, INT Height) override;
	void ReadInput(FLOAT DeltaSeconds) override;
	void Repaint(UBOOL Blit) override;
	void CreateRenderDevice(const TCHAR* ClassPath, INT Width, INT Height, INT Depth) override;
	FString GetKeyName(INT Key) override;
	UBOOL InputReady() override;

	// Sends one key event to the engine; codes outside 0 .. 254 are
	// dropped.
	void SendKey(INT Key, BYTE Action, FLOAT DeltaSeconds);
};

// The PSP viewport constructed last (null once it is destroyed).
extern UPSPViewport* CurrentPSPViewport;
// Seconds of stick deflection since the last power tick.
extern FLOAT StickActivityTime;

// The console's classes of package "PSPDrv", in registration order.
typedef UClass* (*FPSPDrvClassAccessor)();
constexpr INT PSPDrvClassCount = 2;
extern const FPSPDrvClassAccessor PSPDrvClassAccessors[PSPDrvClassCount];
