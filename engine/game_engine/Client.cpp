/*
 * Implements the client's life cycle, display settings and texture detail lookup. Construction
 * publishes the client through CurrentClient and ClientLink, Init then attaches the engine and an
 * optional save manager, and Destroy withdraws all of these. Console commands and property edits
 * both end with values in range, a gamma update through the engine and a saved configuration.
 * Commands that are not display settings pass on to the save manager. The viewport array may hold
 * null entries, so code that walks it tests each one.
 */
#include "engine/game_engine/Client.h"
#include "core/base/CoreGlobals.h"
#include "core/containers/TextParse.h"
#include "core/object/CoreStartup.h"
#include "core/object/Property.h"
#include "engine/framework/Interactions.h"
#include "engine/game_engine/Engine.h"
#include "engine/game_engine/LoadSaveManagerLink.h"
#include "engine/game_engine/Viewport.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

IMPLEMENT_CLASS_FULL(UClient, "Engine", "Client", CF_Abstract | CF_Config, "System", &UClient::StaticConstructor)

#define NATIVE_MEMBER_CLASS UClient
#define NATIVE_MEMBER_NAME "Client"
#define NATIVE_MEMBER_FILE "engine/game_engine/ClientMembers.inc"
#include "core/object/NativeMemberRows.inc"

ENGINE_IMAGE_DATA UClient* CurrentClient = nullptr;

namespace
{
	// The position in this list is the value stored in the detail bytes, from UltraHigh as 0 to
	// UltraLow as 8. Reordering it would change the meaning of saved settings, and changing its
	// length moves the midpoint that GetTextureDetailOffset subtracts.
	const TCHAR* const TextureDetailNames[] = {"UltraHigh", "VeryHigh", "High", "Higher", "Normal", "Lower", "Low", "VeryLow", "UltraLow"};

	// A configuration property with its category (the category only
	// groups the setting for editors).
	template<class T, class... A> T* DeclareSetting(UClass* Class, const TCHAR* Name, INT Offset, const TCHAR* Category, A... Extra)
	{
		// Allocation and construction are separate steps: the object is allocated inside the class
		// first, then the property is built in that memory. Extra carries constructor arguments
		// that only some property types take, such as the enumeration of a byte property.
		T* Property = (T*)UObject::AllocateObject(T::GetClassObject(), Class, FName(Name), OF_Importable, nullptr, GlobalError);
		if (Property)
			new (Property) T(ECppProperty::Native, Offset, Category, PF_Config, Extra...);
		return Property;
	}

	FLOAT Clamp(FLOAT Value, FLOAT Low, FLOAT High) { return Value < Low ? Low : Value > High ? High
																							  : Value; }

	// A command's decimal argument.
	FLOAT DecimalArgument(const TCHAR* Text) { return (FLOAT)atof(Text); }
}

UClient::UClient()
{
	Viewports.Empty();
	// The link is a member of this object, so ClientLink points into the client from here on and
	// must be withdrawn before the client goes away.
	EngineClientLink.Client = this;
	CurrentClient = this;
	SetClientLink(&EngineClientLink);
}

void UClient::StaticConstructor(UObject* Defaults)
{
	UClass* Class = Defaults->Class;
	// Made before the settings are declared, because the texture detail properties below take the
	// enumeration as an argument.
	UEnum* Enum = (UEnum*)AllocateObject(UEnum::GetClassObject(), Class, FName("ETextureDetail", FNAME_Add), 0, nullptr, GlobalError);
	if (Enum)
	{
		new (Enum) UEnum((UEnum*)nullptr);
		for (const TCHAR* Name : TextureDetailNames)
			*Enum->Names.AddNew() = FName(Name, FNAME_Add);
	}
	((UClient*)Defaults)->TextureDetailEnum = Enum;

	// Each offset binds a setting to a native field, so the property class has to suit that
	// field's type. The boolean settings bind to members whose names end in Word, while the
	// property itself keeps the plain name.
	DeclareSetting<UIntProperty>(Class, "WindowedViewportX", offsetof(UClient, WindowedViewportX), "Client");
	DeclareSetting<UIntProperty>(Class, "WindowedViewportY", offsetof(UClient, WindowedViewportY), "Client");
	DeclareSetting<UIntProperty>(Class, "FullscreenViewportX", offsetof(UClient, FullscreenViewportX), "Client");
	DeclareSetting<UIntProperty>(Class, "FullscreenViewportY", offsetof(UClient, FullscreenViewportY), "Client");
	DeclareSetting<UFloatProperty>(Class, "Brightness", offsetof(UClient, Brightness), "Display");
	DeclareSetting<UFloatProperty>(Class, "Contrast", offsetof(UClient, Contrast), "Display");
	DeclareSetting<UFloatProperty>(Class, "Gamma", offsetof(UClient, Gamma), "Display");
	DeclareSetting<UBoolProperty>(Class, "CaptureMouse", offsetof(UClient, CaptureMouseWord), "Display");
	DeclareSetting<UByteProperty>(Class, "TextureDetailWorld", offsetof(UClient, TextureDetailWorld), "Display", Enum);
	DeclareSetting<UByteProperty>(Class, "TextureDetailPlayerSkin", offsetof(UClient, TextureDetailPlayerSkin), "Display", Enum);
	DeclareSetting<UByteProperty>(Class, "TextureDetailWeaponSkin", offsetof(UClient, TextureDetailWeaponSkin), "Display", Enum);
	DeclareSetting<UByteProperty>(Class, "TextureDetailTerrain", offsetof(UClient, TextureDetailTerrain), "Display", Enum);
	DeclareSetting<UByteProperty>(Class, "TextureDetailInterface", offsetof(UClient, TextureDetailInterface), "Display", Enum);
	DeclareSetting<UByteProperty>(Class, "TextureDetailRenderMap", offsetof(UClient, TextureDetailRenderMap), "Display", Enum);
	DeclareSetting<UByteProperty>(Class, "TextureDetailLightmap", offsetof(UClient, TextureDetailLightmap), "Display", Enum);
	DeclareSetting<UBoolProperty>(Class, "ScreenFlashes", offsetof(UClient, ScreenFlashesWord), "Display");
	DeclareSetting<UBoolProperty>(Class, "NoLighting", offsetof(UClient, NoLightingWord), "Display");
	DeclareSetting<UFloatProperty>(Class, "MinDesiredFrameRate", offsetof(UClient, MinDesiredFrameRate), "Display");
	DeclareSetting<UBoolProperty>(Class, "Decals", offsetof(UClient, DecalsWord), "Display");
	DeclareSetting<UBoolProperty>(Class, "NoDynamicLights", offsetof(UClient, NoDynamicLightsWord), "Display");
	DeclareSetting<UBoolProperty>(Class, "NoFractalAnim", offsetof(UClient, NoFractalAnimWord), "Display");
	DeclareSetting<UBoolProperty>(Class, "Coronas", offsetof(UClient, CoronasWord), "Display");
	DeclareSetting<UBoolProperty>(Class, "DecoLayers", offsetof(UClient, DecoLayersWord), "Display");
	DeclareSetting<UBoolProperty>(Class, "Projectors", offsetof(UClient, ProjectorsWord), "Display");
	DeclareSetting<UBoolProperty>(Class, "ReportDynamicUploads", offsetof(UClient, ReportDynamicUploadsWord), "Display");
}

void UClient::Init(UEngine* InEngine)
{
	Engine = InEngine;
	// A class that is not named, cannot be loaded, is no manager or cannot
	// be made leaves the client without a manager (never a fatal error).
	UClass* Base = LoadSaveManagerLink->GetManagerClass();
	// Starts empty, so a setting that is absent or blank fails the test below and no load is
	// attempted.
	TCHAR ClassName[256] = "";
	UClass* ManagerClass = nullptr;
	if (Base && ReadObjectNameConfig("System", "Engine.Engine", "LoadSaveManager", ClassName, (INT)sizeof(ClassName)) && ClassName[0])
		ManagerClass = Cast<UClass>(LoadObjectByName(UClass::GetClassObject(), nullptr, ClassName));
	// The configuration can name any class, so the ancestry is checked before an object is made
	// and handed to the link as a manager.
	if (ManagerClass && !ManagerClass->IsChildOf(Base))
		ManagerClass = nullptr;
	LoadSaveManager = ManagerClass ? ConstructObject(ManagerClass, GetTransientPackage(), FName()) : nullptr;
	if (LoadSaveManager)
		LoadSaveManagerLink->InitManager(LoadSaveManager, this);
}

void UClient::Flush()
{
	// An entry can be null after loading, when the stored object was no viewport, and a viewport
	// can be without a render device.
	for (INT i = 0; i < Viewports.Num; i++)
		if (UViewport* V = Viewports[i]; V && V->RenderDevice)
			V->RenderDevice->Flush(V);
}

void UClient::UpdateGamma()
{
	for (INT i = 0; i < Viewports.Num; i++)
		if (UViewport* V = Viewports[i]; V && V->RenderDevice)
			V->RenderDevice->UpdateGamma(V);
}

void UClient::RestoreGamma()
{
	for (INT i = 0; i < Viewports.Num; i++)
		if (UViewport* V = Viewports[i]; V && V->RenderDevice)
			V->RenderDevice->RestoreGamma(V);
}

UViewport* FirstViewportOf(const UClient* Client)
{
	return Client && Client->Viewports.Num > 0 ? Client->Viewports[0] : nullptr;
}

// Setting refers to one of the client's own fields. It is stored first because the gamma update
// and the save that follow work from the fields, not from Value. The save comes before the
// viewport test, so the setting persists even when there is no player to notify.
void UClient::ApplyDisplaySetting(FLOAT& Setting, FLOAT Value, const TCHAR* MessageFormat, bool WholeTenths)
{
	Setting = Value;
	if (Engine)
		Engine->UpdateGamma();
	SaveConfig(PF_Config);
	UViewport* Viewport = FirstViewportOf(this);
	if (!Viewport || !Viewport->Actor)
		return;
	TCHAR Text[64];
	// The format must match the branch: an integer conversion for tenths, a floating one
	// otherwise. A brightness of 0.5 is reported as 5, a gamma of 1.5 as 1.5.
	if (WholeTenths)
		snprintf(Text, sizeof(Text), MessageFormat, (INT)(Value * 10.f));
	else
		snprintf(Text, sizeof(Text), MessageFormat, (double)Value);
	// This is the parameter block of the script event, so the fields must keep the order and types
	// of ClientMessage's parameters.
	struct
	{
		FString Message;
		FName Type;
	} Parms = {FString(Text), FName()};
	CallEventWith((UObject*)Viewport->Actor, FName("ClientMessage", FNAME_Add), &Parms, sizeof(Parms));
}

UBOOL UClient::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
	// Str advances past a matched word to its argument, while Cmd stays whole for the save manager
	// at the end.
	const TCHAR* Str = Cmd;
	if (ParseCommandWord(Str, "BRIGHTNESS"))
	{
		// No argument resets to 0.5. A plus sign turns 0.5 into 0.6 and wraps to 0 from 0.9
		// upward; a typed 3 is clamped to 1. Text that is not a number reads as 0.
		FLOAT Value = 0.5f;
		if (*Str == '+')
			Value = Brightness < 0.9f ? Brightness + 0.1f : 0.f;
		else if (*Str)
			Value = Clamp(DecimalArgument(Str), 0.f, MaxBrightness);
		ApplyDisplaySetting(Brightness, Value, "Brightness %i", true);
		return 1;
	}
	if (ParseCommandWord(Str, "CONTRAST"))
	{
		// The plus sign wraps at the brightness bound although a contrast
		// may go up to 2: the stepping only covers the lower half.
		FLOAT Value = 0.5f;
		// A contrast of 1.5, which can be typed, therefore steps to 0 and not to 1.6.
		if (*Str == '+')
			Value = Contrast < 0.9f ? Contrast + 0.1f : 0.f;
		else if (*Str)
			Value = Clamp(DecimalArgument(Str), 0.f, MaxContrast);
		ApplyDisplaySetting(Contrast, Value, "Contrast %i", true);
		return 1;
	}
	if (ParseCommandWord(Str, "GAMMA"))
	{
		// The reset value here is 1. A plus sign wraps to 0.5 from 2.4 upward, and a typed 9
		// becomes 2.5.
		FLOAT Value = 1.f;
		if (*Str == '+')
			Value = Gamma < 2.4f ? Gamma + 0.1f : MinGamma;
		else if (*Str)
			Value = Clamp(DecimalArgument(Str), MinGamma, MaxGamma);
		ApplyDisplaySetting(Gamma, Value, "Gamma %1.1f", false);
		return 1;
	}
	return LoadSaveManager ? LoadSaveManagerLink->ExecManager(LoadSaveManager, Cmd, Ar) : 0;
}

INT UClient::GetTextureDetail(INT Group) const
{
	// Indexed by group number. Slot 0 is null and must never be followed, which the test for Group
	// > 0 ensures. Raising CLIENT_TEXTURE_GROUPS needs a matching entry here, since missing ones
	// would be null too.
	const BYTE UClient::*const Settings[CLIENT_TEXTURE_GROUPS] = {nullptr, &UClient::TextureDetailWorld, &UClient::TextureDetailPlayerSkin,
		&UClient::TextureDetailWeaponSkin, &UClient::TextureDetailTerrain, &UClient::TextureDetailInterface, &UClient::TextureDetailRenderMap,
		&UClient::TextureDetailLightmap};
	return Group > 0 && Group < CLIENT_TEXTURE_GROUPS ? this->*Settings[Group] : 0;
}

INT UClient::GetTextureDetailOffset(INT Group) const
{
	// Nine names give a half of 4, so UltraHigh yields 0 - 4 = -4, Normal 0 and UltraLow 4. A
	// group without a setting reads as 0 and also yields -4. Without the enumeration the raw
	// setting is returned.
	const INT Half = TextureDetailEnum ? TextureDetailEnum->Names.Num / 2 : 0;
	return GetTextureDetail(Group) - Half;
}

void UClient::PostEditChange()
{
	UObject::PostEditChange();
	// Edits write the fields directly and skip the clamping in Exec, so the ranges are enforced
	// here before the values are applied and saved.
	Brightness = Clamp(Brightness, 0.f, MaxBrightness);
	Contrast = Clamp(Contrast, 0.f, MaxContrast);
	Gamma = Clamp(Gamma, MinGamma, MaxGamma);
	if (Engine)
		Engine->UpdateGamma();
	// The call does not say which property was edited, so every texture is marked in case a detail
	// setting changed.
	for (TObjectIterator<UTexture> It; It; ++It)
		It->MarkChanged();
	SaveConfig(PF_Config);
}

void UClient::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	INT Count = Viewports.Num;
	Ar << AR_INDEX(Count);
	if (Ar.IsLoading)
	{
		Viewports.Empty();
		// A rejected count leaves the array empty, and an archive error stops the loop early.
		if (!Ar.IsError && !Ar.RejectCount(Count, 1))
			for (INT i = 0; i < Count && !Ar.IsError; i++)
			{
				UObject* Viewport = nullptr;
				Ar.SerializeObjectRef(Viewport);
				// An object that is no viewport is added as null, which keeps the later entries at
				// their stored positions.
				Viewports.AddItem(Cast<UViewport>(Viewport));
			}
	}
	else
		for (INT i = 0; i < Viewports.Num; i++)
			Ar.SerializeObjectRef(*(UObject**)&Viewports[i]);
	// Comes after the viewports in both directions; loading must read in the order that saving
	// wrote.
	Ar.SerializeObjectRef(LoadSaveManager);
}

void UClient::Destroy()
{
	// Both globals are cleared only while they still refer to this client, so destroying an older
	// one leaves a newer client installed.
	if (CurrentClient == this)
		CurrentClient = nullptr;
	if (ClientLink == &EngineClientLink)
		SetClientLink(nullptr);
	if (LoadSaveManager)
	{
		DeleteObject(LoadSaveManager);
		LoadSaveManager = nullptr;
	}
	UObject::Destroy();
}

void ReinstallClientLink()
{
	// Destroy clears CurrentClient, so a call after it leaves the present link alone.
	if (CurrentClient)
		SetClientLink(&CurrentClient->EngineClientLink);
}
