/*
 * Builds the script side of saved games at run time: it makes a profile class, gives bodies to two
 * events that already exist, declares natives on the level info and adds console commands to the
 * player controller. AddSaveGameScript drives it all, first looking up the members the bytecode
 * refers to, since their addresses go straight into the code. Each function follows one path: its
 * properties are added, LinkFunction lays them out, an FScriptAssembler collects the bytes, and
 * FinishSaveScript copies them in. The changed classes are linked again at the end, once their
 * field lists are complete.
 */
#include "devkit/script/SaveGameScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/Actor.h"

#include <utility>
#include <vector>

namespace
{

	// Must come last for a function, after each jump is patched, because InstallInto copies the
	// bytes as they stand. A jump patched to the end of the body lands on the return written here.
	void FinishSaveScript(FScriptAssembler& Code, UFunction* F)
	{
		Code.ReturnNothing();
		Code.Byte(EndOfScript);
		Code.InstallInto(F);
	}

	// Flags of 0 make a local and PF_Parm a parameter. Locals have to follow the parameters, since
	// LinkFunction stops counting at the first property without PF_Parm.
	UProperty* AddSaveParm(UStruct* Owner, UClass* Kind, const TCHAR* Name, DWORD Flags, UClass* ObjectClass = nullptr)
	{
		UProperty* P = AddScriptProperty(Owner, Kind, Name, Flags);
		if (ObjectClass)
			((UObjectProperty*)P)->ObjectClass = ObjectClass;
		return P;
	}

	// A native of the level info, bound by its name; Result null: a bool.
	void AddLevelNative(UClass* LevelInfo, const TCHAR* Name, const std::vector<std::pair<const TCHAR*, UClass*>>& Parms, UClass* Result)
	{
		// The native index stays 0, so LinkFunction also writes the small script that reads the
		// parameters from the caller's block.
		UFunction* F = MakeFunction(LevelInfo, Name, FF_Native);
		for (const auto& P : Parms)
		{
			// The second half of a pair is normally the property class itself. UClass is the
			// exception: it marks a parameter that holds a class, which becomes an object property
			// limited to UClass.
			const bool Object = P.second == UClass::GetClassObject();
			AddSaveParm(F, Object ? UObjectProperty::GetClassObject() : P.second, P.first, PF_Parm, Object ? UClass::GetClassObject() : nullptr);
		}
		// The return value is added after the inputs, so it lies behind them in the parameter
		// block.
		const DWORD Return = PF_Parm | PF_OutParm | PF_ReturnParm;
		if (Result)
			AddSaveParm(F, UObjectProperty::GetClassObject(), "ReturnValue", Return, Result);
		else
			AddSaveParm(F, UBoolProperty::GetClassObject(), "ReturnValue", Return);
		LinkFunction(F);
		F->SetFlags(OF_Importable);
	}

	// "Level.<Function>(<operands>)" with its result dropped (Size bytes).
	template<class FOperands> void CallOnLevel(FScriptAssembler& Code, UProperty* Level, const TCHAR* Function, BYTE Size, FOperands&& Operands)
	{
		// The object expression comes first, then a 16-bit length of the member expression and the
		// size byte. For a call without operands the member is 6 bytes: the call token, a 4-byte
		// name and the end of parameters, so EndMember stores 6.
		Code.Token(Tok::Context).Instance(Level);
		const INT Call = Code.BeginMember(Size);
		// The call carries only the function's name, so it is looked up when the script runs and
		// the native need not exist yet.
		Code.VirtualCall(Function);
		Operands();
		Code.EndParms();
		Code.EndMember(Call);
	}
}

namespace
{
	// event FillSavedGameInfo(int Index)
	// {
	//     local ProfileBase P;
	//     P = ProfileBase(ManifestEntries[Index].Object);
	//     if (P != None)
	//         ManifestEntries[Index].Details = P.PlayerName;
	// }
	bool AddFillSavedGameInfo(UClass* Manifest, UClass* Profile, UProperty* PlayerName)
	{
		UFunction* F = FindField<UFunction>(Manifest, "FillSavedGameInfo");
		UProperty* Index = F ? FindField<UProperty>(F, "Index") : nullptr;
		UProperty* Entries = FindScriptMember(Manifest, "ManifestEntries");
		// A missing struct needs no check of its own: FindScriptMember returns null for a null
		// owner, and the test below catches that.
		UStruct* Entry = FindObject<UStruct>(Manifest->GetOuter(), "SaveGameEntry");
		UProperty* Main = FindScriptMember(Entry, "Object");
		UProperty* Details = FindScriptMember(Entry, "Details");
		if (!Index || !Entries || !Main || !Details)
			return false;
		// The event already has its parameter, so the new local lands behind it. The function must
		// then be linked again to give the local its place.
		UProperty* P = AddSaveParm(F, UObjectProperty::GetClassObject(), "P", 0, Profile);
		LinkFunction(F);
		FScriptAssembler Code;
		// Writes ManifestEntries[Index].Member from the outside in: the struct member first, then
		// the array element, whose index comes before the array. It serves both as a value to read
		// and as the target of an assignment.
		auto Field = [&](UProperty* Member) { Code.Token(Tok::StructMember).Object(Member).Token(Tok::DynArrayElement).Local(Index).Instance(Entries); };
		Code.Token(Tok::Let).Local(P).Token(Tok::DynamicCast).Object(Profile);
		Field(Main);
		// The jump's offset stands before its condition, so the hole is left here and filled once
		// the assignment's end is known.
		const INT NoProfile = Code.JumpIfNotForward();
		Code.Native(NATIVE_NotEqualObjectObject).Local(P).Token(Tok::NoObject).EndParms();
		Code.Token(Tok::Let);
		Field(Details);
		Code.Token(Tok::Context).Local(P);
		const INT Member = Code.BeginMember((BYTE)sizeof(FString));
		Code.Instance(PlayerName);
		Code.EndMember(Member);
		// An entry without a profile skips to the closing return and keeps its Details.
		Code.PatchHere(NoProfile);
		FinishSaveScript(Code, F);
		return true;
	}

	// event UpdatePlayer(string NewProfileName) { ProfileName = NewProfileName; }
	bool AddUpdatePlayer(UClass* PlayerController, UProperty* ProfileName)
	{
		// Only the body is new: the event and its parameter must already be declared, and as no
		// property is added the function keeps its layout.
		UFunction* F = FindField<UFunction>(PlayerController, "UpdatePlayer");
		UProperty* NewName = F ? FindField<UProperty>(F, "NewProfileName") : nullptr;
		if (!NewName)
			return false;
		FScriptAssembler Code;
		Code.Token(Tok::Let).Instance(ProfileName).Local(NewName);
		FinishSaveScript(Code, F);
		return true;
	}
}

bool AddSaveGameScript(UClass* LevelInfo, UClass* PlayerController, UClass* Manifest, UObject* Package)
{
	// The class's presence means the script was added before, so a repeated call adds nothing
	// twice.
	if (FindObject<UClass>(Package, "ProfileBase"))
		return true;
	UClass* Str = UStrProperty::GetClassObject();
	UClass* Bool = UBoolProperty::GetClassObject();
	UClass* Class = UClass::GetClassObject();
	UClass* Object = UObject::GetClassObject();
	UProperty* Level = FindScriptMember(AActor::GetClassObject(), "Level");
	UProperty* ProfileName = FindScriptMember(PlayerController, "ProfileName");
	UProperty* Title = FindScriptMember(LevelInfo, "Title");
	// Tested before anything is created, so a failure here leaves the package and the classes as
	// they were.
	if (!Level || !ProfileName || !Title)
		return false;

	UClass* Profile = MakeScriptClass(Package, "ProfileBase", Object);
	UProperty* PlayerName = AddScriptProperty(Profile, Str, "PlayerName");
	UProperty* Mission = AddScriptProperty(Profile, Str, "Mission");
	AddScriptProperty(Profile, UIntProperty::GetClassObject(), "Score");
	// Needs the three properties in place, because it lays out the class and builds its defaults
	// from them.
	FinishScriptClass(Profile);
	Profile->SetFlags(OF_Importable);
	if (!AddFillSavedGameInfo(Manifest, Profile, PlayerName) || !AddUpdatePlayer(PlayerController, ProfileName))
		return false;

	AddLevelNative(LevelInfo, "SaveGameIsDirty", {{"Name", Str}}, nullptr);
	AddLevelNative(LevelInfo, "SaveGameDeletePackage", {{"Name", Str}, {"bKeepFile", Bool}}, nullptr);
	AddLevelNative(LevelInfo, "SaveGameUnloadPackage", {{"Name", Str}}, nullptr);
	AddLevelNative(LevelInfo, "SaveGameSavePackage", {{"Name", Str}, {"bTemporary", Bool}}, nullptr);
	AddLevelNative(LevelInfo, "SaveGameLoadPackage", {{"Name", Str}}, Object);
	AddLevelNative(LevelInfo, "SaveGameGetManifest", {}, Object);
	AddLevelNative(LevelInfo, "SaveGameCreateObject", {{"ObjectClass", Class}, {"Name", Str}}, Object);

	// Sizes of the values the member expressions yield, as each context records one. They must
	// match the called function's result even when it is dropped.
	const BYTE BoolSize = (BYTE)sizeof(UBOOL), ObjectSize = (BYTE)sizeof(UObject*), StringSize = (BYTE)sizeof(FString);
	{
		// exec function SaveProfileGame(string SaveName)
		// {
		//     local ProfileBase P;
		//     P = Level.SaveGameCreateObject(class'ProfileBase', SaveName);
		//     P.PlayerName = ProfileName;
		//     P.Mission = Level.Title;
		//     Level.SaveGameSavePackage(SaveName, false);
		// }
		UFunction* F = MakeFunction(PlayerController, "SaveProfileGame", FF_Exec);
		UProperty* SaveName = AddSaveParm(F, Str, "SaveName", PF_Parm);
		UProperty* P = AddSaveParm(F, UObjectProperty::GetClassObject(), "P", 0, Profile);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Local(P);
		CallOnLevel(Code, Level, "SaveGameCreateObject", ObjectSize, [&] { Code.ObjectConst(Profile).Local(SaveName); });
		// The number picks the source of each string: 0 reads the controller's own ProfileName, 1
		// reads Title through the level.
		for (const auto& [Field, Value] : {std::pair{PlayerName, 0}, std::pair{Mission, 1}})
		{
			// The target of the assignment is itself a context expression, so its member has to be
			// closed before the value is written.
			Code.Token(Tok::Let).Token(Tok::Context).Local(P);
			const INT Member = Code.BeginMember(StringSize);
			Code.Instance(Field);
			Code.EndMember(Member);
			if (Value == 0)
				Code.Instance(ProfileName);
			else
			{
				Code.Token(Tok::Context).Instance(Level);
				const INT Of = Code.BeginMember(StringSize);
				Code.Instance(Title);
				Code.EndMember(Of);
			}
		}
		// The false is bTemporary.
		CallOnLevel(Code, Level, "SaveGameSavePackage", BoolSize, [&] { Code.Local(SaveName).Token(Tok::False); });
		FinishSaveScript(Code, F);
	}
	{
		// exec function LoadProfileGame(string SaveName) { Level.SaveGameLoadPackage(SaveName); }
		UFunction* F = MakeFunction(PlayerController, "LoadProfileGame", FF_Exec);
		UProperty* SaveName = AddSaveParm(F, Str, "SaveName", PF_Parm);
		LinkFunction(F);
		FScriptAssembler Code;
		CallOnLevel(Code, Level, "SaveGameLoadPackage", ObjectSize, [&] { Code.Local(SaveName); });
		FinishSaveScript(Code, F);
	}
	{
		// exec function DeleteProfileGame(string SaveName) { Level.SaveGameDeletePackage(SaveName, false); }
		UFunction* F = MakeFunction(PlayerController, "DeleteProfileGame", FF_Exec);
		UProperty* SaveName = AddSaveParm(F, Str, "SaveName", PF_Parm);
		LinkFunction(F);
		FScriptAssembler Code;
		// The false is bKeepFile.
		CallOnLevel(Code, Level, "SaveGameDeletePackage", BoolSize, [&] { Code.Local(SaveName).Token(Tok::False); });
		FinishSaveScript(Code, F);
	}
	// The three classes gained functions or changed ones, so each is linked again. An error raised
	// in the archive by any of these links makes the whole call fail.
	FPlainTestArchive Plain;
	LevelInfo->Link(Plain, 1);
	PlayerController->Link(Plain, 1);
	Manifest->Link(Plain, 1);
	return !Plain.IsError;
}
