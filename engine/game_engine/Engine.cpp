/*
 * Sets up, serves and takes down the engine object that the main loop and the viewports talk to.
 * Init prepares the names, the URL code, the scratch memory, the cache and the random seed before
 * it makes objects and loads the script parts of native classes. Exec offers a command to one
 * handler after another until one takes it. Client work such as gamma and typed characters goes
 * through ClientLink, and Destroy lets go of what Init and CreateAudioSubsystem set up.
 */
#include "engine/game_engine/Engine.h"
#include "core/base/CoreHost.h"
#include "core/base/CoreGlobals.h"
#include "core/base/MemCache.h"
#include "core/base/Random.h"
#include "core/config/URL.h"
#include "core/containers/TextParse.h"
#include "core/object/CoreStartup.h"
#include "core/object/Property.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/EngineNames.h"
#include "engine/game_engine/GlobalTempObjects.h"
#include "engine/level/Primitive.h"
#include "platform/ImageSection.h"

#include <cstddef>

IMPLEMENT_CLASS_FULL(UEngine, "Engine", "Engine", CF_Abstract | CF_Config | CF_Transient, "System", &UEngine::StaticConstructor)

#define NATIVE_MEMBER_CLASS UEngine
#define NATIVE_MEMBER_NAME "Engine"
#define NATIVE_MEMBER_FILE "engine/game_engine/EngineMembers.inc"
#include "core/object/NativeMemberRows.inc"

ENGINE_IMAGE_DATA FMemStack EngineMemStack;

namespace
{
	constexpr INT EngineMemStackChunk = 65536;
	constexpr INT EngineCacheBytes = 102400;
	constexpr INT EngineCacheItems = 1024;
	// The load flags of a native class's script part; a class without one
	// (no package file, or no such export) is left as it is.
	constexpr DWORD ScriptPartLoadFlags = 0x2002;

	// What a memory stack holds: each chunk's data plus its header.
	INT MemStackBytes(const FMemStack& Stack)
	{
		INT Bytes = 0;
		// An empty stack has no top chunk and gives 0. Two chunks of 65536 bytes give 131072 plus
		// two headers.
		for (const FMemStack::FChunk* Chunk = Stack.TopChunk; Chunk; Chunk = Chunk->Next)
			Bytes += Chunk->DataSize + (INT)sizeof(FMemStack::FChunk);
		return Bytes;
	}
}

UEngine::~UEngine() {}

void UEngine::StaticConstructor(UObject* Defaults)
{
	DeclareNativeProperty<UIntProperty>(Defaults->Class, "CacheSizeMegs", offsetof(UEngine, CacheSizeMegs), PF_Config);
	// The sound flag: bit 0 of the flag word.
	DeclareNativeProperty<UBoolProperty>(Defaults->Class, "SoundAllowed", offsetof(UEngine, EngineFlags), PF_Config);
}

void UEngine::Init()
{
	RegisterEngineNames();
	FURL::StaticInit();
	EngineMemStack.Init(EngineMemStackChunk);
	GlobalMemCache.Init(EngineCacheBytes, EngineCacheItems);
	SeedRandom((INT)CoreHost->RandomSeed());

	CylinderPrimitive = (UPrimitive*)ConstructObject(UPrimitive::GetClassObject(), GetTransientPackage(), FName(), 0);
	if (CylinderPrimitive)
	{
		CylinderPrimitive->BoundingBox = FBox();
		CylinderPrimitive->BoundingSphere = FSphere();
	}
	// The root set keeps the engine alive, and Serialize reports CylinderPrimitive from there.
	// GlobalTempObjects is a global that Serialize does not report, so it needs a root entry of
	// its own.
	AddToRoot(this);

	GlobalTempObjects = (UGlobalTempObjects*)ConstructObject(UGlobalTempObjects::GetClassObject(), GetTransientPackage(), FName(), 0);
	AddToRoot(GlobalTempObjects);

	// The script part of every class registered natively and not loaded
	// yet, from its package. A class whose package or script part is
	// missing stays native only. The table grows while loading; the
	// classes loaded then have their loader already.
	UClass* ClassClass = UClass::GetClassObject();
	// The count is read again on each pass, so objects added by the loads below are visited too.
	for (INT i = 0; i < GetObjectCount(); i++)
	{
		UObject* Object = GetObjectAt(i);
		if (!Object || !Object->IsA(ClassClass) || Object->Loader)
			continue;
		LoadObjectByName(ClassClass, Object->Outer, Object->GetName(), nullptr, ScriptPartLoadFlags);
	}
}

UBOOL UEngine::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
	if (GlobalSystem && GlobalSystem->Exec(Cmd, Ar))
		return 1;
	if (ExecObjectCommand(Cmd, Ar))
		return 1;
	if (GlobalMemCache.Exec(Cmd, Ar))
		return 1;
	// This comes before the engine's own words, so a client that takes FLUSH or CRACKURL keeps
	// them from the code below.
	if (ClientLink->HasClient() && ClientLink->ExecClient(Cmd, Ar))
		return 1;
	if (Audio && Audio->Exec(Cmd, Ar))
		return 1;

	// Parsing moves Str and leaves Cmd alone. After CRACKURL matches, Str holds the rest of the
	// line, which is the URL to take apart.
	const TCHAR* Str = Cmd;
	if (ParseCommandWord(Str, "FLUSH"))
	{
		FlushCaches();
		Ar.Log("Flushed engine caches");
		return 1;
	}
	if (ParseCommandWord(Str, "CRACKURL"))
	{
		FURL URL(nullptr, Str, TK_Absolute);
		if (URL.Valid)
		{
			Ar.Logf("     Protocol: %s", *URL.Protocol);
			Ar.Logf("         Host: %s", *URL.Host);
			Ar.Logf("         Port: %i", URL.Port);
			Ar.Logf("          Map: %s", *URL.Map);
			Ar.Logf("   NumOptions: %i", URL.Options.Num);
			for (INT i = 0; i < URL.Options.Num; i++)
				Ar.Logf("     Option %i: %s", i, *URL.Options[i]);
			Ar.Logf("       Portal: %s", *URL.Portal);
			Ar.Logf("       String: '%s'", *URL.ToString(0));
		}
		else
			Ar.Log("BAD URL");
		// A bad URL also answers 1: the command was recognised, only its argument failed.
		return 1;
	}
	return 0;
}

void UEngine::CreateAudioSubsystem()
{
	if (!IsSoundAllowed() || !EngineIsClient || ParseSwitch(GetCommandLineText(), "NOSOUND") || Audio)
		return;
	UClass* AudioClass = LoadClassByName(UAudioSubsystem::GetClassObject(), nullptr, "ini:Engine.Engine.AudioDevice");
	if (AudioClass)
		Audio = (UAudioSubsystem*)ConstructObject(AudioClass, GetTransientPackage(), FName(), 0);
}

void UEngine::FlushCaches()
{
	GlobalMemCache.Flush(0, ~0u);
	if (ClientLink->HasClient())
		ClientLink->FlushClient();
}

void UEngine::UpdateGamma()
{
	if (ClientLink->HasClient())
		ClientLink->UpdateGamma();
}

void UEngine::RestoreGamma()
{
	if (ClientLink->HasClient())
		ClientLink->RestoreGamma();
}

UBOOL UEngine::KeyType(UObject* Viewport, BYTE Key, TCHAR Character)
{
	// Characters typed while the engine is not running are dropped as not taken. No HasClient test
	// is needed, since the base link answers 0.
	if (!EngineRunning)
		return 0;
	return ClientLink->ProcessKeyType(Viewport, Key, Character);
}

void UEngine::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	Ar.SerializeObjectRef(*(UObject**)&CylinderPrimitive);
	Ar.SerializeObjectRef(*(UObject**)&Client);
	Ar.SerializeObjectRef(*(UObject**)&Audio);
	Ar.SerializeObjectRef(*(UObject**)&RenderDevice);
	// Memory is counted only for archives that neither load nor save, so these sizes never reach a
	// saved file.
	if (!Ar.IsLoading && !Ar.IsSaving)
	{
		auto Count = [&Ar](INT Bytes) { Ar.CountBytes(Bytes, Bytes); };
		Count(MemStackBytes(CoreStartupState.MainMemStack));
		Count((INT)sizeof(GlobalMemCache.HashItems));
		Count(GlobalMemCache.NumItems * (INT)sizeof(FCacheItem));
		Count(GlobalMemCache.MemSize);
		Count(MemStackBytes(EngineMemStack));
		Count(MemStackBytes(CoreStartupState.FrameMemStack));
	}
}

void UEngine::Destroy()
{
	RemoveFromRoot(this);
	Audio = nullptr;
	Client = nullptr;
	FURL::StaticExit();
	FMemStack::FreeSpareChunks();
	// An engine destroyed before Init ran has no cache to shut down.
	if (GlobalMemCache.Initialized)
		GlobalMemCache.Exit(1);
	UObject::Destroy();
}
