#pragma once
#include "core/base/Types.h"

// Object flags (UObject::Flags).
enum EObjectFlags : DWORD
{
	OF_ActorMark = 0x00000001,
	OF_Unreached = 0x00000002,
	OF_Importable = 0x00000004,
	OF_TagImp = 0x00000008,          // package saver: referenced from the package
	OF_TagExp = 0x00000010,          // package saver: saved in the package
	OF_SingularRunning = 0x00000020, // a singular script function runs on the object
	OF_NeedsMarking = 0x00000040,
	OF_PerObjectLocalized = 0x00000100,
	OF_NeedLoad = 0x00000200,
	OF_Discarded = 0x00000400,
	OF_DataUnread = 0x00000800,   // the package loader found the object's data damaged, or its file already so
	OF_StateChanged = 0x00001000, // script state machine: the state was changed
	OF_InEndState = 0x00002000,   // script state machine: inside the "EndState" event
	OF_Suppress = 0x00001000,     // on names: a silenced log event
	OF_Transient = 0x00004000,
	OF_Preloading = 0x00008000, // the package loader reads the object's data
	OF_LoadContextA = 0x00010000,
	OF_LoadContextB = 0x00020000,
	OF_LoadContextC = 0x00040000,
	OF_RegisteredNative = 0x00080000, // class objects built by native registration
	OF_LoadContextD = 0x00100000,
	OF_LoadContextE = 0x00200000,
	OF_LoadContextF = 0x00400000,
	OF_DestroyStarted = 0x00800000,
	OF_NeedPostLoad = 0x01000000,
	OF_HasStateFrame = 0x02000000,
	OF_Native = 0x04000000,
	OF_KeepOnRecreate = 0x08000000,
	OF_ErrorShutdownDone = 0x10000000,
	OF_PostLoaded = 0x20000000,
	OF_HeapAllocated = 0x40000000,
	OF_Destroyed = 0x80000000,

	// Bits kept when an object is re-created in place.
	OF_KeptOnReuse = OF_Native | OF_KeepOnRecreate | OF_PerObjectLocalized,
	// The flags every native class object is registered with.
	OF_NativeClassFlags = OF_Native | OF_Transient | OF_Importable | OF_RegisteredNative,
};

// Class flags (UClass::ClassFlags).
enum EClassFlags : DWORD
{
	CF_Abstract = 0x00000001,
	CF_NativeBuiltA = 0x00000002,
	CF_Config = 0x00000004,
	CF_Transient = 0x00000008,
	CF_NativeBuiltB = 0x00000010,
	CF_Localized = 0x00000020,
	CF_Resource = 0x00000040,
	CF_KeepLoader = 0x00000080,
	CF_Bit200 = 0x00000200,
	CF_PerObjectConfig = 0x00000400,
	CF_NativeReplication = 0x00000800,
	CF_IsProperty = 0x00008000,
	CF_IsObjectProperty = 0x00010000,
	CF_IsBoolProperty = 0x00020000,
	CF_IsState = 0x00040000,
	CF_IsFunction = 0x00080000,
	CF_InlineObject = 0x00200000,
	CF_NeverReuse = 0x01000000, // never found and reused by name; unnamed ones are "Transient"
	CF_GameQuery = 0x02000000,
	CF_NetClass = 0x04000000,
	CF_NoBind = 0x08000000,
	CF_SmallObject = 0x10000000, // offline build: objects from the small-block pool

	CF_NativeRegistered = CF_NativeBuiltA | CF_NativeBuiltB,
	CF_Inherit = 0x030F86EC,
};

// Function flags (UFunction::FunctionFlags).
enum EFunctionFlags : DWORD
{
	FF_Singular = 0x00000020,
	FF_Net = 0x00000040,
	FF_NetReliable = 0x00000080,
	FF_Simulated = 0x00000100,
	FF_Exec = 0x00000200,
	FF_Native = 0x00000400,
	FF_Event = 0x00000800,
	FF_NotReplicated = 0x00002000,
	// The same bit as a function's own: a static function, which no
	// remote call routes.
	FF_Static = 0x00002000,
};

// State flags (UState::StateFlags).
enum EStateFlags : DWORD
{
	SF_Auto = 0x00000002,
	SF_Simulated = 0x00000004,
};

// Property flags (UProperty::PropFlags).
enum EPropertyFlags : DWORD
{
	PF_Const = 0x00000002,
	PF_Input = 0x00000004,
	PF_InlineExport = 0x00000008,
	PF_OptionalParm = 0x00000010,
	PF_Net = 0x00000020,
	PF_Parm = 0x00000080,
	PF_OutParm = 0x00000100,
	PF_ReturnParm = 0x00000400,
	PF_Native = 0x00001000,
	PF_Transient = 0x00002000,
	PF_Config = 0x00004000,
	PF_Localized = 0x00008000,
	PF_Travel = 0x00010000,
	PF_GlobalConfig = 0x00040000,
	PF_NeedsCtor = 0x00400000,
	PF_InlineObject = 0x04000000,
	PF_Deprecated = 0x20000000,
	PF_InstancedRef = 0x80000000,
};
