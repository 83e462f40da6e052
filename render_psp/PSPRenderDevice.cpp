/*
 * Connects the engine's device calls to one global render interface, which Init creates and the
 * Exit of its owning device destroys. A frame runs through Lock, Unlock and Present in that order.
 * Lock chooses between the real interface and the one that draws nothing, and keeps the choice in
 * LastFrameUnshaded for Present, which gets no interface to judge by. The console toggles sit
 * apart in a shared array that drawing code reads through PSPToggleSwitch.
 */
#include "render_psp/PSPRenderDevice.h"
#include "core/base/Memory.h"
#include "core/containers/CString.h"
#include "core/containers/TextParse.h"
#include "engine/game_engine/Viewport.h"
#include "platform/ImageSection.h"
#include "render_psp/GEFrame.h"
#include "render_psp/PSPRenderInterface.h"

IMPLEMENT_CLASS(UPSPRenderDevice, "PSPRender", "PSPRenderDevice", CF_Config)

#define NATIVE_MEMBER_CLASS UPSPRenderDevice
#define NATIVE_MEMBER_NAME "PSPRenderDevice"
#define NATIVE_MEMBER_FILE "render_psp/PSPRenderDeviceMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	ENGINE_IMAGE_DATA INT PSPToggles[PSP_TOGGLE_COUNT] = {};
	// Whether the last Lock answered the unshaded interface: its frame has
	// nothing to present.
	UBOOL LastFrameUnshaded = 0;

	UClass* RegisterPSPRenderDevice()
	{
		UClass* Class = UPSPRenderDevice::GetClassObject();
		Class->NativeMembers = &UPSPRenderDevice::MemberList;
		return Class;
	}
}

const FPSPRenderClassAccessor PSPRenderClassAccessors[PSPRenderClassCount] = {&RegisterPSPRenderDevice};

UPSPRenderDevice::UPSPRenderDevice() = default;

UPSPRenderDevice::~UPSPRenderDevice()
{
	if (GPSPRenderInterface && GPSPRenderInterface->Owner == this)
		Exit(nullptr);
	DeviceArray.Empty();
}

UBOOL UPSPRenderDevice::Init()
{
	// An interface made by another device also counts as success, but its Owner stays that device,
	// so Exit on this one leaves it alone.
	if (GPSPRenderInterface)
		return 1;
	GPSPRenderInterface = new (EC_EngineNew) FPSPRenderInterface(this);
	GPSPRenderInterface->Initialise();
	return 1;
}

UBOOL UPSPRenderDevice::SetResolution(UObject* Viewport, INT Width, INT Height, UBOOL Fullscreen, INT ColorBytes)
{
	(void)Viewport;
	(void)Width;
	(void)Height;
	(void)Fullscreen;
	(void)ColorBytes;
	return 0;
}

void UPSPRenderDevice::Exit(UObject* Viewport)
{
	if (!GPSPRenderInterface || GPSPRenderInterface->Owner != this)
		return;
	// Resource copies go first, while the interface still exists. The pointer is cleared last, so
	// the null tests elsewhere hold and a later Init can build a new interface.
	Flush(Viewport);
	GPSPRenderInterface->Shutdown();
	EngineDelete(GPSPRenderInterface);
	GPSPRenderInterface = nullptr;
}

void UPSPRenderDevice::Flush(UObject* Viewport)
{
	(void)Viewport;
	if (GPSPRenderInterface)
		GPSPRenderInterface->FlushResources();
}

void UPSPRenderDevice::FlushResource(QWORD CacheId)
{
	if (GPSPRenderInterface)
		GPSPRenderInterface->Resources.Remove(CacheId);
}

UBOOL UPSPRenderDevice::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
	(void)Ar;
	const TCHAR* Rest = Cmd;
	if (!ParseCommandWord(Rest, "PSPToggle"))
		return 0;
	static const TCHAR* const Names[PSP_TOGGLE_COUNT] = {"Terrain", "StaticMesh", "Skeletal", "Fans", "Tiles"};
	// Names are tried in table order, not typed order: "Tiles Terrain" flips only Terrain, index
	// 0.
	for (INT i = 0; i < PSP_TOGGLE_COUNT; i++)
		if (StrFindNoCase(Rest, Names[i]))
		{
			PSPToggles[i] = !PSPToggles[i];
			break;
		}
	return 1;
}

FRenderInterface* UPSPRenderDevice::Lock(UObject* Viewport, BYTE* HitData, INT* HitSize)
{
	(void)HitData;
	(void)HitSize;
	if (!GPSPRenderInterface)
		return nullptr;
	UViewport* Target = Cast<UViewport>(Viewport);
	// Without a viewport to cast, the precache exception cannot apply and the shading switch alone
	// decides.
	LastFrameUnshaded = !PSPFramesShaded() && !(Target && Target->bPrecaching);
	if (LastFrameUnshaded)
		return PSPUnshadedInterface();
	GPSPRenderInterface->BeginFrame(Viewport);
	return GPSPRenderInterface;
}

void UPSPRenderDevice::Unlock(FRenderInterface* RI)
{
	// The unshaded interface never had BeginFrame called, so there is no frame to end.
	if (GPSPRenderInterface && RI != PSPUnshadedInterface())
		GPSPRenderInterface->EndFrame();
}

void UPSPRenderDevice::Present(UObject* Viewport)
{
	(void)Viewport;
	if (GPSPRenderInterface && !LastFrameUnshaded)
		PresentGEFrame();
}

INT PSPToggleSwitch(INT Which)
{
	return Which >= 0 && Which < PSP_TOGGLE_COUNT ? PSPToggles[Which] : 0;
}
