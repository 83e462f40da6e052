// The level info's saved-game natives: the script's way to the save side
// of the manager. Each reads its parameters, asks the manager and writes
// one result; without a manager they answer false or none.
#include "frontend/saves/SaveGameNatives.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/LevelRecords.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/Engine.h"
#include "engine/level/Level.h"
#include "frontend/saves/LoadSaveManager.h"

// Moves the script past the end of the call's parameters. Each native below runs it after its last
// operand is read and before it asks for the manager, so the script goes on at the right place
// even when there is no manager.
#define P_FINISH Stack.SkipEndOfParms()

// Walks from the level to its engine, then to the client that holds the manager. A missing link or
// an engine of another class ends the walk with null.
UObject* ALevelInfo::GetLoadSaveManager()
{
	UEngine* Engine = OwningLevel ? Cast<UEngine>(OwningLevel->Engine) : nullptr;
	UClient* Client = Engine ? Engine->Client : nullptr;
	return Client ? Client->LoadSaveManager : nullptr;
}

namespace
{
	// Context is cast without a check, so the natives must be run on a level info. The second cast
	// turns a manager object of another class into null.
	ULoadSaveManager* ManagerOf(UObject* Context)
	{
		return Cast<ULoadSaveManager>(((ALevelInfo*)Context)->GetLoadSaveManager());
	}

	// "#TEMP#" names the entry a save made under a temporary name keeps
	// until it is saved for good; it never becomes a path.
	const TCHAR TempSaveName[] = "#TEMP#";
}

DWORD ALevelInfo::execSaveGameIsDirty(UObject* Context, FFrame& Stack, void* Result)
{
	FString Name;
	ReadStringParm(Stack, Name);
	P_FINISH;
	ULoadSaveManager* M = ManagerOf(Context);
	return PutBool(Result, M && M->IsSaveDirty(M->FindSave(*Name)));
}

// A name the list lacks gives FindSave's one-past-the-end index, which DeleteSavePackage refuses,
// so the script gets false. In an offline build the answer is true and nothing is touched.
DWORD ALevelInfo::execSaveGameDeletePackage(UObject* Context, FFrame& Stack, void* Result)
{
	FString Name;
	ReadStringParm(Stack, Name);
	const UBOOL KeepFile = Stack.ReadBoolParm();
	P_FINISH;
	ULoadSaveManager* M = ManagerOf(Context);
	return PutBool(Result, M && M->DeleteSavePackage(M->FindSave(*Name), KeepFile));
}

DWORD ALevelInfo::execSaveGameUnloadPackage(UObject* Context, FFrame& Stack, void* Result)
{
	FString Name;
	ReadStringParm(Stack, Name);
	P_FINISH;
	ULoadSaveManager* M = ManagerOf(Context);
	return PutBool(Result, M && M->UnloadSavePackage(M->FindSave(*Name)));
}

// A temporary save reuses the "#TEMP#" entry or adds one, and the entry then takes Name. With
// three entries and no "#TEMP#" among them, FindSave answers 3, SaveSavePackage adds entry 3 and
// the update below fills it. Without Temporary an unknown name also gives 3, but nothing is added
// and the answer is false.
DWORD ALevelInfo::execSaveGameSavePackage(UObject* Context, FFrame& Stack, void* Result)
{
	FString Name;
	ReadStringParm(Stack, Name);
	const UBOOL Temporary = Stack.ReadBoolParm();
	P_FINISH;
	ULoadSaveManager* M = ManagerOf(Context);
	if (!M)
		return PutBool(Result, false);
	const INT Index = M->FindSave(Temporary ? TempSaveName : *Name);
	const UBOOL Saved = M->SaveSavePackage(Index, Temporary, *Name);
	// The empty text keeps the entry's name. For an index in the list this also drops the package
	// from memory, even when the save failed, so the script must not go on using the objects in
	// it.
	M->UpdateSaveEntry(Index, "");
	return PutBool(Result, Saved);
}

DWORD ALevelInfo::execSaveGameLoadPackage(UObject* Context, FFrame& Stack, void* Result)
{
	FString Name;
	ReadStringParm(Stack, Name);
	P_FINISH;
	ULoadSaveManager* M = ManagerOf(Context);
	// LoadSavePackage does not ask for the manifest itself, so it is asked for here; the answer is
	// not needed.
	if (M)
		M->GetManifest();
	return PutObject(Result, M ? M->LoadSavePackage(*Name) : nullptr);
}

DWORD ALevelInfo::execSaveGameGetManifest(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	ULoadSaveManager* M = ManagerOf(Context);
	return PutObject(Result, M ? M->GetManifest() : nullptr);
}

DWORD ALevelInfo::execSaveGameCreateObject(UObject* Context, FFrame& Stack, void* Result)
{
	// An operand that is no class becomes null, for which CreateSaveObject answers null.
	UClass* Class = Cast<UClass>(Stack.ReadObjectParm());
	FString Name;
	ReadStringParm(Stack, Name);
	P_FINISH;
	ULoadSaveManager* M = ManagerOf(Context);
	return PutObject(Result, M ? M->CreateSaveObject(Class, *Name) : nullptr);
}

namespace
{
	FNativeRow SaveGameNatives[] = {
		{"intALevelInfoexecSaveGameIsDirty", &ALevelInfo::execSaveGameIsDirty, nullptr},
		{"intALevelInfoexecSaveGameDeletePackage", &ALevelInfo::execSaveGameDeletePackage, nullptr},
		{"intALevelInfoexecSaveGameUnloadPackage", &ALevelInfo::execSaveGameUnloadPackage, nullptr},
		{"intALevelInfoexecSaveGameSavePackage", &ALevelInfo::execSaveGameSavePackage, nullptr},
		{"intALevelInfoexecSaveGameLoadPackage", &ALevelInfo::execSaveGameLoadPackage, nullptr},
		{"intALevelInfoexecSaveGameGetManifest", &ALevelInfo::execSaveGameGetManifest, nullptr},
		{"intALevelInfoexecSaveGameCreateObject", &ALevelInfo::execSaveGameCreateObject, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindSaveGameNative(const TCHAR* Name)
{
	return FindNativeRow(SaveGameNatives, Name);
}
