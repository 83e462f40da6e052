/*
 * Connects the controller and the screen to the engine. ReadInput turns one pad sample into key
 * events, sent through SendKey to the engine, and into stick axes for Input. Open makes the render
 * device if there is none and then draws through Repaint, so both need a client with an engine
 * behind it. CurrentPSPViewport follows the viewport constructed last.
 */
#include "launch/client/PSPViewport.h"
#include "core/base/CoreGlobals.h"
#include "core/containers/TextParse.h"
#include "engine/framework/Input.h"
#include "engine/game_engine/Engine.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/RenderDevice.h"
#include "launch/SystemCallbacks.h"
#include "launch/SystemState.h"
#include "launch/client/PSPClient.h"
#include "platform/Controller.h"
#include "platform/SystemEvents.h"

IMPLEMENT_CLASS_FULL(UPSPViewport, "PSPDrv", "PSPViewport", CF_Transient, "System", &UPSPViewport::StaticConstructor)

ENGINE_IMAGE_DATA UPSPViewport* CurrentPSPViewport = nullptr;
FLOAT StickActivityTime = 0.f;

const FPSPDrvClassAccessor PSPDrvClassAccessors[PSPDrvClassCount] = {&UPSPClient::GetClassObject, &UPSPViewport::GetClassObject};

namespace
{
	// The controller's buttons in the order they are sent, with their keys.
	struct FPadKey
	{
		uint32_t Bit;
		INT Key;
	};
	constexpr FPadKey PadKeys[] = {
		{PAD_TRIANGLE, 136},
		{PAD_CIRCLE, 137},
		{PAD_CROSS, 138},
		{PAD_SQUARE, 139},
		{PAD_LTRIGGER, 144},
		{PAD_RTRIGGER, 145},
		{PAD_SELECT, 146},
		{PAD_START, 147},
		{PAD_UP, 140},
		{PAD_RIGHT, 141},
		{PAD_DOWN, 142},
		{PAD_LEFT, 143},
	};
	// The analog sampling mode of the controller.
	constexpr int AnalogSampling = 1;

	// Maps 0 to -1, 128 to 0 and 255 to about 0.99. The 0.6 threshold is therefore passed from
	// byte 205 up and from byte 51 down.
	FLOAT StickAxis(uint8_t Byte) { return ((FLOAT)Byte - 128.f) / 128.f; }
}

UPSPViewport::UPSPViewport()
{
	PlatformCtrlSetSamplingMode(AnalogSampling);
	CurrentPSPViewport = this;
	SizeX = UPSPClient::ScreenWidth;
	SizeY = UPSPClient::ScreenHeight;
	LastPresentTime = 0.f;
}

UPSPViewport::~UPSPViewport()
{
	// A newer viewport may have taken the pointer over, so it is cleared only by the one it names.
	if (CurrentPSPViewport == this)
		CurrentPSPViewport = nullptr;
}

void UPSPViewport::Destroy()
{
	if (CurrentPSPViewport == this)
		CurrentPSPViewport = nullptr;
	UViewport::Destroy();
}

UBOOL UPSPViewport::InputReady()
{
	return SystemStateData.InputAllowed != 0;
}

void UPSPViewport::SendKey(INT Key, BYTE Action, FLOAT DeltaSeconds)
{
	if (Key < 0 || Key > 254)
		return;
	UClient* Client = GetClient();
	if (Client && Client->Engine)
		Client->Engine->InputEvent(this, (BYTE)Key, Action, DeltaSeconds);
}

void UPSPViewport::ReadInput(FLOAT DeltaSeconds)
{
	FPadSample Sample = {};
	// Without a sample the pad counts as released and centred, so no key stays held down.
	if (PlatformCtrlPeekBufferPositive(&Sample, 1) < 1)
		Sample = FPadSample{0, 0, 128, 128};
	// The current state of each button goes out on every call, not just its changes, and before
	// the hold check below, so releases still arrive while the stick is ignored.
	for (const FPadKey& Row : PadKeys)
		SendKey(Row.Key, (Sample.Buttons & Row.Bit) ? UEngine::ACTION_ButtonDown : UEngine::ACTION_ButtonUp, DeltaSeconds);

	// HOME, the hold bit and the hold switch leave the stick alone.
	if (HoldSwitch || (Sample.Buttons & (PAD_HOME | PAD_HOLD)))
		return;
	const FLOAT X = StickAxis(Sample.StickX);
	const FLOAT Y = StickAxis(Sample.StickY);
	if (X < -StickActiveThreshold || X > StickActiveThreshold || -Y < -StickActiveThreshold || -Y > StickActiveThreshold)
	{
		// The time adds up over separate pushes, as centring the stick does not reset it. At 0.2
		// seconds a call, the third deflected call reaches 0.6 and gives the tick.
		StickActivityTime += DeltaSeconds;
		if (StickActivityTime > StickActiveSeconds)
		{
			PlatformPowerTick(DisplayPowerTick);
			StickActivityTime = 0.f;
		}
	}
	if (Input)
	{
		Input->ApplyStickAxis(IK_JoyX, X, DeltaSeconds);
		// The sign is turned, so byte 0 gives +1 and byte 255 about -0.99.
		Input->ApplyStickAxis(IK_JoyY, -Y, DeltaSeconds);
	}
}

void UPSPViewport::Open(INT A, INT B, INT Width, INT Height)
{
	(void)A;
	(void)B;
	if (!RenderDevice && !ParseSwitch(GetCommandLineText(), "nohard"))
		CreateRenderDevice("ini:Engine.Engine.RenderDevice", Width, Height, ColorBytes);
	ViewportHook11();
	Repaint(1);
}

void UPSPViewport::CreateRenderDevice(const TCHAR* ClassPath, INT Width, INT Height, INT Depth)
{
	(void)Depth;
	UClient* Client = GetClient();
	UEngine* Engine = Client ? Client->Engine : nullptr;
	// An engine that already has a device shares it, and this viewport's size is left alone.
	if (Engine && Engine->RenderDevice)
	{
		RenderDevice = Engine->RenderDevice;
		return;
	}
	// A width or height of -1 asks for the client's fullscreen setting.
	SizeX = Width == -1 && Client ? Client->FullscreenViewportX : Width;
	SizeY = Height == -1 && Client ? Client->FullscreenViewportY : Height;
	UClass* DeviceClass = LoadClassByName(URenderDevice::GetClassObject(), nullptr, ClassPath);
	if (!DeviceClass)
		return;
	DeviceCreationDepth++;
	RenderDevice = (URenderDevice*)ConstructObject(DeviceClass, this, FName());
	if (RenderDevice && !RenderDevice->Init())
	{
		// A device that fails Init is not kept, so RenderDevice stays null and Open may try again.
		DeleteObject(RenderDevice);
		RenderDevice = nullptr;
	}
	else if (RenderDevice && EngineRunning && Actor && Actor->OwningLevel)
		Actor->OwningLevel->DetailChange(1);
	DeviceCreationDepth--;
}

void UPSPViewport::Repaint(UBOOL Blit)
{
	UClient* Client = GetClient();
	if (Client && Client->Engine)
		Client->Engine->Draw(this, Blit, nullptr, nullptr);
}

FString UPSPViewport::GetKeyName(INT Key)
{
	if (Key < 0 || Key > 254 || !Input)
		return FString();
	return FString(Input->KeyCodeToName(Key));
}
