/*
 * Helpers that the engine's start, map travel and shutdown paths share. They work on what they are
 * handed plus the client, net driver and command line links, and keep almost no state of their
 * own. Start text flows from the command line through a token into a URL, whose options then pick
 * the menu to open. Level helpers accept a null level and then do nothing or answer null.
 */
#include "engine/game_engine/GameEngineShared.h"
#include "core/base/CoreGlobals.h"
#include "core/base/Memory.h"
#include "core/base/OutputDevice.h"
#include "core/base/PlatformTime.h"
#include "core/config/URL.h"
#include "core/containers/CString.h"
#include "core/containers/TextParse.h"
#include "core/object/Class.h"
#include "core/object/Property.h"
#include "engine/actor/Actor.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Interactions.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/EngineNames.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "engine/render/Texture.h"
#include "platform/audio/AudioOutput.h"

#include <cstdio>
#include <initializer_list>

ENGINE_IMAGE_DATA FSavedGameStore* SavedGameStore = nullptr;

namespace
{
	// The menu options of a URL, in the order OpenMenu takes them.
	const TCHAR* const MenuKeys[3] = {"MENU=", "MENUARG1=", "MENUARG2="};

	// The value of the first option of URL holding Key; empty when none.
	FString MenuOption(const FURL& URL, const TCHAR* Key)
	{
		FString Value;
		for (const FString& Option : URL.Options)
			if (ParseString(*Option, Key, Value))
				return Value;
		return FString();
	}
}

void BuildStartURL(FURL& URL, TCHAR* Token, INT TokenSize)
{
	FURL DefaultURL("");
	DefaultURL.LoadOptionsFromConfig("DefaultPlayer", "User");

	Token[0] = 0;
	const TCHAR* Line = GetCommandLineText();
	// "SERVER" is only a prefix: for "SERVER Foo" the second parse replaces it, leaving "Foo" in
	// Token. With nothing behind it, Token ends up empty.
	if (!ParseToken(Line, Token, TokenSize, 0))
		Token[0] = 0;
	else if (StrCompareNoCase(Token, "SERVER") == 0 && !ParseToken(Line, Token, TokenSize, 0))
		Token[0] = 0;
	// An empty token or a switch such as "-ssk" names no map, so the configured local map stands
	// in. Token is overwritten too, so the caller sees the name really used.
	if (!Token[0] || Token[0] == '-')
		StrCopyBounded(Token, TokenSize, *FURL::Defaults.LocalMap);

	URL = FURL(&DefaultURL, Token, TK_Partial);
}

void OpenURLMenu(UEngine* Engine, const FURL& URL, UObject* Controller)
{
	(void)Engine;
	if (IsOfflineBuild() || !ClientLink->HasClient() || ClientLink->GetViewportCount() <= 0)
		return;
	if (!Controller)
		Controller = ClientLink->GetViewportGUIController(ClientLink->GetViewport(0));
	if (!Controller)
		return;
	// Handed to the script event as raw memory, so the order and types of the fields must match
	// the parameters of OpenMenu.
	struct
	{
		FString Menu;
		FString Arg1;
		FString Arg2;
		INT Value;
	} Parms;
	Parms.Menu = MenuOption(URL, MenuKeys[0]);
	Parms.Arg1 = MenuOption(URL, MenuKeys[1]);
	Parms.Arg2 = MenuOption(URL, MenuKeys[2]);
	Parms.Value = 0;
	// Arguments alone open nothing: "MENUARG1=x" without "MENU=" ends here.
	if (Parms.Menu.IsEmpty())
		return;
	Controller->CallEvent(Controller->FindFunction(ENGINE_OpenMenu), &Parms);
}

void SpawnViewportPlayers(ULevel* Level, const FURL& URL)
{
	if (!Level)
		return;
	// Each viewport gets its own error text, which is dropped, so one refused spawn does not keep
	// the others from being tried.
	for (INT i = 0; i < ClientLink->GetViewportCount(); i++)
	{
		FString Error;
		Level->SpawnPlayActor(ClientLink->GetViewport(i), 2, URL, Error);
	}
}

// Writes one actor as a text block: a Class/Name line, then a braced list with one line per
// travelling value, such as "Count=5", or "Slots[2]=5" for an element of an array.
void ExportTravelActor(FOutputDevice& Ar, AActor* Actor)
{
	if (!Actor || !(Actor->ActorFlags3 & ActorTravelFlag))
		return;
	UClass* Class = Actor->GetClass();
	Ar.Logf("Class=%s Name=%s\r\n{\r\n", Class->GetPathName(), Actor->GetName());
	for (UProperty* Property = Class->PropertyList; Property; Property = Property->NextLinked)
	{
		if (!(Property->PropFlags & PF_Travel))
			continue;
		for (INT i = 0; i < Property->ArrayCount; i++)
		{
			FString Value;
			// An element that ExportText declines gets no line, so array indices in the output may
			// have gaps.
			if (!Property->ExportText(i, Value, (const BYTE*)Actor, Class->Defaults, 0))
				continue;
			Ar.Log(Property->GetName());
			if (Property->ArrayCount != 1)
				Ar.Logf("[%i]", i);
			Ar.Log("=");
			UObjectProperty* Reference = Cast<UObjectProperty>(Property);
			if (Reference && Reference->ObjectClass && Reference->ObjectClass->IsChildOf(AActor::GetClassObject()))
			{
				// Actor references are written by bare object name instead of the exported text.
				// Element i lies i times ElementBytes past the property's offset: offset 64, size
				// 4 and i = 2 read at byte 72.
				UObject* Target = *(UObject**)((BYTE*)Actor + Property->Offset + i * Property->ElementBytes);
				Ar.Logf("%s\r\n", Target ? Target->GetName() : "None");
			}
			else
				Ar.Logf("%s\r\n", *Value);
		}
	}
	Ar.Log("}\r\n");
}

const TCHAR* GuidToText(const FGuid& Guid)
{
	TCHAR* Text = GetScratchString();
	// Zero padding gives 32 digits for every GUID; a part of 26 becomes "0000001A".
	snprintf(Text, SCRATCH_STRING_SIZE, "%08X%08X%08X%08X", Guid.A, Guid.B, Guid.C, Guid.D);
	return Text;
}

void CollectGarbageKeepingAssets()
{
	TArray<UClass*> Kept;
	Kept.AddItem(UField::GetClassObject());
	// The sound and scene-manager classes come with their own packages; a
	// class that is not there keeps nothing.
	for (const TCHAR* Name : {"Sound", "SceneManager"})
		if (UClass* Class = (UClass*)UObject::FindObjectByName(UClass::GetClassObject(), ANY_PACKAGE, Name, 0))
			Kept.AddItem(Class);
	Kept.AddItem(UTexture::GetClassObject());
	UObject::CollectGarbage(OBJECT_KeepFlag, &Kept);
}

FSavedGameStore::FSavedGameStore() {}

ALevelInfo* InfoOf(ULevelBase* Level)
{
	ULevel* Full = Cast<ULevel>(Level);
	return Full ? Full->GetLevelInfo() : nullptr;
}

UObject* ServerConnectionOf(ULevelBase* Level)
{
	return Level && Level->NetDriver ? NetDriverLink->GetServerConnection(Level->NetDriver) : nullptr;
}

void CloseServerChannel(ULevelBase* Level)
{
	UObject* Connection = ServerConnectionOf(Level);
	if (Connection && NetDriverLink->HasControlChannel(Connection))
	{
		// The close is queued before the flush, so that the flush can carry it out.
		NetDriverLink->CloseControlChannel(Connection);
		NetDriverLink->FlushConnection(Connection);
	}
}

void CloseAllMenus(UObject* Controller, UBOOL Value)
{
	if (!Controller)
		return;
	struct
	{
		UBOOL Value;
	} Parms = {Value};
	CallEventWith(Controller, ENGINE_CloseAll, &Parms, sizeof(Parms));
}

// Advances fades in a blocking loop: 10 steps of 0.1 move them on by one second, however long
// SleepTime makes each step last. Audio must not be null.
void PumpAudioFades(UAudioSubsystem* Audio, ALevelInfo* LevelInfo, INT Steps, FLOAT StepSeconds, FLOAT SleepTime)
{
	// While the game's frames pace the sound (a replay) nothing is mixed
	// between two frames: the sleeps would pass for nothing.
	const bool Paced = PlatformAudioPacedByFrames();
	for (INT Step = 0; Step < Steps; Step++)
	{
		Audio->UpdateFades(LevelInfo, StepSeconds);
		Audio->Update(nullptr);
		if (!Paced)
			SleepSeconds(SleepTime);
	}
}
