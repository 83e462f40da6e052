/*
 * Registers the abstract device class and declares the settings that its devices take from
 * configuration. The class registration is handed StaticConstructor, which ties each setting's
 * name to the offset of a native member and then sets a default value.
 */
#include "engine/render/RenderDevice.h"
#include "core/object/Class.h"

IMPLEMENT_CLASS_FULL(URenderDevice, "Engine", "RenderDevice", CF_Abstract | CF_Config, "System", &URenderDevice::StaticConstructor)

#define NATIVE_MEMBER_CLASS URenderDevice
#define NATIVE_MEMBER_NAME "RenderDevice"
#define NATIVE_MEMBER_FILE "engine/render/RenderDeviceMembers.inc"
#include "core/object/NativeMemberRows.inc"

void URenderDevice::StaticConstructor(UObject* Defaults)
{
	UClass* Class = Defaults->Class;
	// The name is what the configuration uses and the offset is where the value lands, so each
	// property type must match its member: the switches point at whole words, not at single bits.
	DeclareNativeProperty<UBoolProperty>(Class, "HighDetailActors", offsetof(URenderDevice, HighDetailActorsWord), PF_Config);
	DeclareNativeProperty<UBoolProperty>(Class, "SuperHighDetailActors", offsetof(URenderDevice, SuperHighDetailActorsWord), PF_Config);
	DeclareNativeProperty<UStrProperty>(Class, "Description", offsetof(URenderDevice, Description), PF_Config);
	DeclareNativeProperty<UIntProperty>(Class, "DescFlags", offsetof(URenderDevice, DescFlags), PF_Config);
	DeclareNativeProperty<UBoolProperty>(Class, "DetailTextures", offsetof(URenderDevice, DetailTexturesWord), PF_Config);
	DeclareNativeProperty<UBoolProperty>(Class, "UseCompressedLightmaps", offsetof(URenderDevice, UseCompressedLightmapsWord), PF_Config);
	DeclareNativeProperty<UBoolProperty>(Class, "UseStencil", offsetof(URenderDevice, UseStencilWord), PF_Config);
	DeclareNativeProperty<UBoolProperty>(Class, "Projectors", offsetof(URenderDevice, ProjectorsWord), PF_Config);
	// Projectors are drawn unless the device's section turns them off.
	((URenderDevice*)Defaults)->ProjectorsWord = 1;
}
