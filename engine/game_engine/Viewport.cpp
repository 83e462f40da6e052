/*
 * Carries a viewport through its life: the constructor adds it to its client's list and makes its
 * canvas and input object, and Destroy takes all of that down again. Each frame runs Lock, Unlock,
 * Present. Lock stamps the frame time and gets the render interface from the device, Unlock hands
 * that interface back, and Present shows the result and keeps the stamp. The render target reads
 * size and colour depth from its owner on each call, so it holds no copy that could go out of
 * date.
 */
#include "engine/game_engine/Viewport.h"
#include "core/base/CoreGlobals.h"
#include "core/base/PlatformTime.h"
#include "core/containers/TextParse.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/Input.h"
#include "engine/framework/InteractionMaster.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/Engine.h"
#include "engine/game_engine/EngineAudioLink.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/RenderDevice.h"

#include <cstdlib>

IMPLEMENT_CLASS(UViewport, "Engine", "Viewport", CF_Abstract | CF_Transient)

#define NATIVE_MEMBER_CLASS UViewport
#define NATIVE_MEMBER_NAME "Viewport"
#define NATIVE_MEMBER_FILE "engine/game_engine/ViewportMembers.inc"
#include "core/object/NativeMemberRows.inc"

QWORD FViewportRenderTarget::GetCacheId()
{
	// The kind fills the low byte and the object index sits above it: index 3 gives 0x300 + 0xE0 =
	// 0x3E0.
	return CacheKind + ((QWORD)(Owner ? Owner->Index : 0) << 8);
}

INT FViewportRenderTarget::GetWidth()
{
	return Owner ? Owner->SizeX : 0;
}

INT FViewportRenderTarget::GetHeight()
{
	return Owner ? Owner->SizeY : 0;
}

INT FViewportRenderTarget::GetFormat()
{
	// Without an owner the answer is the 32-bit format.
	return Owner && Owner->ColorBytes == 2 ? Format16Bit : Format32Bit;
}

namespace
{
	// An object of the class an "ini:" name gives (derived from Base), made
	// in the transient package; null when there is none.
	UObject* MakeConfiguredObject(UClass* Base, const TCHAR* ClassName)
	{
		UClass* Class = UObject::LoadClassByName(Base, nullptr, ClassName);
		return Class ? UObject::ConstructObject(Class, UObject::GetTransientPackage(), FName()) : nullptr;
	}

	// The console of an interaction master: the object its script class
	// keeps under "Console", or null.
	UObject* MasterConsole(UInteractionMaster* Master)
	{
		// The property is looked up by name on the master's actual class, and its offset then
		// locates the pointer inside the object.
		UObjectProperty* Property = Master ? FindField<UObjectProperty>(Master->Class, "Console") : nullptr;
		return Property ? *(UObject**)((BYTE*)Master + Property->Offset) : nullptr;
	}
}

UViewport::UViewport()
{
	RenderTarget.Owner = this;
	ByteArray.Empty();
	WordArray.Empty();
	UClient* Client = GetClient();
	if (Client)
		Client->Viewports.AddItem(this);

	Canvas = (UCanvas*)MakeConfiguredObject(UCanvas::GetClassObject(), "ini:Engine.Engine.Canvas");
	if (Canvas)
		Canvas->Init(this);
	// The game engine initialises the input object later.
	Input = (UInput*)MakeConfiguredObject(UInput::GetClassObject(), "ini:Engine.Engine.Input");

	FrameTime = LastPresentTime = GetSeconds();
	PresentWord = 0;
	ColorBytes = 4;
	ViewScaleX = ViewScaleY = 1.f;
	bCinematic = 0;
	CinematicRatio = DefaultCinematicRatio;
	FrameCameraLocation = FrameCameraVectorA = FrameCameraVectorB = FVector(0.f, 0.f, 0.f);
	CurrentSceneNode = nullptr;
	bPrecaching = 0;
	RecursionMask = 1;
	bWaitForVerticalSync = 0;
	SceneDrawing[0] = SceneDrawing[1] = nullptr;
	RenderInterface = nullptr;

	InteractionMaster = Client ? Client->InteractionMaster : nullptr;
	if (InteractionMaster)
		Console = MasterConsole((UInteractionMaster*)InteractionMaster);
}

UViewport::~UViewport() {}

UClient* UViewport::GetClient() const
{
	return Cast<UClient>(Outer);
}

void UViewport::UpdateInput(FLOAT DeltaSeconds)
{
	// While input is not ready, held keys are not updated either.
	if (!InputReady())
		return;
	// NoDeviceRead skips only the device: the held keys below still get their update, with -1 as
	// the delta.
	if (DeltaSeconds != NoDeviceRead)
		ReadInput(DeltaSeconds);
	if (Input)
		Input->UpdateHeldKeys(DeltaSeconds);
}

UBOOL UViewport::Lock(BYTE* HitData, INT* HitSize)
{
	FrameTime = GetSeconds();
	// Hit testing is on for this frame only when the caller passes a buffer.
	bHitTesting = HitData != nullptr;
	LockCount++;
	// With no render device the interface is null and Lock returns 0.
	RenderInterface = RenderDevice ? RenderDevice->Lock(this, HitData, HitSize) : nullptr;
	RecursionMask = Actor && Actor->RendMap == 8 ? 16 : 1;
	return RenderInterface != nullptr;
}

void UViewport::Unlock()
{
	if (RenderDevice)
		RenderDevice->Unlock(RenderInterface);
	bPresented = 1;
}

void UViewport::Present()
{
	bPresented = 0;
	if (RenderDevice)
		RenderDevice->Present(this);
	// This is the time Lock took at the start of the frame, not the moment of presenting.
	LastPresentTime = FrameTime;
	PresentWord = 0;
}

UBOOL UViewport::SetMouseCapture(UBOOL On)
{
	// Both states are reduced to 0 or 1, so that the comparison below sees a real change and not
	// two different non-zero values.
	const UBOOL Old = MouseCaptured ? 1 : 0;
	MouseCaptured = On ? 1 : 0;
	UClient* Client = GetClient();
	// The engine is told only while it runs and only when the state changed: 8 for captured, 16
	// for released.
	if (EngineRunning && Client && Client->Engine && Old != (UBOOL)MouseCaptured)
		Client->Engine->MouseCaptureNotify(this, MouseCaptured ? 8 : 16, 0, 0);
	return Old;
}

UBOOL UViewport::IsStandardRenderMode()
{
	if (!Actor)
		return 0;
	const INT Mode = Actor->RendMap;
	ULevel* Level = Actor->OwningLevel;
	// With BSP nodes the test lists the modes allowed, without them the modes refused. Mode 5
	// therefore counts as standard only in a level without nodes, mode 14 in both.
	if (Level && Level->Model && Level->Model->NodeList.Num > 0)
		return Mode == 1 || Mode == 13 || Mode == 14 || Mode == 15;
	switch (Mode)
	{
	case 16:
	case 18:
	case 20:
	case 21:
	case 26:
	case 30:
	case 31:
	case 34:
		return 0;
	default:
		return 1;
	}
}

void UViewport::Serialize(const TCHAR* Text, EName Event)
{
	// Null text is sent on as an empty string, and the event name travels as a float.
	if (InteractionMaster)
		((UInteractionMaster*)InteractionMaster)->DispatchMessage(FString(Text ? Text : ""), (FLOAT)Event);
}

void UViewport::Destroy()
{
	UClient* Client = GetClient();
	UAudioSubsystem* Audio = Client && Client->Engine ? Client->Engine->Audio : nullptr;
	// The audio system must let go of this viewport before it is destroyed, or it would keep a
	// dangling pointer.
	if (Audio && Audio->GetViewport() == this)
		Audio->SetViewport(nullptr);
	Close();
	// Walking the addresses of the members lets each one be set to null after its object is
	// deleted.
	for (UObject** Owned : {(UObject**)&Input, &Console, (UObject**)&Canvas})
		if (*Owned)
		{
			DeleteObject(*Owned);
			*Owned = nullptr;
		}
	if (RenderDevice)
	{
		// A device that the engine also holds is only flushed for this viewport, since the engine
		// goes on using it. A device of the viewport's own is shut down and deleted.
		if (Client && Client->Engine && Client->Engine->RenderDevice == RenderDevice)
			RenderDevice->Flush(this);
		else
		{
			RenderDevice->Exit(this);
			DeleteObject(RenderDevice);
		}
		RenderDevice = nullptr;
	}
	// Running from the end keeps the remaining indices valid when an entry is removed.
	if (Client)
		for (INT i = Client->Viewports.Num - 1; i >= 0; i--)
			if (Client->Viewports[i] == this)
				Client->Viewports.Remove(i);
	// State is a reference to the array slot, so the null below clears the member itself.
	for (FViewportDrawState*& State : SceneDrawing)
	{
		EngineDelete(State);
		State = nullptr;
	}
	UPlayer::Destroy();
}

void UViewport::Serialize(FArchive& Ar)
{
	UPlayer::Serialize(Ar);
	Ar.SerializeObjectRef(Console);
	Ar.SerializeObjectRef(ExtraObject);
	Ar.SerializeObjectRef(*(UObject**)&Canvas);
	Ar.SerializeObjectRef(*(UObject**)&RenderDevice);
	Ar.SerializeObjectRef(*(UObject**)&Input);
}
