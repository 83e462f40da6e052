// The console command "LOADSAVE": the profile side of the manager. Every
// reply is one line; a missing key leaves the command untaken and
// unanswered.
#include "frontend/saves/LoadSaveManager.h"
#include "core/base/BuildConfig.h"
#include "core/base/OutputDevice.h"
#include "core/containers/TextParse.h"

namespace
{
	void ReplyInt(FOutputDevice& Ar, INT Value)
	{
		Ar.Log(*FString::Printf("%d", Value));
	}

	// "PROFILE" "CHECKPOINT": NUM= and NAME=; for a known profile CMD=
	// too.
	UBOOL RunCheckpointCommand(ULoadSaveManager& M, const TCHAR* Cmd, FOutputDevice& Ar)
	{
		INT Number = 0;
		FString Name;
		if (!ParseInt(Cmd, "NUM=", Number) || !ParseString(Cmd, "NAME=", Name))
			return 0;
		const INT Index = M.FindProfile(*Name);
		if (Index < 0)
		{
			ReplyInt(Ar, 0);
			return 1;
		}
		FString Action;
		if (!ParseString(Cmd, "CMD=", Action))
			return 0;
		// Stays 0 for an action word other than the three below, which is then answered like a
		// copy or deletion that failed. With NUM=3 and CMD=save, compared without case, checkpoint
		// 3 is copied to the profile's side.
		UBOOL Result = 0;
		if (StrCompareNoCase(*Action, "SAVE") == 0)
			Result = M.CopyCheckpoint(Index, Number, 1);
		else if (StrCompareNoCase(*Action, "LOAD") == 0)
			Result = M.CopyCheckpoint(Index, Number, 0);
		else if (StrCompareNoCase(*Action, "DELETE") == 0)
			Result = M.DeleteCheckpoint(Index, Number);
		ReplyInt(Ar, Result);
		return 1;
	}

	// The words after "PROFILE", in the order they are tried.
	UBOOL RunProfileCommand(ULoadSaveManager& M, const TCHAR* Str, const TCHAR* Cmd, FOutputDevice& Ar)
	{
		// Device is read only because some words demand DEVICE=; its value reaches no call of the
		// manager.
		INT Device = 0, Unique = 0, Current = 0;
		FString Name;
		if (ParseCommandWord(Str, "LIST"))
		{
			if (!ParseInt(Cmd, "DEVICE=", Device) || !ParseInt(Cmd, "UNIQUE=", Unique))
				return 0;
			Ar.Log(*M.ListProfiles(Unique));
			return 1;
		}
		if (ParseCommandWord(Str, "COUNT"))
		{
			ReplyInt(Ar, M.Profiles.Num);
			return 1;
		}
		if (ParseCommandWord(Str, "INLIST"))
		{
			if (!ParseString(Cmd, "NAME=", Name))
				return 0;
			ReplyInt(Ar, M.FindProfile(*Name) >= 0);
			return 1;
		}
		if (ParseCommandWord(Str, "INUSE"))
		{
			if (!ParseInt(Cmd, "DEVICE=", Device) || !ParseString(Cmd, "NAME=", Name))
				return 0;
			const INT Index = M.FindProfile(*Name);
			// 0 covers both an unknown name and a profile that no viewport plays; INLIST tells the
			// two apart.
			ReplyInt(Ar, Index >= 0 ? M.IsProfileInUse(Index) : 0);
			return 1;
		}
		if (ParseCommandWord(Str, "NEW"))
		{
			if (!ParseInt(Cmd, "DEVICE=", Device) || !ParseString(Cmd, "NAME=", Name))
				return 0;
			// The name is checked inside, by AddProfile, so one that is not plain is answered with
			// 0.
			ReplyInt(Ar, M.NewProfile(*Name));
			return 1;
		}
		if (ParseCommandWord(Str, "LOAD"))
		{
			if (!ParseInt(Cmd, "DEVICE=", Device) || !ParseString(Cmd, "NAME=", Name))
				return 0;
			// GAMEPADINDEX= is optional, so the result of ParseInt is ignored. Without it -1 goes
			// on to LoadProfile, which applies the profile to the whole engine; GAMEPADINDEX=1
			// reloads only the player on pad 1.
			INT Gamepad = -1;
			ParseInt(Cmd, "GAMEPADINDEX=", Gamepad);
			const INT Index = M.FindProfile(*Name);
			ReplyInt(Ar, Index >= 0 ? M.LoadProfile(Index, Gamepad) : 0);
			return 1;
		}
		if (ParseCommandWord(Str, "UPDATENAMED"))
		{
			if (!ParseString(Cmd, "NAME=", Name))
				return 0;
			const INT Index = M.FindProfile(*Name);
			ReplyInt(Ar, Index >= 0 ? M.UpdateNamedProfile(Index) : 0);
			return 1;
		}
		if (ParseCommandWord(Str, "DELETE"))
		{
			// CURRENT= must be given; deleting does not use it.
			if (!ParseInt(Cmd, "DEVICE=", Device) || !ParseString(Cmd, "NAME=", Name) || !ParseInt(Cmd, "CURRENT=", Current))
				return 0;
			const INT Index = M.FindProfile(*Name);
			ReplyInt(Ar, Index >= 0 ? M.DeleteProfile(Index, Current, 1) : 0);
			return 1;
		}
		if (ParseCommandWord(Str, "GETCURRENTPLAYER"))
		{
			if (!ParseInt(Cmd, "DEVICE=", Device))
				return 0;
			Ar.Log(*M.GetCurrentPlayer());
			return 1;
		}
		if (ParseCommandWord(Str, "CHECKPOINT"))
			return RunCheckpointCommand(M, Cmd, Ar);
		return 0;
	}
}

UBOOL ULoadSaveManager::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
	if (IsOfflineBuild() || !Cmd)
		return 0;
	// ParseCommandWord moves Str past each word it matches, while Cmd stays at the start for the
	// key lookups.
	const TCHAR* Str = Cmd;
	if (!ParseCommandWord(Str, "LOADSAVE"))
		return 0;
	// Called for its effect: the first call fills Profiles, which the profile lookups below need.
	// The returned manifest is not used, so a null one does not stop the command.
	GetManifest();
	if (ParseCommandWord(Str, "CHECK_NAME"))
	{
		FString Name;
		if (!ParseString(Cmd, "NAME=", Name))
			return 0;
		Ar.Log(*Name);
		return 1;
	}
	if (ParseCommandWord(Str, "PROFILE"))
		return RunProfileCommand(*this, Str, Cmd, Ar);
	return 0;
}
